// The game session through the headless front end: drawing every frame into the recording back end
// changes nothing of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/core/run_stats.h"
#include "app/core/scene_overrides.h"
#include "app/game_session.h"
#include "app/headless_front_end.h"
#include "platform/core/log.h"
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

}  // namespace
}  // namespace volley
