// stb's image reader and PNG writer, compiled once for the images library (quietly: it is
// third-party code). Only the file formats the game uses.
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
