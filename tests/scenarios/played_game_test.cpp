// Whole games played through the input path on the shipped scene: the finger on the field and the
// buttons of the screens, with nothing raised or called behind the game's back.
#include <gtest/gtest.h>

#include <map>

#include "game/session/ui_viewer_game.h"
#include "game_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/time.h"
#include "platform/ui/text.h"

namespace volley {
namespace {

using testing::GameHarness;

std::string Label(const Text* text) {
    return text != nullptr ? text->text() : "(no label)";
}

// The one block of round 1.
ItemData FirstBlock(GameHarness& game) {
    const std::vector<ItemData> items = game.Items();
    EXPECT_EQ(items.size(), 1u);
    return items.empty() ? ItemData{} : items[0];
}

// Aims from the launch point at `target` with a short drag and waits until the volley is out and every
// ball is back (the new-round step may still be running).
void PlayVolleyAt(GameHarness& game, const Vector3& target) {
    ASSERT_NE(game.launcher().currentBall(), nullptr) << "no ball waiting";
    const Vector3 from = game.launcher().gameObject()->position() + Vector3(0, 0, 1);
    game.DragOnField(from, target);
    ASSERT_TRUE(game.FramesUntil([&] { return game.launcher().currentBall() == nullptr; }, 1.0))
        << "the release launched nothing";
    ASSERT_TRUE(game.FramesUntil([&] { return game.view().BallsInFlight(game.scene()) == 0; }, 30.0))
        << "the volley did not come back";
}

void WaitForNewRound(GameHarness& game) {
    ASSERT_TRUE(game.FramesUntil(
        [&] { return !game.logic().IsRunningNewRound() && game.launcher().currentBall() != nullptr; }, 3.0));
}

TEST(PlayedGame, AFirstLaunchWaitsOnThePausePanelUntilResumed) {
    GameHarness game(11);
    game.Launch(false);
    EXPECT_TRUE(game.view().PausePanelVisible());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Label(game.view().hud->roundText()), "1");
    EXPECT_EQ(Label(game.view().hud->ballCountText()), "1");
    EXPECT_EQ(FirstBlock(game).Health, 2);
    EXPECT_NE(game.launcher().currentBall(), nullptr);

    game.Click("ResumeButton");
    game.Frames(1);
    EXPECT_FALSE(game.view().PausePanelVisible());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(game.view().GameOverVisible());
}

// Every press of a button or a toggle, by the finger or by name, clicks once on a source of its own in
// the effects group; a slider's drag does not.
TEST(PlayedGame, EveryButtonAndTogglePressClicksInTheEffectsGroup) {
    GameHarness game(11);
    game.Launch(false);
    const auto* clicks = game.scene().Find("/ButtonSounds")->GetComponent<AudioSource>();
    ASSERT_NE(clicks, nullptr);
    EXPECT_EQ(clicks->mixerParameter(), "SFXVolume");
    for (const char* control : {"SettingsButton", "VibroToggle", "VibroToggle", "CloseSettingsButton",
                                "ResumeButton", "PauseButton"}) {
        const std::size_t before = clicks->PlayCount();
        game.TapControl(control);
        EXPECT_EQ(clicks->PlayCount(), before + 1) << control;
    }
    game.Click("ResumeButton");
    EXPECT_EQ(clicks->PlayCount(), 7u);
    for (const AudioSource::OneShot& shot : clicks->played()) {
        EXPECT_EQ(shot.clip->name(), "Click");
        EXPECT_GT(shot.gain, 0.0f);
        EXPECT_EQ(shot.pitch, 1.0f);
    }
}

TEST(PlayedGame, AVolleyAtTheFirstBlockDamagesItAndTheNextRoundAdvancesTheRows) {
    GameHarness game(11);
    game.Launch();
    game.Frames(1);
    const ItemData block = FirstBlock(game);
    const int roundBefore = game.progress().Round();

    PlayVolleyAt(game, block.Position);
    const std::vector<ItemData> afterVolley = game.Items();
    if (afterVolley.empty()) {
        EXPECT_EQ(game.progress().Score(), 2);  // destroyed: its health counts
    } else {
        EXPECT_EQ(afterVolley.size(), 1u);
        EXPECT_EQ(afterVolley[0].Health, 1);
        EXPECT_EQ(game.progress().Score(), 1);
    }
    EXPECT_GE(game.progress().HighScore(), 1);

    WaitForNewRound(game);
    EXPECT_EQ(game.progress().Round(), roundBefore + 1);
    EXPECT_EQ(Label(game.view().hud->roundText()), std::to_string(roundBefore + 1));
    EXPECT_EQ(game.progress().Score(), 0);  // a completed round starts counting again
    float farthest = -1.0f;
    bool foundOld = afterVolley.empty();
    for (const ItemData& item : game.Items()) {
        farthest = std::max(farthest, item.Position.z);
        if (!afterVolley.empty() && item.Position.x == block.Position.x &&
            item.Position.z == block.Position.z - 1.0f) {
            foundOld = true;
            EXPECT_EQ(item.Health, 1);
        }
    }
    EXPECT_TRUE(foundOld) << "the damaged block did not advance one cell";
    EXPECT_EQ(farthest, block.Position.z) << "the new row belongs at the far edge";
    EXPECT_EQ(game.ReadSave().Round, roundBefore + 1);
}

TEST(PlayedGame, RowsOnTheFinishLineEndTheGameAndRestartBeginsAnew) {
    GameHarness game(11);
    game.Launch();
    game.Frames(1);
    for (float x : {0.0f, 1.0f, 6.0f, 7.0f}) {
        game.generator().SpawnFromData(ItemData(ItemType::Cube, Vector3(x, 0, 2.0f), 50));
    }
    const Vector3 launch = game.launcher().gameObject()->position();
    PlayVolleyAt(game, Vector3(launch.x, 0, launch.z + 6));
    ASSERT_TRUE(game.FramesUntil([&] { return game.view().GameOverVisible(); }, 3.0));
    EXPECT_TRUE(game.progress().IsGameOver());
    EXPECT_EQ(game.progress().Round(), 1);  // the round did not count
    EXPECT_TRUE(game.ReadSave().IsGameOver);

    game.Click("RestartButton");
    game.Frames(1);
    EXPECT_FALSE(game.view().GameOverVisible());
    // The record holds no game to resume until the new game's first round is done.
    EXPECT_TRUE(game.progress().IsGameOver());
    EXPECT_EQ(game.progress().Round(), 1);
    EXPECT_EQ(game.progress().BallsCount(), 1);
    EXPECT_EQ(FirstBlock(game).Health, 2);
    ASSERT_NE(game.launcher().currentBall(), nullptr);
    // And the new game plays.
    PlayVolleyAt(game, FirstBlock(game).Position);
    WaitForNewRound(game);
    EXPECT_EQ(game.progress().Round(), 2);
    EXPECT_FALSE(game.progress().IsGameOver());
}

// The counter beside the waiting ball: the volley's size while aiming, then the balls still to leave,
// and gone once the last has left; back with the next waiting ball.
TEST(PlayedGame, TheLaunchPointCounterCountsTheVolleyDown) {
    GameHarness game(11);
    ProgressData record;
    record.Round = 2;
    record.BestRound = 2;
    record.BallsCount = 5;
    game.WriteSave(record);
    game.Launch();
    game.Frames(1);
    const GameObject* counter = game.scene().Find("/Game/Launcher/Counter");
    ASSERT_NE(counter, nullptr);
    const auto shown = [&] {
        return counter->activeInHierarchy() ? Label(counter->GetComponent<Text>()) : std::string("hidden");
    };
    EXPECT_EQ(shown(), "5");
    const Vector3 launch = game.launcher().gameObject()->position();
    game.DragOnField(launch + Vector3(0, 0, 1), Vector3(launch.x, 0, launch.z + 6));
    std::vector<std::string> seen{"5"};
    const auto note = [&] {
        if (shown() != seen.back()) {
            seen.push_back(shown());
        }
    };
    ASSERT_TRUE(game.FramesUntil(
        [&] {
            note();
            return game.launcher().IsShooting();
        },
        1.0));
    ASSERT_TRUE(game.FramesUntil(
        [&] {
            note();
            return !game.launcher().IsShooting();
        },
        5.0));
    game.Frames(1);
    if (shown() != seen.back()) {
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "hidden"}));
    ASSERT_TRUE(game.FramesUntil([&] { return game.view().BallsInFlight(game.scene()) == 0; }, 30.0));
    WaitForNewRound(game);
    game.Frames(1);
    EXPECT_EQ(shown(), std::to_string(game.progress().BallsCount()));
    // A soft tick for every ball that left and one thump for the rows' advance, on a source of their own.
    const auto* sounds = game.scene().Find("/SessionSounds")->GetComponent<AudioSource>();
    std::map<std::string, int> played;
    for (const AudioSource::OneShot& shot : sounds->played()) {
        ++played[shot.clip->name()];
    }
    EXPECT_EQ(played, (std::map<std::string, int>{{"Launch", 5}, {"Advance", 1}}));
}

// Four strong blocks on the row before the finish line and a volley at nothing: the rows' advance ends
// the game.
void EndTheGame(GameHarness& game) {
    for (float x : {0.0f, 1.0f, 6.0f, 7.0f}) {
        game.generator().SpawnFromData(ItemData(ItemType::Cube, Vector3(x, 0, 2.0f), 50));
    }
    const Vector3 launch = game.launcher().gameObject()->position();
    PlayVolleyAt(game, Vector3(launch.x, 0, launch.z + 6));
    ASSERT_TRUE(game.FramesUntil([&] { return game.view().GameOverVisible(); }, 3.0));
    game.Frames(2);
}

// The game-over view tells the round reached and the best round, and marks a new best only when this
// game went past the best it began with: equalling it is not enough, and the load's own best-round
// event never counts. One sound for the end of a game, whatever the number of rows that reached the
// line: the fanfare after a new best, the game-over sound otherwise.
TEST(PlayedGame, TheGameOverViewTellsTheRoundReachedAndMarksOnlyABeatenBest) {
    const struct {
        int round, best;
        bool playARound;
        const char* roundText;
        const char* bestText;
        bool newBest;
    } cases[] = {
        {7, 12, false, "Round 7", "Best round 12", false},
        {12, 12, false, "Round 12", "Best round 12", false},
        {12, 12, true, "Round 13", "Best round 13", true},
        {3, 12, true, "Round 4", "Best round 12", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.roundText) + (c.playARound ? " after a round" : " at once"));
        GameHarness game(11);
        ProgressData record;
        record.Round = c.round;
        record.BestRound = c.best;
        record.BallsCount = 1;
        game.WriteSave(record);
        game.Launch();
        game.Frames(1);
        ASSERT_EQ(game.progress().Round(), c.round);
        if (c.playARound) {
            const Vector3 launch = game.launcher().gameObject()->position();
            PlayVolleyAt(game, Vector3(launch.x, 0, launch.z + 6));
            WaitForNewRound(game);
        }
        EndTheGame(game);
        GameObject* view = game.scene().Find("/GameOverView");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Label(view->Find("RoundReached")->GetComponent<Text>()), c.roundText);
        EXPECT_EQ(Label(view->Find("BestRoundReached")->GetComponent<Text>()), c.bestText);
        EXPECT_EQ(view->Find("NewBest")->activeInHierarchy(), c.newBest);
        EXPECT_EQ(Label(view->Find("NewBest")->GetComponent<Text>()), "New best!");
        const auto* source = view->GetComponent<AudioSource>();
        ASSERT_EQ(source->PlayCount(), 1u) << "one sound for the end of the game";
        EXPECT_EQ(source->played().back().clip->name(), c.newBest ? "NewBest" : "GameOver");

        // Restart: a new game that begins with the best round as it now stands.
        game.Click("RestartButton");
        game.Frames(1);
        EXPECT_FALSE(view->Find("NewBest")->activeInHierarchy());
    }
}

TEST(PlayedGame, RestartRoundOnThePausePanelReloadsAndResumesTheRecordWithoutThePanel) {
    GameHarness game(11);
    game.Launch();
    game.Frames(1);
    PlayVolleyAt(game, FirstBlock(game).Position);
    WaitForNewRound(game);
    const ProgressData saved = game.ReadSave();
    ASSERT_EQ(saved.Round, 2);
    const GameProgress* before = &game.progress();

    game.TapControl("PauseButton");
    EXPECT_TRUE(game.view().PausePanelVisible());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The button leads back to the last completed round, so its label says so and promises no new game.
    const GameObject* restart = UiDriver::FindByName(game.scene(), "NewGameButton");
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(Label(restart->GetComponent<Text>()), "Restart round");
    game.TapControl("NewGameButton");
    game.Frames(1);

    EXPECT_NE(&game.progress(), before) << "the scene was not reloaded";
    EXPECT_FALSE(game.view().PausePanelVisible());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(game.progress().Round(), saved.Round);
    EXPECT_EQ(Label(game.view().hud->roundText()), std::to_string(saved.Round));
    const std::vector<ItemData> items = game.Items();
    ASSERT_EQ(items.size(), saved.ItemData.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Position, saved.ItemData[i].Position) << i;
        EXPECT_EQ(items[i].Health, saved.ItemData[i].Health) << i;
    }
    // Play goes on from there; the next launch shows the panel again.
    PlayVolleyAt(game, items[0].Position);
    WaitForNewRound(game);
    EXPECT_EQ(game.progress().Round(), saved.Round + 1);
    game.Launch(false);
    EXPECT_TRUE(game.view().PausePanelVisible());
}

}  // namespace
}  // namespace volley
