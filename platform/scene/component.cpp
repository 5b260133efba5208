/*
 * Carries out the component operations that depend on its scene, and builds the faults and
 * descriptions used in messages. The scene is reached through the game object; for a detached
 * component, enabling only stores the flag, stopping coroutines does nothing and starting one is
 * refused.
 */
#include "platform/scene/component.h"

#include "platform/core/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_fault.h"

namespace volley {

Component::~Component() = default;

Scene* Component::scene() const {
    return _gameObject ? _gameObject->scene() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Stored before the scene is told, so its handler already sees the new state.
    _enabled = enabled;
    if (Scene* owner = scene()) {
        owner->OnComponentEnabledChanged(*this);
    }
}

std::optional<Coroutine> Component::StartCoroutine(Routine routine) {
    // The test looks at the object, not at the component's own enabled flag. A refusal is logged
    // and returned as an empty optional, which the optional overload of StopCoroutine accepts.
    if (_gameObject == nullptr || !_gameObject->activeInHierarchy() || scene() == nullptr) {
        Debug::LogError("Coroutine couldn't be started because the object " + Describe() + " is inactive");
        return std::nullopt;
    }
    return scene()->routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(Coroutine handle) {
    if (Scene* owner = scene()) {
        owner->routines().Stop(handle);
    }
}

void Component::StopAllCoroutines() {
    if (Scene* owner = scene()) {
        owner->routines().StopAll(this);
    }
}

void Component::RequireField(bool present, const char* field) {
    if (!present) {
        throw ComponentFault(field, "is not set");
    }
}

void Component::FailMissingComponent(const char* typeName) const {
    throw ComponentFault("", std::string("the object needs a ") + typeName + " component");
}

std::string Component::Describe() const {
    return (_gameObject ? _gameObject->Path() : std::string("<detached>")) + ":" +
           (_type ? _type->name : "Component");
}

}  // namespace volley
