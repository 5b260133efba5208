// The shipped scene's layout on the screens players have: a phone held either way, a tablet, two
// desktop windows and the window at its least size. On each the field is as large as the screen leaves
// it, the controls have a touch target's size and their own proportions, keep a margin from the edges
// and the safe area, overlap nothing and leave nothing off the screen; a whole game keeps it so, also
// when the phone is turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/autoplayer.h"
#include "app/core/game_setup.h"
#include "app/core/game_view.h"
#include "game/board/bomb.h"
#include "game/session/game_logic.h"
#include "game/session/game_progress.h"
#include "game/session/ui_viewer_game_over.h"
#include "platform/core/log.h"
#include "platform/headless/recording_render_backend.h"
#include "platform/headless/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widget_painter.h"
#include "platform/web/canvas_metrics.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

struct ScreenCase {
    const char* name;
    double cssWidth, cssHeight;
    double devicePixelRatio;  // 0: a desktop window, one pixel per point
    web::SafeAreaInsets insets;
    float fieldShare;  // the least share of the screen the field has, in its longer direction
};

// Phones and the tablet as the page draws them (render quality 0's pixel budget), with the insets of a
// notched phone; desktop windows at one pixel per point. The least window gives its touch-sized HUD a
// larger part of the screen.
const ScreenCase Screens[] = {
    {"portrait phone", 390, 844, 3.0, {47, 0, 34, 0}, 0.8f},
    {"landscape phone", 844, 390, 3.0, {0, 47, 21, 47}, 0.8f},
    {"tablet", 1024, 768, 2.0, {}, 0.8f},
    {"desktop", 1280, 720, 0.0, {}, 0.8f},
    {"large desktop", 1920, 1080, 0.0, {}, 0.8f},
    {"least window", 360, 480, 0.0, {}, 0.6f},
};

constexpr float TouchPoints = 44.0f;
constexpr float MarginPoints = 12.0f;

bool Apart(const Rect& a, const Rect& b) {
    return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
}
bool Inside(const Rect& inner, const Rect& outer, float margin = 0.0f) {
    return inner.x >= outer.x + margin && inner.y >= outer.y + margin &&
           inner.xMax() <= outer.xMax() - margin && inner.yMax() <= outer.yMax() - margin;
}
std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

// The screen of a case: size, safe area and pixels per point, set before the scene is made (the safe
// area panel fits itself once, when it is created).
void Apply(const ScreenCase& screen) {
    const double ratio = screen.devicePixelRatio > 0.0 ? screen.devicePixelRatio : 1.0;
    const web::CanvasMetrics metrics = web::CanvasMetrics::For(
        screen.cssWidth, screen.cssHeight, ratio, screen.devicePixelRatio > 0.0 ? web::PixelBudget(0) : 1e12);
    Screen::SetSize(metrics.pixelWidth, metrics.pixelHeight);
    Screen::SetSafeArea(web::SafeAreaPixels(metrics, screen.insets));
    Screen::SetPixelsPerPoint(
        static_cast<float>(std::max(metrics.scaleX(), metrics.scaleY())));  // as the page does
}

class ScreenLayoutTest : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override {
        EngineLog::SilenceConsole();
        Apply(GetParam());
        engine = CreateEngine(VOLLEY_DEFAULT_SCENE, EngineBackends{&input, &record});
        engine->Start();
        engine->Step(1.0 / 60.0);
    }
    void TearDown() override {
        engine->Quit();
        engine.reset();
        Screen::Reset();
        EngineLog::SetConsoleLevel(LogType::Warning);
    }

    GameObject* Find(const char* name) {
        GameObject* object = UiDriver::FindByName(engine->scene(), name);
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    Rect RectOf(const char* name) { return Find(name)->GetComponent<RectTransform>()->ScreenRect(); }
    // The field the balls play in, its walls' tops included, where the main camera puts it.
    Rect FieldOnScreen() const {
        const Camera* camera = Camera::main();
        const Vector3 low = camera->WorldToScreenPoint(Vector3(-0.5f, 0.5f, -3.5f));
        const Vector3 high = camera->WorldToScreenPoint(Vector3(7.5f, 0.5f, 11.5f));
        return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    }
    static Rect ScreenRect() {
        return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }

    // The field within the screen, as large as the HUD leaves it; the HUD's labels and buttons on the
    // screen, within the safe area with a margin, apart from each other and from the field.
    void ExpectHudLaidOut(float fieldShare) {
        const Rect field = FieldOnScreen();
        EXPECT_TRUE(Inside(field, ScreenRect())) << "field " << Describe(field);
        const float share = std::max(field.width / static_cast<float>(Screen::width()),
                                     field.height / static_cast<float>(Screen::height()));
        EXPECT_GE(share, fieldShare) << "the field's share of the screen in its longer direction";
        const Rect frame = RectOf("FieldFrame");
        EXPECT_TRUE(field.width >= frame.width * 0.9f || field.height >= frame.height * 0.9f)
            << "the field fills what the HUD leaves: field " << Describe(field) << ", frame "
            << Describe(frame);

        const float margin = MarginPoints * Screen::pixelsPerPoint();
        std::vector<std::pair<std::string, Rect>> placed{{"field", field}};
        for (const char* name : {"BestCaption", "BestRound", "RoundCaption", "Round", "BallCaption",
                                 "BallCount", "PauseButton", "BackToFinish"}) {
            const Rect rect = RectOf(name);
            EXPECT_TRUE(Inside(rect, Screen::safeArea(), margin)) << name << " " << Describe(rect);
            for (const auto& [other, otherRect] : placed) {
                EXPECT_TRUE(Apart(rect, otherRect)) << name << " over " << other;
            }
            placed.emplace_back(name, rect);
        }
    }

    test_support::TempDataFolders folders{"volley-layout"};
    ScriptedInput input;
    RecordingRenderBackend record;
    std::unique_ptr<Engine> engine;
};

TEST_P(ScreenLayoutTest, TheFieldTakesWhatTheHudLeavesAndTheHudKeepsItsMargins) {
    Find("BackToFinish")->SetActive(true);
    ExpectHudLaidOut(GetParam().fieldShare);
}

// Every control of the HUD and the panels, shown one panel at a time: a touch target of at least 44
// points each way, the pause and recall buttons in their own proportions, all within the safe area with
// a margin and apart from each other panel's pieces.
TEST_P(ScreenLayoutTest, ControlsAreTouchSizedInTheirOwnProportionsAndApart) {
    const float touch = TouchPoints * Screen::pixelsPerPoint() - 0.01f;  // float rounding at the limit
    const float margin = MarginPoints * Screen::pixelsPerPoint();
    Find("BackToFinish")->SetActive(true);
    Find("QuitButton")->SetActive(true);
    for (const char* panel : {"HUD", "PausePanel", "SettingsPanel", "GameOverView"}) {
        SCOPED_TRACE(panel);
        GameObject* root = Find(panel);
        root->SetActive(true);
        std::vector<std::pair<std::string, Rect>> pieces;
        std::vector<GameObject*> objects{root};
        for (std::size_t i = 0; i < objects.size(); ++i) {
            for (GameObject* child : objects[i]->children()) {
                objects.push_back(child);
            }
            const auto* rect = objects[i]->GetComponent<RectTransform>();
            const bool piece = objects[i]->GetComponent<Selectable>() != nullptr ||
                               objects[i]->GetComponent<Text>() != nullptr;
            if (rect == nullptr || !piece) {
                continue;
            }
            const std::string name = objects[i]->name();
            const Rect r = rect->ScreenRect();
            EXPECT_TRUE(Inside(r, Screen::safeArea(), margin)) << name << " " << Describe(r);
            if (objects[i]->GetComponent<Selectable>() != nullptr) {
                EXPECT_GE(r.width, touch) << name;
                EXPECT_GE(r.height, touch) << name;
            }
            for (const auto& [other, otherRect] : pieces) {
                EXPECT_TRUE(Apart(r, otherRect)) << name << " over " << other;
            }
            pieces.emplace_back(name, r);
        }
        root->SetActive(std::string(panel) == "HUD" || std::string(panel) == "PausePanel");
    }
    const struct {
        const char* name;
        float width, height;  // layout units
    } proportions[] = {{"PauseButton", 64.0f, 64.0f}, {"BackToFinish", 168.0f, 60.0f}};
    for (const auto& control : proportions) {
        const Rect r = RectOf(control.name);
        EXPECT_NEAR(r.width / UiScale(), control.width, 0.01f) << control.name;
        EXPECT_NEAR(r.height / UiScale(), control.height, 0.01f) << control.name;
    }
}

// A whole game, to its game over, played by the built-in player, with the layout checked as it goes:
// the field, the recall button while it is shown, the ball counter beside the launch point on the
// screen, and the HUD at the end. A phone is turned after five rounds: the safe area panel keeps the fit it
// made when the scene began, the rest follows the new screen.
TEST_P(ScreenLayoutTest, AWholeGameKeepsTheLayout) {
    const ScreenCase& screen = GetParam();
    const bool phone = screen.devicePixelRatio > 0.0 && screen.cssWidth < 900;
    SimplePlayer player(3);
    GameView view = GameView::Of(engine->scene());
    ASSERT_NE(view.progress, nullptr);
    const int startRound = view.progress->Round();
    GameObject* safeArea = Find("SafeArea");
    const Vector2 fitMin = safeArea->GetComponent<RectTransform>()->anchorMin();
    const Vector2 fitMax = safeArea->GetComponent<RectTransform>()->anchorMax();
    bool turned = false, over = false;
    for (int frame = 0; frame < 60 * 60 * 60 && !over; ++frame) {
        player.BeforeFrame(*engine, input);
        engine->Step(1.0 / 60.0);
        view = GameView::Of(engine->scene());
        over = view.gameOver != nullptr && view.gameOver->IsActive();
        const int rounds = view.progress->Round() - startRound;
        if (phone && !turned && rounds >= 5) {
            turned = true;
            Screen::SetSize(Screen::height(), Screen::width());
            Screen::SetSafeArea(
                Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
            engine->Step(1.0 / 60.0);
            EXPECT_EQ(safeArea->GetComponent<RectTransform>()->anchorMin(), fitMin);
            EXPECT_EQ(safeArea->GetComponent<RectTransform>()->anchorMax(), fitMax);
        }
        if (frame % 30 != 0) {
            continue;
        }
        const Rect field = FieldOnScreen();
        EXPECT_TRUE(Inside(field, ScreenRect())) << "frame " << frame << " field " << Describe(field);
        GameObject* recall = Find("BackToFinish");
        if (recall->activeInHierarchy()) {
            EXPECT_TRUE(Apart(RectOf("BackToFinish"), field)) << "frame " << frame;
        }
        GameObject* counter = Find("Counter");
        if (counter->activeInHierarchy()) {
            const Vector3 at = Camera::main()->WorldToScreenPoint(counter->position());
            EXPECT_TRUE(ScreenRect().Contains(Vector2(at.x, at.y))) << "frame " << frame;
        }
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_TRUE(over) << "played to the game over";
    EXPECT_EQ(turned, phone);
    // Turned, the HUD keeps the safe area's fit from the other way round, which costs the field a little.
    ExpectHudLaidOut(turned ? 0.75f : GetParam().fieldShare);
}

// On the headless default screen the camera stays exactly where the scene description puts it: aims go
// from the screen through the camera and back, so seeded games replay only while it does.
TEST(ScreenLayout, TheDefaultScreenKeepsTheScenesCameraToTheLastBit) {
    EngineLog::SilenceConsole();
    Screen::Reset();
    test_support::TempDataFolders folders{"volley-layout"};
    ScriptedInput input;
    RecordingRenderBackend record;
    std::unique_ptr<Engine> engine = CreateEngine(VOLLEY_DEFAULT_SCENE, EngineBackends{&input, &record});
    engine->Start();
    engine->Step(1.0 / 60.0);
    EXPECT_EQ(Camera::main()->gameObject()->position(), Vector3(3.5f, 17.0f, 4.25f));
    Screen::SetSize(1081, 2340);
    engine->Step(1.0 / 60.0);
    EXPECT_NE(Camera::main()->gameObject()->position(), Vector3(3.5f, 17.0f, 4.25f)) << "elsewhere it fits";
    engine->Quit();
    Screen::Reset();
    EngineLog::SetConsoleLevel(LogType::Warning);
}

// A bomb's blast shakes the camera; the screen turning during the shake leaves the camera, once the
// shake is over, where the new screen's fit puts it.
TEST(ScreenLayout, AShakeAcrossAResizeEndsInTheNewFit) {
    EngineLog::SilenceConsole();
    Screen::SetSize(804, 1741);
    test_support::TempDataFolders folders{"volley-layout"};
    ScriptedInput input;
    RecordingRenderBackend record;
    std::unique_ptr<Engine> engine = CreateEngine(VOLLEY_DEFAULT_SCENE, EngineBackends{&input, &record});
    engine->Start();
    ASSERT_TRUE(UiDriver::Click(engine->scene(), "ResumeButton").ok);
    engine->Step(1.0 / 60.0);
    GameObject* camera = Camera::main()->gameObject();
    Bomb::BombExplodedEvent.Raise(Vector3(3.5f, 0.0f, 4.0f));
    engine->Step(1.0 / 60.0);
    Screen::SetSize(1741, 804);
    for (int i = 0; i < 60; ++i) {
        engine->Step(1.0 / 60.0);
    }
    const Vector3 settled = camera->position();
    // The same screen's fit, made afresh: away and back.
    Screen::SetSize(804, 1741);
    engine->Step(1.0 / 60.0);
    Screen::SetSize(1741, 804);
    engine->Step(1.0 / 60.0);
    EXPECT_EQ(settled, camera->position());
    engine->Quit();
    Screen::Reset();
    EngineLog::SetConsoleLevel(LogType::Warning);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace volley
