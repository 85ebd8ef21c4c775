#pragma once
// The game's registrations and the profile behind the flow: the storage console entries,
// the console tables, the per-frame settings and storage steps, and the profile's
// mission and checkpoint as the level flow reads and writes them. Each call is also
// recorded, as the flow's seams are.

#include "game/flow/BH_Seams.h"

class BH_GameRegistration : public BH_RegistrationSeam {
 public:
  void RegisterPermanentVariables() override;
  void RegisterPerLevelVariables() override;
  void SetLevelNumber(int32_t number) override;
  void RegisterInGameMenuCommands() override;
  void DropInGameMenuCommands() override;
  void RegisterStorageCommands() override;
  void RegisterStaticTables() override;
  void RegisterSettings() override;
  void UpdateInGameMenus() override;
  void DrawMenuOverlay() override;
  void UpdateStorage() override;
  bool IsBlockingMenuOpen() override;
  void DrawSaveIcon() override;
  uint32_t GetProfileCheckpointId() override;
  int32_t GetProfileMission() override;
  void SetProfileMission(int32_t mission, uint32_t checkpointId) override;
  void SaveSettings() override;
  void SaveCheckpointFile() override;
  void CompleteMission() override;
  void StartNextLevel() override;
  bool TakeProfileChangedSignal() override;
};

BH_GameRegistration& BH_GameRegistration_Get();
