#pragma once
// A test's engine playing a scene given as JSON text (reloads build the same text again), with lookups
// that fail the test loudly. Fixtures derive from it beside testing::Test.
#include <memory>
#include <string>
#include <utility>

#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "support/scene_lookup.h"

namespace volley::test_support {

class InlineScene {
  protected:
    // `fileName` names the text in load errors.
    explicit InlineScene(std::string fileName) : _fileName(std::move(fileName)) {}

    // Builds and starts an engine on `json`; `hook` runs on every scene it builds, before the start.
    Scene& Load(const std::string& json, Engine::SceneHook hook = nullptr) {
        engine = std::make_unique<Engine>([json, name = _fileName] { return LoadSceneText(json, name); });
        if (hook) {
            engine->AddSceneHook(std::move(hook));
        }
        engine->Start();
        return engine->scene();
    }
    Scene& scene() { return engine->scene(); }
    GameObject& Object(const std::string& path) { return RequireObject(scene(), path); }
    template <class T>
    T& Get(const std::string& path) {
        return RequireComponent<T>(scene(), path);
    }

    std::unique_ptr<Engine> engine;

  private:
    std::string _fileName;
};

}  // namespace volley::test_support
