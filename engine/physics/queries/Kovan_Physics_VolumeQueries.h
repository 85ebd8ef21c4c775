#pragma once
// The world's volume queries for code outside physics: whether a box volume at a place
// touches no level geometry (and, on request, no body), whether a box is clear of the
// level by a margin, and the movement of a point that bounces off the level. Each query
// gathers the level around it into a temporary cache of its own and keeps nothing
// between calls, so queries may nest inside other physics work.
//
// Face-flag masks are 16 bits: a triangle whose face flags share a bit with the
// excluded mask is left out; the required mask keeps only triangles sharing a bit with
// it, all 16 bits set meaning every triangle. The ignored body handle is skipped by the
// body tests (-1 skips nothing).

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"

class Kovan_BoxVolume;
struct Kovan_Physics_RigidBody;

inline constexpr uint16_t kKovanEveryFace = 0xFFFF;

// The volume's local bounds placed at the position with the orientation rows. Bodies
// are tested first (moving, then static, each only when asked), then the triangles.
bool Kovan_Physics_IsShapeClear(const Kovan_Vector4& position, const Kovan_SimdMatrix33& orientation,
                                const Kovan_BoxVolume& volume, uint16_t excludeMask, int32_t ignoredBody,
                                uint16_t requiredMask, bool testStaticBodies, bool testMovingBodies);
// The same query with the world axes.
bool Kovan_Physics_IsBoxClear(const Kovan_Vector4& position, const Kovan_BoxVolume& volume,
                              uint16_t excludeMask, int32_t ignoredBody, uint16_t requiredMask,
                              bool testStaticBodies, bool testMovingBodies);
// Up to `capacity` bodies of the kinds asked for (dynamic ones with the characters,
// kinematic ones) whose world boxes overlap the box, written to `out`; the count found.
int Kovan_Physics_GatherBodiesInBox(const Kovan_Bounds& box, bool dynamicBodies, bool kinematicBodies,
                                    Kovan_Physics_RigidBody** out, int capacity);
// The volume at the place overlaps no level triangle and none of the bodies of the
// kinds asked for (dynamic ones, kinematic ones), bodies owned by `skippedOwner` left
// out: a moving object's test of where it goes, which must not see its own parts.
bool Kovan_Physics_IsShapeFree(const Kovan_Vector4& position, const Kovan_SimdMatrix33& orientation,
                               const Kovan_BoxVolume& volume, uint16_t excludeMask, uint32_t skippedOwner,
                               uint16_t requiredMask, bool testDynamicBodies, bool testKinematicBodies);
// The box of the bounds moved by the position, approximated by spheres along its long
// axis: blocked when level triangles or edges reach more than `margin` into them.
bool Kovan_Physics_IsBoxClearOfEnvironment(const Kovan_Bounds& bounds, const Kovan_Vector4& position,
                                           uint16_t excludeMask, float margin);
// Moves the point by velocity x the game frame time, reflecting the velocity (by
// 1 + restitution of its part along the normal) off the front of the first triangle
// met, in at most two passes. True when it bounced.
bool Kovan_Physics_BouncePoint(Kovan_Vector4& position, Kovan_Vector4& velocity, float restitution,
                               uint16_t excludeMask);
// The same over a given frame time.
bool Kovan_Physics_BouncePointOverTime(Kovan_Vector4& position, Kovan_Vector4& velocity, float restitution,
                                       uint16_t excludeMask, float frameTime);
