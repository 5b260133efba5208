#pragma once
// The neutral tree every serializer writes and reads: a record becomes an object of its fields in
// declaration order, and the three serializers only turn this tree into bytes and back.
//
// Conversion rules: integers and booleans as they are; floats as numbers (a float widened to double,
// so it narrows back exactly); enumerations by name (a value without a name as its number); DateTime
// as its ISO 8601 text; vectors and quaternions as objects of x, y, z(, w); lists as arrays; an empty
// optional or pointer as null.
//
// Reading (FromNode) is lenient member by member: a member missing from the object keeps the value the
// record already has, an unknown key is ignored, and a member whose value cannot be read is skipped
// (its path goes into the report) while the others are still read. Likewise an element of a list that
// cannot be read is left out (its path, such as "ItemData[2]", goes into the report) and the rest of the
// list is read; a member that is not a list at all keeps its value.
// A record that declares bounds (save_fields.h) then has every value below its bound replaced by it.
// Scalars also accept their text form ("12", "true", "0.5"), as the XML layout stores only text.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/char_conv.h"
#include "save/save_fields.h"

namespace volley::save {

using SaveNode = nlohmann::ordered_json;

// Paths of members that could not be read, such as "ItemData" or "Position.x", and of members whose
// value was below its bound (save_fields.h), each with the value read and the value it became, such as
// "Round -5 by 1".
struct ReadReport {
    std::vector<std::string> skipped;
    std::vector<std::string> replaced;
};

template <class T>
SaveNode ToNode(const T& value);
template <class T>
bool FromNode(const SaveNode& node, T& value, ReadReport& report, const std::string& path);

namespace detail {

template <class T>
inline constexpr bool AlwaysFalse = false;

inline bool TextToInt(const std::string& text, std::int64_t& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

inline bool TextToFloat(const std::string& text, double& out) {
    if (text == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (text == "Infinity" || text == "-Infinity") {
        out = text[0] == '-' ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity();
        return true;
    }
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.back())) || text.back() == '.')) {
        return false;  // from_chars would accept "inf" and "nan" spellings we never write
    }
    const auto result = FloatFromChars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

inline std::string JoinPath(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

template <class T, class M>
void KeepToBound(T& record, const LowerBound<T, M>& bound, ReadReport& report, const std::string& path) {
    static_assert(std::is_integral_v<M>, "bounds are for whole numbers");
    M& value = record.*(bound.member);
    const M least = bound.floor != nullptr ? record.*(bound.floor) : bound.least;
    if (value < least) {
        report.replaced.push_back(JoinPath(path, FieldName(bound.member)) + " " + std::to_string(value) +
                                  " by " + std::to_string(least));
        value = least;
    }
}

}  // namespace detail

template <class T>
SaveNode ToNode(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return SaveNode(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        static_assert(sizeof(T) <= 4, "integers of more than 32 bits are not saved");
        return SaveNode(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= 4, "integers of more than 32 bits are not saved");
        return SaveNode(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        return SaveNode(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return SaveNode(value);
    } else if constexpr (SaveEnum<T>) {
        for (const auto& entry : SaveEnumNames(value)) {
            if (entry.value == value) {
                return SaveNode(std::string(entry.name));
            }
        }
        return SaveNode(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return SaveNode(value.ToIso8601());
    } else if constexpr (IsVector<T>::value) {
        SaveNode array = SaveNode::array();
        for (const auto& element : value) {
            array.push_back(ToNode(element));
        }
        return array;
    } else if constexpr (IsOptional<T>::value || IsUniquePtr<T>::value) {
        return value ? ToNode(*value) : SaveNode(nullptr);
    } else if constexpr (SaveRecord<T>) {
        SaveNode object = SaveNode::object();
        ForEachField(value, [&](std::string_view name, const auto& member) {
            object.emplace(std::string(name), ToNode(member));
        });
        return object;
    } else {
        static_assert(detail::AlwaysFalse<T>, "this type cannot be saved: declare its fields");
    }
}

// Reads `node` into `value`; false (value unchanged) when the node does not hold a T.
template <class T>
bool FromNode(const SaveNode& node, T& value, ReadReport& report, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (node.is_boolean()) {
            value = node.get<bool>();
            return true;
        }
        if (node.is_string() &&
            (node.get_ref<const std::string&>() == "true" || node.get_ref<const std::string&>() == "false")) {
            value = node.get_ref<const std::string&>() == "true";
            return true;
        }
        return false;
    } else if constexpr (std::is_integral_v<T>) {
        std::int64_t number = 0;
        if (node.is_number_unsigned()) {
            if (node.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                return false;
            }
            number = static_cast<std::int64_t>(node.get<std::uint64_t>());
        } else if (node.is_number_integer()) {
            number = node.get<std::int64_t>();
        } else if (!node.is_string() || !detail::TextToInt(node.get_ref<const std::string&>(), number)) {
            return false;
        }
        if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            number > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            return false;
        }
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        double number = 0.0;
        if (node.is_number()) {
            number = node.get<double>();
        } else if (!node.is_string() || !detail::TextToFloat(node.get_ref<const std::string&>(), number)) {
            return false;
        }
        // Anything that rounds to a finite float reads, such as the shortest text of the largest float,
        // 3.4028235e38, which lies just above it; from FLT_MAX plus half a step on it rounds to infinity,
        // which no finite text stands for.
        constexpr double RoundsToInfinity = 0x1.ffffffp+127;
        if (std::isfinite(number) && std::fabs(number) >= RoundsToInfinity) {
            return false;
        }
        value = std::fabs(number) > std::numeric_limits<float>::max()
                    ? std::copysign(std::numeric_limits<float>::max(), static_cast<float>(number))
                    : static_cast<float>(number);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!node.is_string()) {
            return false;
        }
        value = node.get<std::string>();
        return true;
    } else if constexpr (SaveEnum<T>) {
        std::int64_t number = 0;
        if (node.is_string()) {
            for (const auto& entry : SaveEnumNames(value)) {
                if (entry.name == node.get_ref<const std::string&>()) {
                    value = entry.value;
                    return true;
                }
            }
            if (!detail::TextToInt(node.get_ref<const std::string&>(), number)) {
                return false;
            }
        } else if (node.is_number_integer()) {
            number = node.get<std::int64_t>();
        } else {
            return false;
        }
        if (number < INT32_MIN || number > INT32_MAX) {
            return false;
        }
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return node.is_string() && DateTime::TryParseIso8601(node.get<std::string>(), value);
    } else if constexpr (IsVector<T>::value) {
        T list;
        if (node.is_array()) {
            list.reserve(node.size());
            for (std::size_t i = 0; i < node.size(); ++i) {
                typename T::value_type element{};
                const std::string elementPath = path + "[" + std::to_string(i) + "]";
                if (!FromNode(node[i], element, report, elementPath)) {
                    report.skipped.push_back(elementPath);  // one bad element costs only itself
                    continue;
                }
                list.push_back(std::move(element));
            }
        } else if (!(node.is_string() && node.get_ref<const std::string&>().empty())) {
            return false;  // an empty text is an empty list in the XML layout
        }
        value = std::move(list);
        return true;
    } else if constexpr (IsOptional<T>::value || IsUniquePtr<T>::value) {
        if (node.is_null()) {
            value.reset();
            return true;
        }
        using Element = std::remove_cvref_t<decltype(*value)>;
        Element element{};
        if (!FromNode(node, element, report, path)) {
            return false;
        }
        if constexpr (IsOptional<T>::value) {
            value = std::move(element);
        } else {
            value = std::make_unique<Element>(std::move(element));
        }
        return true;
    } else if constexpr (SaveRecord<T>) {
        if (!node.is_object()) {
            return false;
        }
        // A nested record is read into a new instance, as a freshly made object would be.
        T record{};
        ForEachField(record, [&](std::string_view name, auto& member) {
            const auto found = node.find(std::string(name));
            if (found == node.end()) {
                return;
            }
            const std::string memberPath = detail::JoinPath(path, name);
            if (!FromNode(*found, member, report, memberPath)) {
                report.skipped.push_back(memberPath);
            }
        });
        if constexpr (HasSaveBounds<T>) {
            std::apply([&](const auto&... bound) { (detail::KeepToBound(record, bound, report, path), ...); },
                       T::SaveBounds());
        }
        value = std::move(record);
        return true;
    } else {
        static_assert(detail::AlwaysFalse<T>, "this type cannot be read: declare its fields");
    }
}

}  // namespace volley::save
