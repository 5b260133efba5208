// Object pools on a headless scene: growth, reuse of free objects, DespawnAll and the free test.
#include <gtest/gtest.h>

#include <type_traits>

#include "game/pool/pool_base.h"
#include "game/pool/pool_mono.h"
#include "platform/core/assert.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"

namespace volley::testing {
namespace {

// A pooled object that counts its lifecycle calls.
class PoolProbe : public Component {
  public:
    // Set from the scene text. It tells the two probes on one object apart, and shows that a clone
    // carries over its template's field values.
    int tag = 0;
    int awakes = 0;
    int enables = 0;
    // Recorded during Awake itself, because the object's state may have changed by the time a test
    // looks at it.
    bool inactiveAtAwake = false;

    void Awake() override {
        ++awakes;
        inactiveAtAwake = !gameObject()->activeInHierarchy();
    }
    void OnEnable() override { ++enables; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        // Makes the field known under the key that the scene text uses, so that "tag": 2 there
        // ends up in the component.
        type.Field("tag", &PoolProbe::tag);
    }
};

// A PoolBase can be handled through IPool without knowing its element type, while PoolMono offers
// the same calls but stands outside that interface.
static_assert(std::is_base_of_v<IPool, PoolBase<PoolProbe>>);
static_assert(!std::is_base_of_v<IPool, PoolMono<PoolProbe>>);

// The template has two probes, so a pool has to pick the right one in each clone. Container lies
// off the origin, so setting a position in one space and reading it in another would show as an
// error of 10 on x. Closed gives clones a parent that is inactive.
constexpr const char* kScene = R"({
  "templates": [
    {"name": "Probe", "components": [{"type": "PoolProbe", "tag": 1}, {"type": "PoolProbe", "tag": 2}],
     "children": [{"name": "Part"}]}
  ],
  "objects": [
    {"name": "Container", "position": [10, 0, 0]},
    {"name": "Closed", "active": false}
  ]
})";

class PoolTest : public ::testing::Test {
  protected:
    // The probe type is registered before the engine starts, because the scene text refers to it
    // by name. The template and the container are looked up after the first frame, when the scene
    // exists.
    PoolTest() : _previous(SetAssertHandler(ThrowingAssertHandler)) {
        ComponentRegistry::Instance().Register<PoolProbe>("PoolProbe");
        engine.Start();
        engine.Step(1.0 / 60.0);
        probe = engine.scene().FindTemplate("Probe")->GetComponent<PoolProbe>();
        container = engine.scene().Find("/Container");
    }
    // This body runs before the members are destroyed, so the engine is torn down under the
    // previous handler again.
    ~PoolTest() override { SetAssertHandler(_previous); }

    // Copies the list at this moment. A view follows the pool as it grows, so it could not serve
    // as a "before" to compare with.
    static std::vector<Component*> Components(const ComponentListView& view) {
        return std::vector<Component*>(view.begin(), view.end());
    }

    // Declared ahead of the engine because members are initialised in this order: the throwing
    // handler is then in place before the engine is constructed.
    AssertHandler _previous;
    Engine engine{[] { return LoadSceneText(kScene, "pool scene"); }};
    PoolProbe* probe = nullptr;
    GameObject* container = nullptr;
};

TEST_F(PoolTest, MakesClonesUpFrontInactiveUnderTheContainer) {
    PoolBase<PoolProbe> pool(probe, 3, container);
    ASSERT_EQ(pool.Pool().size(), 3u);
    for (Component* obj : pool.Pool()) {
        auto* clone = static_cast<PoolProbe*>(obj);
        EXPECT_NE(clone, probe);
        EXPECT_EQ(clone->gameObject()->parent(), container);
        EXPECT_FALSE(clone->gameObject()->activeSelf());
        // Created as part of the clone, while inactive; not enabled.
        EXPECT_EQ(clone->awakes, 1);
        EXPECT_TRUE(clone->inactiveAtAwake);
        EXPECT_EQ(clone->enables, 0);
        EXPECT_EQ(clone->tag, 1);
        EXPECT_NE(clone->gameObject()->Find("Part"), nullptr);
    }
    EXPECT_TRUE(pool.SpawnedList().empty());
    EXPECT_EQ(pool.Template(), probe);
    EXPECT_EQ(pool.Container(), container);
    EXPECT_TRUE(pool.AutoExpand);
}

// The pool must find the component in the clone that corresponds to the one it was given. Taking
// the first PoolProbe it meets would give tag 1.
TEST_F(PoolTest, HandsOutTheCloneOfTheTemplateComponent) {
    auto* second = engine.scene().FindTemplate("Probe")->GetComponents<PoolProbe>()[1];
    PoolBase<PoolProbe> pool(second, 1, container);
    EXPECT_EQ(pool.Spawn(Vector3(0.0f), true)->tag, 2);
}

TEST_F(PoolTest, GrowsWhenEveryObjectIsInUse) {
    PoolBase<PoolProbe> pool(probe, 3, container);
    // Taken while the pool holds three objects, so that the growth to four has to show through it.
    const ComponentListView view = pool.Pool();
    std::vector<PoolProbe*> handed;
    for (int i = 0; i < 4; ++i) {
        handed.push_back(pool.Spawn(Vector3(static_cast<float>(i), 0.0f, 1.0f), true));
    }
    // The view is the pool's own list: it sees the fourth object.
    ASSERT_EQ(view.size(), 4u);
    // Objects are handed out in list order and a new one goes to the end, so both sequences match.
    EXPECT_EQ(Components(view), (std::vector<Component*>(handed.begin(), handed.end())));
    EXPECT_EQ(handed[3]->gameObject()->position(), Vector3(3.0f, 0.0f, 1.0f));
    EXPECT_EQ(handed[3]->gameObject()->parent(), container);
    EXPECT_EQ(handed[3]->enables, 1);
    EXPECT_EQ(pool.SpawnedList().size(), 4u);
}

TEST_F(PoolTest, ReusesTheFirstFreeObjectAtTheNewPosition) {
    PoolBase<PoolProbe> pool(probe, 3, container);
    PoolProbe* a = pool.Spawn(Vector3(1.0f, 0.0f, 0.0f), true);
    PoolProbe* b = pool.Spawn(Vector3(2.0f, 0.0f, 0.0f), true);
    PoolProbe* c = pool.Spawn(Vector3(3.0f, 0.0f, 0.0f), true);
    // Deactivating the object is all it takes to give it back; the pool is not told, and finds it
    // free at the next Spawn.
    b->gameObject()->SetActive(false);

    PoolProbe* again = pool.Spawn(Vector3(5.0f, 0.0f, 2.0f), true);

    EXPECT_EQ(again, b);
    EXPECT_EQ(b->gameObject()->position(), Vector3(5.0f, 0.0f, 2.0f));
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->enables, 2);
    EXPECT_EQ(pool.Pool().size(), 3u);
    // The reused object keeps its place in the middle and is listed once, although it was handed
    // out twice.
    EXPECT_EQ(pool.SpawnedList(), (std::vector<Component*>{a, b, c}));
}

// An object counts as in use while it is active, and nothing else reserves it. A caller that
// passes false must activate the object before the next Spawn, or it gets the same one again.
TEST_F(PoolTest, SpawnWithoutActivationLeavesTheObjectFree) {
    PoolBase<PoolProbe> pool(probe, 2, container);
    PoolProbe* first = pool.Spawn(Vector3(1.0f, 0.0f, 0.0f), false);
    PoolProbe* second = pool.Spawn(Vector3(4.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->gameObject()->position(), Vector3(4.0f, 0.0f, 0.0f));
    EXPECT_FALSE(second->gameObject()->activeSelf());

    // Spawn(activate) hands out the same way without moving the object.
    PoolProbe* kept = pool.Spawn(true);
    EXPECT_EQ(kept, first);
    EXPECT_EQ(kept->gameObject()->position(), Vector3(4.0f, 0.0f, 0.0f));
    EXPECT_TRUE(kept->gameObject()->activeSelf());
}

TEST_F(PoolTest, DespawnAllFreesEverythingAndKeepsEveryObject) {
    PoolBase<PoolProbe> pool(probe, 2, container);
    // Three spawns from a pool of two, so the object added by growth has to be freed and kept as
    // well.
    for (int i = 0; i < 3; ++i) {
        pool.Spawn(Vector3(0.0f), true);
    }
    const std::vector<Component*> before = Components(pool.Pool());
    IPool& asInterface = pool;
    asInterface.DespawnAll();
    EXPECT_TRUE(pool.SpawnedList().empty());
    EXPECT_EQ(Components(pool.Pool()), before);
    for (Component* obj : before) {
        EXPECT_FALSE(obj->gameObject()->activeSelf());
    }
}

// Zero is the smallest count accepted: the pool starts empty and grows on demand, here from 0 to
// 1.
TEST_F(PoolTest, CountZeroMakesTheFirstObjectAtTheFirstSpawn) {
    PoolBase<PoolProbe> pool(probe, 0, container);
    EXPECT_TRUE(pool.Pool().empty());
    PoolProbe* obj = pool.Spawn(Vector3(2.0f, 0.0f, 3.0f), true);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(pool.Pool().size(), 1u);
    EXPECT_EQ(obj->gameObject()->position(), Vector3(2.0f, 0.0f, 3.0f));
}

// With growth off, both forms of Spawn answer with null once no object is free, so callers of such
// a pool have to check the result.
TEST_F(PoolTest, WithoutAutoExpandARunOutPoolHandsOutNothing) {
    PoolBase<PoolProbe> pool(probe, 1, container);
    pool.AutoExpand = false;
    ASSERT_NE(pool.Spawn(Vector3(0.0f), true), nullptr);
    EXPECT_EQ(pool.Spawn(Vector3(1.0f), true), nullptr);
    EXPECT_EQ(pool.Spawn(true), nullptr);
    EXPECT_EQ(pool.Pool().size(), 1u);
}

// The free test looks at activeInHierarchy, not activeSelf. Under an inactive parent no object
// ever counts as in use, so the second Spawn returns and moves the one already handed out, and the
// spawned list stays empty.
TEST_F(PoolTest, ObjectsUnderAnInactiveContainerAreFree) {
    PoolBase<PoolProbe> pool(probe, 1, engine.scene().Find("/Closed"));
    PoolProbe* first = pool.Spawn(Vector3(0.0f), true);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_FALSE(first->gameObject()->activeInHierarchy());
    EXPECT_EQ(pool.Spawn(Vector3(1.0f), true), first);
    EXPECT_EQ(pool.Pool().size(), 1u);
    EXPECT_TRUE(pool.SpawnedList().empty());
}

TEST_F(PoolTest, PoolWithoutContainerPutsClonesAtTheRoot) {
    PoolBase<PoolProbe> pool(probe, 1);
    PoolProbe* obj = pool.Spawn(Vector3(1.0f), true);
    EXPECT_EQ(obj->gameObject()->parent(), nullptr);
    EXPECT_TRUE(obj->gameObject()->activeInHierarchy());
}

// The pool of one grows to two for b. After DespawnAll both are free, and the search starts at the
// front again, which gives a.
TEST_F(PoolTest, PoolMonoHandsOutAndReusesLikePoolBase) {
    PoolMono<PoolProbe> pool(probe, 1, container);
    PoolProbe* a = pool.Spawn(Vector3(1.0f, 0.0f, 0.0f), true);
    PoolProbe* b = pool.Spawn(Vector3(2.0f, 0.0f, 0.0f), true);
    EXPECT_NE(a, b);
    pool.DespawnAll();
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(pool.Spawn(Vector3(3.0f, 0.0f, 0.0f), true), a);
    EXPECT_EQ(a->gameObject()->position(), Vector3(3.0f, 0.0f, 0.0f));
}

// The constructor's checks arrive here as exceptions only because the fixture has installed the
// throwing handler.
TEST_F(PoolTest, MissingTemplateOrNegativeCountIsAProgrammingError) {
    EXPECT_THROW(PoolBase<PoolProbe>(nullptr, 1, container), AssertionFailure);
    EXPECT_THROW(PoolBase<PoolProbe>(probe, -1, container), AssertionFailure);
}

}  // namespace
}  // namespace volley::testing
