/*
 * Turns JSON text into a tree, lists the tree's values with their parents, picks one at random,
 * changes it and writes the tree back as text. The list holds raw pointers into the tree, so a
 * call makes a single change and does not use the list after it. The choices come from one
 * generator seeded by the caller, so the same text and seed give the same result.
 */
#include "fuzz/entry/json_mutator.h"

#include <nlohmann/json.hpp>

#include <array>
#include <random>
#include <vector>

namespace volley::fuzz {
namespace {

using Json = nlohmann::ordered_json;

struct Place {
    Json* value;
    Json* parent;  // null for the root
};

// Lists a value before its children, so the root is at index 0 and the list is never empty.
void Collect(Json& value, Json* parent, std::vector<Place>& places) {
    places.push_back({&value, parent});
    if (value.is_structured()) {
        for (Json& child : value) {
            Collect(child, &value, places);
        }
    }
}

// Cases 0 and 1 both give a number and 5 to 7 a value of the tree, so these come up more often
// than the rest. The result is a copy, so a value can be put inside one of its own descendants
// without a cycle.
Json EdgeValue(std::mt19937& random, const std::vector<Place>& places) {
    static const std::array<double, 18> numbers = {
        0.0,           -1.0,         1.0,  -0.0,         0.5,  1e9,   -1e9,  1e15,     2147483647.0,
        -2147483648.0, 4294967296.0, 1e38, 3.4028235e38, 1e39, -1e39, 1e-40, 100000.0, 7.0};
    switch (random() % 8) {
        case 0:
        case 1:
            return numbers[random() % numbers.size()];
        case 2:
            return static_cast<std::int64_t>(random() % 2 == 0 ? INT32_MAX : INT32_MIN) + (random() % 3) - 1;
        case 3: {
            static const std::array<const char*, 6> texts = {
                "NaN", "Infinity", "-Infinity", "", "x", "2024-02-30T10:00:00.0000000Z"};
            return texts[random() % texts.size()];
        }
        case 4: {
            static const std::array<Json, 5> kinds = {Json(), Json(true), Json(false), Json::array(),
                                                      Json::object()};
            return kinds[random() % kinds.size()];
        }
        default:
            // A value from elsewhere in the same text: names, references and records of the right shape.
            return *places[random() % places.size()].value;
    }
}

}  // namespace

bool MutateJson(std::string& text, std::uint32_t seed) {
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return false;
    }
    std::mt19937 random(seed);
    std::vector<Place> places;
    Collect(root, nullptr, places);
    const Place target = places[random() % places.size()];
    const bool inContainer = target.parent != nullptr;
    // An array element is removed, copied or replaced with odds 1:1:2. An object member cannot be
    // copied under its own key, so that case replaces it, and the root is always replaced.
    switch (random() % 4) {
        case 0:
            if (inContainer) {  // remove it
                Json& parent = *target.parent;
                if (parent.is_object()) {
                    for (auto it = parent.begin(); it != parent.end(); ++it) {
                        // Matched by address, not by value: in {"a":1,"b":1} only the chosen
                        // member goes. Erasing invalidates the iterator, so the loop must stop
                        // here.
                        if (&*it == target.value) {
                            parent.erase(it);
                            break;
                        }
                    }
                } else {
                    for (std::size_t i = 0; i < parent.size(); ++i) {
                        if (&parent[i] == target.value) {
                            parent.erase(i);
                            break;
                        }
                    }
                }
                break;
            }
            [[fallthrough]];
        case 1:
            if (inContainer && target.parent->is_array()) {  // copy it next to itself
                // Copied first, because growing the array may move its elements; the copy goes to
                // the end of the array.
                const Json copy = *target.value;
                target.parent->push_back(copy);
                break;
            }
            [[fallthrough]];
        default:
            *target.value = EdgeValue(random, places);
            break;
    }
    text = root.dump(-1, ' ', false, Json::error_handler_t::replace);
    return true;
}

}  // namespace volley::fuzz
