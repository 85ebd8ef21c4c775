/*
 * Answers the local player's calls about characters, control, prompt, HUD and follow camera,
 * mostly by passing them to the module that does the work. Calls that need the human itself look
 * it up afresh by id or index, and the class holds no fields, so no human pointer outlives a call.
 * Where that lookup finds nothing, the query returns false or the action is dropped. FindCharacter
 * and CharacterAt share one helper that fills the caller's view.
 */
#include "game/characters/BH_HumanPlayerServices.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanClientServices.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_HudPlay.h"
#include "game/player/BH_HumanPrompt.h"
#include "game/player/BH_SpectatorCameraInput.h"
#include "game/player/BH_PlayerControllerHuman.h"

namespace {

// The output must not be null. The kind is derived from the request bits: kBHCharacterKindPlayer
// when kBHRequestServerPlayer is set, otherwise 0. A deleted human is still described, so callers
// have to check m_bDeleted themselves.
void Describe(const BH_HumanClient& human, BH_CharacterView* out) {
  out->m_uId = human.GetGuid();
  out->m_xPosition = human.GetLatestPosition();
  out->m_fHealth = human.GetHealth();
  out->m_uStateFlags = human.GetStateFlags();
  out->m_iKind = (human.GetRequests() & kBHRequestServerPlayer) != 0 ? kBHCharacterKindPlayer : 0;
  out->m_bDeleted = human.IsDeleted();
  out->m_uHumanFlags = human.GetRequests();
  out->m_uTouchedPickup = human.GetTouchedPickup();
}

// Having no character camera counts as first person, and the mode is then not read at all. With a
// camera, only mode 0 is first person.
bool IsFirstPersonView() {
  BH_HumanClientServices& services = BH_HumanClientServices_Get();
  return !services.HasCharacterCamera() || services.CameraMode() == 0;
}

}  // namespace

// On false the view is left untouched, so its contents mean something only after true.
bool BH_HumanPlayerServices::FindCharacter(uint32_t id, BH_CharacterView* out) {
  const BH_HumanClient* human = BH_ClientHuman_Find(id);
  if (human == nullptr) return false;
  Describe(*human, out);
  return true;
}

int32_t BH_HumanPlayerServices::CharacterCount() { return BH_ClientHuman_Count(); }

bool BH_HumanPlayerServices::CharacterAt(int32_t index, BH_CharacterView* out) {
  const BH_HumanClient* human = BH_ClientHuman_At(index);
  if (human == nullptr) return false;
  Describe(*human, out);
  return true;
}

// The mask names the bits to clear. They belong to the same request word that Describe reports as
// m_uHumanFlags, so a later view reflects the change.
void BH_HumanPlayerServices::ClearHumanFlags(uint32_t id, uint32_t mask) {
  if (BH_HumanClient* human = BH_ClientHuman_Find(id)) human->SetRequests(mask, false);
}

void BH_HumanPlayerServices::ClearActionRequests(uint32_t id, uint32_t mask) { ClearHumanFlags(id, mask); }

// The character's own frame has advanced the pose; this places it with the player's
// attachment flags without stepping the animations a second time.
void BH_HumanPlayerServices::UpdateModel(uint32_t id, uint32_t attachmentFlags) {
  BH_HumanClient* human = BH_ClientHuman_Find(id);
  // One null test covers both an unknown id and a human that has no animated instance.
  Kovan_Animation_HierarchyInstance* instance = human != nullptr ? human->GetAnimatedInstance() : nullptr;
  if (instance == nullptr) return;
  Kovan_Matrix33 orientation;
  human->GetLatestOrientationMatrix(&orientation);
  instance->Update(human->GetLatestPosition(), orientation, 0.0f, attachmentFlags);
}

void BH_HumanPlayerServices::DrawCharacter(uint32_t id, bool overlayPass) {
  BH_HumanClient* human = BH_ClientHuman_Find(id);
  // Exactly one of the two passes draws the human. In first person the overlay pass matches (true
  // == true) and the object pass does not; in any other camera mode it is the reverse.
  if (human != nullptr && overlayPass == IsFirstPersonView()) human->RenderFirstPersonModel();
}

void BH_HumanPlayerServices::TakeControl(uint32_t id, uint32_t controllerGuid) {
  BH_HumanClient* human = BH_ClientHuman_Find(id);
  // Leaving here also keeps the local controller from being taken for an id that has no human.
  if (human == nullptr) return;
  human->TakeControl(controllerGuid);
  human->CreateMantleControl();
  BH_PlayerControl_Take(id);
}

void BH_HumanPlayerServices::ReleaseControl(uint32_t id) {
  // Undoes TakeControl in the opposite order. The local controller is released before the lookup,
  // so it is let go even when the human no longer exists.
  BH_PlayerControl_Release(id);
  if (BH_HumanClient* human = BH_ClientHuman_Find(id)) human->ReleaseControl();
}

void BH_HumanPlayerServices::RunLocalInput(uint32_t id) { BH_PlayerControl_Run(id); }

void BH_HumanPlayerServices::UpdateCharacterCamera(uint32_t id) { BH_PlayerControl_UpdateCamera(id); }

bool BH_HumanPlayerServices::CreatePrompt(uint32_t ownerGuid) { return BH_HumanPrompt_Create(ownerGuid); }
void BH_HumanPlayerServices::DestroyPrompt() { BH_HumanPrompt_Destroy(); }
void BH_HumanPlayerServices::RefreshPrompt(uint32_t characterId) { BH_HumanPrompt_Refresh(characterId); }
void BH_HumanPlayerServices::PromptCandidate(int32_t index, int32_t* kind, uint32_t* id) {
  BH_HumanPrompt_Candidate(index, kind, id);
}
bool BH_HumanPlayerServices::FirePromptGeneral(int32_t index) { return BH_HumanPrompt_FireGeneral(index); }
bool BH_HumanPlayerServices::FirePromptWeaponPickup(int32_t index) { return BH_HumanPrompt_FirePickup(index); }
void BH_HumanPlayerServices::PublishPromptKinds(int32_t first, int32_t second, int32_t third) {
  // Writes straight into the shared game variables, replacing all three slots on each call.
  int32_t* slots = BH_GameVariables_Get().m_aiActionPrompt;
  slots[0] = first;
  slots[1] = second;
  slots[2] = third;
}

void BH_HumanPlayerServices::UpdateHud(uint32_t characterId) { BH_HudPlay_Update(characterId); }

BH_HumanPlayerServices& BH_HumanPlayerServices_Get() {
  // Built on the first call and shared by every caller after that.
  static BH_HumanPlayerServices services;
  return services;
}

bool BH_HumanPlayerServices::FollowCameraHasInput() { return BH_SpectatorCameraInput_Exists(); }
// The owner's guid is ignored; the follow camera's input is created without one.
void BH_HumanPlayerServices::FollowCameraCreateInput(uint32_t) { BH_SpectatorCameraInput_Create(); }
void BH_HumanPlayerServices::FollowCameraReleaseInput() { BH_SpectatorCameraInput_Release(); }
bool BH_HumanPlayerServices::FollowCameraActionPressed(int32_t channel) {
  return BH_SpectatorCameraInput_IsPressed(channel);
}
