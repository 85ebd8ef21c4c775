/*
 * Carries the actor along one link in one of four ways: by the animation's root transform, by its
 * root speed along the path, by the path's own timing, or by a walker sent to the end node. Start
 * turns the mode into a state, EnterState prepares it, and PerFrameUpdate hands each frame to that
 * state's update. The updates share the distance covered, the elapsed time and the index of the
 * next path node whose event is due. Leaving a travelling state fires the events still outstanding
 * and asks the actor to stop its sequence.
 */
#include "game/ai/BH_GamesceneLink.h"

#include <cmath>
#include <cstring>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/ai/BH_GamesceneActor.h"
#include "zell/params/Zell_BehaviourParams.h"

namespace {

// Load tells record layouts apart by this number alone, so a change to the fields Save writes or
// to their order needs a new one.
constexpr uint32_t kLinkRecordVersion = 2;

// The link's own word carries its travel flags.
uint32_t LinkFlags(const Kovan_GamesceneLinkEntity& link) { return static_cast<uint32_t>(link.GetSetting()); }

Kovan_Matrix33 FacingAlong(const Kovan_Vector3& tangent) { return Kovan_Math_OrthonormalBasis(tangent); }

}  // namespace

// Looked up by the actor's current id on each call and not kept, so a link that has gone shows up
// as null. A non-null answer also proves that m_pxActor is set, which the update methods rely on.
Kovan_GamesceneLinkEntity* BH_GamesceneLink::Link() const {
  return m_pxActor != nullptr ? Kovan_GamesceneLinkTable().Find(m_pxActor->GetCurrentId()) : nullptr;
}

void BH_GamesceneLink::SetParams(const void* parameters) {
  const auto* block = static_cast<const Zell_BehaviourParams*>(parameters);
  if (block == nullptr || !block->IsA(kZellParamsLink)) return;
  const auto* link = static_cast<const Zell_GS2SplineParams*>(block);
  m_iSequenceId = static_cast<int32_t>(link->m_uSequenceId);
  m_iMode = link->m_iMode;
  m_fRadius = link->m_fRadius;
}

bool BH_GamesceneLink::Start() {
  const bool started = Zell_Behaviour::Start();
  // Indexed by the mode, so the order here must follow the mode constants; the range test below
  // keeps other values away from the table.
  static constexpr State kModeStates[] = {State::kAnimated, State::kRootSpeed, State::kTimed, State::kFree};
  if (m_iMode >= kBHLinkAnimated && m_iMode <= kBHLinkFree) {
    m_eState = kModeStates[m_iMode];
  } else {
    m_uFlags |= kZellBehaviourFailed;
    m_eState = State::kFinished;
  }
  m_fTimeInState = 0.0f;
  m_fGroundOffset = kBHLinkNoGroundOffset;
  if (const Kovan_GamesceneLinkEntity* link = Link(); link != nullptr && m_pxActor != nullptr)
    m_pxActor->SetOwnerCollision((LinkFlags(*link) & kBHLinkCollision) != 0);
  EnterState(m_eState);
  // Entering the state can itself fail, as when a node or walker is lacking, so the flag is read
  // only after EnterState.
  return started && !HasFlags(kZellBehaviourFailed);
}

// Leaves Finished set and Active cleared. Stopping midway still goes through ExitState, so the
// remaining events fire and the walker is ended.
void BH_GamesceneLink::Stop() {
  ExitState(m_eState);
  m_eState = State::kFinished;
  m_fTimeInState = 0.0f;
  EnterState(State::kFinished);
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_GamesceneLink::SwitchToState(State state) {
  ExitState(m_eState);
  m_eState = state;
  m_fTimeInState = 0.0f;
  EnterState(state);
}

// May be called from inside EnterState, so m_eState has to hold the new state before EnterState
// runs: the failed state is then exited like any other, with its events fired and its sequence
// stopped. The nesting ends there, because entering kFinished cannot fail.
void BH_GamesceneLink::FailAndFinish() {
  m_uFlags |= kZellBehaviourFailed;
  SwitchToState(State::kFinished);
}

void BH_GamesceneLink::EnterState(State state) {
  switch (state) {
    case State::kUnset:
    case State::kFinished:
      m_uFlags |= kZellBehaviourFinished;
      break;
    case State::kAnimated:
      if (!EnterAnimated()) FailAndFinish();
      break;
    case State::kRootSpeed:
    case State::kTimed:
      if (m_pxActor != nullptr) m_pxActor->RequestSequence(m_iSequenceId);
      break;
    case State::kFree:
      if (!EnterFree()) FailAndFinish();
      break;
  }
}

bool BH_GamesceneLink::EnterAnimated() {
  if (m_pxActor == nullptr) return false;
  m_pxActor->RequestSequence(m_iSequenceId);
  const Kovan_GamesceneLinkEntity* link = Link();
  const Kovan_GamesceneNodeEntity* start =
      link != nullptr ? Kovan_GamesceneNodeTable().Find(link->GetStartNode()) : nullptr;
  if (start == nullptr) return false;
  // The root transform is applied relative to this pose, so the start node is read once here and
  // not followed afterwards.
  m_xStartPosition = start->GetPosition();
  m_xStartOrientation = Kovan_Quaternion::Decompress(start->GetCompressedOrientation());
  m_fDuration = m_pxActor->GetSequenceDuration(m_iSequenceId);
  // UpdateAnimated divides by the duration, so a sequence without a positive one cannot carry the
  // link.
  return m_fDuration > 0.0f;
}

bool BH_GamesceneLink::EnterFree() {
  if (m_pxActor == nullptr) return false;
  m_pxActor->RequestSequence(m_iSequenceId);
  // The actor gives up its own control of the body before the walker is made; EndGetTo takes the
  // body back when the state is left.
  m_pxActor->EndOwnerControl();
  const Kovan_GamesceneLinkEntity* link = Link();
  const Kovan_GamesceneNodeEntity* end =
      link != nullptr ? Kovan_GamesceneNodeTable().Find(link->GetEndNode()) : nullptr;
  if (end == nullptr) return false;
  BH_GetToRequest request;
  request.m_uFlags = kBHGetToNode | kBHGetToPosition | kBHGetToOrientation;
  request.m_pxNode = end;
  request.m_xPosition = end->GetPosition();
  request.m_xOrientation = end->GetOrientationMatrix();
  m_pxGetTo = m_pxActor->CreateGetToBehaviour(&request);
  if (m_pxGetTo == nullptr) return false;
  AddChild(m_pxGetTo);
  return true;
}

void BH_GamesceneLink::ExitState(State state) {
  if (state == State::kFinished) {
    m_uFlags &= ~kZellBehaviourFinished;
    return;
  }
  if (state == State::kUnset) return;
  if (state == State::kFree && m_pxActor != nullptr) m_pxActor->EndGetTo(this, &m_pxGetTo);
  // No event of the link is skipped, however short the stay.
  if (const Kovan_GamesceneLinkEntity* link = Link()) {
    // Starts at the first event not yet fired, so none is repeated: with five path nodes and the
    // index at 2, nodes 2, 3 and 4 fire and the index ends at 5.
    for (; m_uNextPathNode < link->GetPathNodes().size(); ++m_uNextPathNode)
      link->FireNodeEvent(m_uNextPathNode);
  }
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
}

bool BH_GamesceneLink::HandleMessage(const Kovan_Message* message) {
  if (message->m_uId != kKovanMsgGamesceneScripted) return false;
  // An animated link keeps its sequence, since its duration was taken from that one on entry. The
  // message still counts as handled, as it does when the payload is too short.
  const bool moving = m_eState == State::kRootSpeed || m_eState == State::kTimed || m_eState == State::kFree;
  if (moving && m_pxActor != nullptr && message->m_pPayload != nullptr && message->m_uLength >= 8) {
    int32_t sequence = -1;
    // The sequence id occupies bytes 4 to 7 of the payload, hence the minimum length of 8.
    // m_iSequenceId keeps the id from the parameters.
    std::memcpy(&sequence, message->m_pPayload + 4, sizeof(sequence));
    m_pxActor->RequestSequence(sequence);
  }
  return true;
}

void BH_GamesceneLink::PerFrameUpdate(float dt) {
  if (HasFlags(kZellBehaviourFailed) || HasFlags(kZellBehaviourFinished)) return;
  m_fTimeInState += dt;
  switch (m_eState) {
    case State::kAnimated:
      return UpdateAnimated(dt);
    case State::kRootSpeed:
      return UpdateRootSpeed(dt);
    case State::kTimed:
      return UpdateTimed(dt);
    case State::kFree:
      return UpdateFree();
    case State::kUnset:
    case State::kFinished:
      return;
  }
  // Every case above returns, so only a value outside the enumeration gets here.
  FailAndFinish();
}

// Counts misses in a row, as one frame with root motion sets the count back to 0. False means the
// run has outgrown the allowance, and the callers then fail the link.
bool BH_GamesceneLink::CountMissedFrame(bool present) {
  m_uMissedFrames = present ? 0 : m_uMissedFrames + 1;
  return m_uMissedFrames <= static_cast<uint32_t>(kBHLinkMissedFramesAllowed);
}

bool BH_GamesceneLink::Move(const Kovan_GamesceneLinkEntity& link, const Kovan_Vector3& position,
                            const Kovan_Matrix33& orientation) {
  // A refused move leaves the orientation alone as well, and the callers return before advancing
  // their progress, so the same stretch is tried again next frame.
  if (!m_pxActor->MoveOwner(position, (LinkFlags(link) & kBHLinkForceMoves) != 0)) return false;
  m_pxActor->SetOwnerOrientation(orientation);
  return true;
}

void BH_GamesceneLink::FirePassedEvent(const Kovan_GamesceneLinkEntity& link) {
  // Fires at most one event a call. If the distance jumps from 1 to 4 past nodes at 2 and 3, the
  // node at 2 fires now and the one at 3 on the next successful move, or on exit.
  if (m_uNextPathNode < link.GetPathNodes().size() && link.GetNodeDistance(m_uNextPathNode) <= m_fDistance)
    link.FireNodeEvent(m_uNextPathNode++);
}

void BH_GamesceneLink::UpdateAnimated(float dt) {
  const Kovan_GamesceneLinkEntity* link = Link();
  // A frame without time is skipped before the root motion is read, so it does not count as a
  // missed one.
  if (dt == 0.0f) return;
  if (link == nullptr) return FailAndFinish();
  Kovan_Matrix33 rotation;
  const bool present = m_pxActor->GetRootTransform(&m_xRootOffset, &rotation);
  if (present) m_xRootRotation = Kovan_Quaternion::FromMatrix33(rotation);
  if (!CountMissedFrame(present)) return FailAndFinish();
  const Kovan_Vector3 position = m_xStartPosition + m_xStartOrientation.RotateVector(m_xRootOffset);
  if (!Move(*link, position, m_xStartOrientation.Multiply(m_xRootRotation).ToMatrix33())) return;
  m_fElapsed += dt;
  // Progress is the share of the duration that has passed: 0.5 s of a 2 s sequence on a link of
  // length 10 gives 2.5. This distance only times the events; the position comes from the root
  // transform.
  m_fDistance = m_fElapsed / m_fDuration * link->GetLength();
  FirePassedEvent(*link);
  // Negative until the sequence has run out. With a duration of 2 s and 2.05 s elapsed, 0.05 s is
  // left over; at exactly 2 s the link stays one more frame.
  m_fLeftOver = m_fElapsed - m_fDuration;
  if (m_fLeftOver > 0.0f) SwitchToState(State::kFinished);
}

void BH_GamesceneLink::UpdateRootSpeed(float dt) {
  const Kovan_GamesceneLinkEntity* link = Link();
  if (dt == 0.0f) return;
  if (link == nullptr) return FailAndFinish();
  Kovan_Vector3 velocity;
  const bool present = m_pxActor->GetRootLinearMotion(&velocity);
  if (!CountMissedFrame(present)) return FailAndFinish();
  // Only the size of the velocity counts, as the path gives the direction. A tolerated missed
  // frame has speed 0 and holds the actor at its present distance.
  const float speed = present ? velocity.Length() : 0.0f;
  const float target = m_fDistance + speed * dt;
  Kovan_Vector3 position;
  Kovan_Quaternion pathOrientation;
  const float reached = link->Evaluate(target, &position, &pathOrientation);
  if ((LinkFlags(*link) & kBHLinkGroundProbe) != 0) {
    // The offset found last holds over frames where the probe finds no ground.
    const Kovan_Vector3 axis = pathOrientation.ToMatrix33().GetColumn(1);
    float offset = 0.0f;
    if (BH_GamesceneActor::GroundDistance(position, axis, &offset)) m_fGroundOffset = offset;
    // Until a probe has hit, the marker value keeps the actor on the path itself.
    if (m_fGroundOffset != kBHLinkNoGroundOffset) position = position + axis * m_fGroundOffset;
  }
  const Kovan_Matrix33 orientation = (LinkFlags(*link) & kBHLinkOrientFromPath) != 0
                                         ? pathOrientation.ToMatrix33()
                                         : FacingAlong(link->GetSpline().TangentAtDistance(target));
  if (!Move(*link, position, orientation)) return;
  m_fDistance = reached;
  FirePassedEvent(*link);
  // Without speed nothing can be overrun, and the division below would be by zero.
  if (speed == 0.0f) return;
  // Turns the distance beyond the reached point back into time: at speed 2, a target of 10.1 with
  // 10 reached leaves 0.05 s.
  m_fLeftOver = (target - reached) / speed;
  if (m_fLeftOver > 0.0f) SwitchToState(State::kFinished);
}

void BH_GamesceneLink::UpdateTimed(float dt) {
  const Kovan_GamesceneLinkEntity* link = Link();
  if (dt == 0.0f) return;
  if (link == nullptr) return FailAndFinish();
  const float time = m_fElapsed + dt;
  Kovan_Vector3 position;
  Kovan_Quaternion pathOrientation;
  const float beyond = link->EvaluateAtTime(time, &position, &pathOrientation);
  const Kovan_Matrix33 orientation = (LinkFlags(*link) & kBHLinkOrientFromPath) != 0
                                         ? pathOrientation.ToMatrix33()
                                         : FacingAlong(link->GetDirectionAtTime(time));
  if (!Move(*link, position, orientation)) return;
  // Takes off the time past the end: 2.95 s plus a frame of 0.1 s on a path of 3 s gives 0.05 s
  // beyond and an elapsed time of 3 s.
  m_fElapsed = time - beyond;
  m_fDistance = link->GetFractionAtTime(m_fElapsed) * link->GetLength();
  FirePassedEvent(*link);
  m_fLeftOver = beyond;
  if (beyond > 0.0f) SwitchToState(State::kFinished);
}

// Fires no events on the way; they all go out in ExitState. A failed walker fails the link here,
// with no placing at the end node. Finishing ends the walker, so m_pxGetTo must not be used after
// the switch.
void BH_GamesceneLink::UpdateFree() {
  if (m_pxGetTo == nullptr || m_pxGetTo->HasFlags(kZellBehaviourFailed)) return FailAndFinish();
  if (m_pxGetTo->HasFlags(kZellBehaviourFinished)) SwitchToState(State::kFinished);
}

void BH_GamesceneLink::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kLinkRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(static_cast<int32_t>(m_eState)).WriteFloat(m_fTimeInState).WriteInt32(m_iSequenceId);
  stream.WriteInt32(m_iMode).WriteFloat(m_fRadius).WriteUInt32(m_uNextPathNode).WriteUInt32(m_uMissedFrames);
  stream.WriteFloat(m_fDuration);
  // Load reads these floats back by position alone, so its list must keep exactly this order.
  for (float f : {m_xStartPosition.x, m_xStartPosition.y, m_xStartPosition.z, m_xStartOrientation.x,
                  m_xStartOrientation.y, m_xStartOrientation.z, m_xStartOrientation.w, m_xRootOffset.x,
                  m_xRootOffset.y, m_xRootOffset.z, m_xRootRotation.x, m_xRootRotation.y, m_xRootRotation.z,
                  m_xRootRotation.w, m_fDistance, m_fElapsed, m_fGroundOffset})
    stream.WriteFloat(f);
  stream.WriteBool(m_pxGetTo != nullptr);
}

void BH_GamesceneLink::Load(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Zell_Behaviour::Load(stream);
  if (version != kLinkRecordVersion) return;
  int32_t state = 0;
  bool hasGetTo = false;
  stream.ReadInt32(state).ReadFloat(m_fTimeInState).ReadInt32(m_iSequenceId).ReadInt32(m_iMode);
  stream.ReadFloat(m_fRadius).ReadUInt32(m_uNextPathNode).ReadUInt32(m_uMissedFrames).ReadFloat(m_fDuration);
  for (float* f : {&m_xStartPosition.x, &m_xStartPosition.y, &m_xStartPosition.z, &m_xStartOrientation.x,
                   &m_xStartOrientation.y, &m_xStartOrientation.z, &m_xStartOrientation.w, &m_xRootOffset.x,
                   &m_xRootOffset.y, &m_xRootOffset.z, &m_xRootRotation.x, &m_xRootRotation.y,
                   &m_xRootRotation.z, &m_xRootRotation.w, &m_fDistance, &m_fElapsed, &m_fGroundOffset})
    stream.ReadFloat(*f);
  stream.ReadBool(hasGetTo);
  // A damaged offset would carry the walker off the path: the probe starts again.
  if (!std::isfinite(m_fGroundOffset)) m_fGroundOffset = kBHLinkNoGroundOffset;
  // Tested before the cast; a refused record leaves m_eState as it was, and Failed makes
  // PerFrameUpdate return at once.
  if (stream.IsInError() || state < 0 || state > static_cast<int32_t>(State::kFree)) {
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  m_eState = static_cast<State>(state);
  // The record holds only whether there was a walker; the pointer is bound again to the first
  // child of the loaded tree, and a missing child fails the link.
  m_pxGetTo = hasGetTo ? GetFirstChild() : nullptr;
  if (hasGetTo && m_pxGetTo == nullptr) m_uFlags |= kZellBehaviourFailed;
}
