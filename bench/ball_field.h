#pragma once
// The game's field with many balls in flight, shared by the frame benchmarks and the peer benchmarks: the
// shipped scene, its row of round 1 taken away, and 7 rows x 8 cells of items of every kind (blocks,
// triangles, cylinders, bombs, pickups) with health too high to run out. The finish zone is switched off
// so that the balls stay in flight: they bounce inside the four walls for as long as a benchmark runs.
// Balls come from the launcher's pool, placed at random free points below the rows and shot in random
// directions, then a second of frames lets them spread. Bombs and pickups are used up in that second,
// as in play; the blocks stay.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/core/game_setup.h"
#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/board/item_data.h"
#include "game/board/items_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/headless/scripted_input.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "platform/ui/ui_driver.h"

namespace volley::bench {

namespace fs = std::filesystem;

inline constexpr double kFrameTime = 1.0 / 60.0;
inline const std::string kScene = VOLLEY_SOURCE_DIR "/app/scenes/main.json";

// A data and config folder of its own, removed at the end.
class TempFolders {
  public:
    TempFolders() {
        _root = fs::temp_directory_path() / ("volley-bench-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        Application::SetPersistentDataPath((_root / "data").string());
        Application::SetConfigPath((_root / "config").string());
        PlayerPrefs::Reload();
    }
    ~TempFolders() {
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    const fs::path& root() const { return _root; }

  private:
    fs::path _root;
};

// The kinds of the field's items, in the order they fill its cells.
inline constexpr ItemType kFieldKinds[] = {ItemType::Cube,          ItemType::Triangle, ItemType::Cylinder,
                                           ItemType::Cube,          ItemType::Bomb,     ItemType::Triangle,
                                           ItemType::PickupableBall};

// Makes the started engine's scene the field described above: Resume pressed (`frame` steps one frame),
// the finish zone off, the round's row replaced by 7 rows x 8 cells of `kinds`, and `balls` balls shot from
// the launcher's pool. The caller runs the frames that let them spread. Returns the generator.
inline ItemsGenerator* FillBallField(Engine& engine, int balls, const std::function<void()>& frame,
                                     std::span<const ItemType> kinds = kFieldKinds) {
    frame();
    UiDriver::Click(engine.scene(), "ResumeButton");
    frame();
    Scene& scene = engine.scene();
    scene.Find("/Field/FinishZone")->SetActive(false);
    auto* generator = scene.FindComponent<ItemsGenerator>();
    for (Item* item : generator->GetActiveItemsList()) {
        item->gameObject()->SetActive(false);
    }
    std::size_t next = 0;
    for (int row = 0; row < 7; ++row) {
        for (int cell = 0; cell < 8; ++cell) {
            const ItemType kind = kinds[next++ % kinds.size()];
            const bool block =
                kind == ItemType::Cube || kind == ItemType::Triangle || kind == ItemType::Cylinder;
            generator->SpawnFromData(ItemData(kind, Vector3(static_cast<float>(cell), 0.0f, 4.0f + row),
                                              block ? 1'000'000'000 : -1));
        }
    }
    auto* launcher = scene.FindComponent<BallsSpawner>();
    launcher->DespawnBall();
    RandomGenerator random(7);
    for (int i = 0; i < balls; ++i) {
        const Vector3 at(random.NextFloat(0.0f, 7.0f), 0.0f, random.NextFloat(-2.0f, 3.0f));
        const float angle = random.NextFloat(0.2f, 2.94f);  // upwards, never flat along a wall
        launcher->pool()->Spawn(at, true)->Shoot(Vector3(std::cos(angle), 0.0f, std::sin(angle)));
    }
    return generator;
}

class BallField {
  public:
    explicit BallField(int balls) {
        EngineLog::SilenceConsole();
        SeedAllRandomSources(1);
        _engine = CreateHeadlessEngine(kScene, &_input);
        _engine->Start();
        FillBallField(*_engine, balls, [this] { _engine->Step(kFrameTime); });
        for (int i = 0; i < 60; ++i) {
            _engine->Step(kFrameTime);
        }
    }
    ~BallField() { _engine->Quit(); }

    void Frame() { _engine->Step(kFrameTime); }
    Engine& engine() { return *_engine; }
    int BallsInFlight() {
        int count = 0;
        for (Ball* ball : _engine->scene().FindComponents<Ball>()) {
            count += ball->gameObject()->activeInHierarchy() && !ball->gameObject()->IsTemplate();
        }
        return count;
    }

  private:
    ScriptedInput _input;
    std::unique_ptr<Engine> _engine;
};

// Times each call of `frame` and returns the median in seconds.
template <typename Frame>
double MedianFrame(benchmark::State& state, Frame&& frame) {
    std::vector<double> frames;
    frames.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    return frames[frames.size() / 2];
}

}  // namespace volley::bench
