/*
 * Joins an AI human's weapon graph to the two halves of that human. Posture, variant and the
 * moving state go through the server human it was built with, while skin, moves and aim go through
 * the client human of the same guid. That client is looked up afresh on each call, so without one
 * the queries give false or 0 and the commands do nothing. The movement bits are the only graph
 * state kept here: SetMovementBits stores them, and they reach the client's flags only when
 * FollowClientMovement is called.
 */
#include "game/characters/BH_HumanWeaponStanceOwner.h"

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/anim/moves/Kovan_MoveComponents.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_EquipmentSkin.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_StanceAnims.h"
#include "game/characters/moves/BH_MotionController.h"

// The graphs read the posture word as their stance word.
static_assert(kBHPostureAlert == kBHStanceWordFirstTable);
// GetStanceWord hands the posture word over unconverted, so both layouts must agree. Moving a bit
// on one side alone stops the build here instead of selecting the wrong table.
static_assert(kBHPostureModeShift == kBHStanceWordVariantShift);

BH_HumanWeaponStanceOwner::BH_HumanWeaponStanceOwner(BH_Human* human)
    : BH_ActorWeaponStanceOwner(human), m_pxHuman(human) {}

// The moving flag is worked out from the whole stored word, not from the bits just passed.
// Clearing the slow bit while the moving bit stays set therefore leaves the human moving.
void BH_HumanWeaponStanceOwner::SetMovementBits(uint32_t bits, bool on) {
  m_uMovement = on ? m_uMovement | bits : m_uMovement & ~bits;
  m_pxHuman->SetBehaviourFlag(kBHBehaviourMoving, (m_uMovement & kBHMovementMoving) != 0);
}

void BH_HumanWeaponStanceOwner::SetCrouched(bool crouched) { m_pxHuman->SetCrouched(crouched); }

uint32_t BH_HumanWeaponStanceOwner::GetStanceWord() const { return m_pxHuman->GetPostureFlags(); }

uint32_t BH_HumanWeaponStanceOwner::GetCharacterVariant() const { return m_pxHuman->GetStanceVariant(); }

void BH_HumanWeaponStanceOwner::SetClientCoverVariant(uint32_t variant) {
  if (BH_HumanClient* client = FindClient()) client->SetCoverVariant(variant);
}

BH_HumanClient* BH_HumanWeaponStanceOwner::FindClient() const { return BH_ClientHuman_Find(m_pxHuman->GetGuid()); }

bool BH_HumanWeaponStanceOwner::HasClientSkin() const {
  const BH_HumanClient* client = FindClient();
  return client != nullptr && client->GetHumanSkin() != nullptr;
}

bool BH_HumanWeaponStanceOwner::HasClientMoves() const {
  const BH_HumanClient* client = FindClient();
  return client != nullptr && client->GetMoves() != nullptr;
}

// The fade-out of the move the client is playing now; a gap anywhere in the chain from client to
// animation gives 0.
float BH_HumanWeaponStanceOwner::GetClientMoveBlendOut() const {
  const BH_HumanClient* client = FindClient();
  const Kovan_Move* move =
      client != nullptr && client->GetMoves() != nullptr ? client->GetMoves()->GetController().GetCurrentMove() : nullptr;
  const Kovan_MoveAnimation* animation = move != nullptr ? move->GetAnimation() : nullptr;
  return animation != nullptr ? animation->m_fFadeOut : 0.0f;
}

// Rewrites three bits of the client's flags and puts the others back as they were read.
void BH_HumanWeaponStanceOwner::FollowClientMovement() {
  BH_HumanClient* client = FindClient();
  if (client == nullptr) return;
  const auto with = [](uint32_t flags, uint32_t bit, bool on) { return on ? flags | bit : flags & ~bit; };
  uint32_t flags = client->GetStateFlags();
  flags = with(flags, kBHClientStepping, (m_uMovement & kBHMovementMoving) != 0);
  flags = with(flags, kBHClientFlag9, (m_uMovement & kBHMovementSlow) != 0);
  flags = with(flags, kBHClientSprinting, (m_uMovement & kBHMovementFast) != 0);
  client->SetStateFlags(flags);
}

void BH_HumanWeaponStanceOwner::PlayClientRegions(bool play) {
  // A client human can be there without a skin, so both are tested.
  if (BH_HumanClient* client = FindClient(); client != nullptr && client->GetHumanSkin() != nullptr)
    client->GetHumanSkin()->PlayAimPlayers(play);
}

void BH_HumanWeaponStanceOwner::LoopClientRegions(bool loop) {
  if (BH_HumanClient* client = FindClient(); client != nullptr && client->GetHumanSkin() != nullptr)
    client->GetHumanSkin()->LoopAimPlayers(loop);
}

void BH_HumanWeaponStanceOwner::AimClientWith(const BH_StanceAnimation& set, bool fast, float facingAngle,
                                              float fade, bool keep) {
  // Only a BH_StanceAnimSet holds a set the client can aim with; another kind of stance animation
  // is ignored.
  const auto* stanceSet = dynamic_cast<const BH_StanceAnimSet*>(&set);
  BH_HumanClient* client = FindClient();
  if (stanceSet == nullptr || client == nullptr) return;
  BH_AimSetRequest request;
  // Only the first set of the request is filled, with a pointer into the stance set and not a
  // copy; the other entries keep their defaults.
  request.m_apxSets[0] = &stanceSet->GetSet();
  request.m_bFast = fast;
  request.m_fAngle = facingAngle;
  request.m_fFade = fade;
  request.m_bKeep = keep;
  client->AimWith(request);
}
