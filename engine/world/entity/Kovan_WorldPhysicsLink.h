#pragma once
// What the entity module asks of physics, which sits above it: the sweep of a placed
// entity's collision box when its transform history extrapolates. Physics installs the
// link at its start-up and clears it at shutdown; without it the box moves freely.

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_World_PhysicsLink {
  // The box of `local` bounds (axis-aligned, no rotation) moved from `from` along
  // `offset` through the physics world: where it gets to.
  Kovan_Vector3 (*SweepBox)(const Kovan_Bounds& local, const Kovan_Vector3& from, const Kovan_Vector3& offset);
};

// Null clears it.
void Kovan_World_SetPhysicsLink(const Kovan_World_PhysicsLink* link);
// The installed sweep, or from + offset without one.
Kovan_Vector3 Kovan_World_SweepBox(const Kovan_Bounds& local, const Kovan_Vector3& from, const Kovan_Vector3& offset);
