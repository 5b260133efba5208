#pragma once
// A headless scene for the ball and screen tests: an engine over a scene description (a fixture file or
// JSON built in the test) with physics, scripted input and the user-interface event system; a private
// data and configuration folder per test; helpers to find components and to run frames.
#include <gtest/gtest.h>
#include <stdlib.h>
#include "support/temp_data_folders.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/register_game_components.h"
#include "platform/core/log.h"
#include "platform/headless/scripted_input.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/register_platform_components.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "platform/ui/event_system.h"
#include "save/save_game.h"

namespace volley::testing {

inline constexpr double kFrame = 1.0 / 60.0;

inline Json LoadFixture(const std::string& name) {
    const std::string path = std::string(VOLLEY_TEST_DIR) + "/game/fixtures/balls/" + name;
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

// The first object named `name` among `objects` and their children, for editing a fixture.
inline Json* FindObject(Json& objects, const std::string& name) {
    for (Json& object : objects) {
        if (object.value("name", "") == name) {
            return &object;
        }
        if (object.contains("children")) {
            if (Json* found = FindObject(object["children"], name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// A private data and configuration folder; the preference store and the save store use it.
class TempDirs {
  public:
    TempDirs() : _folders("volley-balls-test") {
        SaveGame::SetSavePath(SaveGamePath::PersistentDataPath);
        SaveGame::SetEncodePassword("test password");
        EngineLog::SilenceConsole();
    }

  private:
    test_support::TempDataFolders _folders;
};

class HeadlessScene {
  public:
    explicit HeadlessScene(Json description) : _description(std::move(description).dump()) {
        RegisterPlatformComponents();
        RegisterGameComponents();
        Screen::Reset();
        _engine = std::make_unique<Engine>([this] { return LoadSceneText(_description, "test scene"); });
        _engine->AddSceneHook([this](Scene& scene) {
            scene.AddService(std::make_unique<PhysicsScene>());
            AttachInput(scene, &_input);
        });
        _engine->Start();
    }
    ~HeadlessScene() { _engine.reset(); }

    Engine& engine() { return *_engine; }
    Scene& scene() { return _engine->scene(); }
    ScriptedInput& input() { return _input; }

    GameObject* Object(const std::string& path) {
        GameObject* object = scene().Find(path);
        EXPECT_NE(object, nullptr) << "no object " << path;
        return object;
    }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* object = Object(path);
        T* component = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << path << " has no such component";
        return component;
    }

    void Frames(int count, double frameTime = kFrame) {
        for (int i = 0; i < count; ++i) {
            _engine->Step(frameTime);
        }
    }
    // Runs frames until `condition` holds (checked after every frame) or `maxFrames` ran; true when it held.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 600, double frameTime = kFrame) {
        for (int i = 0; i < maxFrames; ++i) {
            _engine->Step(frameTime);
            if (condition()) {
                return true;
            }
        }
        return false;
    }

  private:
    std::string _description;
    ScriptedInput _input;
    std::unique_ptr<Engine> _engine;
};

// Counts the raises of an event while it lives.
template <class... Args>
class RaiseCounter {
  public:
    explicit RaiseCounter(Event<Args...>& event) : _event(event) {
        _token = _event.Subscribe([this](Args...) {
            ++count;
            times.push_back(Time::time());
        });
    }
    ~RaiseCounter() { _event.Unsubscribe(_token); }
    RaiseCounter(const RaiseCounter&) = delete;
    RaiseCounter& operator=(const RaiseCounter&) = delete;

    int count = 0;
    std::vector<double> times;

  private:
    Event<Args...>& _event;
    SubscriptionToken _token;
};

}  // namespace volley::testing
