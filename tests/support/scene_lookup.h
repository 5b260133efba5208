#pragma once
// Finding objects and components of a test scene by path, failing the test loudly when they are missing.
#include <stdexcept>
#include <string>

#include "platform/scene/scene.h"

namespace volley::test_support {

inline GameObject& RequireObject(Scene& scene, const std::string& path) {
    GameObject* object = scene.Find(path);
    if (object == nullptr) {
        throw std::runtime_error("no object " + path);
    }
    return *object;
}

template <class T>
T& RequireComponent(Scene& scene, const std::string& path) {
    T* component = RequireObject(scene, path).GetComponent<T>();
    if (component == nullptr) {
        throw std::runtime_error("no such component on " + path);
    }
    return *component;
}

}  // namespace volley::test_support
