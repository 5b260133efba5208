// A disk that cannot take a save (a file where the data folder should be, a write that fails part-way)
// must not change the game: every step of the round, game-over and new-game sequences still happens,
// the player is told once, and the file already on disk stays whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/game_view.h"
#include "game/board/along_z_mover.h"
#include "game_harness.h"
#include "platform/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/background_flush.h"
#include "support/log_capture.h"

namespace volley {
namespace {

using testing::GameHarness;
using testing::LogCapture;

// What the player is told about a save that did not happen.
std::vector<std::string> SaveFailuresTold(LogCapture& log) {
    return log.Take(LogType::Warning, "cannot be saved");
}

// Puts a regular file where a folder should be: creating the folder fails even for root, whom a
// read-only folder would not stop.
void BlockFolder(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
}
void UnblockFolder(const std::string& folder) {
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
}

// Completes one round: the new row is placed, the launcher moves and a ball waits again.
void CompleteRound(GameHarness& game) {
    game.generator().StartNewGame();  // keep the rows far from the finish line
    BallsSpawner::AllBallsRetunedEvent.Raise();
    game.Seconds(1.05);
}

void ExpectTheNewRoundSequenceFinished(GameHarness& game, int round) {
    EXPECT_EQ(game.progress().Round(), round);
    EXPECT_FALSE(game.logic().IsRunningNewRound());
    ASSERT_NE(game.launcher().currentBall(), nullptr);
    EXPECT_TRUE(game.launcher().currentBall()->gameObject()->activeSelf());
    const Vector3 launcher = game.launcher().gameObject()->position();
    EXPECT_GE(launcher.x, 1.0f);
    EXPECT_LE(launcher.x, 6.0f);
}

TEST(SaveFailure, ARoundEndsAsUsualAndThePlayerIsToldOncePerEpisode) {
    GameHarness game;
    LogCapture log;
    game.Launch();
    game.Frames(1);
    CompleteRound(game);  // a save that works: no earlier episode is still open
    ASSERT_EQ(game.ReadSave().Round, 2);
    const std::string data = game.root() + "/data";

    BlockFolder(data);
    CompleteRound(game);
    ExpectTheNewRoundSequenceFinished(game, 3);
    std::vector<std::string> told = SaveFailuresTold(log);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Progress cannot be saved to " + game.SavePath()), std::string::npos) << told[0];
    CompleteRound(game);
    ExpectTheNewRoundSequenceFinished(game, 4);
    EXPECT_TRUE(SaveFailuresTold(log).empty());  // still the same episode

    UnblockFolder(data);
    CompleteRound(game);
    EXPECT_TRUE(SaveFailuresTold(log).empty());
    EXPECT_EQ(game.ReadSave().Round, 5);

    BlockFolder(data);
    CompleteRound(game);
    ExpectTheNewRoundSequenceFinished(game, 6);
    EXPECT_EQ(SaveFailuresTold(log).size(), 1u);  // a new episode is told again
}

TEST(SaveFailure, AWriteThatFailsPartWayKeepsThePreviousFileWhole) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    CompleteRound(game);
    const ProgressData before = game.ReadSave();
    ASSERT_EQ(before.Round, 2);

    AtomicFileTestHook::FailWritesAfter(20);
    CompleteRound(game);
    AtomicFileTestHook::FailWritesAfter(std::nullopt);
    ExpectTheNewRoundSequenceFinished(game, 3);
    EXPECT_EQ(game.ReadSave(), before);
}

// The flush of a save fails on the writer thread, after the round went on: the file keeps the previous
// record, the player is told once (at the next save, in the same words as any failed save), and a save
// that lands ends the episode.
TEST(SaveFailure, AFlushThatFailsAfterTheSaveKeepsThePreviousRecordAndIsToldOncePerEpisode) {
    GameHarness game;
    LogCapture log;
    game.Launch();
    game.Frames(1);
    CompleteRound(game);
    ASSERT_EQ(game.ReadSave().Round, 2);

    AtomicFileTestHook::FailFlushesWith(EIO);
    CompleteRound(game);
    ExpectTheNewRoundSequenceFinished(game, 3);
    EXPECT_EQ(game.ReadSave().Round, 2);
    CompleteRound(game);
    std::vector<std::string> told = SaveFailuresTold(log);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Progress cannot be saved to " + game.SavePath()), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("flush"), std::string::npos) << told[0];
    CompleteRound(game);
    EXPECT_TRUE(SaveFailuresTold(log).empty());  // still the same episode

    AtomicFileTestHook::FailFlushesWith(std::nullopt);
    CompleteRound(game);
    EXPECT_EQ(game.ReadSave().Round, 6);
    AtomicFileTestHook::FailFlushesWith(EIO);
    CompleteRound(game);
    BackgroundFlush::WaitForPendingWrites();  // the failed flush is back before the next save looks
    CompleteRound(game);
    AtomicFileTestHook::FailFlushesWith(std::nullopt);
    EXPECT_EQ(SaveFailuresTold(log).size(), 1u);  // a new episode is told again
    EXPECT_EQ(game.ReadSave().Round, 6);
}

TEST(SaveFailure, AGameOverStillShowsTheGameOverView) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    BlockFolder(game.root() + "/data");
    game.generator().SpawnFromData(ItemData(ItemType::Cube, Vector3(4, 0, 2.0f), 5));
    BallsSpawner::AllBallsRetunedEvent.Raise();
    game.Seconds(1.5);

    EXPECT_TRUE(game.progress().IsGameOver());
    EXPECT_TRUE(game.view().GameOverVisible());
    EXPECT_FALSE(game.logic().IsRunningNewRound());
}

TEST(SaveFailure, AStartUpOnARecordMarkedGameOverBeginsTheWholeNewGame) {
    GameHarness game;
    ProgressData saved;
    saved.Round = 14;
    saved.BestRound = 14;
    saved.BallsCount = 9;
    saved.IsGameOver = true;
    game.WriteSave(saved);

    AtomicFileTestHook::FailWritesAfter(0);
    game.Launch();
    game.Frames(1);
    AtomicFileTestHook::FailWritesAfter(std::nullopt);

    EXPECT_EQ(game.progress().Round(), 1);
    EXPECT_EQ(game.progress().BallsCount(), 1);
    ASSERT_EQ(game.Items().size(), 1u);  // the row of round 1
    ASSERT_NE(game.launcher().currentBall(), nullptr);
    EXPECT_EQ(game.ReadSave().Round, 14);  // untouched on disk
}

TEST(SaveFailure, PreferencesThatCannotBeWrittenAtPauseAndQuitAreToldOnce) {
    GameHarness game;
    LogCapture log;
    game.Launch();
    game.Frames(1);
    const std::string config = game.root() + "/config";
    BlockFolder(config);
    PlayerPrefs::SetFloat("SFXVolume", 0.25f);

    EXPECT_NO_THROW(game.engine().SetPaused(true));
    game.engine().SetPaused(false);
    game.Frames(2);  // the end-of-frame flush fails too, silently
    std::vector<std::string> told = SaveFailuresTold(log);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Preferences cannot be saved to " + config + "/prefs.json"), std::string::npos)
        << told[0];

    UnblockFolder(config);
    game.Seconds(PlayerPrefs::FlushInterval + 0.1);  // the next timed flush works and ends the episode
    BackgroundFlush::WaitForPendingWrites();         // its rename finishes on the writer thread
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(std::ifstream(config + "/prefs.json"))["floats"]["SFXVolume"],
                     0.25);
    BlockFolder(config);
    EXPECT_NO_THROW(game.engine().Quit());
    EXPECT_EQ(SaveFailuresTold(log).size(), 1u);
}

// The quit's write of the preferences is the writer thread's: a flush that fails there is still told
// before the game has quit, and the file keeps what it had.
TEST(SaveFailure, APreferenceWriteThatFailsOnTheWriterAtQuitIsTold) {
    GameHarness game;
    LogCapture log;
    game.Launch();
    game.Frames(1);
    const std::string file = game.root() + "/config/prefs.json";
    PlayerPrefs::SetFloat("SFXVolume", 0.25f);
    game.Seconds(PlayerPrefs::FlushInterval + 0.1);
    BackgroundFlush::WaitForPendingWrites();
    const std::string before = [&] {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    ASSERT_NE(before.find("SFXVolume"), std::string::npos);

    PlayerPrefs::SetFloat("SFXVolume", 0.75f);
    AtomicFileTestHook::FailFlushesWith(EIO);
    game.engine().Quit();
    AtomicFileTestHook::FailFlushesWith(std::nullopt);
    const std::vector<std::string> told = SaveFailuresTold(log);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Preferences cannot be saved to " + file), std::string::npos) << told[0];
    std::ifstream in(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), before);
}

}  // namespace
}  // namespace volley
