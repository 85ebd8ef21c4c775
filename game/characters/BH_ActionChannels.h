#pragma once
// The character's action channels, as the control schemes bind them and the controllers
// and the cover phases read them.

#include <cstdint>

// Action channels read across the game.
enum BH_Channel : int32_t {
  kBHChannelTurn = 0,
  kBHChannelTilt = 1,
  kBHChannelMouseTurn = 2,
  kBHChannelMouseTilt = 3,
  kBHChannelForward = 4,
  kBHChannelStrafe = 5,
  kBHChannelAimStart = 6,
  kBHChannelAimStop = 7,
  kBHChannelAimHold = 8,
  kBHChannelUse = 9,
  kBHChannelPause = 10,
  kBHChannelInfo = 11,
  kBHChannelTimeFreeze = 12,
  kBHChannelSkipCutscene = 19,
  kBHChannelNightVision = 24,
  kBHChannelWeaponMenu = 30,
  kBHChannelWeaponPrevious = 35,
  kBHChannelWeaponNext = 39,
  kBHChannelWeaponSwap = 45,
  kBHChannel48 = 48,
  kBHChannelCover = 49,
  kBHChannelKillMove = 50,
  kBHChannelViewToggle = 51,
  kBHChannelFire = 52,
  kBHChannelFireHeld = 53,
  kBHChannelFireReleased = 54,
  kBHChannelSprint = 56,
  kBHChannelCrouch = 58,
  kBHChannelMantle = 59,
  kBHChannelReload = 61,
  kBHChannelPickUp = 62,
  kBHChannelThrow = 64,
  kBHChannelMenuUp = 67,
};
