// The engine core's hot paths: one frame of a scene full of per-frame callbacks, raising an event with
// many subscribers (also one whose every handler leaves it), and cloning a small template.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace volley {
namespace {

// Per-component, per-subscriber and per-clone figures are seconds (shown with SI prefixes: "2.1n" is
// 2.1 ns).

// A per-frame callback that does as little as a real one can: it reads the frame time and moves a value.
class Spinner : public Component {
  public:
    void Update() override { _angle += _speed * Time::deltaTime(); }
    float _angle = 0.0f;
    float _speed = 90.0f;
};

// A template part with references into its own tree, so that cloning has remapping to do.
class Part : public Component {
  public:
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_next", &Part::_next);
        type.Field("_root", &Part::_root);
        type.Field("_value", &Part::_value);
    }
    Part* _next = nullptr;
    GameObject* _root = nullptr;
    int _value = 0;
};

void RegisterBenchComponents() {
    ComponentRegistry::Instance().Register<Spinner>("Bench.Spinner");
    ComponentRegistry::Instance().Register<Part>("Bench.Part");
}

// 100 objects of 100 spinners each under one root.
std::unique_ptr<Scene> BuildSpinnerScene(int objects, int componentsPerObject) {
    auto scene = std::make_unique<Scene>();
    GameObject* root = scene->CreateObject("Spinners");
    for (int i = 0; i < objects; ++i) {
        std::string name = std::to_string(i);  // not "S" + ...: GCC 12 warns falsely (-Wrestrict) at -O3
        GameObject* object = scene->CreateObject(std::move(name), root);
        for (int c = 0; c < componentsPerObject; ++c) {
            object->AddComponent<Spinner>();
        }
    }
    return scene;
}

void BM_FrameWithPerFrameCallbacks(benchmark::State& state) {
    RegisterBenchComponents();
    const int components = static_cast<int>(state.range(0));
    const int perObject = 100;
    Engine engine([&] { return BuildSpinnerScene(components / perObject, perObject); });
    engine.Start();
    engine.Step(1.0 / 60.0);  // the starts
    if (engine.scene().UpdateCallbackCount() != static_cast<std::size_t>(components)) {
        state.SkipWithError("the scene does not hold the expected callbacks");
        return;
    }
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
    }
    state.counters["components"] = components;
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(components) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithPerFrameCallbacks)
    ->Arg(10000)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

struct Subscriber {
    long long sum = 0;
    void OnValue(int value) { sum += value; }
};

void BM_RaiseEvent(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Event<int> event;
    std::vector<Subscriber> subscribers(static_cast<std::size_t>(count));
    for (Subscriber& subscriber : subscribers) {
        event.Subscribe(&subscriber, &Subscriber::OnValue);
    }
    int value = 0;
    for (auto _ : state) {
        event.Raise(++value & 7);
    }
    benchmark::DoNotOptimize(subscribers.front().sum);
    state.counters["per_subscriber"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaiseEvent)->Arg(1000)->Arg(10);

// A raise in which every handler unsubscribes itself, as every ball does when a volley is recalled; the
// cost per subscriber should not grow with the count.
struct Leaver {
    Event<>* event = nullptr;
    void OnRecall() { event->Unsubscribe(this, &Leaver::OnRecall); }
};

void BM_RaiseWhereEveryHandlerLeaves(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Event<> event;
    std::vector<Leaver> leavers(count, Leaver{&event});
    for (auto _ : state) {
        state.PauseTiming();
        for (Leaver& leaver : leavers) {
            event.Subscribe(&leaver, &Leaver::OnRecall);
        }
        state.ResumeTiming();
        event.Raise();
    }
    state.counters["per_subscriber"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaiseWhereEveryHandlerLeaves)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Template: Root -> A -> B, Root -> C -> D; each part refers to the next part and to the root.
GameObject* BuildTemplate(Scene& scene) {
    GameObject* root = scene.CreateTemplate("Block");
    GameObject* a = scene.CreateObject("A", root);
    GameObject* b = scene.CreateObject("B", a);
    GameObject* c = scene.CreateObject("C", root);
    GameObject* d = scene.CreateObject("D", c);
    std::vector<Part*> parts;
    for (GameObject* object : {root, a, b, c, d}) {
        parts.push_back(object->AddComponent<Part>());
        parts.back()->_root = root;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        parts[i]->_next = parts[i + 1];
    }
    return root;
}

void BM_CloneTemplate(benchmark::State& state) {
    RegisterBenchComponents();
    const int clones = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        GameObject* block = BuildTemplate(*scene);
        GameObject* field = scene->CreateObject("Field");
        scene->Begin();
        state.ResumeTiming();
        for (int i = 0; i < clones; ++i) {
            benchmark::DoNotOptimize(scene->Clone(*block, field, i % 2 == 0));
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["per_clone"] =
        benchmark::Counter(static_cast<double>(clones) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CloneTemplate)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace volley
