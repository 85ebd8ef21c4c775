#pragma once
// The character half of the local player's services, over the client humans: the player
// finds its character and the others among them, clears their request bits, updates the
// controlled one's model and draws it in the first-person or third-person pass. The rest
// of the services keep their defaults until their own modules come.

#include "game/player/BH_PlayerServices.h"

class BH_HumanPlayerServices : public BH_PlayerServices {
 public:
  bool FindCharacter(uint32_t id, BH_CharacterView* out) override;
  int32_t CharacterCount() override;
  bool CharacterAt(int32_t index, BH_CharacterView* out) override;
  void ClearHumanFlags(uint32_t id, uint32_t mask) override;
  void ClearActionRequests(uint32_t id, uint32_t mask) override;
  void UpdateModel(uint32_t id, uint32_t attachmentFlags) override;
  // The character's control and the local player's controller over it.
  void TakeControl(uint32_t id, uint32_t controllerGuid) override;
  void ReleaseControl(uint32_t id) override;
  void RunLocalInput(uint32_t id) override;
  void UpdateCharacterCamera(uint32_t id) override;
  // The overlay pass draws the first-person view, the object pass the others.
  void DrawCharacter(uint32_t id, bool overlayPass) override;
  // The follow camera's controls, while no character is controlled.
  bool FollowCameraHasInput() override;
  void FollowCameraCreateInput(uint32_t ownerGuid) override;
  void FollowCameraReleaseInput() override;
  bool FollowCameraActionPressed(int32_t channel) override;
  // The local player's interaction prompt over its controlled human
  // (game/player/BH_HumanPrompt.h) and the HUD's three prompt slots.
  bool CreatePrompt(uint32_t ownerGuid) override;
  void DestroyPrompt() override;
  void RefreshPrompt(uint32_t characterId) override;
  void PromptCandidate(int32_t index, int32_t* kind, uint32_t* id) override;
  bool FirePromptGeneral(int32_t index) override;
  bool FirePromptWeaponPickup(int32_t index) override;
  void PublishPromptKinds(int32_t first, int32_t second, int32_t third) override;
  // The HUD base over the controlled human (game/frontend/BH_HudPlay.h).
  void UpdateHud(uint32_t characterId) override;
};

// The services the program installs.
BH_HumanPlayerServices& BH_HumanPlayerServices_Get();
