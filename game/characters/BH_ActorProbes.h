#pragma once
// Whether a shape fits at an actor: tried at its place and 0.1 off along each axis, in
// that order; for a body in shape mode 0 or 3 each point is tried with the orientation
// as it is, then turned 5 degrees either way about the second axis; in shape mode 1 or 2
// once a point. The first fit ends the search; another shape mode is never tried.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// True when the shape fits at the point with the orientation.
using BH_ShapeFits = bool (*)(const Kovan_Vector3& point, const Kovan_Matrix33& orientation, void* context);

bool BH_ActorProbes_TestShape(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                              int32_t shapeMode, BH_ShapeFits fits, void* context);
