#pragma once
// Named pad vibration effects: each is loaded on first use from the PC variant of its
// property set (category 0x68BF6021: the type and up to three segment sets per motor)
// and played through the engine's force feedback, globally, at a place, or, for the
// scripted rumble, from values the message carries into the effect named "Message".
// A type-1 effect runs at most one instance at a time; its handle is released a little
// after the instance ends.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kBHVibrationCategory = 0x68BF6021u;

struct BH_VibrationEffectInfo {
  bool m_abTracks[2] = {false, false};
  int32_t m_iType = 0;
  int32_t m_iInstance = -1;
};

// Loads the effect unless it is known; a name of 0 does nothing. False when neither of
// its tracks could be built (a later call tries again).
bool BH_VibrationEffects_Ensure(uint32_t nameHash);
bool BH_VibrationEffects_GetInfo(uint32_t nameHash, BH_VibrationEffectInfo* out);

// -1 while a menu pauses the game, for an unknown effect or one of a type other than
// 0 and 1.
int32_t BH_VibrationEffects_Play(uint32_t nameHash, bool held, float speed);
// Whatever the effect's type: full strength within `nearDistance` of the listener,
// nothing beyond `farDistance`.
int32_t BH_VibrationEffects_PlayAt(uint32_t nameHash, const Kovan_Vector3& position, float farDistance,
                                   float nearDistance, int32_t plays, float top, float bottom, float speed,
                                   bool held);

// One track's segment of a scripted rumble; a count of 0 or less leaves the motor still.
struct BH_VibrationCustomTrack {
  float m_fEnd = 0.0f;
  float m_fStart = 0.0f;
  float m_fRate = 0.0f;
  int32_t m_iCount = 0;
  int32_t m_iCurve = 0;
};
// -1 before "Message" was loaded this session, while paused, or while its instance runs.
int32_t BH_VibrationEffects_PlayCustom(const BH_VibrationCustomTrack& motor0,
                                       const BH_VibrationCustomTrack& motor1);

// The scripted rumble's message (0x805E, 32 bytes: two levels and a rate per track as
// floats, track 1 first, then the two counts): false, and nothing plays, for another
// length or a level or rate that is not a finite number.
inline constexpr uint16_t kBHMsgScriptedVibration = 0x805E;
inline constexpr uint32_t kBHScriptedVibrationSize = 32;
bool BH_VibrationEffects_OnScriptedMessage(const uint8_t* payload, uint32_t length);

// The clean-up of finished type-1 instances, at most every 0.2 s of game time (at once
// when forced).
void BH_VibrationEffects_Update(bool force, float gameSeconds);
// Every effect forgotten and the first screen's player again (the session's end; the
// engine's pools go with it).
void BH_VibrationEffects_Clear();
// The local player's character on a screen: positional effects measure their distance
// from the entity, and the effects play for that screen's player.
void BH_VibrationEffects_SetPlayer(int32_t screen, uint32_t entity);
