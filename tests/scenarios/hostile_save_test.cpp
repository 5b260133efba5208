// Records that a damaged or hand-edited save file can hold, played on the shipped scene: the game
// starts and plays on them (under the sanitizers, so that undefined arithmetic fails the test).
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <sstream>

#include "game/balls/balls_spawner.h"
#include "game/board/cube.h"
#include "game/session/game_logic.h"
#include "game_harness.h"
#include "platform/core/log.h"
#include "save/save_commands.h"
#include "support/log_capture.h"

namespace volley {
namespace {

using testing::GameHarness;

// Writes the save file from JSON text, as a hand-edited file would be.
void WriteSaveText(GameHarness& game, const std::string& json) {
    std::filesystem::create_directories(game.root() + "/data");
    std::istringstream in(json);
    std::ofstream out(game.SavePath(), std::ios::binary);
    std::ostringstream err;
    ASSERT_EQ(SaveEncodeCommand(in, out, err), 0) << err.str();
}

void CompleteRound(GameHarness& game) {
    game.generator().StartNewGame();  // keep the rows far from the finish line
    BallsSpawner::AllBallsRetunedEvent.Raise();
    game.Seconds(1.05);
}

// NaN and the infinities are what our own writer stores for such floats; 1e15 is a coordinate far
// beyond any field, where a float's steps are larger than a block.
TEST(HostileSave, ItemsAtNonFiniteOrFarPositionsAreSkippedAndTheRestLoads) {
    GameHarness game;
    testing::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ProgressData saved;
    saved.Round = 4;
    saved.ItemData = {ItemData(ItemType::Cube, Vector3(2, 0, 5), 3),
                      ItemData(ItemType::Cube, Vector3(nan, 0, 5), 3),
                      ItemData(ItemType::Triangle, Vector3(3, 0, inf), 3),
                      ItemData(ItemType::Cylinder, Vector3(4, -inf, 5), 3),
                      ItemData(ItemType::Cube, Vector3(1e15f, 0, 5), 3),
                      ItemData(ItemType::Bomb, Vector3(5, 0, -1e15f), -1),
                      ItemData(ItemType::Bomb, Vector3(4, 0, 6), -1)};
    game.WriteSave(saved);
    game.Launch();
    game.Frames(1);

    EXPECT_EQ(game.Items(), (std::vector<ItemData>{saved.ItemData[0], saved.ItemData.back()}));
    EXPECT_EQ(log.Take(LogType::Warning, "5 saved item(s) skipped").size(), 1u);
    CompleteRound(game);
    EXPECT_EQ(game.progress().Round(), 5);
    EXPECT_EQ(game.ReadSave().ItemData, game.Items());
}

// An element of the item list that is no item (a number, a text, null) costs only itself.
TEST(HostileSave, AnUnreadableItemElementIsSkippedAndTheOtherItemsLoad) {
    GameHarness game;
    WriteSaveText(
        game,
        "{\"Round\":4,\"ItemData\":[{\"Type\":\"Cube\",\"Position\":{\"x\":2.0,\"y\":0.0,\"z\":5.0},"
        "\"Health\":3},5,\"text\",null,{\"Type\":\"Bomb\",\"Position\":{\"x\":4.0,\"y\":0.0,\"z\":6.0},"
        "\"Health\":-1}]}");
    game.Launch();
    game.Frames(1);

    EXPECT_EQ(game.progress().Round(), 4);
    EXPECT_EQ(game.Items(), (std::vector<ItemData>{ItemData(ItemType::Cube, Vector3(2, 0, 5), 3),
                                                   ItemData(ItemType::Bomb, Vector3(4, 0, 6), -1)}));
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Each launch on an unreadable save keeps that file under a name of its own: a record nested deeper than
// the reader takes, text that is no save, and an encoded record that is not JSON. None overwrites another.
TEST(HostileSave, EveryUnreadableSaveIsKeptAsideUnderANameOfItsOwn) {
    GameHarness game;
    const std::string deep =
        "{\"Round\":3,\"ItemData\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    std::vector<std::string> damaged;
    WriteSaveText(game, deep);
    damaged.push_back(ReadFile(game.SavePath()));
    damaged.push_back("\xEF\xBB\xBFnot a save at all");
    damaged.push_back("\xEF\xBB\xBFstill not a save");
    for (const std::string& bytes : damaged) {
        std::ofstream(game.SavePath(), std::ios::binary) << bytes;
        game.Launch();
        game.Frames(1);
        EXPECT_EQ(game.progress().Round(), 1);
        EXPECT_EQ(game.Items().size(), 1u);  // a new game with its first row
    }
    EXPECT_EQ(ReadFile(game.SavePath() + ".unreadable"), damaged[0]);
    EXPECT_EQ(ReadFile(game.SavePath() + ".unreadable.2"), damaged[1]);
    EXPECT_EQ(ReadFile(game.SavePath() + ".unreadable.3"), damaged[2]);
}

// Numbers that play never produces, as a damaged or hand-edited save can hold them: a round of -5 showed
// round -2 on the display a few rounds later, and a volley of no balls never launched. Each such number
// is raised to the nearest sound one, with one warning of the store naming it; the items load as saved,
// a block's health as it stands in the file.
TEST(HostileSave, NumbersThatBreakTheRulesOfPlayAreRaisedToTheNearestSoundOnes) {
    struct Case {
        const char* what;
        const char* numbers;
        int round, bestRound, ballsCount, score, highScore, sessionCount;
        const char* told;  // nothing when the record is sound
    };
    for (const Case& c : {
             Case{"a round before the first", "\"Round\":-5,\"BestRound\":-5", 1, 1, 1, 0, 0, 1,
                  "Round -5 by 1, BestRound -5 by 1"},
             Case{"a volley of no balls", "\"BallsCount\":0", 1, 1, 1, 0, 0, 1, "BallsCount 0 by 1"},
             Case{"fewer than no balls", "\"BallsCount\":-5", 1, 1, 1, 0, 0, 1, "BallsCount -5 by 1"},
             Case{"a best round below the round", "\"Round\":7,\"BestRound\":3", 7, 7, 1, 0, 0, 1,
                  "BestRound 3 by 7"},
             Case{"negative points and launches", "\"Score\":-4,\"HighScore\":-9,\"SessionCount\":-2", 1, 1,
                  1, 0, 0, 1, "Score -4 by 0, HighScore -9 by 0, SessionCount -2 by 0"},
             Case{"a sound record",
                  "\"Score\":3,\"HighScore\":5,\"Round\":7,\"BestRound\":9,\"BallsCount\":12", 7, 9, 12, 3, 5,
                  1, nullptr},
         }) {
        GameHarness game;
        testing::LogCapture log;
        WriteSaveText(game, std::string("{") + c.numbers +
                                ",\"ItemData\":[{\"Type\":\"Cube\",\"Position\":{\"x\":2.0,\"y\":0.0,"
                                "\"z\":5.0},\"Health\":0},{\"Type\":\"Cube\",\"Position\":{\"x\":4.0,"
                                "\"y\":0.0,\"z\":6.0},\"Health\":-7}],\"IsGameOver\":false}");
        game.Launch();
        game.Frames(1);

        const GameProgress& progress = game.progress();
        EXPECT_EQ(progress.Round(), c.round) << c.what;
        EXPECT_EQ(progress.BestRound(), c.bestRound) << c.what;
        EXPECT_EQ(progress.BallsCount(), c.ballsCount) << c.what;
        EXPECT_EQ(progress.Score(), c.score) << c.what;
        EXPECT_EQ(progress.HighScore(), c.highScore) << c.what;
        EXPECT_EQ(progress.progressData().SessionCount, c.sessionCount) << c.what;  // this launch counted
        EXPECT_EQ(game.Items(), (std::vector<ItemData>{ItemData(ItemType::Cube, Vector3(2, 0, 5), 0),
                                                       ItemData(ItemType::Cube, Vector3(4, 0, 6), -7)}))
            << c.what;
        const std::vector<std::string> told = log.Take(LogType::Warning, "replaced values");
        if (c.told == nullptr) {
            EXPECT_TRUE(told.empty()) << c.what;
        } else {
            ASSERT_EQ(told.size(), 1u) << c.what;
            EXPECT_NE(told[0].find(std::string("SaveGameJsonSerializer: ")), std::string::npos) << told[0];
            EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        }
        EXPECT_TRUE(log.Take(LogType::Warning, "BallsCount").empty()) << c.what;  // told once, by the store
    }
}

TEST(HostileSave, NumbersAtTheTopOfTheIntRangeStayThereInsteadOfWrapping) {
    GameHarness game;
    ProgressData saved;
    saved.Score = INT_MAX - 1;
    saved.HighScore = INT_MAX - 1;
    saved.Round = INT_MAX;
    saved.BestRound = INT_MAX;
    saved.BallsCount = INT_MAX;
    saved.SessionCount = INT_MAX;
    game.WriteSave(saved);
    game.Launch();
    game.Frames(1);
    GameProgress& progress = game.progress();
    EXPECT_EQ(progress.progressData().SessionCount, INT_MAX);

    Cube::AddingScoreEvent.Raise(INT_MAX);
    EXPECT_EQ(progress.Score(), INT_MAX);
    EXPECT_EQ(progress.HighScore(), INT_MAX);
    PickupableBall::PickedUpBallEvent.Raise();
    BallsSpawner::AllBallsRetunedEvent.Raise();
    game.Seconds(1.05);

    EXPECT_EQ(progress.Round(), INT_MAX);
    EXPECT_EQ(progress.BestRound(), INT_MAX);
    EXPECT_EQ(progress.BallsCount(), INT_MAX);
    EXPECT_FALSE(game.logic().IsRunningNewRound());
    // The row of round INT_MAX: blocks of the health 2 x round / n, held at the largest int.
    const std::vector<ItemData> items = game.Items();
    ASSERT_FALSE(items.empty());
    for (const ItemData& item : items) {
        if (item.Type == ItemType::Cube) {
            EXPECT_GE(item.Health, INT_MAX / 5) << item.Position.x;
        }
    }
}

}  // namespace
}  // namespace volley
