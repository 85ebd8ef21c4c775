/*
 * Sends a soldier to look into what he perceived or to search nearby investigation points, and
 * then back to where he started. Evaluate is the centre: it turns perception, or a point found
 * near him, into a reaction code and position, and picks the next state from them. PerFrameUpdate
 * runs the current state, whose handler first asks AlarmHeard and then waits for arrival or for
 * the end of a move before calling Evaluate again. A search ends in kFinish, the walk home, or in
 * kAlarm, which pushes the combat behaviour. The claimed point and the walker registration are
 * shared with other searchers, so both must be given back on every way out.
 */
#include "game/ai/BH_Behaviour_Investigate.h"

#include <cstdio>
#include <cstring>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/ai/BH_AIPerceptionGameWorld.h"
#include "game/ai/BH_Behaviour_FightFromCover.h"
#include "game/ai/BH_Behaviour_Search.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_InvestigationPoint.h"

namespace {

constexpr int32_t kInvestigateVersion = 4;
constexpr uint32_t kMoveInvestigate = 0x9BA87C2Eu;
constexpr uint32_t kMoveFinish = 0xFFF1CF16u;
constexpr uint32_t kInMove = 1;
// Squared distances: 25 is 5 m, and 1e-6 below is one millimetre, meaning practically the same
// spot.
constexpr float kNearSquared = 25.0f;
constexpr float kSamePlaceSquared = 1e-6f;
constexpr float kReturnArrivalRadius = 0.25f;
constexpr int32_t kUnfruitfulBelow = 20;
constexpr int32_t kCodePoint = 2;
constexpr int32_t kCodeBody = 7;

bool IsAlarm(int32_t code) { return code >= 9 && code <= 13; }

}  // namespace

BH_Behaviour_Investigate::BH_Behaviour_Investigate(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourInvestigate, agent), m_pxAgent(agent) {}

// Repeats the clean-up of Stop for a behaviour destroyed without being stopped. After a Stop the
// point is already null, so it is not released twice.
BH_Behaviour_Investigate::~BH_Behaviour_Investigate() {
  ReleasePoint();
  BH_Search_UnregisterWalker(this);
}

BH_AIMoveController& BH_Behaviour_Investigate::Controller() const { return m_pxAgent->GetController(); }
uint32_t BH_Behaviour_Investigate::Guid() const { return m_pxAgent->GetOwnerId(); }

bool BH_Behaviour_Investigate::OwnerPosition(Kovan_Vector3* out) const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  Kovan_Matrix33 ignored;
  return port != nullptr && port->GetPose(Guid(), out, &ignored);
}

// Speech is asked for by name but sent by index, so the name is looked up among the categories. A
// null or unknown name says nothing.
void BH_Behaviour_Investigate::Say(const char* category) const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  if (port == nullptr || category == nullptr) return;
  for (int32_t c = 0; c < kBHSpeechCategories; ++c)
    if (std::strcmp(BH_Human_SpeechCategoryName(c), category) == 0) port->Say(Guid(), c);
}

void BH_Behaviour_Investigate::FocusOn(uint32_t character) {
  BH_AIMoveController& controller = Controller();
  controller.m_uFlags |= kBHControllerHasTarget;
  controller.SetTargetId(character);
  controller.m_uTrackId = character;
}

void BH_Behaviour_Investigate::ReleasePoint() {
  // The table is asked for the id before the pointer is used: a point that has left the table, or
  // whose id now belongs to another object, is forgotten without being touched.
  if (m_pxPoint != nullptr && BH_InvestigationPoint_Table().Find(m_uPointId) == m_pxPoint) m_pxPoint->Release();
  m_pxPoint = nullptr;
  m_uPointId = 999;
}

bool BH_Behaviour_Investigate::IsMovePlaying() const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  return port != nullptr && port->GetStance(Guid()) == kInMove;
}

void BH_Behaviour_Investigate::RequestMove(uint32_t move) {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  if (port == nullptr) return;
  Kovan_MoveMessage header;
  header.m_uMove = move;
  uint8_t bytes[kKovanMovePayloadBytes];
  header.Encode(bytes);
  // m_bWaiting is raised only for a move that was accepted. PerFrameUpdate lowers it when the
  // stance is no longer kInMove, and the looking and finishing states hold still until then.
  if (port->StartMove(Guid(), bytes, kKovanMovePayloadBytes, kBHCoverStanceIdle)) m_bWaiting = true;
}

bool BH_Behaviour_Investigate::Start() {
  const bool started = Zell_Behaviour::Start();
  BH_AIMoveController& controller = Controller();
  // The controller's own setting is kept so that Stop can put it back; it is also part of the
  // saved record, so it survives a load in the middle of a search.
  m_bSavedBodyInterest = controller.m_bBodyInterest;
  controller.m_bBodyInterest = true;
  m_pxAgent->GetPerception().m_iAlertLevel = kBHAlertCalm + 1;
  m_uOwnerId = Guid();
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  // This pose is where UpdateFinish sends him back to, so it has to be taken before he starts
  // walking.
  if (port != nullptr) port->GetPose(Guid(), &m_xStartPosition, &m_xStartOrientation);
  SwitchToState(BH_InvestigateState::kCalm);
  return started;
}

void BH_Behaviour_Investigate::Stop() {
  DestroyChildren();
  Controller().m_bBodyInterest = m_bSavedBodyInterest;
  ReleasePoint();
  BH_Search_UnregisterWalker(this);
  Zell_Behaviour::Stop();
}

// With queryOnly it returns the code before the reaction, position or state changes; only
// m_uBodyId may be updated. With rescan it looks for a next point even when a stimulus is present,
// and finishes the search if there is none or the limit is reached. Without force, a code no
// higher than the previous one causes no new reaction; the committing calls in this file pass
// force.
int32_t BH_Behaviour_Investigate::Evaluate(bool queryOnly, bool force, bool rescan) {
  static const BH_AIPerceptionGameWorld world;
  Zell_Stimulus record;
  int32_t code = m_pxAgent->GetPerception().ClassifyStimulus(&record, world, Guid());
  if (code == kCodeBody) m_uBodyId = record.m_uSourceId;
  Kovan_Vector3 position = record.m_xSourcePosition;
  BH_InvestigationPoint* point = nullptr;
  Kovan_Vector3 here;
  // Reads as "no stimulus, or a rescan". A point found here replaces the stimulus code and
  // position. In kFinish no points are looked for, so the walk home is not turned into another
  // search.
  if (!(code != 0 && !rescan) && m_eState != BH_InvestigateState::kFinish && OwnerPosition(&here)) {
    point = BH_Search_FindPoint(BH_AIZone_FindContaining(here, 999), here, m_bPreferInterest, m_pxPoint);
    if (point != nullptr) {
      position = point->GetPosition();
      code = kCodePoint;
    }
  }
  if (queryOnly) return code;
  const int32_t old = m_iReactionCode;
  m_iReactionCode = code;
  m_xPosition = position;
  if (rescan) {
    // With a limit of 2 the first two points are claimed and counted; the third find sees 2 >= 2
    // and ends the search, whatever it found.
    if (code != kCodePoint || m_uPointsVisited >= m_uPointLimit) {
      ReleasePoint();
      SwitchToState(BH_InvestigateState::kFinish);
      return code;
    }
  } else if (code == 0) {
    return 0;
  }
  if (code <= old && !force) return code;
  if (code == kCodePoint) {
    if (m_uPointsVisited >= m_uPointLimit) {
      ReleasePoint();
      SwitchToState(BH_InvestigateState::kFinish);
      m_iReactionCode = 0;
      m_xPosition = {};
      return code;
    }
    point->Claim(false);
    // The old point must be released before the members are overwritten, because ReleasePoint
    // works from m_pxPoint and m_uPointId and would otherwise give back the new claim.
    ReleasePoint();
    m_pxPoint = point;
    m_uPointId = point->GetGuid();
    ++m_uPointsVisited;
  }
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  if (code == kCodePoint) {
    // The roll turns a unit value into a percentage starting at 1: 0.125 gives 13, below 20, and
    // he speaks; 0.5 gives 51 and he stays silent. Without a port the roll is 100, so nothing is
    // said.
    const int32_t roll = port != nullptr ? 1 + static_cast<int32_t>(port->Unit() * 100.0f) : 100;
    if (roll < kUnfruitfulBelow) Say("UNFRUITFUL_SEARCH");
  } else {
    Say(BH_Search_SpeechFor(code));
  }
  if (code < kCodeBody || code == 8) {
    SwitchToState(BH_InvestigateState::kGo);
    return code;
  }
  // Codes 9 and 10 raise the alarm without naming anyone; from 11 up the local player also becomes
  // the target and the one tracked.
  if (code >= 11 && port != nullptr) FocusOn(port->GetLocalPlayer());
  ReleasePoint();
  SwitchToState(BH_InvestigateState::kAlarm);
  return code;
}

void BH_Behaviour_Investigate::SwitchToState(BH_InvestigateState state) {
  // Leaving kGo gives up his claim to the destination, so others may walk there. Going from kGo to
  // kGo keeps the registration.
  if (m_eState == BH_InvestigateState::kGo && state != BH_InvestigateState::kGo) BH_Search_UnregisterWalker(this);
  m_eState = state;
  BH_AIMoveController& controller = Controller();
  switch (state) {
    case BH_InvestigateState::kGo:
      // GoToPosition may evaluate again and enter another state before it returns, so nothing
      // after this switch may rely on the state still being kGo.
      GoToPosition();
      break;
    case BH_InvestigateState::kLookAtPoint:
    case BH_InvestigateState::kCheckBody:
      RequestMove(kMoveInvestigate);
      break;
    case BH_InvestigateState::kLookAround:
      if (!IsAlarm(m_iReactionCode)) RequestMove(kMoveInvestigate);
      break;
    case BH_InvestigateState::kAlarm:
      controller.m_bStopRequest = true;
      controller.m_bHoldFire = true;
      m_pxAgent->GetRoute().Release();
      break;
    case BH_InvestigateState::kFinish:
      // The walk home needs a navigation child, and kFinish can be reached without having walked
      // anywhere, so one is made if missing.
      if (FindChildByType(kBHBehaviourNavigate, false) == nullptr) CreateChild(kBHBehaviourNavigate, nullptr, true);
      RequestMove(kMoveFinish);
      break;
    default:
      break;
  }
}

void BH_Behaviour_Investigate::GoToPosition() {
  // Only one searcher walks to a stimulus; a second one looks for a point instead. The rescan ends
  // in kFinish or comes back here with kCodePoint, which skips this test, so the calls nest no
  // deeper than once.
  if (m_iReactionCode != kCodePoint && BH_Search_AnotherWalksTo(this, m_xPosition)) {
    m_bPreferInterest = false;
    Evaluate(false, true, true);
    return;
  }
  if (FindChildByType(kBHBehaviourNavigate, false) == nullptr) CreateChild(kBHBehaviourNavigate, nullptr, true);
  BH_AIMoveController& controller = Controller();
  controller.SetMoveTarget(m_xPosition);
  controller.m_bWalk = true;
  controller.m_iGait = m_iReactionCode == kCodeBody ? 1 : 0;
  BH_Search_RegisterWalker(this, &controller);
}

// The local player within 5 m raises the alarm whatever he does.
void BH_Behaviour_Investigate::AlertNearby() {
  // An alarm or shock already under way is not entered again, which would repeat the stop request
  // and the route release each frame.
  if (m_eState == BH_InvestigateState::kShock || m_eState == BH_InvestigateState::kAlarm) return;
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  Kovan_Vector3 here, player;
  Kovan_Matrix33 ignored;
  const uint32_t id = port != nullptr ? port->GetLocalPlayer() : 999;
  // A missing port also gives the id 999, so this first test guards the port calls that follow it.
  if (id == 999 || !OwnerPosition(&here) || !port->GetPose(id, &player, &ignored) || !port->IsAlive(id)) return;
  // The limit itself is outside: at 4 m the square is 16 and the alarm is raised, at exactly 5 m
  // it is 25 and he carries on.
  if ((player - here).LengthSquared() >= kNearSquared) return;
  FocusOn(id);
  SwitchToState(BH_InvestigateState::kAlarm);
}

bool BH_Behaviour_Investigate::AlarmHeard() {
  // Asks without committing, so a lesser stimulus met on the way does not replace the errand in
  // hand; only codes 9 to 13 break it off.
  if (!IsAlarm(Evaluate(true, false, false))) return false;
  SwitchToState(BH_InvestigateState::kAlarm);
  return true;
}

void BH_Behaviour_Investigate::UpdateGo() {
  if (AlarmHeard()) return;
  BH_AIMoveController& controller = Controller();
  if (controller.m_bBlocked) {
    SwitchToState(BH_InvestigateState::kFinish);
    return;
  }
  controller.m_bWalk = true;
  Kovan_Vector3 here;
  // Covers a destination he already stands on, where the controller may not have reported an
  // arrival.
  const bool there = OwnerPosition(&here) && (here - m_xPosition).LengthSquared() <= kSamePlaceSquared;
  if (!controller.m_bArrived && !there) return;
  SwitchToState(m_iReactionCode == kCodePoint  ? BH_InvestigateState::kLookAtPoint
                : m_iReactionCode == kCodeBody ? BH_InvestigateState::kCheckBody
                                               : BH_InvestigateState::kLookAround);
}

void BH_Behaviour_Investigate::UpdateLooking(bool togglePreference, bool preference) {
  if (AlarmHeard() || m_bWaiting) return;
  // After a point the preference flips, so successive searches alternate between the two settings;
  // after a body or a look around it is set to the given value. Evaluate reads it when it picks
  // the next point.
  m_bPreferInterest = togglePreference ? !m_bPreferInterest : preference;
  Evaluate(false, true, true);
}

void BH_Behaviour_Investigate::UpdateFinish() {
  if (AlarmHeard() || m_bWaiting) return;
  BH_AIMoveController& controller = Controller();
  // True for a single frame, the one in which the finishing move ended. The arrival radius is
  // therefore saved once; a second pass would save the 0.25 set here and lose the real one.
  if (m_bAnimationEnded) {
    controller.SetMoveTarget(m_xStartPosition);
    controller.m_iGait = 1;
    controller.m_bWalk = true;
    m_fSavedArrivalRadius = controller.m_fArrivalRadius;
    controller.m_fArrivalRadius = kReturnArrivalRadius;
    return;
  }
  // Reached on the frames after the walk home was ordered. The radius and alert level are put back
  // before the finished flag is set.
  if (!controller.m_bArrived) return;
  m_pxAgent->GetPerception().m_iAlertLevel = kBHAlertCalm;
  controller.m_fArrivalRadius = m_fSavedArrivalRadius;
  RemoveChildByType(kBHBehaviourNavigate, true, false);
  SetFlags(GetFlags() | kZellBehaviourFinished);
}

void BH_Behaviour_Investigate::PerFrameUpdate(float) {
  if (!m_pxAgent->HasComponents()) {
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return;
  }
  AlertNearby();
  // An order ends the investigation, but only the flag is set: the rest of this frame's update
  // still runs.
  if (m_pxAgent->GetOrder() != nullptr) SetFlags(GetFlags() | kZellBehaviourFinished);
  Controller().m_bStopOnArrival = true;
  // Cleared on every frame before the test, so the end of a move is seen by exactly one update of
  // the current state.
  m_bAnimationEnded = false;
  if (m_bWaiting && !IsMovePlaying()) {
    m_bWaiting = false;
    m_bAnimationEnded = true;
  }
  switch (m_eState) {
    case BH_InvestigateState::kCalm:
      Evaluate(false, true, false);
      break;
    case BH_InvestigateState::kGo:
      UpdateGo();
      break;
    case BH_InvestigateState::kLookAtPoint:
      UpdateLooking(true, false);
      break;
    case BH_InvestigateState::kCheckBody:
      UpdateLooking(false, false);
      break;
    case BH_InvestigateState::kLookAround:
      UpdateLooking(false, true);
      break;
    case BH_InvestigateState::kAlarm:
      // Combat waits for the current move to end and is pushed once. If the push returns null the
      // flag stays false and the next frame tries again.
      if (!IsMovePlaying() && !m_bCombatPushed) {
        DestroyChildren();
        m_bCombatPushed = m_pxAgent->PushBehaviour(kBHBehaviourCombat, nullptr) != nullptr;
      }
      break;
    case BH_InvestigateState::kFinish:
      UpdateFinish();
      break;
    default:
      break;
  }
}

void BH_Behaviour_Investigate::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kInvestigateVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteBool(m_bSavedBodyInterest).WriteInt32(static_cast<int32_t>(m_eState)).WriteUInt32(m_uSquadId);
  stream.WriteUInt32(m_uOwnerId).WriteInt32(m_iReactionCode).WriteVector3(m_xPosition).WriteUInt32(m_uBodyId);
  stream.WriteBool(m_bPreferInterest).WriteUInt32(m_uPointId).WriteVector3(m_xStartPosition);
  for (const auto& row : m_xStartOrientation.m) stream.WriteFloat(row[0]).WriteFloat(row[1]).WriteFloat(row[2]);
  stream.WriteUInt32(m_uPointsVisited).WriteUInt32(m_uPointLimit).WriteBool(m_bWaiting);
}

void BH_Behaviour_Investigate::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  // Version 4 moved the behaviour record to the front; older records have it last, so it is read
  // at one of two places. Version 1 added the state and errand, 2 the point counts, 3 the waiting
  // flag. A version 2 record thus reads its counts, keeps waiting at false, and then reads the
  // behaviour record.
  if (version >= kInvestigateVersion) Zell_Behaviour::Load(stream);
  bool bodyInterest = false, preferInterest = true, waiting = false;
  int32_t state = 0, code = 0;
  uint32_t squad = 999, owner = 999, body = 999, point = 999, visited = 0, limit = 2;
  Kovan_Vector3 position, start;
  Kovan_Matrix33 orientation = Kovan_Matrix33::Identity();
  stream.ReadBool(bodyInterest);
  if (version >= 1) {
    stream.ReadInt32(state);
    // Older records hold four more bytes after the state; they must be stepped over or each later
    // field would be read from the wrong place.
    if (version < kInvestigateVersion) stream.SkipBytes(4);
    stream.ReadUInt32(squad).ReadUInt32(owner).ReadInt32(code).ReadVector3(position).ReadUInt32(body);
    stream.ReadBool(preferInterest).ReadUInt32(point).ReadVector3(start);
    for (auto& row : orientation.m) stream.ReadFloat(row[0]).ReadFloat(row[1]).ReadFloat(row[2]);
  }
  if (version >= 2) stream.ReadUInt32(visited).ReadUInt32(limit);
  if (version >= 3) stream.ReadBool(waiting);
  if (version < kInvestigateVersion) Zell_Behaviour::Load(stream);
  m_pxAgent = static_cast<BH_AIAgent_Human*>(GetOwner());
  // The state is checked as a signed number before the cast, so a negative value is refused as
  // well as one past kPanic. None of the fields below has been stored by then.
  if (stream.IsInError() || state < 0 || state > static_cast<int32_t>(BH_InvestigateState::kPanic)) {
    std::fprintf(stderr, "ai: investigate record ends early or names no state, refused\n");
    SetFlags(0);
    return;
  }
  m_bSavedBodyInterest = bodyInterest;
  m_eState = static_cast<BH_InvestigateState>(state);
  m_uSquadId = squad;
  m_uOwnerId = owner;
  m_iReactionCode = code;
  m_xPosition = position;
  m_uBodyId = body;
  m_bPreferInterest = preferInterest;
  m_uPointId = point;
  // Only the id is in the record; the pointer is found again in the table, so that the two agree
  // for ReleasePoint.
  m_pxPoint = BH_InvestigationPoint_Table().Find(point);
  m_xStartPosition = start;
  m_xStartOrientation = orientation;
  m_uPointsVisited = visited;
  m_uPointLimit = limit;
  m_bWaiting = waiting;
}
