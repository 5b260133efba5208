// Contact dispatch: the handling components of both objects are called in the order of their components,
// whether they were there when the scene began or attached later, only while enabled; a handler that
// switches the other side off keeps that side's own handlers from being called.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace volley {
namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class ContactLog : public Component {
  public:
    void OnCollisionEnter(const Collision& collision) override {
        Calls().push_back(name + " hit " + collision.gameObject->name());
        if (switchOff != nullptr) {
            switchOff->SetEnabled(false);
        }
    }
    void OnTriggerEnter(Collider* other) override {
        Calls().push_back(name + " entered " + other->gameObject()->name());
    }

    std::string name;
    Collider* switchOff = nullptr;  // disabled by the first contact, as a ball that returns
};

// Ignores contacts; sits between the handlers.
class Bystander : public Component {};

ContactLog* AddLog(GameObject* object, const std::string& name) {
    ContactLog* log = object->AddComponent<ContactLog>();
    log->name = name;
    return log;
}

TEST(ContactDispatchTest, HandlersAreCalledInComponentOrderWhileEnabled) {
    Scene scene;
    PhysicsScene* physics = scene.AddService(std::make_unique<PhysicsScene>());
    GameObject* ball = scene.CreateObject("Ball");
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    ball->AddComponent<Rigidbody>();
    ContactLog* first = AddLog(ball, "first");
    ball->AddComponent<Bystander>();
    ContactLog* second = AddLog(ball, "second");
    GameObject* block = scene.CreateObject("Block");
    auto* blockCollider = block->AddComponent<BoxCollider>();
    AddLog(block, "block");
    ball->SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    scene.Begin();
    AddLog(ball, "late");
    second->SetEnabled(false);

    const auto touch = [&] {
        Calls().clear();
        ball->SetPosition(Vector3(5.0f, 0.0f, 0.0f));
        physics->AfterFixedStep();
        ball->SetPosition(Vector3(0.7f, 0.0f, 0.0f));
        physics->AfterFixedStep();
        return Calls();
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(touch(), (Lines{"first hit Block", "late hit Block", "block hit Ball"}));

    second->SetEnabled(true);
    first->switchOff = blockCollider;
    EXPECT_EQ(touch(), (Lines{"first hit Block", "second hit Block", "late hit Block"}));

    blockCollider->SetEnabled(true);
    blockCollider->SetTrigger(true);
    first->switchOff = nullptr;
    EXPECT_EQ(touch(), (Lines{"first entered Block", "second entered Block", "late entered Block",
                              "block entered Ball"}));
}

}  // namespace
}  // namespace volley
