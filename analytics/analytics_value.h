#pragma once
// A value sent with an analytics event or user property: in this game a whole number or a text.
#include <string>
#include <variant>

namespace volley {

using AnalyticsValue = std::variant<int, std::string>;

// The default text of a value: an int as its decimal digits with a leading '-' when negative, a string
// unchanged.
std::string ToText(const AnalyticsValue& value);

}  // namespace volley
