#pragma once
// The room tests of a human in cover: whether it can peek round either end of its cover
// or over the top, whether a ray is blocked, and whether a box of the human's height has a
// clear path. The rays ignore the human itself; world y grows downward.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class BH_ActorInventory;
class BH_HumanClient;
struct Kovan_LineSegment;

// A ray through the level ignoring `ignore`: how far it goes before it hits something
// (the length when nothing). The level's is the default; tests give their own.
using BH_RoomRay = float (*)(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length,
                             uint32_t ignore);
float BH_HumanRoom_LevelRay(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length,
                            uint32_t ignore);

inline constexpr int32_t kBHPeekRight = 0;  // toward the segment's end
inline constexpr int32_t kBHPeekLeft = 1;   // toward its start
// Any other mode peeks over the top.

// True without an inventory or with one of the five weapons the cover camera holds close
// (the short ones, whose peek ray is shorter).
bool BH_HumanRoom_IsCoverCameraWeapon(BH_ActorInventory* inventory);

// From the eyes moved by the shoulder along the segment (or raised for the top), a ray
// against the segment's normal meets nothing within the weapon's reach. `shoulder` is
// "BH.Player.Cover.Shoulder.X".
bool BH_HumanRoom_CanPeek(const Kovan_LineSegment& segment, int32_t mode, const Kovan_Vector3& eye,
                          float shoulder, bool coverCameraWeapon, uint32_t ignore,
                          BH_RoomRay ray = BH_HumanRoom_LevelRay);
bool BH_HumanRoom_IsRayBlocked(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float length,
                               uint32_t ignore, BH_RoomRay ray = BH_HumanRoom_LevelRay);
// A box 0.2 wide and deep and 0.6 (crouched) or 0.8 high swept through the level along the
// direction goes the whole length.
bool BH_HumanRoom_IsBoxPathClear(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length,
                                 bool crouched);

// The human's own: its current cover segment (false without one), its "eyes" marker (or a
// point 1.0 above its feet), its weapon and the console's shoulder value.
bool BH_HumanRoom_CanPeek(BH_HumanClient& human, int32_t mode);
