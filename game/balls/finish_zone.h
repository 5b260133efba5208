#pragma once
// Marks the trigger volume where balls end their flight; a ball entering it returns.
#include "platform/scene/component.h"

namespace volley {

class FinishZone : public Component {};

}  // namespace volley
