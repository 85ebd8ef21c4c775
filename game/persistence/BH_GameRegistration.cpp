/*
 * Connects the level flow's registration calls to the game's modules. Most overrides run the base
 * seam's version first and then pass the same event to the console tables, the menus, storage or
 * the profile, while the queries, the per-frame menu and storage steps and the save icon go
 * straight to those modules. The class adds no data members of its own: what it reads and writes
 * lives in the profile, the game variables and the other modules. Changing the profile's mission
 * and saving the profile are separate calls, so the flow decides when progress is saved.
 */
#include "game/persistence/BH_GameRegistration.h"

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_HudPages.h"
#include "game/frontend/BH_InGameMenus.h"
#include "game/frontend/BH_TuningVariables.h"
#include "game/options/BH_OptionsCommands.h"
#include "game/persistence/BH_Profile.h"
#include "game/persistence/BH_ProfileFile.h"
#include "game/persistence/BH_Storage.h"
#include "game/persistence/BH_StorageIcon.h"

BH_GameRegistration& BH_GameRegistration_Get() {
  static BH_GameRegistration registration;
  return registration;
}

void BH_GameRegistration::RegisterStorageCommands() {
  BH_RegistrationSeam::RegisterStorageCommands();
  BH_Storage_RegisterConsole();
}

void BH_GameRegistration::RegisterStaticTables() {
  BH_RegistrationSeam::RegisterStaticTables();
  BH_ConsoleTable_RegisterGame();
}

void BH_GameRegistration::RegisterSettings() {
  BH_RegistrationSeam::RegisterSettings();
  BH_Options_RegisterConsole();
}

void BH_GameRegistration::RegisterPermanentVariables() {
  BH_RegistrationSeam::RegisterPermanentVariables();
  BH_ConsoleVars_RegisterPermanent();
}

// The icons are loaded here as well as the variables, so whatever calls this on a level load also
// renews the save icon's textures.
void BH_GameRegistration::RegisterPerLevelVariables() {
  BH_RegistrationSeam::RegisterPerLevelVariables();
  BH_ConsoleVars_RegisterPerLevel();
  // A level load moves texture slots.
  BH_Storage_LoadIcons();
}

// The game variables keep their own copy of the level number, so a change has to come through here
// for the seam and the copy to agree.
void BH_GameRegistration::SetLevelNumber(int32_t number) {
  BH_RegistrationSeam::SetLevelNumber(number);
  BH_GameVariables_Get().m_iLevelNumber = number;
}

void BH_GameRegistration::RegisterInGameMenuCommands() {
  BH_RegistrationSeam::RegisterInGameMenuCommands();
  BH_Menus_Init();
}

void BH_GameRegistration::DropInGameMenuCommands() {
  BH_RegistrationSeam::DropInGameMenuCommands();
  BH_Menus_Shutdown();
}

void BH_GameRegistration::UpdateInGameMenus() { BH_Menus_Update(); }

void BH_GameRegistration::DrawMenuOverlay() { BH_Menus_Draw(); }

// Storage advances by the platform's game frame time, whereas DrawSaveIcon hands the icon the
// clock's milliseconds.
void BH_GameRegistration::UpdateStorage() {
  BH_Storage_Update(BH_Seams_Get().m_pxPlatform->GetGameFrameTime());
}

bool BH_GameRegistration::IsBlockingMenuOpen() { return BH_HUD_AnyBlockingPageOpen(); }

void BH_GameRegistration::DrawSaveIcon() {
  BH_Storage_DrawIcon(static_cast<float>(Kovan_PC_GetBackBufferWidth()),
                      static_cast<float>(Kovan_PC_GetBackBufferHeight()), Kovan_Time_GetMilliseconds());
}

uint32_t BH_GameRegistration::GetProfileCheckpointId() { return BH_Profile_Get().m_uCheckpoint; }
int32_t BH_GameRegistration::GetProfileMission() { return static_cast<int32_t>(BH_Profile_Get().m_uMission); }

// Mission and checkpoint are set together, because a checkpoint id belongs to the mission it was
// reached in.
void BH_GameRegistration::SetProfileMission(int32_t mission, uint32_t checkpointId) {
  BH_RegistrationSeam::SetProfileMission(mission, checkpointId);
  BH_Profile& profile = BH_Profile_Get();
  profile.m_uMission = static_cast<uint32_t>(mission);
  profile.m_uCheckpoint = checkpointId;
}

void BH_GameRegistration::SaveSettings() {
  BH_RegistrationSeam::SaveSettings();
  BH_Profile_SaveSettings();
}

void BH_GameRegistration::SaveCheckpointFile() {
  BH_RegistrationSeam::SaveCheckpointFile();
  BH_Profile_SaveCheckpoint();
}

void BH_GameRegistration::CompleteMission() {
  BH_RegistrationSeam::CompleteMission();
  BH_Profile_Get().CompleteMission();
}

// Records the call by name itself and does not run the base version, then starts the level.
void BH_GameRegistration::StartNextLevel() {
  BH_Seams_Record("Registration.StartNextLevel");
  BH_Mission_StartNextLevel();
}

// The answer is constant, so a caller polling this gets no profile change from it.
bool BH_GameRegistration::TakeProfileChangedSignal() { return false; }
