#pragma once
// The game's own console variables that the front end, the menus and the HUD pages read
// by name, registered once at game init and kept for the whole run (the level number and
// the health bars too: the game keeps writing them after the first level, so the console
// keeps knowing them). The HUD's state values are read-only: the game writes them, the
// console may not. The interaction prompt's two commands print a slot's prompt.

#include <cstdint>

inline constexpr int32_t kBHPromptSlots = 3;

struct BH_GameVariables {
  int32_t m_iLevelNumber = 0;
  int32_t m_iControlScheme = 0;  // a change rebuilds the local player's controls
  int32_t m_aiActionPrompt[kBHPromptSlots] = {};
  float m_fFiringFrustum = 30.0f;
  int32_t m_iDebugDisplayGuid = 999;
  int32_t m_iResolutionIndex = 0;
  // The game's control values; building the control settings pushes theirs in. The
  // sensitivities are 2 raised to the settings' default exponents -1.2 and -0.8.
  bool m_bAutoCenterCamera = false;
  bool m_bTiltInvertAxis = false;
  float m_fTiltSensitivity = 0.43527528f;
  float m_fTurnSensitivity = 0.57434918f;
  bool m_bAimAssist = false;
  bool m_bLookAssist = true;
  bool m_bMenuAutoCenter = false;
  bool m_bMenuInvertX = false;
  bool m_bMenuInvertY = false;
  bool m_bMenuVibrations = true;
  bool m_bMenuLeftHanded = false;
  bool m_bMenuSimpleMovement = false;
  float m_fMenuXSensitivity = 0.0f;
  float m_fMenuYSensitivity = 0.0f;
  bool m_bGodMode = false;
  int32_t m_iCameraMode = 0;
  bool m_bFreezeTime = false;
  bool m_bInfiniteAmmo = false;
  float m_fDialogMaxTimeout = 1.0f;
  bool m_bHudRender = true;
  float m_afHealthParametric[5] = {};
  bool m_bFpsRender = false;
  bool m_bFpsReset = true;
  // Refreshed as the menus draw, for the HUD pages' paused look.
  bool m_bHudGamePaused = false;
  // Set by the radar; read by the objective's HUD text.
  float m_fCurrentObjectiveDistance = 0.0f;
};

BH_GameVariables& BH_GameVariables_Get();
void BH_ConsoleVars_RegisterPermanent();
// The text key name of a prompt kind; null for a kind without one (0, 6, 7, 18 on).
const char* BH_Interaction_PromptKey(int32_t kind);
