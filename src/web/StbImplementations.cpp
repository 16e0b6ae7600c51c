// Debian's libstb.so holds stb's implementations for the native build; the browser build has no
// such library, so they are compiled here once.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
