/*
 * Checks the saved form of a progress record, first as text and then through the store on disk.
 * JsonOf turns a record into JSON, and ExampleRecord supplies the one that is compared byte for
 * byte and read back. The exact strings fix member names, order and number format, so a change to
 * any of them shows up here. The last test sets the data and config paths before its first
 * SaveGame call, because the store works in those folders.
 */
#include "game/session/progress_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/services/data_directories.h"
#include "platform/services/platform_info.h"
#include "save/save_game.h"
#include "save/save_game_json_serializer.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

std::string JsonOf(const ProgressData& record) {
    std::string bytes;
    SaveGameJsonSerializer().Serialize(record, bytes, TextEncoding::Utf8WithBom());
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    // The byte order mark is three bytes long; it is checked above and cut off so that the
    // expected strings hold plain JSON.
    return bytes.substr(3);
}

ProgressData ExampleRecord() {
    ProgressData record;
    record.Score = 0;
    record.HighScore = 7;
    record.Round = 2;
    record.BestRound = 5;
    record.BallsCount = 2;
    record.ItemData.emplace_back(ItemType::Cube, Vector3(3.0f, 0.5f, 7.0f), 4);
    record.SessionCount = 4;
    // The Utc kind is what puts the Z at the end of the written date; the default date of a fresh
    // record is written without one.
    record.RegistrationDay = DateTime::FromParts({2024, 3, 1, 9, 15, 0, 0}, DateTimeKind::Utc);
    return record;
}

TEST(ProgressDataTest, ExampleRecordIsWrittenByteForByte) {
    EXPECT_EQ(
        JsonOf(ExampleRecord()),
        "{\"Score\":0,\"HighScore\":7,\"Round\":2,\"BestRound\":5,\"BallsCount\":2,\"ItemData\":[{\"Type\":"
        "\"Cube\",\"Position\":{\"x\":3.0,\"y\":0.5,\"z\":7.0},\"Health\":4}],\"IsGameOver\":false,"
        "\"IsRated\":false,\"SessionCount\":4,\"RegistrationDay\":\"2024-03-01T09:15:00.0000000Z\"}");
}

TEST(ProgressDataTest, FreshRecordHasTheDefaults) {
    EXPECT_EQ(JsonOf(ProgressData{}),
              "{\"Score\":0,\"HighScore\":0,\"Round\":1,\"BestRound\":1,\"BallsCount\":1,\"ItemData\":[],"
              "\"IsGameOver\":false,\"IsRated\":false,\"SessionCount\":0,"
              "\"RegistrationDay\":\"0001-01-01T00:00:00.0000000\"}");
}

TEST(ProgressDataTest, ReadsBackAndKeepsDefaultsOfMissingMembers) {
    // JsonOf strips the mark, so it is put back here. The partial text below has none, and reads
    // as well with the same encoding argument.
    const std::optional<ProgressData> read = SaveGameJsonSerializer().Deserialize<ProgressData>(
        "\xEF\xBB\xBF" + JsonOf(ExampleRecord()), TextEncoding::Utf8WithBom());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, ExampleRecord());
    EXPECT_EQ(read->RegistrationDay.Kind(), DateTimeKind::Utc);

    const std::optional<ProgressData> partial = SaveGameJsonSerializer().Deserialize<ProgressData>(
        "{\"BestRound\":9,\"ItemData\":[{\"Type\":\"Bomb\",\"Position\":{\"x\":1.0,\"y\":0.0,\"z\":2.0},"
        "\"Health\":-1}]}",
        TextEncoding::Utf8WithBom());
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->BestRound, 9);
    EXPECT_EQ(partial->SessionCount, 0);
    EXPECT_EQ(partial->Round, 1);
    EXPECT_EQ(partial->RegistrationDay, DateTime::MinValue());
    EXPECT_EQ(partial->ItemData,
              (std::vector<ItemData>{ItemData(ItemType::Bomb, Vector3(1.0f, 0.0f, 2.0f), -1)}));
}

TEST(ProgressDataTest, TheGamesSaveAndLoadCalls) {
    const test_support::TempFolder root("volley-progress-test");
    Application::SetPersistentDataPath((root / "data").string());
    Application::SetConfigPath((root / "config").string());
    Platform::SetCurrent(RuntimePlatform::LinuxPlayer);
    EngineLog::SilenceConsole();

    // Loading an absent save returns the given default and does not create the file.
    EXPECT_EQ(SaveGame::Load("ProgressData@", ProgressData{}, true), ProgressData{});
    EXPECT_FALSE(SaveGame::Exists("ProgressData@"));
    ProgressData record = ExampleRecord();
    for (int i = 0; i < 56; ++i) {
        // Fills 7 rows of 8: i % 8 is the column and the integer division i / 8 the row. For i =
        // 13 this gives type 3, x = 5, z = 1.5 + 1 = 2.5 and health 14.
        record.ItemData.emplace_back(static_cast<ItemType>(i % 5), Vector3(i % 8, 0.5f, 1.5f + i / 8), i + 1);
    }
    SaveGame::Save("ProgressData@", record, true);
    EXPECT_TRUE(SaveGame::Exists("ProgressData@"));
    EXPECT_EQ(SaveGame::Load("ProgressData@", ProgressData{}, true), record);
}

}  // namespace
}  // namespace volley
