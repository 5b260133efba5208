#pragma once
// The text of a single-precision float in saved JSON: rounded to 7 significant digits, written in the
// shortest form of that rounded value with "." as the decimal point; fixed notation for decimal
// exponents from -4 to 6 and "d.dddE+XX" otherwise (at least two exponent digits); ".0" appended when
// the text has none of ".", "e" and "E". So 3 -> "3.0", 0.1f -> "0.1", 1e7 -> "1E+07".
// NaN and the infinities, which JSON numbers cannot hold, are "NaN", "Infinity" and "-Infinity"
// (the caller writes them as strings).
#include <string>

namespace volley::save {

std::string FormatJsonFloat(float value);

}  // namespace volley::save
