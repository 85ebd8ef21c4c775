/*
 * Implements the spawn point, the source that turns a request into a soldier, and the weighted
 * draws and list helpers it shares with the spawn controller. A spawner calls Evaluate to learn
 * how well the point suits, then Spawn to have the soldier made through BH_Soldier_Create. A spawn
 * message skips the first step and goes through OrderSpawn. Counted soldiers enter the active list
 * and the total, which CanSpawnNow holds against the limits, until ForgetSoldier takes them off
 * the list.
 */
#include "game/objects/BH_SpawnPoint.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_StreamLimits.h"

namespace {

constexpr uint32_t kRecordVersion = 2;
// Both the size of IsSeen's array and the limit passed along with it, so the two cannot drift
// apart.
constexpr int32_t kMaxViewers = 8;
// A hit this close to the point still lets the viewer see it.
constexpr float kSightSlack = 0.1f;
// One stored profile: set hash, category hash and weight, four bytes each.
constexpr int64_t kProfileBytes = 12;

BH_GuidTable<BH_AISpawnPoint> g_xSpawnPoints;

}  // namespace

// Draws an index with a chance in proportion to its weight, and -1 for an empty list. The target
// is a random share of the total, and the first entry whose running sum reaches it wins. With
// weights 1 and 3 and a draw of 0.5 the target is 2; the sums are 1 and 4, so index 1 is chosen.
// If all weights are 0, the first entry wins.
int32_t BH_Spawn_PickWeighted(const float* weights, int32_t count) {
  if (count <= 0) return -1;
  float total = 0.0f;
  for (int32_t i = 0; i < count; ++i) total += weights[i];
  const float target = Kovan_Random_UnitFloat() * total;
  float sum = 0.0f;
  for (int32_t i = 0; i < count; ++i) {
    sum += weights[i];
    if (sum >= target) return i;
  }
  // Reached when no sum compares as large enough, as with a NaN weight, and keeps the answer a
  // valid index.
  return count - 1;
}

int32_t BH_Spawn_PickProfileIndex(const std::vector<BH_SpawnProfile>& profiles) {
  std::vector<float> weights;
  weights.reserve(profiles.size());
  for (const BH_SpawnProfile& profile : profiles) weights.push_back(profile.m_fWeight);
  return BH_Spawn_PickWeighted(weights.data(), static_cast<int32_t>(weights.size()));
}

BH_SpawnProfile BH_Spawn_PickProfile(const std::vector<BH_SpawnProfile>& profiles) {
  const int32_t index = BH_Spawn_PickProfileIndex(profiles);
  // An empty list gives -1, which must not be used as an index; the caller gets a default profile
  // instead.
  return index < 0 ? BH_SpawnProfile{} : profiles[static_cast<size_t>(index)];
}

// Category and set must match within the same profile: a list of (A, 1) and (B, 2) does not accept
// category A with set 2. An empty list sets no condition.
bool BH_Spawn_ProfilesAccept(const std::vector<BH_SpawnProfile>& profiles, const BH_SpawnQuery& query) {
  if (profiles.empty()) return true;
  return std::any_of(profiles.begin(), profiles.end(), [&](const BH_SpawnProfile& profile) {
    return profile.m_uCategoryHash == query.m_uCategoryHash && profile.m_uSetHash == query.m_uSetHash;
  });
}

bool BH_Spawn_ReadProfiles(Kovan_Stream& stream, std::vector<BH_SpawnProfile>* profiles) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Checked before the list is sized, so that a damaged count does not decide how much memory is
  // asked for.
  if (!BH_Stream_HasRoomFor(stream, count, kProfileBytes)) return false;
  profiles->assign(count, BH_SpawnProfile{});
  for (BH_SpawnProfile& profile : *profiles) {
    stream.ReadUInt32(profile.m_uSetHash).ReadUInt32(profile.m_uCategoryHash).ReadFloat(profile.m_fWeight);
  }
  return !stream.IsInError();
}

void BH_Spawn_WriteProfiles(Kovan_Stream& stream, const std::vector<BH_SpawnProfile>& profiles) {
  stream.WriteUInt32(static_cast<uint32_t>(profiles.size()));
  for (const BH_SpawnProfile& profile : profiles) {
    stream.WriteUInt32(profile.m_uSetHash).WriteUInt32(profile.m_uCategoryHash).WriteFloat(profile.m_fWeight);
  }
}

bool BH_Spawn_ReadGuids(Kovan_Stream& stream, std::vector<uint32_t>* guids) {
  int32_t count = 0;
  stream.ReadInt32(count);
  // The count is signed here, and the cast below relies on this check having refused a negative
  // one.
  if (!BH_Stream_HasRoomFor(stream, count, 4)) return false;
  guids->assign(static_cast<size_t>(count), kKovanGuidNone);
  for (uint32_t& guid : *guids) stream.ReadUInt32(guid);
  return !stream.IsInError();
}

void BH_Spawn_WriteGuids(Kovan_Stream& stream, const std::vector<uint32_t>& guids) {
  stream.WriteInt32(static_cast<int32_t>(guids.size()));
  for (uint32_t guid : guids) stream.WriteUInt32(guid);
}

// Fills the gap with the last entry, so nothing else moves but the order is not kept: removing 5
// from {5, 7, 9} leaves {9, 7}. One occurrence is removed per call.
bool BH_Spawn_RemoveGuid(std::vector<uint32_t>* guids, uint32_t guid) {
  const auto found = std::find(guids->begin(), guids->end(), guid);
  if (found == guids->end()) return false;
  *found = guids->back();
  guids->pop_back();
  return true;
}

BH_AISpawnPoint::BH_AISpawnPoint(uint32_t guid) : Kovan_OrientedNodeEntity(guid) {
  SetType(kBHTypeSpawnPoint);
  // Unlike other nodes the point counts down its cooldown in the frames.
  SetInTypeList(false);
  g_xSpawnPoints.Insert(this);
}

BH_AISpawnPoint::~BH_AISpawnPoint() { g_xSpawnPoints.Remove(this); }

// Runs on below zero, which does no harm since readiness is tested as zero or less. It also counts
// while the point is at its limits.
void BH_AISpawnPoint::FrameUpdate() { m_fCooldown -= Kovan_Time_GetClock().gameDelta; }

// The total is compared unsigned and the active count signed, so a negative active limit blocks
// the point while a total limit of 0xFFFFFFFF is practically none.
bool BH_AISpawnPoint::CanSpawnNow() const {
  return IsActive() && m_fCooldown <= 0.0f && m_uSpawnedTotal < m_uMaxTotal &&
         static_cast<int64_t>(m_auActive.size()) < m_iMaxActive;
}

void BH_AISpawnPoint::Evaluate(const BH_SpawnQuery* query, float* weight, uint32_t* pointGuid) {
  *weight = 0.0f;
  *pointGuid = kKovanGuidNone;
  if (query == nullptr || !CanSpawnNow() || !BH_Spawn_ProfilesAccept(m_axEntries, *query)) return;
  float suits = 1.0f;
  if (query->m_bUseDistance) {
    // The point suits best at exactly the radius and less on either side. For r = 10, a distance
    // of 10 gives c = 0 and weight 1; a distance of 0 gives c = -0.5 and one of 20 gives c = 0.5,
    // both weight 0.5; from 30 on the weight is 0. A radius of zero or less takes c = 1, so the
    // weight is 0 and nothing is divided by zero.
    const float d = (GetPosition() - query->m_xPosition).Length();
    const float r = query->m_fRadius;
    const float c = r > 0.0f ? std::clamp((d - r) / (2.0f * r), -1.0f, 1.0f) : 1.0f;
    suits = 1.0f - std::fabs(c);
  }
  // Comes last because it may cast a ray per viewer, which is wasted on a point that is out of the
  // question anyway.
  if (suits > 0.0f && m_bHiddenOnly && IsSeen()) return;
  *weight = suits;
  *pointGuid = suits > 0.0f ? GetGuid() : kKovanGuidNone;
}

// True as soon as one viewer has the point in front and in clear sight; with no viewers it is
// unseen.
bool BH_AISpawnPoint::IsSeen() const {
  BH_SpawnViewer viewers[kMaxViewers];
  const int32_t count = BH_Population_Viewers(viewers, kMaxViewers);
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_Vector3 toPoint = GetPosition() - viewers[i].m_xEye;
    const float d = toPoint.Length();
    // An eye exactly at the point sees it, and the division below needs a length above zero.
    if (d <= 0.0f) return true;
    const Kovan_Vector3 direction{toPoint.x / d, toPoint.y / d, toPoint.z / d};
    // Only the half-space ahead counts, not a narrower field of view: a point exactly to the side
    // or behind is skipped without a ray.
    if (Kovan_Dot(direction, viewers[i].m_xForward) <= 0.0f) continue;
    float hit = 0.0f;
    const bool blocked =
        BH_Population_CastRay(viewers[i].m_xEye, direction, d, viewers[i].m_uCharacter, &hit);
    // A hit just before the end is taken as the point's own surroundings. At distance 5 a hit at
    // 4.95 still counts as seen, one at 3 hides the point.
    if (!blocked || hit > d - kSightSlack) return true;
  }
  return false;
}

// Makes the soldier at the point's own place and orientation. CanSpawnNow is not consulted, so the
// caller decides whether cool-down and limits apply.
uint32_t BH_AISpawnPoint::Spawn(uint32_t pointGuid, const BH_SpawnRequest* request) {
  (void)pointGuid;
  // A request without both hashes, or naming a property set that is not found, ends here and
  // leaves the cool-down untouched.
  if (request == nullptr || request->m_uCategoryHash == 0 || request->m_uSetHash == 0 ||
      Kovan_PropertySet_Find(request->m_uCategoryHash, request->m_uSetHash) == nullptr) {
    return kKovanGuidNone;
  }
  BH_SoldierDesc soldierDesc;
  soldierDesc.m_uSpawner = GetGuid();
  soldierDesc.m_uCategoryHash = request->m_uCategoryHash;
  soldierDesc.m_uSetHash = request->m_uSetHash;
  soldierDesc.m_uSquad = request->m_uSquad;
  soldierDesc.m_uEquipment = request->m_uEquipment;
  soldierDesc.m_uActorValue = m_uActorValue;
  soldierDesc.m_xPosition = GetPosition();
  soldierDesc.m_xOrientation = Kovan_Quaternion::Decompress(GetCompressedOrientation());
  const uint32_t soldier = BH_Soldier_Create(soldierDesc);
  // Restarts even when the creator made nothing, so a failed creation also waits before Evaluate
  // offers the point again.
  m_fCooldown = Kovan_Random_FloatInRange(m_fCooldownMin, m_fCooldownMax);
  // An uncounted soldier uses up no limit and fires no links, and ForgetSoldier will not know it
  // later.
  if (soldier != kKovanGuidNone && request->m_bCounted) {
    ++m_uSpawnedTotal;
    m_auActive.push_back(soldier);
    FireEventLinks(kBHConditionSpawned);
    if (m_uSpawnedTotal == m_uMaxTotal) FireEventLinks(kBHConditionTotalReached);
  }
  return soldier;
}

bool BH_AISpawnPoint::ForgetSoldier(uint32_t guid) {
  if (!BH_Spawn_RemoveGuid(&m_auActive, guid)) return false;
  FireEventLinks(kBHConditionSoldierRemoved);
  if (m_auActive.empty()) FireEventLinks(kBHConditionNoneLeft);
  return true;
}

// Reads words at bytes 4, 8 and 12, so the caller must have checked the length. If either hash is
// zero, both are replaced by a drawn profile, because category and set belong together. Cool-down
// and limits do not hold an order back.
void BH_AISpawnPoint::OrderSpawn(const Kovan_Message& message) {
  BH_SpawnRequest request;
  request.m_uCategoryHash = Kovan_LoadLittleEndian32(message.m_pPayload + 4);
  request.m_uSetHash = Kovan_LoadLittleEndian32(message.m_pPayload + 8);
  request.m_uSquad = Kovan_LoadLittleEndian32(message.m_pPayload + 12);
  request.m_bCounted = true;
  if (request.m_uCategoryHash == 0 || request.m_uSetHash == 0) {
    const BH_SpawnProfile picked = BH_Spawn_PickProfile(m_axEntries);
    request.m_uCategoryHash = picked.m_uCategoryHash;
    request.m_uSetHash = picked.m_uSetHash;
  }
  Spawn(GetGuid(), &request);
}

bool BH_AISpawnPoint::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_OrientedNodeEntity::HandleMessage(message);
  // A missing payload counts as length 0, so the length tests below also guard against reading
  // through null.
  const uint32_t length = message->m_pPayload != nullptr ? message->m_uLength : 0;
  switch (message->m_uId) {
    case kBHMsgSpawnOrder:
      if (length >= kBHSpawnOrderBytes) OrderSpawn(*message);
      return true;
    case kBHMsgSetMaxTotal:
      if (length >= kBHSpawnLimitBytes) m_uMaxTotal = Kovan_LoadLittleEndian32(message->m_pPayload + 4);
      return true;
    case kBHMsgResetSpawnedTotal:
      m_uSpawnedTotal = 0;
      return true;
    case kBHMsgSetMaxActive:
      if (length >= kBHSpawnLimitBytes)
        m_iMaxActive = static_cast<int32_t>(Kovan_LoadLittleEndian32(message->m_pPayload + 4));
      return true;
    default:
      return Kovan_OrientedNodeEntity::HandleMessage(message);
  }
}

bool BH_AISpawnPoint::ReadFields(Kovan_Stream& stream, uint32_t version) {
  stream.ReadInt32(m_iMaxActive).ReadUInt32(m_uMaxTotal).ReadFloat(m_fCooldownMin).ReadFloat(m_fCooldownMax);
  // Only version 2 holds this flag and the name hash at the end; a version 0 record leaves both
  // fields as they were.
  if (version == kRecordVersion) stream.ReadBool(m_bHiddenOnly);
  if (!BH_Spawn_ReadProfiles(stream, &m_axEntries)) return false;
  stream.ReadUInt32(m_uActorValue).ReadUInt32(m_uFacingPoint).ReadUInt32(m_uSpawnedTotal);
  if (!BH_Spawn_ReadGuids(stream, &m_auActive)) return false;
  if (version == kRecordVersion) stream.ReadUInt32(m_uNameHash);
  return !stream.IsInError();
}

void BH_AISpawnPoint::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_OrientedNodeEntity::Read(stream);
  // A version other than 0 or 2 has an unknown layout, so nothing after the base record is read
  // and the point keeps its own defaults.
  if (stream.IsInError() || (version != 0 && version != kRecordVersion)) return;
  if (!ReadFields(stream, version)) {
    // A failed read drops both lists, so no half-filled entries are drawn from or tracked.
    m_axEntries.clear();
    m_auActive.clear();
  }
}

// Must keep the order of ReadFields, with the version ahead of the base record. The running
// cool-down is not part of it.
void BH_AISpawnPoint::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Kovan_OrientedNodeEntity::Write(stream);
  stream.WriteInt32(m_iMaxActive)
      .WriteUInt32(m_uMaxTotal)
      .WriteFloat(m_fCooldownMin)
      .WriteFloat(m_fCooldownMax)
      .WriteBool(m_bHiddenOnly);
  BH_Spawn_WriteProfiles(stream, m_axEntries);
  stream.WriteUInt32(m_uActorValue).WriteUInt32(m_uFacingPoint).WriteUInt32(m_uSpawnedTotal);
  BH_Spawn_WriteGuids(stream, m_auActive);
  stream.WriteUInt32(m_uNameHash);
}

void BH_AISpawnPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // The constructor enters the point in the table, which is how it is reached from here on; if the
  // allocation fails, the record is left unread.
  auto* point = new (std::nothrow) BH_AISpawnPoint(guid);
  if (point != nullptr) point->Read(record);
}

BH_AISpawnPoint* BH_AISpawnPoint_Find(uint32_t guid) { return g_xSpawnPoints.Find(guid); }

std::vector<BH_AISpawnPoint*> BH_AISpawnPoint_All() { return g_xSpawnPoints.All(); }

bool BH_AISpawnPoint_OnActorRemoved(uint32_t guid) {
  return g_xSpawnPoints.Walk([guid](BH_AISpawnPoint& point) { return point.ForgetSoldier(guid); });
}
