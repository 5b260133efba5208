// Whole-session scenarios on the shipped scene: start-up with and without a saved game, the new-round
// sequence, game over, new games, score rules and the launch analytics.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>

#include "game/board/along_z_mover.h"
#include "game/board/cube.h"
#include "game/board/pickupable_ball.h"
#include "game_harness.h"
#include "platform/scene/time.h"
#include "save/save_game_simple_encoder.h"
#include "support/held_writer.h"

namespace volley {
namespace {

using testing::GameHarness;

// The tests install this fixed instant, or an offset from it, as the current time. The journal
// string "03/01/2024 09:15:00" in the first test is this value written out, so the two must change
// together.
const DateTime LaunchTime = DateTime::FromParts({2024, 3, 1, 9, 15, 0, 0}, DateTimeKind::Utc);

ItemData Item(ItemType type, float x, float z, int health) {
    return ItemData(type, Vector3(x, 0, z), health);
}

TEST(SessionStartup, FirstLaunchPlacesTheRowOfRoundOneAndSavesNothing) {
    GameHarness game;
    // The clock has to be fixed before Launch, because the launch itself records the registration
    // day that the journal check below compares to the second.
    Clock::SetUtcNowOverride([] { return LaunchTime; });
    game.Launch();
    game.Frames(1);

    EXPECT_EQ(game.progress().Round(), 1);
    EXPECT_EQ(game.progress().BestRound(), 1);
    EXPECT_EQ(game.progress().BallsCount(), 1);
    const std::vector<ItemData> items = game.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Type, ItemType::Cube);
    EXPECT_EQ(items[0].Health, 2);
    // A launch alone writes no record; a save first appears when a round completes. Several tests
    // below depend on this.
    EXPECT_FALSE(game.SaveExists());
    EXPECT_EQ(game.JournalCalls(),
              (std::vector<std::string>{"user_property reg_day 03/01/2024 09:15:00",
                                        "event game_start count 1", "user_property session_count 1"}));
}

// Setting up the save encoder (its random generator: about a millisecond) is a cost of the launch, not
// of the frame in which the first round ends.
TEST(SessionStartup, TheLaunchPreparesTheSaveEncoderAheadOfTheFirstSave) {
    // Counts the calls and forwards each to the real encoder, so the game still prepares and
    // encodes as usual while the test watches.
    struct CountingEncoder : SaveGameSimpleEncoder {
        int prepared = 0;
        int encoded = 0;
        void Prepare() override {
            ++prepared;
            SaveGameSimpleEncoder::Prepare();
        }
        std::string Encode(const std::string& input, const std::string& password) override {
            ++encoded;
            return SaveGameSimpleEncoder::Encode(input, password);
        }
    };
    const auto encoder = std::make_shared<CountingEncoder>();
    // Installed ahead of the harness's launch, so that the preparation made during start-up
    // reaches the counting encoder.
    SaveGame::SetEncoder(encoder);
    // Clears the encoder on every way out of the test, since it is set for the whole program and
    // would otherwise stay in place for later tests. Declared before the harness, it is destroyed
    // after it, so the game keeps its encoder until it is gone.
    struct RestoreEncoder {
        ~RestoreEncoder() { SaveGame::SetEncoder(nullptr); }
    } restore;
    GameHarness game;
    game.Launch();
    game.Frames(1);
    EXPECT_EQ(encoder->prepared, 1);
    EXPECT_EQ(encoder->encoded, 0);  // nothing saved yet: the preparation came first
}

TEST(SessionStartup, ASecondBareLaunchLooksTheSame) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    game.Launch();
    game.Frames(1);
    const auto calls = game.JournalCalls();
    // Each bare launch journals three calls, so the second launch owns indices 3 to 5 and its
    // game_start is at 4. Its count is 1 again because the first launch saved nothing to count
    // from.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4], "event game_start count 1");
    EXPECT_EQ(game.Items().size(), 1u);
}

TEST(SessionStartup, AResumableRecordComesBackWhereItWas) {
    GameHarness game;
    ProgressData saved;
    saved.Round = 7;
    saved.BestRound = 12;
    saved.BallsCount = 4;
    saved.SessionCount = 4;
    saved.RegistrationDay = LaunchTime;
    // Keep these grouped by type in the order the generator lists them: the comparison below goes
    // index by index, and a different order here would fail even if every item came back.
    saved.ItemData = {Item(ItemType::Cube, 0, 5, 3), Item(ItemType::Triangle, 2, 6, 9),
                      Item(ItemType::Cylinder, 3, 4, 12), Item(ItemType::PickupableBall, 5, 7, -1),
                      Item(ItemType::Bomb, 6, 8, -1)};
    game.WriteSave(saved);
    // Two hours after registration is less than a day, and the record already has a registration
    // day. The journal is therefore expected to hold neither days_in_game nor reg_day, only the
    // session count going from 4 to 5.
    Clock::SetUtcNowOverride([] { return LaunchTime.AddHours(2); });
    game.Launch();
    game.Frames(1);

    EXPECT_EQ(game.progress().Round(), 7);
    EXPECT_EQ(game.progress().BestRound(), 12);
    EXPECT_EQ(game.progress().BallsCount(), 4);
    // The generator lists blocks first, then triangles, cylinders, pickups and bombs: the saved order.
    const std::vector<ItemData> items = game.Items();
    // Stops the test on a size mismatch, since the loop indexes both lists by the size of one.
    ASSERT_EQ(items.size(), saved.ItemData.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Type, saved.ItemData[i].Type) << i;
        EXPECT_EQ(items[i].Position, saved.ItemData[i].Position) << i;
        EXPECT_EQ(items[i].Health, saved.ItemData[i].Health) << i;
    }
    EXPECT_EQ(game.JournalCalls(),
              (std::vector<std::string>{"event game_start count 5", "user_property session_count 5"}));
    EXPECT_EQ(game.launcher().gameObject()->position(), Vector3(3, 0, 0));
}

TEST(SessionStartup, ARecordMarkedGameOverBeginsANewGameAtOnce) {
    GameHarness game;
    ProgressData saved;
    saved.Round = 14;
    saved.BestRound = 14;
    saved.BallsCount = 9;
    saved.IsGameOver = true;
    game.WriteSave(saved);
    game.Launch();
    game.Frames(1);

    EXPECT_EQ(game.progress().Round(), 1);
    EXPECT_EQ(game.progress().BallsCount(), 1);
    EXPECT_EQ(game.progress().BestRound(), 14);
    ASSERT_EQ(game.Items().size(), 1u);
    EXPECT_EQ(game.Items()[0].Health, 2);
    const auto calls = game.JournalCalls();
    // The event carries 14, the round of the game that ended, although progress already reads 1.
    // It has to be recorded before the round is reset.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "event start_new_game round 14"), calls.end());
    const ProgressData onDisk = game.ReadSave();
    // The new game's record is on disk at once but stays marked as over and holds no items, so
    // there is nothing to resume until its first round completes.
    EXPECT_TRUE(onDisk.IsGameOver);
    EXPECT_TRUE(onDisk.ItemData.empty());
    EXPECT_EQ(onDisk.Round, 1);
}

TEST(SessionStartup, AnUnreadableRecordIsKeptAsideAndANewGameIsPlayed) {
    GameHarness game;
    // An output stream does not create missing folders, and its failure to open would pass
    // silently, leaving no damaged record to test.
    std::filesystem::create_directories(game.root() + "/data");
    {
        // The inner scope closes the stream, so the bytes are in the file before the launch reads
        // it.
        std::ofstream damaged(game.SavePath(), std::ios::binary);
        damaged << "\xEF\xBB\xBFnot a save at all";
    }
    game.Launch();
    game.Frames(1);

    EXPECT_EQ(game.progress().Round(), 1);
    EXPECT_EQ(game.Items().size(), 1u);  // the first row was generated
    // The damaged file is moved rather than copied: its old path is empty afterwards, and the
    // bytes are found unchanged under the ".unreadable" name.
    EXPECT_FALSE(game.SaveExists());
    std::ifstream aside(game.SavePath() + ".unreadable", std::ios::binary);
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), "\xEF\xBB\xBFnot a save at all");
}

TEST(SessionRound, AllBallsBackAdvancesTheRowsWaitsAndCompletesTheRound) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    const Vector3 firstRow = game.Items()[0].Position;
    std::vector<std::pair<int, int>> completed;
    const auto token = GameLogic::RoundComplitedEvent.Subscribe(
        [&](int round, int balls) { completed.emplace_back(round, balls); });
    // Each pickup is worth one ball at the end of the round: the single starting ball plus these
    // two gives the 3 reported with round 2 below.
    PickupableBall::PickedUpBallEvent.Raise();
    PickupableBall::PickedUpBallEvent.Raise();

    BallsSpawner::AllBallsRetunedEvent.Raise();
    EXPECT_TRUE(game.logic().IsRunningNewRound());
    // The two waits, 0.9 and then 0.15 seconds, bracket the end of the sequence. The rows have
    // already moved by the first check, but the round completes only before the second, at 1.05
    // seconds in total.
    game.Seconds(0.9);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(game.Items()[0].Position.z, firstRow.z - 1.0f);  // moved one cell and stopped
    game.Seconds(0.15);
    // The handler writes to a local vector through a reference. It is removed before the ASSERT
    // below, which may return early and leave the event calling into a dead frame.
    GameLogic::RoundComplitedEvent.Unsubscribe(token);

    ASSERT_EQ(completed, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_FALSE(game.logic().IsRunningNewRound());
    EXPECT_EQ(game.logic().pickedUpBallsInThisRound(), 0);
    EXPECT_EQ(game.progress().Round(), 2);
    EXPECT_EQ(game.progress().BestRound(), 2);
    const ProgressData onDisk = game.ReadSave();
    EXPECT_FALSE(onDisk.IsGameOver);
    EXPECT_EQ(onDisk.Round, 2);
    EXPECT_EQ(onDisk.ItemData.size(), game.Items().size());  // the new row is in the save
    const Vector3 launcher = game.launcher().gameObject()->position();
    EXPECT_GE(launcher.x, 1.0f);
    EXPECT_LE(launcher.x, 6.0f);
    EXPECT_EQ(launcher.x, std::floor(launcher.x));
    EXPECT_EQ(launcher.z, 0.0f);
}

TEST(SessionRound, TheLauncherVisitsEveryWholeXFromOneToSix) {
    GameHarness game(5);
    game.Launch();
    game.Frames(1);
    std::set<float> seen;
    for (int round = 0; round < 40; ++round) {
        // This resets the board alone: the round count goes on rising, so many rounds can be
        // played in a row without a game over.
        game.generator().StartNewGame();  // keep the rows far from the finish line
        BallsSpawner::AllBallsRetunedEvent.Raise();
        game.Seconds(1.05);
        const Vector3 p = game.launcher().gameObject()->position();
        seen.insert(p.x);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
    // Comparing whole sets checks both directions: every x from 1 to 6 turned up, and no other
    // value did.
    EXPECT_EQ(seen, (std::set<float>{1, 2, 3, 4, 5, 6}));
}

TEST(SessionRound, ARowReachingTheFinishLineEndsTheGameBeforeTheRoundCounts) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    // One advance takes a row from z 2 to z 1, where the game ends. Two blocks are placed so that
    // the event is seen once per item.
    game.generator().SpawnFromData(Item(ItemType::Cube, 4, 2.0f, 5));
    game.generator().SpawnFromData(Item(ItemType::Cube, 5, 2.0f, 5));
    int gameOvers = 0;
    const auto token = AlongZMover::GameOverEvent.Subscribe([&] { ++gameOvers; });

    BallsSpawner::AllBallsRetunedEvent.Raise();
    // Longer than the 1.05 seconds an ordinary round needs, so a round still at 1 afterwards was
    // really not counted and is not merely late.
    game.Seconds(1.5);
    AlongZMover::GameOverEvent.Unsubscribe(token);

    EXPECT_EQ(gameOvers, 2);  // one per item on the line, each stopping nothing new
    EXPECT_EQ(game.progress().Round(), 1);
    EXPECT_FALSE(game.logic().IsRunningNewRound());
    EXPECT_TRUE(game.progress().IsGameOver());
    const ProgressData onDisk = game.ReadSave();
    EXPECT_TRUE(onDisk.IsGameOver);
    EXPECT_TRUE(onDisk.ItemData.empty());
    const auto calls = game.JournalCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "event game_over round 1"), 2);
}

// Pickups of the round that ended a game were once added at the end of the next game's first round,
// a free ball; the new game starts counting them from none.
TEST(SessionRound, PickupsOfTheRoundThatEndedAGameDoNotCarryIntoTheNextGame) {
    struct Case {
        const char* what;
        int pickedBeforeGameOver;
        int pickedInNewGame;
        int ballsAfterFirstRound;
    };
    // The expected balls are the new game's one ball plus its own pickups. With two lost and one
    // picked that is 1 + 1 = 2; carrying the lost ones over would give 4.
    for (const Case& c : {Case{"none lost, one picked", 0, 1, 2}, Case{"two lost, none picked", 2, 0, 1},
                          Case{"two lost, one picked", 2, 1, 2}}) {
        GameHarness game;
        game.Launch();
        game.Frames(1);
        game.generator().SpawnFromData(Item(ItemType::Cube, 4, 2.0f, 5));  // reaches the line this round
        for (int i = 0; i < c.pickedBeforeGameOver; ++i) {
            PickupableBall::PickedUpBallEvent.Raise();
        }
        BallsSpawner::AllBallsRetunedEvent.Raise();
        game.Seconds(1.5);
        // The rest of the case means nothing unless the first game really ended, so it stops here
        // otherwise.
        ASSERT_TRUE(game.progress().IsGameOver()) << c.what;

        game.logic().OnStartNewGame();
        EXPECT_EQ(game.logic().pickedUpBallsInThisRound(), 0) << c.what;
        for (int i = 0; i < c.pickedInNewGame; ++i) {
            PickupableBall::PickedUpBallEvent.Raise();
        }
        BallsSpawner::AllBallsRetunedEvent.Raise();
        game.Seconds(1.05);
        EXPECT_EQ(game.progress().Round(), 2) << c.what;
        EXPECT_EQ(game.progress().BallsCount(), c.ballsAfterFirstRound) << c.what;
    }
}

TEST(SessionRound, TheSpeedUpComesThreeSecondsAfterTheLastLaunchAndEndsWithTheVolley) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    int buttonShown = 0;
    const auto token = GameLogic::ShowingBackToFinishButtonEvent.Subscribe([&] { ++buttonShown; });
    // The event is raised by hand with no ball in flight, so the return of the volley is also
    // under the test's control. The button appears at once, well before the speed-up.
    game.launcher().ShotOffAllBallsEvent.Raise();
    EXPECT_EQ(buttonShown, 1);
    // The checks at 2.9 and 3.1 seconds sit on either side of the three-second mark.
    game.Seconds(2.9);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    game.Seconds(0.2);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    BallsSpawner::AllBallsRetunedEvent.Raise();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    GameLogic::ShowingBackToFinishButtonEvent.Unsubscribe(token);
}

TEST(SessionRound, VolleyBackWithinThreeSecondsNeverSpeedsUp) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    game.launcher().ShotOffAllBallsEvent.Raise();
    game.Seconds(2.0);
    BallsSpawner::AllBallsRetunedEvent.Raise();
    // Together with the 2 seconds above this runs to 5 seconds after the last launch, past the
    // point where a timer that had not been cancelled would have doubled the time scale.
    game.Seconds(3.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// A round's save finishes on the writer thread; quitting waits for it, so that the record of the last
// round is the one on disk when the game has quit.
TEST(SessionQuit, TheLastSaveIsOnDiskWhenTheGameHasQuit) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    const auto onDisk = [&] {  // the file as it is, without waiting for the writer
        std::ifstream file(game.SavePath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    {
        testing::HeldWriter held;
        game.generator().StartNewGame();
        BallsSpawner::AllBallsRetunedEvent.Raise();
        game.Seconds(1.05);
        // The round completes while the writer is held, which shows that play does not wait for
        // the disk.
        ASSERT_EQ(game.progress().Round(), 2);
        const std::string before = onDisk();  // the round's record is still with the writer
        // The release must be scheduled before Quit, because Quit blocks until the writer is done.
        // The delay makes Quit really wait rather than find the write already finished.
        held.LetGoAfter(std::chrono::milliseconds(100));
        game.engine().Quit();
        EXPECT_NE(onDisk(), before);
    }
    EXPECT_EQ(game.ReadSave().Round, 2);
}

TEST(SessionScore, ScoreAccumulatesPerRoundAndTheHighScoreFollows) {
    GameHarness game;
    game.Launch();
    game.Frames(1);
    GameProgress& progress = game.progress();
    Cube::AddingScoreEvent.Raise(3);
    Cube::AddingScoreEvent.Raise(5);
    EXPECT_EQ(progress.Score(), 8);
    EXPECT_EQ(progress.HighScore(), 8);

    game.generator().StartNewGame();
    BallsSpawner::AllBallsRetunedEvent.Raise();
    game.Seconds(1.05);
    // Completing a round clears the score but not the high score, so the 2 points added next leave
    // the high score at 8.
    EXPECT_EQ(progress.Score(), 0);
    EXPECT_EQ(progress.HighScore(), 8);
    Cube::AddingScoreEvent.Raise(2);
    EXPECT_EQ(progress.Score(), 2);
    EXPECT_EQ(progress.HighScore(), 8);

    // The handlers are attached only now, so that the list holds just what starting a new game
    // publishes, in its exact order.
    std::vector<std::string> published;
    const auto a = GameProgress::HighScoreChangedEvent.Subscribe(
        [&](int v) { published.push_back("high " + std::to_string(v)); });
    const auto b = GameProgress::ScoreChangedEvent.Subscribe(
        [&](int v) { published.push_back("score " + std::to_string(v)); });
    const auto c = GameProgress::BallsCountChangedEvent.Subscribe(
        [&](int v) { published.push_back("balls " + std::to_string(v)); });
    const auto d = GameProgress::RoundChangedEvent.Subscribe(
        [&](int v) { published.push_back("round " + std::to_string(v)); });
    game.logic().OnStartNewGame();
    GameProgress::HighScoreChangedEvent.Unsubscribe(a);
    GameProgress::ScoreChangedEvent.Unsubscribe(b);
    GameProgress::BallsCountChangedEvent.Unsubscribe(c);
    GameProgress::RoundChangedEvent.Unsubscribe(d);
    EXPECT_EQ(published, (std::vector<std::string>{"high 0", "score 0", "balls 1", "round 1"}));
    // The high score was published as 0, yet the best round of 2 outlives the new game.
    EXPECT_EQ(progress.BestRound(), 2);
}

TEST(SessionScore, AZeroHitStillLiftsTheHighScoreToTheScore) {
    GameHarness game;
    ProgressData saved;
    saved.Score = 9;
    saved.HighScore = 4;
    game.WriteSave(saved);
    game.Launch();
    game.Frames(1);
    int scoreEvents = 0;
    const auto token = GameProgress::ScoreChangedEvent.Subscribe([&](int) { ++scoreEvents; });
    // Adding zero leaves the score at 9, so no score event is published, but the comparison with
    // the high score still runs and raises it from 4 to 9.
    Cube::AddingScoreEvent.Raise(0);
    GameProgress::ScoreChangedEvent.Unsubscribe(token);
    EXPECT_EQ(scoreEvents, 0);
    EXPECT_EQ(game.progress().HighScore(), 9);
}

TEST(SessionAnalytics, ALaunchThirtySixHoursLaterCountsOneDayInTheGame) {
    GameHarness game;
    Clock::SetUtcNowOverride([] { return LaunchTime; });
    game.Launch();
    game.Frames(1);
    game.generator().StartNewGame();
    BallsSpawner::AllBallsRetunedEvent.Raise();
    game.Seconds(1.05);  // the completed round saves the registration and the count

    // 36 hours is a day and a half, from 09:15 on 1 March to 21:15 on 2 March, and is reported as
    // 1 day.
    Clock::SetUtcNowOverride([] { return LaunchTime.AddHours(36); });
    game.Launch();
    game.Frames(1);
    const auto calls = game.JournalCalls();
    ASSERT_GE(calls.size(), 3u);
    // Only the last three calls belong to the second launch; the earlier ones come from the first
    // launch and its round. The size check above keeps the iterator arithmetic in range.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"user_property days_in_game 1", "event game_start count 2",
                                        "user_property session_count 2"}));
}

}  // namespace
}  // namespace volley
