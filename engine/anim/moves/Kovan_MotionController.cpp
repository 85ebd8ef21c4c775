/*
 * Advances one mover through its moves and holds the position, velocity and orientation that those
 * moves read and write. Update runs the current move, applies a message that arrived meanwhile and
 * falls back to a default move when none is current, going round again within the frame while the
 * current move changes. HandleMessage checks a received start or stop and parks it if a move is
 * being updated. With deferred updates on, Update just queues the controller in a shared map, and
 * RunBatchedUpdates has to be called for the work to happen.
 */
#include "engine/anim/moves/Kovan_MotionController.h"

#include <algorithm>
#include <cstring>


namespace {

// One round per move a frame can pass through; the cap stops a cycle of moves that
// keep handing over to each other.
constexpr int32_t kMostMovesPerUpdate = 32;

bool g_bDeferredUpdates = false;
bool g_bBatchRunning = false;

Kovan_TreeMap<Kovan_MotionController*>& Batch() {
  static Kovan_TreeMap<Kovan_MotionController*> batch;
  return batch;
}

}  // namespace

void Kovan_MotionController_SetDeferredUpdates(bool on) { g_bDeferredUpdates = on; }

void Kovan_MotionController_RunBatchedUpdates(float dt) {
  Kovan_TreeMap<Kovan_MotionController*>& batch = Batch();
  if (batch.IsEmpty()) return;
  // While this is set, Update does its work instead of queueing the controller again.
  g_bBatchRunning = true;
  // Ascending guid order; an update may end a controller, which leaves the batch then.
  std::vector<uint32_t> guids;
  batch.ForEach([&guids](uint32_t guid, Kovan_MotionController**) {
    guids.push_back(guid);
    return true;
  });
  std::sort(guids.begin(), guids.end());
  for (uint32_t guid : guids) {
    // Looked up again by guid, so a controller destroyed by an earlier update of this run is
    // skipped and not called through a dead pointer.
    if (Kovan_MotionController** controller = batch.Find(guid)) (*controller)->Update(dt);
  }
  batch.Clear();
  g_bBatchRunning = false;
}

Kovan_MotionController::Kovan_MotionController(Kovan_MoveOwner* owner)
    : m_pxOwner(owner), m_uOwnerGuid(owner != nullptr ? owner->GetGuid() : 0) {}

Kovan_MotionController::~Kovan_MotionController() {
  // The batch is keyed by owner guid, so the entry is compared with this controller before it is
  // erased; another controller with the same guid may hold it.
  if (Kovan_MotionController** queued = Batch().Find(m_uOwnerGuid); queued != nullptr && *queued == this) {
    Batch().Erase(m_uOwnerGuid);
  }
  m_xMoves.ForEach([](uint32_t, Kovan_Move** move) {
    delete *move;
    return true;
  });
  m_xMoves.Clear();
}

bool Kovan_MotionController::RegisterMove(Kovan_Move* move) {
  Kovan_Move** slot = m_xMoves.Insert(move->GetNameHash(), move);
  return slot != nullptr;
}

Kovan_Move* Kovan_MotionController::FindMove(uint32_t nameHash) {
  Kovan_Move** found = m_xMoves.Find(nameHash);
  return found != nullptr ? *found : nullptr;
}

void Kovan_MotionController::Update(float dt) {
  if (g_bDeferredUpdates && !g_bBatchRunning) {
    Batch().Insert(m_uOwnerGuid, this);
    return;
  }
  // Kept to tell at the end whether the frame began with a move and ended without one.
  Kovan_Move* const before = m_pxCurrent;
  if (m_pxOwner == nullptr || !m_pxOwner->CanRunMoves()) {
    if (m_pxCurrent != nullptr) m_pxCurrent->End();
    m_pxCurrent = nullptr;
    // A parked message is dropped too, or it would be applied once the owner can run moves again.
    m_bHasPending = false;
  } else {
    m_bInLoop = true;
    for (int32_t round = 0; round < kMostMovesPerUpdate && m_bInLoop; ++round) {
      // If move A returns B, round 0 makes B current and round 1 updates B with the same dt; once
      // B returns itself, the loop ends.
      Kovan_Move* const ran = m_pxCurrent;
      Kovan_Move* const next = ran != nullptr ? ran->Update(dt) : nullptr;
      // Cleared before the parked message is replayed, otherwise HandleMessage would park it
      // again.
      m_bInLoop = false;
      m_pxCurrent = next;
      if (m_bHasPending) {
        m_bHasPending = false;
        // Moved into a local whose buffer the message then points to, so the payload stays valid
        // whatever happens to m_xPending during the call.
        PendingMessage pending = std::move(m_xPending);
        pending.m_xMessage.m_pPayload = pending.m_auPayload.data();
        HandleMessage(pending.m_xMessage);
      }
      if (m_pxCurrent != nullptr) {
        m_bInLoop = m_pxCurrent != ran;
        continue;
      }
      for (Kovan_Move* move : m_apxDefaults) {
        if (move->CanAutoStart()) {
          // A default move that starts keeps the loop going and gets its first update this frame;
          // one that fails ends the loop without trying the next.
          m_bInLoop = StartMove(move, nullptr);
          break;
        }
      }
    }
    m_bInLoop = false;
  }
  // Passing from one move to another is not reported, just the change from some move to none.
  if (before != nullptr && m_pxCurrent == nullptr) OnMoveChanged(before->GetNameHash());
}

void Kovan_MotionController::NotifyCurrentMove() {
  if (m_pxCurrent != nullptr) m_pxCurrent->OnNotify();
}

bool Kovan_MotionController::ControlsEntity(uint32_t guid) const {
  // A player's entity is controlled on that player's machine alone; the server controls the
  // non-player ones.
  return IsLocalPlayerEntity(guid) || (!IsPlayerEntity(guid) && Kovan_Move_IsServer());
}

bool Kovan_MotionController::FromAllowedSender(const Kovan_ReceivedMessage& message) const {
  if (message.m_uSource != m_uOwnerGuid) return false;
  const Kovan_Anim_MessageLink& link = Kovan_Anim_GetMessageLink();
  const int32_t server = link.ServerMachine != nullptr ? link.ServerMachine() : 0;
  // Without a lookup for the controlling machine, the server is the one sender accepted.
  const int32_t controller = link.ControllingMachine != nullptr ? link.ControllingMachine(m_uOwnerGuid) : server;
  return message.m_iSenderMachine == server || message.m_iSenderMachine == controller;
}

void Kovan_MotionController::EndQuietly(Kovan_Move* move) {
  const uint32_t quiet = move->m_uFlags & kKovanMoveQuiet;
  move->m_uFlags |= kKovanMoveQuiet;
  move->End();
  // Puts back the quiet bit alone, because End changes other flags, such as the blend kinds, and
  // those changes must stay.
  move->m_uFlags = (move->m_uFlags & ~kKovanMoveQuiet) | quiet;
}

bool Kovan_MotionController::HandleMessage(const Kovan_ReceivedMessage& message) {
  if (message.m_uId != kKovanMsgStartMove && message.m_uId != kKovanMsgStopMove) return false;
  Kovan_MoveMessage payload;
  // A payload shorter than its fields is ignored.
  if (!Kovan_MoveMessage::Decode(message.m_pPayload, message.m_uSize, &payload)) return true;
  // An unknown move gives false, meaning not answered here; messages dropped by the later checks
  // still count as answered.
  if (message.m_uId == kKovanMsgStartMove && FindMove(payload.m_uMove) == nullptr) return false;
  if (!FromAllowedSender(message)) return true;
  // An echo for an entity controlled here reports a move this machine already applied itself.
  if (payload.IsEcho() && ControlsEntity(message.m_uSource)) return true;
  if (m_bInLoop) {
    m_xPending.m_xMessage = message;
    // The bytes are copied so the parked message does not depend on the sender's buffer. There is
    // one slot, so a later message replaces an earlier one.
    m_xPending.m_auPayload.assign(message.m_pPayload, message.m_pPayload + message.m_uSize);
    m_xPending.m_xMessage.m_pPayload = m_xPending.m_auPayload.data();
    m_bHasPending = true;
    return true;
  }
  if (message.m_uId == kKovanMsgStopMove) {
    Kovan_Move* stopped = m_pxCurrent;
    // Cleared before the move is ended, so code reached from End sees no current move.
    m_pxCurrent = nullptr;
    if (stopped != nullptr) EndQuietly(stopped);
    return true;
  }
  ApplyStart(message, payload);
  return true;
}

void Kovan_MotionController::ApplyStart(const Kovan_ReceivedMessage& message, const Kovan_MoveMessage& payload) {
  if (m_pxOwner == nullptr || !m_pxOwner->CanRunMoves()) return;
  // HandleMessage has already refused hashes that FindMove does not know, so this is not null.
  Kovan_Move* move = FindMove(payload.m_uMove);
  if (m_pxCurrent != nullptr) {
    if (!payload.IsForced() && !m_pxCurrent->CanBeInterruptedBy(payload.m_uMove)) return;
    EndQuietly(m_pxCurrent);
  }
  StartMove(move, &message);
}

// The old move must still be current when this is called, since Kovan_Move::Start reads it as the
// previous move. A failed start leaves no current move.
bool Kovan_MotionController::StartMove(Kovan_Move* move, const Kovan_ReceivedMessage* message) {
  if (!move->Start(message)) {
    move->End();
    m_pxCurrent = nullptr;
    return false;
  }
  if (message == nullptr) move->SendStartMessage();
  // Set when a chain of moves begins from nothing and kept through interruptions, so OnMoveChanged
  // can name the chain's first move.
  if (m_pxCurrent == nullptr) m_uSequenceHash = move->GetNameHash();
  m_pxCurrent = move;
  m_xPreviousPosition = m_xPosition;
  m_xPreviousOrientation = m_xOrientation;
  return true;
}

bool Kovan_MotionController::StopCurrentMove(bool force, bool quiet) {
  // Hash 0 asks whether the move may be stopped with no particular move taking over.
  if (m_pxCurrent == nullptr || (!force && !m_pxCurrent->CanBeInterruptedBy(0))) return false;
  Kovan_Move* stopped = m_pxCurrent;
  if (quiet) {
    EndQuietly(stopped);
  } else {
    stopped->End();
  }
  OnMoveChanged(stopped->GetNameHash());
  m_pxCurrent = nullptr;
  return true;
}

void Kovan_MotionController::StopMoveQuietly() {
  Kovan_Move* stopped = m_pxCurrent;
  m_pxCurrent = nullptr;
  if (stopped != nullptr) EndQuietly(stopped);
}

void Kovan_MotionController::OnMoveChanged(uint32_t moveHash) {
  if (!m_bAuthority) return;
  uint8_t bytes[kKovanMovePayloadBytes];
  // Both hashes are written low byte first: 0x11223344 becomes 44 33 22 11.
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<uint8_t>(m_uSequenceHash >> (8 * i));
    bytes[4 + i] = static_cast<uint8_t>(moveHash >> (8 * i));
  }
  Kovan_Move_SendMessage(kKovanMsgMovesEnded, m_uOwnerGuid, m_uOwnerGuid, bytes, kKovanMovePayloadBytes);
}

void Kovan_MotionController::SetPosition(const Kovan_Vector3& position) {
  m_xPreviousPosition = m_xPosition;
  m_xPosition = position;
}

void Kovan_MotionController::SetOrientation(const Kovan_Quaternion& orientation) {
  m_xPreviousOrientation = m_xOrientation;
  m_xOrientation = orientation;
}

void Kovan_MotionController::SetPositionWithVelocity(float dt, const Kovan_Vector3& position, bool world) {
  // Outside world space, the argument is an offset in the mover's own frame.
  const Kovan_Vector3 next = world ? position : m_xPosition + m_xOrientation.RotateVector(position);
  m_xPreviousPosition = m_xPosition;
  m_xPosition = next;
  // Going from x 2 to x 2.5 in 0.05 s gives 10 per second; a zero dt gives zero velocity instead
  // of a division by zero.
  m_xVelocity = dt > 0.0f ? (next - m_xPreviousPosition) * (1.0f / dt) : Kovan_Vector3{};
}

void Kovan_MotionController::IntegrateVelocity(float dt, const Kovan_Vector3& velocity, bool world) {
  m_xVelocity = world ? velocity : m_xOrientation.RotateVector(velocity);
  m_xPreviousPosition = m_xPosition;
  m_xPosition = m_xPosition + m_xVelocity * dt;
}

void Kovan_MotionController::RotateBy(float dt, const Kovan_Vector3& axis, float rate) {
  Kovan_Quaternion turn;
  turn.SetAxisAngle(rate * dt, axis);
  m_xPreviousOrientation = m_xOrientation;
  m_xOrientation = m_xOrientation.Multiply(turn);
}

// Needs an owner; Update and ApplyStart check for one before they start a move.
void Kovan_MotionController::TakeOwnerPosition() {
  m_xPreviousPosition = m_xPosition;
  m_xPosition = m_pxOwner->GetPosition();
  m_xVelocity = m_pxOwner->GetVelocity();
}

void Kovan_MotionController::TakeOwnerOrientation() {
  m_xPreviousOrientation = m_xOrientation;
  m_xOrientation = Kovan_Quaternion::FromMatrix33(m_pxOwner->GetOrientation());
}
