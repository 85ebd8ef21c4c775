/*
 * Spawns characters on request, one request at a time and spaced by an interval of game time.
 * HandleMessage checks and queues the requests, and FrameUpdate takes one from the queue and
 * attempts spawns until its count reaches zero or its spawners are no longer usable. The spawner
 * comes from the request itself, from a named zone or from the zone the local player stands in.
 * The same entity passes rule messages on to the squads and keeps a list of agents.
 */
#include "game/objects/BH_AIDirector.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_Spawner.h"
#include "game/objects/BH_Squad.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr uint32_t kModeSpawner = 1;
constexpr uint32_t kModeZone = 2;
// Word 1 of a spawn request indexes this table, so the order is part of the message's format.
constexpr uint16_t kTypesByIndex[] = {0x802C, 0x8032, kBHTypeSoldier};
// A list of none but 999 entries gives up after this many draws per entry.
constexpr int32_t kDrawsPerEntry = 4;

// The director constructed last; an older one's destructor leaves it alone.
BH_AIDirector* g_pxDirector = nullptr;

// The index counts four-byte words, not bytes, and is not checked against the length; callers do
// that first.
uint32_t Word(const Kovan_Message& message, uint32_t index) {
  return Kovan_LoadLittleEndian32(message.m_pPayload + 4 * index);
}

// A spawner drawn uniformly from the list, 999 entries drawn again; null when none.
BH_Spawner* DrawSpawner(const std::vector<uint32_t>& spawners) {
  // An empty list makes no draws, so the random range is never asked for 0 to -1. Three entries
  // allow twelve draws; with only one usable entry among them, all twelve miss less than once in a
  // hundred times. The result can also be null when the drawn guid has no spawner.
  const int32_t count = static_cast<int32_t>(spawners.size());
  for (int32_t draw = 0; draw < kDrawsPerEntry * count; ++draw) {
    const uint32_t guid = spawners[static_cast<size_t>(Kovan_Random_IntInRange(0, count - 1))];
    if (guid != kKovanGuidNone) return BH_Spawner_Find(guid);
  }
  return nullptr;
}

uint32_t SpawnFrom(BH_Spawner* spawner, const BH_DirectorRequest& request) {
  if (spawner == nullptr) return kKovanGuidNone;
  return spawner->Spawn(request.m_uCategoryHash, request.m_uSetHash, request.m_uType, request.m_uSquad);
}

}  // namespace

// The version is not used but must be read, or the base entity would start four bytes early.
void BH_AgentListEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_ServerEntity::Read(stream);
}

void BH_AgentListEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  Kovan_ServerEntity::Write(stream);
}

void BH_AgentListEntity::AddAgent(Zell_Agent* agent) {
  // Keeps each agent in the list once, which RemoveAgent relies on, as it drops a single entry.
  if (std::find(m_apxAgents.begin(), m_apxAgents.end(), agent) == m_apxAgents.end())
    m_apxAgents.push_back(agent);
}

void BH_AgentListEntity::RemoveAgent(Zell_Agent* agent) {
  const auto found = std::find(m_apxAgents.begin(), m_apxAgents.end(), agent);
  // The last agent fills the gap, so removal does not keep the list's order.
  if (found == m_apxAgents.end()) return;
  *found = m_apxAgents.back();
  m_apxAgents.pop_back();
}

BH_AIDirector::BH_AIDirector(uint32_t guid) : BH_AgentListEntity(guid) {
  SetType(kBHTypeAIDirector);
  g_pxDirector = this;
}

BH_AIDirector::~BH_AIDirector() {
  if (g_pxDirector == this) g_pxDirector = nullptr;
}

void BH_AIDirector::TakeRequest(const Kovan_Message& message) {
  if (message.m_pPayload == nullptr || message.m_uLength < kBHDirectorSpawnRequestBytes) return;
  const uint32_t index = Word(message, 1);
  // Drops an index outside the table; with three types, 3 is already too large.
  if (index >= std::size(kTypesByIndex)) return;
  BH_DirectorRequest request;
  request.m_uType = kTypesByIndex[index];
  request.m_uRemaining = Word(message, 2);
  request.m_uMode = Word(message, 3);
  // Requests for type 0x8032 ignore the squad word and so skip the squad check below.
  request.m_uSquad = request.m_uType == 0x8032 ? kKovanGuidNone : Word(message, 4);
  request.m_uZone = request.m_uMode == kModeZone ? Word(message, 5) : kKovanGuidNone;
  request.m_uSpawner = request.m_uMode == kModeSpawner ? Word(message, 6) : kKovanGuidNone;
  request.m_uSetHash = Word(message, 7);
  request.m_uCategoryHash = Word(message, 8);
  if (request.m_uSquad != kKovanGuidNone) {
    const BH_Squad* squad = BH_Squad_Find(request.m_uSquad);
    // Checked only on arrival; a squad that fills up while the request waits is not checked again
    // here.
    if (squad == nullptr || squad->GetMemberCount() >= kBHDirectorSquadRefused) return;
  }
  // FrameUpdate also takes from the front, so the newest request is served first: A, B and C
  // queued in turn run as C, B, A.
  m_xRequests.push_front(request);
}

// For a zone one active spawner is enough, although the draw may still pick an inactive one. Modes
// other than spawner and zone always pass.
bool BH_AIDirector::IsValid(const BH_DirectorRequest& request) const {
  if (request.m_uMode == kModeSpawner) {
    const BH_Spawner* spawner = BH_Spawner_Find(request.m_uSpawner);
    return spawner != nullptr && spawner->IsActive();
  }
  if (request.m_uMode == kModeZone) {
    const std::vector<uint32_t> spawners = BH_Population_ZoneSpawners(request.m_uZone);
    return std::any_of(spawners.begin(), spawners.end(), [](uint32_t guid) {
      const BH_Spawner* spawner = BH_Spawner_Find(guid);
      return spawner != nullptr && spawner->IsActive();
    });
  }
  return true;
}

bool BH_AIDirector::Attempt(const BH_DirectorRequest& request) {
  // In the spawner and zone modes only a real spawn counts. After a failure the count and the
  // gathered time stay, so the next frame tries again.
  if (request.m_uMode == kModeSpawner)
    return SpawnFrom(BH_Spawner_Find(request.m_uSpawner), request) != kKovanGuidNone;
  if (request.m_uMode == kModeZone)
    return SpawnFrom(DrawSpawner(BH_Population_ZoneSpawners(request.m_uZone)), request) != kKovanGuidNone;
  // The player's zone: any attempt counts, even without a player, zone or spawner.
  Kovan_Vector3 position;
  if (BH_Soldier_GetPosition(BH_Game_GetLocalPlayerCharacterId(), &position)) {
    const uint32_t zone = BH_Population_FindContainingZone(position, kKovanGuidNone);
    if (zone != kKovanGuidNone) SpawnFrom(DrawSpawner(BH_Population_ZoneSpawners(zone)), request);
  }
  return true;
}

void BH_AIDirector::FrameUpdate() {
  // Taking a request uses up the frame; its first spawn comes on a later one.
  if (!m_xCurrent) {
    if (m_xRequests.empty()) return;
    m_xCurrent = m_xRequests.front();
    m_xRequests.pop_front();
    return;
  }
  if (m_xCurrent->m_uRemaining > 0) {
    if (!IsValid(*m_xCurrent)) {
      // Abandons the whole request, including spawns still owed.
      m_xCurrent.reset();
      return;
    }
    m_fAccumulated += Kovan_Time_GetClock().gameDelta;
    // The time must exceed the interval, not just reach it: with an interval of 2 s and frames of
    // 0.5 s, the fifth frame spawns. The excess is then dropped.
    if (m_fAccumulated > m_fInterval && Attempt(*m_xCurrent)) {
      --m_xCurrent->m_uRemaining;
      m_fAccumulated = 0.0f;
    }
  }
  if (m_xCurrent->m_uRemaining == 0) m_xCurrent.reset();
}

bool BH_AIDirector::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return BH_AgentListEntity::HandleMessage(message);
  switch (message->m_uId) {
    case kBHMsgDirectorSpawnRequest:
      TakeRequest(*message);
      return true;
    case kBHMsgDirectorInterval:
      if (message->m_pPayload != nullptr && message->m_uLength >= 8) {
        // The new interval is word 1, sent as the bits of a float. A shorter payload changes
        // nothing but still counts as handled.
        const uint32_t bits = Word(*message, 1);
        std::memcpy(&m_fInterval, &bits, sizeof(bits));
      }
      return true;
    case kBHMsgSetRules:
    case kBHMsgClearRules:
      BH_EntityGroup_ForEach(
          [](BH_EntityGroup& group, void* context) {
            // Other kinds of entity group are passed over; every squad gets the same message
            // object.
            if (dynamic_cast<BH_Squad*>(&group) != nullptr)
              group.HandleMessage(static_cast<Kovan_Message*>(context));
          },
          message);
      return true;
    default:
      return BH_AgentListEntity::HandleMessage(message);
  }
}

void BH_AIDirector::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  BH_AgentListEntity::Read(stream);
  // With any other version the interval keeps the value it had. The order of reads must match
  // Write.
  if (version == kRecordVersion) stream.ReadFloat(m_fInterval);
}

void BH_AIDirector::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  BH_AgentListEntity::Write(stream);
  stream.WriteFloat(m_fInterval);
}

void BH_AIDirector_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // The pointer is not kept here because the constructor has already made the director the current
  // one.
  auto* director = new (std::nothrow) BH_AIDirector(guid);
  if (director != nullptr) director->Read(record);
}

BH_AIDirector* BH_AIDirector_Current() { return g_pxDirector; }

BH_AIDirector* BH_AIDirector_Get(uint32_t guid) {
  // Finds only the current director, so the guid of an older one gives null even while it exists.
  return g_pxDirector != nullptr && g_pxDirector->GetGuid() == guid ? g_pxDirector : nullptr;
}
