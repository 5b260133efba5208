#pragma once
// Locale-independent number text in the shortest form that reads back exactly, as std::to_chars and
// std::from_chars give it. The browser build's C++ library has them for integers only; there the floats
// go through fmt (shortest round-trip output) and strtod/strtof (the browser runtime's locale is always
// "C"), held to from_chars' rules: no leading white space, no '+', no hexadecimal form.
#include <charconv>
#include <system_error>

namespace volley {

#if defined(__cpp_lib_to_chars) || defined(__GLIBCXX__)
#define VOLLEY_STD_FLOAT_CHARCONV 1
#endif

std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

}  // namespace volley
