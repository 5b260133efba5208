/*
 * Turns either alternative of an analytics value into a single text form.
 */
#include "analytics/analytics_value.h"

namespace volley {

std::string ToText(const AnalyticsValue& value) {
    // get_if gives null when the string is held, so nothing throws here.
    if (const int* number = std::get_if<int>(&value)) {
        return std::to_string(*number);
    }
    return std::get<std::string>(value);
}

}  // namespace volley
