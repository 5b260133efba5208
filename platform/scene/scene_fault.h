#pragma once
// Faults of the scene description. A wrong file is the designer's mistake, not ours: it is reported with
// its place (file, JSON location, object path, field) and the game does not start, while VOLLEY_ASSERT
// stays for faults of our own code.
#include <stdexcept>
#include <string>

namespace volley {

// The whole description is refused; the message names the place of the fault.
struct SceneLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A component's designer-set state fails its own check (Component::Validate): a reference that must be
// set, a component the object must carry, a size that cannot be built. The reporter adds the place.
struct ComponentFault : std::runtime_error {
    ComponentFault(std::string fieldName, const std::string& message)
        : std::runtime_error(message), field(std::move(fieldName)) {}
    std::string field;  // empty when the fault is not one field's
};

}  // namespace volley
