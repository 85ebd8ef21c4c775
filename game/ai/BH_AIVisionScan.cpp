/*
 * Keeps a table of the facing points around the player, and works out which are in clear sight of
 * him and how good each is. An enabled Update either tests the next candidate or, once all have
 * had their turn, gathers the table anew. With 12 candidates a pass takes 12 tests and one
 * gathering, 13 updates. A candidate found again keeps its last verdict, through its previous
 * state, until it is retested. Slots move when others drop out, so an index holds only until the
 * next gathering; the point's id lasts longer.
 */
#include "game/ai/BH_AIVisionScan.h"

#include <cmath>

#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/ai/BH_AIPerceptionMemory.h"
#include "game/ai/BH_AISquadCensus.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_DirectionArea.h"
#include "game/objects/BH_PopulationLink.h"

namespace {

// The points and the characters stand on the floor, and y grows downward: the sight
// lines run a quarter unit above them (y less), clear of the floor they stand on, where
// a quarter unit below would pass under every wall standing on it.
constexpr float kSightLift = 0.25f;
constexpr uint32_t kBackConePosture = 0x40;
const float kBackConeCosine = std::cos(0.7853982f);
const float kBehindCosine = std::cos(1.5708f);
constexpr float kAreaSearch = 1000.0f;
constexpr float kSightReach = 40.0f;
constexpr float kWellAligned = 0.75f;
constexpr float kAligned = 0.45f;
constexpr float kCrowdRadii[] = {10.0f, 8.0f, 6.0f};
constexpr int32_t kBehindWeight = 2;
constexpr int32_t kAlignWeight = 10;
constexpr int32_t kCrowdWeight = 4;
constexpr int32_t kSightWeight = 5;

Kovan_Vector3 Raised(const Kovan_Vector3& point) { return {point.x, point.y - kSightLift, point.z}; }

Kovan_Vector3 Flat(const Kovan_Vector3& v) { return {v.x, 0.0f, v.z}; }

// Whether the level's geometry stands between the two points.
bool LevelBlocks(const Kovan_Vector3& from, const Kovan_Vector3& to) {
  const float distance = (to - from).Length();
  // Also guards the division below; two equal points have nothing between them.
  if (!(distance > 0.0f)) return false;
  const Kovan_Collision_Ray ray(from, (1.0f / distance) * (to - from), kKovanGuidNone, distance);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  return hit != nullptr && hit->m_bHitEnvironment != 0 && hit->m_fDistance < distance;
}

}  // namespace

// Forgets the verdicts and leaves the scan enabled, even if it was off; with no candidates left,
// the next Update gathers.
void BH_AIVisionScan::Reset() {
  m_bEnabled = false;
  RefreshCentre();
  m_iCount = m_iVisible = m_iRotation = 0;
  for (BH_ScanCandidate& slot : m_axSlots) slot = BH_ScanCandidate{};
  m_bEnabled = true;
}

bool BH_AIVisionScan::TakePassComplete() {
  const bool complete = m_bPassComplete;
  m_bPassComplete = false;
  return complete;
}

// The player's place and facing; with his back-cone posture the scan looks behind him.
void BH_AIVisionScan::RefreshCentre() {
  BH_FollowPlayer player;
  // Without an answer the last centre and facing stay in use.
  if (!BH_Population_FollowPlayer(&player)) return;
  const bool present = player.m_uCharacter != kKovanGuidNone;
  m_xCentre = present ? player.m_xPosition : Kovan_Vector3{};
  m_xForward = present ? Flat(player.m_xForward) : Kovan_Vector3{0.0f, 0.0f, 1.0f};
  // The anchor is the same point as the centre, so the two radii in Gather bound a ring around the
  // player.
  m_xAnchor = m_xCentre;
  m_bConeEnabled = true;
  m_bBackCone = present && (player.m_uPosture & kBackConePosture) != 0;
  if (m_bBackCone) m_xForward = {-m_xForward.x, 0.0f, -m_xForward.z};
}

void BH_AIVisionScan::Update() {
  if (!m_bEnabled) return;
  RefreshCentre();
  if (m_iRotation < m_iCount) {
    TestNext();
  } else {
    Collect();
  }
}

void BH_AIVisionScan::TestNext() {
  // Advanced before the lookup, so a point that has vanished uses up its turn and cannot stall the
  // pass.
  const int32_t index = m_iRotation++;
  BH_ScanCandidate& slot = m_axSlots[index];
  const Kovan_FacingPointEntity* point = GetCandidate(index);
  if (point == nullptr) return;
  const bool wasVisible = IsVisible(slot);
  slot.m_iState = point->IsExcluded() || !IsPointClear(*point) ? kBHScanHidden : kBHScanClear;
  // Adjusts the count by the change alone: a slot that was visible and is now hidden adds 0 - 1.
  m_iVisible += static_cast<int32_t>(IsVisible(slot)) - static_cast<int32_t>(wasVisible);
  if (slot.m_iState == kBHScanClear && m_bScoring) Score(index, *point);
}

void BH_AIVisionScan::Collect() {
  // Mark, then sweep: the slots are presumed missing, Gather marks those it meets again as found,
  // and RemoveMissing drops the rest.
  for (int32_t i = 0; i < m_iCount; ++i) {
    m_axSlots[i].m_iPreviousState = m_axSlots[i].m_iState;
    m_axSlots[i].m_iState = kBHScanMissing;
  }
  m_iConsidered = 0;
  Kovan_FacingPointTable().ForEach([this](Kovan_FacingPointEntity& point) { Gather(point); });
  RemoveMissing();
  m_iVisible = 0;
  for (int32_t i = 0; i < m_iCount; ++i) m_iVisible += static_cast<int32_t>(IsVisible(m_axSlots[i]));
  m_iRotation = 0;
  m_bPassComplete = true;
}

void BH_AIVisionScan::Gather(Kovan_FacingPointEntity& point) {
  if (!point.IsActive() || point.IsExcluded()) return;
  ++m_iConsidered;
  const Kovan_Vector3& at = point.GetPosition();
  if (!((at - m_xCentre).LengthSquared() < m_fOuterRadius * m_fOuterRadius)) return;
  if (!((at - m_xAnchor).LengthSquared() > m_fInnerRadius * m_fInnerRadius)) return;
  if (m_bConeEnabled && m_bBackCone) {
    const Kovan_Vector3 offset = Flat(at - m_xCentre);
    // Within 45 degrees of the facing. Scaling the cosine by the length avoids a division, and a
    // point straight above or below, with length 0, is refused.
    if (!(Kovan_Dot(m_xForward, offset) > offset.Length() * kBackConeCosine)) return;
  }
  const int32_t known = FindId(point.GetGuid());
  if (known >= 0) {
    m_axSlots[known].m_iState = kBHScanFound;
  } else if (m_iCount < kBHScanMostCandidates) {
    // With the table full a new point is passed over; slots of missing points come free only after
    // the gathering, for the next pass to fill.
    m_axSlots[m_iCount++] = {point.GetGuid(), kBHScanFound, kBHScanFound, 0};
  }
}

void BH_AIVisionScan::RemoveMissing() {
  for (int32_t i = 0; i < m_iCount;) {
    if (m_axSlots[i].m_iState != kBHScanMissing) {
      ++i;
      continue;
    }
    // The last slot fills the hole and i stays put, because the slot moved in may be missing too.
    m_axSlots[i] = m_axSlots[--m_iCount];
    m_axSlots[m_iCount] = BH_ScanCandidate{};
  }
}

bool BH_AIVisionScan::IsPointClear(const Kovan_FacingPointEntity& point) const {
  if ((point.GetPosition() - m_xCentre).LengthSquared() > m_fOuterRadius * m_fOuterRadius) return false;
  return !LevelBlocks(Raised(m_xCentre), Raised(point.GetPosition()));
}

void BH_AIVisionScan::Score(int32_t index, const Kovan_FacingPointEntity& point) {
  const Kovan_Vector3& at = point.GetPosition();
  // For example, a point behind the player, with a single calm, listed soldier 7 units away in
  // clear sight: 2 * 1 + 10 * 0 + 4 * -2 + 5 * -1 = -11. A hidden point is not scored and keeps
  // its earlier score.
  m_axSlots[index].m_iScore = kBehindWeight * BehindTerm(at) + kAlignWeight * AlignTerm(point) +
                              kCrowdWeight * BH_AIVisionScan_CrowdTerm(at) + kSightWeight * SightTerm(at);
}

// A place behind the player's back is worth more than one before his eyes.
int32_t BH_AIVisionScan::BehindTerm(const Kovan_Vector3& point) const {
  if (!m_bConeEnabled) return 0;
  const Kovan_Vector3 offset = Flat(point - m_xCentre);
  // The cosine is all but 0, so the divide runs square across m_xForward, which RefreshCentre has
  // already turned round for the back-cone posture.
  return Kovan_Dot(m_xForward, offset) < kBehindCosine * offset.Length() ? 1 : -1;
}

// With nobody about yet, a point facing the way the player's area says is preferred.
int32_t BH_AIVisionScan::AlignTerm(const Kovan_FacingPointEntity& point) const {
  if (m_pxCensus != nullptr && m_pxCensus->GetListedCount() > 0) return 0;
  const BH_DirectionArea* area = BH_DirectionArea_Find(m_xCentre, kAreaSearch * kAreaSearch);
  if (area == nullptr) return 0;
  const Kovan_Vector3 pointFacing = Flat(point.GetOrientationMatrix().GetColumn(2));
  const Kovan_Vector3 areaFacing = Flat(area->GetDirection());
  const float lengths = pointFacing.Length() * areaFacing.Length();
  // A facing straight up or down flattens to nothing and leaves no angle to compare.
  if (!(lengths > 0.0f)) return 0;
  const float dot = Kovan_Dot(pointFacing, areaFacing) / lengths;
  // 0.75 is about 41 degrees apart, 0.45 about 63.
  return dot >= kWellAligned ? 2 : (dot >= kAligned ? 1 : 0);
}

// Places the counted soldiers already see are worth less, twice so for those fighting.
int32_t BH_AIVisionScan::SightTerm(const Kovan_Vector3& point) const {
  if (m_pxCensus == nullptr) return 0;
  const Kovan_Vector3 eye = Raised(point);
  int32_t seen = 0;
  for (int32_t i = 0; i < m_pxCensus->GetListedCount(); ++i) {
    const BH_Human* soldier = BH_ServerHuman_Find(m_pxCensus->GetEntry(i).m_uSoldier);
    if (soldier == nullptr) continue;
    const Kovan_Vector3 soldierEye = Raised(soldier->GetPosition());
    // Distance comes first, which saves the ray cast for far soldiers; which way the soldier faces
    // plays no part.
    if (!((soldierEye - eye).LengthSquared() <= kSightReach * kSightReach) || LevelBlocks(eye, soldierEye)) continue;
    seen += m_pxCensus->GetLevel(i) == kBHAlertCombat ? 2 : 1;
  }
  return -seen;
}

int32_t BH_AIVisionScan_CrowdTerm(const Kovan_Vector3& point) {
  int32_t term = 0;
  for (const BH_Human* human : BH_ServerHuman_All()) {
    if (!BH_AISquadCensus_Counts(*human)) continue;
    const float d = (human->GetPosition() - point).LengthSquared();
    // The radii nest, so closeness adds up: a soldier 9 units away costs 1, at 7 units 2 and at 5
    // units 3.
    for (const float radius : kCrowdRadii) term -= static_cast<int32_t>(d < radius * radius);
  }
  return term;
}

Kovan_FacingPointEntity* BH_AIVisionScan::GetCandidate(int32_t index) const {
  if (index < 0 || index >= m_iCount) return nullptr;
  return Kovan_FacingPointTable().Find(m_axSlots[index].m_uPoint);
}

const BH_ScanCandidate* BH_AIVisionScan::GetSlot(int32_t index) const {
  return index >= 0 && index <= kBHScanMostCandidates ? &m_axSlots[index] : nullptr;
}

int32_t BH_AIVisionScan::FindId(uint32_t point) const {
  for (int32_t i = 0; i < m_iCount; ++i) {
    if (m_axSlots[i].m_uPoint == point) return i;
  }
  return -1;
}

bool BH_AIVisionScan::IsIdVisible(uint32_t point) const {
  const int32_t index = FindId(point);
  return index >= 0 && IsVisible(m_axSlots[index]);
}

bool BH_AIVisionScan::IsVisible(const BH_ScanCandidate& slot) {
  return slot.m_iState == kBHScanClear || (slot.m_iState == kBHScanFound && slot.m_iPreviousState == kBHScanClear);
}

// Not the negation of IsVisible: a new candidate has both states at found, so until its first test
// it is neither visible nor hidden.
bool BH_AIVisionScan::IsSlotHidden(const BH_ScanCandidate& slot) {
  return slot.m_iState == kBHScanHidden || (slot.m_iState == kBHScanFound && slot.m_iPreviousState == kBHScanHidden);
}
