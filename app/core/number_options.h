#pragma once
// Numbers of the command line, read exactly and refused with a message that says what is wanted
// ("--rounds must be a whole number of at least 1"), never a bound of the machine's number types.
#include <cstdint>
#include <optional>
#include <string>

namespace volley {

// A whole number within [lowest, highest] in decimal digits, without a sign; or a message.
struct WholeNumber {
    std::optional<unsigned long long> value;
    std::string problem;
};
WholeNumber ParseWholeNumber(const std::string& option, const std::string& text, unsigned long long lowest,
                             unsigned long long highest);

// A finite decimal number within [lowest, highest] (`aboveLowest`: the lowest itself is excluded).
struct RealNumber {
    std::optional<double> value;
    std::string problem;
};
RealNumber ParseRealNumber(const std::string& option, const std::string& text, double lowest,
                           bool aboveLowest, double highest, const std::string& wanted);

}  // namespace volley
