/*
 * Lets snprintf do the one rounding, to seven significant digits in scientific form, then splits
 * that text into sign, digits and decimal exponent and lays the digits out again. The later steps
 * only move characters, so they cannot round a second time.
 */
#include "save/json_float.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace volley::save {

std::string FormatJsonFloat(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Handled apart because -0.0f == 0.0f: only the sign bit tells them apart.
    if (value == 0.0f) {
        return std::signbit(value) ? "-0.0" : "0.0";
    }
    // "%.6e" gives exactly 7 significant digits, correctly rounded: "-d.dddddde+XX".
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.6e", static_cast<double>(value));
    const bool negative = buffer[0] == '-';
    const char* p = buffer + (negative ? 1 : 0);
    std::string digits;
    // For 1500 the text is "1.500000e+03": p[0] is "1", p + 2 starts the six decimals and p + 9 is
    // "+03". Skipping p[1] keeps a locale's decimal comma out of the result.
    digits += p[0];
    digits.append(p + 2, 6);
    const int exponent = std::atoi(p + 9);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string text = negative ? "-" : "";
    if (exponent > -5 && exponent < 7) {
        if (exponent < 0) {
            text += "0.";
            // 0.00123 has digits "123" and exponent -3, so two zeros follow "0.".
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                text += digits;
                // 1200 has digits "12" and exponent 3: four integer digits, so two zeros are put
                // back.
                text.append(integerDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, integerDigits);
                text += '.';
                text += digits.substr(integerDigits);
            }
        }
    } else {
        text += digits[0];
        if (digits.size() > 1) {
            text += '.';
            text += digits.substr(1);
        }
        char exponentText[16];
        std::snprintf(exponentText, sizeof(exponentText), "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        text += exponentText;
    }
    if (text.find_first_of(".eE") == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace volley::save
