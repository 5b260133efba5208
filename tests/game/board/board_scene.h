/*
 * Runs the real engine in fixed steps with no display, so that a test controls time, randomness
 * and the scene description. BoardScene loads the fixture, seeds the random sources, adds physics
 * and runs one frame, after which a test places items through the generator and advances time with
 * Run or Step. ItemEventLog listens to static events and is therefore not bound to one board;
 * create it after the setup whose events should not be recorded. The assert handler and time scale
 * are shared by the whole process, and the board's destructor puts them back for the next test.
 */
#pragma once
// A headless board for tests: the item templates of fixtures/board_scene.json, a generator with its
// pools, physics, and helpers to place items, send balls and run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/board/items_generator.h"
#include "game/register_game_components.h"
#include "platform/core/assert.h"
#include "platform/core/random.h"
#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/register_platform_components.h"
#include "platform/render/material.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"
#include "platform/ui/text.h"

namespace volley::testing {

inline const std::string kBoardFixture = std::string(VOLLEY_TEST_DIR) + "/game/fixtures/board_scene.json";
// Tests count on this step: Run(0.1) is about 6 frames and Run(1.0) about 60.
inline constexpr double kFrame = 1.0 / 60.0;

// Runs for each board and is also called directly by a test that loads a scene without one, so
// registration has to tolerate being repeated within a process.
inline void RegisterBoardTestComponents() {
    RegisterPlatformComponents();
    RegisterBoardComponents();
    RegisterBallComponents();
}

// The fixture's description, optionally edited by a test.
inline std::string BoardDescription(const std::function<void(Json&)>& edit) {
    std::ifstream file(kBoardFixture);
    Json description = Json::parse(file);
    // The check matters because calling an empty std::function throws; without an edit the fixture
    // is used as it stands.
    if (edit) {
        edit(description);
    }
    return description.dump();
}

// The generator's component description in the fixture.
inline Json& GeneratorDescription(Json& description) {
    // Relies on the generator being the first component of the fixture's first object. It returns
    // a reference so that assignments by a test change the description itself.
    return description["objects"][0]["components"][0];
}

class BoardScene {
  public:
    // Members are initialised in declaration order, so the throwing assert handler is in place
    // before the engine is built. The engine receives a function that loads the scene; component
    // registration, seeding and the physics hook all come before Start.
    explicit BoardScene(std::uint64_t seed = 1, const std::function<void(Json&)>& edit = {})
        : _previousHandler(SetAssertHandler(ThrowingAssertHandler)),
          _engine([text = BoardDescription(edit)] { return LoadSceneText(text, "board_scene.json"); }) {
        RegisterBoardTestComponents();
        SeedAllRandomSources(seed);
        _engine.AddSceneHook([](Scene& scene) { scene.AddService(std::make_unique<PhysicsScene>()); });
        _engine.Start();
        generator = _engine.scene().FindComponent<ItemsGenerator>();
        // Starts run in the first frame.
        _engine.Step(kFrame);
    }
    ~BoardScene() {
        // A test may have stopped time, and an assertion that leaves it early would skip its own
        // reset, so the scale is restored here.
        Time::SetTimeScale(1.0f);
        SetAssertHandler(_previousHandler);
    }
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    Scene& scene() { return _engine.scene(); }
    Engine& engine() { return _engine; }
    void Run(double seconds) { _engine.Run(seconds, kFrame); }
    void Step() { _engine.Step(kFrame); }

    std::vector<Item*> Items() const { return generator->GetActiveItemsList(); }

    // Places a saved item and returns its component.
    template <class T = Item>
    T* Place(ItemType type, Vector3 position, int health = -1) {
        // The new item is found by comparing the active items before and after the spawn. A reused
        // pool object is found too, since it was inactive and so missing from the first list. The
        // result is null if nothing appeared or if the item is not a T.
        const std::vector<Item*> before = Items();
        generator->SpawnFromData(ItemData(type, position, health));
        for (Item* item : Items()) {
            if (std::find(before.begin(), before.end(), item) == before.end()) {
                return dynamic_cast<T*>(item);
            }
        }
        ADD_FAILURE() << "no item was placed";
        return nullptr;
    }

    void ClearField() {
        // Items() returns a vector by value, so deactivating items does not disturb the loop. The
        // objects are not destroyed and can be handed out again by later spawns.
        for (Item* item : Items()) {
            item->gameObject()->SetActive(false);
        }
    }

    // An active clone of the ball template (or of `templateName`) at `position`.
    GameObject* SpawnBall(Vector3 position, const std::string& templateName = "Ball") {
        // The template pointer is dereferenced unchecked, so `templateName` must exist in the
        // fixture.
        GameObject* ball = scene().Clone(*scene().FindTemplate(templateName), nullptr, true);
        ball->SetPosition(position);
        return ball;
    }

    // An object with a solid sphere and a rigid body but no Ball: something else passing by.
    GameObject* SpawnStranger(Vector3 position) {
        GameObject* object = scene().CreateObject("Stranger");
        object->SetLayer(8);
        object->AddComponent<SphereCollider>();  // radius 0.5
        object->AddComponent<Rigidbody>();
        object->SetPosition(position);
        return object;
    }

    // Not owned: it points into the engine's scene and is valid only as long as this board.
    ItemsGenerator* generator = nullptr;

  private:
    AssertHandler _previousHandler;
    Engine _engine;
};

// Records the items' class-wide events in the order they are raised, with the active state of `watched`
// at each raise when it is set.
class ItemEventLog {
  public:
    ItemEventLog() {
        _damaged =
            Cube::DamagedEvent.Subscribe([this](int damage) { Add("Damaged " + std::to_string(damage)); });
        _score =
            Cube::AddingScoreEvent.Subscribe([this](int points) { Add("Score " + std::to_string(points)); });
        _destroyed = Cube::DestroyedEvent.Subscribe([this](Vector3 position, Material* material) {
            Add("Destroyed " + Format(position) + " " + (material ? material->name : "none"));
        });
        _exploded = Bomb::BombExplodedEvent.Subscribe(
            [this](Vector3 position) { Add("Exploded " + Format(position)); });
        _picked = PickupableBall::PickedUpBallEvent.Subscribe([this] { Add("PickedUp"); });
    }
    // Each callback captures `this` and the events outlive the log, so all five subscriptions have
    // to be removed here.
    ~ItemEventLog() {
        Cube::DamagedEvent.Unsubscribe(_damaged);
        Cube::AddingScoreEvent.Unsubscribe(_score);
        Cube::DestroyedEvent.Unsubscribe(_destroyed);
        Bomb::BombExplodedEvent.Unsubscribe(_exploded);
        PickupableBall::PickedUpBallEvent.Unsubscribe(_picked);
    }
    ItemEventLog(const ItemEventLog&) = delete;
    ItemEventLog& operator=(const ItemEventLog&) = delete;

    // Shortens numbers for readable expectations: 4.25 becomes "4.250000" and then "4.25"; 10
    // becomes "10.000000", then "10." and "10". Trimming stops at the point, so zeros of the whole
    // part survive.
    static std::string Format(Vector3 v) {
        auto number = [](float f) {
            std::string text = std::to_string(f);
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') {
                text.pop_back();
            }
            return text;
        };
        return number(v.x) + "," + number(v.y) + "," + number(v.z);
    }

    std::vector<std::string> entries;
    GameObject* watched = nullptr;

  private:
    void Add(std::string entry) {
        // The state is read during the raise, which lets a test tell whether an object was
        // switched off before or after an event.
        if (watched != nullptr) {
            entry += watched->activeInHierarchy() ? " (active)" : " (inactive)";
        }
        entries.push_back(std::move(entry));
    }

    SubscriptionToken _damaged, _score, _destroyed, _exploded, _picked;
};

// Gives null when the path or its Text is missing. Kinds with other label names, such as the
// triangle, need an explicit path.
inline Text* LabelOf(Item* item, const std::string& path = "View/Label") {
    GameObject* label = item->gameObject()->Find(path);
    return label ? label->GetComponent<Text>() : nullptr;
}

}  // namespace volley::testing
