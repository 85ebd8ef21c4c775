/*
 * Brings the actor to the attractor that the actor's current id names, then finishes. SetParams
 * and the actor pointer have to be in place before Start, which asks for the sequence and switches
 * to the moving state; entering that state builds a walker as a child. PerFrameUpdate then polls
 * the walker's flags and either finishes or, without a usable walker, places the actor itself.
 * Both Stop and a change of state leave the moving state through LeaveMoving, which ends the
 * walker.
 */
#include "game/ai/BH_GamesceneAttractor.h"

#include <cmath>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world_types/Kovan_AttractorEntity.h"
#include "game/ai/BH_GamesceneActor.h"
#include "zell/params/Zell_BehaviourParams.h"

namespace {

constexpr uint32_t kAttractorRecordVersion = 2;
constexpr float kPi = 3.14159265358979f;

Kovan_AttractorEntity* FindAttractor(const BH_GamesceneActor* actor) {
  return actor != nullptr ? Kovan_AttractorTable().Find(actor->GetCurrentId()) : nullptr;
}

}  // namespace

void BH_GamesceneAttractor::SetParams(const void* parameters) {
  const auto* block = static_cast<const Zell_BehaviourParams*>(parameters);
  // A null block or one of another type changes nothing, so by default sequence -1 and radius 0,
  // the exact-point walk, remain.
  if (block == nullptr || !block->IsA(kZellParamsAttractor)) return;
  const auto* attractor = static_cast<const Zell_GS2AttractorParams*>(block);
  m_iSequenceId = static_cast<int32_t>(attractor->m_uSequenceId);
  m_fRadius = attractor->m_fRadius;
}

bool BH_GamesceneAttractor::Start() {
  Zell_Behaviour::Start();
  if (m_pxActor != nullptr) m_pxActor->RequestSequence(m_iSequenceId);
  SwitchToState(State::kMoving);
  return true;
}

// Does the exit work itself and ends with Active cleared and Finished set, so a behaviour stopped
// midway reads as finished. A second call drops Finished and sets it again, with the same result.
void BH_GamesceneAttractor::Stop() {
  if (m_eState == State::kMoving) LeaveMoving();
  if (m_eState == State::kFinished) m_uFlags &= ~kZellBehaviourFinished;
  m_eState = State::kFinished;
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  m_uFlags = (m_uFlags & ~kZellBehaviourActive) | kZellBehaviourFinished;
}

void BH_GamesceneAttractor::SwitchToState(State state) {
  if (m_eState == State::kMoving) LeaveMoving();
  if (m_eState == State::kFinished) m_uFlags &= ~kZellBehaviourFinished;
  m_eState = state;
  if (state == State::kMoving) EnterMoving();
  if (state == State::kFinished) {
    if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
    m_uFlags |= kZellBehaviourFinished;
  }
}

void BH_GamesceneAttractor::LeaveMoving() {
  if (m_pxActor != nullptr) m_pxActor->EndGetTo(this, &m_pxGetTo);
}

// The walker is added but not started: the StartTree starting this behaviour goes on to
// start its children, the new one included.
void BH_GamesceneAttractor::EnterMoving() {
  if (m_pxActor == nullptr) return;
  m_pxActor->EndOwnerControl();
  const Kovan_AttractorEntity* attractor = FindAttractor(m_pxActor);
  // Without the attractor no walker is made and the state stays kMoving; the next PerFrameUpdate
  // finds neither and sets Failed.
  if (attractor == nullptr) return;
  m_xTarget = attractor->GetPosition();
  BH_GetToRequest request;
  request.m_uFlags = kBHGetToAttractor | kBHGetToPosition;
  request.m_pxAttractor = attractor;
  const Kovan_Matrix33 orientation = attractor->GetOrientationMatrix();
  if (m_fRadius > 0.0f) {
    const float length = Kovan_Random_FloatInRange(0.0f, m_fRadius);
    const float angle = Kovan_Random_FloatInRange(-kPi, kPi);
    // The offset lies in the attractor's own xz plane and is turned by its orientation: length 1.5
    // at angle 0 gives (0, 0, 1.5), straight along its z axis. No facing is requested in this
    // case.
    const Kovan_Vector3 offset{length * std::sin(angle), 0.0f, length * std::cos(angle)};
    request.m_xPosition = m_xTarget + orientation.MultiplyVector(offset);
  } else {
    request.m_uFlags |= kBHGetToOrientation;
    request.m_xPosition = m_xTarget;
    request.m_xOrientation = orientation;
  }
  m_pxGetTo = m_pxActor->CreateGetToBehaviour(&request);
  if (m_pxGetTo != nullptr) AddChild(m_pxGetTo);
}

void BH_GamesceneAttractor::PerFrameUpdate(float dt) {
  (void)dt;
  if (HasFlags(kZellBehaviourFailed) || HasFlags(kZellBehaviourFinished) || m_eState != State::kMoving)
    return;
  if (m_pxGetTo != nullptr && !m_pxGetTo->HasFlags(kZellBehaviourFailed)) {
    if (m_pxGetTo->HasFlags(kZellBehaviourFinished)) SwitchToState(State::kFinished);
    return;
  }
  // No walker, or a failed one: the actor is placed there.
  if (const Kovan_AttractorEntity* attractor = FindAttractor(m_pxActor)) {
    // m_xTarget holds the attractor's centre, so the actor is placed there even if the walker was
    // sent to a spread point.
    m_pxActor->SetOwnerTransform(m_xTarget, attractor->GetOrientationMatrix());
  } else {
    m_uFlags |= kZellBehaviourFailed;
  }
  // Reached after a failure too, so the walker is ended and the parent can read both Failed and
  // Finished.
  SwitchToState(State::kFinished);
}

void BH_GamesceneAttractor::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kAttractorRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(static_cast<int32_t>(m_eState)).WriteInt32(m_iSequenceId).WriteFloat(m_fRadius);
  stream.WriteFloat(m_xTarget.x)
      .WriteFloat(m_xTarget.y)
      .WriteFloat(m_xTarget.z)
      .WriteBool(m_pxGetTo != nullptr);
}

void BH_GamesceneAttractor::Load(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Zell_Behaviour::Load(stream);
  if (version != kAttractorRecordVersion) return;
  int32_t state = 0;
  bool hasGetTo = false;
  stream.ReadInt32(state).ReadInt32(m_iSequenceId).ReadFloat(m_fRadius);
  stream.ReadFloat(m_xTarget.x).ReadFloat(m_xTarget.y).ReadFloat(m_xTarget.z).ReadBool(hasGetTo);
  // State 2 has no enumerator, so it is refused with the other unknown values before the cast
  // below.
  const bool known = state == 0 || state == 1 || state == 3;
  if (stream.IsInError() || !known) {
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  m_eState = static_cast<State>(state);
  m_pxGetTo = hasGetTo ? GetFirstChild() : nullptr;
  if (hasGetTo && m_pxGetTo == nullptr) m_uFlags |= kZellBehaviourFailed;
}
