/*
 * Answers space questions for a human in cover by casting a ray or sweeping a box through the
 * level. The overload that takes a human gathers its segment, eye point, shoulder offset and
 * weapon, then hands them to the geometric overload, which moves the eye and asks whether a ray
 * toward the cover is blocked. That ray is a function passed in, so the geometry can run without a
 * level. The box path test stands apart and goes through the physics sweep. Nothing here keeps
 * state between calls.
 */
#include "game/characters/BH_HumanRoom.h"

#include <cmath>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/physics/queries/Kovan_Physics_ShapeSweep.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_HumanClient.h"

namespace {

constexpr uint32_t kCoverCameraWeapons[] = {0xc3e27f69, 0xf4656f24, 0x0eba2a30, 0x00000d6c, 0x003674e0};
constexpr float kShortPeekReach = 0.5f;
constexpr float kPeekReach = 0.8f;
constexpr float kTopPeekRise = 0.75f;
constexpr float kDefaultShoulder = 0.8f;
constexpr float kEyesWithoutMarker = 1.0f;
constexpr float kBoxHalfWidth = 0.1f;
constexpr float kBoxHalfHeightCrouched = 0.1f * 3.0f;
constexpr float kBoxHalfHeight = 0.1f * 4.0f;
// A single-move sweep stops this short of what it meets; a free one goes the whole way.
constexpr float kSweepAllowance = 1e-4f;

}  // namespace

// The direction may have any length, since it is normalised here. A zero direction is passed on as
// it is, because normalising it would divide by zero. A hit beyond the length counts as no hit and
// gives the length.
float BH_HumanRoom_LevelRay(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length,
                            uint32_t ignore) {
  Kovan_Vector3 unit = direction;
  if (unit.LengthSquared() > 0.0f) unit.Normalise();
  Kovan_Collision_Ray ray;
  ray.InitWithLength(start, unit, ignore, length);
  const float distance = Kovan_Collision_RayCast(ray)->m_fDistance;
  return distance < length ? distance : length;
}

bool BH_HumanRoom_IsCoverCameraWeapon(BH_ActorInventory* inventory) {
  if (inventory == nullptr) return true;
  const uint32_t key = inventory->Weapons().GetSelectedItemKey();
  for (uint32_t weapon : kCoverCameraWeapons) {
    if (key == weapon) return true;
  }
  return false;
}

bool BH_HumanRoom_CanPeek(const Kovan_LineSegment& segment, int32_t mode, const Kovan_Vector3& eye,
                          float shoulder, bool coverCameraWeapon, uint32_t ignore, BH_RoomRay ray) {
  // A segment of no length leaves this vector at zero, so both side peeks then start at the eye
  // itself. With a segment along +x, the eye at x = 1 and a shoulder of 0.8, the right ray starts
  // at x = 1.8 and the left at x = 0.2.
  Kovan_Vector3 along = segment.m_xEnd - segment.m_xStart;
  if (along.LengthSquared() > 0.0f) along.Normalise();
  Kovan_Vector3 from = eye;
  if (mode == kBHPeekRight) {
    from = eye + along * shoulder;
  } else if (mode == kBHPeekLeft) {
    from = eye - along * shoulder;
  } else {
    // World y grows downward, so subtracting lifts the start of the ray.
    from.y -= kTopPeekRise;
  }
  const float reach = coverCameraWeapon ? kShortPeekReach : kPeekReach;
  return !BH_HumanRoom_IsRayBlocked(from, segment.m_xNormal * -1.0f, reach, ignore, ray);
}

bool BH_HumanRoom_IsRayBlocked(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float length,
                               uint32_t ignore, BH_RoomRay ray) {
  // The comparison is strict: a ray function that returns the full length reports a clear way, so
  // a replacement must return at least the length when it meets nothing.
  return ray(origin, direction, length, ignore) < length;
}

bool BH_HumanRoom_IsBoxPathClear(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length,
                                 bool crouched) {
  Kovan_Vector3 unit = direction;
  if (unit.LengthSquared() > 0.0f) unit.Normalise();
  const float halfHeight = crouched ? kBoxHalfHeightCrouched : kBoxHalfHeight;
  Kovan_OrientedBox box;
  box.Set({kBoxHalfWidth, halfHeight, kBoxHalfWidth, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
          {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
  Kovan_Physics_SweepOptions options;
  options.singleMove = true;
  options.environment = true;
  Kovan_Physics_SweepRequest request;
  request.Init({start.x, start.y, start.z, 1.0f}, {unit.x * length, unit.y * length, unit.z * length, 0.0f},
               box, kKovanSweepShapeBox, 0, options, 0, 0);
  Kovan_Physics_SweepResult result;
  const Kovan_Vector4& moved = result.Perform(request).m_xMoved;
  const float travelled = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
  // The distance moved decides, with room for the sweep's stopping gap and rounding. For a length
  // of 2, moving 1.99995 passes and 1.9 does not.
  return travelled + kSweepAllowance >= length;
}

bool BH_HumanRoom_CanPeek(BH_HumanClient& human, int32_t mode) {
  const Kovan_LineSegment* segment = human.GetCover().GetSegment();
  if (segment == nullptr) return false;
  Kovan_Vector3 eye;
  if (!human.GetPosition(&eye)) {
    eye = human.GetLatestPosition();
    eye.y -= kEyesWithoutMarker;
  }
  constexpr const char* kShoulder = "BH.Player.Cover.Shoulder.X";
  // The variable is looked up first, so a console without it gives 0.8.
  const float shoulder =
      Kovan_Console_FindVarA(kShoulder) != nullptr ? Kovan_Console_GetVarFloatA(kShoulder) : kDefaultShoulder;
  return BH_HumanRoom_CanPeek(*segment, mode, eye, shoulder,
                              BH_HumanRoom_IsCoverCameraWeapon(human.GetInventory()), human.GetGuid());
}
