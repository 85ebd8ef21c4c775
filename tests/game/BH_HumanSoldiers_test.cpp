// The population's soldiers as humans: each population type makes the human of its class
// in that class's table, others nothing, and a spawner's soldier is bound to its set,
// placed, alert, with its type's stance graph and its agent under its root behaviour, as a
// loaded human would be.
// A match's players get squad humans from the host's spawn requests, made again once dead.
#include "game/characters/BH_HumanSoldiers.h"

#include <algorithm>
#include <iterator>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_HumanEquipment.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/net/BH_PlayerRecords.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_Spawner.h"
#include "game/player/BH_LocalPlayer.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "zell/agent/Zell_Behaviour.h"

namespace {

// Runs the soldier creator, the spawner and the host's spawn handling against property sets held
// in memory, then looks up the resulting humans in the server's tables. HumanSoldiersTest writes a
// property chunk, reads it into the global database and installs the creator; its tests then ask
// for soldiers by type, through a spawner or with a filled-in request. PlayerCharactersTest adds a
// networked setup, the actor sets and the player records, and hands the host spawn request
// messages. The database, creator, setup and records are global, so what a SetUp installs its
// TearDown takes out again.
constexpr uint32_t kGuid = 245330;
constexpr uint32_t kSpawner = 245331;
constexpr uint32_t kCategory = 0x5A11C0DE;
constexpr uint32_t kSet = 0x5A11FEED;
constexpr uint32_t kOneOutfit = 0x0E0E0001;
constexpr uint32_t kThreeOutfits = 0x0E0E0003;
constexpr uint32_t kOutfits[3] = {0xC0A70001, 0xC0A70002, 0xC0A70003};

class HumanSoldiersTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    Kovan_PropertySetDesc set;
    set.m_uSetHash = kSet;
    set.m_sName = "Rifleman";
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kCategory;
    category.m_sName = "Soldiers";
    category.m_axSets = {set};
    Kovan_PropertyCategoryDesc outfits;
    outfits.m_uHash = BH_HumanEquipment_SetsCategory();
    outfits.m_sName = "Equipment Sets";
    outfits.m_axSets = {Outfits(kOneOutfit, 1), Outfits(kThreeOutfits, 3)};
    // The categories go through the chunk writer and the database's own reader, so the tests look
    // sets up in data that was parsed, not in hand-built tables.
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category, outfits});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    // The creator is a global hook. TearDown sets it back to null so that later tests in the same
    // program do not make humans through it.
    BH_Soldier_SetCreator(BH_HumanSoldiers_Create);
  }
  // Builds an equipment set whose entries hold the first count hashes of kOutfits under the names
  // 0x100, 0x101 and 0x102. The count must not exceed 3, the length of that array.
  static Kovan_PropertySetDesc Outfits(uint32_t hash, int32_t count) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = hash;
    for (int32_t i = 0; i < count; ++i)
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(0x100u + static_cast<uint32_t>(i),
                                                         Kovan_PropertyVariant::FromHash(kOutfits[i])));
    return set;
  }
  // Creates a soldier straight from a request, without a spawner, and resolves the returned guid
  // in the humans' table. A request that makes no human would come back as null.
  static BH_Human* SpawnWearing(uint32_t equipmentSets) {
    BH_SoldierDesc soldier;
    soldier.m_uCategoryHash = kCategory;
    soldier.m_uSetHash = kSet;
    soldier.m_uEquipment = equipmentSets;
    soldier.m_xPosition = {2.0f, -1.0f, 3.0f};
    return BH_ServerHuman_Find(BH_Soldier_Create(soldier));
  }
  // Undoes SetUp in reverse: creator and database first, the base fixture last, as the base was
  // set up first.
  void TearDown() override {
    BH_Soldier_SetCreator(nullptr);
    Kovan_PropertyDatabase_Clear();
    BH_HumanTest::TearDown();
  }
};

TEST_F(HumanSoldiersTest, EachPopulationTypeMakesTheHumanOfItsClassAndNoOtherTypeMakesOne) {
  struct Case {
    uint16_t type;
    bool made;
    bool (*registered)(uint32_t guid);
  };
  // Each made type has a lookup in its own class's table. The last two rows carry a null lookup,
  // which is never called while those types make nothing, because the loop moves on at a null
  // human.
  const Case cases[] = {
      {0x802C, true, [](uint32_t guid) { return BH_CombatHuman_Find(guid) != nullptr; }},
      {0x8032, true, [](uint32_t guid) { return BH_BasicHuman_Find(guid) != nullptr; }},
      {0x8033, true, [](uint32_t guid) { return BH_ServerSquadHuman_Find(guid) != nullptr; }},
      {0x8005, false, nullptr},
      {0x8011, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    BH_Human* human = BH_Human_CreateOfType(c.type, kGuid);
    // This check comes before the skip, so a type that wrongly makes nothing still fails here
    // instead of being passed over.
    EXPECT_EQ(human != nullptr, c.made);
    if (human == nullptr) continue;
    EXPECT_EQ(human->GetType(), c.type);
    EXPECT_TRUE(c.registered(kGuid));
    EXPECT_EQ(BH_ServerHuman_Find(kGuid), human) << "in the humans' table too";
    // The next type is made under the same guid, so this human has to be gone first.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(HumanSoldiersTest, ASpawnersSoldierIsBoundPlacedAlertAndReadyWithItsStanceGraphAndAgent) {
  auto* spawner = new BH_Spawner(kSpawner);
  struct Case {
    uint16_t type;
    uint32_t stances;
    int32_t root;  // the agent's top behaviour
  };
  // The basic human differs from the other two in both columns: 17 stances and the ambient root,
  // against 36 stances and the combat root.
  for (const Case& c : {Case{0x8033, 36, kBHBehaviourCombat}, Case{0x8032, 17, kBHBehaviourAmbientRoot},
                        Case{0x802C, 36, kBHBehaviourCombat}}) {
    SCOPED_TRACE(c.type);
    const uint32_t guid = spawner->Spawn(kCategory, kSet, c.type, kKovanGuidNone);
    BH_Human* human = BH_ServerHuman_Find(guid);
    ASSERT_NE(human, nullptr);
    // The soldier has no guid from a level record, so it must get one from the run-time range and
    // not the spawner's own.
    EXPECT_GE(guid, kKovanGuidFirstRunTime) << "a run-time guid";
    EXPECT_EQ(human->GetPropertySetHash(), kSet);
    EXPECT_NE(human->GetPostureFlags() & kBHPostureAlert, 0u) << "readied as a loaded AI human";
    ASSERT_NE(human->GetStanceGraph(), nullptr);
    EXPECT_EQ(human->GetStanceGraph()->GetStanceCount(), c.stances);
    // The cast yields null both for a missing agent and for one of another class, so the assertion
    // below covers the two cases at once.
    const auto* agent = dynamic_cast<const BH_AIAgent*>(human->GetAgent());
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->IsActive());
    const Zell_Behaviour* top = agent->GetTopBehaviour();
    // With no top behaviour the comparison uses -1, so a missing one is reported as a mismatch
    // instead of being dereferenced.
    EXPECT_EQ(top != nullptr ? top->GetType() : -1, c.root);
  }
  // A type that makes no human gives back the none guid, so a caller can tell failure from the
  // return value alone.
  EXPECT_EQ(spawner->Spawn(kCategory, kSet, 0x8005, kKovanGuidNone), kKovanGuidNone);
}

// The spawner's actor value is the row a basic human plays; a spawner without one (999)
// leaves the class's own row, and a squad human from it takes nothing.
TEST_F(HumanSoldiersTest, ASpawnersActorValueIsTheRowItsBasicHumansPlay) {
  struct Case {
    uint32_t actorValue;
    uint32_t variant;
  };
  // Incremented before each use, so the three spawners get 245332, 245333 and 245334 and can exist
  // side by side; nothing is destroyed between the cases.
  uint32_t guid = kSpawner;
  // Rows 1 and 0 arrive unchanged, while 999 ends as row 0, the same result as an explicit 0.
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{999, 0}}) {
    SCOPED_TRACE(c.actorValue);
    Kovan_SpawnerRecordDesc record;
    record.m_uActorValue = c.actorValue;
    // The record is serialised and read back through the level path, so the actor value has to
    // survive the spawner's own parsing before it can reach the human.
    const Kovan_Bytes bytes = Kovan_SpawnerRecord_Write(record);
    Kovan_BufferStream in(bytes.data(), bytes.size());
    BH_Spawner_CreateFromLevel(++guid, in);
    BH_Spawner* spawner = BH_Spawner_Find(guid);
    ASSERT_NE(spawner, nullptr);
    const BH_BasicHuman* basic = BH_BasicHuman_Find(spawner->Spawn(kCategory, kSet, 0x8032, kKovanGuidNone));
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->GetVariant(), c.variant);
    EXPECT_EQ(basic->GetStanceVariant(), c.variant) << "the stance table's row";
    // The same spawner also makes a squad human, which must succeed whatever the actor value is.
    EXPECT_NE(BH_ServerSquadHuman_Find(spawner->Spawn(kCategory, kSet, 0x8033, kKovanGuidNone)), nullptr);
  }
}

TEST_F(HumanSoldiersTest, ARequestsEquipmentSetsDressTheSoldierInOneOfTheirEntries) {
  // The choice among several entries is random; resetting the shared generator keeps the draws
  // below from depending on what ran before.
  Kovan_Random_ResetGlobal();
  const BH_Human* plain = SpawnWearing(0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetEquipmentMode(), 3) << "no request: the resource's own equipment";
  EXPECT_FLOAT_EQ(plain->GetPosition().x, 2.0f) << "placed where the request says";
  EXPECT_FLOAT_EQ(plain->GetPosition().z, 3.0f);
  // An unknown set hash must not stop the soldier being made: it falls back to mode 3, just as a
  // request of 0 does.
  const BH_Human* unknown = SpawnWearing(0x0BADBAD0);
  EXPECT_EQ(unknown->GetEquipmentMode(), 3) << "a set that does not exist";
  // With a single entry there is nothing to choose, so the exact outfit can be checked: mode 0 and
  // the first hash, 0xC0A70001.
  const BH_Human* one = SpawnWearing(kOneOutfit);
  EXPECT_EQ(one->GetEquipmentMode(), 0);
  EXPECT_EQ(one->GetEquipmentSet(), kOutfits[0]);
  // Which of the three entries comes up is left open. The test asks that each of the six draws is
  // one of them, not that all three appear.
  for (int32_t i = 0; i < 6; ++i) {
    const BH_Human* drawn = SpawnWearing(kThreeOutfits);
    EXPECT_EQ(drawn->GetEquipmentMode(), 0);
    EXPECT_NE(std::find(std::begin(kOutfits), std::end(kOutfits), drawn->GetEquipmentSet()), std::end(kOutfits));
  }
}

class PlayerCharactersTest : public HumanSoldiersTest {
 protected:
  static constexpr uint32_t kPlayer = 1001;
  // The character set of a match's team 1.
  static constexpr uint32_t kCharacterSet = 0xC2646DC2;
  static constexpr uint32_t kSinglePlayerSet = 0x9CC4C929;
  // The base SetUp runs first because it prepares the world and the creator that the player tests
  // build on. The setup is marked networked here; the single-player test overrides that in its own
  // body.
  void SetUp() override {
    HumanSoldiersTest::SetUp();
    BH_Game_GetSetup().m_bNetworked = true;
    // A match's team-1 set and single player's, so that either game's spawn finds its set.
    Kovan_PropertySetDesc set;
    set.m_uSetHash = kCharacterSet;
    Kovan_PropertySetDesc singlePlayerSet;
    singlePlayerSet.m_uSetHash = kSinglePlayerSet;
    BH_Test_LoadProperties({Kovan_PropertyCategoryDesc{kBHActorCategory, "Actors", {set, singlePlayerSet}}});
    BH_PlayerRecords_Install();
  }
  // The player records, joined players and game setup are cleared before the base fixture takes
  // down what they were built on.
  void TearDown() override {
    BH_PlayerRecords_Remove();
    BH_JoinedPlayers_Clear();
    BH_Game_ResetSetup();
    HumanSoldiersTest::TearDown();
  }
  // The player's machine asks for its character as its respawn wait ends (automatic).
  static uint32_t RequestSpawn() {
    // The payload starts zeroed, so the bytes not written below are 0. It lives on this stack
    // frame, which is enough because the character is read back before the function returns.
    uint8_t payload[kBHPlayerSpawnRequestBytes] = {};
    Kovan_StoreLittleEndian32(1, payload);
    payload[8] = 1;
    Kovan_Message message{};
    message.m_uId = kBHMsgPlayerSpawnRequest;
    message.m_uSource = kPlayer;
    message.m_uLength = sizeof payload;
    message.m_pPayload = payload;
    EXPECT_TRUE(BH_Host_OnSpawnRequest(message));
    // The result is taken from the player's entity after the host has handled the message. With no
    // entity for the player the answer is the none guid.
    const BH_PlayerEntity* player = BH_PlayerEntity_Find(kPlayer);
    return player != nullptr ? player->GetCharacter() : kKovanGuidNone;
  }
  // Compares squared distances, so the limit of 4 means 2 units, and exactly 2 counts as too
  // close. A human 2 away along x gives 4 and fails; one 2 away in x and 1 in z gives 5 and
  // passes.
  static bool StandsClear(const BH_Human& human) {
    for (const BH_Human* other : BH_ServerHuman_All()) {
      if (other != &human && (other->GetPosition() - human.GetPosition()).LengthSquared() <= 4.0f) return false;
    }
    return true;
  }
};

// A character stands at the origin (where a level without start points puts a player), so
// the player's stands clear of it; dead, the player's is made again, clear of the body.
TEST_F(PlayerCharactersTest, APlayersCharacterIsASquadHumanOfItsTeamsSetMadeAgainOnceDead) {
  // Placed before the spawn, so the host has an obstacle to avoid and StandsClear has another
  // human to measure against.
  Place(kGuid, Record());
  // The player's record has to exist before the first request, since RequestSpawn reads the
  // character from the player's entity.
  ASSERT_TRUE(BH_Seams_Get().m_pxHost->CreatePlayerRecord(kPlayer));

  const uint32_t first = RequestSpawn();
  const BH_SquadHuman* human = BH_ServerSquadHuman_Find(first);
  ASSERT_NE(human, nullptr) << "the respawn's type";
  EXPECT_GE(first, kKovanGuidFirstRunTime);
  EXPECT_EQ(human->GetPropertySetHash(), kCharacterSet) << "its team's character set";
  EXPECT_EQ(human->GetPropertyCategoryHash(), kBHActorCategory);
  EXPECT_EQ(human->GetControllingPlayer(), kPlayer);
  EXPECT_TRUE(StandsClear(*human)) << "not in the other character";
  // A repeated request must not make a second human: the guid stays the same while the first one
  // lives.
  EXPECT_EQ(RequestSpawn(), first) << "a living character is kept";

  // Health is set to zero directly, so the test needs no damage or killer to get a dead character.
  BH_ServerSquadHuman_Find(first)->SetHealth(0.0f);
  const uint32_t second = RequestSpawn();
  ASSERT_NE(second, first) << "a dead character is made again";
  const BH_SquadHuman* again = BH_ServerSquadHuman_Find(second);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetControllingPlayer(), kPlayer);
  EXPECT_TRUE(StandsClear(*again)) << "clear of the dead one too";
}

// A single-player level brings the player's soldier itself: the host makes no human for him.
TEST_F(PlayerCharactersTest, InSinglePlayerTheHostMakesNoHumanForThePlayer) {
  // Replaces the networked setup made in SetUp, before the player record is created, so that
  // record and request both run under single-player rules.
  BH_Game_SetSinglePlayer();
  ASSERT_TRUE(BH_Seams_Get().m_pxHost->CreatePlayerRecord(kPlayer));
  // Counted after the player's record is made, so the comparison covers the spawn request alone.
  const size_t before = BH_ServerHuman_All().size();
  // The returned guid is ignored, but the helper still expects the host to accept the request: it
  // is handled, yet adds no human.
  RequestSpawn();
  EXPECT_EQ(BH_ServerHuman_All().size(), before);
}

}  // namespace
