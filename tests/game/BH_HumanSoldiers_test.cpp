// The population's soldiers as humans: each population type makes the human of its class
// in that class's table, others nothing, and a spawner's soldier is bound to its set,
// placed, alert, with its type's stance graph and its agent, as a loaded human would be.
#include "game/characters/BH_HumanSoldiers.h"

#include <algorithm>
#include <iterator>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_HumanEquipment.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_Spawner.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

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
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category, outfits});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    BH_Soldier_SetCreator(BH_HumanSoldiers_Create);
  }
  static Kovan_PropertySetDesc Outfits(uint32_t hash, int32_t count) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = hash;
    for (int32_t i = 0; i < count; ++i)
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(0x100u + static_cast<uint32_t>(i),
                                                         Kovan_PropertyVariant::FromHash(kOutfits[i])));
    return set;
  }
  static BH_Human* SpawnWearing(uint32_t equipmentSets) {
    BH_SoldierDesc soldier;
    soldier.m_uCategoryHash = kCategory;
    soldier.m_uSetHash = kSet;
    soldier.m_uEquipment = equipmentSets;
    soldier.m_xPosition = {2.0f, -1.0f, 3.0f};
    return BH_ServerHuman_Find(BH_Soldier_Create(soldier));
  }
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
    EXPECT_EQ(human != nullptr, c.made);
    if (human == nullptr) continue;
    EXPECT_EQ(human->GetType(), c.type);
    EXPECT_TRUE(c.registered(kGuid));
    EXPECT_EQ(BH_ServerHuman_Find(kGuid), human) << "in the humans' table too";
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(HumanSoldiersTest, ASpawnersSoldierIsBoundPlacedAlertAndReadyWithItsStanceGraphAndAgent) {
  auto* spawner = new BH_Spawner(kSpawner);
  struct Case {
    uint16_t type;
    uint32_t stances;
  };
  for (const Case& c : {Case{0x8033, 36}, Case{0x8032, 17}, Case{0x802C, 36}}) {
    SCOPED_TRACE(c.type);
    const uint32_t guid = spawner->Spawn(kCategory, kSet, c.type, kKovanGuidNone);
    BH_Human* human = BH_ServerHuman_Find(guid);
    ASSERT_NE(human, nullptr);
    EXPECT_GE(guid, kKovanGuidFirstRunTime) << "a run-time guid";
    EXPECT_EQ(human->GetPropertySetHash(), kSet);
    EXPECT_NE(human->GetPostureFlags() & kBHPostureAlert, 0u) << "readied as a loaded AI human";
    ASSERT_NE(human->GetStanceGraph(), nullptr);
    EXPECT_EQ(human->GetStanceGraph()->GetStanceCount(), c.stances);
    EXPECT_NE(human->GetAgent(), nullptr);
  }
  EXPECT_EQ(spawner->Spawn(kCategory, kSet, 0x8005, kKovanGuidNone), kKovanGuidNone);
}

TEST_F(HumanSoldiersTest, ARequestsEquipmentSetsDressTheSoldierInOneOfTheirEntries) {
  Kovan_Random_ResetGlobal();
  const BH_Human* plain = SpawnWearing(0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetEquipmentMode(), 3) << "no request: the resource's own equipment";
  EXPECT_FLOAT_EQ(plain->GetPosition().x, 2.0f) << "placed where the request says";
  EXPECT_FLOAT_EQ(plain->GetPosition().z, 3.0f);
  const BH_Human* unknown = SpawnWearing(0x0BADBAD0);
  EXPECT_EQ(unknown->GetEquipmentMode(), 3) << "a set that does not exist";
  const BH_Human* one = SpawnWearing(kOneOutfit);
  EXPECT_EQ(one->GetEquipmentMode(), 0);
  EXPECT_EQ(one->GetEquipmentSet(), kOutfits[0]);
  for (int32_t i = 0; i < 6; ++i) {
    const BH_Human* drawn = SpawnWearing(kThreeOutfits);
    EXPECT_EQ(drawn->GetEquipmentMode(), 0);
    EXPECT_NE(std::find(std::begin(kOutfits), std::end(kOutfits), drawn->GetEquipmentSet()), std::end(kOutfits));
  }
}

}  // namespace
