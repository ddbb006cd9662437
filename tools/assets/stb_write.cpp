// The one definition of stb's PNG and zlib writers for the page-file tools.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
