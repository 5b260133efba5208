#pragma once
// Runs the shipped scene headless in a fresh data and config folder, for whole-game scenarios.
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/game_setup.h"
#include "app/core/game_view.h"
#include "game/balls/balls_spawner.h"
#include "game/board/items_generator.h"
#include "game/session/game_logic.h"
#include "game/session/game_progress.h"
#include "platform/core/random.h"
#include "platform/headless/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/time.h"
#include "platform/services/background_flush.h"
#include "platform/services/data_directories.h"
#include "platform/services/date_time.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_driver.h"
#include "save/save_game.h"
#include "tests/support/temp_folder.h"

namespace volley::testing {

class GameHarness {
  public:
    explicit GameHarness(std::uint64_t seed = 1) {
        Application::SetPersistentDataPath(_root + "/data");
        Application::SetConfigPath(_root + "/config");
        PlayerPrefs::Reload();
        SeedAllRandomSources(seed);
    }
    ~GameHarness() {
        _engine.reset();
        Clock::SetUtcNowOverride({});
    }

    // Starts (or restarts, as a new launch) the game on the shipped scene and, as a player would, leaves
    // the pause panel that a launch shows.
    Engine& Launch(bool closePausePanel = true) {
        if (_engine) {
            _engine->Quit();
            _engine.reset();
        }
        _engine = CreateHeadlessEngine(VOLLEY_SOURCE_DIR "/app/scenes/main.json", &_input);
        _engine->Start();
        _engine->Step(1.0 / 60.0);
        if (closePausePanel) {
            Click("ResumeButton");
        }
        return *_engine;
    }
    void Click(std::string_view name) {
        const UiDriver::Result result = UiDriver::Click(scene(), name);
        if (!result.ok) {
            throw std::runtime_error("cannot click " + std::string(name) + ": " + result.message);
        }
    }
    ScriptedInput& input() { return _input; }
    void Frames(int count, double frameTime = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            _engine->Step(frameTime);
        }
    }
    void Seconds(double seconds) { _engine->Run(seconds, 1.0 / 60.0); }

    // Steps frames until `done()` holds, at most `maxSeconds` of real frame time; returns whether it held.
    template <class Done>
    bool FramesUntil(Done done, double maxSeconds, double frameTime = 1.0 / 60.0) {
        for (double t = 0.0; t < maxSeconds; t += frameTime) {
            if (done()) {
                return true;
            }
            _engine->Step(frameTime);
        }
        return done();
    }

    // A finger on the field as a player drags it: pressed at `from` (a point of the field at height 0,
    // seen through the main camera) in the next frame, moved in `moves` frames towards `to`, lifted at
    // `to` in the frame after. The events take effect as those frames run.
    void DragOnField(const Vector3& from, const Vector3& to, int moves = 3) {
        const long long frame = Time::frameCount();
        _input.Press(ScriptTime::Frame(frame + 1), FieldToScreen(from));
        for (int i = 1; i <= moves; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            _input.Move(ScriptTime::Frame(frame + 1 + i), FieldToScreen(from + (to - from) * t));
        }
        _input.Release(ScriptTime::Frame(frame + 2 + moves), FieldToScreen(to));
    }
    void TapOnField(const Vector3& point) { DragOnField(point, point, 0); }
    static Vector2 FieldToScreen(const Vector3& point) {
        Camera* camera = Camera::main();
        if (camera == nullptr) {
            throw std::runtime_error("the scene has no main camera");
        }
        const Vector3 screen = camera->WorldToScreenPoint(Vector3(point.x, 0.0f, point.z));
        return Vector2(screen.x, screen.y);
    }

    // A finger on the named control's pixels, pressed in the next frame and lifted in the one after: the
    // click then happens inside a frame, through the event system, as a player's does (a click that
    // reloads the scene waits for the frame's end).
    void TapControl(std::string_view name) {
        GameObject* object = UiDriver::FindByName(scene(), name);
        RectTransform* rect = object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
        if (rect == nullptr) {
            throw std::runtime_error("no control " + std::string(name) + " on the screen");
        }
        const Vector2 centre = rect->ScreenRect().center();
        const long long frame = Time::frameCount();
        _input.Press(ScriptTime::Frame(frame + 1), centre);
        _input.Release(ScriptTime::Frame(frame + 2), centre);
        Frames(2);
    }

    GameView view() { return GameView::Of(scene()); }

    Engine& engine() { return *_engine; }
    Scene& scene() { return _engine->scene(); }
    GameProgress& progress() { return *scene().FindComponent<GameProgress>(); }
    ItemsGenerator& generator() { return *scene().FindComponent<ItemsGenerator>(); }
    GameLogic& logic() { return *scene().FindComponent<GameLogic>(); }
    BallsSpawner& launcher() { return *scene().FindComponent<BallsSpawner>(); }

    std::vector<ItemData> Items() {
        std::vector<ItemData> items;
        for (Item* item : generator().GetActiveItemsList()) {
            items.push_back(item->GetData());
        }
        return items;
    }

    std::string SavePath() const { return _root + "/data/ProgressData@"; }
    // The file itself: a save's rename finishes on the writer thread, so the look waits for it.
    bool SaveExists() const {
        BackgroundFlush::WaitForPendingWrites();
        return std::filesystem::exists(SavePath());
    }
    ProgressData ReadSave() const { return SaveGame::Load("ProgressData@", ProgressData{}, true); }
    void WriteSave(const ProgressData& record) { SaveGame::Save("ProgressData@", record, true); }

    // Every line of the analytics journal.
    std::vector<nlohmann::json> Journal() const {
        std::vector<nlohmann::json> lines;
        std::ifstream file(_root + "/data/analytics.jsonl");
        std::string line;
        while (std::getline(file, line)) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
    // The journal as "kind name parameter value" strings, without times.
    std::vector<std::string> JournalCalls() const {
        std::vector<std::string> calls;
        for (const nlohmann::json& line : Journal()) {
            std::string call = line["kind"].get<std::string>() + " " + line["name"].get<std::string>();
            if (line.contains("parameter")) {
                call += " " + line["parameter"].get<std::string>();
            }
            if (line.contains("value")) {
                call += " " + line["value"].get<std::string>();
            }
            calls.push_back(call);
        }
        return calls;
    }

    const std::string& root() const { return _root; }

  private:
    test_support::TempFolder _temp{"volley-game"};
    const std::string _root = _temp.str();
    ScriptedInput _input;
    std::unique_ptr<Engine> _engine;
};

}  // namespace volley::testing
