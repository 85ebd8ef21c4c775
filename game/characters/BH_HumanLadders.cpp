/*
 * Drives a human on ladders and ropes from the server as a state machine: mount, hold, climb or
 * slide, dismount, off. Update looks for volumes while the human is off and tests for the ends
 * while it climbs; Grab enters a mount, OnMoveFinished steps to the next state when a client move
 * ends, and OnClimbInput takes the stick. State changes and inputs are sent to the client twin as
 * small fixed records. Heights follow the y axis downwards, so the top of a volume has the smaller
 * y. The code compares state numbers, so their order matters.
 */
#include "game/characters/BH_HumanLadders.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/BH_HumanServices.h"
#include "game/characters/moves/BH_LadderMoves.h"

namespace {

constexpr uint16_t kMsgLadderGrab = 0x80BB;
constexpr uint16_t kMsgClimb = 0x80BC;
constexpr float kReach = 0.7f;
constexpr float kShortestClimb = 1.0f;
// Both end limits are height differences between the human and the end of the volume, used by
// CheckEnds.
constexpr float kBottomLimit = 0.81f;
constexpr float kTopLimit = 1.41f;
// Smaller than the limit above because a rope mount places the human 1.2 below the top: with a
// level facing, 1.2 clears 1.11 and the descent goes on, while 1.41 would turn it straight into a
// dismount.
constexpr float kTopLimitClimbingDown = 1.11f;
constexpr float kMountBottomHeight = 0.8f;
// Stick values from -0.1 to 0.1 count as centred.
constexpr float kInputZone = 0.1f;
constexpr float kRopeOut = 0.1375f;
// A non-player's body is kinematic on the ladder, so code places it and forces do not, and becomes
// dynamic again when its dismount move finishes.
constexpr int32_t kMotionKinematic = 3;
constexpr int32_t kMotionDynamic = 1;

// The client moves of each phase, under the ids the human move table makes them by.
constexpr uint32_t kTopOn = kBHMoveLadderTopOn;
constexpr uint32_t kMountRopeTop = kBHMoveMountRopeTop;
constexpr uint32_t kMountBottom = kBHMoveMountLadderBottom;
constexpr uint32_t kDismountTop = kBHMoveDismountLadderTop;
constexpr uint32_t kDismountBottom = kBHMoveDismountLadderBottom;
constexpr uint32_t kDismountRopeBottom = kBHMoveDismountRopeBottom;
constexpr uint32_t kClimbLadder = kBHMoveClimbLadder;
constexpr uint32_t kClimbUp = kBHMoveClimbLadderUp;
constexpr uint32_t kClimbDown = kBHMoveClimbLadderDown;
constexpr uint32_t kClimbRopeDown = kBHMoveClimbRopeDown;
constexpr uint32_t kSlide = kBHMoveSlideDownLadder;

// Carries the caller's array and the running count through the query's untyped user pointer.
struct QueryOut {
  const Kovan_Capsule** m_ppxOut;
  int32_t m_iCount;
};

void Collect(void* user, const Kovan_Capsule* capsule) {
  auto* out = static_cast<QueryOut*>(user);
  const bool climbable = capsule->m_uKind == kBHLadderVolumeKind || capsule->m_uKind == kBHRopeVolumeKind;
  // The array has a fixed size, so climbable volumes beyond it are dropped and the earlier ones
  // kept.
  if (climbable && out->m_iCount < kBHLadderNearMax) out->m_ppxOut[out->m_iCount++] = capsule;
}

// The volume's ends, top first.
void Ends(const Kovan_Capsule& volume, Kovan_Vector3* top, Kovan_Vector3* bottom) {
  // The smaller y is the higher end. For a level volume end A counts as the top.
  const bool aIsTop = volume.m_xEndA.y <= volume.m_xEndB.y;
  *top = aIsTop ? volume.m_xEndA : volume.m_xEndB;
  *bottom = aIsTop ? volume.m_xEndB : volume.m_xEndA;
}

Kovan_Vector3 Forward(const Kovan_Matrix33& m) { return {m.m[0][2], m.m[1][2], m.m[2][2]}; }

float DistanceSquared(const Kovan_Vector3& a, const Kovan_Vector3& b) { return (a - b).LengthSquared(); }

int32_t Zone(float input) { return input > kInputZone ? 1 : input < -kInputZone ? -1 : 0; }

// Facing against the ladder: the forward axis is the negated facing, laid flat.
Kovan_Matrix33 FacingAgainst(const Kovan_Vector3& facing) {
  Kovan_Vector3 forward{-facing.x, 0.0f, -facing.z};
  // A facing that points straight up or down has no level part to normalise, so a fixed forward
  // axis stands in and the matrix stays a proper rotation.
  if (forward.Normalise() <= 0.0f) forward = {0.0f, 0.0f, 1.0f};
  const Kovan_Vector3 up{0.0f, 1.0f, 0.0f};
  const Kovan_Vector3 side = Kovan_Cross(up, forward);
  Kovan_Matrix33 m;
  // The axes are the matrix columns, the layout Forward reads back. A facing of (0, 0, 1) gives
  // forward (0, 0, -1) and side (-1, 0, 0).
  const Kovan_Vector3 columns[3] = {side, up, forward};
  for (int c = 0; c < 3; ++c) {
    m.m[0][c] = columns[c].x;
    m.m[1][c] = columns[c].y;
    m.m[2][c] = columns[c].z;
  }
  return m;
}

void PutF32(uint8_t* at, float value) { Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(value), at); }
void PutVector(uint8_t* at, const Kovan_Vector3& v) {
  PutF32(at, v.x);
  PutF32(at + 4, v.y);
  PutF32(at + 8, v.z);
}
float F32At(const uint8_t* at) { return std::bit_cast<float>(Kovan_LoadLittleEndian32(at)); }
Kovan_Vector3 VectorAt(const uint8_t* at) { return {F32At(at), F32At(at + 4), F32At(at + 8)}; }

}  // namespace

void BH_LadderGrab::Encode(uint8_t (&bytes)[kBHLadderGrabBytes]) const {
  Kovan_StoreLittleEndian32(m_uState, bytes);
  // The bottom comes before the top here, the reverse of the argument order in BH_Ladder_Position
  // and Restore; Decode reads them in this same order.
  PutVector(bytes + 4, m_xBottom);
  PutVector(bytes + 16, m_xTop);
  PutF32(bytes + 28, m_fClimb);
  PutVector(bytes + 32, m_xFacing);
  bytes[44] = m_bRope ? 1 : 0;
  // The padding is zeroed because callers pass an uninitialised buffer and send all of it.
  bytes[45] = bytes[46] = bytes[47] = 0;
}

bool BH_LadderGrab::Decode(const uint8_t* bytes, uint32_t length, BH_LadderGrab* out) {
  if (bytes == nullptr || length < kBHLadderGrabBytes) return false;
  out->m_uState = Kovan_LoadLittleEndian32(bytes);
  out->m_xBottom = VectorAt(bytes + 4);
  out->m_xTop = VectorAt(bytes + 16);
  out->m_fClimb = F32At(bytes + 28);
  out->m_xFacing = VectorAt(bytes + 32);
  out->m_bRope = bytes[44] != 0;
  return true;
}

// Writes 12 bytes through a bare pointer, so the caller must supply at least that many.
void BH_ClimbRecord::Encode(uint8_t* bytes) const {
  Kovan_StoreLittleEndian32(m_uState, bytes);
  PutF32(bytes + 4, m_fClimb);
  PutF32(bytes + 8, m_fInput);
}

bool BH_ClimbRecord::Decode(const uint8_t* bytes, uint32_t length, BH_ClimbRecord* out) {
  // Longer payloads are accepted, since the same record is also sent at the head of a longer
  // frame.
  if (bytes == nullptr || length < kBHClimbRecordBytes) return false;
  out->m_uState = Kovan_LoadLittleEndian32(bytes);
  out->m_fClimb = F32At(bytes + 4);
  out->m_fInput = F32At(bytes + 8);
  return true;
}

int32_t BH_Ladder_QueryVolumes(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                               const Kovan_Capsule* (&out)[kBHLadderNearMax]) {
  Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get();
  if (set == nullptr) return 0;
  QueryOut query{out, 0};
  // Looks from the position along the orientation, up to 0.7 away. Only the first m_iCount entries
  // of the array are written.
  set->QuerySegmentAlongMatrix(position, orientation, 0.0f, kReach, Collect, &query, false);
  return query.m_iCount;
}

void BH_Ladder_ReportAtStart() {
  const Kovan_EnvModuleCollection* level = Kovan_EnvModuleCollection_GetCurrent();
  if (level == nullptr || level->m_axStartPoints.empty()) return;
  const Kovan_EnvStartPoint& start = level->m_axStartPoints.front();
  const Kovan_Capsule* found[kBHLadderNearMax];
  const int32_t count = BH_Ladder_QueryVolumes(start.m_xPosition, start.m_xRotation, found);
  if (count == 0) {
    std::printf("humans: no ladder or rope at the start point\n");
    return;
  }
  Kovan_Vector3 top, bottom;
  Ends(*found[0], &top, &bottom);
  std::printf("humans: %s %u at the start point, %.1f tall (top %.1f %.1f %.1f, bottom %.1f %.1f %.1f)\n",
              found[0]->m_uKind == kBHRopeVolumeKind ? "rope" : "ladder", found[0]->m_uId, bottom.y - top.y,
              top.x, top.y, top.z, bottom.x, bottom.y, bottom.z);
}

std::optional<Kovan_Vector3> BH_Ladder_Position(const Kovan_Vector3& top, const Kovan_Vector3& bottom,
                                                const Kovan_Vector3& offset, const Kovan_Vector3& facing,
                                                const Kovan_Matrix33& orientation, float climb, uint32_t state,
                                                bool rope) {
  const Kovan_Vector3 turned = orientation.MultiplyVector(offset);
  // A climb of 0 is the bottom and 1 the top. With the top at y 2 and the bottom at y 6, a climb
  // of 0.25 gives 6 * 0.75 + 2 * 0.25 = 5.
  const Kovan_Vector3 along = bottom * (1.0f - climb) + top * climb;
  // Adding to y lowers the point, so the dismount at the top lies 1.0 below the top, and the
  // negative values at the bottom lie above it.
  const auto down = [](Kovan_Vector3 p, float dy) { return Kovan_Vector3{p.x, p.y + dy, p.z}; };
  switch (state) {
    case kBHLadderMountTop:
      return rope ? down(top + facing * kRopeOut + turned, 1.2f) : top - facing * 0.554f + turned;
    case kBHLadderMountBottom:
      return bottom + facing * 1.31f + turned;
    case kBHLadderDismountTop:
      return down(top + turned, 1.0f);
    case kBHLadderDismountBottom:
      return rope ? down(bottom + facing * kRopeOut + turned, -0.9f) : down(bottom + turned, -0.8f);
    case kBHLadderHold:
    case kBHLadderClimbUp:
      return along;
    case kBHLadderClimbDown:
    case kBHLadderSlide:
      return rope ? along + facing * kRopeOut : along;
    default:
      // Off and unknown states have no place on the ladder; PlaceOnLadder then leaves the human
      // where it is.
      return std::nullopt;
  }
}

// Sets the fields directly: no move is started, no message is sent, and the rule that protects a
// dismount in SetState does not apply.
void BH_HumanLadder::Restore(uint32_t state, const Kovan_Vector3& top, const Kovan_Vector3& bottom,
                             float climb) {
  m_uState = state <= kBHLadderSlide ? state : kBHLadderOff;
  m_xTop = top;
  m_xBottom = bottom;
  m_fClimb = climb;
}

// A result of 0 means there is no move to send, and SetState and Again then change only the state.
// Holding also gives 0, because SetState starts its move through EnsureClimbMove.
uint32_t BH_HumanLadder::MoveOf(uint32_t state) const {
  switch (state) {
    case kBHLadderDismountTop:
      return kDismountTop;
    case kBHLadderDismountBottom:
      return m_bRope ? kDismountRopeBottom : kDismountBottom;
    case kBHLadderClimbDown:
      return m_bRope ? kClimbRopeDown : 0;
    case kBHLadderSlide:
      return kSlide;
    default:
      return 0;
  }
}

// A dismount is never cut short: while one plays, only the end of it (state 0) is taken.
void BH_HumanLadder::SetState(BH_Human& human, uint32_t state) {
  const bool dismounting = m_uState == kBHLadderDismountTop || m_uState == kBHLadderDismountBottom;
  // Setting the current state again does nothing, so its move is not sent a second time. Again
  // exists for the cases that need that.
  if ((dismounting && state != kBHLadderOff) || state == m_uState) return;
  if (state > kBHLadderSlide) {
    m_uState = kBHLadderOff;
    return;
  }
  m_uState = state;
  if (state == kBHLadderOff) {
    m_fClimb = 1.0f;
    m_fInput = 0.0f;
    // Tells the twin that the climb is over, with the same values just stored here.
    BH_ClimbRecord off{kBHLadderOff, 1.0f, 0.0f};
    uint8_t bytes[kBHClimbRecordBytes];
    off.Encode(bytes);
    human.SendToTwin(kMsgClimb, bytes, sizeof(bytes));
    return;
  }
  if (state == kBHLadderHold) {
    // A rope has no hold, so the human goes on down. The state is already hold at this point, so
    // neither early return stops the inner call, and it goes no deeper than one level.
    if (m_bRope) return SetState(human, kBHLadderClimbDown);
    return EnsureClimbMove(human);
  }
  if (const uint32_t move = MoveOf(state)) human.SendMove(move);
}

void BH_HumanLadder::EnsureClimbMove(BH_Human& human) {
  // If the client is already playing the climbing move, it is left to run on.
  if (BH_HumanServices_Get().CurrentClientMove(human.GetGuid()) != kClimbLadder) human.SendMove(kClimbLadder);
}

void BH_HumanLadder::Query(BH_Human& human) {
  // The stored pointers belong to the capsule set, not to this object, and are replaced by each
  // query.
  m_iNearCount = BH_Ladder_QueryVolumes(human.GetPosition(), human.GetOrientation(), m_apxNear);
  m_bNear = false;
}

bool BH_HumanLadder::Grab(BH_Human& human, const Kovan_Capsule& volume) {
  Kovan_Vector3 top, bottom;
  Ends(volume, &top, &bottom);
  if (bottom.y - top.y < kShortestClimb) return false;
  const bool rope = volume.m_uKind == kBHRopeVolumeKind;
  const Kovan_Vector3 at = human.GetPosition();
  const float dt = DistanceSquared(at, top), db = DistanceSquared(at, bottom);
  uint32_t state = kBHLadderOff;
  // The nearer end decides the mount, with a tie going to the top. At y 5.9 directly on a ladder
  // from 2 to 6, the squared distances are about 15.2 and 0.01, so it is the bottom. A rope nearer
  // its bottom matches neither branch and cannot be grabbed.
  if (dt > db && !rope) {
    if (m_uState != kBHLadderMountBottom && m_uState != kBHLadderDismountTop &&
        m_uState != kBHLadderDismountBottom)
      state = kBHLadderMountBottom;
  } else if (db >= dt) {
    if (m_uState != kBHLadderMountTop && m_uState != kBHLadderDismountTop &&
        m_uState != kBHLadderDismountBottom)
      state = kBHLadderMountTop;
  }
  // Also reached when the human is already in that mount or is dismounting, so a repeated grab
  // leaves the stored ladder alone.
  if (state == kBHLadderOff) return false;
  m_xTop = top;
  m_xBottom = bottom;
  volume.GetDirection(m_xFacing);
  m_bRope = rope;
  SetState(human, state);
  m_fClimb = state == kBHLadderMountBottom ? 0.0f : 1.0f;
  // Built after SetState and the climb value, so the twin gets the mount as it now stands.
  BH_LadderGrab grab{m_uState, m_xBottom, m_xTop, m_fClimb, m_xFacing, m_bRope};
  uint8_t bytes[kBHLadderGrabBytes];
  grab.Encode(bytes);
  human.SendToTwin(kMsgLadderGrab, bytes, sizeof(bytes));
  Kovan_Physics_Object* body = human.GetBody();
  // Only a human the player does not control is placed by the server.
  if (!human.IsPlayerControlled() && body != nullptr) {
    body->SetMotionType(kMotionKinematic);
    PlaceOnLadder(human);
  }
  return true;
}

void BH_HumanLadder::TryGrab(BH_Human& human) {
  BH_HumanServices& services = BH_HumanServices_Get();
  // A busy weapon is sent its request first, but the grab does not wait for the result.
  if (services.IsWeaponBusy(human.GetGuid())) services.RequestWeaponAction(human.GetGuid(), 0);
  // On a ladder the list from the last query is used as it is.
  if (m_uState == kBHLadderOff) Query(human);
  for (int32_t i = 0; i < m_iNearCount; ++i) {
    if (Grab(human, *m_apxNear[i])) return;
  }
}

void BH_HumanLadder::Hold(BH_Human& human) {
  if (m_uState == kBHLadderDismountTop || m_uState == kBHLadderDismountBottom || m_uState == kBHLadderHold)
    return;
  SetState(human, kBHLadderHold);
}

// The state once more, with its move: the climbing moves end one step at a time.
void BH_HumanLadder::Again(BH_Human& human, uint32_t state) {
  if (m_uState == kBHLadderDismountTop || m_uState == kBHLadderDismountBottom) return;
  // Assigned directly because SetState returns early for an unchanged state, and here the move has
  // to be sent again.
  m_uState = state;
  if (const uint32_t move = MoveOf(state)) human.SendMove(move);
}

bool BH_HumanLadder::OnMoveFinished(BH_Human& human, uint32_t move) {
  // A finished move counts only if it belongs to the current state, so the late end of an earlier
  // move falls through to false and changes nothing.
  if (m_uState == kBHLadderOff) return false;
  const bool player = human.IsPlayerControlled();
  const uint32_t s = m_uState;
  if (s == kBHLadderMountTop && move == kTopOn) {
    // From here on the player holds and waits for the stick, while other humans keep climbing away
    // from the end they mounted at.
    player ? Hold(human) : Again(human, kBHLadderClimbDown);
  } else if (s == kBHLadderMountBottom && move == kMountBottom) {
    const float length = std::sqrt(DistanceSquared(m_xTop, m_xBottom));
    // The bottom mount ends 0.8 up the ladder: on one 4 long the climb becomes 0.8 / 4 = 0.2. A
    // zero length is kept out of the division.
    m_fClimb = length > 0.0f ? kMountBottomHeight / length : 0.0f;
    player ? Hold(human) : Again(human, kBHLadderClimbUp);
  } else if ((s == kBHLadderDismountTop && move == kDismountTop) ||
             (s == kBHLadderDismountBottom && (move == kDismountBottom || move == kDismountRopeBottom))) {
    SetState(human, kBHLadderOff);
    if (!player && human.GetBody() != nullptr) human.GetBody()->SetMotionType(kMotionDynamic);
    // With the request cleared, Update returns early for a non-player instead of looking for the
    // same ladder again.
    m_bRequest = false;
  } else if (s == kBHLadderClimbUp && move == kClimbUp) {
    // Each climbing move is one step. A player whose stick is below 0.1 stops after it, and a
    // non-player climbs on until CheckEnds turns it into a dismount.
    player&& m_fInput < kInputZone ? Hold(human) : Again(human, kBHLadderClimbUp);
  } else if (s == kBHLadderClimbDown && move == kClimbDown) {
    player&& m_fInput > -kInputZone ? Hold(human) : Again(human, kBHLadderClimbDown);
  } else if (s == kBHLadderSlide && move == kSlide) {
    // Sliding repeats its move until an end is reached, yet reports false to the caller, unlike
    // the other repeats.
    Again(human, kBHLadderSlide);
    return false;
  } else if ((s == kBHLadderMountTop && move == kMountRopeTop) ||
             (s == kBHLadderClimbDown && move == kClimbRopeDown)) {
    Again(human, kBHLadderClimbDown);
  } else {
    return false;
  }
  return true;
}

bool BH_HumanLadder::OnClimbInput(BH_Human& human, const uint8_t* payload, uint32_t length) {
  BH_ClimbRecord input;
  if (!BH_ClimbRecord::Decode(payload, length, &input) || m_bRope) return false;
  // Only a human holding or climbing takes the stick: a mount or dismount plays out.
  if (m_uState < kBHLadderHold) return false;
  const uint32_t request = input.m_uState;
  // The stick can ask only for these three; holding comes from a zero input, and mounts and
  // dismounts from other paths.
  if (request != kBHLadderClimbUp && request != kBHLadderClimbDown && request != kBHLadderSlide) return false;
  const float v = input.m_fInput;
  // A NaN would fall in the centred zone and yet differ from 0, so it would be taken as a wish to
  // climb.
  if (!std::isfinite(v)) return false;
  // Going from 0.5 to 0.9 while climbing up stays in one zone, so only the stored input changes
  // and the state is left alone.
  const bool sameZone = request == m_uState && Zone(v) == Zone(m_fInput);
  m_fInput = v;
  if (!sameZone) {
    if (request == kBHLadderSlide || v != 0.0f) {
      // Passing through hold gets the request by the unchanged-state test in SetState when only
      // the zone differs.
      m_uState = kBHLadderHold;
      SetState(human, request);
    } else {
      Hold(human);
    }
  }
  // Sent even when the state stays the same, so the twin has the latest input.
  SendClimbRecord(human, kBHClimbRecordBytes);
  return true;
}

void BH_HumanLadder::SendClimbRecord(BH_Human& human, uint32_t length) {
  // The buffer has the longer frame size and starts as zeros, so bytes after the record go out as
  // 0. The length must not exceed that size.
  uint8_t bytes[kBHClimbFrameBytes] = {};
  BH_ClimbRecord{m_uState, m_fClimb, m_fInput}.Encode(bytes);
  human.SendToTwin(kMsgClimb, bytes, length);
}

void BH_HumanLadder::CheckEnds(BH_Human& human) {
  const float y = human.GetPosition().y;
  // With the top at y 2 and the human at y 3.3, the gap of 1.3 ends a climb up, but a climb down
  // carries on.
  const float topLimit = m_uState == kBHLadderClimbDown ? kTopLimitClimbingDown : kTopLimit;
  // The bottom is tested first, so on a short ladder where both limits are met the human gets off
  // at the bottom.
  if (std::fabs(y - m_xBottom.y) < kBottomLimit) {
    SetState(human, kBHLadderDismountBottom);
  } else if (std::fabs(y - m_xTop.y) < topLimit) {
    SetState(human, kBHLadderDismountTop);
  }
}

void BH_HumanLadder::PlaceOnLadder(BH_Human& human) const {
  const std::optional<Kovan_Vector3> at =
      BH_Ladder_Position(m_xTop, m_xBottom, {}, m_xFacing, human.GetOrientation(), m_fClimb, m_uState, m_bRope);
  if (at) human.SetPosition(*at);
}

void BH_HumanLadder::PlaceBody(BH_Human& human) {
  BH_HumanServices& services = BH_HumanServices_Get();
  if (human.GetBody() == nullptr || !services.HasClientTwin(human.GetGuid())) return;
  const float offset = services.ClimbOffset(human.GetGuid());
  // The offset is a running total from the client's animation, and only its growth moves the body:
  // 0.30 followed by 0.42 moves it 0.12. When the total restarts, the growth is negative and that
  // update moves nothing.
  const float growth = offset - m_fLastOffset;
  // Stored in every state, so an offset gained while holding is not added to the next climb.
  m_fLastOffset = offset;
  if (m_uState >= kBHLadderHold && m_uState <= kBHLadderClimbDown) {
    Kovan_Vector3 up = m_xTop - m_xBottom;
    if (growth > 0.0f && up.Normalise() > 0.0f && m_uState != kBHLadderHold) {
      const float sign = m_uState == kBHLadderClimbUp ? 1.0f : -1.0f;
      human.SetPosition(human.GetPosition() + up * (growth * sign));
    }
  } else {
    // In the other states the place comes from the formula in BH_Ladder_Position rather than from
    // the previous position.
    PlaceOnLadder(human);
  }
  // Sliding lies outside this range, so it leaves the orientation alone.
  if (m_uState >= kBHLadderMountTop && m_uState <= kBHLadderClimbDown)
    human.SetOrientation(FacingAgainst(m_xFacing));
}

void BH_HumanLadder::Update(BH_Human& human) {
  // Other humans look for a ladder only on request, which spares the query for the rest.
  if (!human.IsPlayerControlled() && !m_bRequest && m_uState == kBHLadderOff) return;
  if (m_uState == kBHLadderOff) {
    human.SetBehaviourFlag(kBHBehaviourOnLadder, false);
    Query(human);
    const Kovan_Vector3 at = human.GetPosition();
    const Kovan_Vector3 forward = Forward(human.GetOrientation());
    for (int32_t i = 0; i < m_iNearCount; ++i) {
      const Kovan_Capsule& volume = *m_apxNear[i];
      Kovan_Vector3 top, bottom, facing;
      Ends(volume, &top, &bottom);
      volume.GetDirection(facing);
      const bool rope = volume.m_uKind == kBHRopeVolumeKind;
      const bool nearerTop = DistanceSquared(at, top) <= DistanceSquared(at, bottom);
      // The same height and rope rules as in Grab, applied early so that m_bNear is not set for a
      // volume that Grab would turn down.
      if ((rope && !nearerTop) || bottom.y - top.y < kShortestClimb) continue;
      // At the bottom the human must look towards the ladder: a facing of (0, 0, 1) and a forward
      // of (0, 0, -1) give -1 and pass. At the top the heading does not matter.
      if (!nearerTop && Kovan_Dot(facing, forward) >= 0.0f) continue;
      m_bRope = rope;
      m_bNear = true;
      // TryGrab queries again, which rewrites the list being walked and clears m_bNear, so the
      // loop has to end after it.
      if (!human.IsPlayerControlled()) TryGrab(human);
      break;
    }
    return;
  }
  human.SetBehaviourFlag(kBHBehaviourOnLadder, true);
  switch (m_uState) {
    case kBHLadderDismountTop:
    case kBHLadderDismountBottom:
      // Ends the dismount when the client is playing no move, even if no finished move was
      // reported.
      if (BH_HumanServices_Get().CurrentClientMove(human.GetGuid()) == 0) SetState(human, kBHLadderOff);
      break;
    case kBHLadderHold:
      m_fInput = 0.0f;
      break;
    case kBHLadderClimbUp:
    case kBHLadderClimbDown:
    case kBHLadderSlide:
      // Runs before PlaceBody, so a human that has reached an end is placed by the dismount
      // formula in the same update.
      CheckEnds(human);
      break;
    default:
      break;
  }
  SendClimbRecord(human, kBHClimbFrameBytes);
  if (!human.IsPlayerControlled()) PlaceBody(human);
}
