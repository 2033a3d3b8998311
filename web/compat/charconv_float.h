// The web build's C++ library (Debian's emscripten, libc++ 14) has no
// std::from_chars for floating point. Forced into every source of the web
// build, this adds the double and float forms with the same contract:
// no leading blanks or "+", decimal forms only (a "0x" stops after the 0),
// result_out_of_range with the value left alone when the number does not
// fit. Native builds never see it.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result OrbanexFromChars(const char* first, const char* last, double& value) {
  const char* at = first;
  if (at < last && *at == '-') ++at;
  const bool sign = at != first;
  const char* digits = at;
  // Only the decimal form: leading blanks, "+" and hexadecimal are not numbers here.
  if (at == last || *at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f' || *at == '\v' ||
      *at == '+' || (sign && *at == '-'))
    return {first, errc::invalid_argument};
  std::string copy(first, last);
  if (digits + 1 < last && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    copy.resize(static_cast<std::size_t>(digits - first) + 1);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - copy.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return OrbanexFromChars(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  double wide = 0;
  const from_chars_result result = OrbanexFromChars(first, last, wide);
  if (result.ec != errc{}) return result;
  if (wide > 3.4028234663852886e38 || wide < -3.4028234663852886e38) return {result.ptr, errc::result_out_of_range};
  value = static_cast<float>(wide);
  return result;
}

}  // namespace std
