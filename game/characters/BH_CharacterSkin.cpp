/*
 * Owns the animated instance of a character's model and runs the animations that play on it.
 * Building creates the instance, then its blend layers, then its attachments; releasing drops the
 * instance and forgets the handles into it. Players are found again by handle, so the methods cope
 * with a player that has already gone. Sequences take a separate path: a record is queued with its
 * start time, and the update turns the time elapsed into the entry to play. One-off reactions, an
 * overlay and the action layer run beside them under handles of their own.
 */
#include "game/characters/BH_CharacterSkin.h"

#include <cmath>
#include <new>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_SkinAttachmentReader.h"
#include "game/characters/moves/BH_MotionController.h"
#include "zell/anim/Zell_AnimTemplates.h"

namespace {

constexpr uint32_t kDefaultTemplate = 0xc1ff0752;
// Joined to the flags of whatever PlayAnimation starts. The sequence and reaction flags hold this
// bit already; the overlay's 0x6000 becomes 0x6004.
constexpr uint32_t kPlayFlagsAdded = 0x4;
// Fixed handles let later calls find, stop or replace a player without keeping a pointer to it.
constexpr uint32_t kSequencePlayer = 0x5e0c0001;
constexpr uint32_t kReactionPlayer = 0x5e0c0002;
constexpr uint32_t kIdlePlayer = 0x5e0c0003;
constexpr uint32_t kSequencePriority = 1024;
constexpr uint32_t kSequenceFlags = 0x1c0000d;
constexpr uint32_t kSequenceCountedFlag = 0x10000;
constexpr uint32_t kSequenceBackwardsFlag = 0x20000;
constexpr uint32_t kReactionFlags = 0x1c00005;
constexpr uint32_t kReactionPriority = 256;
constexpr float kReactionFade = 0.2f;
constexpr uint32_t kOverlayPlayer = 0x5e0c0007;
constexpr uint32_t kOverlayFlags = 0x6000;
constexpr uint32_t kOverlayPriority = 5;
constexpr float kOverlayFade = 0.2f;
// Being below 1, this makes PlayAnimation choose the scaled transition.
constexpr float kOverlayWeight = 0.9f;
constexpr float kLastEntryFade = 0.2f;
constexpr float kLeadInFade = 0.2f;
// How near the start of a sequence, in seconds, an entry must begin to get the lead-in fade.
constexpr float kLeadInWindow = 0.01f;
// The action layer's players: each takes the first free handle from its own (the layer
// flags ask so), the timed ones from the last.
constexpr uint32_t kLayerPlayer = 0x5e0c0004;
constexpr uint32_t kActionPlayer = 0x5e0c0005;
constexpr uint32_t kLoopPlayer = 0x5e0c0006;
constexpr uint32_t kTimedPlayers = 0x5e0c0100;
constexpr uint32_t kActionLayerPriority = 0x10000;
constexpr uint32_t kLayerFlags = 7;
constexpr uint32_t kActionFlags = 13;
constexpr uint32_t kLoopFlags = 0x10007;

// A layer joins the others at full weight: without a transition it would replace them.
std::unique_ptr<Kovan_Animation_Transition> FullWeight() {
  return std::make_unique<Kovan_Animation_Transition>(1.0f);
}

// The -1 for an unknown hierarchy can't be mistaken for a count; CreateInstance tests for it
// before comparing.
int32_t BoneCountOf(uint32_t hierarchy) {
  const Kovan_Animation_Hierarchy* found = Kovan_Animation_GetRegistry().FindHierarchy(hierarchy);
  return found != nullptr ? found->GetBoneCount() : -1;
}

}  // namespace

BH_CharacterSkin::BH_CharacterSkin(uint32_t ownerGuid) : m_uOwnerGuid(ownerGuid) {}

// False, with both outputs untouched, when there is no instance or the owner can't be found. The
// method is const, yet it moves the shared instance.
bool BH_CharacterSkin::GetEyesTransform(Kovan_Vector3* position, Kovan_Matrix33* orientation) const {
  static const uint32_t kEyesMarker = Kovan_Hash_NameNoCase("eyes");
  BH_ActorClient* owner = BH_ClientActor_Find(m_uOwnerGuid);
  if (m_pxInstance == nullptr || owner == nullptr) return false;
  Kovan_Matrix33 facing;
  owner->GetLatestOrientationMatrix(&facing);
  // The instance is brought to the owner's latest place first; otherwise the marker would be read
  // where the instance was last put.
  m_pxInstance->PlaceAt(owner->GetLatestPosition(), facing, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  return m_pxInstance->GetMarkerTransform(kEyesMarker, position, orientation, true);
}

BH_CharacterSkin::~BH_CharacterSkin() = default;

void BH_CharacterSkin::CreateInstance(const Kovan_PropertySet& resource) {
  // The alternate model wins when both flags are set.
  const uint32_t key = (m_uFlags & kBHSkinAlternateModel) != 0 ? kBHSkinAlternateModelKey
                       : (m_uFlags & kBHSkinSecondModel) != 0  ? kBHSkinSecondModelKey
                                                               : kBHSkinModelKey;
  const uint32_t model = resource.GetHash(key, 0);
  // A resource without the key keeps the present model, and naming the same model again does
  // nothing.
  if (model == 0 || model == m_uModelHash) return;
  if (m_pxInstance == nullptr) {
    MakeInstance(model);
  } else {
    // Poses and players are laid out by bone: only a hierarchy of the same count can
    // take over the instance.
    const Kovan_Animation_Hierarchy* current = m_pxInstance->GetHierarchy();
    const int32_t newBones = BoneCountOf(model), oldBones = current != nullptr ? current->GetBoneCount() : -1;
    // An unknown count on either side does not block the change; only two known counts that differ
    // do.
    if (newBones < 0 || oldBones < 0 || newBones == oldBones) m_pxInstance->SetHierarchy(model, 0);
  }
  m_uModelHash = model;
}

// Creates the instance just once: a second call answers the existing one, whatever model it is
// given. The allocation does not throw, so null is a possible answer.
Kovan_Animation_HierarchyInstance* BH_CharacterSkin::MakeInstance(uint32_t model) {
  if (m_pxInstance == nullptr) {
    m_pxInstance.reset(new (std::nothrow) Kovan_Animation_HierarchyInstance(model));
    // The owner's guid goes on the instance so that it can be traced back to its character.
    if (m_pxInstance != nullptr) m_pxInstance->m_uOwnerEntity = m_uOwnerGuid;
    if (m_pxInstance != nullptr) m_uModelHash = model;
  }
  return m_pxInstance.get();
}

// May run again on a living instance: the layers are added only where missing, and the marker
// count starts over instead of growing. The build counter rises even when no instance comes of it.
void BH_CharacterSkin::Build(const Kovan_PropertySet& resource) {
  ++m_iBuilds;
  CreateInstance(resource);
  if (m_pxInstance == nullptr) return;
  // The layers must exist before anything plays on the action layer, because StartOnActionLayer
  // refuses without its blend node.
  CreateLayers(resource);
  BH_SkinAttachments_Attach(resource, *m_pxInstance);
  m_iAimMarkers = 0;
  for (uint32_t marker : kBHSkinAimMarkers)
    if (m_pxInstance->HasMarker(marker)) ++m_iAimMarkers;
}

// Needs an instance, which Build has checked.
void BH_CharacterSkin::CreateLayers(const Kovan_PropertySet& resource) {
  if (m_pxInstance->FindBlendNode(kBHSkinBaseLayer) == nullptr) {
    m_pxInstance->AddBlendNode(kBHSkinBaseLayer, 0x10001, 0x20000, FullWeight(), nullptr);
  }
  // An existing action layer also means the idle was dealt with when the layer was made, so a
  // rebuild does not start it again.
  if (m_pxInstance->FindBlendNode(kBHSkinActionLayer) != nullptr) return;
  Kovan_Animation_BlendNode* action =
      m_pxInstance->AddBlendNode(kBHSkinActionLayer, 0x50001, 0x10000, FullWeight(), nullptr);
  const uint32_t idleKey = (m_uFlags & kBHSkinAlternateModel) != 0 ? kBHSkinAlternateIdleKey : kBHSkinIdleKey;
  const uint32_t idle = resource.GetHash(idleKey, 0);
  // The idle is a child of the action layer at full weight, with a priority of 5 against the
  // 0x10000 of the actions started there.
  if (action != nullptr && idle != 0)
    m_pxInstance->StartPlayer(kIdlePlayer, 0x20000, 5, idle, FullWeight(), action);
}

void BH_CharacterSkin::Release() {
  // The owner's moves play on the instance: the current one stops (without its stop
  // message) while the instance is still there, or it would end on freed memory.
  if (BH_ActorClient* owner = BH_ClientActor_Find(m_uOwnerGuid);
      owner != nullptr && owner->GetMoves() != nullptr)
    owner->GetMoves()->GetController().StopMoveQuietly();
  m_pxInstance.reset();
  m_iAimMarkers = 0;
  // The active sequence itself is kept. Clearing its entry makes the next update start that entry
  // again on a new instance, at the point its time has reached.
  m_pxCurrentEntry = nullptr;
  m_bReaction = false;
  // FindPlayer takes 0 as no player, so stops and queries after a release do nothing.
  m_uLayerAnimation = m_uActionAnimation = m_uLoopAnimation = 0;
}

// With no instance yet, this records the flag and makes the instance alone; layers and attachments
// come with Build. With one, a real change of the flag tears everything down and builds again, and
// an unchanged flag does nothing.
void BH_CharacterSkin::SetAlternateModel(bool on, const Kovan_PropertySet& resource) {
  const uint32_t flags = on ? (m_uFlags | kBHSkinAlternateModel) : (m_uFlags & ~kBHSkinAlternateModel);
  if (m_pxInstance == nullptr) {
    m_uFlags = flags;
    CreateInstance(resource);
    return;
  }
  if (flags == m_uFlags) return;
  // The flag has to change before Build, which reads it to choose both the model and the idle.
  m_uFlags = flags;
  Release();
  // Release keeps the model hash. Left in place, it would make CreateInstance return early if the
  // new key named the same model, and no instance would be made.
  m_uModelHash = 0;
  Build(resource);
}

Kovan_Animation_Player* BH_CharacterSkin::PlayAnimation(uint32_t handle, uint32_t flags, uint32_t priority,
                                                        uint32_t templateHash, float fadeIn, float fadeOut,
                                                        float start, float weight) {
  // The common way in for the sequence, reaction and overlay players, which hang on no layer. Null
  // means that nothing was left playing under the handle by this call; a returned player belongs
  // to the instance.
  if (m_pxInstance == nullptr) return nullptr;
  std::unique_ptr<Kovan_Animation_FadeTransition> transition =
      weight < 1.0f ? std::make_unique<Kovan_Animation_ScaledFadeTransition>(weight, fadeIn, fadeOut)
                    : std::make_unique<Kovan_Animation_FadeTransition>(fadeIn, fadeOut, false);
  Kovan_Animation_Player* player = m_pxInstance->StartPlayer(
      handle, flags | kPlayFlagsAdded, priority, templateHash != 0 ? templateHash : kDefaultTemplate,
      std::move(transition), nullptr);
  if (player == nullptr) return nullptr;
  // A player whose template was not found is taken out again, so callers need not test the
  // template.
  if (player->GetTemplate() == nullptr) {
    m_pxInstance->RemoveAnimation(handle);
    return nullptr;
  }
  // The start point is set before play is requested, so the animation begins there and not at its
  // first frame.
  player->SetStartFraction(start);
  player->RequestPlay();
  return player;
}

void BH_CharacterSkin::PlayReaction(uint32_t animation) {
  // An animation of 0 leaves a running reaction alone, whereas one that fails to start clears the
  // flag.
  if (animation == 0 || m_pxInstance == nullptr) return;
  m_bReaction = PlayAnimation(kReactionPlayer, kReactionFlags, kReactionPriority, animation, kReactionFade,
                              kReactionFade, 0.0f) != nullptr;
}

// Tells that a reaction was started and not yet stopped or released. It stays true after the
// animation has run out.
bool BH_CharacterSkin::HasReaction() const { return m_bReaction; }

bool BH_CharacterSkin::StartReaction() {
  // The flag alone is not enough: the player may have gone since, and then the answer is false.
  Kovan_Animation_Player* player = m_bReaction ? FindPlayer(kReactionPlayer) : nullptr;
  return player != nullptr && player->RequestPlay();
}

void BH_CharacterSkin::StopReaction() {
  if (m_bReaction) StopAnimation(kReactionPlayer);
  m_bReaction = false;
}

// Answers the handle to stop the overlay with, or 0 when nothing started.
uint32_t BH_CharacterSkin::PlayOverlay(uint32_t animation) {
  if (animation == 0) return 0;
  return PlayAnimation(kOverlayPlayer, kOverlayFlags, kOverlayPriority, animation, kOverlayFade, kOverlayFade,
                       0.0f, kOverlayWeight) != nullptr
             ? kOverlayPlayer
             : 0;
}

// Action layer ----------------------------------------------------------------------------

Kovan_Animation_Player* BH_CharacterSkin::StartOnActionLayer(uint32_t handle, uint32_t flags,
                                                             uint32_t animation, float fade) {
  // Leaves the player stopped; the caller decides when to request play. Null covers a missing
  // instance, animation, layer or template.
  if (m_pxInstance == nullptr || animation == 0) return nullptr;
  Kovan_Animation_BlendNode* layer = m_pxInstance->FindBlendNode(kBHSkinActionLayer);
  if (layer == nullptr) return nullptr;
  // The same fade serves for coming in and going out; a fade of 0 means full weight from the
  // start.
  std::unique_ptr<Kovan_Animation_Transition> transition =
      fade > 0.0f ? std::make_unique<Kovan_Animation_FadeTransition>(fade, fade, false) : FullWeight();
  Kovan_Animation_Player* player =
      m_pxInstance->StartPlayer(handle, flags, kActionLayerPriority, animation, std::move(transition), layer);
  if (player != nullptr && player->GetTemplate() == nullptr) {
    // Removed by the player's own handle, which may differ from the one asked for when that was
    // taken.
    m_pxInstance->RemoveAnimation(player->m_uHandle);
    return nullptr;
  }
  return player;
}

Kovan_Animation_Player* BH_CharacterSkin::FindPlayer(uint32_t handle) const {
  return m_pxInstance != nullptr && handle != 0 ? m_pxInstance->FindPlayer(handle) : nullptr;
}

bool BH_CharacterSkin::IsPlaying(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr && player->GetState() == kKovanPlayerPlaying;
}

// Asks the player to finish and does not remove it, so a fade-out can still run. An old handle or
// 0 does nothing.
void BH_CharacterSkin::StopAnimation(uint32_t handle) {
  if (Kovan_Animation_Player* player = FindPlayer(handle)) player->RequestState(kKovanPlayerFinished);
}

// True in whatever state the player is: a layer animation still waiting to play is present here
// but not playing for IsPlaying.
bool BH_CharacterSkin::HasAnimation(uint32_t handle) const { return FindPlayer(handle) != nullptr; }

// A new player stands stopped until asked to play: the layer animation waits so.
void BH_CharacterSkin::SetLayerAnimation(uint32_t animation) {
  const Kovan_Animation_Player* player = StartOnActionLayer(kLayerPlayer, kLayerFlags, animation, 0.0f);
  // The handle is read back from the player because the instance may have given another one. A
  // failed start stores 0, so the later resume finds no layer animation.
  m_uLayerAnimation = player != nullptr ? player->m_uHandle : 0;
}

void BH_CharacterSkin::ResumeLayerAnimation() {
  // With the layer animation gone there is nothing to resume; the action animation is then removed
  // outright, without being asked to finish first.
  if (Kovan_Animation_Player* player = FindPlayer(m_uLayerAnimation)) {
    player->RequestPlay();
  } else if (m_pxInstance != nullptr && m_uActionAnimation != 0) {
    m_pxInstance->RemoveAnimation(m_uActionAnimation);
    m_uActionAnimation = 0;
  }
}

void BH_CharacterSkin::StopLayerAnimation() { StopAnimation(m_uLayerAnimation); }

bool BH_CharacterSkin::IsLayerAnimationPlaying() const { return IsPlaying(m_uLayerAnimation); }

bool BH_CharacterSkin::PlayActionAnimation(uint32_t animation) {
  Kovan_Animation_Player* player = StartOnActionLayer(kActionPlayer, kActionFlags, animation, 0.0f);
  if (player != nullptr) player->RequestPlay();
  m_uActionAnimation = player != nullptr ? player->m_uHandle : 0;
  // The loop gives way to the action, and does so even when the action failed to start.
  StopAnimation(m_uLoopAnimation);
  return m_uActionAnimation != 0;
}

void BH_CharacterSkin::StopActionAnimation() { StopAnimation(m_uActionAnimation); }

bool BH_CharacterSkin::IsActionAnimationPlaying() const { return IsPlaying(m_uActionAnimation); }

bool BH_CharacterSkin::PlayLoopAnimation(uint32_t animation) {
  Kovan_Animation_Player* player = StartOnActionLayer(kLoopPlayer, kLoopFlags, animation, 0.0f);
  // A failed start keeps the handle of the earlier loop, so that one can still be stopped.
  if (player == nullptr) return false;
  player->RequestPlay();
  m_uLoopAnimation = player->m_uHandle;
  return true;
}

// Answers a handle that the skin does not remember: the caller must keep it to stop or query the
// animation. Several can run at once, as each takes a free handle.
uint32_t BH_CharacterSkin::PlayTimedAnimation(uint32_t animation, float fade, bool looped, float duration,
                                              bool inLengths) {
  Kovan_Animation_Player* player =
      StartOnActionLayer(kTimedPlayers, looped ? kLoopFlags : kLayerFlags, animation, fade);
  if (player == nullptr) return 0;
  // A duration in lengths is multiplied out: 2.5 lengths of a 1.2 s animation last 3 s. The
  // template is present, since StartOnActionLayer refuses players without one.
  player->SetDuration(inLengths ? duration * player->GetTemplate()->m_fLength : duration);
  player->RequestPlay();
  return player->m_uHandle;
}

bool BH_CharacterSkin::HasAttachedInstance(const Kovan_Animation_HierarchyInstance* other) const {
  // Looks at the direct parent only, so an instance attached to an attachment does not count.
  return m_pxInstance != nullptr && other != nullptr && other->m_pxParent == m_pxInstance.get();
}

Kovan_Animation_Player* BH_CharacterSkin::GetSequencePlayer() const {
  return m_pxInstance != nullptr ? m_pxInstance->FindPlayer(kSequencePlayer) : nullptr;
}

void BH_CharacterSkin::EndSequencePlayer() {
  Kovan_Animation_Player* player = GetSequencePlayer();
  // Finishing lets the entry's fade-out (0.2 s for the last entry) take it away.
  if (player != nullptr) player->RequestState(kKovanPlayerFinished);
}

void BH_CharacterSkin::QueueSequence(const BH_SequenceRef& record, float now) {
  // A record for the future waits in a single place, and a later one overwrites it. With now at
  // 10, a start of 12 waits until an update reaches 12.
  if (record.m_fStartTime > now) {
    m_xPending = record;
    return;
  }
  // The same record may arrive repeatedly; without this test each arrival would start the current
  // entry again.
  if (record.m_iId == m_xActive.m_iId && record.m_fStartTime == m_xActive.m_fStartTime) return;
  if (record.m_iId == kBHSequenceNone && !m_xActive.IsEmpty()) EndSequencePlayer();
  m_xActive = record;
  // Clearing the entry makes the next update play the new sequence, even if it begins with the
  // same entry.
  m_pxCurrentEntry = nullptr;
}

// Moves a due record into the active place, finds the entry for the elapsed time and starts it
// when it differs from the current one. It needs calling regularly, because nothing else starts an
// entry.
void BH_CharacterSkin::UpdateSequence(float now) {
  if (!m_xPending.IsEmpty() && m_xPending.m_fStartTime <= now) {
    if (m_xPending.m_iId != kBHSequenceNone) {
      m_xActive = m_xPending;
      // A sequence that waited for its time asks for the lead-in fade; PlayEntry uses the flag up.
      m_uFlags |= kBHSkinFadeNextSequence;
      m_pxCurrentEntry = nullptr;
    } else {
      EndSequencePlayer();
    }
    m_xPending = BH_SequenceRef{};
  }
  if (m_xActive.IsEmpty() || m_xActive.m_iId == kBHSequenceNone) return;
  const Zell_AnimTemplateSequence* sequence = Zell_AnimTemplates_FindSequence(m_xActive.m_iId);
  const float elapsed = now - m_xActive.m_fStartTime;
  float timeInEntry = 0.0f;
  const Zell_AnimTemplateEntry* entry =
      sequence != nullptr ? Zell_AnimTemplates_FindEntryAt(*sequence, elapsed, 0, &timeInEntry) : nullptr;
  // Reached when the sequence is unknown or has no entry for this time. Dropping the record keeps
  // later updates from searching again.
  if (entry == nullptr) {
    m_xActive = BH_SequenceRef{};
    m_pxCurrentEntry = nullptr;
    EndSequencePlayer();
    return;
  }
  // Entries are told apart by address, so an entry is started once and then left to run.
  if (entry == m_pxCurrentEntry) return;
  PlayEntry(*entry, entry == &sequence->m_axEntries.back(), elapsed, timeInEntry);
}

void BH_CharacterSkin::PlayEntry(const Zell_AnimTemplateEntry& entry, bool last, float elapsed,
                                 float timeInEntry) {
  // Entries before the last have no fade-out and give way to the next one directly; only the last
  // fades over 0.2 s.
  m_fFadeTime = last ? kLastEntryFade : 0.0f;
  const bool leadIn = (entry.m_uFlags & kZellEntryLeadIn) != 0 || (m_uFlags & kBHSkinFadeNextSequence) != 0;
  // Measured from the start of the sequence, not of the entry: at 0.005 s the entry fades in,
  // while at 0.5 s it starts without a fade.
  const float fadeIn = leadIn && std::fabs(elapsed) <= kLeadInWindow ? kLeadInFade : 0.0f;
  uint32_t flags = kSequenceFlags | ((entry.m_uFlags & kZellEntryCounted) != 0 ? kSequenceCountedFlag : 0u);
  if ((entry.m_uFlags & kZellEntryBackwards) != 0) flags |= kSequenceBackwardsFlag;
  const float duration = Zell_AnimTemplates_GetEntryDuration(entry, 0);
  // Joining late starts part of the way in: 0.5 s into an entry of 2 s gives 0.25. An entry
  // without duration starts at 0.
  const float start = duration > 0.0f ? timeInEntry / duration : 0.0f;
  // The entries share one handle, so the old player is removed before the next takes its place.
  if (m_pxInstance != nullptr) m_pxInstance->RemoveAnimation(kSequencePlayer);
  PlayAnimation(kSequencePlayer, flags, kSequencePriority, Zell_AnimTemplates_ResolveName(entry, 0, nullptr),
                fadeIn, m_fFadeTime, start);
  m_uFlags &= ~kBHSkinFadeNextSequence;
  // Noted even when the animation could not start, so a failing entry is not tried again on the
  // following updates.
  m_pxCurrentEntry = &entry;
}
