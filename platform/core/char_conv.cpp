/*
 * Converts floating-point numbers to and from text, with one of two implementations chosen at
 * compile time by VOLLEY_STD_FLOAT_CHARCONV. The first forwards to the standard functions. The
 * second goes through the Format and Parse templates, which return the same result types, so
 * callers need not know which one is built.
 */
#include "platform/core/char_conv.h"

#if !VOLLEY_STD_FLOAT_CHARCONV
#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#endif

namespace volley {

#if VOLLEY_STD_FLOAT_CHARCONV

std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}

#else

namespace {

template <class T>
std::to_chars_result Format(char* first, char* last, T value) {
    const auto result = fmt::format_to_n(first, static_cast<std::size_t>(last - first), "{}", value);
    // format_to_n writes no more than fits but reports the full size needed: 0.1 needs 3
    // characters, so a buffer of 2 gives value_too_large.
    if (result.size > static_cast<std::size_t>(last - first))
        return {last, std::errc::value_too_large};
    return {result.out, std::errc()};
}

template <class T, class Parse>
std::from_chars_result Parse(const char* first, const char* last, T& value, Parse parse) {
    // The parse functions need a terminating zero, which the range first to last need not have.
    const std::string text(first, last);
    // Looks past one minus sign, so that "-+1" and "- 1" are refused as well. A lone "-" passes
    // these tests and fails below, where nothing is converted.
    const char* digits = text.c_str() + (text.starts_with('-') ? 1 : 0);
    const bool refused = text.empty() || *digits == '+' || *digits == ' ' || *digits == '\t' ||
                         *digits == '\n' || *digits == '\r' || *digits == '\f' || *digits == '\v' ||
                         (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
    if (refused)
        return {first, std::errc::invalid_argument};
    char* end = nullptr;
    // Cleared first, because a successful parse leaves an old ERANGE in place.
    errno = 0;
    const T parsed = parse(text.c_str(), &end);
    if (end == text.c_str())
        return {first, std::errc::invalid_argument};
    // Carries the end over from the copy to the caller's range: for "12.5kg" it points at the k.
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE)
        return {stop, std::errc::result_out_of_range};
    // Reached only on success, so value keeps its old content after an error.
    value = parsed;
    return {stop, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return Format(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return Format(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value, [](const char* text, char** end) { return std::strtod(text, end); });
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    // Uses strtof because reading a double and narrowing it would round twice and could land on a
    // neighbouring float.
    return Parse(first, last, value, [](const char* text, char** end) { return std::strtof(text, end); });
}

#endif

}  // namespace volley
