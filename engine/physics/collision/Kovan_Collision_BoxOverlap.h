#pragma once
// Overlap tests of triangles and segments against axis-aligned boxes, used by the
// environment cache's gather and the volume queries. Touching counts as overlap.

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

// The separating-axis triangle/box test of Akenine-Moller: the nine edge x box-axis
// axes, the three box axes, then the triangle's plane.
bool Kovan_Collision_TriangleBoxOverlap(const Kovan_Vector3& centre, const Kovan_Vector3& halfExtents,
                                        const Kovan_Vector3& a, const Kovan_Vector3& b,
                                        const Kovan_Vector3& c);
// Whether the plane through `vertex` (relative to the box centre) with this normal
// meets the box of these half extents.
bool Kovan_Collision_PlaneBoxOverlap(const Kovan_Vector3& normal, const Kovan_Vector3& vertex,
                                     const Kovan_Vector3& halfExtents);
bool Kovan_Collision_TriangleBoundsOverlap(const Kovan_Vector3& a, const Kovan_Vector3& b,
                                           const Kovan_Vector3& c, const Kovan_Bounds& bounds);
bool Kovan_Collision_SegmentBoxOverlap(const Kovan_Vector3& p, const Kovan_Vector3& q,
                                       const Kovan_Bounds& bounds);
