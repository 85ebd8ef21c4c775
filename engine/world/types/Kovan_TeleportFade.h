#pragma once
// The teleport transition of this machine: message 160 asks for the player's object to
// be moved behind a fade. The screen fades out to the message's colour, the object is
// moved in the frame the screen is covered, and the screen fades back; a message whose
// colour is 0 moves the object at once with nothing drawn. A message arriving while a
// teleport is under way is ignored.
//
// Message 160 payload (44 bytes, little-endian): transform mask (bit 0: position and
// orientation follow), position (3 floats), orientation quaternion (x, y, z, w), fade
// time, a second time (carried, unused), colour 0xAARRGGBB (0: no fade).

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint16_t kKovanMsgTeleport = 160;
inline constexpr uint32_t kKovanTeleportPayloadSize = 44;

enum Kovan_TeleportState : int32_t {
  kKovanTeleportIdle = 0,
  kKovanTeleportFadingOut = 1,
  kKovanTeleportMoving = 2,
  kKovanTeleportFadingIn = 3,
  kKovanTeleportNoRequest = 4,
};

// How the object moves: on the host its server entity (the game's hook first), on a
// client its client object. Installed by the world objects; null entries move nothing.
struct Kovan_TeleportMovers {
  bool (*MoveServer)(uint32_t guid, const Kovan_Vector3& position, const Kovan_Quaternion& orientation);
  bool (*MoveClient)(uint32_t guid, const Kovan_Vector3& position, const Kovan_Quaternion& orientation);
};
void Kovan_TeleportFade_SetMovers(const Kovan_TeleportMovers* movers);
// The game's own move of a server object, offered every host move first: true when it
// took the move, false to leave it to the movers. Installed by the game; null removes it.
using Kovan_TeleportGameHook = bool (*)(uint32_t guid, const Kovan_Vector3& position,
                                        const Kovan_Quaternion& orientation);
void Kovan_Teleport_SetGameHook(Kovan_TeleportGameHook hook);
// The host's move of a server object: the game's hook, then the movers; false when
// nothing was moved.
bool Kovan_Teleport_MoveServerObject(uint32_t guid, const Kovan_Vector3& position,
                                     const Kovan_Quaternion& orientation);

// Idle, nothing requested, overlay 0xff000000, no object.
void Kovan_TeleportFade_Reset();
// Index 0 names the object that is moved (999: none); other indices are ignored.
void Kovan_TeleportFade_SetObject(int32_t index, uint32_t guid);
// A message 160 payload; a payload shorter than the record is refused (the state, 0 as
// for any refused request). The state it enters.
int32_t Kovan_TeleportFade_Start(const uint8_t* payload, uint32_t bytes);
// Once per frame of play, by the frame's time step.
void Kovan_TeleportFade_Update(float seconds);
// Whether the overlay is drawn now, and its colour (alpha from the fade).
bool Kovan_TeleportFade_IsDrawn();
uint32_t Kovan_TeleportFade_GetOverlayColour();
int32_t Kovan_TeleportFade_GetState();
