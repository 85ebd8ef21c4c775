/*
 * Answers the population code's outward calls from one shared record that a test fills in
 * beforehand and reads afterwards. The link's functions hold no state of their own: each looks up
 * or appends to the object BH_Test_Population returns, so answers changed in mid-test apply from
 * the next call. SetUp empties that object before it installs the link and the marker, then loads
 * the one soldier set into the property database. Tests then place points and controllers from
 * written records, drive them with messages, and compare the recorded calls.
 */
#pragma once
// The fixtures of the AI population tests: the level-logic fixture (fired events read
// back as ids) with a soldier property set loaded, a recording double of the population
// link (zones, goals, agents and members' agents, viewers and the sight ray) and the stand-in soldiers; and
// the game object fixture with characters. Everything the population touches is put
// back afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_SpawnController.h"
#include "game/objects/BH_Squad.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"

inline constexpr uint32_t kBHTestSoldierCategory = 0x766161D2;
inline constexpr uint32_t kBHTestSoldierSet = 0x12345678;
// SetUp never adds this set to the database, so a query for it names a set other than the one
// loaded.
inline constexpr uint32_t kBHTestOtherSet = 0x0BADF00D;

// An order zone of the double: its event points of kinds 1002 and 1003 (all active).
struct BH_GoalDouble {
  bool m_bFinished = false;
  // Stands in for the zone's shape: goalContains ignores the position it is given, so a zone holds
  // either every point or none.
  bool m_bContainsAll = false;
  std::vector<uint32_t> m_auFirst;
  std::vector<uint32_t> m_auSecond;
  int32_t m_iStarts = 0;
  int32_t m_iCloses = 0;
};

// What the double answers and what it was asked.
struct BH_PopulationDouble {
  std::map<uint32_t, BH_GoalDouble> m_xGoals;
  std::vector<BH_SpawnViewer> m_axViewers;
  // The hit flag and the distance are independent: castRay writes m_fRayHit even when it reports
  // no hit.
  bool m_bRayHits = false;
  float m_fRayHit = 0.0f;
  int32_t m_iRays = 0;
  // Searched front to back, so the first of two entries with the same guid answers. The queries
  // are plain pointers and must outlive their use by the test.
  std::vector<std::pair<uint32_t, BH_SpawnPointQuery*>> m_axZones;
  std::vector<uint32_t> m_auMarked;
  std::map<uint32_t, BH_MemberAgent> m_xAgents;
  // Kept in call order with repeats, so a test can check both the sequence and the number of
  // requests.
  std::vector<std::pair<uint32_t, uint32_t>> m_axActionRequests;  // member, bit
  struct Passed {
    uint32_t m_uMember;
    BH_SquadShare m_eWhat;
    // Only the address is kept. Compare it freely, but read through it only while the sender's
    // record still exists.
    const void* m_pRecord;
    int32_t m_iValue;
  };
  std::vector<Passed> m_axPassed;
};

// The static inside an inline function is one object for every source file that includes this
// header. It is built on the first call, so the link below doesn't depend on initialisation order.
inline BH_PopulationDouble& BH_Test_Population() {
  static BH_PopulationDouble population;
  return population;
}

inline const BH_PopulationLink kBHTestPopulationLink = [] {
  BH_PopulationLink link;
  link.findZoneQuery = [](uint32_t guid) -> BH_SpawnPointQuery* {
    for (const auto& [zone, query] : BH_Test_Population().m_axZones) {
      if (zone == guid) return query;
    }
    return nullptr;
  };
  link.viewers = [](BH_SpawnViewer* viewers, int32_t capacity) {
    int32_t count = 0;
    for (const BH_SpawnViewer& viewer : BH_Test_Population().m_axViewers) {
      // Viewers past the capacity are dropped and not counted: three viewers with a capacity of 2
      // write the first two and return 2.
      if (count < capacity) viewers[count++] = viewer;
    }
    return count;
  };
  link.castRay = [](const Kovan_Vector3&, const Kovan_Vector3&, float, uint32_t, float* hit) {
    ++BH_Test_Population().m_iRays;
    *hit = BH_Test_Population().m_fRayHit;
    return BH_Test_Population().m_bRayHits;
  };
  auto goal = [](uint32_t guid) -> BH_GoalDouble* {
    auto found = BH_Test_Population().m_xGoals.find(guid);
    return found != BH_Test_Population().m_xGoals.end() ? &found->second : nullptr;
  };
  // A static can be named inside the lambdas below without a capture. Capturing the local one
  // instead would stop them converting to plain function pointers.
  static decltype(goal) s_goal = goal;
  link.goalExists = [](uint32_t guid) { return s_goal(guid) != nullptr; };
  link.goalFinished = [](uint32_t guid) { return s_goal(guid) != nullptr && s_goal(guid)->m_bFinished; };
  link.goalContains = [](uint32_t guid, const Kovan_Vector3&) {
    return s_goal(guid) != nullptr && s_goal(guid)->m_bContainsAll;
  };
  link.goalEntities = [](uint32_t guid, int32_t kind, bool, uint32_t* guids, int32_t capacity) {
    const BH_GoalDouble* zone = s_goal(guid);
    if (zone == nullptr) return 0;
    // Any kind other than kBHGoalKindFirst reads the second list, so an unexpected kind is not
    // answered with an empty result.
    const std::vector<uint32_t>& points = kind == kBHGoalKindFirst ? zone->m_auFirst : zone->m_auSecond;
    int32_t count = 0;
    for (uint32_t point : points) {
      if (count < capacity) guids[count++] = point;
    }
    return count;
  };
  link.startGoal = [](uint32_t guid) {
    // A start or close for a guid without a goal is dropped and leaves no trace in the counters.
    if (BH_GoalDouble* zone = s_goal(guid)) ++zone->m_iStarts;
  };
  link.closeGoal = [](uint32_t guid) {
    if (BH_GoalDouble* zone = s_goal(guid)) ++zone->m_iCloses;
  };
  link.memberAgent = [](uint32_t member, BH_MemberAgent* agent) {
    const auto found = BH_Test_Population().m_xAgents.find(member);
    // On a miss the caller's agent is left untouched, so only a true result makes it meaningful.
    if (found == BH_Test_Population().m_xAgents.end()) return false;
    *agent = found->second;
    return true;
  };
  link.requestAction = [](uint32_t member, uint32_t bit) {
    BH_Test_Population().m_axActionRequests.emplace_back(member, bit);
  };
  link.passToAgent = [](uint32_t member, BH_SquadShare what, const void* record, int32_t value) {
    BH_Test_Population().m_axPassed.push_back({member, what, record, value});
  };
  return link;
}();

// What the entity's Write puts out.
inline Kovan_Bytes BH_Test_Written(const Kovan_Entity& entity) {
  Kovan_BufferStream out;
  entity.Write(out);
  // Tell, read after the write, is the number of bytes written. The range is copied because the
  // stream's buffer ends with this function.
  return Kovan_Bytes(out.GetData(), out.GetData() + out.Tell());
}

class BH_PopulationTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    BH_Test_Population() = BH_PopulationDouble{};
    BH_PopulationLink_Install(&kBHTestPopulationLink);
    BH_SpawnController_SetMarker(
        [](uint32_t soldier) { BH_Test_Population().m_auMarked.push_back(soldier); });
    Kovan_PropertyCategoryDesc soldiers;
    soldiers.m_uHash = kBHTestSoldierCategory;
    soldiers.m_sName = "Soldiers";
    Kovan_PropertySetDesc set;
    set.m_uSetHash = kBHTestSoldierSet;
    set.m_sName = "Rifleman";
    soldiers.m_axSets.push_back(set);
    // The set goes through the chunk writer and the database's own reader, so the tests look it up
    // as loaded data.
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {soldiers});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  }
  void TearDown() override {
    // The base fixture goes first, while the link and marker are still installed, so anything it
    // sets off there still reaches the double.
    Kovan_LevelLogicTest::TearDown();
    BH_PopulationLink_Install(nullptr);
    BH_SpawnController_SetMarker(nullptr);
    // SetUp installs no creator; this clears one a test may have set, which would otherwise carry
    // over into the next test.
    BH_Soldier_SetCreator(nullptr);
    Kovan_PropertyDatabase_Clear();
  }

  // A message of the writer's bytes to the entity.
  static void SendBytes(uint32_t guid, uint16_t id, const Kovan_Bytes& payload) {
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(payload.size()), 0, nullptr);
    // A failed assertion returns from this helper only; the calling test runs on with nothing
    // sent.
    ASSERT_NE(message, nullptr);
    std::copy(payload.begin(), payload.end(), message->m_pPayload);
    message->m_uDestination = guid;
    message->m_uSource = kKovanGuidNone;
    Kovan_Message_Send(message, true, true);
  }
  static Kovan_SpawnProfileDesc Rifleman(float weight = 1.0f) {
    return {kBHTestSoldierSet, kBHTestSoldierCategory, weight};
  }
  static BH_SpawnQuery QueryFor(uint32_t set) {
    BH_SpawnQuery query;
    query.m_uCategoryHash = kBHTestSoldierCategory;
    query.m_uSetHash = set;
    return query;
  }
  // Links every spawn condition to an event reporting the condition itself.
  static Kovan_EntityRecordDesc ReportingSpawns() {
    Kovan_EntityRecordDesc server;
    // Counts through the ids from spawned to none left, both included, so a condition added
    // between them is linked too. Each event carries its condition's number, which is what the
    // test reads back.
    for (uint16_t condition = kBHConditionSpawned; condition <= kBHConditionNoneLeft; ++condition) {
      server.m_axLinks.push_back({condition, Event(condition)});
    }
    return server;
  }
  static BH_AISpawnPoint* PlacePoint(uint32_t guid, const Kovan_SpawnPointRecordDesc& desc) {
    return Create<BH_AISpawnPoint>(&BH_AISpawnPoint_CreateFromLevel, guid,
                                   Kovan_SpawnPointRecord_Write(desc));
  }
  static BH_SpawnController* PlaceController(uint32_t guid, const Kovan_SpawnControllerRecordDesc& desc) {
    return Create<BH_SpawnController>(&BH_SpawnController_CreateFromLevel, guid,
                                      Kovan_SpawnControllerRecord_Write(desc));
  }
  // A ready spawn point at x with no limit but `maxActive` and no cooldown.
  static Kovan_SpawnPointRecordDesc OpenPoint(float x, int32_t maxActive = 8) {
    Kovan_SpawnPointRecordDesc desc;
    desc.m_xNode.m_xNode.m_xPosition.x = x;
    desc.m_iMaxActive = maxActive;
    // Equal bounds leave no range to draw from, so the cooldown is exactly zero.
    desc.m_fCooldownMin = desc.m_fCooldownMax = 0.0f;
    desc.m_axEntries = {Rifleman()};
    return desc;
  }
};

// The game object fixture with characters: a living 0x802C actor placed as a level load
// makes it, player-controlled when asked.
class BH_PopulationObjectsTest : public BH_ObjectsTest {
 protected:
  static BH_Actor* PlaceCharacter(uint32_t guid, bool playerControlled = false) {
    Kovan_ActorRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
    // The flag is added to the record before it is written, so the actor has it from its load on
    // and any default flags are kept.
    if (playerControlled) record.m_uActorFlags |= kBHActorPlayerControlled;
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid, 0x802C, Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
    Load(chunks.Finish());
    return BH_ServerActor_Find(guid);
  }
};
