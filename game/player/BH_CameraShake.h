#pragma once
// Camera shakes: a small rotation of the view made of three sine oscillators (pitch, yaw
// and roll) whose strength may fade over the shake's life along one of seven envelope
// curves. A global shake (owner 999) reaches every viewport at full strength; an attached
// one follows its owner and is felt within a radius of it, weaker with distance. At most
// eight live at once in a fixed pool: a request while all eight run is dropped and never
// takes a running one's place. The world update steps the pool once a frame on the game's
// time (nothing moves while the game is paused) and then turns each viewport's camera by
// the live shakes, in slot order.
//
// A definition is a property set of "Players" named by the shake's hash (a missing key
// reads as 0). Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kBHCameraShakeSlots = 8;
inline constexpr uint32_t kBHCameraShakeNoOwner = 999;
// The definition's flags: felt only in the owner's own viewport; at full strength there.
inline constexpr uint32_t kBHCameraShakeOwnViewportOnly = 1u << 0;
inline constexpr uint32_t kBHCameraShakeFullInOwnViewport = 1u << 1;

// The definition's keys; "Duration" and "Range" are named.
inline constexpr uint32_t kBHCameraShakeAmplitudeKeys[3] = {0x87257BAE, 0xCB96B180, 0x1C61595D};
inline constexpr uint32_t kBHCameraShakeFrequencyKeys[3] = {0xFFF7C135, 0x2D7AACC7, 0x847D7B76};
inline constexpr uint32_t kBHCameraShakeCurveKey = 0x05AA00EF;
inline constexpr uint32_t kBHCameraShakeOwnViewportOnlyKey = 0x8DC7BCFA;
inline constexpr uint32_t kBHCameraShakeFullInOwnViewportKey = 0x62356B95;

// One slot. Amplitudes, frequencies and signs are (pitch, yaw, roll); amplitudes in
// radians, frequencies in radians per second.
struct BH_CameraShake {
  bool m_bActive = false;
  bool m_bGlobal = false;
  uint32_t m_uFlags = 0;
  float m_afAmplitude[3] = {};  // after the envelope
  float m_afBaseAmplitude[3] = {};
  float m_afFrequency[3] = {};
  float m_fElapsed = 0.0f;
  float m_fDuration = 0.0f;  // 0 or less: never ends by itself
  float m_fRadiusSquared = 0.0f;
  float m_fScale = 1.0f;
  int32_t m_iCurve = 0;
  float m_afSign[3] = {1.0f, 1.0f, 1.0f};
  uint32_t m_uOwner = kBHCameraShakeNoOwner;
  int32_t m_iViewport = -1;  // 0 when the owner is the local player's character
  Kovan_Vector3 m_xPosition;
};

// The curve's strength at p = elapsed / duration within [0, 1] (1 without a duration):
// 1 p, 2 1 - p, 3 p^e, 4 1 - p^e, 5 p^(1/e), 6 1 - p^(1/e), 7 sin(pi p); any other 1.
float BH_CameraShake_Envelope(int32_t curve, float elapsed, float duration);

// The rotation one slot adds to a camera at `cameraPosition` in viewport `viewport`; false
// when the shake is not felt there.
bool BH_CameraShake_Rotation(const BH_CameraShake& shake, int32_t viewport, const Kovan_Vector3& cameraPosition,
                             Kovan_Matrix33* rotation);

// Where the shakes look for their owners: a position (an entity's, else a cutscene actor's
// bound to the guid) and whether the guid is the local player's character. Tests install
// their own; null puts the game's back.
struct BH_CameraShakeWorld {
  bool (*m_pfnFindPosition)(uint32_t guid, Kovan_Vector3* position);
  bool (*m_pfnIsLocalCharacter)(uint32_t guid);
};
void BH_CameraShake_SetWorld(const BH_CameraShakeWorld* world);

// Starts the shake named `shake` for `owner` (999: global). A hash of 0 or no definition
// does nothing. An attached shake with a duration starts only where it can be felt: not
// at all when it is for the owner's viewport only and the owner is not local, always for
// a local owner at full strength in its viewport, else when some viewport's camera lies
// strictly within its range.
void BH_CameraShake_Start(uint32_t shake, uint32_t owner);
// Advances every live shake by `gameSeconds` (0 while paused: they hold).
void BH_CameraShake_UpdateAll(float gameSeconds);
// Turns the camera of each viewport by the shakes it feels; the current viewport stays.
void BH_CameraShake_ApplyAll();
// Every slot free: at a level's start and close.
void BH_CameraShake_StopAll();
const BH_CameraShake& BH_CameraShake_GetSlot(int32_t index);
int32_t BH_CameraShake_CountActive();
