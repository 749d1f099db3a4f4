// stb's PNG reader for pngpack (quietly: it is third-party code).
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
