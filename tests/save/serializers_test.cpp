/*
 * Fixes what the JSON, XML and binary serializers write and how they treat odd, damaged and
 * extreme input. Records pass through Serialize into a string and back through Deserialize, which
 * gives an empty optional when the input as a whole cannot be read. In JSON a single member that
 * does not fit keeps its default while the rest is read. Tests that look at messages use the
 * fixture's log capture and count errors and exceptions together.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <memory>

#include "save/json_float.h"
#include "save/save_game_binary_serializer.h"
#include "save/save_game_json_serializer.h"
#include "save/save_game_xml_serializer.h"
#include "save_test_fixture.h"
#include "test_records.h"

namespace volley::testing {
namespace {

const TextEncoding Bom = TextEncoding::Utf8WithBom();

TEST(JsonFloatTest, SevenSignificantDigitsThenShortestForm) {
    // Values are rounded to seven significant digits. From 1E+07 upward and below 0.0001 the
    // exponent form is used, otherwise plain digits with at least one decimal: 9999999 stays
    // plain, 12345678 becomes 1.234568E+07, and 0.00001 becomes 1E-05.
    const std::pair<float, const char*> cases[] = {
        {7.0f, "7.0"},
        {0.1f, "0.1"},
        {3.0f, "3.0"},
        {0.5f, "0.5"},
        {-2.5f, "-2.5"},
        {100.0f, "100.0"},
        {0.0f, "0.0"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {123.456f, "123.456"},
        {1234567.0f, "1234567.0"},
        {9999999.0f, "9999999.0"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.5e-5f, "1.5E-05"},
        {FLT_MAX, "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {16777216.0f, "1.677722E+07"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(save::FormatJsonFloat(value), text) << value;
    }
}

TEST(JsonSerializerTest, WritesEveryKindCompactlyInDeclarationOrder) {
    Everything e = FilledEverything();
    // These two members get values with short texts here; the filled record's own values, a third
    // among them, are left to the round trip test.
    e.Ratio = 0.1f;
    e.Flat = Vector2(3.0f, 0.5f);
    std::string bytes;
    SaveGameJsonSerializer().Serialize(e, bytes, Bom);
    EXPECT_EQ(
        bytes,
        "\xEF\xBB\xBF{\"Count\":-7,\"Flag\":true,\"Ratio\":0.1,\"Small\":255,"
        "\"Name\":\"quote \\\" slash \\\\ tab \\t line \\n bell \\u0007 é\",\"Kind\":\"Star\","
        "\"When\":\"2024-03-01T09:15:00.1234567Z\",\"Flat\":{\"x\":3.0,\"y\":0.5},"
        "\"Wide\":{\"x\":1.0,\"y\":2.0,\"z\":3.0,\"w\":4.0},"
        "\"Turn\":{\"x\":0.25,\"y\":-0.125,\"z\":1.0,\"w\":0.5},\"Numbers\":[1,-2,2147483647,-2147483648],"
        "\"Parts\":[{\"Label\":\"a\",\"Offset\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}},"
        "{\"Label\":\"\",\"Offset\":{\"x\":0.1,\"y\":0.2,\"z\":0.3}}],\"Grid\":[[],[1.25,2.5]],"
        "\"Extra\":{\"Label\":\"extra\",\"Offset\":{\"x\":9.0,\"y\":9.0,\"z\":9.0}},"
        "\"Owned\":{\"Label\":\"owned\",\"Offset\":{\"x\":-1.0,\"y\":-1.0,\"z\":-1.0}},\"Maybe\":null}");
}

TEST(JsonSerializerTest, DateTimeKindsAndUnnamedEnumValues) {
    Everything e;
    std::string bytes;
    // An unspecified time gets no suffix, so the closing quote follows the seven decimals
    // directly. Compare the Z of the UTC time in the test above.
    e.When = DateTime::FromParts({2024, 3, 1, 9, 15, 0, 0}, DateTimeKind::Unspecified);
    // No name belongs to 3, so the bare number is written, without quotes.
    e.Kind = static_cast<Shape>(3);
    const std::string json = SaveGameJsonSerializer::ToJsonText(save::ToNode(e));
    EXPECT_NE(json.find("\"When\":\"2024-03-01T09:15:00.0000000\""), std::string::npos);
    EXPECT_NE(json.find("\"Kind\":3"), std::string::npos);
    e.When = DateTime::FromParts({2024, 3, 1, 9, 15, 0, 0}, DateTimeKind::Local);
    const std::string local = SaveGameJsonSerializer::ToJsonText(save::ToNode(e));
    const std::size_t at = local.find("\"When\":\"2024-03-01T09:15:00.0000000");
    ASSERT_NE(at, std::string::npos);
    // The text searched for is 35 characters long, so this is the first one behind the decimals.
    // Only the sign of the offset is checked, because its digits depend on the time zone of the
    // machine.
    const char sign = local[at + 35];
    EXPECT_TRUE(sign == '+' || sign == '-') << local.substr(at, 50);
    // The preamble is written only at the start of a stream.
    bytes = "x";
    SaveGameJsonSerializer().Serialize(e, bytes, Bom);
    // The string was not empty, so Serialize appended the record to it and left out the mark.
    EXPECT_EQ(bytes.substr(0, 2), "x{");
    bytes.clear();
    SaveGameJsonSerializer().Serialize(e, bytes, TextEncoding::Utf8());
    EXPECT_EQ(bytes[0], '{');
}

class JsonReadTest : public SaveStoreTest {};

TEST_F(JsonReadTest, MissingKeepsDefaultsUnknownIgnoredUnreadableSkipped) {
    const std::string text =
        "\xEF\xBB\xBF{\"Unknown\":[1,2],\"Count\":\"x\",\"Flag\":true,\"Ratio\":2,\"Small\":300,"
        "\"Kind\":\"Star\",\"When\":\"not a date\",\"Flat\":{\"y\":7.5},\"Numbers\":[1,\"two\"],"
        "\"Parts\":[{\"Label\":\"p\",\"Offset\":{\"x\":1}},{}],\"Turn\":5,\"Maybe\":null}";
    const std::optional<Everything> read = SaveGameJsonSerializer().Deserialize<Everything>(text, Bom);
    ASSERT_TRUE(read.has_value());
    // Members that are absent or skipped must equal this fresh record, whatever defaults it
    // declares.
    const Everything defaults;
    EXPECT_EQ(read->Count, defaults.Count);  // unreadable: skipped
    EXPECT_TRUE(read->Flag);
    EXPECT_EQ(read->Ratio, 2.0f);            // an integer reads as a float
    EXPECT_EQ(read->Small, defaults.Small);  // out of range: skipped
    EXPECT_EQ(read->Kind, Shape::Star);
    EXPECT_EQ(read->When, defaults.When);
    EXPECT_EQ(read->Flat, Vector2(0.0f, 7.5f));     // a nested record is read into a new value
    EXPECT_EQ(read->Numbers, std::vector<int>{1});  // the unreadable element only is left out
    ASSERT_EQ(read->Parts.size(), 2u);
    EXPECT_EQ(read->Parts[0], (Part{"p", Vector3(1.0f, 0.0f, 0.0f)}));
    EXPECT_EQ(read->Parts[1], Part{});
    EXPECT_EQ(read->Turn, defaults.Turn);
    EXPECT_EQ(read->Name, defaults.Name);  // absent
    EXPECT_FALSE(read->Maybe.has_value());
    // All unreadable members are collected in a single warning. Each is named by its path, so the
    // second list element appears as Numbers[1].
    ASSERT_EQ(log.Count(LogType::Warning), 1u);
    const std::string warning = log.Messages()[0].text;
    for (const char* member : {"Count", "Small", "When", "Numbers[1]", "Turn"}) {
        EXPECT_NE(warning.find(member), std::string::npos) << member;
    }
}

TEST_F(JsonReadTest, TextThatIsNotARecordLogsAndGivesNothing) {
    // The list and the quoted text are valid JSON but not objects; the comma before the closing
    // brace is not allowed in JSON; and the byte 0xFF never occurs in UTF-8.
    for (const char* text :
         {"", "{", "not json", "{\"Count\":1,}", "[1,2]", "\"text\"", "\xEF\xBB\xBF{\"a\":\xFF}"}) {
        SCOPED_TRACE(text);
        // The log keeps its messages through the whole loop, so each round measures the increase,
        // which must be exactly one.
        const std::size_t errorsBefore = log.Count(LogType::Error) + log.Count(LogType::Exception);
        EXPECT_FALSE(SaveGameJsonSerializer().Deserialize<Everything>(text, Bom).has_value());
        EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), errorsBefore + 1);
    }
    // JSON null is no record, but not a failure either.
    EXPECT_FALSE(SaveGameJsonSerializer().Deserialize<Everything>("null", Bom).has_value());
}

// Texts of floats at the ends of the range: what rounds to a finite float reads as that float, what
// rounds to infinity does not read (infinity has its own text).
TEST_F(JsonReadTest, FloatsThatRoundIntoTheRangeRead) {
    // Near FLT_MAX neighbouring floats are about 2.03e31 apart, so half a step above it is about
    // 3.40282357e38, the border between the two long values. A tie goes to the even neighbour,
    // which here is infinity. At the other end 1e-46 is less than half the smallest float and
    // reads as 0.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"3.4028235e38", FLT_MAX},
        {"-3.4028235E+38", -FLT_MAX},
        {"3.402823E+38", 3.402823e38f},
        {"\"3.4028235e38\"", FLT_MAX},
        {"3.4028235677973362e38", FLT_MAX},       // the last double below FLT_MAX plus half a step
        {"3.4028235677973366e38", std::nullopt},  // FLT_MAX plus half a step: a tie, to infinity
        {"1e39", std::nullopt},
        {"-1e300", std::nullopt},
        {"1e-46", 0.0f},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::optional<Everything> read =
            SaveGameJsonSerializer().Deserialize<Everything>(std::string("{\"Ratio\":") + text + "}", Bom);
        // A number out of range costs only its own member: the record is still there and Ratio has
        // its default.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->Ratio, expected.value_or(Everything{}.Ratio));
    }
}

// The reader refuses nesting beyond 64 levels before parsing, so a file of 100,000 levels (a crash of
// the parser's stack otherwise) is only a file that does not read. Up to the limit everything reads,
// and brackets inside strings do not count.
TEST_F(JsonReadTest, NestingBeyondTheLimitIsUnreadable) {
    // The outer object is the first level, so one bracket fewer is added: 64 levels are the braces
    // and 63 pairs of brackets.
    const auto nested = [](int levels) {
        return "{\"Count\":3,\"Unknown\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') +
               "}";
    };
    const std::optional<Everything> atLimit =
        SaveGameJsonSerializer().Deserialize<Everything>(nested(64), Bom);
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->Count, 3);
    // The string also holds an escaped quote and then a brace. A level counter that took the
    // escaped quote for the end of the string would count that brace.
    const std::optional<Everything> quoted = SaveGameJsonSerializer().Deserialize<Everything>(
        "{\"Count\":4,\"Name\":\"" + std::string(100, '[') + "\\\"{\"}", Bom);
    ASSERT_TRUE(quoted.has_value());
    EXPECT_EQ(quoted->Name, std::string(100, '[') + "\"{");

    // 65 is the first depth over the limit, and both depths must fail in the same way, with one
    // message.
    for (const int levels : {65, 100'000}) {
        SCOPED_TRACE(levels);
        const std::size_t errorsBefore = log.Count(LogType::Error) + log.Count(LogType::Exception);
        EXPECT_FALSE(SaveGameJsonSerializer().Deserialize<Everything>(nested(levels), Bom).has_value());
        EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), errorsBefore + 1);
    }
}

struct SerializerCase {
    const char* name;
    std::shared_ptr<ISaveGameSerializer> serializer;
    // False where the text keeps too few digits to give each float back exactly. The round trip
    // test then compares chosen members with their rounded values.
    bool exactFloats;
};

class RoundTripTest : public SaveStoreTest {};

// Both loops below run over this list, so a serializer added here is covered by the round trip and
// by the damage test. The name only labels failures.
std::vector<SerializerCase> AllSerializers() {
    return {{"json", std::make_shared<SaveGameJsonSerializer>(), false},
            {"xml", std::make_shared<SaveGameXmlSerializer>(), true},
            {"binary", std::make_shared<SaveGameBinarySerializer>(), true}};
}

TEST_F(RoundTripTest, EverySerializerReadsBackWhatItWrote) {
    for (const SerializerCase& c : AllSerializers()) {
        SCOPED_TRACE(c.name);
        const Everything original = FilledEverything();
        std::string bytes;
        c.serializer->Serialize(original, bytes, Bom);
        const std::optional<Everything> read = c.serializer->Deserialize<Everything>(bytes, Bom);
        ASSERT_TRUE(read.has_value());
        if (c.exactFloats) {
            ExpectSame(*read, original);
        } else {
            // JSON keeps 7 significant digits: compare with the record as its text reads back.
            EXPECT_EQ(read->Ratio, 0.3333333f);
            EXPECT_EQ(read->Flat, Vector2(-1.5f, 1e-7f));
            EXPECT_EQ(read->Name, original.Name);
            EXPECT_EQ(read->Parts, original.Parts);
            EXPECT_EQ(read->When, original.When);
            EXPECT_EQ(read->Numbers, original.Numbers);
            // Checked first because the next line follows the pointer. The records are compared,
            // not the pointers, as reading creates a new object.
            ASSERT_NE(read->Owned, nullptr);
            EXPECT_EQ(*read->Owned, *original.Owned);
            EXPECT_FALSE(read->Maybe.has_value());
        }
        // A fresh record, with its empty lists and empty pointers, too.
        bytes.clear();
        c.serializer->Serialize(Everything{}, bytes, Bom);
        const std::optional<Everything> fresh = c.serializer->Deserialize<Everything>(bytes, Bom);
        ASSERT_TRUE(fresh.has_value());
        // Compared in full for JSON as well, so the default values must survive its seven digits.
        ExpectSame(*fresh, Everything{});
    }
}

TEST_F(RoundTripTest, DamagedDataLogsAndGivesNothing) {
    for (const SerializerCase& c : AllSerializers()) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        c.serializer->Serialize(FilledEverything(), bytes, Bom);
        // Half of a valid output, foreign text and no bytes at all: each must be refused by every
        // serializer with exactly one logged message.
        for (const std::string& damaged :
             {bytes.substr(0, bytes.size() / 2), std::string("garbage"), std::string()}) {
            const std::size_t errorsBefore = log.Count(LogType::Error) + log.Count(LogType::Exception);
            EXPECT_FALSE(c.serializer->Deserialize<Everything>(damaged, Bom).has_value());
            EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), errorsBefore + 1);
        }
    }
}

TEST(XmlSerializerTest, LayoutIsReadableXml) {
    Part part{"a<b", Vector3(1.0f, 0.1f, 0.0f)};
    std::string bytes;
    SaveGameXmlSerializer().Serialize(part, bytes, Bom);
    // The XML text starts with its declaration even though an encoding with a mark was passed in.
    // Floats are shorter than in JSON, 1 and not 1.0, and the less-than sign in the label is
    // escaped.
    EXPECT_EQ(bytes,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><SaveRecord><Label>a&lt;b</Label>"
              "<Offset><x>1</x><y>0.1</y><z>0</z></Offset></SaveRecord>");
    // White space and comments between elements are fine when reading.
    const std::optional<Part> read = SaveGameXmlSerializer().Deserialize<Part>(
        "<?xml version=\"1.0\"?>\n<!-- by hand -->\n<SaveRecord>\n  <Offset>\n <x>2</x>\n "
        "</Offset>\n</SaveRecord>\n",
        Bom);
    ASSERT_TRUE(read.has_value());
    // The label is absent from the text and keeps the default of a new Part, while the absent y
    // and z read as 0.
    EXPECT_EQ(*read, (Part{"part", Vector3(2.0f, 0.0f, 0.0f)}));
}

}  // namespace
}  // namespace volley::testing
