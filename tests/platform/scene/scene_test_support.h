#pragma once
// Components and helpers shared by the scene tests: a recording component that writes every callback to
// one journal, a holder of references for clone tests, and an engine built from inline JSON.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "tests/support/temp_folder.h"

namespace volley::scenetest {

// Every callback of every Recorder, as "name.Callback", in call order.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}
inline void Note(const std::string& line) {
    Journal().push_back(line);
}
// The journal lines that start with `prefix` (a component name) or mention `callback`.
inline std::vector<std::string> JournalOf(const std::string& callback) {
    std::vector<std::string> lines;
    for (const std::string& line : Journal()) {
        if (line.ends_with("." + callback)) {
            lines.push_back(line);
        }
    }
    return lines;
}
inline std::ptrdiff_t IndexOf(const std::string& line) {
    const auto it = std::find(Journal().begin(), Journal().end(), line);
    return it == Journal().end() ? -1 : it - Journal().begin();
}

using Lines = std::vector<std::string>;

inline std::ptrdiff_t LastIndexOf(const std::string& line) {
    const auto it = std::find(Journal().rbegin(), Journal().rend(), line);
    return it == Journal().rend() ? -1 : Journal().rend() - it - 1;
}

// The journal lines after the last mark `text`.
inline Lines Since(const std::string& text) {
    const std::ptrdiff_t at = LastIndexOf("--" + text);
    EXPECT_GE(at, 0) << text;
    return Lines(Journal().begin() + at + 1, Journal().end());
}

inline Lines Only(const Lines& lines, const std::string& prefix) {
    Lines result;
    for (const std::string& line : lines) {
        if (line.starts_with(prefix)) {
            result.push_back(line);
        }
    }
    return result;
}

// A class-wide event that recorders subscribe to while enabled.
inline Event<int>& PingEvent() {
    static Event<int> event;
    return event;
}

class Recorder : public Component {
  public:
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_name", &Recorder::_name);
        type.Field("_tick", &Recorder::_tick);
    }

    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override {
        PingEvent().Subscribe(this, &Recorder::OnPing);
        Record("OnEnable", onEnable);
    }
    void Start() override {
        Record("Start", onStart);
        if (_tick) {
            StartCoroutine(Tick());
        }
    }
    void Update() override { Record("Update", onUpdate); }
    void FixedUpdate() override { Record("FixedUpdate", onFixedUpdate); }
    void LateUpdate() override { Record("LateUpdate", onLateUpdate); }
    void OnDisable() override {
        PingEvent().Unsubscribe(this, &Recorder::OnPing);
        Record("OnDisable", onDisable);
    }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Note(_name + (paused ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { Note(_name + ".Quit"); }

    void OnPing(int value) { Note(_name + ".Ping" + std::to_string(value)); }

    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            Note(_name + ".Routine");
        }
    }

    std::string _name = "recorder";
    bool _tick = false;
    // Test actions run inside a callback, after it was journalled.
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onFixedUpdate, onLateUpdate,
        onDisable, onDestroy;

  private:
    void Record(const char* callback, const std::function<void(Recorder&)>& action) {
        Note(_name + "." + callback);
        if (action) {
            action(*this);
        }
    }
};

// References of every kind, for loading and cloning.
class Holder : public Component {
  public:
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_value", &Holder::_value);
        type.Field("_self", &Holder::_self);
        type.Field("_child", &Holder::_child);
        type.Field("_childRecorder", &Holder::_childRecorder);
        type.Field("_recorders", &Holder::_recorders);
        type.Field("_objects", &Holder::_objects);
        type.Field("_absolute", &Holder::_absolute);
        type.Field("_absoluteRecorder", &Holder::_absoluteRecorder);
        type.Field("_template", &Holder::_template);
        type.Field("_speeds", &Holder::_speeds);
        type.Field("_offset", &Holder::_offset);
    }

    void Awake() override {
        ++awakeCount;
        // References are resolved before the creation step, so a clone sees its own parts here.
        awakeSawOwnChild = _child != nullptr && _child->parent() == gameObject();
    }

    int _value = 0;
    GameObject* _self = nullptr;
    GameObject* _child = nullptr;
    Recorder* _childRecorder = nullptr;
    std::vector<Recorder*> _recorders;
    std::vector<GameObject*> _objects;
    GameObject* _absolute = nullptr;
    Recorder* _absoluteRecorder = nullptr;
    GameObject* _template = nullptr;
    std::vector<float> _speeds;
    Vector3 _offset{0.0f};
    Event<int> ChangedEvent;  // per instance
    int awakeCount = 0;
    bool awakeSawOwnChild = false;
};

// Records whether any component of a scene ever ran (for scenes that must not start).
class AwakeProbe : public Component {
  public:
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_count", &AwakeProbe::_count);
        type.Field("_target", &AwakeProbe::_target);
        type.Field("_targetRecorder", &AwakeProbe::_targetRecorder);
    }
    void Awake() override { ++awakened; }
    void OnEnable() override { ++awakened; }
    static inline int awakened = 0;
    int _count = 0;
    GameObject* _target = nullptr;
    Recorder* _targetRecorder = nullptr;
};

// A component whose partner must be set: its check runs before anything of the scene does.
class Needy : public Component {
  public:
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_partner", &Needy::_partner);
    }
    void Validate() const override { RequireField(_partner != nullptr, "_partner"); }
    GameObject* _partner = nullptr;
};

// Records the scene-service phases of a frame in the journal.
class PhaseRecorder : public SceneService {
  public:
    void BeginFrame() override { Note("service.BeginFrame"); }
    void AfterFixedStep() override { Note("service.AfterFixedStep"); }
    void AfterUpdate() override { Note("service.AfterUpdate"); }
    void EndFrame() override { Note("service.EndFrame"); }
};

inline void RegisterTestComponents() {
    ComponentRegistry::Instance().Register<Recorder>("SceneTest.Recorder");
    ComponentRegistry::Instance().Register<Holder>("SceneTest.Holder");
    ComponentRegistry::Instance().Register<AwakeProbe>("SceneTest.AwakeProbe");
    ComponentRegistry::Instance().Register<Needy>("SceneTest.Needy");
}

// A fixture with an engine whose scene comes from inline JSON; assertions throw.
class SceneTest : public testing::Test {
  protected:
    void SetUp() override {
        // Pausing and quitting write the preference file: keep it in a folder of this test.
        _folder.emplace("volley-scene");
        Application::SetConfigPath((*_folder / "config").string());
        Application::SetPersistentDataPath((*_folder / "data").string());
        PlayerPrefs::Reload();
        RegisterTestComponents();
        Journal().clear();
        PingEvent().Clear();
        AwakeProbe::awakened = 0;
        _previousHandler = SetAssertHandler(ThrowingAssertHandler);
    }
    void TearDown() override {
        // Quit first: the teardown runs OnDisable hooks, which may still use the engine.
        if (engine) {
            engine->Quit();
        }
        engine.reset();
        SetAssertHandler(_previousHandler);
        Time::SetTimeScale(1.0f);
        PlayerPrefs::Reload();
        _folder.reset();
    }

    // Builds and starts an engine on `json` (reloads build the same text again).
    Scene& Load(const std::string& json, Engine::SceneHook hook = nullptr) {
        engine = std::make_unique<Engine>([json] { return LoadSceneText(json, "test.json"); });
        if (hook) {
            engine->AddSceneHook(std::move(hook));
        }
        engine->Start();
        return engine->scene();
    }
    Scene& scene() { return engine->scene(); }
    GameObject& Object(const std::string& path) {
        GameObject* object = scene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        if (object == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *object;
    }
    template <class T = Recorder>
    T& Get(const std::string& path) {
        T* component = Object(path).GetComponent<T>();
        if (component == nullptr) {
            throw std::runtime_error("no component on " + path);
        }
        return *component;
    }
    void Step(double seconds = 0.02) { engine->Step(seconds); }
    void Mark(const std::string& text) { Note("--" + text); }

    std::unique_ptr<Engine> engine;

  private:
    AssertHandler _previousHandler;
    std::optional<test_support::TempFolder> _folder;
};

// {"type": "SceneTest.Recorder", "_name": name}
inline std::string RecorderJson(const std::string& name, const std::string& extra = "") {
    return R"({"type": "SceneTest.Recorder", "_name": ")" + name + "\"" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

}  // namespace volley::scenetest
