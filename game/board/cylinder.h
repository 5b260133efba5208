#pragma once
// A cylindrical block: a Cube in behaviour; its template gives the shape, and the line generator clamps
// its health like a triangle's.
#include "game/board/cube.h"

namespace volley {

class Cylinder : public Cube {};

}  // namespace volley
