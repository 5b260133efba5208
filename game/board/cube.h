#pragma once
// A numbered block: takes damage, shows its health on a label, pulses when hit and disappears (its
// scene object deactivates) when its health reaches 0. Triangle and Cylinder are blocks too.
//
// While enabled, a block listens to Bomb::BombExplodedEvent and plays its feedback on every explosion,
// near or far. Its disable handler undoes the subscription, the feedback, the view's offset and the pulse,
// so that a block taken from the pool again starts fresh (Init then sets its health).
#include "game/board/bomb.h"
#include "game/board/item.h"
#include "game/board/scaler.h"
#include "game/core/i_damageable.h"
#include "platform/core/event.h"
#include "platform/feedback/feedback_player.h"
#include "platform/render/material.h"
#include "platform/ui/text.h"

namespace volley {

class Cube : public Item, public IDamageable {
  public:
    // A block survives a hit: the damage passed in.
    static inline Event<int> DamagedEvent;
    // After every hit: the points actually removed, min(damage, health before the hit).
    static inline Event<int> AddingScoreEvent;
    // A block's health reached 0: its world position and its material.
    static inline Event<Vector3, Material*> DestroyedEvent;

    // Survives when damage < health (new health shown, pulse, DamagedEvent, AddingScoreEvent); otherwise
    // health 0, DestroyedEvent, the object deactivates, then AddingScoreEvent with the old health.
    void TakeDamage(int damage) final;
    // Sets the health and shows it on the label.
    virtual void Init(int health);

    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Item::Reflect(type);
        type.Field("_numberText", &Cube::_numberText)
            .Field("_viewTransform", &Cube::_viewTransform)
            .Field("_viewMaterial", &Cube::_viewMaterial)
            .Field("_feedbackPlayer", &Cube::_feedbackPlayer);
    }

  protected:
    // The view's references, which every kind of block needs (a triangle finds its label at Init).
    void ValidateView() const;

    Text* _numberText = nullptr;
    GameObject* _viewTransform = nullptr;
    Material* _viewMaterial = nullptr;
    FeedbackPlayer* _feedbackPlayer = nullptr;
    Scaler _scaler;

  private:
    void OnBombExploded(Vector3 position);
};

}  // namespace volley
