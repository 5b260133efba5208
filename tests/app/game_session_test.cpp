// The game session through the headless front end: drawing every frame into the recording back end
// changes nothing of the game, and what a player sees of it (the speed-up badge, a pickup's flash) is
// in the frames it draws, as the window and the page show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/core/run_stats.h"
#include "app/core/scene_overrides.h"
#include "app/game_session.h"
#include "app/headless_front_end.h"
#include "platform/core/log.h"
#include "platform/render/changed_frames_only.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/time.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

RunOptions AutoplayOptions(const test_support::TempDataFolders& folders, std::uint64_t seed,
                           long long rounds) {
    RunOptions options;
    options.scene = VOLLEY_DEFAULT_SCENE;
    options.assetsDir = std::filesystem::path(VOLLEY_DEFAULT_SCENE).parent_path().parent_path().string();
    options.dataDir = folders.data().string();
    options.configDir = folders.config().string();
    options.autoplay = true;
    options.player = "simple";
    options.seed = seed;
    options.rounds = rounds;
    options.report = "-";
    return options;
}

const WidgetDraw* Piece(const RenderFrame& frame, const std::string& object, WidgetDraw::Kind kind) {
    const auto found = std::find_if(frame.widgets.begin(), frame.widgets.end(), [&](const WidgetDraw& piece) {
        return piece.object == object && piece.kind == kind;
    });
    return found != frame.widgets.end() ? &*found : nullptr;
}

class GameSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { EngineLog::SilenceConsole(); }
    void TearDown() override {
        Screen::Reset();
        EngineLog::SetConsoleLevel(LogType::Warning);
    }
};

TEST_F(GameSessionTest, DrawingEveryFrameHeadlessPaintsThemAllAndLeavesTheGameAsItWas) {
    std::string reports[2];
    for (const bool draw : {false, true}) {
        test_support::TempDataFolders folders("volley-session");
        HeadlessFrontEnd frontEnd(draw);
        std::ostringstream out, err;
        const std::unique_ptr<GameSession> session =
            GameSession::Start(AutoplayOptions(folders, 3, 4), frontEnd, out, err);
        ASSERT_NE(session, nullptr) << err.str();
        while (session->Frame()) {
        }
        EXPECT_EQ(session->stats().roundsCompleted, 4);
        if (draw) {
            EXPECT_EQ(frontEnd.recorder().framesDrawn(), session->frames()) << "every frame is drawn";
            const RenderFrame& last = frontEnd.recorder().lastFrame();
            EXPECT_GT(last.InstanceCount(), 4u);
            EXPECT_NE(Piece(last, "TopBar", WidgetDraw::Kind::Rect), nullptr)
                << "the widgets are painted too";
        } else {
            EXPECT_EQ(frontEnd.recorder().framesDrawn(), 0);
        }
        EXPECT_EQ(session->Finish(), 0) << err.str();
        reports[draw ? 1 : 0] = out.str();
    }
    ASSERT_FALSE(reports[0].empty());
    EXPECT_EQ(reports[0], reports[1]);
}

// A whole autoplayed stretch, frame by frame: the badge is in exactly the frames that run sped up, reads
// "x2" in the scene's orange, and every collected pickup's disc grows where it was drawn.
TEST_F(GameSessionTest, TheSpeedUpBadgeAndThePickupFlashAreInTheFramesDrawn) {
    test_support::TempDataFolders folders("volley-session");
    HeadlessFrontEnd frontEnd(true);
    std::ostringstream out, err;
    RunOptions options = AutoplayOptions(folders, 7, 40);
    // Slow balls: volleys that last beyond the speed-up's 3 seconds from the first rounds on.
    options.sceneOverrides.push_back(ParseSceneOverride("RaycastMover._speed=6"));
    const std::unique_ptr<GameSession> session = GameSession::Start(options, frontEnd, out, err);
    ASSERT_NE(session, nullptr) << err.str();
    const Material* material = MaterialLibrary::Instance().Find("PickupMaterial");
    ASSERT_NE(material, nullptr);
    const Color pickup = material->color;
    int spedUpFrames = 0, flashFrames = 0, growingFlashes = 0, mismatches = 0;
    float lastDisc = 0.0f;
    while (session->Frame() && (spedUpFrames < 30 || growingFlashes < 3)) {
        const RenderFrame& frame = frontEnd.recorder().lastFrame();
        const WidgetDraw* face = Piece(frame, "SpeedBadge", WidgetDraw::Kind::Rect);
        const bool spedUp = Time::timeScale() > 1.0f;
        mismatches += (face != nullptr) != spedUp ? 1 : 0;
        if (face != nullptr) {
            ++spedUpFrames;
            EXPECT_GT(face->color.r, 0.9f);
            EXPECT_NEAR(face->color.g, 0.62f, 0.05f);
            EXPECT_LT(face->color.b, 0.3f);
            EXPECT_GT(face->rect.y, frame.viewportHeight * 0.7f) << "under the top bar";
            const WidgetDraw* label = Piece(frame, "SpeedBadgeText", WidgetDraw::Kind::Text);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text.text, "x2");
        }
        const WidgetDraw* disc = Piece(frame, "PickupFlashDisc", WidgetDraw::Kind::Rect);
        if (disc != nullptr) {
            ++flashFrames;
            // From white to the pickup's colour, fading out.
            EXPECT_GE(disc->color.r, pickup.r - 1e-4f);
            EXPECT_GE(disc->color.g, pickup.g - 1e-4f);
            EXPECT_GE(disc->color.b, pickup.b - 1e-4f);
            EXPECT_GT(disc->color.a, 0.0f);
            EXPECT_NEAR(disc->rect.width, disc->rect.height, 0.5f);
            growingFlashes += lastDisc > 0.0f && disc->rect.width > lastDisc ? 1 : 0;
            lastDisc = disc->rect.width;
        } else {
            lastDisc = 0.0f;
        }
    }
    EXPECT_EQ(mismatches, 0) << "frames with the badge and without the speed-up, or the other way";
    EXPECT_GE(spedUpFrames, 30) << "no long volley in " << session->stats().roundsCompleted << " rounds";
    EXPECT_GE(growingFlashes, 3) << flashFrames << " frames with a pickup's flash";
    session->Finish();
}

// The pause panel is a still picture: once it is up, a front end that draws only changed frames draws
// none; a volley in play changes the frames.
TEST_F(GameSessionTest, AStillPausePanelChangesNoFrameAndAVolleyChangesThem) {
    test_support::TempDataFolders folders("volley-session");
    class ChangedFramesFrontEnd : public HeadlessFrontEnd {
      public:
        ChangedFramesFrontEnd() : HeadlessFrontEnd(true), frames(*HeadlessFrontEnd::render()) {}
        RenderBackend* render() override { return &frames; }
        ChangedFramesOnly frames;
    } frontEnd;
    const std::string script = (folders.root() / "volley.txt").string();
    std::ofstream(script)
        << "3 click ResumeButton\n3.5 down world 3.5 4\n3.6 move world 3.6 6\n3.8 up world 3.7 8\n";
    RunOptions options = AutoplayOptions(folders, 7, 1);
    options.autoplay = false;
    options.rounds.reset();
    options.inputScript = script;
    options.seconds = 5.0;
    std::ostringstream out, err;
    const std::unique_ptr<GameSession> session = GameSession::Start(options, frontEnd, out, err);
    ASSERT_NE(session, nullptr) << err.str();
    long long passedAtOneSecond = 0, passedAtFourSeconds = 0;
    while (session->Frame()) {
        if (session->frames() == 60) {
            passedAtOneSecond = frontEnd.frames.framesPassed();
        } else if (session->frames() == 170) {
            EXPECT_EQ(frontEnd.frames.framesPassed(), passedAtOneSecond) << "the pause panel stands still";
        } else if (session->frames() == 240) {
            passedAtFourSeconds = frontEnd.frames.framesPassed();
        }
    }
    EXPECT_LT(passedAtOneSecond, 10);
    // Nearly every one: a ball that comes back and the rows that move on rest a moment between them.
    EXPECT_GE(frontEnd.frames.framesPassed() - passedAtFourSeconds, (session->frames() - 240) * 9 / 10)
        << "the flying ball changes the frames";
    EXPECT_EQ(session->Finish(), 0) << err.str();
}

}  // namespace
}  // namespace volley
