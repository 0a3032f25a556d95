#pragma once
// A float's shortest decimal form, without std::to_chars and std::from_chars for floating point
// (emscripten's libc++ has them deleted). Gives what those give: the fewest significant digits
// that read back as the same float, the one nearest the float's exact value among them.

#include <string>

namespace gy::compat {

// "0.1" for 0.1f, "1e+10" for 1e10f, "-0" for -0.0f; "inf", "-inf" and "nan" as printf writes
// them.
std::string shortestText(float f);

// The double that shortestText(f) reads as: 0.1f gives 0.1, not 0.10000000149011612.
double shortestDouble(float f);

}  // namespace gy::compat
