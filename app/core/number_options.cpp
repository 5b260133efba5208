#include "app/core/number_options.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/char_conv.h"

namespace volley {
namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

WholeNumber ParseWholeNumber(const std::string& option, const std::string& text, unsigned long long lowest,
                             unsigned long long highest) {
    // Where every value of the type means something (a seed), the range is the message; otherwise the
    // lowest value, and the highest only for a number above it.
    const bool wholeType = lowest == 0 && highest == std::numeric_limits<unsigned long long>::max();
    const std::string wanted = wholeType ? "a whole number from 0 to " + std::to_string(highest)
                                         : "a whole number of at least " + std::to_string(lowest);
    const auto refuse = [&](const std::string& what) {
        return WholeNumber{std::nullopt, option + " must be " + what + ", not " + Quoted(text)};
    };
    // Digits only: from_chars would also read a leading minus sign into an unsigned as a wrapped value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return refuse(wanted);
    }
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range || (error == std::errc() && value > highest)) {
        return refuse(wholeType ? wanted : "at most " + std::to_string(highest));
    }
    if (error != std::errc() || ptr != end || value < lowest) {
        return refuse(wanted);
    }
    return WholeNumber{value, {}};
}

RealNumber ParseRealNumber(const std::string& option, const std::string& text, double lowest,
                           bool aboveLowest, double highest, const std::string& wanted) {
    double value = 0.0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, error] = FloatFromChars(begin, end, value);
    const bool inRange = aboveLowest ? value > lowest : value >= lowest;
    if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value) || !inRange ||
        value > highest) {
        return RealNumber{std::nullopt, option + " must be " + wanted + ", not " + Quoted(text)};
    }
    return RealNumber{value, {}};
}

}  // namespace volley
