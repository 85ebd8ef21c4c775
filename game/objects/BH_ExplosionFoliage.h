#pragma once
// What an explosion does to the foliage on the machine that runs the logic: a push (a
// foliage affector at the point, living a quarter of a second, in one of ten slots; with
// all ten in use the new push is dropped) and damage written into each instance's "Damage"
// state (0..255) through its set's state switch, falling off from the centre to the radius.
// Main thread.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kBHExplosionPushSlots = 10;
inline constexpr float kBHExplosionPushSeconds = 0.25f;

// False when no slot is free or no affector can be made (nothing is left behind).
bool BH_ExplosionFoliage_Push(const Kovan_Vector3& position, float radius, float strength);
// Once a frame: a push whose time has run out goes, the others lose the frame time.
void BH_ExplosionFoliage_UpdatePushes(float frameSeconds);
// Every push's affector freed (while the affector pools still hold it) and every slot free.
void BH_ExplosionFoliage_ReleasePushes();
int32_t BH_ExplosionFoliage_LivePushes();

// Every instance of a set with a "Damage" state whose reach overlaps the box of the radius
// about the point gains centreDamage x max(0, 1 - d / radius) (d its distance), up to 255;
// an instance already at 255 takes nothing. Returns the instances visited.
int32_t BH_ExplosionFoliage_Damage(const Kovan_Vector3& position, float radius, float centreDamage);
