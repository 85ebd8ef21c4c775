/*
 * Runs one move: it plays an animation, turns and shifts the mover through two optional blends or
 * the animation's root motion, and decides which move comes next. Update starts the components
 * that are ready, then advances the animation, the orientation and the position in that order,
 * because the later steps read what the earlier ones wrote to the blends and to the controller's
 * root history. When the move is done, held or flagged to hand over, it looks for a linked move
 * that can start. End and Finish both fade the animation and detach the components, but report
 * different messages.
 */
#include "engine/anim/moves/Kovan_Move.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_IkInstance.h"
#include "engine/anim/moves/Kovan_MotionController.h"

namespace {

// Squared, so it stands for a speed of 0.001; a slower mover counts as standing still and not as
// stuck.
constexpr float kStillVelocitySquared = 1e-6f;
// Between these two angles a rotation has a usable axis: near zero there is none, and near a half
// turn its sign is ambiguous.
constexpr float kLeastTurn = 0.001f;
constexpr float kMostTurn = 3.14f;
constexpr int32_t kTurnSearchTries = 8;
constexpr float kShortestBlend = 1e-4f;

// A missing component counts as done, so nothing waits for it and a move without components is
// finished at once.
bool Done(const Kovan_MoveBlend* component) { return component == nullptr || component->IsFinished(); }

}  // namespace

Kovan_Move::Kovan_Move(Kovan_MotionController* controller, uint32_t nameHash)
    : m_pxController(controller), m_uNameHash(nameHash) {
  // RegisterMove reads the hash back through GetNameHash, so it has to be set in the initialiser
  // list first.
  controller->RegisterMove(this);
}

Kovan_Move::~Kovan_Move() = default;

bool Kovan_Move::IsFinished() const {
  return Done(m_pxAnimation) && Done(m_pxOrientationBlend) && Done(m_pxPositionBlend);
}

void Kovan_Move::DetachComponents() {
  // Reset before the pointer is dropped, as the component object outlives its link to this move.
  if (m_pxAnimation != nullptr) m_pxAnimation->Reset();
  m_pxAnimation = nullptr;
  if (m_pxOrientationBlend != nullptr) m_pxOrientationBlend->Reset();
  m_pxOrientationBlend = nullptr;
  // The kind is a four-bit field, here bits 9 to 12, and is cleared along with its blend.
  m_uFlags &= ~(0xFu << kKovanMoveOrientationKindShift);
  if (m_pxPositionBlend != nullptr) m_pxPositionBlend->Reset();
  m_pxPositionBlend = nullptr;
  m_uFlags &= ~(0xFu << kKovanMovePositionKindShift);
}

void Kovan_Move::AttachOrientationBlend(Kovan_MoveOrientationBlend* blend) {
  m_pxOrientationBlend = blend;
  if (blend != nullptr) blend->m_pxOwner = this;
  m_uFlags = (m_uFlags & ~(0xFu << kKovanMoveOrientationKindShift)) | (1u << kKovanMoveOrientationKindShift);
}

void Kovan_Move::AttachPositionBlend(Kovan_MovePositionBlend* blend) {
  m_pxPositionBlend = blend;
  if (blend != nullptr) blend->m_pxOwner = this;
  // The old kind is masked out first, since or-ing 2 over 1 would give 3. Kind 2 makes
  // UpdateComponents take positions from the blend instead of velocities.
  m_uFlags = (m_uFlags & ~(0xFu << kKovanMovePositionKindShift)) |
             (kKovanMovePositionBlendKind << kKovanMovePositionKindShift);
}

void Kovan_Move::SetAnimation(Kovan_MoveAnimation* animation, Kovan_Vector3* turnAxis) {
  m_pxAnimation = animation;
  if (animation != nullptr) animation->m_pxOwner = this;
  const Kovan_Animation_Template* motion = animation != nullptr ? animation->GetTemplate() : nullptr;
  if (turnAxis == nullptr || motion == nullptr) return;
  Kovan_Quaternion start;
  motion->GetRootTransformAt(nullptr, 0.0f, nullptr, &start, false);
  // Samples the root's turn since the start, beginning at the clip's end, until the angle gives a
  // usable axis. A clip that makes a half turn reads as too large at 1.0, moves back to 0.5, finds
  // about 1.57 there and keeps that axis.
  float t = 1.0f;
  float step = 0.5f;
  for (int32_t attempt = 0; attempt < kTurnSearchTries; ++attempt, step *= 0.5f) {
    Kovan_Quaternion at;
    motion->GetRootTransformAt(nullptr, t, nullptr, &at, false);
    const float angle = std::fabs(start.Conjugate().Multiply(at).ToAxisAngle(turnAxis));
    if (angle <= kLeastTurn) {
      t += step;
    } else if (angle >= kMostTurn) {
      t -= step;
    } else {
      return;
    }
  }
  *turnAxis = {};
}

bool Kovan_Move::AddLinkedMove(uint32_t nameHash) {
  Kovan_Move* move = m_pxController->FindMove(nameHash);
  if (move == nullptr) return false;
  // The list stays sorted by hash, which this binary search relies on and which also decides who
  // is asked first at a hand-over.
  auto at = std::lower_bound(m_apxLinked.begin(), m_apxLinked.end(), nameHash,
                             [](const Kovan_Move* m, uint32_t hash) { return m->GetNameHash() < hash; });
  if (at != m_apxLinked.end() && (*at)->GetNameHash() == nameHash) return false;
  m_apxLinked.insert(at, move);
  return true;
}

void Kovan_Move::AddLinkedMoves(std::initializer_list<const Kovan_Move*> moves) {
  if (!m_apxLinked.empty()) return;
  for (const Kovan_Move* move : moves) {
    // Goes through the hash, so the link is to this controller's own move of that name, even if
    // the given pointer belongs to another controller.
    if (move != nullptr) AddLinkedMove(move->GetNameHash());
  }
}

void Kovan_Move::AddLinkedMovesByHash(std::initializer_list<uint32_t> nameHashes) {
  if (!m_apxLinked.empty()) return;
  for (uint32_t hash : nameHashes) AddLinkedMove(hash);
}

uint32_t Kovan_Move::GetAnimationEventFlags() const {
  const Kovan_Animation_Player* player = m_pxAnimation != nullptr ? m_pxAnimation->GetPlayer() : nullptr;
  return player != nullptr ? player->GetEventFlags() : 0;
}

float Kovan_Move::GetAnimationTime() const {
  return m_pxAnimation != nullptr ? m_pxAnimation->GetCurrentTime() : 0.0f;
}

bool Kovan_Move::IsAnimationRunning() const {
  return m_pxAnimation != nullptr && m_pxAnimation->GetState() == kKovanBlendRunning;
}

Kovan_Move* Kovan_Move::FindAutoStartLinkedMove() const {
  for (Kovan_Move* move : m_apxLinked) {
    // The lowest hash wins when several linked moves could start.
    if (move->CanAutoStart()) return move;
  }
  return nullptr;
}

bool Kovan_Move::IsComponentReady(const Kovan_MoveBlend* component) const {
  // A component that is running or finished is not started a second time.
  if (component == nullptr || component->GetState() != kKovanBlendIdle) return false;
  switch (component->GetStartCondition()) {
    case kKovanStartAtOnce:
      return true;
    case kKovanStartAfterOrientation:
      return Done(m_pxOrientationBlend);
    case kKovanStartAfterPosition:
      return Done(m_pxPositionBlend);
    case kKovanStartAfterAnimation:
      return Done(m_pxAnimation);
    default:
      return false;
  }
}

// Runs while the controller still has the old move as current. The mover keeps its own position or
// orientation if that move still has the matching blend attached; otherwise it is read afresh from
// the owner, which may have been moved by other means.
bool Kovan_Move::Start(const Kovan_ReceivedMessage*) {
  m_pxController->RootHistory() = Kovan_RootHistory{};
  m_pxPrevious = m_pxController->GetCurrentMove();
  if (m_pxPrevious == nullptr || m_pxPrevious->GetPositionBlend() == nullptr) m_pxController->TakeOwnerPosition();
  if (m_pxPrevious == nullptr || m_pxPrevious->GetOrientationBlend() == nullptr) {
    m_pxController->TakeOwnerOrientation();
  }
  m_fStuckTimer = 0.0f;
  return true;
}

void Kovan_Move::SendMoveMessage(uint32_t id) const {
  Kovan_MoveMessage message;
  message.m_uMove = m_uNameHash;
  // The echo mark lets the machine that controls the entity ignore the message when it comes back,
  // having already applied the move.
  message.SetEcho(true);
  uint8_t bytes[kKovanMovePayloadBytes];
  message.Encode(bytes);
  const uint32_t owner = m_pxController->GetOwnerGuid();
  Kovan_Move_SendMessage(id, owner, owner, bytes, kKovanMovePayloadBytes);
}

void Kovan_Move::SendStartMessage() {
  if ((m_uFlags & kKovanMoveNoStartMessage) == 0) SendMoveMessage(kKovanMsgStartMove);
}

void Kovan_Move::End() {
  if ((m_uFlags & kKovanMoveQuiet) == 0 && m_pxController->IsLocalPlayerEntity(m_pxController->GetOwnerGuid())) {
    SendMoveMessage(kKovanMsgStopMove);
  }
  // The fade has to come before DetachComponents, which drops the animation pointer.
  if (m_pxAnimation != nullptr) m_pxAnimation->FadeOut();
  DetachComponents();
}

// Same teardown as End, but it reports a completed move and has its own flag to keep silent; the
// quiet flag has no effect here.
void Kovan_Move::Finish() {
  if ((m_uFlags & kKovanMoveNoFinishMessage) == 0 &&
      m_pxController->IsLocalPlayerEntity(m_pxController->GetOwnerGuid())) {
    SendMoveMessage(kKovanMsgMoveFinished);
  }
  if (m_pxAnimation != nullptr) m_pxAnimation->FadeOut();
  DetachComponents();
}

Kovan_Move* Kovan_Move::Update(float dt) {
  // Both states are read before the components advance, so the hand-over can tell a move that
  // finishes in this frame from one that was finished already.
  const bool held = m_pxAnimation != nullptr && m_pxAnimation->IsHeld();
  const bool wasFinished = IsFinished();
  BeginComponents();
  UpdateComponents(dt);
  const bool nowFinished = IsFinished();
  if (held || (m_uFlags & kKovanMoveHandOver) != 0 || nowFinished) {
    // Chosen before Finish or End runs, so CanAutoStart is asked while this move's components are
    // still attached.
    Kovan_Move* next = FindAutoStartLinkedMove();
    if (!wasFinished && nowFinished) Finish();
    if (next != nullptr) {
      if ((m_uFlags & kKovanMoveHold) != 0) {
        End();
      } else if ((m_uFlags & kKovanMoveHandOver) != 0) {
        Finish();
      }
      // On a failed start the controller gets null and tries its default moves in the same frame.
      if (!next->Start(nullptr)) return nullptr;
      next->SendStartMessage();
      return next;
    }
    // A holding move stays current after it has finished, until a linked move can take over.
    if ((m_uFlags & kKovanMoveHold) != 0) return this;
    if ((m_uFlags & kKovanMoveHandOver) == 0 || nowFinished) return nullptr;
    return this;
  }
  // From here on the move is still running and is checked for being stuck: it has speed but covers
  // no ground. A timeout of zero turns the check off.
  if (m_fStuckTimeout <= 0.0f) return this;
  const Kovan_Vector3 moved = m_pxController->GetPosition() - m_pxController->GetPreviousPosition();
  if (moved.LengthSquared() >= m_fStuckDistanceSquared ||
      m_pxController->GetVelocity().LengthSquared() < kStillVelocitySquared) {
    m_fStuckTimer = 0.0f;
    return this;
  }
  // With a timeout of 0.5 and frames of 0.25, the second blocked frame in a row ends the move; one
  // frame of real movement resets the count.
  m_fStuckTimer += dt;
  if (m_fStuckTimer < m_fStuckTimeout) return this;
  End();
  return nullptr;
}

void Kovan_Move::BeginComponents() {
  if (IsComponentReady(m_pxAnimation)) {
    Kovan_Animation_HierarchyInstance* instance = m_pxController->GetOwner()->GetInstance();
    // Without an instance the animation stays idle and is tried again next frame.
    if (instance != nullptr) {
      if (instance->HasPoseHooks() && (m_uFlags & kKovanMoveKeepIk) == 0) {
        // The cast relies on HasPoseHooks being true just for instances of the IK type.
        static_cast<Kovan_Animation_IkInstance*>(instance)->ClearIkAngles();
      }
      if (!m_pxAnimation->Start((m_uFlags & kKovanMoveHold) != 0, instance)) {
        End();
        return;
      }
      Kovan_RootHistory& history = m_pxController->RootHistory();
      Kovan_Vector3 startPosition, endPosition;
      Kovan_Quaternion startOrientation, endOrientation;
      // An animation without root data counts as having its root at rest at the origin.
      if (!m_pxAnimation->GetRootTransformAt(0.0f, &startPosition, &startOrientation)) {
        startPosition = {};
        startOrientation = {};
      }
      if (!m_pxAnimation->GetRootTransformAt(1.0f, &endPosition, &endOrientation)) {
        endPosition = {};
        endOrientation = {};
      }
      // Previous and now both begin at the start pose, so the first frame shows no root movement.
      for (int32_t moment : {kKovanRootStart, kKovanRootPrevious, kKovanRootNow}) {
        history.m_axPosition[moment] = startPosition;
        history.m_axOrientation[moment] = startOrientation;
      }
      history.m_axPosition[kKovanRootEnd] = endPosition;
      history.m_axOrientation[kKovanRootEnd] = endOrientation;
    }
  }
  // The blends start from where the mover is now, not from where it was when the move started,
  // which matters for one that waited for another component.
  if (IsComponentReady(m_pxOrientationBlend)) m_pxOrientationBlend->Begin(m_pxController->GetOrientation());
  if (IsComponentReady(m_pxPositionBlend)) m_pxPositionBlend->Begin(m_pxController->GetPosition());
}

void Kovan_Move::UpdateComponents(float dt) {
  // Comes first, because rooted blends read the root history that these two calls update.
  if (!UpdateAnimation(dt)) OnAnimationDone();
  if (m_pxOrientationBlend == nullptr) {
    Kovan_Vector3 axis;
    float rate = 0.0f;
    // With no orientation blend, the animation's own root turn rotates the mover.
    if (m_pxAnimation != nullptr &&
        m_pxAnimation->GetRootAngularVelocityAt(m_pxAnimation->GetCurrentTime(), &axis, &rate)) {
      m_pxController->RotateBy(dt, axis, rate);
      OnOrientationDone();
    }
  } else if (m_pxOrientationBlend->GetState() != kKovanBlendIdle) {
    Kovan_Quaternion q;
    const bool going = UpdateOrientationBlend(dt, &q);
    m_pxController->SetOrientation(q);
    if (!going) OnOrientationDone();
  }
  if (m_pxPositionBlend == nullptr || PositionKind() == kKovanMovePositionVelocity) {
    Kovan_Vector3 velocity;
    const bool going = ComputeVelocity(dt, &velocity);
    // ComputeVelocity gives a world-space velocity, hence the true.
    m_pxController->IntegrateVelocity(dt, velocity, true);
    if (!going) OnPositionDone();
  } else if (m_pxPositionBlend->GetState() != kKovanBlendIdle) {
    Kovan_Vector3 p;
    const bool going = UpdatePositionBlend(dt, &p);
    // The blend gives a place, and the controller derives the velocity from the step to it.
    m_pxController->SetPositionWithVelocity(dt, p, true);
    if (!going) OnPositionDone();
  }
}

bool Kovan_Move::UpdatePositionBlend(float dt, Kovan_Vector3* position) {
  bool going = false;
  if (m_pxAnimation != nullptr && m_pxPositionBlend->GetRootMode() != 0) {
    const Kovan_RootHistory& history = m_pxController->RootHistory();
    // The orientation blend was advanced earlier this frame, so its current turn is up to date.
    // Without one, the mover's present orientation serves as both the current and the final turn.
    const Kovan_Quaternion& turnNow = m_pxOrientationBlend != nullptr ? m_pxOrientationBlend->m_xCurrent
                                                                        : m_pxController->GetOrientation();
    const Kovan_Quaternion& turnEnd = m_pxOrientationBlend != nullptr ? m_pxOrientationBlend->m_xTarget
                                                                        : m_pxController->GetOrientation();
    going = m_pxPositionBlend->UpdateRooted(dt, history.m_axPosition[kKovanRootNow],
                                            history.m_axPosition[kKovanRootEnd], turnNow, turnEnd);
  } else {
    going = m_pxPositionBlend->Update(dt);
  }
  *position = m_pxPositionBlend->GetOutput();
  return going;
}

bool Kovan_Move::UpdateOrientationBlend(float dt, Kovan_Quaternion* orientation) {
  bool going = false;
  if (m_pxAnimation != nullptr && m_pxOrientationBlend->GetRootMode() != 0) {
    const Kovan_RootHistory& history = m_pxController->RootHistory();
    going = m_pxOrientationBlend->UpdateRooted(dt, history.m_axOrientation[kKovanRootNow],
                                               history.m_axOrientation[kKovanRootEnd]);
  } else {
    going = m_pxOrientationBlend->Update(dt);
  }
  *orientation = m_pxOrientationBlend->GetOutput();
  return going;
}

bool Kovan_Move::ComputeVelocity(float dt, Kovan_Vector3* velocity) {
  *velocity = {};
  // Turns the root velocity back out of the root's own orientation at that time, then into world
  // space by the owner's orientation. False means the animation has no root velocity to give.
  auto animationVelocity = [&](Kovan_Vector3* out) {
    if (m_pxAnimation == nullptr) return false;
    const float t = m_pxAnimation->GetCurrentTime();
    if (!m_pxAnimation->GetRootVelocityAt(t, out)) return false;
    Kovan_Vector3 position;
    Kovan_Quaternion root;
    if (m_pxAnimation->GetRootTransformAt(t, &position, &root)) *out = root.Conjugate().RotateVector(*out);
    *out = m_pxController->GetOwner()->GetOrientation().MultiplyVector(*out);
    return true;
  };
  if (m_pxPositionBlend == nullptr) {
    animationVelocity(velocity);
    // There is no blend to finish, so the result just makes the caller run OnPositionDone, where
    // the base version does nothing.
    return false;
  }
  if (m_pxAnimation == nullptr) return m_pxPositionBlend->IntegrateVelocity(dt, {});
  if (m_pxPositionBlend->GetRootMode() != 0) return false;
  // Either of these flag bits lets the animation set the speed; if it has no root velocity, the
  // constant speed below is used.
  if ((m_pxPositionBlend->m_uFlags & 0x600u) != 0 && animationVelocity(velocity)) {
    return m_pxPositionBlend->IntegrateVelocity(dt, *velocity);
  }
  // Covers the distance evenly: 4 units in 2 seconds give 2 per second. Very short durations skip
  // this, as the division would give a huge speed.
  if (m_pxPositionBlend->m_fDuration > kShortestBlend) {
    if (!m_pxPositionBlend->IsFinished()) {
      *velocity = (m_pxPositionBlend->m_xTarget - m_pxPositionBlend->m_xStart) * (1.0f / m_pxPositionBlend->m_fDuration);
    }
    return m_pxPositionBlend->IntegrateVelocity(dt, *velocity);
  }
  return m_pxPositionBlend->IntegrateVelocity(dt, {});
}

bool Kovan_Move::UpdateAnimation(float dt) {
  if (m_pxAnimation == nullptr || m_pxAnimation->IsFinished()) return false;
  // An idle animation reports that it is still going, or the caller would mark it finished before
  // it had started.
  if (m_pxAnimation->GetState() == kKovanBlendIdle) return true;
  if (!m_pxAnimation->Update(dt)) return false;
  const bool rootedPosition = m_pxPositionBlend != nullptr && m_pxPositionBlend->GetRootMode() != 0;
  const bool rootedTurn = m_pxOrientationBlend != nullptr && m_pxOrientationBlend->GetRootMode() != 0;
  if (!rootedPosition && !rootedTurn) return true;
  Kovan_Vector3 position;
  Kovan_Quaternion orientation;
  // A null pointer leaves out the part that no rooted blend needs.
  if (!m_pxAnimation->GetRootTransformAt(m_pxAnimation->GetCurrentTime(), rootedPosition ? &position : nullptr,
                                         rootedTurn ? &orientation : nullptr)) {
    position = {};
    orientation = {};
  }
  Kovan_RootHistory& history = m_pxController->RootHistory();
  if (rootedPosition) {
    // Shifted before the new value is stored, so previous and now stay one update apart.
    history.m_axPosition[kKovanRootPrevious] = history.m_axPosition[kKovanRootNow];
    history.m_axPosition[kKovanRootNow] = position;
  }
  if (rootedTurn) {
    history.m_axOrientation[kKovanRootPrevious] = history.m_axOrientation[kKovanRootNow];
    history.m_axOrientation[kKovanRootNow] = orientation;
  }
  return true;
}

// Moves the root to its end pose, so rooted blends aim at the clip's final place even if the last
// update stopped short of it. UpdateComponents calls it before the blends advance, so they see
// that pose in the same frame.
void Kovan_Move::OnAnimationDone() {
  if (m_pxAnimation == nullptr) return;
  m_pxAnimation->SetFinished();
  Kovan_RootHistory& history = m_pxController->RootHistory();
  if (m_pxOrientationBlend != nullptr && m_pxOrientationBlend->GetRootMode() != 0) {
    history.m_axOrientation[kKovanRootPrevious] = history.m_axOrientation[kKovanRootNow];
    history.m_axOrientation[kKovanRootNow] = history.m_axOrientation[kKovanRootEnd];
  }
  if (m_pxPositionBlend != nullptr && m_pxPositionBlend->GetRootMode() != 0) {
    history.m_axPosition[kKovanRootPrevious] = history.m_axPosition[kKovanRootNow];
    history.m_axPosition[kKovanRootNow] = history.m_axPosition[kKovanRootEnd];
  }
}

void Kovan_Move::OnOrientationDone() {
  if (m_pxOrientationBlend != nullptr) m_pxOrientationBlend->SetState(kKovanBlendFinished);
}

void Kovan_Move::OnPositionDone() {
  // ComputeVelocity can report an end while the blend is still idle; the check keeps such a blend
  // from being finished before it has begun.
  if (m_pxPositionBlend != nullptr && m_pxPositionBlend->GetState() == kKovanBlendRunning) {
    m_pxPositionBlend->SetState(kKovanBlendFinished);
  }
}
