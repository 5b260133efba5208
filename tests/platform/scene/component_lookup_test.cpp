// GetComponent keeps its latest answers: they must follow the components an object gets later, for
// classes and interfaces alike, and for more kinds than it keeps at once.
#include <gtest/gtest.h>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace volley {
namespace {

class Hittable {
  public:
    virtual ~Hittable() = default;
};
class Plain : public Component {};
class Target : public Component, public Hittable {};
class Other : public Component {};

TEST(ComponentLookupTest, AnswersFollowTheComponentsAttachedLater) {
    Scene scene;
    GameObject* object = scene.CreateObject("Object");
    object->AddComponent<Plain>();
    scene.Begin();

    EXPECT_EQ(object->GetComponent<Hittable>(), nullptr);
    EXPECT_EQ(object->GetComponent<Target>(), nullptr);
    Target* target = object->AddComponent<Target>();
    EXPECT_EQ(object->GetComponent<Hittable>(), static_cast<Hittable*>(target));
    EXPECT_EQ(object->GetComponent<Target>(), target);

    // More kinds than are kept, asked in turn: each answer is still right.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(object->GetComponent<Other>(), nullptr);
        EXPECT_NE(object->GetComponent<Plain>(), nullptr);
        EXPECT_EQ(object->GetComponent<Hittable>(), static_cast<Hittable*>(target));
        EXPECT_EQ(object->GetComponent<Target>(), target);
    }
    Other* other = object->AddComponent<Other>();
    EXPECT_EQ(object->GetComponent<Other>(), other);
    // The first match wins, as before: a second Target does not replace the first.
    object->AddComponent<Target>();
    EXPECT_EQ(object->GetComponent<Target>(), target);
}

}  // namespace
}  // namespace volley
