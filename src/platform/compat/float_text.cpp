#include "platform/compat/float_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gy::compat {

namespace {

// `f` written with `digits` significant digits, correctly rounded (printf's %.Ne).
std::string withDigits(float f, int digits) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(f));
  return buf;
}

bool readsBack(const std::string& text, float f) {
  return std::strtof(text.c_str(), nullptr) == f;
}

// The mantissa's last digit moved by one (`step` is +1 or -1), carrying through the digits; the
// exponent follows when the carry runs off the front ("9.99e+00" + 1 is "1.00e+01").
std::string nudged(const std::string& text, int step) {
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  int exponent = std::atoi(text.c_str() + e + 1);
  const bool negative = mantissa[0] == '-';
  std::string digits;
  for (char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  int i = static_cast<int>(digits.size()) - 1;
  for (; i >= 0; --i) {
    int d = digits[static_cast<std::size_t>(i)] - '0' + step;
    if (d >= 0 && d <= 9) {
      digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + d);
      break;
    }
    digits[static_cast<std::size_t>(i)] = step > 0 ? '0' : '9';
  }
  if (i < 0) {
    if (step < 0) return {};  // below 1.000...: not the same number of digits
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
  }
  if (step < 0 && digits[0] == '0') return {};
  std::string out = negative ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) out += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%+03d", exponent);
  return out + exp;
}

// The plain form to_chars would pick for the digits of `scientific`, which are those of `f`:
// fixed notation unless scientific is shorter (as std::to_chars without a format does). Fixed
// notation of a whole number spends no more characters on its exact digits than on the shortest
// ones with zeros after them, and to_chars then writes the exact ones (67108872, not 67108870).
std::string plain(const std::string& scientific, float f) {
  const std::size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const bool negative = scientific[0] == '-';
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (scientific[i] >= '0' && scientific[i] <= '9') digits += scientific[i];
  const int n = static_cast<int>(digits.size());
  std::string fixed;
  if (exponent >= n - 1) {
    // Every whole number up to 2^24 is a float, and every float beyond it is whole: a shortest
    // form without a fraction reads back as f only when f is that whole number.
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(f)));
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  std::string sci = digits.substr(0, 1);
  if (n > 1) sci += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%+03d", exponent);
  sci += exp;
  const std::string sign = negative ? "-" : "";
  return sign + (fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace

std::string shortestText(float f) {
  if (std::isnan(f)) return std::signbit(f) ? "-nan" : "nan";
  if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
  if (f == 0.0f) return std::signbit(f) ? "-0" : "0";
  const double exact = static_cast<double>(f);
  for (int digits = 1; digits <= 9; ++digits) {
    // The correctly rounded form is the nearest with this many digits (ties to even, as
    // to_chars breaks them). Where the float's rounding interval is lopsided (at a power of two)
    // a neighbour may read back when it does not; then the nearest neighbour that does wins.
    const std::string rounded = withDigits(f, digits);
    if (readsBack(rounded, f)) return plain(rounded, f);
    std::string best;
    double bestGap = 0.0;
    for (const std::string& c : {nudged(rounded, 1), nudged(rounded, -1)}) {
      if (c.empty() || !readsBack(c, f)) continue;
      const double gap = std::fabs(std::strtod(c.c_str(), nullptr) - exact);
      if (best.empty() || gap < bestGap) {
        best = c;
        bestGap = gap;
      }
    }
    if (!best.empty()) return plain(best, f);
  }
  return plain(withDigits(f, 9), f);  // nine digits always read back
}

double shortestDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  return std::strtod(shortestText(f).c_str(), nullptr);
}

}  // namespace gy::compat
