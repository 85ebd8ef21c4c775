/*
 * Drives a human's animated body: it builds the instance with its hierarchies, blends aim
 * animations over the base layer, and swaps the body for a ragdoll and back. Build adds the aim
 * layer that SetAimSet and SetWeaponAim hang their players on, so they do nothing visible before
 * it. SetAimSet rebuilds the two aim sides only when needed, then follows the angle and blend on
 * each call. Update carries the layer weight, the IK fade and the aim hold forward in time. The
 * owner supplies the human's situation and is told when the aim hold ends or the ragdoll state
 * changes.
 */
#include "game/characters/BH_HumanSkin.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterRegionAnimSet.h"

namespace {

// The row is the human type minus one and the column is the order in which CreateInstance looks
// the keys up.
constexpr uint32_t kTypedKeys[4][kBHHumanSkinHierarchies] = {{0x95b69bb3, 0xbe766b76, 0x10639cd0},
                                                             {0xca9cd6f4, 0xbe766b76, 0x10639cd1},
                                                             {0xca9cd6f5, 0xbe766b76, 0x10639cd1},
                                                             {0xca9cd6f6, 0xbe766b76, 0x10639cd1}};
constexpr uint32_t kOtherKeys[kBHHumanSkinHierarchies] = {0xbe7967bf, 0xbe766b76, 0xbe7b9f98};
constexpr uint32_t kAlternateKeys[kBHHumanSkinHierarchies] = {0xffeb0308, 0xffe806bf, 0xffed3ae1};

constexpr uint32_t kRagdollTemplateKey = 0x2fb84ce7;
// A human's ragdoll prop: bit 3 and timed (once settled, the body goes after its lifetime).
constexpr uint32_t kRagdollPropFlags = (1u << 3) | kKovanPhysicsPropTimed;
constexpr float kCoverLookLeastFade = 0.2f;
constexpr int32_t kCoverStateIdle = 0, kCoverStateMoving = 2, kCoverStatePeekEnter = 3, kCoverStatePeek = 4,
                  kCoverStateStepOut = 7, kCoverStateAim = 8;

constexpr uint32_t kAimLayerFlags = 13, kAimNodeFlags = 7, kAimPriority = 0x20000;
constexpr uint32_t kSideNodes[2][2] = {{0x241f7966, 0x16b469f0}, {0x241f7967, 0x16b469f1}};
constexpr uint32_t kAimPostureFlags = 0x01c0000d, kAimFastFlag = 0x00010000;
constexpr uint32_t kAimSecondFlags = 13;
constexpr uint32_t kRegionNodes[2] = {0x241f7a04, 0x241f7a05};
constexpr float kRegionChangeFade = 0.2f;
// "Turret: Aim Tilt" and "Turret: Aim Turn".
constexpr int32_t kTurretAimTilt = 0, kTurretAimTurn = 1;
// Ahead of the aim nodes in the layer's list, so that they blend over it.
constexpr uint32_t kWeaponAimPriority = kAimPriority + 1;
constexpr float kWeaponAimFade = 0.2f;
// The weapon's aim holds for as long as the weapon is held.
constexpr uint32_t kWeaponAimFlags = kAimLayerFlags | kKovanNodeLooped;

std::unique_ptr<Kovan_Animation_Transition> FadeIn(float seconds) {
  // No fade time means full weight from the first step, through a plain transition with nothing to
  // run.
  if (seconds <= 0.0f) return std::make_unique<Kovan_Animation_Transition>(1.0f);
  return std::make_unique<Kovan_Animation_FadeTransition>(seconds, 0.0f, false);
}

float TemplateLength(const Kovan_Animation_Player* player) {
  return player != nullptr && player->GetTemplate() != nullptr ? player->GetTemplate()->m_fLength : 0.0f;
}

// A player of an animation the registry does not hold samples the bind pose: over the
// weapon's aim below it, it would stand the human with its arms down. Such a set's
// animations play nothing.
bool IsKnownAnimation(uint32_t animation) {
  return animation != 0 && Kovan_Animation_GetRegistry().FindTemplate(animation) != nullptr;
}

std::unique_ptr<Kovan_Animation_Transition> FullWeight() {
  return std::make_unique<Kovan_Animation_Transition>(1.0f);
}

// The aim layer's link into the base layer: its weight follows the skin's aim-layer
// weight each step. A copy of the instance takes the weight as it stands.
class AimLayerWeight final : public Kovan_Animation_Transition {
 public:
  // The pointer is kept, so the weight it points to must outlive this link. Here it is a member of
  // the skin that builds the instance.
  explicit AimLayerWeight(const float* source) : Kovan_Animation_Transition(*source), m_pfSource(source) {}
  void Update(float dt, Kovan_Animation_Node* before) override {
    m_fWeight = *m_pfSource;
    Kovan_Animation_Transition::Update(dt, before);
  }
  std::unique_ptr<Kovan_Animation_Transition> Clone() const override {
    // The copy is a plain transition without the pointer, so a cloned instance does not depend on
    // the skin still being there.
    return std::make_unique<Kovan_Animation_Transition>(m_fWeight, m_uOptions);
  }

 private:
  const float* m_pfSource;
};

bool HasAnimations(const BH_CharacterAnimSet* set) {
  return set != nullptr && (set->Get(kBHAnimPosture) != 0 || set->GetRegionCount() > 0);
}

BH_LookLayers Looking(uint32_t tilt, uint32_t turn, float fade) { return {tilt, turn, fade, false}; }

int32_t BoneCountOf(uint32_t hierarchy) {
  const Kovan_Animation_Hierarchy* found = Kovan_Animation_GetRegistry().FindHierarchy(hierarchy);
  // An unknown hierarchy gives -1, which cannot be mistaken for a real bone count.
  return found != nullptr ? found->GetBoneCount() : -1;
}

}  // namespace

void BH_WeightFader::Reset(float weight) {
  m_fWeight = m_fTarget = weight;
  m_fRate = 0.0f;
}

void BH_WeightFader::FadeTo(float target, float seconds) {
  // An unchanged target returns early, so the skin can ask for the same fade on each step without
  // disturbing the one under way.
  if (target == m_fTarget) return;
  m_fTarget = target;
  // The rate is for a full swing from 0 to 1, so a partial one ends sooner: from 0.5 to 1 with 0.2
  // seconds the rate is 5 and it takes 0.1 seconds. Zero seconds leaves no rate, and the weight
  // jumps to the target below.
  m_fRate = seconds > 0.0f ? 1.0f / seconds : 0.0f;
  if (m_fRate == 0.0f) m_fWeight = target;
}

void BH_WeightFader::Update(float dt) {
  const float step = m_fRate * dt;
  // The step is cut off at the target, so a long frame cannot overshoot. At weight 0.9, rate 5 and
  // dt 0.1 the sum is 1.4 and the result is 1.
  m_fWeight =
      m_fWeight < m_fTarget ? std::min(m_fTarget, m_fWeight + step) : std::max(m_fTarget, m_fWeight - step);
}

// Overlapping regions would make the choice flicker at their border, so the last region is kept
// while it still matches, unless the other match is on its tween span. With no match it returns -1
// and leaves the remembered regions and match as they were.
int32_t BH_AimRegionChoice::Choose(const BH_MoveRegionTable& regions, float angle) {
  BH_MoveRegionMatch matches[2];
  const int32_t found = regions.FindMatches(angle, matches);
  if (found == 0) return -1;
  int32_t chosen = -1;
  for (int32_t i = 0; i < found; ++i) {
    if (matches[i].m_iRegion != m_iLast) continue;
    // With a single match this refers to an entry FindMatches did not fill, so it may be used only
    // after the test for two.
    const BH_MoveRegionMatch& other = matches[1 - i];
    // Within the other region's tween span the blend hands over to it.
    chosen = found == 2 && other.m_bOnTween ? other.m_iRegion : m_iLast;
  }
  // The last region no longer matches. The first match is taken, unless it is the region held
  // before the last one and there is another: with 2 held before and matches 2 and 5, region 5 is
  // chosen.
  if (chosen < 0)
    chosen = found == 2 && matches[0].m_iRegion == m_iBefore ? matches[1].m_iRegion : matches[0].m_iRegion;
  if (chosen != m_iLast) {
    m_iBefore = m_iLast;
    m_iLast = chosen;
  }
  m_xMatch = matches[matches[0].m_iRegion == chosen ? 0 : 1];
  return chosen;
}

BH_LookLayers BH_HumanSkin_CoverLookLayers(const BH_CoverAnimTable* cover, const BH_CoverLookState& s) {
  if (cover == nullptr) return Looking(0, 0, s.m_fFade);
  // Blind fire overrides the look only while idle or moving in cover. In the other states the flag
  // is ignored and the state decides.
  const bool blindFire =
      s.m_bBlindFire && (s.m_iCoverState == kCoverStateIdle || s.m_iCoverState == kCoverStateMoving);
  if (blindFire) {
    return Looking(cover->GetBlindFireTilt(s.m_bStanding, s.m_bLeft, s.m_bTop),
                   cover->GetBlindFireTurn(s.m_bStanding, s.m_bLeft, s.m_bTop), s.m_fFade);
  }
  // Peeking and stepping out blend over at least 0.2 seconds: a fade of 0.1 is raised to 0.2,
  // while 0.5 stays.
  const float leastFade = std::max(s.m_fFade, kCoverLookLeastFade);
  switch (s.m_iCoverState) {
    case kCoverStateIdle:
      return Looking(cover->GetHeadTilt(s.m_bStanding, s.m_bPeek),
                     cover->GetHeadTurn(s.m_bStanding, s.m_bPeek), s.m_fFade);
    case kCoverStatePeekEnter:
    case kCoverStatePeek:
      if (s.m_bPeekTop) {
        return Looking(cover->GetAimTilt(s.m_bStanding, s.m_bTop), cover->GetAimTurn(s.m_bStanding, s.m_bTop),
                       leastFade);
      }
      return Looking(cover->GetPeekTilt(s.m_bStanding, s.m_bLeft),
                     cover->GetPeekTurn(s.m_bStanding, s.m_bLeft), leastFade);
    case kCoverStateStepOut:
      return Looking(0, 0, leastFade);
    case kCoverStateAim:
      return Looking(cover->GetAimTilt(s.m_bStanding, s.m_bTop), cover->GetAimTurn(s.m_bStanding, s.m_bTop),
                     s.m_fFade);
    default:
      // States without a look of their own ask for a reset, which PoseLook carries out without a
      // fade. Stepping out also has no animations but fades to rest.
      return {0, 0, s.m_fFade, true};
  }
}

BH_HumanSkin::BH_HumanSkin(uint32_t ownerGuid, BH_HumanSkinOwner* owner)
    : BH_CharacterSkin(ownerGuid), m_pxOwner(owner) {
  m_xIkFader.Reset(0.0f);
}

void BH_HumanSkin::GetHierarchyKeys(uint32_t humanType, bool alternateModel,
                                    uint32_t (&keys)[kBHHumanSkinHierarchies]) {
  // The alternate model wins over the type. Otherwise type 3 takes row 2, while 0, 5 or above take
  // the common keys. The type is unsigned, so a negative one converted to it also lands there.
  const uint32_t* chosen = alternateModel                     ? kAlternateKeys
                           : humanType >= 1 && humanType <= 4 ? kTypedKeys[humanType - 1]
                                                              : kOtherKeys;
  std::copy(chosen, chosen + kBHHumanSkinHierarchies, keys);
}

void BH_HumanSkin::CreateInstance(const Kovan_PropertySet& resource) {
  m_uRagdollTemplate = resource.GetHash(kRagdollTemplateKey, 0);
  uint32_t keys[kBHHumanSkinHierarchies];
  GetHierarchyKeys(m_pxOwner->GetHumanType(), (GetFlags() & kBHSkinAlternateModel) != 0, keys);
  uint32_t hashes[kBHHumanSkinHierarchies] = {};
  int32_t count = 0;
  for (uint32_t key : keys) {
    // The hashes found are packed to the front, so a slot is not tied to its key. If the second
    // key is missing, the third key's hierarchy goes to slot 1, and slot 0 holds the first one
    // found.
    if (const uint32_t hash = resource.GetHash(key, 0)) hashes[count++] = hash;
  }
  if (count == 0) return;
  Kovan_Animation_HierarchyInstance* instance = MakeInstance(hashes[0]);
  if (instance == nullptr) return;
  const Kovan_Animation_Hierarchy* first = instance->GetHierarchy(0);
  const int32_t bones = first != nullptr ? first->GetBoneCount() : BoneCountOf(hashes[0]);
  for (int32_t slot = 0; slot < kBHHumanSkinHierarchies; ++slot) {
    // Poses are laid out by bone: a hierarchy of another count would read past them.
    const int32_t slotBones = BoneCountOf(hashes[slot]);
    // Slot 0 sets the bone count the others must match. A rejected hierarchy leaves its slot
    // unrecorded in m_auHierarchies, and the remaining slots are still tried.
    if (slotBones < 0 || slotBones != bones) continue;
    instance->SetHierarchy(hashes[slot], slot);
    m_auHierarchies[slot] = hashes[slot];
  }
}

void BH_HumanSkin::Build(const Kovan_PropertySet& resource) {
  BH_CharacterSkin::Build(resource);
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  // An instance that already has the aim layer is left alone, so building again neither doubles
  // the layer nor forgets what plays on it.
  if (instance == nullptr || instance->FindBlendNode(kBHSkinAimLayer) != nullptr) return;
  Kovan_Animation_BlendNode* base = instance->FindBlendNode(kBHSkinBaseLayer);
  // A fresh layer has no weapon aim player. A remembered animation would make SetWeaponAim believe
  // it was already playing and skip starting it. The aim sets are cleared below for the same
  // reason.
  m_uWeaponAim = 0;
  // The link holds the address of the member, so the value Update stores there reaches the layer
  // without a lookup. The skin must therefore stay at its address while the instance lives.
  instance->AddBlendNode(kBHSkinAimLayer, kAimLayerFlags, kAimPriority,
                         std::make_unique<AimLayerWeight>(&m_fAimLayerWeight), base);
  m_apxAimSets[0] = m_apxAimSets[1] = nullptr;
}

// This only sets the flag. The layer sees the new weight after the next Update has copied it.
void BH_HumanSkin::EnableAimLayer() { m_bAimLayerOn = true; }

void BH_HumanSkin::DisableAimLayer() { m_bAimLayerOn = false; }

float BH_HumanSkin::GetAimLayerWeight() const { return m_bAimLayerOn ? 1.0f : 0.0f; }

// Side 1 over side 0 by the blend; a lone side plays at full weight.
void BH_HumanSkin::WeighSides() {
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  const Kovan_Animation_BlendNode* second =
      instance != nullptr ? instance->FindBlendNode(kSideNodes[1][0]) : nullptr;
  // Only the outer node of side 1 is weighted, since it lies over side 0. A blend of 0.25 shows a
  // quarter of side 1 and the rest of side 0.
  if (second != nullptr && second->GetPreviousTransition() != nullptr)
    second->GetPreviousTransition()->m_fWeight = m_fAimBlend;
}

void BH_HumanSkin::SetAimSet(const BH_AimSetRequest& request) {
  m_fAimBlend = request.m_fBlend;
  const bool samePair = request.m_apxSets[0] == m_apxAimSets[0] && request.m_apxSets[1] == m_apxAimSets[1];
  // The same pair with the keep flag set and a zero low flag byte skips the rebuild, so a caller
  // can pass a new angle or blend often without restarting the animations.
  if (!samePair || !request.m_bKeep || (request.m_uFlags & 0xff) != 0) {
    // The hold runs down in Update, which clears the owner's aim set flag once the fade-in time
    // has passed.
    m_fAimHold = request.m_fFade;
    m_apxAimSets[0] = request.m_apxSets[0];
    m_apxAimSets[1] = request.m_apxSets[1];
    // The choices and played regions belong to the old nodes. Left in place, they would make
    // PlayRegionPair take the new side's animations for ones already playing.
    for (BH_AimRegionChoice& side : m_axAimRegions) side.Clear();
    std::fill(m_aiPlayedRegion, m_aiPlayedRegion + 2, -1);
    std::fill(m_aiPlayedSegment, m_aiPlayedSegment + 2, -1);
    if (HasAnimations(m_apxAimSets[0]) || HasAnimations(m_apxAimSets[1])) PlayAimSets(request);
  }
  for (int32_t side = 0; side < 2; ++side) {
    // The cast gives null for an empty side as well as for a set without regions, so both are
    // passed over here.
    const auto* regions = dynamic_cast<const BH_CharacterRegionAnimSet*>(m_apxAimSets[side]);
    if (regions != nullptr && m_axAimRegions[side].Choose(regions->GetRegions(), request.m_fAngle) >= 0)
      PlayRegionPair(side, regions->GetRegions(), request.m_fFade);
  }
  // These follow the region work because weighting needs the side nodes and the shared duration
  // needs the players and matches just chosen.
  WeighSides();
  ShareRegionDuration();
  PoseLook(request.m_fFade);
}

// A new region comes in over 0.2 s and a new segment of the same region at once; the
// first choice after a rebuild takes the caller's fade. Within a segment only the
// later animation's weight follows the angle.
void BH_HumanSkin::PlayRegionPair(int32_t side, const BH_MoveRegionTable& regions, float fade) {
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  Kovan_Animation_BlendNode* inner =
      instance != nullptr ? instance->FindBlendNode(kSideNodes[side][1]) : nullptr;
  const BH_MoveRegionMatch& match = m_axAimRegions[side].GetMatch();
  if (inner == nullptr || match.m_iPair < 0) return;
  // The pair index is the first of two neighbours: pair 2 plays animations 2 and 3, with the
  // second weighted over the first by the fraction.
  const uint32_t* animations = regions.GetRegion(match.m_iRegion).m_auAnimations + match.m_iPair;
  Kovan_Animation_Player* later = instance->FindPlayer(kBHSkinRegionPlayers[side][1]);
  // A segment already played needs only its weight moved. If its later player has gone although
  // both animations are known, the code falls through and starts the pair again. An unknown pair
  // is not retried.
  if (match.m_iRegion == m_aiPlayedRegion[side] && match.m_iPair == m_aiPlayedSegment[side] &&
      (later != nullptr || !IsKnownAnimation(animations[0]) || !IsKnownAnimation(animations[1]))) {
    if (later != nullptr) later->GetPreviousTransition()->m_fWeight = match.m_fFraction;
    return;
  }
  const float in = m_aiPlayedRegion[side] < 0                  ? fade
                   : match.m_iRegion != m_aiPlayedRegion[side] ? kRegionChangeFade
                                                               : 0.0f;
  // The choice is recorded before the animations are checked, so that a pair the registry lacks is
  // remembered too and the test above can pass it over next time.
  m_aiPlayedRegion[side] = match.m_iRegion;
  m_aiPlayedSegment[side] = match.m_iPair;
  instance->RemoveAnimation(kRegionNodes[side]);
  if (!IsKnownAnimation(animations[0]) || !IsKnownAnimation(animations[1])) return;
  Kovan_Animation_BlendNode* node =
      instance->AddBlendNode(kRegionNodes[side], kAimNodeFlags, kAimPriority, FadeIn(in), inner);
  if (node == nullptr) return;
  instance->StartPlayer(kBHSkinRegionPlayers[side][0], kAimPostureFlags, kAimPriority, animations[0],
                        FullWeight(), node);
  instance->StartPlayer(kBHSkinRegionPlayers[side][1], kAimPostureFlags, kAimPriority, animations[1],
                        std::make_unique<Kovan_Animation_Transition>(match.m_fFraction), node);
}

// Per side the segment's two lengths by the angle's fraction, then the sides by the aim
// blend (a side with no length takes the other's): the four players keep step.
void BH_HumanSkin::ShareRegionDuration() {
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  if (instance == nullptr) return;
  float lengths[2] = {0.0f, 0.0f};
  for (int32_t side = 0; side < 2; ++side) {
    const float fraction = m_axAimRegions[side].GetMatch().m_fFraction;
    const float first = TemplateLength(instance->FindPlayer(kBHSkinRegionPlayers[side][0]));
    const float second = TemplateLength(instance->FindPlayer(kBHSkinRegionPlayers[side][1]));
    // Lengths of 1 and 2 seconds at fraction 0.5 give this side 1.5. If the other side came to
    // 0.5, an aim blend of 0.5 would set the shared duration to 1 second.
    lengths[side] = first + (second - first) * fraction;
  }
  if (lengths[0] <= 0.0f) lengths[0] = lengths[1];
  if (lengths[1] <= 0.0f) lengths[1] = lengths[0];
  const float shared = lengths[0] + (lengths[1] - lengths[0]) * m_fAimBlend;
  // With no region player there is no length to share, and a zero duration must not be handed to a
  // player.
  if (shared <= 0.0f) return;
  for (const auto& side : kBHSkinRegionPlayers) {
    for (uint32_t handle : side) {
      if (Kovan_Animation_Player* player = instance->FindPlayer(handle)) player->SetDuration(shared);
    }
  }
}

template <typename Change>
void BH_HumanSkin::ForEachAimPlayer(Change&& change) {
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  if (instance == nullptr) return;
  for (int32_t side = 0; side < 2; ++side) {
    for (uint32_t handle : {kBHSkinAimSidePlayers[side][0], kBHSkinAimSidePlayers[side][1], kBHSkinRegionPlayers[side][0],
                            kBHSkinRegionPlayers[side][1]}) {
      if (Kovan_Animation_Player* player = instance->FindPlayer(handle)) change(*player);
    }
  }
}

void BH_HumanSkin::PlayAimPlayers(bool play) {
  ForEachAimPlayer([play](Kovan_Animation_Player& player) {
    if (play) {
      player.RequestPlay();
    } else {
      player.RequestPause();
    }
  });
}

void BH_HumanSkin::LoopAimPlayers(bool loop) {
  ForEachAimPlayer([loop](Kovan_Animation_Player& player) {
    // Only the looped bit changes and only on players present now. Players started later take the
    // flags of their start call, so looping must be asked for again after a rebuild.
    player.m_uFlags = loop ? player.m_uFlags | kKovanNodeLooped : player.m_uFlags & ~kKovanNodeLooped;
  });
}

// The first situation that applies decides: cover, mounted weapon, finishing move, ladder, then
// ordinary aiming. The early returns leave whatever they do not set at the defaults of BH_AimLook.
// Without a set on side 0 the whole look stays at its defaults.
BH_AimLook BH_HumanSkin::ChooseAimLook(float fade) const {
  BH_AimLook look;
  const BH_CharacterAnimSet* set = m_apxAimSets[0];
  if (set == nullptr) return look;
  const bool multiplayer = BH_ActorRules_Get().IsMultiplayer();
  const auto shareTurns = [&look] {
    // Two shared turns alternate over the slots: even slots take the first and odd slots the
    // second.
    for (int32_t slot = 0; slot < kBHRigTurnSlots; ++slot) look.m_auTurns[slot] = kBHSharedTurns[slot % 2];
  };
  if (m_pxOwner->IsPlayerControlledInCover()) {
    BH_CoverLookState state = m_pxOwner->GetCoverLookState();
    state.m_fFade = fade;
    // The weapon may have no cover table. The null is passed on and gives empty layers with the
    // same fade.
    look.m_xLayers =
        BH_HumanSkin_CoverLookLayers(BH_WeaponAnims_GetCover(m_pxOwner->GetSelectedWeaponKey()), state);
    return look;
  }
  if (const uint32_t turret = m_pxOwner->GetMountedWeaponKey()) {
    const BH_TurretAnimTable* table = BH_WeaponAnims_GetTurret(turret);
    if (table != nullptr)
      look.m_xLayers = Looking(table->Get(kTurretAimTilt), table->Get(kTurretAimTurn), fade);
    return look;
  }
  if (m_pxOwner->IsInKillMove()) return look;
  if (m_pxOwner->IsOnLadder()) {
    if (!m_pxOwner->IsLocalPlayer()) shareTurns();
    return look;
  }
  look.m_xLayers = Looking(set->Get(kBHAnimAimDownToUp), set->Get(kBHAnimAimRightToLeft), fade);
  if (multiplayer) {
    // Multiplayer uses the shared turns whatever the set holds. In single player they come from
    // the set itself, and a set of another kind leaves the turns at their defaults.
    shareTurns();
  } else if (const auto* moves = dynamic_cast<const BH_CharacterMoveAnimSet*>(set)) {
    for (int32_t slot = 0; slot < kBHRigTurnSlots; ++slot)
      look.m_auTurns[slot] = moves->GetTurn(static_cast<BH_AnimTurn>(slot));
  }
  return look;
}

void BH_HumanSkin::PoseLook(float fade) {
  BH_SecondaryMotionRig* rig = m_pxOwner->GetLookRig();
  if (rig == nullptr) return;
  const BH_AimLook look = ChooseAimLook(fade);
  // A finishing move or a ladder stops the rig from following, whichever layers were chosen.
  const bool follows = !m_pxOwner->IsInKillMove() && !m_pxOwner->IsOnLadder();
  // Reset layers go back to the rest look at once.
  const BH_LookLayers& layers = look.m_xLayers;
  if (layers.m_bReset) {
    rig->SetLookLayers(0, 0, 0.0f, follows);
  } else {
    rig->SetLookLayers(layers.m_uTilt, layers.m_uTurn, layers.m_fFade, follows);
  }
  rig->SetTurnAnimations(look.m_auTurns);
}

bool BH_HumanSkin::SetWeaponAim(uint32_t weaponKey, bool standing, bool instant) {
  const BH_CoverAnimTable* cover = BH_WeaponAnims_GetCover(weaponKey);
  const uint32_t animation = cover != nullptr ? cover->GetAim(standing) : 0u;
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  Kovan_Animation_BlendNode* layer = instance != nullptr ? instance->FindBlendNode(kBHSkinAimLayer) : nullptr;
  // The same animation is left playing, so repeated calls do not restart its fade. The result then
  // says whether the weapon has an aim, and it is false without a layer.
  if (layer == nullptr || animation == m_uWeaponAim) return animation != 0 && layer != nullptr;
  m_uWeaponAim = animation;
  // The old player goes first because the new one starts under the same handle. A weapon without
  // an aim animation stops here with nothing playing.
  instance->RemoveAnimation(kBHSkinWeaponAimPlayer);
  if (animation == 0) return false;
  Kovan_Animation_Player* player =
      instance->StartPlayer(kBHSkinWeaponAimPlayer, kWeaponAimFlags, kWeaponAimPriority, animation,
                            FadeIn(instant ? 0.0f : kWeaponAimFade), layer);
  return player != nullptr;
}

// The pair under a new aim node on the aim layer: each side's posture animation (from
// side 0's time when the pair carries on) and its second animation.
void BH_HumanSkin::PlayAimSets(const BH_AimSetRequest& request) {
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  Kovan_Animation_BlendNode* layer = instance != nullptr ? instance->FindBlendNode(kBHSkinAimLayer) : nullptr;
  if (layer == nullptr) return;
  const Kovan_Animation_Player* carried = instance->FindPlayer(kBHSkinAimSidePlayers[0][0]);
  // A player's time is the fraction of its length played.
  const float start = request.m_bKeep && carried != nullptr ? carried->GetTime() : 0.0f;
  instance->RemoveAnimation(kBHSkinAimNode);
  Kovan_Animation_BlendNode* node = instance->AddBlendNode(
      kBHSkinAimNode, kAimNodeFlags, kAimPriority,
      std::make_unique<Kovan_Animation_FadeTransition>(request.m_fFade, 0.0f, false), layer);
  // On a ladder or in player-controlled cover the new aim node stays empty: the earlier pair has
  // been removed, but no side is started.
  if (node == nullptr || m_pxOwner->IsOnLadder() || m_pxOwner->IsPlayerControlledInCover()) return;
  for (int32_t side = 0; side < 2; ++side) {
    const BH_CharacterAnimSet* set = m_apxAimSets[side];
    if (set == nullptr) continue;
    // Each side gets two nested nodes. WeighSides sets the weight on the outer one, while the
    // inner one collects the posture, the second animation and the region node that PlayRegionPair
    // adds.
    Kovan_Animation_BlendNode* outer =
        instance->AddBlendNode(kSideNodes[side][0], kAimNodeFlags, kAimPriority, FullWeight(), node);
    Kovan_Animation_BlendNode* inner =
        outer != nullptr
            ? instance->AddBlendNode(kSideNodes[side][1], kAimNodeFlags, kAimPriority, FullWeight(), outer)
            : nullptr;
    if (inner == nullptr) continue;
    const uint32_t fast = request.m_bFast ? kAimFastFlag : 0u;
    if (Kovan_Animation_Player* posture =
            IsKnownAnimation(set->Get(kBHAnimPosture))
                ? instance->StartPlayer(kBHSkinAimSidePlayers[side][0], kAimPostureFlags | fast, kAimPriority,
                                        set->Get(kBHAnimPosture), FullWeight(), inner)
                : nullptr) {
      // Only the posture carries on from the old time, so a walk keeps its step. The second
      // animation starts afresh.
      posture->SetStartFraction(start);
    }
    if (const uint32_t second = set->Get(kBHAnimSecondary); IsKnownAnimation(second))
      instance->StartPlayer(kBHSkinAimSidePlayers[side][1], kAimSecondFlags | fast, kAimPriority, second, FullWeight(),
                            inner);
  }
}

void BH_HumanSkin::Release() {
  m_apxAimSets[0] = m_apxAimSets[1] = nullptr;
  m_uWeaponAim = 0;
  std::fill(m_aiPlayedRegion, m_aiPlayedRegion + 2, -1);
  std::fill(m_aiPlayedSegment, m_aiPlayedSegment + 2, -1);
  m_xIkFader.Reset(0.0f);
  // The prop is destroyed directly, not through EndRagdoll, so the owner gets no call about its
  // ragdoll body while the skin is released.
  if (m_uRagdollProp != 0) Kovan_PhysicsProp_Destroy(m_uRagdollProp, true);
  m_uRagdollProp = 0;
  for (BH_AimRegionChoice& side : m_axAimRegions) side.Clear();
  std::fill(m_auHierarchies, m_auHierarchies + kBHHumanSkinHierarchies, 0u);
  BH_CharacterSkin::Release();
}

void BH_HumanSkin::Update(float dt) {
  // This member is what the aim layer's link reads, so enabling or disabling the layer takes
  // effect here.
  m_fAimLayerWeight = GetAimLayerWeight();
  // The IK weight comes in while the human lives and fades out after its death.
  m_xIkFader.FadeTo(m_pxOwner->IsAlive() ? 1.0f : 0.0f, kBHHumanSkinIkFade);
  m_xIkFader.Update(dt);
  // The flag is cleared once, on the step that uses up the hold: 0.25 with steps of 0.1 ends on
  // the third. Later steps return here.
  if (m_fAimHold <= 0.0f) return;
  m_fAimHold -= dt;
  if (m_fAimHold <= 0.0f) m_pxOwner->ClearAimSetFlag();
}

bool BH_HumanSkin::IsRagdoll() const {
  // The identifier alone is not enough, since a timed prop can go by itself and leave it behind.
  return m_uRagdollProp != 0 && Kovan_PhysicsProp_Find(m_uRagdollProp) != nullptr;
}

bool BH_HumanSkin::BecomeRagdoll(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // Uses the template last stored by CreateInstance or StartDeathRagdoll and gives no push.
  return StartRagdoll(m_uRagdollTemplate, position, orientation, Kovan_Vector3{0.0f, 0.0f, 0.0f});
}

bool BH_HumanSkin::PushRagdoll(const Kovan_Vector3& point, const Kovan_Vector3& impulse) {
  Kovan_PhysicsProp* prop = m_uRagdollProp != 0 ? Kovan_PhysicsProp_Find(m_uRagdollProp) : nullptr;
  Kovan_Physics_Ragdoll* body = prop != nullptr ? prop->GetBody() : nullptr;
  if (body == nullptr) return false;
  body->ApplyImpulseAtPoint(point, impulse);
  return true;
}

bool BH_HumanSkin::StartRagdoll(uint32_t ragdollTemplate, const Kovan_Vector3& position,
                                const Kovan_Matrix33& orientation, const Kovan_Vector3& impulse) {
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  const Kovan_Physics_RagdollTemplate* found = Kovan_Physics_FindRagdollTemplate(ragdollTemplate);
  // The instance, its first hierarchy and the template are checked before anything changes, so
  // this failure leaves a present ragdoll running.
  if (instance == nullptr || instance->GetHierarchy(0) == nullptr || found == nullptr) return false;
  m_pxOwner->RequestMoveRebuild();
  // Only one prop is remembered, so the old ragdoll must end before its identifier is overwritten.
  // A failure further down therefore leaves the human without a ragdoll.
  EndRagdoll();
  const int32_t ragdoll = Kovan_Physics_CreateRagdoll(found, instance, position, orientation);
  if (ragdoll < 0) return false;
  m_uRagdollProp = Kovan_PhysicsProp_Create(ragdoll, instance->m_uOwnerEntity);
  Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_uRagdollProp);
  if (prop == nullptr) {
    // No prop took the ragdoll over, so it has to be destroyed here or nothing would hold it any
    // more.
    Kovan_Physics_DestroyRagdoll(ragdoll);
    m_uRagdollProp = 0;
    return false;
  }
  prop->m_uFlags |= kRagdollPropFlags;
  if (Kovan_Physics_Ragdoll* body = prop->GetBody()) body->AddImpulse(impulse);
  // The owner hears of the ragdoll only after the prop exists and has its push. EndRagdoll makes
  // the opposite call.
  m_pxOwner->SetRagdollBody(true);
  return true;
}

bool BH_HumanSkin::StartDeathRagdoll(const Kovan_PropertySet& resource, const Kovan_Vector3& position,
                                     const Kovan_Matrix33& orientation, const Kovan_Vector3& impulse,
                                     bool multiplayer) {
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  if (instance == nullptr) return false;
  const Kovan_Animation_Hierarchy* first = instance->GetHierarchy(0);
  const uint32_t skeleton = first != nullptr ? first->m_uNameHash : 0u;
  const bool onRagdollSkeleton = skeleton == kBHRagdollSkeletons[0] || skeleton == kBHRagdollSkeletons[1];
  // The model is switched back only in multiplayer, outside a finishing move, and when the first
  // hierarchy is one of the two ragdoll skeletons. Other deaths keep their present model.
  if (multiplayer && !m_pxOwner->IsInKillMove() && onRagdollSkeleton) {
    SetAlternateModel(false, resource);
    // Changing the model can replace the instance, so the earlier pointer is fetched again and
    // tested.
    instance = GetInstance();
    if (instance == nullptr) return false;
    if (!m_bPoseFrozen) {
      // A zero time step works out the pose without moving the animation on, so the ragdoll has a
      // pose to start from. The flag keeps this from being done twice.
      instance->Update(position, orientation, 0.0f, kKovanUpdateEvaluateOnly);
      m_bPoseFrozen = true;
    }
  }
  m_uRagdollTemplate = resource.GetHash(kRagdollTemplateKey, 0);
  // The IK weight drops to 0 at once instead of fading, and this happens even when the resource
  // names no ragdoll and the function returns false.
  m_xIkFader.Reset(0.0f);
  if (m_uRagdollTemplate == 0) return false;
  return StartRagdoll(m_uRagdollTemplate, position, orientation, impulse);
}

bool BH_HumanSkin::UpdateRagdollPose(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  Kovan_PhysicsProp* prop = m_uRagdollProp != 0 ? Kovan_PhysicsProp_Find(m_uRagdollProp) : nullptr;
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  if (prop == nullptr || prop->GetBody() == nullptr || instance == nullptr) return false;
  // The order matters: the instance is evaluated at the given place first, then the ragdoll is
  // matched, and the prop updates the instance last. Both updates take a zero step, so no time
  // passes.
  instance->Update(position, orientation, 0.0f, kKovanUpdateEvaluateOnly);
  Kovan_Physics_MatchRagdollPose(prop->m_iRagdoll);
  prop->Update(instance, 0.0f);
  return true;
}

bool BH_HumanSkin::GetEyesTransform(Kovan_Vector3* position, Kovan_Matrix33* rotation) const {
  // The name is hashed on the first call only and the result is kept for the later ones.
  static const uint32_t kEyes = Kovan_Hash_NameNoCase("eyes");
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  return instance != nullptr && instance->GetMarkerTransform(kEyes, position, rotation, true);
}

bool BH_HumanSkin::EndRagdoll() {
  if (m_uRagdollProp == 0) return false;
  // A prop whose lifetime ran out has gone already; the human still leaves its ragdoll.
  const bool existed = IsRagdoll();
  Kovan_PhysicsProp_Destroy(m_uRagdollProp, true);
  m_uRagdollProp = 0;
  m_pxOwner->SetRagdollBody(false);
  return existed;
}
