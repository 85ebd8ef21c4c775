#pragma once
// The local player's control of the client human it took: the player controller over the
// human, its motion input, the stick's locomotion and the human's camera. Once a frame
// the controller reads the channels into the human's requests, the locomotion turns the
// move vector into a step along the human's facing, and the 0x8074 state record (pose,
// motion, control bits) goes to the human's server side, which places the character; the
// camera step then frames the human. One at a time; main thread.

#include <cstdint>

class BH_CharacterCamera;
class BH_PlayerController;

// Makes the control of the client human with the id (nothing when there is none) and
// applies the current control scheme to its controller.
void BH_PlayerControl_Take(uint32_t id);
// Drops the control when it is of that id.
void BH_PlayerControl_Release(uint32_t id);
// One frame of the control of that id.
void BH_PlayerControl_Run(uint32_t id);
// Resets the controller of that id (its move and its input let go, the view mode back in
// range), as when play is taken from the character; nothing when another id is controlled.
void BH_PlayerControl_Reset(uint32_t id);
// The controller in force, or null.
BH_PlayerController* BH_PlayerControl_GetController();
// Rebuilds the controller of that id with the current scheme (the scheme changed).
void BH_PlayerControl_Rebuild(uint32_t id);
// The camera step of the controlled human of that id: its camera follows it and is
// written into the render camera.
void BH_PlayerControl_UpdateCamera(uint32_t id);
// The controlled human's camera, or null.
const BH_CharacterCamera* BH_PlayerControl_GetCamera();
// The console commands of the controlled human's sentry gun: "BH.Player.UseSentryGun
// <gun guid>" takes the gun, "BH.Player.LeaveSentryGun" leaves it, and
// "BH.Player.IsOnSentryGun" prints 1 while the human is mounted on a gun, else 0.
void BH_PlayerControl_RegisterSentryGunCommands();
// BH.Player.ThrowGrenade <template>: the controlled human throws (for scripted runs).
void BH_PlayerControl_RegisterThrowCommand();
