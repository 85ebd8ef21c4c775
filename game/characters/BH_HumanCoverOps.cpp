/*
 * Holds the geometry and rules behind cover, along with the cover move's byte format, the ladder
 * hold and the hit reactions. BH_Cover_TakeLevelSegments copies cover capsules into the level's
 * line registry, and the probes, BH_HumanCover and the entry helpers work on those segments.
 * BH_HumanCover keeps a segment id and looks it up on each use, so its methods answer false or
 * null once the id no longer resolves. The ladder and hit-reaction functions keep no state and
 * decide from their arguments alone.
 */
#include "game/characters/BH_HumanCoverOps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"

namespace {

constexpr float kExitOut = 0.5f;
constexpr float kExitRayRise = 0.2f;
constexpr float kExitDiagonal = 0.2f;
constexpr float kExitRayLength = 2.0f;
constexpr float kKillingMargin = 1.01f;
constexpr float kLadderDeadZone = 0.1f;
constexpr float kDegrees = 57.2957763671875f;

bool IsCoverKind(uint32_t kind) { return kind == kBHCoverKindLow || kind == kBHCoverKindHigh; }

// The candidate's offset from the probe's origin, when it is cover facing the probe.
bool FacingOffset(const BH_CoverProbe& probe, const Kovan_LineSegment& segment, Kovan_Vector3* offset) {
  // The normal points out of the cover towards the human, so a negative dot product means the
  // probe looks at its front. Cover seen from behind or exactly side-on is refused.
  if (!IsCoverKind(segment.m_uKind) || !(Kovan_Dot(segment.m_xNormal, probe.m_xDirection) < 0.0f))
    return false;
  Kovan_Vector3 onSegment;
  // The probe's direction is passed as a stretch starting at the origin, so the point found is the
  // one on the cover closest to that stretch, which need not be the one closest to the origin.
  Kovan_Collision_ClosestPointsSegments(probe.m_xOrigin, probe.m_xDirection, segment.m_xStart,
                                        segment.m_xEnd - segment.m_xStart, nullptr, &onSegment, nullptr);
  *offset = onSegment - probe.m_xOrigin;
  return true;
}

const Kovan_LineSegment* SegmentById(uint32_t id) {
  return id == 0 ? nullptr : Kovan_LineRegistry_Level().Find(id);
}

const Kovan_LineSegment* Successor(const Kovan_LineSegment& segment) {
  // A segment with several links counts as an end, because there is no single way on.
  return segment.m_uLinkCount == 1 ? SegmentById(segment.m_auLinks[0]) : nullptr;
}

// Links run one way, from a segment to its successor, so going back means searching the registry
// for the one that points here. The first match is taken, and each backward step costs a full
// scan.
const Kovan_LineSegment* Predecessor(const Kovan_LineSegment& segment) {
  const Kovan_LineRegistry& registry = Kovan_LineRegistry_Level();
  for (int32_t i = 0; i < registry.GetCount(); ++i) {
    const Kovan_LineSegment& other = registry.At(i);
    if (other.m_uLinkCount == 1 && other.m_auLinks[0] == segment.m_uId) return &other;
  }
  return nullptr;
}

BH_CoverProbe ProbeAt(const Kovan_Vector3& position, const Kovan_Vector3& direction) {
  BH_CoverProbe probe;
  probe.m_xOrigin = position;
  probe.m_xDirection = direction;
  Kovan_LineRegistry_Level().VisitWithin(position, kBHCoverNearRadius, BH_CoverProbe_Nearest, &probe);
  return probe;
}

float LoadFloat(const uint8_t* bytes) { return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes)); }
void StoreFloat(float value, uint8_t* bytes) {
  Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(value), bytes);
}

}  // namespace

// Ranks by straight distance, whereas BH_CoverProbe_TwoNearest ranks by distance along the
// direction. Cover 2.0 away but mostly to the side, with a projection of 0.5, loses here to cover
// 1.0 straight ahead and wins there.
bool BH_CoverProbe_Nearest(void* context, const Kovan_LineSegment& segment) {
  auto& probe = *static_cast<BH_CoverProbe*>(context);
  Kovan_Vector3 offset;
  if (!FacingOffset(probe, segment, &offset)) return true;
  const float distance = offset.Length();
  if (distance < probe.m_fBestDistance) {
    probe.m_uBestId = segment.m_uId;
    probe.m_fBestDistance = distance;
    probe.m_fBestProjection = Kovan_Dot(offset, probe.m_xDirection);
  }
  return true;
}

bool BH_CoverProbe_TwoNearest(void* context, const Kovan_LineSegment& segment) {
  auto& probe = *static_cast<BH_CoverProbe*>(context);
  Kovan_Vector3 offset;
  if (!FacingOffset(probe, segment, &offset)) return true;
  const float projection = Kovan_Dot(offset, probe.m_xDirection);
  if (projection < probe.m_fBestProjection) {
    probe.m_uBestId = segment.m_uId;
    probe.m_fBestProjection = projection;
    probe.m_fBestDistance = offset.Length();
    probe.m_xBestOffset = Kovan_Normalised(offset);
  } else if (projection < probe.m_fSecondProjection) {
    probe.m_uSecondId = segment.m_uId;
    probe.m_fSecondProjection = projection;
    probe.m_fSecondDistance = offset.Length();
    probe.m_xSecondOffset = Kovan_Normalised(offset);
  }
  return true;
}

bool BH_Cover_LevelGroundRay(const Kovan_Vector3& start, float length, Kovan_Vector3* hit) {
  // Down is positive y.
  const Kovan_Vector3 down{0.0f, 1.0f, 0.0f};
  Kovan_Collision_Ray ray;
  ray.InitWithLength(start, down, kKovanRayIgnoreNone, length);
  const Kovan_Collision_RayResult result = *Kovan_Collision_RayCast(ray);
  // A ray that meets nothing keeps its full length.
  if (!(result.m_fDistance < length)) return false;
  *hit = start + down * result.m_fDistance;
  return true;
}

// Looked up on every call and not kept as a pointer, so null has to be expected each time, also
// with a non-zero id.
const Kovan_LineSegment* BH_HumanCover::GetSegment() const { return SegmentById(m_uSegmentId); }

bool BH_HumanCover::GetNormal(Kovan_Vector3* out) const {
  const Kovan_LineSegment* segment = GetSegment();
  if (segment == nullptr) return false;
  *out = segment->m_xNormal;
  return true;
}

bool BH_HumanCover::GetNormalScaled(Kovan_Vector3* out) const {
  if (!GetNormal(out)) return false;
  *out = *out * kBHCoverReliefDistance;
  return true;
}

bool BH_HumanCover::GetDirection(Kovan_Vector3* out) const {
  const Kovan_LineSegment* segment = GetSegment();
  if (segment == nullptr) return false;
  *out = Kovan_LineSegment_Direction(*segment);
  return true;
}

// Stretches one end of the current segment along the links and leaves the other at the segment's
// own. Take high A linked to high B linked to low C, going from A towards the end with rule 0: a
// standing human stops at the end of B, a crouched one reaches the end of C.
bool BH_HumanCover::FindEndpoints(bool towardStart, int32_t kindRule, bool crouched, Kovan_Vector3* start,
                                  Kovan_Vector3* end) const {
  const Kovan_LineSegment* current = GetSegment();
  if (current == nullptr) return false;
  // With a kind rule other than 0 or 1 this is false for both stances, and the walk then passes
  // from high to low cover freely.
  const bool stanceMatches = (kindRule == 0 && !crouched) || (kindRule == 1 && crouched);
  auto stopsBefore = [&](const Kovan_LineSegment& next) {
    return stanceMatches && current->m_uKind == kBHCoverKindHigh && next.m_uKind == kBHCoverKindLow;
  };
  const Kovan_LineSegment* reached = current;
  // A ring of links would never end: no walk is longer than the registry.
  for (int32_t steps = Kovan_LineRegistry_Level().GetCount(); steps > 0; --steps) {
    const Kovan_LineSegment* next = towardStart ? Predecessor(*reached) : Successor(*reached);
    if (next == nullptr || stopsBefore(*next)) break;
    reached = next;
  }
  *start = towardStart ? reached->m_xStart : current->m_xStart;
  *end = towardStart ? current->m_xEnd : reached->m_xEnd;
  return true;
}

bool BH_HumanCover::SelectNearest(const Kovan_Vector3& position, const Kovan_Vector3& facing) {
  const Kovan_LineSegment* current = GetSegment();
  // In cover the probe looks into the wall, against the segment's normal; the facing passed in
  // matters just for a human without a segment.
  const BH_CoverProbe probe = ProbeAt(position, current != nullptr ? -current->m_xNormal : facing);
  // Returns true only when the segment has changed; finding the same one again is false.
  if (probe.m_uBestId == 0 || probe.m_uBestId == m_uSegmentId || SegmentById(probe.m_uBestId) == nullptr) {
    return false;
  }
  m_uSegmentId = probe.m_uBestId;
  return true;
}

void BH_HumanCover::CheckId(uint32_t id, const Kovan_Vector3& position, const Kovan_Vector3& facing) {
  const Kovan_LineSegment* current = GetSegment();
  const BH_CoverProbe probe = ProbeAt(position, current != nullptr ? -current->m_xNormal : facing);
  const Kovan_LineSegment* found = SegmentById(probe.m_uBestId);
  // The result is only ever raised here, never lowered, so it has to be cleared before a new
  // check. An id of 0 can match an empty probe, and the test on the segment found turns that away.
  if (probe.m_uBestId == id && found != nullptr && (found->m_uFlags & kBHCoverCheckBlocked) == 0) {
    m_bCheckResult = true;
  }
}

bool BH_HumanCover::IsAtOpenEdge() const {
  const Kovan_LineSegment* segment = GetSegment();
  if (!m_bAtEdge || segment == nullptr) return false;
  // The flag tested belongs to the side the human faces: an end open on the right is no open edge
  // while facing left.
  return (segment->m_uFlags & (m_bFacingRight ? kBHCoverOpenRight : kBHCoverOpenLeft)) != 0;
}

// Steps 0.5 out along the normal and, when peeking, 0.5 to the faced side as well. With a normal
// of (0, 0, -1) and facing right, the target is the position plus (-0.5, 0, -0.5).
bool BH_HumanCover::FindExitPoint(const Kovan_Vector3& position, bool peeking, BH_CoverGroundRay ray,
                                  Kovan_Vector3* point, Kovan_Matrix33* basis) const {
  Kovan_Vector3 n;
  if (ray == nullptr || !GetNormal(&n)) return false;
  Kovan_Vector3 p = position + n * kExitOut;
  if (peeking) {
    const Kovan_Vector3 sideways =
        m_bFacingRight ? Kovan_Vector3{n.z, 0.0f, -n.x} : Kovan_Vector3{-n.z, 0.0f, n.x};
    p = p + sideways * kExitOut;
  }
  // The rays start 0.2 above the target's height and are 2.0 long, so they find floor down to 1.8
  // below it. The two diagonal starts help when the middle one falls into a gap.
  const Kovan_Vector3 starts[] = {
      {p.x, p.y - kExitRayRise, p.z},
      {p.x + kExitDiagonal, p.y - kExitRayRise, p.z + kExitDiagonal},
      {p.x - kExitDiagonal, p.y - kExitRayRise, p.z - kExitDiagonal},
  };
  for (const Kovan_Vector3& start : starts) {
    // The point written is the floor under the first start that hits, which may be a diagonal one,
    // while the basis still faces the undisplaced target. The basis is not written on failure.
    if (!ray(start, kExitRayLength, point)) continue;
    *basis = Kovan_Math_OrthonormalBasis(Kovan_Normalised({p.x - position.x, 0.0f, p.z - position.z}));
    return true;
  }
  return false;
}

// Leaves the facing, edge and pose flags alone; BH_HumanCover_Leave reads the pose after this
// call.
void BH_HumanCover::Leave() {
  m_uSegmentId = 0;
  m_bBlindFiring = false;
  m_bBlindFireAim = false;
}

int32_t BH_Cover_TakeLevelSegments() {
  Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get();
  if (set == nullptr) return 0;
  int32_t added = 0;
  for (uint32_t i = 0; i < set->GetStaticCount(); ++i) {
    const Kovan_Capsule& capsule = set->GetStatic(i);
    if (!IsCoverKind(capsule.m_uKind)) continue;
    Kovan_LineSegment segment;
    segment.m_uId = capsule.m_uId;
    segment.m_uKind = capsule.m_uKind;
    segment.m_uFlags = capsule.m_uFlags;
    segment.m_xStart = capsule.m_xEndA;
    segment.m_xEnd = capsule.m_xEndB;
    // For cover, the capsule's direction serves as the segment's outward normal, not as the line
    // between its ends.
    capsule.GetDirection(segment.m_xNormal);
    // Just the first link is carried over, so Successor sees at most one way on from a level
    // segment.
    if (capsule.m_uLinkCount > 0 && capsule.GetLinks() != nullptr) {
      segment.m_uLinkCount = 1;
      segment.m_auLinks[0] = capsule.GetLinks()[0];
    }
    // Counts segments the registry really took, so ones it turns down do not show in the total.
    if (Kovan_LineRegistry_Level().Add(segment) == Kovan_LineAddResult::Added) ++added;
  }
  if (added > 0) {
    std::printf("characters: cover segments in the level: %d\n", added);
    std::fflush(stdout);
  }
  return added;
}

Kovan_Vector3 BH_Cover_EntryPoint(const Kovan_LineSegment& segment, const Kovan_Vector3& position) {
  const Kovan_Vector3 along = segment.m_xEnd - segment.m_xStart;
  const float length = along.Length();
  const Kovan_Vector3 direction = Kovan_LineSegment_Direction(segment);
  // How far along the segment the human stands, measured from its start; it can be negative or
  // greater than the length.
  float t = Kovan_Dot(position - segment.m_xStart, direction);
  // Cover no longer than two margins is entered at its middle. Clamping there would put the lower
  // bound above the upper, which std::clamp does not allow.
  t = length > 2.0f * kBHCoverEntryEndMargin
          ? std::clamp(t, kBHCoverEntryEndMargin, length - kBHCoverEntryEndMargin)
          : 0.5f * length;
  return segment.m_xStart + direction * t + segment.m_xNormal * kBHCoverReliefDistance;
}

Kovan_Matrix33 BH_Cover_EntryOrientation(const Kovan_LineSegment& segment) {
  // Turned against the normal, to face the cover, and flattened so that a sloping normal does not
  // tilt the human.
  return Kovan_Math_OrthonormalBasis(Kovan_Normalised({-segment.m_xNormal.x, 0.0f, -segment.m_xNormal.z}));
}

uint32_t BH_Cover_EntryVariant(bool crouched, bool right) {
  if (crouched) return right ? 780686906u : 686657003u;
  return right ? 1236260853u : 455338766u;
}

void BH_CoverMoveMessage::Encode(uint8_t (&bytes)[kBHCoverMoveBytes]) const {
  // Clearing first is what makes the last 8 bytes of an exit move zero, since the function returns
  // before writing them.
  std::fill(std::begin(bytes), std::end(bytes), uint8_t{0});
  Kovan_StoreLittleEndian32(m_uMove, bytes);
  Kovan_StoreLittleEndian32(uint32_t{m_uFlags} | uint32_t{m_uWord} << 16, bytes + 4);
  const float* values[] = {&m_xPosition.x, &m_xPosition.y, &m_xPosition.z};
  for (int32_t i = 0; i < 3; ++i) StoreFloat(*values[i], bytes + 8 + 4 * i);
  // Row by row from byte 20 to 55: i = 5 is row 1, column 2, written at byte 40.
  for (int32_t i = 0; i < 9; ++i) StoreFloat(m_xOrientation.m[i / 3][i % 3], bytes + 20 + 4 * i);
  if (m_uMove == kBHMoveExitCoverPlayer) return;
  Kovan_StoreLittleEndian32(m_uVariant, bytes + 56);
  Kovan_StoreLittleEndian32(m_uSegmentId, bytes + 60);
}

bool BH_CoverMoveMessage::Decode(const uint8_t* bytes, uint32_t size, uint32_t needed,
                                 BH_CoverMoveMessage* out) {
  // Fails without touching the output. The reads below go as far as byte 55, so
  // kBHCoverExitReadBytes must not be less than 56.
  if (bytes == nullptr || size < needed || needed < kBHCoverExitReadBytes) return false;
  out->m_uMove = Kovan_LoadLittleEndian32(bytes);
  const uint32_t flags = Kovan_LoadLittleEndian32(bytes + 4);
  out->m_uFlags = static_cast<uint16_t>(flags);
  out->m_uWord = static_cast<uint16_t>(flags >> 16);
  out->m_xPosition = {LoadFloat(bytes + 8), LoadFloat(bytes + 12), LoadFloat(bytes + 16)};
  for (int32_t i = 0; i < 9; ++i) out->m_xOrientation.m[i / 3][i % 3] = LoadFloat(bytes + 20 + 4 * i);
  // What the caller says it needs decides the form, not the size received or the move id. An exit
  // read from a full 64-byte message gets 0 for both fields.
  const bool entry = needed >= kBHCoverMoveBytes;
  out->m_uVariant = entry ? Kovan_LoadLittleEndian32(bytes + 56) : 0;
  out->m_uSegmentId = entry ? Kovan_LoadLittleEndian32(bytes + 60) : 0;
  return true;
}

uint32_t BH_Ladder_NextHoldState(uint32_t state, float climb, bool slideAction, bool singlePlayer) {
  constexpr uint32_t kHold = 5, kUp = 6, kDown = 7, kSlide = 8;
  // States other than the hold pass through unchanged. From the hold, climbing up beats sliding
  // and sliding beats climbing down: at -0.5 with the slide action the result is 8 in single
  // player and 7 otherwise, and at 0.05 without it the hold stays.
  if (state != kHold) return state;
  if (climb > kLadderDeadZone) return kUp;
  if (slideAction && singlePlayer) return kSlide;
  return climb < -kLadderDeadZone ? kDown : kHold;
}

const char* BH_HitReaction_Key(BH_HitReactionList list) {
  // Indexed by the enum's value, so the order here has to match BH_HitReactionList; entry 0 has no
  // key.
  static constexpr const char* kKeys[] = {
      nullptr,
      ":HitReactionGutAnim",
      ":HitReactionBackAnim",
      ":HitReactionLeftAnim",
      ":HitReactionRightAnim",
      ":HitReactionLeftLegAnim",
      ":HitReactionRightLegAnim",
      ":HitReactionLeftShoulderAnim",
      ":HitReactionRightShoulderAnim",
  };
  return kKeys[static_cast<size_t>(list)];
}

bool BH_HitReaction_Allowed(const BH_HitReactionGate& gate) {
  if (!gate.m_bEnabled || !gate.m_bSinglePlayer || gate.m_bPlayerControlled || !(gate.m_fHealth > 0.0f)) {
    return false;
  }
  // The hit must leave more than 1.01 health. At 50 health an amount of 48.5 passes (49.51) and 49
  // does not (50.01).
  if (!(gate.m_fAmount > 0.0f) || !(gate.m_fAmount + kKillingMargin < gate.m_fHealth)) return false;
  return !gate.m_bReactionPlaying && !gate.m_bInKillMove && gate.m_bControllerIdle && !gate.m_bServerPlayer;
}

BH_HitReactionList BH_HitReaction_Choose(float height, float side, const Kovan_Vector3& direction,
                                         bool standing, bool inCover) {
  using L = BH_HitReactionList;
  // The angle between the direction and +z, from 0 to 180 degrees. Rounding can push z slightly
  // past 1, for which acos would give NaN, hence the clamp.
  const float angle = std::acos(std::clamp(direction.z, -1.0f, 1.0f)) * kDegrees;
  if (!standing) {
    // Greater heights are lower on the body, as the leg and shoulder choices below show. The gut
    // band overlaps both, so it has to be tested first.
    if (height >= -0.1f && height <= 0.2f && angle >= 135.0f) return L::Gut;
    if (height > 0.0f) return side >= 0.0f && !inCover ? L::RightLeg : L::LeftLeg;
    // The comparison swaps sides in cover: a side of 0.2 gives the right shoulder outside cover
    // and the left one in it.
    return (side < 0.0f) == inCover ? L::RightShoulder : L::LeftShoulder;
  }
  // In cover the character faces the other way round, so left and right change places.
  auto sided = [inCover](bool right, L rightList, L leftList) {
    return right != inCover ? rightList : leftList;
  };
  if (height > 0.6f) return sided(side >= 0.0f, L::RightLeg, L::LeftLeg);
  if (height < 0.1f) return sided(side >= 0.0f, L::RightShoulder, L::LeftShoulder);
  // Between heights 0.1 and 0.6 the direction decides. A z of -0.8 is about 143 degrees and gives
  // the gut, 0.8 is about 37 and gives the back, and a direction of (-1, 0, 0) is 90 and gives the
  // right, or the left in cover.
  if (angle >= 135.0f) return L::Gut;
  if (angle < 45.0f) return L::Back;
  return sided(direction.x < 0.0f, L::Right, L::Left);
}
