#pragma once
// Marks an obstacle that a body moved by physics bounces off.
#include "platform/scene/component.h"

namespace volley {

class Barrier : public Component {};

}  // namespace volley
