#pragma once
// Whether a position lies in a volume set around a centre: a box of half extents
// (radius, half-height, radius) whose second axis runs against the volume's direction,
// first ruled out when the position is farther than the larger half extent.

#include "engine/core/math/Kovan_Vector.h"

struct Zell_OrientedVolume {
  float m_fRadius = 0.0f;
  float m_fHalfHeight = 0.0f;
  Kovan_Vector3 m_xDirection{0.0f, -1.0f, 0.0f};
};

bool Zell_Math_IsInOrientedBox(const Kovan_Vector3& position, const Kovan_Vector3& centre,
                               const Zell_OrientedVolume& volume);
