#include "game/characters/BH_MantleControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/anim/moves/Kovan_Move.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanItems.h"
#include "game/characters/moves/BH_MotionController.h"

namespace {

constexpr uint32_t kMovesHumanCategory = 0xa4921a4f;
constexpr uint32_t kEntryFlagKey = 0xb3dae86e;
constexpr uint32_t kEntryDisabledKey = 0xba308eac;
// An item whose holding stops a mantle unless it is in state 3.
constexpr uint32_t kBlockingItemKind = 0x00360745;
constexpr int32_t kBlockingItemFreeState = 3;
constexpr int32_t kEntryDigits = 1;
// The character's state bits while it stands on its own feet.
constexpr uint32_t kActorStateBits = 0xF;
constexpr uint32_t kActorStanding = 1;

// The edges within 2 of the segment from the human's position one unit up.
constexpr float kSearchRadius = 2.0f;
constexpr float kSearchHeight = 1.0f;
// An edge lower than this below the human's position is no edge to climb.
constexpr float kLeastEdgeHeight = 0.15f;
// The edge must lie straight ahead: within about 10 degrees of the facing.
constexpr float kLeastAhead = 0.984f;
// Near an edge's end the edge must run along the facing, and the human must not stand
// past the end (75 degrees from the edge's direction at most).
constexpr float kEndReach = 1.0f;
constexpr float kLeastInside = 0.258819f;
// The target lies this far beyond the edge, a little above the human's height.
constexpr float kBeyondEdge = 1.1f;
constexpr float kAboveHeight = 0.001f;
// Another character this near the human or the target blocks the mantle.
constexpr float kBlockingDistance = 1.0f;
// The target must be within this horizontal distance to be reachable.
constexpr float kReachSquared = 4.0f;

Kovan_Vector3 Horizontal(const Kovan_Vector3& v) { return {v.x, 0.0f, v.z}; }

// The point of the segment a..b nearest the line through p along d.
Kovan_Vector3 SegmentPointNearestLine(const Kovan_Vector3& p, const Kovan_Vector3& d, const Kovan_Vector3& a,
                                      const Kovan_Vector3& b) {
  const Kovan_Vector3 u = b - a, w = a - p;
  const float dd = Kovan_Dot(d, d), du = Kovan_Dot(d, u), uu = Kovan_Dot(u, u);
  const float dw = Kovan_Dot(d, w), uw = Kovan_Dot(u, w);
  const float denominator = dd * uu - du * du;
  float t = denominator > 1e-12f ? (du * dw - dd * uw) / denominator : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return a + u * t;
}

// Near an end the edge must run along the facing; past the nearer end the human is off it.
bool StandsAlongEdge(const BH_MantleSearch& s, const BH_MantleEdge& edge, const Kovan_Vector3& direction) {
  const Kovan_Vector3 p = s.m_xPosition;
  const Kovan_Vector3 c = edge.m_xStart + direction * Kovan_Dot(p - edge.m_xStart, direction);
  const float toEnd = (c - edge.m_xEnd).Length(), toStart = (c - edge.m_xStart).Length();
  if (toEnd < kEndReach && Kovan_Dot(direction, -s.m_xForward) < 1.0f - 2.0f * toEnd) return false;
  if (toStart < kEndReach && Kovan_Dot(direction, s.m_xForward) < 1.0f - 2.0f * toStart) return false;
  const Kovan_Vector3 fromStart = Horizontal(p - edge.m_xStart), fromEnd = Horizontal(p - edge.m_xEnd);
  const float startLength = fromStart.Length(), endLength = fromEnd.Length();
  if (startLength < endLength) return Kovan_Dot(fromStart * (1.0f / startLength), direction) >= kLeastInside;
  if (startLength > endLength) return Kovan_Dot(fromEnd * (1.0f / endLength), -direction) >= kLeastInside;
  return true;
}

// The entry for an edge `height` above the human and `width` long: the lowest that
// reaches (the wider on a tie); -1 when none.
int32_t ChooseEntry(std::span<const BH_MantleEntry> entries, float height, float width) {
  int32_t best = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    const BH_MantleEntry& e = entries[i];
    if (e.m_bDisabled || !(e.m_fMinWidth < width) || !(e.m_fMaxHeight >= height)) continue;
    if (best >= 0) {
      const BH_MantleEntry& b = entries[best];
      if (e.m_fMaxHeight > b.m_fMaxHeight) continue;
      if (e.m_fMaxHeight == b.m_fMaxHeight && !(e.m_fMinWidth > b.m_fMinWidth)) continue;
    }
    best = i;
  }
  return best;
}

bool Blocked(const BH_MantleSearch& s, const Kovan_Vector3& target) {
  return std::any_of(s.m_axOthers.begin(), s.m_axOthers.end(), [&](const Kovan_Vector3& other) {
    return (other - s.m_xPosition).Length() < kBlockingDistance || (other - target).Length() < kBlockingDistance;
  });
}

struct Candidate {
  float m_fAhead = -2.0f;
  bool m_bAccepted = false;
};

// Tests one edge and takes it when it is better aligned than the one accepted so far.
void TestEdge(const BH_MantleSearch& s, const BH_MantleEdge& edge, Candidate* best, BH_MantleTarget* out) {
  const Kovan_Vector3 p = s.m_xPosition, d = s.m_xForward;
  if (!(Kovan_Dot(d, edge.m_xNormal) < 0.0f)) return;
  const Kovan_Vector3 e = SegmentPointNearestLine(p, d, edge.m_xStart, edge.m_xEnd);
  const float h = e.y - p.y;
  if (!(h < -kLeastEdgeHeight)) return;
  Kovan_Vector3 offset = Horizontal(e - p);
  const float distance = offset.Length();
  if (distance == 0.0f) return;
  const float ahead = Kovan_Dot(offset * (1.0f / distance), d);
  if (!(ahead > kLeastAhead)) return;
  const float width = (edge.m_xEnd - edge.m_xStart).Length();
  if (width == 0.0f) return;
  const Kovan_Vector3 direction = (edge.m_xEnd - edge.m_xStart) * (1.0f / width);
  if (!StandsAlongEdge(s, edge, direction)) return;
  const int32_t entry = ChooseEntry(s.m_axEntries, -h, width);
  if (best->m_bAccepted && !(ahead > best->m_fAhead)) return;
  if (entry < 0) return;
  Kovan_Vector3 away{direction.z, 0.0f, -direction.x};
  if (Kovan_Dot(away, offset) < 0.0f) away = -away;
  const Kovan_Matrix33 basis = Kovan_Math_OrthonormalBasis(away);
  const Kovan_Vector3 target =
      Kovan_Vector3{e.x, p.y, e.z} + basis.GetColumn(2) * kBeyondEdge - basis.GetColumn(1) * kAboveHeight;
  if (Blocked(s, target)) return;
  const BH_MantleEntry& chosen = s.m_axEntries[entry];
  *best = Candidate{ahead, true};
  *out = BH_MantleTarget{target, Kovan_Quaternion::FromMatrix33(basis), chosen.m_uFirstPersonAnim,
                         chosen.m_uThirdPersonAnim, chosen.m_bFlag, edge.m_uId};
}

bool IsMantleEdge(uint32_t kind) { return kind == kBHMantleEdgeKind || kind == kBHMantleEdgeKindAlt; }

// The level's mantle edges near the human.
std::vector<BH_MantleEdge> NearbyEdges(const Kovan_Vector3& p) {
  std::vector<BH_MantleEdge> edges;
  Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get();
  if (set == nullptr) return edges;
  const Kovan_Bounds box = Kovan_Bounds::FromMinMax(
      {p.x - kSearchRadius, p.y - kSearchHeight - kSearchRadius, p.z - kSearchRadius},
      {p.x + kSearchRadius, p.y + kSearchRadius, p.z + kSearchRadius});
  set->QueryBox(
      box,
      [](void* user, const Kovan_Capsule* capsule) {
        if (!IsMantleEdge(capsule->m_uKind)) return;
        Kovan_Vector3 normal;
        capsule->GetDirection(normal);
        static_cast<std::vector<BH_MantleEdge>*>(user)->push_back(
            {capsule->m_xEndA, capsule->m_xEndB, normal, capsule->m_uId});
      },
      &edges);
  return edges;
}

// Where the other client characters stand.
std::vector<Kovan_Vector3> OtherCharacters(uint32_t self) {
  std::vector<Kovan_Vector3> others;
  for (const BH_CharacterClient* character : BH_ClientCharacter_All()) {
    if (character->GetGuid() != self) others.push_back(character->GetLatestPosition());
  }
  return others;
}

// The horizontal aim, or the human's own facing when it aims straight up or down.
Kovan_Vector3 Facing(const BH_HumanClient& human) {
  const Kovan_Vector3 aim = Horizontal(human.GetAimDirection());
  if (aim.LengthSquared() < 1e-6f) {
    Kovan_Matrix33 orientation;
    human.GetLatestOrientationMatrix(&orientation);
    return orientation.GetColumn(2);
  }
  return Kovan_Math_OrthonormalBasis(aim).GetColumn(2);
}

}  // namespace

int32_t BH_MantleEntryReader::Read(const Kovan_PropertySet& weapon) {
  m_iCount = 0;
  weapon.CountNumberedText("Mantle", kEntryDigits, *this);
  return m_iCount;
}

bool BH_MantleEntryReader::Visit(int32_t index, const char*, const Kovan_PropertyVariant& value) {
  if (index >= kBHMantleMaxEntries) return false;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kMovesHumanCategory, value.AsHash());
  if (set == nullptr) return false;
  BH_MantleEntry& entry = m_axEntries[m_iCount++];
  entry.m_fMaxHeight = set->GetFloat(Kovan_Hash_NameNoCase("MaxHeight"), 0.0f);
  entry.m_fMinWidth = set->GetFloat(Kovan_Hash_NameNoCase("MinWidth"), 0.0f);
  entry.m_uFirstPersonAnim = set->GetHash(Kovan_Hash_NameNoCase("FirstPersonAnim"), 0);
  entry.m_uThirdPersonAnim = set->GetHash(Kovan_Hash_NameNoCase("ThirdPersonAnim"), 0);
  entry.m_bFlag = set->GetBool(kEntryFlagKey, true);
  entry.m_bDisabled = set->GetBool(kEntryDisabledKey, false);
  return true;
}

bool BH_Mantle_Search(const BH_MantleSearch& search, BH_MantleTarget* out) {
  Candidate best;
  for (const BH_MantleEdge& edge : search.m_axEdges) TestEdge(search, edge, &best, out);
  return best.m_bAccepted;
}

BH_MantleControl::BH_MantleControl(BH_HumanClient& human) : BH_JumpControl(human), m_xHuman(human) {}

void BH_MantleControl::Tick() {
  const Kovan_PropertySet* weapon = BH_HumanItems_GetWeaponProperties(m_xHuman.GetInventory());
  m_bFound = false;
  if (weapon == nullptr) return;
  BH_MantleEntryReader entries;
  entries.Read(*weapon);
  const Kovan_Vector3 position = m_xHuman.GetLatestPosition();
  const std::vector<BH_MantleEdge> edges = NearbyEdges(position);
  const std::vector<Kovan_Vector3> others = OtherCharacters(m_xHuman.GetGuid());
  BH_MantleTarget target;
  if (!BH_Mantle_Search({position, Facing(m_xHuman), entries.GetEntries(), edges, others}, &target)) return;
  m_xTarget = target;
  m_bFound = Horizontal(target.m_xPosition - position).LengthSquared() <= kReachSquared;
  if (!m_bFound || m_bReported) return;
  m_bReported = true;
  std::printf("characters: %u finds mantle edge %u, target (%.1f, %.1f, %.1f)\n", m_xHuman.GetGuid(),
              target.m_uEdge, target.m_xPosition.x, target.m_xPosition.y, target.m_xPosition.z);
  std::fflush(stdout);
}

bool BH_MantleControl::IsRunningAMove() const {
  BH_ActorMoves* moves = m_xHuman.GetMoves();
  return moves != nullptr && moves->GetController().GetCurrentMove() != nullptr;
}

bool BH_MantleControl::CanMantle() const {
  const bool standing = (m_xHuman.GetStateFlags() & kActorStateBits) == kActorStanding;
  return m_bFound && m_xTarget.m_bFlag && standing && !IsRunningAMove();
}

bool BH_MantleControl::HasEdgeHint() const { return m_bFound && !m_xTarget.m_bFlag && !IsRunningAMove(); }

bool BH_MantleControl::TryJump(float strength) {
  if (m_xHuman.IsMantling()) return false;
  if (!(strength > 0.0f) || !CanMantle()) return false;
  const BH_ActorInventory* inventory = m_xHuman.GetInventory();
  const BH_EquipmentItem* item = inventory != nullptr ? inventory->FindEquipment(kBlockingItemKind) : nullptr;
  if (item != nullptr && item->m_aiValues[0] != kBlockingItemFreeState) return false;
  StartMantle();
  return true;
}

// The vault starts here at once (the controller ignores its own echo) and the echoed
// message starts it on the other machines.
void BH_MantleControl::StartMantle() {
  BH_MantleStart start;
  start.m_uFlags = kKovanMoveEcho | (m_xTarget.m_bFlag ? kBHMoveUseOrientation : 0);
  start.m_xPosition = m_xTarget.m_xPosition;
  start.m_xOrientation = m_xTarget.m_xOrientation;
  start.m_uPrimary = m_xTarget.m_uFirstPersonAnim;
  start.m_uAlternative = m_xTarget.m_uThirdPersonAnim;
  uint8_t payload[kBHMantleMessageBytes] = {};
  BH_MantleStart_Write(start, payload);
  const uint32_t guid = m_xHuman.GetGuid();
  const Kovan_ReceivedMessage message{kKovanMsgStartMove, guid, guid, 0, payload, kBHMantleMessageBytes};
  if (BH_ActorMoves* moves = m_xHuman.GetMoves()) {
    if (Kovan_Move* mantle = moves->GetController().FindMove(kBHMoveMantle))
      moves->GetController().StartMove(mantle, &message);
  }
  Kovan_Move_SendMessage(kKovanMsgStartMove, guid, guid, payload, kBHMantleMessageBytes);
  std::printf("characters: %u asks for BH_Move_Human_Mantle over edge %u to (%.1f, %.1f, %.1f)\n", guid,
              m_xTarget.m_uEdge, m_xTarget.m_xPosition.x, m_xTarget.m_xPosition.y, m_xTarget.m_xPosition.z);
  std::fflush(stdout);
}
