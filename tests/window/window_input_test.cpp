// The window's input and lifecycle: SDL mouse and finger events reach the touch input exactly as a
// script of the same presses would; closing the window quits; a scripted game in the window ends with
// the report of the same game headless.
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "app/core/game_view.h"
#include "app/run_volley.h"
#include "app/window_runner.h"
#include "platform/input/input_system.h"
#include "platform/services/background_flush.h"
#include "platform/services/preferences.h"
#include "platform/ui/ui_driver.h"
#include "window/program_in_window.h"
#include "window/window_fixture.h"

namespace volley::test_support {
namespace {

using WindowRun = ProgramInWindowTest;

// A left-button event at window coordinates, y counted from the top as SDL does. The zero in which
// stands for a real mouse; the conversion test overwrites it with SDL_TOUCH_MOUSEID to get a mouse
// event made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The button mask stays zero even when the motion lies between a press and a release, so a drag in
// these tests is known only from the button event before it.
SDL_Event MouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = 0;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// The position is a fraction of the window, from its top left corner: (0.25, 0.5) in a 540 x 960
// window is pixel (135, 480). The finger id is SDL's own and need not be small or start at 0.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// What a game could read from the input in one frame, copied by value so that the next Advance
// cannot change a state already kept.
struct FrameState {
    std::vector<Touch> touches;
    Vector2 mouse;
    bool down, held, up;
};

// Gives all events to the first frame and none to the later ones, so whatever changes after frame
// 0 is the input system's own work. Each call has a fresh InputSystem, so two runs share no state.
std::vector<FrameState> Play(const std::vector<InputEvent>& events, int frames) {
    InputSystem input;
    std::vector<FrameState> states;
    input.Advance(events);
    for (int i = 0; i < frames; ++i) {
        // Frame 0 was advanced before the loop; without this test its events would be followed by
        // an empty frame before the first state is read.
        if (i > 0) {
            input.Advance({});
        }
        states.push_back(FrameState{input.touches(), input.mousePosition(), input.GetMouseButtonDown(0),
                                    input.GetMouseButton(0), input.GetMouseButtonUp(0)});
    }
    return states;
}

TEST_F(WindowTest, SdlMouseAndFingerEventsReachTheTouchInputAsAScriptWould) {
    // The engine gets the window's input as its backend, but no frame is stepped in this test, so
    // the events pushed below are still there for the test's own Poll.
    StartGame(&window->input());
    // Window pixels from the top; the screen counts from the bottom (960 pixels high). SDL's finger
    // positions are fractions of the window.
    std::vector<SDL_Event> sdl = {
        MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), MouseMotion(120, 230),
        MouseButton(SDL_MOUSEBUTTONUP, 120, 230),   Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f),
        Finger(SDL_FINGERDOWN, 78, 0.75f, 0.25f),   Finger(SDL_FINGERMOTION, 77, 0.3f, 0.5f),
        Finger(SDL_FINGERUP, 77, 0.3f, 0.5f),       Finger(SDL_FINGERUP, 78, 0.75f, 0.25f)};
    // Only the events below: what the X server sent so far (the pointer entering the window) goes.
    SDL_PumpEvents();
    // The pump above first moves what waits at the X server into SDL's queue; a flush alone would
    // miss it, and it would turn up among the test's events.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event& event : sdl) {
        // SDL returns 1 only for an event that was queued. One filtered out or refused would shift
        // every later index in the comparison.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    window->PumpEvents(*engine);
    std::vector<InputEvent> fromWindow;
    window->input().Poll(fromWindow);

    ScriptedInput same;
    // One moment for all the steps, so that a single Poll returns the whole batch, as a single
    // PumpEvents does on the window's side.
    const ScriptTime now = ScriptTime::At(0.0);
    // The y values are flipped by hand: 960 - 200 = 760 for the press and 960 - 230 = 730 for the
    // move and release.
    same.Press(now, {100, 760});
    same.Move(now, {120, 730});
    same.Release(now, {120, 730});
    // 0.25 * 540 = 135 and 960 - 0.5 * 960 = 480; the second finger lands at 0.75 * 540 = 405 and
    // 960 - 0.25 * 960 = 720. SDL's ids 77 and 78 must come out as 0 and 1, in the order the
    // fingers touched.
    same.Press(now, {135, 480}, ScriptPointer::Finger(0));
    same.Press(now, {405, 720}, ScriptPointer::Finger(1));
    same.Move(now, {162, 480}, ScriptPointer::Finger(0));
    same.Release(now, {162, 480}, ScriptPointer::Finger(0));
    same.Release(now, {405, 720}, ScriptPointer::Finger(1));
    std::vector<InputEvent> fromScript;
    same.Poll(fromScript);

    // The loop indexes both lists by the script's size, so unequal sizes have to stop the test
    // here.
    ASSERT_EQ(fromWindow.size(), fromScript.size());
    for (std::size_t i = 0; i < fromScript.size(); ++i) {
        EXPECT_EQ(fromWindow[i].type, fromScript[i].type) << i;
        EXPECT_EQ(fromWindow[i].id, fromScript[i].id) << i;
        // The finger fractions pass through float arithmetic (0.3f * 540 is not exactly 162),
        // hence a tolerance of a thousandth of a pixel.
        EXPECT_NEAR(fromWindow[i].position.x, fromScript[i].position.x, 1e-3f) << i;
        EXPECT_NEAR(fromWindow[i].position.y, fromScript[i].position.y, 1e-3f) << i;
    }
    // Frame by frame the input state is the same: phases, positions and the order of the touches.
    const auto a = Play(fromWindow, 5);
    const auto b = Play(fromScript, 5);
    for (std::size_t f = 0; f < a.size(); ++f) {
        // Guards the inner loop, which indexes both touch lists by the first one's size.
        ASSERT_EQ(a[f].touches.size(), b[f].touches.size()) << "frame " << f;
        for (std::size_t t = 0; t < a[f].touches.size(); ++t) {
            EXPECT_EQ(a[f].touches[t].phase, b[f].touches[t].phase) << "frame " << f << " touch " << t;
            EXPECT_EQ(a[f].touches[t].fingerId, b[f].touches[t].fingerId);
            EXPECT_NEAR(glm::distance(a[f].touches[t].position, b[f].touches[t].position), 0.0f, 1e-3f);
        }
        EXPECT_EQ(a[f].down, b[f].down) << "frame " << f;
        EXPECT_EQ(a[f].held, b[f].held) << "frame " << f;
        EXPECT_EQ(a[f].up, b[f].up) << "frame " << f;
    }
}

TEST_F(WindowTest, ClosingTheWindowQuitsThroughTheEnginesQuitPath) {
    StartGame();
    Frames(1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // Pushing only queues the event; the request must appear when the window pumps it, not before.
    EXPECT_FALSE(engine->quitRequested());
    window->PumpEvents(*engine);
    EXPECT_TRUE(engine->quitRequested());
    // The pump only raises the request, so the test quits the engine itself and can look at the
    // file while the temporary folders still exist. After the reset TearDown finds no engine and
    // does not quit it again.
    engine->Quit();
    engine.reset();
    EXPECT_TRUE(std::filesystem::exists(folders.config() / "prefs.json")) << "the preferences are written";
}

// On a high-DPI screen the window's size is smaller than its drawable: positions come in drawable
// pixels, y from the bottom; fingers are fractions of the window either way. No display needed.
TEST(SdlInputConversion, PositionsAreDrawablePixelsFromTheBottom) {
    SdlInput input;
    // Window size first, then drawable size: here one window unit is two drawable pixels on both
    // axes.
    input.SetSizes(540, 960, 1080, 1920);
    struct Case {
        SDL_Event event;
        InputEventType type;
        Vector2 position;
    };
    // The press at (100, 200) becomes (200, 1920 - 400) = (200, 1520). The corners show that y is
    // height minus y, with no pixel taken off: the top gives 1920, the bottom 0. The finger at a
    // quarter of the height gives 1920 - 480 = 1440.
    const Case cases[] = {
        {MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), InputEventType::MouseDown, {200, 1520}},
        {MouseMotion(0, 0), InputEventType::PointerMove, {0, 1920}},
        {MouseButton(SDL_MOUSEBUTTONUP, 540, 960), InputEventType::MouseUp, {1080, 0}},
        {Finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f), InputEventType::TouchDown, {540, 1440}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(input.Handle(c.event));
    }
    SDL_Event touchMouse = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    // SDL marks the mouse events it makes from touches with this id. Passing them on would count
    // one touch twice.
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(input.Handle(touchMouse)) << "taken, and dropped: the first finger already drives the mouse";
    std::vector<InputEvent> events;
    input.Poll(events);
    // Handle took five events but only four may come out: the press made from a touch must leave
    // nothing behind.
    ASSERT_EQ(events.size(), std::size(cases));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, cases[i].type) << i;
        EXPECT_EQ(events[i].position, cases[i].position) << i;
    }
}

// A key press without its release. The modifier travels in the event itself, since no real key is
// held down.
SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// Walks through one game by events alone, each step starting from the panel state the last one
// left, so the order of the steps matters.
TEST_F(WindowTest, EscapeOpensThePausePanelAndLosingTheFocusPausesTheApplication) {
    StartGame();
    Frames(1);
    // The game opens on its pause panel; it is closed first so that the first Esc has something to
    // open.
    ASSERT_TRUE(UiDriver::Click(engine->scene(), "ResumeButton"));
    Frames(1);
    ASSERT_FALSE(GameView::Of(engine->scene()).PausePanelVisible());
    // Sends exactly one event. The queue is emptied first because a focus change sent by the X
    // server itself could pause the game at the wrong step.
    auto pump = [this](SDL_Event event) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        // The window leaves the answer to Esc to this callback. No frame is stepped afterwards, so
        // the panels must have changed by the time PumpEvents returns.
        window->PumpEvents(*engine, [this] { AnswerEscape(*engine); });
    };
    const auto settingsShown = [this] {
        return UiDriver::FindByName(engine->scene(), "SettingsPanel")->activeInHierarchy();
    };
    pump(Key(SDLK_ESCAPE));
    EXPECT_TRUE(GameView::Of(engine->scene()).PausePanelVisible()) << "Esc opens the pause panel";
    pump(Key(SDLK_ESCAPE));
    EXPECT_FALSE(GameView::Of(engine->scene()).PausePanelVisible()) << "and Esc on it resumes";
    pump(Key(SDLK_ESCAPE));
    ASSERT_TRUE(UiDriver::Click(engine->scene(), "SettingsButton"));
    ASSERT_TRUE(settingsShown());
    pump(Key(SDLK_ESCAPE));
    EXPECT_FALSE(settingsShown()) << "Esc closes the settings";
    EXPECT_TRUE(GameView::Of(engine->scene()).PausePanelVisible()) << "back to the pause panel";
    EXPECT_FALSE(engine->quitRequested());
    pump(Key(SDLK_q));
    EXPECT_FALSE(engine->quitRequested()) << "a plain Q is no quit";

    const auto prefs = folders.config() / "prefs.json";
    // Earlier steps may already have written the file; only with it gone does its presence show
    // that the focus loss wrote it.
    std::filesystem::remove(prefs);
    PlayerPrefs::SetInt("WindowTest.Marker", 1);
    pump(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    BackgroundFlush::WaitForPendingWrites();  // the writer thread writes the file the pause handed over
    EXPECT_TRUE(std::filesystem::exists(prefs)) << "an application pause writes the preferences";
    // The same key as the plain Q above; only the modifier differs.
    pump(Key(SDLK_q, KMOD_LCTRL));
    EXPECT_TRUE(engine->quitRequested()) << "Ctrl+Q quits through the engine's quit path";
}

// The whole program: the same script in the window and headless ends with the same report.
TEST_F(WindowRun, AScriptedGameInTheWindowEndsWithTheSameReportAsHeadless) {
    TempDataFolders folders{"volley-window-run"};
    const std::filesystem::path script = folders.root() / "play.txt";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before a run reads it.
    std::ofstream(script) << "0.2 click ResumeButton\n"
                             "0.5 down world 2 6\n"
                             "0.6 move world 1.2 7\n"
                             "0.8 up world 1.2 7\n"
                             "3.0 down world 5 8\n"
                             "3.2 up world 5 8\n";
    auto run = [&](bool headless, const std::string& name) {
        // Each run has its own data and settings folders, or what the first one saves could change
        // the second.
        const std::filesystem::path data = folders.root() / name;
        // Seed, script, length and size are the same for both runs, which leaves the window as the
        // only difference. The report goes to the output, where it is compared.
        std::vector<std::string> arguments = {"--seed",       "11",
                                              "--input",      script.string(),
                                              "--seconds",    "6",
                                              "--size",       "540x960",
                                              "--report",     "-",
                                              "--data-dir",   (data / "data").string(),
                                              "--config-dir", (data / "config").string()};
        if (headless) {
            arguments.insert(arguments.begin(), "--headless");
        }
        return RunVolley(arguments);
    };
    const RunResult windowed = run(false, "window");
    const RunResult headless = run(true, "headless");
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    ASSERT_EQ(headless.status, 0) << headless.err;
    // Two empty reports would also be equal.
    EXPECT_FALSE(windowed.out.empty());
    EXPECT_EQ(windowed.out, headless.out);
}

}  // namespace
}  // namespace volley::test_support
