/*
 * Gives serializer tests a record, a filled instance of it and a comparison. SaveFields pairs
 * members with their saved names, and SaveEnumNames does so for enum values. FilledEverything
 * differs from a default Everything in every field, so a field lost in a round trip fails in
 * ExpectSame. A new member therefore needs an entry in SaveFields, a value in FilledEverything
 * that is not its default, and a line in ExpectSame.
 */
#pragma once
// Record types that use every kind of field the serializers support.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/services/date_time.h"
#include "save/save_fields.h"

namespace volley::testing {

// Star is 7 but third in the name table, so mixing up value and table index shows.
enum class Shape { Round = 0, Square = 1, Star = 7 };

constexpr auto SaveEnumNames(Shape) {
    using N = save::EnumName<Shape>;
    return std::array{N{Shape::Round, "Round"}, N{Shape::Square, "Square"}, N{Shape::Star, "Star"}};
}

struct Part {
    std::string Label = "part";
    Vector3 Offset{0.0f};
    bool operator==(const Part&) const = default;
    static constexpr auto SaveFields() {
        return save::Fields(save::Field("Label", &Part::Label), save::Field("Offset", &Part::Offset));
    }
};

// Owned makes this type move-only, and comparing it by == would compare addresses; ExpectSame
// compares the pointed-to parts instead.
struct Everything {
    int Count = 42;
    bool Flag = false;
    float Ratio = 0.5f;
    std::uint8_t Small = 200;
    std::string Name = "name";
    Shape Kind = Shape::Square;
    DateTime When = DateTime::MinValue();
    Vector2 Flat{1.0f, 2.0f};
    Vector4 Wide{0.0f};
    Quaternion Turn{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int> Numbers;
    std::vector<Part> Parts;
    std::vector<std::vector<float>> Grid;
    std::optional<Part> Extra;
    std::unique_ptr<Part> Owned;
    // Starts filled while FilledEverything empties it: a reader that ignores a stored empty value
    // would leave 5 here.
    std::optional<int> Maybe = 5;

    static constexpr auto SaveFields() {
        return save::Fields(
            save::Field("Count", &Everything::Count), save::Field("Flag", &Everything::Flag),
            save::Field("Ratio", &Everything::Ratio), save::Field("Small", &Everything::Small),
            save::Field("Name", &Everything::Name), save::Field("Kind", &Everything::Kind),
            save::Field("When", &Everything::When), save::Field("Flat", &Everything::Flat),
            save::Field("Wide", &Everything::Wide), save::Field("Turn", &Everything::Turn),
            save::Field("Numbers", &Everything::Numbers), save::Field("Parts", &Everything::Parts),
            save::Field("Grid", &Everything::Grid), save::Field("Extra", &Everything::Extra),
            save::Field("Owned", &Everything::Owned), save::Field("Maybe", &Everything::Maybe));
    }
};

// Values whose floats need more than 7 digits, so that exact round trips show.
inline Everything FilledEverything() {
    Everything e;
    e.Count = -7;
    e.Flag = true;
    e.Ratio = 1.0f / 3.0f;
    e.Small = 255;
    // Bell is a control character for which JSON has no short escape, and é takes more than one
    // byte in UTF-8.
    e.Name = "quote \" slash \\ tab \t line \n bell \x07 é";
    e.Kind = Shape::Star;
    e.When = DateTime::FromParts({2024, 3, 1, 9, 15, 0, 1234567}, DateTimeKind::Utc);
    e.Flat = Vector2(-1.5f, 1e-7f);
    e.Wide = Vector4(1.0f, 2.0f, 3.0f, 4.0f);
    e.Turn = Quaternion(0.5f, 0.25f, -0.125f, 1.0f);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int.
    e.Numbers = {1, -2, 2147483647, -2147483647 - 1};
    e.Parts = {Part{"a", Vector3(1.0f, 2.0f, 3.0f)}, Part{"", Vector3(0.1f, 0.2f, 0.3f)}};
    // An empty row followed by a filled one: dropping the empty row would change the outer size
    // from 2 to 1.
    e.Grid = {{}, {1.25f, 2.5f}};
    e.Extra = Part{"extra", Vector3(9.0f)};
    e.Owned = std::make_unique<Part>(Part{"owned", Vector3(-1.0f)});
    e.Maybe = std::nullopt;
    return e;
}

inline void ExpectSame(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.Count, b.Count);
    EXPECT_EQ(a.Flag, b.Flag);
    EXPECT_EQ(a.Ratio, b.Ratio);
    EXPECT_EQ(a.Small, b.Small);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.When, b.When);
    // Checked separately, so the test does not depend on whether == looks at the kind.
    EXPECT_EQ(a.When.Kind(), b.When.Kind());
    EXPECT_EQ(a.Flat, b.Flat);
    EXPECT_EQ(a.Wide, b.Wide);
    EXPECT_EQ(a.Turn, b.Turn);
    EXPECT_EQ(a.Numbers, b.Numbers);
    EXPECT_EQ(a.Parts, b.Parts);
    EXPECT_EQ(a.Grid, b.Grid);
    EXPECT_EQ(a.Extra, b.Extra);
    // Leaves this function when just one side is null, so the dereference below has both objects;
    // the calling test still runs on.
    ASSERT_EQ(a.Owned == nullptr, b.Owned == nullptr);
    if (a.Owned) {
        EXPECT_EQ(*a.Owned, *b.Owned);
    }
    EXPECT_EQ(a.Maybe, b.Maybe);
}

}  // namespace volley::testing
