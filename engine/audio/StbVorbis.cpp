// stb_vorbis's decoder, compiled once for the engine (quietly: it is third-party code).
#include <stb/stb_vorbis.h>
