/*
 * Plays a sentry gun's turret animations on the character that mounts it and pins the character to
 * markers on the gun's model. The three moves share one gun guid, kept in the mount move of their
 * controller: mounting writes it from the character's mounted object, the other two read it, and
 * the end of the dismount sets it back to 999. Each start picks its animation before the base
 * start runs, and a marker placement follows the base start. The local player's view mode goes
 * along with these steps, to 5 once mounted and back to 1 at the dismount's finish.
 */
#include "game/characters/moves/BH_SentryMoves.h"

#include <cstdio>
#include <new>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/moves/Kovan_MotionController.h"
#include "engine/core/Kovan_Hash.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/player/BH_PlayerController.h"

namespace {

// The name is hashed once, on the first call, and the kept value serves every later one.
uint32_t StartMarker() {
  static const uint32_t hash = Kovan_Hash_NameNoCase("characterstart");
  return hash;
}

uint32_t AttachMarker() {
  static const uint32_t hash = Kovan_Hash_NameNoCase("characterattach");
  return hash;
}

// The views of the local player's character: the gun's, and the normal one after it.
constexpr int32_t kSentryGunView = 5;
constexpr int32_t kNormalView = 1;

// The local player's own character under its control: its view follows it onto the gun.
bool IsLocalPlayersControlledCharacter(uint32_t guid) {
  const BH_ActorClient* character = BH_ClientActor_Find(guid);
  return character != nullptr && character->IsControlled() && BH_ActorRules_Get().IsLocalPlayerActor(guid);
}

void SetPlayersView(uint32_t guid, int32_t mode, const char* what) {
  BH_SetViewMode(mode);
  std::printf("characters: %u %s, view mode %d\n", guid, what, mode);
  std::fflush(stdout);
}

}  // namespace

void BH_SentryMoves_Create(BH_MotionController* controller) {
  // The controller owns and frees the moves it registers; a link names a registered move.
  auto* mount = new (std::nothrow) BH_Move_Human_MountSentrygun(controller);
  new (std::nothrow) BH_Move_Human_StillSentrygun(controller);
  new (std::nothrow) BH_Move_Human_DismountSentrygun(controller);
  // If the mount move could not be allocated, the other two still exist but have no link leading
  // to them, and each falls back on its own gun field.
  if (mount != nullptr) mount->AddLinkedMove(kBHMoveStillSentrygun);
}

uint32_t BH_SentryMoves_TurretAnimation(uint32_t gunGuid, int32_t entry) {
  const BH_ActorClient* gun = BH_ClientActor_Find(gunGuid);
  BH_ActorInventory* inventory = gun != nullptr ? gun->GetInventory() : nullptr;
  // An empty weapon list is ruled out before the current weapon's id is asked for.
  if (inventory == nullptr || inventory->Weapons().IsEmpty()) return 0;
  const BH_TurretAnimTable* turret = BH_WeaponAnims_GetTurret(inventory->Weapons().GetCurrentId());
  return turret != nullptr ? turret->Get(entry) : 0;
}

BH_Move_Human_Sentrygun::BH_Move_Human_Sentrygun(BH_MotionController* controller, uint32_t moveId,
                                                 const char* name)
    : BH_Move_Human(controller, moveId), m_pszName(name) {
  // Both blends are members, so the pointers given to the base stay valid as long as the move
  // itself.
  AttachOrientationBlend(&m_xOrientation);
  AttachPositionBlend(&m_xPosition);
}

// Returns a reference, so an assignment to the result changes the gun for all three moves. The
// mount move is looked up on each call; the cast gives null when the controller has none, and then
// the caller's own field is used.
uint32_t& BH_Move_Human_Sentrygun::CurrentGun() {
  auto* mount = dynamic_cast<BH_Move_Human_Sentrygun*>(m_pxController->FindMove(kBHMoveMountSentrygun));
  return mount != nullptr ? mount->m_uGun : m_uGun;
}

// The cast is needed because CurrentGun hands out a writable reference; here the value is only
// read.
uint32_t BH_Move_Human_Sentrygun::GetTargetId() const {
  return const_cast<BH_Move_Human_Sentrygun*>(this)->CurrentGun();
}

void BH_Move_Human_Sentrygun::PlayTurretEntry(int32_t entry) {
  const uint32_t animation = BH_SentryMoves_TurretAnimation(CurrentGun(), entry);
  SetAnimations(0, animation);
  Kovan_MoveAnimation* played = GetAnimationObject();
  if (played == nullptr) return;
  // The options and fades belong to the animation object, which can be fetched only after
  // SetAnimations. Zero fades make the turret entry cut in and out without blending.
  played->m_uOptions = kKovanMoveAnimWait;
  played->m_fFadeIn = 0.0f;
  played->m_fFadeOut = 0.0f;
}

// The base's start takes the character's own place; the marker's comes after it.
bool BH_Move_Human_Sentrygun::StartAtGunMarker(const Kovan_ReceivedMessage* message, uint32_t markerHash) {
  if (!BH_Move_Human::Start(message)) return false;
  PlaceAtGunMarker(markerHash);
  return true;
}

void BH_Move_Human_Sentrygun::PlaceAtGunMarker(uint32_t markerHash) {
  const BH_ActorClient* gun = BH_ClientActor_Find(CurrentGun());
  Kovan_Animation_HierarchyInstance* model = gun != nullptr ? gun->GetAnimatedInstance() : nullptr;
  Kovan_Vector3 position;
  Kovan_Matrix33 rotation;
  // The two outputs are used only when the marker was found; otherwise the controller keeps the
  // place the base start gave it.
  if (model == nullptr || !model->GetMarkerTransform(markerHash, &position, &rotation, true)) return;
  m_pxController->SetPosition(position);
  m_pxController->SetOrientation(Kovan_Quaternion::FromMatrix33(rotation));
}

BH_Move_Human_MountSentrygun::BH_Move_Human_MountSentrygun(BH_MotionController* controller)
    : BH_Move_Human_Sentrygun(controller, kBHMoveMountSentrygun, "BH_Move_Human_MountSentrygun") {}

bool BH_Move_Human_MountSentrygun::Start(const Kovan_ReceivedMessage* message) {
  const BH_ActorClient* character = BH_ClientActor_Find(m_pxController->GetOwnerGuid());
  // This has to come first: the animation and the marker are both looked up through the shared
  // gun.
  CurrentGun() = character != nullptr ? character->GetMountedObject() : kBHNoSentryGun;
  PlayTurretEntry(kBHTurretRifleMount);
  if (!StartAtGunMarker(message, StartMarker())) return false;
  const uint32_t guid = m_pxController->GetOwnerGuid();
  // Reached only after a successful start, so a refused one leaves the player's view alone.
  if (BH_ClientActor_Find(CurrentGun()) != nullptr && IsLocalPlayersControlledCharacter(guid))
    SetPlayersView(guid, kSentryGunView, "gets onto its sentry gun");
  return true;
}

BH_Move_Human_StillSentrygun::BH_Move_Human_StillSentrygun(BH_MotionController* controller)
    : BH_Move_Human_Sentrygun(controller, kBHMoveStillSentrygun, "BH_Move_Human_StillSentrygun") {
  // Persistent: the character stays on the gun until something else starts.
  m_uFlags |= kKovanMoveHold;
}

// Names no gun itself but relies on the one the mount stored, and moves the character from the
// start marker to the attach marker.
bool BH_Move_Human_StillSentrygun::Start(const Kovan_ReceivedMessage* message) {
  PlayTurretEntry(kBHTurretStill);
  return StartAtGunMarker(message, AttachMarker());
}

BH_Move_Human_DismountSentrygun::BH_Move_Human_DismountSentrygun(BH_MotionController* controller)
    : BH_Move_Human_Sentrygun(controller, kBHMoveDismountSentrygun, "BH_Move_Human_DismountSentrygun") {}

bool BH_Move_Human_DismountSentrygun::Start(const Kovan_ReceivedMessage* message) {
  // The entry is picked while the shared gun is still set, since Finish forgets it. No marker is
  // used here, so the character keeps the place the base start takes.
  PlayTurretEntry(kBHTurretRifleDismount);
  if (!BH_Move_Human::Start(message)) return false;
  // With nothing to play the move is over before its first update, which then never
  // finishes it: getting off ends here.
  if (IsFinished()) Finish();
  return true;
}

// Replaces the base's finish: getting off gives the local player its normal view back and
// forgets the gun.
void BH_Move_Human_DismountSentrygun::Finish() {
  const uint32_t guid = m_pxController->GetOwnerGuid();
  if (IsLocalPlayersControlledCharacter(guid)) SetPlayersView(guid, kNormalView, "gets off its sentry gun");
  CurrentGun() = kBHNoSentryGun;
}
