/*
 * Runs a spawner that makes no soldiers itself but picks among other BH_SpawnPointQuery sources.
 * Each frame FrameUpdate counts down the cool-down and calls SpawnOne, which draws a profile, has
 * Evaluate find the best point and hands that point to Spawn. Spawn passes the request to the
 * source holding the point and records the result in the total and the alive list. Those two, with
 * the cool-down, decide whether the next Evaluate answers at all. ForgetSoldier shortens the alive
 * list when a soldier leaves, which makes room again.
 */
#include "game/objects/BH_SpawnController.h"

#include <algorithm>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_StreamLimits.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr int32_t kModeAtAgents = 1;
// One stored source: a four-byte guid and a four-byte weight.
constexpr int64_t kSourceBytes = 8;

BH_GuidTable<BH_SpawnController> g_xControllers;
void (*g_pfnMarkSoldier)(uint32_t) = nullptr;

void Mark(uint32_t soldier) {
  if (g_pfnMarkSoldier != nullptr) g_pfnMarkSoldier(soldier);
}

bool ReadSources(Kovan_Stream& stream, std::vector<BH_SpawnSource>* sources) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // The count comes from the record, so it is checked against the stream before it sizes the list:
  // 3 sources need 24 bytes.
  if (!BH_Stream_HasRoomFor(stream, count, kSourceBytes)) return false;
  sources->assign(count, BH_SpawnSource{});
  for (BH_SpawnSource& source : *sources) stream.ReadUInt32(source.m_uGuid).ReadFloat(source.m_fWeight);
  return !stream.IsInError();
}

void WriteSources(Kovan_Stream& stream, const std::vector<BH_SpawnSource>& sources) {
  stream.WriteUInt32(static_cast<uint32_t>(sources.size()));
  for (const BH_SpawnSource& source : sources)
    stream.WriteUInt32(source.m_uGuid).WriteFloat(source.m_fWeight);
}

uint32_t PayloadWord(const Kovan_Message& message, uint32_t index) {
  return Kovan_LoadLittleEndian32(message.m_pPayload + 4 * index);
}

// To be asked before PayloadWord, which reads without a check of its own. Two words need a payload
// of at least 8 bytes.
bool HasWords(const Kovan_Message& message, uint32_t words) {
  return message.m_pPayload != nullptr && message.m_uLength >= 4 * words;
}

}  // namespace

BH_SpawnController::BH_SpawnController(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypeSpawnController);
  RemoveFromUpdateList();
  g_xControllers.Insert(this);
}

BH_SpawnController::~BH_SpawnController() { g_xControllers.Remove(this); }

// Compared as signed 64-bit values, so a negative maximum means spent from the start: 0 >= -1
// holds, where an unsigned comparison would turn -1 into 4294967295.
bool BH_SpawnController::IsSpent() const { return static_cast<int64_t>(m_uSpawnedTotal) >= m_iMaxTotal; }

BH_SpawnPointQuery* BH_SpawnController::FindZone(uint32_t guid) const {
  // An unset zone guid is looked up only if the zone table accepts it as a key.
  if (guid == kKovanGuidNone && !BH_Population_ZoneTableAcceptsNone()) return nullptr;
  return BH_Population_FindZoneQuery(guid);
}

// Points and zones compete in one contest, points first. Answers of zero or less are ignored, a
// better answer empties the tie list and an equal one joins it. With answers 0.5, 0.8 and 0.8, the
// first is dropped at the second and the last two remain. Each entry pairs the point answered with
// the weight of the source that offered it, not with the answer itself, because the later draw
// goes by source weight.
void BH_SpawnController::AskSources(const BH_SpawnQuery& query, float* best,
                                    std::vector<BH_SpawnSource>* tied) {
  auto consider = [&](BH_SpawnPointQuery* source, float sourceWeight) {
    if (source == nullptr) return;
    float weight = 0.0f;
    uint32_t point = kKovanGuidNone;
    source->Evaluate(&query, &weight, &point);
    if (weight <= 0.0f || weight < *best) return;
    if (weight > *best) tied->clear();
    *best = weight;
    BH_Spawn_KeepTie(tied, BH_SpawnSource{point, sourceWeight});
  };
  for (const BH_SpawnSource& source : m_axPoints)
    consider(BH_AISpawnPoint_Find(source.m_uGuid), source.m_fWeight);
  for (const BH_SpawnSource& source : m_axZones) consider(FindZone(source.m_uGuid), source.m_fWeight);
}

// Weight 0 with no guid means "cannot spawn", so both are set before the first early return. Since
// a controller is itself a source, this serves its own SpawnOne as well as other spawn logic, and
// the same limits hold for both.
void BH_SpawnController::Evaluate(const BH_SpawnQuery* query, float* weight, uint32_t* pointGuid) {
  *weight = 0.0f;
  *pointGuid = kKovanGuidNone;
  if (query == nullptr || !IsActive() || m_fCooldown > 0.0f || IsSpent() || IsFull()) return;
  if (!m_axProfiles.empty() && !BH_Spawn_ProfilesAccept(m_axProfiles, *query)) return;
  float best = 0.0f;
  std::vector<BH_SpawnSource> tied;
  AskSources(*query, &best, &tied);
  // Past this point the list has an entry, so the draw cannot answer -1 and the index below is
  // valid.
  if (tied.empty()) return;
  std::vector<float> weights;
  for (const BH_SpawnSource& entry : tied) weights.push_back(entry.m_fWeight);
  const int32_t chosen = BH_Spawn_PickWeighted(weights.data(), static_cast<int32_t>(weights.size()));
  *weight = best;
  *pointGuid = tied[static_cast<size_t>(chosen)].m_uGuid;
}

bool BH_SpawnController::HasPoint(uint32_t pointGuid) {
  auto has = [pointGuid](BH_SpawnPointQuery* source) {
    return source != nullptr && source->HasPoint(pointGuid);
  };
  return std::any_of(
             m_axPoints.begin(), m_axPoints.end(),
             [&](const BH_SpawnSource& source) { return has(BH_AISpawnPoint_Find(source.m_uGuid)); }) ||
         std::any_of(m_axZones.begin(), m_axZones.end(),
                     [&](const BH_SpawnSource& source) { return has(FindZone(source.m_uGuid)); });
}

// Tries the sources that hold the point, points before zones, until one makes a soldier; a source
// that fails leaves the chance to the next. Limits and cool-down are not tested here: that is
// Evaluate's part, so callers ask it first.
uint32_t BH_SpawnController::Spawn(uint32_t pointGuid, const BH_SpawnRequest* request) {
  uint32_t soldier = kKovanGuidNone;
  auto tryIn = [&](BH_SpawnPointQuery* source) {
    if (soldier == kKovanGuidNone && source != nullptr && source->HasPoint(pointGuid))
      soldier = source->Spawn(pointGuid, request);
  };
  for (const BH_SpawnSource& source : m_axPoints) tryIn(BH_AISpawnPoint_Find(source.m_uGuid));
  for (const BH_SpawnSource& source : m_axZones) tryIn(FindZone(source.m_uGuid));
  // A failed attempt leaves cool-down, total and list as they were.
  if (soldier == kKovanGuidNone) return soldier;
  m_fCooldown = Kovan_Random_FloatInRange(m_fCooldownMin, m_fCooldownMax);
  ++m_uSpawnedTotal;
  m_auAlive.push_back(soldier);
  FireEventLinks(kBHConditionSpawned);
  // Tested for equality so that the link fires on the spawn that reaches the maximum: with a
  // maximum of 6, on the sixth. After a reset of the total it can fire again.
  if (static_cast<int64_t>(m_uSpawnedTotal) == m_iMaxTotal) FireEventLinks(kBHConditionTotalReached);
  if (m_bMarkSpawned) Mark(soldier);
  return soldier;
}

// One attempt; false when no source suits or the chosen one makes nothing. The query and the
// request must carry the same profile, or the point would be chosen for one kind of soldier and
// asked for another.
bool BH_SpawnController::SpawnOne() {
  BH_SpawnQuery query;
  query.m_bUseDistance = m_iMode == kModeAtAgents;
  query.m_fRadius = m_fRange;
  if (m_iMode == kModeAtAgents) BH_Population_AverageAgentPosition(&query.m_xPosition);
  BH_SpawnRequest request;
  if (!m_axProfiles.empty()) {
    const int32_t index = BH_Spawn_PickProfileIndex(m_axProfiles);
    const BH_SpawnProfile& profile = m_axProfiles[static_cast<size_t>(index)];
    query.m_uCategoryHash = request.m_uCategoryHash = profile.m_uCategoryHash;
    query.m_uSetHash = request.m_uSetHash = profile.m_uSetHash;
    // The equipment list runs parallel to the profiles, which is why the index is drawn here and
    // not just the profile.
    request.m_uEquipment = m_auEquipment[static_cast<size_t>(index)];
  }
  float weight = 0.0f;
  uint32_t point = kKovanGuidNone;
  Evaluate(&query, &weight, &point);
  if (weight <= 0.0f) return false;
  // The controller's target is the squad the soldier joins. Being counted, the soldier is also
  // tracked by a spawn point that makes it, and uses up that point's own limits.
  request.m_uSquad = m_uTarget;
  request.m_bCounted = true;
  return Spawn(point, &request) != kKovanGuidNone;
}

void BH_SpawnController::FrameUpdate() {
  // While full, the cool-down stands still; it runs on only once a soldier has left.
  if (IsFull()) return;
  m_fCooldown -= Kovan_Time_GetClock().gameDelta;
  if (m_fCooldown > 0.0f) return;
  // The smaller of the free places and the remaining total. With 1 of 3 alive and 5 of 6 spawned,
  // min(2, 1) allows one spawn. A negative result skips the loop. Spawn draws a new cool-down, so
  // a positive one ends the loop after one soldier, while a cool-down of zero lets it fill all the
  // room in this frame.
  const int64_t room = std::min<int64_t>(m_iMaxActive - static_cast<int64_t>(m_auAlive.size()),
                                         m_iMaxTotal - static_cast<int64_t>(m_uSpawnedTotal));
  // An attempt that finds no source ends the frame's spawns: a record allowing billions
  // at once would otherwise retry them all in one frame.
  for (int64_t i = 0; i < room && m_fCooldown <= 0.0f; ++i) {
    if (!SpawnOne()) return;
  }
}

// The spawned total is not lowered: a soldier's leaving frees an active place but gives nothing
// back to the total.
bool BH_SpawnController::ForgetSoldier(uint32_t guid) {
  if (!BH_Spawn_RemoveGuid(&m_auAlive, guid)) return false;
  FireEventLinks(kBHConditionSoldierRemoved);
  if (m_auAlive.empty()) FireEventLinks(kBHConditionNoneLeft);
  return true;
}

bool BH_SpawnController::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(message);
  switch (message->m_uId) {
    case kBHMsgSetMaxTotal:
      // The new limit is the second payload word; the first is not read. A payload too short for
      // it changes nothing, yet the message still counts as handled.
      if (HasWords(*message, 2)) m_iMaxTotal = static_cast<int32_t>(PayloadWord(*message, 1));
      return true;
    case kBHMsgResetSpawnedTotal:
      m_uSpawnedTotal = 0;
      return true;
    case kBHMsgSetMaxActive:
      // Taken as signed: with a negative limit IsFull holds even for an empty list, which stops
      // spawning.
      if (HasWords(*message, 2)) m_iMaxActive = static_cast<int32_t>(PayloadWord(*message, 1));
      return true;
    case kBHMsgMarkSpawned:
      m_bMarkSpawned = true;
      // Marks those already alive; the flag makes Spawn mark the later ones.
      std::for_each(m_auAlive.begin(), m_auAlive.end(), Mark);
      return true;
    default:
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

// The order of the reads is the record's format and must match Write. False means that the lists
// may be half read.
bool BH_SpawnController::ReadFields(Kovan_Stream& stream, uint32_t version) {
  stream.ReadInt32(m_iMaxActive)
      .ReadInt32(m_iMaxTotal)
      .ReadFloat(m_fCooldownMin)
      .ReadFloat(m_fCooldownMax)
      .ReadUInt32(m_uTarget);
  if (!BH_Spawn_ReadProfiles(stream, &m_axProfiles)) return false;
  stream.ReadInt32(m_iMode).ReadFloat(m_fRange);
  if (!ReadSources(stream, &m_axPoints) || !ReadSources(stream, &m_axZones)) return false;
  stream.ReadUInt32(m_uSpawnedTotal);
  if (!BH_Spawn_ReadGuids(stream, &m_auAlive)) return false;
  // Sized and filled before the version test, so a version 0 record still gets one entry per
  // profile, as SpawnOne's index requires.
  m_auEquipment.assign(m_axProfiles.size(), kBHDefaultEquipment);
  if (version >= 1) {
    if (!BH_Stream_HasRoomFor(stream, static_cast<int64_t>(m_auEquipment.size()), 4)) return false;
    for (uint32_t& equipment : m_auEquipment) stream.ReadUInt32(equipment);
  }
  return !stream.IsInError();
}

void BH_SpawnController::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_ServerEntity::Read(stream);
  if (ReadFields(stream, version)) return;
  // A damaged record keeps no half-read lists.
  m_axProfiles.clear();
  // Cleared together with the profiles to keep the two lists the same length. Limits and other
  // single values stay as read.
  m_auEquipment.clear();
  m_axPoints.clear();
  m_axZones.clear();
  m_auAlive.clear();
}

// The running cool-down and the marking flag are not written, so a controller newly made from a
// record starts with neither.
void BH_SpawnController::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteInt32(m_iMaxActive)
      .WriteInt32(m_iMaxTotal)
      .WriteFloat(m_fCooldownMin)
      .WriteFloat(m_fCooldownMax)
      .WriteUInt32(m_uTarget);
  BH_Spawn_WriteProfiles(stream, m_axProfiles);
  stream.WriteInt32(m_iMode).WriteFloat(m_fRange);
  WriteSources(stream, m_axPoints);
  WriteSources(stream, m_axZones);
  stream.WriteUInt32(m_uSpawnedTotal);
  BH_Spawn_WriteGuids(stream, m_auAlive);
  // Written without a count: the reader takes the number from the profiles.
  for (uint32_t equipment : m_auEquipment) stream.WriteUInt32(equipment);
}

void BH_SpawnController_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* controller = new (std::nothrow) BH_SpawnController(guid);
  // The pointer is not kept here, because the constructor has entered the controller in the table,
  // where it is found by guid.
  if (controller != nullptr) controller->Read(record);
}

BH_SpawnController* BH_SpawnController_Find(uint32_t guid) { return g_xControllers.Find(guid); }

bool BH_SpawnController_NotifyRemoved(uint32_t guid) {
  return g_xControllers.Walk(
      [guid](BH_SpawnController& controller) { return controller.ForgetSoldier(guid); });
}

void BH_SpawnController_SetMarker(void (*markSoldier)(uint32_t soldier)) { g_pfnMarkSoldier = markSoldier; }
