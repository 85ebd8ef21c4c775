#pragma once
// What the local player asks of the parts of the game that are still to come: the
// characters (client humans, their cameras, controls, models and draws), the follow
// camera, the interaction prompt, the world items, the HUD, the multiplayer rules and
// the audio listener. Each arrives with its own module, which overrides the operation in
// an installed object; the defaults answer that nothing exists and do nothing.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// Character state bit: controlled from another machine.
inline constexpr uint32_t kBHCharacterRemotelyControlled = 0x20;
// Character kind of a player character.
inline constexpr int32_t kBHCharacterKindPlayer = 2;

// What the local player reads of one client character.
struct BH_CharacterView {
  uint32_t m_uId = 999;
  Kovan_Vector3 m_xPosition;
  float m_fHealth = 0.0f;
  uint32_t m_uStateFlags = 0;
  int32_t m_iKind = 0;
  bool m_bDeleted = false;
  uint32_t m_uHumanFlags = 0;
  // The pickup the character touches, 999 none.
  uint32_t m_uTouchedPickup = 999;
};

class BH_PlayerServices {
 public:
  virtual ~BH_PlayerServices() = default;

  // Client characters: one by id, and all of them by index.
  virtual bool FindCharacter(uint32_t id, BH_CharacterView* out) {
    (void)id;
    (void)out;
    return false;
  }
  virtual int32_t CharacterCount() { return 0; }
  virtual bool CharacterAt(int32_t index, BH_CharacterView* out) {
    (void)index;
    (void)out;
    return false;
  }
  // The character's release and take-control operations.
  virtual void ReleaseControl(uint32_t id) { (void)id; }
  virtual void TakeControl(uint32_t id, uint32_t controllerGuid) {
    (void)id;
    (void)controllerGuid;
  }
  virtual void ClearHumanFlags(uint32_t id, uint32_t mask) {
    (void)id;
    (void)mask;
  }
  virtual void ClearActionRequests(uint32_t id, uint32_t mask) {
    (void)id;
    (void)mask;
  }
  // Synchronises the body with the model when the server side lives on this machine.
  virtual void SyncServerBody(uint32_t id) { (void)id; }
  // Sends the controller's pending command message to the character.
  virtual void RunLocalInput(uint32_t id) { (void)id; }
  // Updates the animated model (when there is one) at the character's place.
  virtual void UpdateModel(uint32_t id, uint32_t attachmentFlags) {
    (void)id;
    (void)attachmentFlags;
  }
  // The character's camera operation.
  virtual void UpdateCharacterCamera(uint32_t id) { (void)id; }
  virtual void DrawCharacter(uint32_t id, bool overlayPass) {
    (void)id;
    (void)overlayPass;
  }
  // The value the HUD shows for the selected weapon, 0 without one.
  virtual int32_t SelectedWeaponValue(uint32_t id) {
    (void)id;
    return 0;
  }
  // Whether the global entity freeze is on.
  virtual bool IsEntityFreezeOn() { return false; }

  // The follow camera.
  virtual void FollowCameraUpdate() {}
  virtual void FollowCameraApply() {}
  virtual void FollowCameraFollow(uint32_t first, float maximumDistance) {
    (void)first;
    (void)maximumDistance;
  }
  virtual void FollowCameraSetSecondTarget(uint32_t second) { (void)second; }
  virtual void FollowCameraSetOrientation(const Kovan_Matrix33& orientation) { (void)orientation; }
  virtual bool FollowCameraHasInput() { return false; }
  virtual void FollowCameraCreateInput(uint32_t ownerGuid) { (void)ownerGuid; }
  virtual void FollowCameraReleaseInput() {}
  virtual bool FollowCameraActionPressed(int32_t channel) {
    (void)channel;
    return false;
  }

  // The interaction prompt owned by the local player.
  virtual bool CreatePrompt(uint32_t ownerGuid) {
    (void)ownerGuid;
    return false;
  }
  virtual void DestroyPrompt() {}
  virtual void RefreshPrompt(uint32_t characterId) { (void)characterId; }
  // Candidate 0..2: its kind (0 none) and id.
  virtual void PromptCandidate(int32_t index, int32_t* kind, uint32_t* id) {
    (void)index;
    *kind = 0;
    *id = 999;
  }
  // The general rule and the weapon pick-up rule; whether the candidate fired.
  virtual bool FirePromptGeneral(int32_t index) {
    (void)index;
    return false;
  }
  virtual bool FirePromptWeaponPickup(int32_t index) {
    (void)index;
    return false;
  }
  // A world item's definition: its item kind and property set; false when the id names none.
  virtual bool WorldItemDefinition(uint32_t id, int32_t* kind, uint32_t* setHash) {
    (void)id;
    (void)kind;
    (void)setHash;
    return false;
  }

  // The HUD of the controlled character, stepped once a frame (999: none is controlled,
  // and a HUD kept goes).
  virtual void UpdateHud(uint32_t characterId) { (void)characterId; }
  // The HUD's values.
  virtual void PublishPromptKinds(int32_t first, int32_t second, int32_t third) {
    (void)first;
    (void)second;
    (void)third;
  }
  virtual void SetHudWeapon(int32_t value) { (void)value; }
  virtual void SetHudCandidateValue(int32_t index, int32_t value) {
    (void)index;
    (void)value;
  }
  virtual void PlaySpawnRequestCue() {}
  // Draws the screen text (terminated) in the font, rectangle and colour given.
  virtual void DrawScreenText(uint32_t fontHash, const float rectangle[4], uint32_t colour, uint32_t flags,
                              const char* text);

  // The multiplayer rules: the respawn delay for a human flag (0 the normal one).
  virtual float RespawnDelay(uint32_t humanFlag) {
    (void)humanFlag;
    return 10.0f;
  }
  virtual void ShowRespawnCountdown(bool shown, float seconds) {
    (void)shown;
    (void)seconds;
  }
  virtual void ToggleScoreboardRequest() {}

  // The entity audio listener 0 follows (0 none).
  virtual void SetListenerEntity(uint32_t id) { (void)id; }
};

// The installed services, or the defaults; null installs the defaults.
void BH_PlayerServices_Install(BH_PlayerServices* services);
BH_PlayerServices& BH_PlayerServices_Get();
