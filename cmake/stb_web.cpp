// The stb implementations the game uses, for the browser build (Debian ships them as a library).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
