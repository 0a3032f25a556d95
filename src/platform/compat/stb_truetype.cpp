// stb_truetype's functions for the renderer's font atlas. The desktop links Debian's libstb,
// which holds them; the web build compiles the header's implementation here.

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
