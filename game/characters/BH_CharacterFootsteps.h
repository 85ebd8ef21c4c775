#pragma once
// Footsteps: a character's feet sound on the ground they touch. Its animations mark each
// step with an event bit of the foot; the sound set its resource names for the gait
// (crouched, sprinting, stepping or walking) meets the ground's surface type in the
// level's contact table, which gives the sound, decal and particles. The local player's
// steps keep at most five sounds: the sixth step takes the first one's slot (and stops
// it if it still plays).
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_PropertySet;

// The event bits that mark a step of foot 0 and of foot 1.
inline constexpr uint32_t kBHFootEvents[] = {0x2805, 0x500a};
inline constexpr int32_t kBHFeetMost = 2;
inline constexpr int32_t kBHFootstepSlots = 5;
// The resource's keys naming the sound set of each gait.
inline constexpr uint32_t kBHStepSetCrouchedKey = 0xb0897e73;
inline constexpr uint32_t kBHStepSetSprintingKey = 0x0b257613;
inline constexpr uint32_t kBHStepSetSteppingKey = 0x6a726cb6;
inline constexpr uint32_t kBHStepSetWalkingKey = 0x24df9c84;
// How far below a character's place its feet look for the ground.
inline constexpr float kBHFootReach = 0.5f;

enum class BH_Gait : uint8_t { kCrouched, kSprinting, kStepping, kWalking };

uint32_t BH_Footsteps_SetKey(BH_Gait gait);
// The feet (bit i for foot i) whose step is among `events`; feet from `footCount` on never.
uint32_t BH_Footsteps_FeetStepping(uint32_t events, int32_t footCount);

struct BH_FootGround {
  uint32_t m_uSurface = 0;
  Kovan_Vector3 m_xPoint;
  Kovan_Vector3 m_xNormal{0.0f, -1.0f, 0.0f};
};
// The ground under a character standing at `place` (the ray ignores the character itself);
// false when nothing is within reach.
bool BH_Footsteps_FindGround(const Kovan_Vector3& place, uint32_t self, BH_FootGround* out);

class BH_Footsteps {
 public:
  // Plays this frame's steps on `ground` at `volume`, each in a slot of the ring when
  // `keepSounds` (the local player's); answers how many feet stepped.
  int32_t Play(const Kovan_PropertySet& resource, BH_Gait gait, uint32_t events, int32_t footCount,
               const BH_FootGround& ground, float volume, bool keepSounds);
  // The slot the next kept step takes.
  int32_t GetNextSlot() const { return m_iNext; }

 private:
  int32_t m_aiSlots[kBHFootstepSlots] = {-1, -1, -1, -1, -1};
  int32_t m_iNext = 0;
};
