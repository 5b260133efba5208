/*
 * Gives a block a random quarter turn and shows its health on the label that belongs to that turn.
 */
#include "game/board/triangle.h"

#include "platform/core/assert.h"
#include "platform/core/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_fault.h"
#include "platform/ui/text.h"

namespace volley {

void Triangle::Validate() const {
    ValidateView();
    RequireField(_rotateView != nullptr, "_rotateView");
    if (_angleText.size() < _angles.size()) {
        throw ComponentFault("_angleText", "needs one label object per orientation, 4");
    }
    for (const GameObject* label : _angleText) {
        if (label == nullptr || label->GetComponent<Text>() == nullptr) {
            throw ComponentFault("_angleText", "every entry must be an object with a Text");
        }
    }
}

void Triangle::Init(int health) {
    VOLLEY_ASSERT(_angleText.size() >= 4, Describe() + ": _angleText needs 4 label objects");
    VOLLEY_ASSERT(_rotateView != nullptr, Describe() + ": _rotateView is not set");
    // One index picks both the label and the angle: 2 selects _angleText[2] and a turn of 180
    // degrees.
    const int i = Random::Range(0, 4);
    GameObject* label = _angleText[static_cast<std::size_t>(i)];
    VOLLEY_ASSERT(label != nullptr, Describe() + ": _angleText has an empty entry");
    _numberText = label->GetComponent<Text>();
    VOLLEY_ASSERT(_numberText != nullptr, Describe() + ": " + label->Path() + " has no Text");
    // _numberText must already point at the new label here, or the health would go to the label of
    // the previous turn.
    Cube::Init(health);
    _rotateView->SetLocalEulerAngles(
        Vector3(0.0f, static_cast<float>(_angles[static_cast<std::size_t>(i)]), 0.0f));
    label->SetActive(true);
}

void Triangle::OnDisable() {
    Cube::OnDisable();
    // Switches off every label, not just the current one, because Init activates one without
    // hiding the others.
    for (GameObject* label : _angleText) {
        if (label != nullptr) {
            label->SetActive(false);
        }
    }
}

}  // namespace volley
