// The browser build's float conversion must give what the desktop's std::to_chars gives: the
// scene loader turns every float field into the double of its shortest form, and the two builds
// must read a scene file alike.

#include "platform/compat/float_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace gy::compat {
namespace {

std::string desktopText(float f) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  return std::string(buf, end);
}

double desktopDouble(float f) {
  const std::string text = desktopText(f);
  double d = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

void expectSame(float f) {
  ASSERT_EQ(shortestText(f), desktopText(f)) << "bits " << std::bit_cast<std::uint32_t>(f);
  const double want = desktopDouble(f);
  ASSERT_EQ(std::bit_cast<std::uint64_t>(shortestDouble(f)), std::bit_cast<std::uint64_t>(want))
      << desktopText(f);
}

TEST(FloatText, WritesWhatToCharsWrites) {
  const float table[] = {0.1f,
                         0.2f,
                         0.3f,
                         1.0f,
                         -1.5f,
                         2.5f,
                         100.0f,
                         123456.0f,
                         1234567.0f,
                         1e7f,
                         16777216.0f,
                         16777217.0f,  // not a float: 16777216
                         1e10f,
                         3.0e38f,
                         1.0e-5f,
                         0.001f,
                         1.17549435e-38f,  // the smallest normal
                         1.4e-45f,         // the smallest subnormal
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::epsilon(),
                         0.0f,
                         -0.0f,
                         9.999999e-5f,
                         359.999f,
                         -273.15f,
                         33554432.0f};
  for (float f : table)
    expectSame(f);
}

// At a power of two the float's rounding interval is narrower below than above: the nearest
// decimal of a length may fall outside it while a farther one lands inside.
TEST(FloatText, PowersOfTwoAndTheirNeighbours) {
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0f, e);
    for (float f :
         {p, std::nextafter(p, 0.0f), std::nextafter(p, std::numeric_limits<float>::infinity())})
      for (float s : {f, -f})
        expectSame(s);
  }
}

// Bit patterns spread over every exponent and mantissa.
TEST(FloatText, SpreadOfBitPatterns) {
  for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 40009u)
    expectSame(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
}

TEST(FloatText, EndlessAndNotANumber) {
  EXPECT_EQ(shortestText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(shortestText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(shortestText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_TRUE(std::isinf(shortestDouble(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(shortestDouble(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace gy::compat
