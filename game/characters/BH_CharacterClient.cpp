/*
 * Turns a character's records, messages and damage events into what this machine shows and hears:
 * the posed skin, stumps, gibs, cries, footsteps, landings and the ragdoll. FrameUpdate drives the
 * steady work, with the base class first and the skin posed before footsteps read its events.
 * Damage arrives through OnHit and OnKilled, while lost regions also come by their own message and
 * in the net record's mask; these paths meet in m_xRegions, whose newly removed bits go to
 * ShowRemoved. The skin and its instance may be absent, so the methods that use them check first.
 */
#include "game/characters/BH_CharacterClient.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorHitEffects.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_CharacterReactions.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_TimedRequest.h"
#include "game/characters/BH_HumanItems.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveHuman.h"
#include "game/objects/BH_Gib.h"
#include "game/objects/BH_GuidTable.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_SurfaceEffects.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/world/BH_GameFlowLink.h"

namespace {

// Holds plain pointers, not ownership: the constructor inserts each character and the destructor
// takes it out, so a lookup cannot return one that is gone.
BH_GuidTable<BH_CharacterClient> g_xCharacterClients;

float F32At(const uint8_t* bytes, uint32_t offset) {
  return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes + offset));
}

}  // namespace

BH_CharacterClient* BH_ClientCharacter_Find(uint32_t guid) { return g_xCharacterClients.Find(guid); }
int32_t BH_ClientCharacter_Count() { return g_xCharacterClients.Count(); }
std::vector<BH_CharacterClient*> BH_ClientCharacter_All() { return g_xCharacterClients.All(); }

// The skin object exists from the start, but its model is built only in ApplyProperties. Code that
// animates must therefore check the instance and not just the skin.
BH_CharacterClient::BH_CharacterClient(uint16_t typeWord)
    : BH_ActorClient(typeWord), m_pxSkin(std::make_unique<BH_CharacterSkin>(GetGuid())) {
  g_xCharacterClients.Insert(this);
  // The controller owns and frees the moves it registers.
  if (GetMoves() != nullptr) new (std::nothrow) BH_Move_Human_Attached(&GetMoves()->GetController());
}

// The skin is a member, so it is destroyed after this body has run but before the base destructor.
// Moves left for the base to release would outlive the instance they animate.
BH_CharacterClient::~BH_CharacterClient() {
  StopResurrecting();
  m_pxJump.reset();
  g_xCharacterClients.Remove(this);
  // The moves' animations play on the skin's instance.
  ReleaseMoves();
}

// The old skin is released explicitly before it is replaced. The new one is taken as it is;
// nothing is built here.
void BH_CharacterClient::SetSkin(std::unique_ptr<BH_CharacterSkin> skin) {
  if (m_pxSkin != nullptr) m_pxSkin->Release();
  m_pxSkin = std::move(skin);
}

Kovan_Animation_HierarchyInstance* BH_CharacterClient::GetAnimatedInstance() const {
  return m_pxSkin != nullptr ? m_pxSkin->GetInstance() : nullptr;
}

// Voice, hit effects and ragdoll times are read before the skin is asked for, so a character
// without a skin still has them. The face is built from the skin's instance and so has to follow
// Build.
void BH_CharacterClient::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_ActorClient::ApplyProperties(properties);
  m_xVoice.Bind(properties);
  m_uBoneHitEffect = properties.GetHash(kBHBoneHitEffectKey, 0);
  m_uImpactDecals = properties.GetHash(kBHImpactDecalKey, 0);
  // -1 marks a time the resource does not give; PrepareRagdollProp tests for it.
  m_afRagdollTimes[0] = properties.GetFloat(kBHRagdollSettleTimeKey, -1.0f);
  m_afRagdollTimes[1] = properties.GetFloat(kBHRagdollFadeTimeKey, -1.0f);
  if (m_pxSkin == nullptr) return;
  m_pxSkin->Build(properties);
  m_xFace.Build(m_pxSkin->GetInstance());
  const Kovan_Animation_HierarchyInstance* instance = m_pxSkin->GetInstance();
  const Kovan_Animation_Hierarchy* hierarchy = instance != nullptr ? instance->GetHierarchy() : nullptr;
  if (hierarchy == nullptr) return;
  std::printf("characters: skin of %u is model 0x%08X (%d bones)\n", GetGuid(), m_pxSkin->GetModelHash(),
              hierarchy->GetBoneCount());
  if (m_xFace.IsBuilt()) std::printf("characters: face of %u has %d visemes\n", GetGuid(), m_xFace.GetVisemeCount());
  std::fflush(stdout);
}

void BH_CharacterClient::FrameUpdate() {
  BH_ActorClient::FrameUpdate();
  const float dt = Kovan_Time_GetClock().gameDelta;
  // The resting pose is stored before WatchFalling, which reads those same flag bits to tell
  // ground from air. Moved after it, the local player's fall would be judged by the previous
  // frame's pose.
  StoreRestingPose();
  UpdateSkin();
  WatchOverlayDeath(dt);
  CountRespawn(dt);
  WatchFalling(dt);
  if (!Kovan_Cutscene_IsCameraActive()) PlayFootsteps();
  if (m_pxJump != nullptr) m_pxJump->Tick();
  m_xVoice.ReleaseEnded();
  // The face stops updating when health reaches 0 and keeps its last state.
  if (GetHealth() > 0.0f) m_xFace.Update(GetGuid(), Kovan_Time_GetClock().scaledTotal);
}

// Only the local player's character with a locomotion body writes these bits. For others the
// method returns early and leaves the flags as they were.
void BH_CharacterClient::StoreRestingPose() {
  const BH_ActorBody* body = IsLocalPlayersCharacter() ? GetLocomotionBody() : nullptr;
  if (body == nullptr) return;
  // The old bits are cleared before the new pose is merged in. The pose value is not shifted, so
  // it must fit inside kBHClientRestingMask or it would set unrelated flags.
  SetStateFlags((GetStateFlags() & ~kBHClientRestingMask) | static_cast<uint32_t>(body->GetRestingPose()));
}

// The local player's body tells how it falls; every other character is seen falling by
// the velocity and the resting pose its server sends.
void BH_CharacterClient::WatchFalling(float dt) {
  const bool local = IsLocalPlayersCharacter();
  const BH_ActorBody* body = local ? GetLocomotionBody() : nullptr;
  const Kovan_Physics_Object* object = body != nullptr ? body->GetObject() : nullptr;
  Kovan_Vector3 velocity;
  if (object != nullptr) {
    velocity = *object->GetVelocity();
  } else {
    GetVelocity(&velocity);
  }
  const bool resting = (GetStateFlags() & kBHClientRestingMask) != kBHRestNone;
  // The world's up is -y, so a positive y velocity means the character is moving down.
  switch (m_xFalling.Update(resting, velocity.y > 0.0f, dt)) {
    case BH_FallingWatch::Change::kStarted:
      StartFall();
      // Negated for the same reason: a start at y = -10 prints as height 10.
      std::printf("characters: %u starts falling at height %.2f\n", GetGuid(), -m_fFallStart);
      std::fflush(stdout);
      break;
    case BH_FallingWatch::Change::kLanded:
      WatchLanding();
      break;
    case BH_FallingWatch::Change::kNone:
      break;
  }
  // Airborne for too long counts as having left the level. Only the local player's machine acts on
  // it, only in multiplayer, and the health test keeps a dead character from being killed again.
  const bool outOfLevel = m_xFalling.GetAirborneTime() > kBHFallingKillsAfter;
  if (outOfLevel && local && BH_ActorRules_Get().IsMultiplayer() && GetHealth() > 0.0f) Kill();
}

void BH_CharacterClient::WatchLanding() {
  std::printf("characters: %u lands after a drop of %.2f\n", GetGuid(), GetLatestPosition().y - m_fFallStart);
  std::fflush(stdout);
  const Kovan_MotionController* controller = GetMoves() != nullptr ? &GetMoves()->GetController() : nullptr;
  // A landing is started here only when no move is running, so it does not cut into one. The test
  // has to stand before Land, because Land sends the fall damage as well as choosing the
  // animations.
  if (!IsLocalPlayersCharacter() || controller == nullptr || controller->GetCurrentMove() != nullptr) return;
  uint32_t firstPerson = 0, thirdPerson = 0;
  Land(&firstPerson, &thirdPerson);
  if (firstPerson == 0 && thirdPerson == 0) return;
  // The payload is the encoded move followed by the first-person animation at byte 8 and the
  // third-person one at byte 12. The head is copied in twice, so it must be no longer than 8 bytes
  // or the second copy would overwrite the animations.
  Kovan_Message* message =
      Kovan_Message_Alloc(kKovanMsgStartMove, kBHLandingPayloadBytes, GetType(), nullptr);
  if (message == nullptr) return;
  Kovan_MoveMessage move;
  move.m_uMove = kBHMoveLanding;
  uint8_t head[kKovanMovePayloadBytes];
  move.Encode(head);
  std::memcpy(message->m_pPayload, head, sizeof(head));
  Kovan_StoreLittleEndian32(firstPerson, message->m_pPayload + 8);
  Kovan_StoreLittleEndian32(thirdPerson, message->m_pPayload + 12);
  message->m_uSource = message->m_uDestination = GetGuid();
  // The landing starts here at once, without waiting for the server. The same message is then
  // rewritten and sent, so handling it must neither free it nor give it away.
  HandleMessage(message);
  // The server's character runs the landing too; this machine has already started it.
  move.SetEcho(true);
  move.Encode(head);
  std::memcpy(message->m_pPayload, head, sizeof(head));
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanGuidNone);
}

bool BH_CharacterClient::IsStepping() const {
  // Sprinting or flag 9 overrides the stepping flag.
  const uint32_t flags = GetStateFlags();
  return (flags & kBHClientStepping) != 0 && (flags & (kBHClientFlag9 | kBHClientSprinting)) == 0;
}

void BH_CharacterClient::PlayFootsteps() {
  const Kovan_PropertySet* resource = GetResource();
  Kovan_Animation_HierarchyInstance* instance = GetAnimatedInstance();
  if (resource == nullptr || instance == nullptr || GetHealth() <= 0.0f || !IsVisible()) return;
  // A controlled character makes steps only while its physics body stands on the ground. Any other
  // character has no such test and steps on its animation's events alone.
  const BH_ActorBody* body = IsControlled() ? GetLocomotionBody() : nullptr;
  if (IsControlled() && (body == nullptr || body->GetObject() == nullptr || !body->GetObject()->IsOnGround()))
    return;
  const uint32_t events = instance->GetEventFlags();
  if (BH_Footsteps_FeetStepping(events, m_iFootCount) == 0) return;
  BH_FootGround ground;
  // The character's own position stands in as the ground point before the search runs.
  ground.m_xPoint = GetLatestPosition();
  BH_Footsteps_FindGround(GetLatestPosition(), GetGuid(), &ground);
  const uint32_t flags = GetStateFlags();
  // The order ranks the gaits: crouching wins over sprinting, sprinting over stepping, and walking
  // is what remains.
  const BH_Gait gait = IsCrouching()                       ? BH_Gait::kCrouched
                       : (flags & kBHClientSprinting) != 0 ? BH_Gait::kSprinting
                       : IsStepping()                      ? BH_Gait::kStepping
                                                           : BH_Gait::kWalking;
  m_xFootsteps.Play(*resource, gait, events, m_iFootCount, ground, m_fStepVolume, IsLocalPlayersCharacter());
}

void BH_CharacterClient::UpdateSkin() {
  if (m_pxSkin == nullptr) return;
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  m_pxSkin->UpdateSequence(clock.scaledTotal);
  if (Kovan_Animation_HierarchyInstance* instance = m_pxSkin->GetInstance()) {
    // Part switches are set before the pose is prepared, so a skin rebuilt since the last frame
    // already hides its lost parts in this one.
    ShowSeveredParts();
    Kovan_Matrix33 orientation;
    GetLatestOrientationMatrix(&orientation);
    // Only the pose is prepared here: a draw outside the render pass lands on the device
    // between frames and leaves its state to the level's geometry; Render submits it.
    // Prepared even where no view sees the character: hits, gibs and effects ask its
    // bones before (or without) any draw.
    instance->Update(GetLatestPosition(), orientation, clock.gameDelta,
                     kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  }
}

void BH_CharacterClient::ReleaseControl() {
  // The jump is dropped before control is given up, so FrameUpdate has none left to tick for a
  // character no longer controlled.
  m_pxJump.reset();
  BH_ActorClient::ReleaseControl();
}

void BH_CharacterClient::Render() {
  Kovan_Animation_HierarchyInstance* instance = GetAnimatedInstance();
  const Kovan_Anim_PresentationLink* link = Kovan_Animation_GetPresentationLink();
  // Without an instance or a way to submit it, drawing is left to the base class. This comes
  // before the visibility test, so the base's Render is called even for a hidden character.
  if (instance == nullptr || link == nullptr || link->SubmitInstance == nullptr) {
    BH_ActorClient::Render();
    return;
  }
  if (!IsVisible()) return;
  Kovan_Matrix33 orientation;
  GetLatestOrientationMatrix(&orientation);
  link->SubmitInstance(*instance, GetLatestPosition(), orientation, 0);
}

bool BH_CharacterClient::HandleMessage(Kovan_Message* message) {
  switch (message->m_uId) {
    case kKovanMsgNetRecord:
      // The base class takes the record first, then the destroyed-regions mask is read from the
      // same payload, so the payload has to be still intact after the base call.
      BH_ActorClient::HandleMessage(message);
      ApplyDestroyedMask(message->m_pPayload, message->m_uLength, message->m_fTime);
      return true;
    case kBHMsgRegionSevered:
      HandleRegionSevered(*message);
      return true;
    case kBHMsgStartReaction:
      // The reaction messages count as handled even when there is no skin to play them.
      if (m_pxSkin != nullptr) m_pxSkin->StartReaction();
      return true;
    case kBHMsgStopReaction:
      if (m_pxSkin != nullptr) m_pxSkin->StopReaction();
      return true;
    default:
      return BH_ActorClient::HandleMessage(message);
  }
}

void BH_CharacterClient::ApplyDestroyedMask(const uint8_t* record, uint32_t length, float time) {
  // The mask is the last four bytes of the 224-byte record, so a shorter record is ignored instead
  // of being read past its end.
  if (record == nullptr || length < kBHCharacterSnapshotBytes) return;
  // What a snapshot catches up on was seen elsewhere: it leaves no effects here.
  ShowRemoved(m_xRegions.ApplySnapshot(Kovan_LoadLittleEndian32(record + kBHCharacterMaskOffset), time), false);
}

void BH_CharacterClient::TakeTimedRequest(const BH_SequenceRef& request) {
  if (m_pxSkin != nullptr) m_pxSkin->QueueSequence(request, Kovan_Time_GetClock().scaledTotal);
}

void BH_CharacterClient::HandleRegionSevered(const Kovan_Message& message) {
  // Payload by byte offset: region at 0, point at 4, direction at 16, strength at 28, second point
  // at 32, health at 48. The length test covers these reads, so it must grow with any field added.
  if (message.m_pPayload == nullptr || message.m_uLength < kBHRegionSeveredBytes) return;
  const int32_t region = static_cast<int32_t>(Kovan_LoadLittleEndian32(message.m_pPayload));
  const Kovan_Vector3 second{F32At(message.m_pPayload, 32), F32At(message.m_pPayload, 36),
                             F32At(message.m_pPayload, 40)};
  // A severing with a second point throws the region off along its direction.
  if (second.LengthSquared() >= 1e-6f) {
    const Kovan_Vector3 direction{F32At(message.m_pPayload, 16), F32At(message.m_pPayload, 20),
                                  F32At(message.m_pPayload, 24)};
    SpawnRegionGib(region, direction * F32At(message.m_pPayload, 28));
  }
  // Removal comes after the gib: SpawnRegionGib makes nothing for a region whose bit is already in
  // the removed mask.
  ShowRemoved(m_xRegions.Remove(region), true);
  const float health = F32At(message.m_pPayload, 48);
  // Only a negative health means that this severing kills. Zero or more leaves health alone, and a
  // character already dead does not die a second time.
  if (health >= 0.0f || GetHealth() <= 0.0f) return;
  BH_DamageEvent event;
  event.m_uType = kBHDamageUnreported;
  event.m_auIds[0] = GetGuid();
  event.m_uVictim = GetGuid();
  event.m_xPosition = {F32At(message.m_pPayload, 4), F32At(message.m_pPayload, 8),
                       F32At(message.m_pPayload, 12)};
  event.m_xDirection = {-F32At(message.m_pPayload, 16), -F32At(message.m_pPayload, 20),
                        -F32At(message.m_pPayload, 24)};
  event.m_fPush = F32At(message.m_pPayload, 28);
  // Health is set to 0 before OnKilled, so whatever asks during the death handling already sees a
  // dead character.
  SetHealth(0.0f, message.m_fTime);
  OnKilled(event);
}

void BH_CharacterClient::RemoveRegionsOf(const BH_DamageEvent& event) {
  ShowRemoved(m_xRegions.RemoveByMask(BH_Character_OutputToMask(event.m_afOutputs[0])), true);
}

// Each region cut at its own joint this time shows its stump and, with effects, leaves
// its set's effect and sound; what went with it leaves none of its own.
void BH_CharacterClient::ShowRemoved(uint32_t newlyRemoved, bool withEffects) {
  if (newlyRemoved == 0) return;
  // The switches are set at once instead of waiting for the next UpdateSkin, so the stump is
  // showing when its effects start.
  ShowSeveredParts();
  // Only regions cut at their own joint remain in this mask. Losing a limb with everything below
  // it thus gives one set of effects instead of one for each part.
  const uint32_t cuts = BH_Region_StumpsOf(newlyRemoved);
  for (int32_t region = 0; region < kBHRegionCount; ++region) {
    if ((cuts & (1u << region)) == 0) continue;
    std::printf("characters: %u hides region %d and shows its stump\n", GetGuid(), region);
    if (withEffects) PlaySeveringEffects(region);
  }
  std::fflush(stdout);
}

void BH_CharacterClient::PlaySeveringEffects(int32_t region) {
  const Kovan_PropertySet* resource = GetResource();
  const Kovan_PropertySet* set = resource != nullptr ? BH_Region_FindProperties(*resource, region) : nullptr;
  Kovan_Animation_HierarchyInstance* instance = GetAnimatedInstance();
  if (set == nullptr || instance == nullptr) return;
  const uint32_t effect = set->GetHash(kBHRegionSeverEffectKey, 0), sound = set->GetHash(kBHRegionSeverSoundKey, 0);
  Kovan_Vector3 at;
  Kovan_Matrix33 orientation;
  const uint32_t marker = set->GetHash(kBHRegionGibMarkerKey, 0);
  // Effect and sound both need the marker for their place: without one neither plays, even if the
  // set names them.
  if ((effect == 0 && sound == 0) || marker == 0 || !instance->GetMarkerTransform(marker, &at, &orientation, true))
    return;
  BH_SurfaceEffectSink& sink = BH_SurfaceEffects_GetSink();
  // The effect leaves the marker along its forward axis.
  if (effect != 0) sink.SpawnParticles(effect, at, orientation.GetColumn(2));
  if (sound != 0) sink.PlaySound(sound, at, 1.0f, nullptr);
  std::printf("characters: %u region %d leaves effect 0x%08X and sound 0x%08X at its marker\n", GetGuid(), region,
              effect, sound);
}

// Worked out from the whole mask, so that a region cut first and its parent later leave
// one stump, the parent's; again each frame, so that a rebuilt skin (another model, whose
// instance starts from the defaults) shows what was lost before.
void BH_CharacterClient::ShowSeveredParts() {
  Kovan_Animation_HierarchyInstance* instance = GetAnimatedInstance();
  const uint32_t removed = m_xRegions.GetRemovedMask();
  if (instance == nullptr || removed == 0) return;
  const uint32_t stumps = BH_Region_StumpsOf(removed);
  for (int32_t region = 0; region < kBHRegionCount; ++region) {
    const uint32_t bit = 1u << region;
    if ((removed & bit) == 0) continue;
    // Parts are only ever switched off here. The stump is written both ways, because a stump shown
    // earlier has to vanish once the region above it is lost too.
    instance->SetSwitch(BH_Region_PartSection(region), 0);
    instance->SetSwitch(BH_Region_StumpSection(region), (stumps & bit) != 0 ? 1 : 0);
  }
}

// Each gib flies along the hit, at a share of its strength.
void BH_CharacterClient::SeverRegionsOf(const BH_DamageEvent& event) {
  // Output word 1 names the regions thrown off, word 0 those destroyed. Gibs are spawned first,
  // since after RemoveRegionsOf their regions would count as already gone. With bits 0 and 3 set
  // in word 1, the loop throws off regions 0 and 3.
  const uint32_t gibs = BH_Character_OutputToMask(event.m_afOutputs[1]);
  for (int32_t region = 0; region < kBHRegionCount; ++region)
    if ((gibs & (1u << region)) != 0)
      SpawnRegionGib(region, event.m_xDirection * (event.m_fPush * kBHGibPushShare));
  RemoveRegionsOf(event);
}

// True means that the region is off the body, either thrown now or lost before; false means that
// no gib could be made. A caller cannot take true as proof of a new gib.
bool BH_CharacterClient::SpawnRegionGib(int32_t region, const Kovan_Vector3& velocity) {
  // The range test also protects the shift below: region numbers come from messages, and shifting
  // by a negative or too large count is undefined.
  if (region < 0 || region >= kBHRegionCount) return false;
  if ((m_xRegions.GetRemovedMask() & (1u << region)) != 0) return true;
  const Kovan_PropertySet* resource = GetResource();
  const Kovan_PropertySet* set = resource != nullptr ? BH_Region_FindProperties(*resource, region) : nullptr;
  Kovan_Animation_HierarchyInstance* instance = GetAnimatedInstance();
  if (set == nullptr || instance == nullptr) return false;
  const uint32_t marker = set->GetHash(kBHRegionGibMarkerKey, 0),
                 model = set->GetHash(kBHRegionGibModelKey, 0);
  BH_GibSpawn spawn;
  // The marker gives the gib its starting place and orientation, written straight into the spawn
  // record. A region without a marker or gib model throws nothing off.
  if (marker == 0 || model == 0 ||
      !instance->GetMarkerTransform(marker, &spawn.m_xPosition, &spawn.m_xOrientation, true))
    return false;
  spawn.m_uSpareOwner = GetGuid();
  spawn.m_uModelHash = model;
  spawn.m_xModel.reset(new (std::nothrow) Kovan_Animation_HierarchyInstance(model));
  spawn.m_xVelocity = velocity;
  const BH_Gib* gib = BH_SpawnGib(spawn);
  if (gib == nullptr) return false;
  std::printf("characters: %u throws off region %d as gib %u\n", GetGuid(), region, gib->GetGuid());
  std::fflush(stdout);
  return true;
}

void BH_CharacterClient::OnHit(const BH_DamageEvent& event) {
  BH_ActorClient::OnHit(event);
  // The push comes before the test for harm, so a hit that does no damage still moves a ragdoll.
  if (IsRagdoll()) PushRagdoll(event);
  // A hit that does no harm marks nothing and severs nothing.
  if (!(event.m_fAmount > 0.0f)) return;
  CryInPain();
  MarkHit(event);
  SeverRegionsOf(event);
}

void BH_CharacterClient::MarkHit(const BH_DamageEvent& event) {
  // A negative index means that no body part was hit, so there is nothing to mark.
  if (event.m_iPassThrough < 0) return;
  Kovan_Animation_HierarchyInstance* instance = GetAnimatedInstance();
  // The local player sees no effect on his own body.
  if (m_uBoneHitEffect != 0 && instance != nullptr && !IsLocalPlayersCharacter()) {
    Kovan_Matrix33 orientation;
    GetLatestOrientationMatrix(&orientation);
    BH_HierarchyImpactModel model(*instance, {GetLatestPosition(), Kovan_Quaternion::FromMatrix33(orientation)});
    BH_ActorHit_SpawnBoneEffect(event, m_uBoneHitEffect, GetGuid(), model);
  }
  // The amount is tested again because OnKilled calls MarkHit without the check OnHit makes.
  if (m_uImpactDecals != 0 && event.m_fAmount > 0.0f) BH_ActorHit_PlaceGroundDecal(event.m_xPosition, m_uImpactDecals);
}

void BH_CharacterClient::CryInPain() {
  // A hit that leaves no health gives no pain cry; OnKilled gives the death cry instead.
  if (GetHealth() <= 0.0f) return;
  if (!m_xVoice.CryInPain(GetLatestPosition(), GetGuid())) return;
  std::printf("characters: %u cries out in pain (sound 0x%08X)\n", GetGuid(),
              m_xVoice.GetSoundName(BH_CharacterVoice::kPain));
  std::fflush(stdout);
}

void BH_CharacterClient::CryInDeath() {
  if (!m_xVoice.CryInDeath(GetLatestPosition(), GetGuid())) return;
  std::printf("characters: %u gives its death cry (sound 0x%08X)\n", GetGuid(),
              m_xVoice.GetSoundName(BH_CharacterVoice::kDeath));
  std::fflush(stdout);
}

void BH_CharacterClient::PushRagdoll(const BH_DamageEvent& event) {
  // The push runs from the event's second point toward the hit position. Dividing by the length
  // makes its size equal to m_fPush: an offset of (0, 0, 2) with push 10 is scaled by 5 and gives
  // (0, 0, 10). Two equal points have no direction, so the test above the division leaves them
  // out.
  const Kovan_Vector3 along = event.m_xPosition - event.m_xSecond;
  const float length = along.Length();
  if (m_pxSkin == nullptr || event.m_fPush == 0.0f || !(length > 0.0f)) return;
  m_pxSkin->PushRagdoll(event.m_xPosition, along * (event.m_fPush / length));
}

void BH_CharacterClient::OnKilled(const BH_DamageEvent& event) {
  CryInDeath();
  BH_ActorClient::OnKilled(event);
  MarkHit(event);
  // Marks and severing come before the early returns below, so they happen for every death,
  // whatever is then done with the skin.
  SeverRegionsOf(event);
  // The single player's own death ends the game even without a skin to show it.
  if (IsSinglePlayersOwnCharacter()) {
    PlayOverlayDeath(event);
    return;
  }
  if (m_pxSkin == nullptr) return;
  // This damage type leaves the skin as it is: no ragdoll and no death animation.
  if (event.m_uType == kBHDamageNoDeathReaction) return;
  uint32_t animation = 0;
  // True asks for a ragdoll; false means that an animation was chosen and stored.
  if (ChooseReactionAnimation(event, &animation)) {
    // A skin that became a ragdoll before (the human's own death ragdoll) had its push.
    const bool wasRagdoll = m_pxSkin->IsRagdoll();
    // A finishing move's victim falls where it stands: its body takes no speed along.
    const bool ragdoll = BecomeRagdoll(event.m_uType == kBHDamageFinish);
    if (ragdoll && !wasRagdoll) PushRagdoll(event);
    std::printf("characters: %u dies, %s\n", GetGuid(), ragdoll ? "a ragdoll" : "no ragdoll to become");
  } else if (!m_pxSkin->IsRagdoll()) {
    // Reached only while the skin is not yet a ragdoll, since a ragdoll is not put back into an
    // animation.
    m_pxSkin->PlayReaction(animation);
    std::printf("characters: %u dies playing reaction 0x%08X%s\n", GetGuid(), animation,
                m_pxSkin->HasReaction() ? "" : " (its model cannot play it)");
  }
  std::fflush(stdout);
}

// Returns true for a ragdoll, with the animation left at 0, and false when a reaction was found.
// "Nothing found" and "ragdoll wanted" are therefore the same answer.
bool BH_CharacterClient::ChooseReactionAnimation(const BH_DamageEvent& event, uint32_t* animation) const {
  *animation = 0;
  // The cast gives null both when no move is running and when the current one is not a human move;
  // either way the choice falls to the hit reaction.
  const BH_Move_Human* move =
      GetMoves() != nullptr ? dynamic_cast<const BH_Move_Human*>(GetMoves()->GetController().GetCurrentMove())
                            : nullptr;
  if (move != nullptr && (move->GetMoveFlags() & kBHMoveRagdollOnDeath) != 0) return true;
  *animation = ChooseHitReaction(event);
  return *animation == 0;
}

// Follows a chain: the damage type may forbid a reaction, the weapon this character holds names a
// reaction set, and that set is asked by hit direction and push. Any missing link gives 0, which
// ChooseReactionAnimation turns into a ragdoll.
uint32_t BH_CharacterClient::ChooseHitReaction(const BH_DamageEvent& event) const {
  static const uint32_t kDamageCategory = Kovan_Hash_NameNoCase("Damage");
  const Kovan_PropertySet* damage = Kovan_PropertySet_Find(kDamageCategory, event.m_uType);
  if (damage != nullptr && damage->GetBool(kBHDamageNoHitReactionKey, false)) return 0;
  if (m_pxSkin == nullptr || GetInventory() == nullptr) return 0;
  const Kovan_PropertySet* weapon = BH_HumanItems_GetWeaponProperties(GetInventory());
  if (weapon == nullptr) return 0;
  const bool alternate = (m_pxSkin->GetFlags() & kBHSkinAlternateModel) != 0;
  const uint32_t set = weapon->GetHash(alternate ? kBHWeaponAlternateReactionsKey : kBHWeaponReactionsKey, 0);
  const Kovan_PropertySet* reactions = set != 0 ? Kovan_PropertySet_Find(kBHActorCategory, set) : nullptr;
  if (reactions == nullptr) return 0;
  constexpr uint32_t kHead = 1u << kBHRegionHead;
  // Regions already lost are joined with those this event destroys, so the answer is the same
  // whether RemoveRegionsOf has run yet or not.
  const bool headRemoved =
      ((m_xRegions.GetRemovedMask() | BH_Character_OutputToMask(event.m_afOutputs[0])) & kHead) != 0;
  Kovan_Matrix33 orientation;
  GetLatestOrientationMatrix(&orientation);
  return BH_HitReaction_Choose(*reactions, headRemoved, orientation, event.m_xDirection, event.m_fPush);
}

bool BH_CharacterClient::IsLocalPlayersCharacter() const {
  const BH_LocalPlayer* player = BH_GameFlow_LocalPlayer();
  return player != nullptr && player->GetControlledCharacter() == GetGuid();
}

bool BH_CharacterClient::IsSinglePlayersOwnCharacter() const {
  return !BH_ActorRules_Get().IsMultiplayer() && IsLocalPlayersCharacter();
}

bool BH_CharacterClient::IsRagdoll() const { return m_pxSkin != nullptr && m_pxSkin->IsRagdoll(); }

bool BH_CharacterClient::BecomeRagdoll(bool clearVelocities) {
  if (m_pxSkin == nullptr || IsSinglePlayersOwnCharacter()) return false;
  // A skin that is already a ragdoll counts as success, but its prop is not prepared again, so
  // clearVelocities has no effect then.
  if (m_pxSkin->IsRagdoll()) return true;
  Kovan_Matrix33 orientation;
  GetLatestOrientationMatrix(&orientation);
  if (!m_pxSkin->BecomeRagdoll(GetLatestPosition(), orientation)) return false;
  PrepareRagdollProp(clearVelocities);
  return true;
}

// A time the resource leaves out keeps the prop's own.
void BH_CharacterClient::PrepareRagdollProp(bool clearVelocities) {
  const uint32_t id = m_pxSkin != nullptr ? m_pxSkin->GetRagdollProp() : 0;
  Kovan_PhysicsProp* prop = id != 0 ? Kovan_PhysicsProp_Find(id) : nullptr;
  if (prop == nullptr) return;
  // Only in multiplayer does the body get timed. A settle time of 0 is accepted, but a lifetime
  // must be above 0 to replace the prop's own.
  if (BH_ActorRules_Get().IsMultiplayer()) {
    prop->m_uFlags |= kKovanPhysicsPropTimed;
    if (m_afRagdollTimes[0] >= 0.0f) prop->m_fSettleTime = m_afRagdollTimes[0];
    if (m_afRagdollTimes[1] > 0.0f) prop->m_fLifetime = m_afRagdollTimes[1];
  }
  Kovan_Physics_Ragdoll* body = prop->GetBody();
  if (body == nullptr) return;
  body->m_uFlags |= kKovanRagdollReportImpacts;
  // The body carries the character's guid, which ties the ragdoll's parts back to this entity.
  body->m_uOwnerEntity = GetGuid();
  if (clearVelocities) body->StopParts();
}

void BH_CharacterClient::StartFall() { m_fFallStart = GetLatestPosition().y; }

bool BH_CharacterClient::Land(uint32_t* firstPerson, uint32_t* thirdPerson) {
  *firstPerson = 0;
  *thirdPerson = 0;
  // Both outputs are already 0 here, so a caller can read them after any return.
  const Kovan_PropertySet* resource = GetResource();
  if (resource == nullptr) return false;
  const Kovan_Vector3 position = GetLatestPosition();
  // Down is +y, so the drop is landing height minus start: from -10 to -4 is a drop of 6.
  const BH_LandingResponse response = BH_Landing_Evaluate(*resource, position.y - m_fFallStart);
  if (!response.m_bLanded) return false;
  // Each call that finds a landing with damage sends it, and the start height is not reset here,
  // so Land must run once per fall.
  if (response.m_fDamage > 0.0f) BH_Landing_SendDamage(GetGuid(), position, response.m_fDamage);
  BH_Landing_Animations(*resource, response.m_iThreshold, firstPerson, thirdPerson);
  return true;
}

bool BH_CharacterClient::TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  // The base class's own test goes first; the box below is tried only when that finds nothing.
  if (BH_ClientObject::TestRay(ray, result)) return true;
  if (GetHealth() <= 0.0f || !IsVisible() || ray.m_uIgnoreEntityId == GetGuid()) return false;
  // The world's up is -y: the box stands from the feet up to the head.
  constexpr float kHalfWidth = 0.3f, kHeight = 1.8f;
  const Kovan_Vector3& feet = GetPositionRef();
  Kovan_Bounds box;
  // The box is upright and does not turn with the character. With the feet at y = 0 it spans y
  // from -1.8 to 0 and is 0.6 wide on x and z.
  box.minX = feet.x - kHalfWidth;
  box.maxX = feet.x + kHalfWidth;
  box.minY = feet.y - kHeight;
  box.maxY = feet.y;
  box.minZ = feet.z - kHalfWidth;
  box.maxZ = feet.z + kHalfWidth;
  float distance = 0.0f;
  Kovan_Vector3 point, normal;
  bool inside = false;
  // A hit counts only if it is nearer than the result so far, within the ray's length, and the ray
  // starts outside the box. Otherwise the result is left untouched, so several objects can be
  // tested against it in turn.
  if (!Kovan_Collision_RayBox(ray.m_xStart, ray.m_xDirection, box, &distance, &point, &inside, &normal) || inside ||
      distance >= result.m_fDistance || distance > ray.m_fMaxLength)
    return false;
  result.m_fDistance = distance;
  result.m_uEntityId = GetGuid();
  result.m_xNormal = normal;
  result.m_bHitEnvironment = 0;
  return true;
}
