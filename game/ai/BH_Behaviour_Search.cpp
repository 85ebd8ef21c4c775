/*
 * Runs a soldier's search as a state machine. PerFrameUpdate first tests for a hand-over, then
 * lets the current state act; Evaluate picks a goal, SwitchToState tidies up after the old state
 * and Enter begins the new one. Evaluate and Enter both call SwitchToState themselves, so one call
 * can pass through several states before it returns. Walking orders go to the agent's controller,
 * while pose, moves and speech go through the cover fighter's port and are skipped when there is
 * none. Searchers share one list of walkers, which each joins on setting out and leaves on
 * arrival, Stop or destruction.
 */
#include "game/ai/BH_Behaviour_Search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/ai/BH_AIPerceptionGameWorld.h"
#include "game/ai/BH_Behaviour_FightFromCover.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_InvestigationPoint.h"

namespace {

constexpr int32_t kSearchRecordVersion = 2;
constexpr float kFarSound = 25.0f;
constexpr float kBestPointRadius = 15.0f;
constexpr float kNearestPointRadius = 25.0f;
// Compared with squared lengths, so it stands for a distance of 0.001 units.
constexpr float kSamePlaceSquared = 1e-6f;
constexpr int32_t kUnfruitfulChance = 19;
// One past the last BH_SearchState (kPanic, 8), so it can't be mistaken for a state.
constexpr int32_t kNoNextState = 9;
constexpr uint32_t kInMove = 1;

// Every searcher and investigator walking somewhere, so that two do not go to one place.
std::vector<std::pair<const void*, const BH_AIMoveController*>>& Walkers() {
  // The list holds plain pointers and owns nothing: an entry must be removed before its controller
  // goes away, since BH_Search_AnotherWalksTo reads through it.
  static std::vector<std::pair<const void*, const BH_AIMoveController*>> walkers;
  return walkers;
}

// Codes that end a look around at once in AfterLooking. 5 and 6 speak the same line as 9 and 10
// but lie outside this range.
bool IsThreat(int32_t code) { return code >= 9 && code <= 13; }

}  // namespace

const char* BH_Search_SpeechFor(int32_t code) {
  switch (code) {
    case 1:
    case 3:
    case 4:
      return "HEARD_MISC_SOUND";
    case 7:
      return "SOUND_ALARM";
    case 11:
      return "HEARD_ENEMY";
    case 12:
    case 13:
      return "ENEMY_SPOTTED";
    case 5:
    case 6:
    case 9:
    case 10:
      return "HEARD_WEAPON";
    default:
      return nullptr;
  }
}

BH_InvestigationPoint* BH_Search_FindPoint(const BH_AIZone* zone, const Kovan_Vector3& at, bool preferAttractive,
                                           const BH_InvestigationPoint* held) {
  // The chosen point is tested only once at the end: if the most attractive one is taken or is
  // `held`, the result is null and the nearest is not tried in its place.
  if (zone == nullptr) return nullptr;
  BH_InvestigationPoint* found =
      preferAttractive ? BH_InvestigationPoint_FindMostAttractive(zone, true, at, kBestPointRadius) : nullptr;
  if (found == nullptr) found = BH_InvestigationPoint_FindNearest(zone, at, kNearestPointRadius);
  return found != nullptr && found->IsFree() && found != held ? found : nullptr;
}

bool BH_Search_AnotherWalksTo(const void* self, const Kovan_Vector3& position) {
  for (const auto& [walker, controller] : Walkers()) {
    // Compares the controller's live move target, so a walker counts by where he is heading now,
    // not by where he was heading when he registered.
    if (walker != self && (controller->m_xMoveTarget - position).LengthSquared() < kSamePlaceSquared) return true;
  }
  return false;
}

void BH_Search_RegisterWalker(const void* self, const BH_AIMoveController* controller) {
  // Dropping an earlier entry first keeps one entry per walker, however often he sets out again.
  BH_Search_UnregisterWalker(self);
  Walkers().emplace_back(self, controller);
}

void BH_Search_UnregisterWalker(const void* self) {
  auto& walkers = Walkers();
  walkers.erase(std::remove_if(walkers.begin(), walkers.end(), [&](const auto& w) { return w.first == self; }),
                walkers.end());
}

BH_Behaviour_Search::BH_Behaviour_Search(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourSearch, agent), m_pxAgent(agent) {}

BH_Behaviour_Search::~BH_Behaviour_Search() {
  ReleasePoint();
  BH_Search_UnregisterWalker(this);
}

BH_AIMoveController& BH_Behaviour_Search::Controller() const { return m_pxAgent->GetController(); }
uint32_t BH_Behaviour_Search::Guid() const { return m_pxAgent->GetOwnerId(); }

bool BH_Behaviour_Search::OwnerPosition(Kovan_Vector3* out) const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  Kovan_Matrix33 ignored;
  return port != nullptr && port->GetPose(Guid(), out, &ignored);
}

// False when there is no target, when the server has no actor for the soldier, or when the target
// isn't hostile to him.
bool BH_Behaviour_Search::HasHostileTarget() const {
  const BH_Actor* self = BH_ServerActor_Find(Guid());
  const uint32_t target = m_pxAgent->GetTargetId();
  return target != kBHNoTarget && self != nullptr && self->IsHostileToGuid(target);
}

// Finds the category by comparing names, so a line that matches no category name is silently not
// spoken.
void BH_Behaviour_Search::Say(const char* category) const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  if (port == nullptr) return;
  for (int32_t c = 0; c < kBHSpeechCategories; ++c)
    if (std::strcmp(BH_Human_SpeechCategoryName(c), category) == 0) port->Say(Guid(), c);
}

// Without a port this is false, so AfterLooking and the hand-over go on without waiting.
bool BH_Behaviour_Search::IsMovePlaying() const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  return port != nullptr && port->GetStance(Guid()) == kInMove;
}

void BH_Behaviour_Search::RequestMove(const char* move) const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  if (port == nullptr) return;
  Kovan_MoveMessage header;
  header.m_uMove = Kovan_Hash_NameNoCase(move);
  uint8_t bytes[kKovanMovePayloadBytes];
  header.Encode(bytes);
  port->StartMove(Guid(), bytes, kKovanMovePayloadBytes, kBHCoverStanceIdle);
}

// Enters no state: a new search is already in kEvaluate, and the first PerFrameUpdate does the
// evaluating.
bool BH_Behaviour_Search::Start() {
  const bool started = Zell_Behaviour::Start();
  BH_AIMoveController& controller = Controller();
  controller.m_bStopRequest = true;
  controller.m_bHoldFire = true;
  controller.m_bWalk = false;
  controller.m_bMeasureAlongRoute = false;
  BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  memory.m_iAlertLevel = kBHAlertCalm + 1;
  memory.m_fRefreshTime = 0.0f;
  m_pxAgent->GetRoute().Release();
  // Must be read before the next line clears it, as Stop puts this value back.
  m_bSavedBodyInterest = controller.m_bBodyInterest;
  controller.m_bBodyInterest = false;
  return started;
}

void BH_Behaviour_Search::Stop() {
  BH_AIMoveController& controller = Controller();
  if (m_pxAgent->IsActive()) {
    controller.m_bMeasureAlongRoute = false;
    controller.m_bWalk = false;
  }
  controller.m_bBodyInterest = m_bSavedBodyInterest;
  ReleasePoint();
  BH_Search_UnregisterWalker(this);
  DestroyChildren();
  Zell_Behaviour::Stop();
}

void BH_Behaviour_Search::ReleasePoint() {
  // The id is looked up again and the pointer only compared, so a point that has left the table is
  // never dereferenced.
  if (m_pxPoint != nullptr && BH_InvestigationPoint_Table().Find(m_uPointId) == m_pxPoint) m_pxPoint->Release();
  m_pxPoint = nullptr;
  m_uPointId = 999;
}

// Weighs the perception memory against investigation points and, unless queryOnly, acts on the
// result. A sound of code 9 at 30 units sets `points`: with a free point near, the code becomes 2
// and the goal is that point; with none, he goes to kNothingFound and 9 is returned.
int32_t BH_Behaviour_Search::Evaluate(bool queryOnly, bool force, bool points) {
  static const BH_AIPerceptionGameWorld world;
  Zell_Stimulus record;
  int32_t code = m_pxAgent->GetPerception().ClassifyStimulus(&record, world, Guid());
  points = points || (record.m_fDistance > kFarSound && code != 7);
  Kovan_Vector3 candidate = record.m_xSourcePosition;
  BH_InvestigationPoint* point = nullptr;
  Kovan_Vector3 here;
  if ((code == 0 || points) && OwnerPosition(&here)) {
    BH_InvestigationPoint* found =
        BH_Search_FindPoint(BH_AIZone_FindContaining(here, 999), here, m_bPreferNear, m_pxPoint);
    if (found != nullptr) {
      point = found;
      candidate = found->GetPosition();
      code = kBHSearchCodePoint;
    }
  }
  // Leaves before anything is claimed, spoken or switched. The code can still be 2 here, for a
  // point that was found but not taken.
  if (queryOnly) return code;
  if (points && code != kBHSearchCodePoint) {
    SwitchToState(BH_SearchState::kNothingFound);
    return code;
  }
  if (code == 0) {
    if (m_iSearchCode != 0) SwitchToState(BH_SearchState::kNothingFound);
    return 0;
  }
  // Without `force` only a higher code replaces the one followed: while following 4, another 4 is
  // ignored and a 6 is taken.
  if (m_iSearchCode >= code && !force) return code;
  m_iSearchCode = code;
  m_xSearchPosition = candidate;
  if (code == kBHSearchCodePoint) {
    point->Claim(m_pxAgent->GetPerception().m_iAlertLevel >= kBHAlertCombat);
    // Lets go of the old point before m_pxPoint is overwritten; after the assignment it would
    // release the point just claimed.
    ReleasePoint();
    m_pxPoint = point;
    m_uPointId = point->GetGuid();
  }
  m_uBodyId = code == 7 ? record.m_uSourceId : 0;
  if (code == kBHSearchCodePoint) {
    BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
    // Maps the random number to a roll from 1: 0.185 gives 19 and he speaks, 0.195 gives 20 and he
    // stays silent. Without a port the roll is 100, also silent.
    const int32_t roll = port != nullptr ? 1 + static_cast<int32_t>(port->Unit() * 100.0f) : 100;
    if (roll <= kUnfruitfulChance) Say("UNFRUITFUL_SEARCH");
  } else if (const char* line = BH_Search_SpeechFor(code)) {
    Say(line);
  }
  // Codes 11 to 13 hand over at once, while a 9 or 10 is walked to unless he has a hostile target
  // or is at combat alert.
  if (HasHostileTarget() || m_pxAgent->GetPerception().m_iAlertLevel == kBHAlertCombat || code >= 11) {
    Alert();
    return code;
  }
  SwitchToState(BH_SearchState::kGoTo);
  return code;
}

void BH_Behaviour_Search::Alert() {
  ReleasePoint();
  Controller().m_uFlags |= kBHControllerHasTarget;
  SwitchToState(BH_SearchState::kHandOver);
}

void BH_Behaviour_Search::Cleanup() {
  BH_AIMoveController& controller = Controller();
  controller.m_bStopRequest = true;
  controller.m_bHoldFire = true;
  m_pxAgent->GetRoute().Release();
}

// The old state is tidied up before the new one is entered, since Cleanup sets the stop request
// and releases the route.
void BH_Behaviour_Search::SwitchToState(BH_SearchState state) {
  m_iNextState = static_cast<int32_t>(state);
  const BH_SearchState old = m_eState;
  if (old >= BH_SearchState::kGoTo && old <= BH_SearchState::kAtSound) Cleanup();
  // Going to a new search position again keeps the one just taken.
  if (old == BH_SearchState::kGoTo && state != BH_SearchState::kGoTo) {
    m_xSearchPosition = {};
    BH_Search_UnregisterWalker(this);
  }
  // Set before Enter, because Enter may switch again: the inner call then sees this state as the
  // old one, and the state it chose is the one that stays.
  m_eState = state;
  Enter(state);
  m_iNextState = kNoNextState;
}

void BH_Behaviour_Search::EnterGoTo() {
  // Only sounds are checked. The forced Evaluate below yields either a point, which skips this
  // test on the way back in, or kNothingFound, so the recursion ends.
  if (m_iSearchCode != kBHSearchCodePoint && BH_Search_AnotherWalksTo(this, m_xSearchPosition)) {
    m_bPreferNear = false;
    Evaluate(false, true, true);
    return;
  }
  BH_AIMoveController& controller = Controller();
  controller.SetMoveTarget(m_xSearchPosition);
  controller.m_iGait = 1;
  controller.m_bWalk = true;
  controller.m_bStopOnArrival = true;
  BH_Search_RegisterWalker(this, &controller);
}

void BH_Behaviour_Search::Enter(BH_SearchState state) {
  switch (state) {
    case BH_SearchState::kEvaluate:
      Cleanup();
      if (Evaluate(false, true, false) == 0) SwitchToState(BH_SearchState::kNothingFound);
      break;
    case BH_SearchState::kGoTo:
      EnterGoTo();
      break;
    case BH_SearchState::kAtPoint:
    case BH_SearchState::kAtSound:
      RequestMove("BH_Move_Human_GenericInvestigate");
      break;
    case BH_SearchState::kNothingFound:
      if (!Controller().m_bBlocked) RequestMove("BH_Move_Human_OccasionalIdle");
      break;
    case BH_SearchState::kHandOver:
      Controller().m_bStopRequest = true;
      break;
    default:
      break;
  }
}

// Done looking: the next place, unless a threat is heard meanwhile.
void BH_Behaviour_Search::AfterLooking(bool togglePreference) {
  // Asked before the move test, so a threat cuts the look short. A distant shot may come back as
  // code 2 when a free point is near, and then it doesn't.
  if (IsThreat(Evaluate(true, false, false))) {
    Cleanup();
    SwitchToState(BH_SearchState::kHandOver);
    return;
  }
  if (IsMovePlaying()) return;
  m_iSearchCode = 0;
  m_bPreferNear = togglePreference ? !m_bPreferNear : false;
  // With `points` set, only an investigation point is accepted as the next goal. If none is free,
  // kNothingFound is entered again, which requests another idle move unless the controller is
  // blocked.
  Evaluate(false, true, true);
}

void BH_Behaviour_Search::PerFrameUpdate(float) {
  if (m_pxAgent == nullptr || !m_pxAgent->HasComponents()) {
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return;
  }
  // Tested ahead of the switch below, so kHandOver is handled in the same frame and can finish at
  // once if no move is playing.
  if (m_eState != BH_SearchState::kHandOver &&
      (HasHostileTarget() || m_pxAgent->GetPerception().m_iAlertLevel == kBHAlertCombat)) {
    SwitchToState(BH_SearchState::kHandOver);
  }
  BH_AIMoveController& controller = Controller();
  switch (m_eState) {
    case BH_SearchState::kEvaluate:
      Evaluate(false, true, false);
      break;
    case BH_SearchState::kGoTo: {
      if (controller.m_bBlocked) {
        SwitchToState(BH_SearchState::kNothingFound);
        break;
      }
      controller.m_bWalk = true;
      Kovan_Vector3 here;
      // Accepts a soldier already standing on the spot, even if the controller hasn't reported an
      // arrival.
      const bool there = OwnerPosition(&here) && (here - m_xSearchPosition).LengthSquared() <= kSamePlaceSquared;
      if (!controller.m_bArrived && !there) break;
      SwitchToState(m_iSearchCode == kBHSearchCodePoint ? BH_SearchState::kAtPoint : BH_SearchState::kAtSound);
      break;
    }
    case BH_SearchState::kAtPoint:
      AfterLooking(true);
      break;
    case BH_SearchState::kAtSound:
    case BH_SearchState::kNothingFound:
      AfterLooking(false);
      break;
    case BH_SearchState::kHandOver:
      if (!IsMovePlaying()) SetFlags(GetFlags() | kZellBehaviourFinished);
      break;
    default:
      break;
  }
}

// Load reads the fields in this same order; a field added here needs a higher version and a
// matching test there, as the posture hold has with version 2.
void BH_Behaviour_Search::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kSearchRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(static_cast<int32_t>(m_eState)).WriteInt32(m_iNextState).WriteBool(m_bSavedBodyInterest);
  stream.WriteInt32(m_iSearchCode).WriteVector3(m_xSearchPosition).WriteUInt32(m_uBodyId);
  stream.WriteBool(m_bPreferNear).WriteUInt32(m_uPointId).WriteBool(m_bSavedPostureHold);
}

void BH_Behaviour_Search::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  m_pxAgent = static_cast<BH_AIAgent_Human*>(GetOwner());
  if (version < 1) return;
  // Read into locals first, so a refused record leaves this class's search fields as they were;
  // the base record and the agent pointer have been taken over by then.
  int32_t state = 0, next = 0, code = 0;
  bool bodyInterest = false, preferNear = true, postureHold = false;
  Kovan_Vector3 position;
  uint32_t body = 999, point = 999;
  stream.ReadInt32(state).ReadInt32(next).ReadBool(bodyInterest).ReadInt32(code).ReadVector3(position);
  stream.ReadUInt32(body).ReadBool(preferNear).ReadUInt32(point);
  if (version >= 2) stream.ReadBool(postureHold);
  if (stream.IsInError() || state < 0 || state > static_cast<int32_t>(BH_SearchState::kPanic)) {
    std::fprintf(stderr, "ai: search record ends early or names no state, refused\n");
    SetFlags(0);
    return;
  }
  m_eState = static_cast<BH_SearchState>(state);
  m_iNextState = next;
  m_bSavedBodyInterest = bodyInterest;
  m_iSearchCode = code;
  m_xSearchPosition = position;
  m_uBodyId = body;
  m_bPreferNear = preferNear;
  m_uPointId = point;
  m_pxPoint = BH_InvestigationPoint_Table().Find(point);
  m_bSavedPostureHold = postureHold;
  // Enter isn't run on loading, so the walking orders and the walker entry are set up again here.
  // The test for another walker is left out, and he keeps the saved goal.
  if (m_eState == BH_SearchState::kGoTo) {
    Controller().SetMoveTarget(m_xSearchPosition);
    Controller().m_iGait = 1;
    Controller().m_bWalk = true;
    Controller().m_bStopOnArrival = true;
    BH_Search_RegisterWalker(this, &Controller());
  }
}
