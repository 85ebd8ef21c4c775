#pragma once
// A sphere moved through the static level alone (moving particle emitters, pieces of
// debris): it slides along what it meets, and the velocity loses its part into the last
// surface it met, so that the mover rests on floors instead of pushing into them.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

// Moves `position` by `motion` with a sphere of `radius` (faces with one of the excluded
// flags let it through). True when it met the level; then the velocity's component
// into the contact normal is removed.
bool Kovan_Physics_SphereSweepEnvironment(Kovan_Vector3* position, Kovan_Vector3* velocity,
                                          const Kovan_Vector3& motion, float radius, uint16_t excludedFaceFlags);
