#pragma once
// A component's callback that throws is reported like the engine reports any script failure and does
// not stop the frame: the other components still run. Shared by the scene's callback lists and by the
// services that call many components in one pass.
#include <exception>
#include <utility>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/scene/component.h"

namespace volley {

template <class F>
void GuardedCall(const Component& component, F&& call) {
    try {
        std::forward<F>(call)();
    } catch (const AssertionFailure&) {
        throw;  // tests turn assertions into exceptions and expect to see them
    } catch (const std::exception& error) {
        Debug::LogException(component.Describe() + ": " + error.what());
    } catch (...) {
        Debug::LogException(component.Describe() + ": unknown exception");
    }
}

}  // namespace volley
