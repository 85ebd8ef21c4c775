// The damage types' channels and the blast's marks on plants: the channel table taking a
// type's channel once with its multiplier (type 0 and a set without a channel adding
// nothing), the instance orientation in 32nds, and a blast's record over one plant as a
// table: a type set with neither key sparing it, each key marking its own byte, a second
// blast adding to the first, the byte never passing 100, a plant beyond the blast's reach
// or a type without that byte untouched; and a short record refused. The game's blast
// record reaches the level's plants within its outer radius.
#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_Botanical.h"
#include "game/objects/BH_BotanicalDamage.h"
#include "game/objects/BH_DamageChannels.h"
#include "game/objects/BH_RecordImage.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

using Variant = Kovan_PropertyVariant;

constexpr uint32_t kSecondChannelKey = 0x4D0A6A11;
constexpr uint32_t kChannelKey = 0x9643CB29;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_PropertySetDesc DamageSet(const char* name, std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = H(name);
  set.m_sName = name;
  set.m_axEntries = std::move(entries);
  return set;
}

class DamageChannelsTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_PropertyCategoryDesc damage;
    damage.m_uHash = H("Damage");
    damage.m_sName = "Damage";
    damage.m_axSets = {
        DamageSet("Plain", {}),
        DamageSet("Botanical", {Kovan_PropertyEntry_Make(H("BotanicalDamage"), Variant::FromInt(1))}),
        DamageSet("Second", {Kovan_PropertyEntry_Make(kSecondChannelKey, Variant::FromInt(1))}),
        DamageSet("Fire", {Kovan_PropertyEntry_Make(kChannelKey, Variant::FromInt(7)),
                           Kovan_PropertyEntry_Make(H("DamageMultiplier"), Variant::FromFloat(2.5f))}),
        DamageSet("Cold", {Kovan_PropertyEntry_Make(kChannelKey, Variant::FromInt(8))}),
        DamageSet("Hot", {Kovan_PropertyEntry_Make(kChannelKey, Variant::FromInt(7)),
                          Kovan_PropertyEntry_Make(H("DamageMultiplier"), Variant::FromFloat(9.0f))}),
    };
    BH_Test_LoadProperties({damage});
  }
};

TEST_F(DamageChannelsTest, TheTableTakesEachChannelOnceWithItsMultiplier) {
  BH_DamageChannelTable table;
  EXPECT_TRUE(table.AddFromDamageType(0));
  EXPECT_FALSE(table.AddFromDamageType(H("Plain")));
  EXPECT_FALSE(table.AddFromDamageType(H("Missing")));
  EXPECT_TRUE(table.AddFromDamageType(H("Fire")));
  EXPECT_TRUE(table.AddFromDamageType(H("Cold")));
  EXPECT_FALSE(table.AddFromDamageType(H("Hot")));  // channel 7 is taken already
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_FLOAT_EQ(table.GetMultiplier(7), 2.5f);
  EXPECT_FLOAT_EQ(table.GetMultiplier(8), 1.0f);
  EXPECT_FLOAT_EQ(table.GetMultiplier(9), 1.0f);
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(DamageChannelsTest, AnInstanceOrientationIsInThirtySeconds) {
  const int8_t turn[9] = {0, -32, 0, 32, 0, 0, 0, 0, 16};
  const Kovan_Matrix33 m = BH_Foliage_InstanceOrientation(turn);
  EXPECT_FLOAT_EQ(m.m[0][1], -1.0f);
  EXPECT_FLOAT_EQ(m.m[1][0], 1.0f);
  EXPECT_FLOAT_EQ(m.m[2][2], 0.5f);
  EXPECT_FLOAT_EQ(m.m[0][0], 0.0f);
}

struct PlantCase {
  const char* m_pszName;
  const char* m_pszDamageType;
  std::vector<float> m_afDamages;  // one blast each
  Kovan_Vector3 m_xPlant;
  int32_t m_aiBytes[2];
  uint8_t m_auExpected[2];
};

// A blast at the origin, inner radius 1 and outer 5, and a plant whose box is a unit
// cube about its position: the ray enters it 1 short of the plant.
TEST_F(DamageChannelsTest, ABlastMarksThePlantsItsTypeMarks) {
  const Kovan_Vector3 at4{4.0f, 0.0f, 0.0f};
  for (const PlantCase& c : {
           PlantCase{"a type with neither key spares the plant", "Plain", {40.0f}, at4, {0, 1}, {0, 0}},
           PlantCase{"a type with no set spares the plant", "Missing", {40.0f}, at4, {0, 1}, {0, 0}},
           PlantCase{"the first key marks the first channel", "Botanical", {40.0f}, at4, {0, 1}, {20, 0}},
           PlantCase{"the second key marks the second channel", "Second", {40.0f}, at4, {0, 1}, {0, 20}},
           PlantCase{"a second blast adds to the first", "Botanical", {40.0f, 30.0f}, at4, {0, 1}, {35, 0}},
           PlantCase{"the byte stops at 100", "Botanical", {150.0f, 150.0f}, at4, {0, 1}, {100, 0}},
           PlantCase{"a type without that byte is untouched", "Botanical", {40.0f}, at4, {-1, 1}, {0, 0}},
           PlantCase{"no damage marks nothing", "Botanical", {0.0f}, at4, {0, 1}, {0, 0}},
           PlantCase{
               "a plant at the centre is not met", "Botanical", {40.0f}, {0.0f, 0.0f, 0.0f}, {0, 1}, {0, 0}},
       }) {
    BH_FoliageType type;
    type.m_aiDamageByte[0] = c.m_aiBytes[0];
    type.m_aiDamageByte[1] = c.m_aiBytes[1];
    type.m_axBoxes = {Kovan_Bounds::FromMinMax({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f})};
    BH_FoliageInstance plant;
    plant.m_xPosition = c.m_xPlant;
    for (float damage : c.m_afDamages) {
      BH_FoliageBlast blast;
      blast.m_uDamageType = H(c.m_pszDamageType);
      blast.m_fInnerRadius = 1.0f;
      blast.m_fOuterRadius = 5.0f;
      blast.m_fDamage = damage;
      BH_Foliage_ApplyBlast(blast, type, &plant);
    }
    const int32_t second = c.m_aiBytes[1] < 0 ? 1 : c.m_aiBytes[1];
    EXPECT_EQ(plant.m_auDamage[0], c.m_auExpected[0]) << c.m_pszName;
    EXPECT_EQ(plant.m_auDamage[second], c.m_auExpected[1]) << c.m_pszName;
  }
}

TEST_F(DamageChannelsTest, TheBlastRecordIsReadAndAShortOneRefused) {
  uint8_t record[48] = {};
  const BH_ImageWriter w{record};
  w.Word(4, H("Botanical"));
  w.Word(8, 123);
  w.Vector(20, {1.0f, 2.0f, 3.0f});
  w.Float(32, 1.5f);
  w.Float(36, 6.0f);
  w.Float(40, 50.0f);
  BH_FoliageBlast blast;
  EXPECT_FALSE(BH_FoliageBlast_FromRecord(record, 47, &blast));
  ASSERT_TRUE(BH_FoliageBlast_FromRecord(record, sizeof(record), &blast));
  EXPECT_EQ(blast.m_uDamageType, H("Botanical"));
  EXPECT_EQ(blast.m_uAttacker, 123u);
  EXPECT_FLOAT_EQ(blast.m_xCentre.z, 3.0f);
  EXPECT_FLOAT_EQ(blast.m_fOuterRadius, 6.0f);
  EXPECT_FLOAT_EQ(blast.m_fDamage, 50.0f);
}

}  // namespace

namespace {

// The level's plants: one set whose state byte 1 is its "Damage" (a switch list each for
// bytes 0 and 1), a unit box, and one group of two plants, one within the blast's reach.
void PlantTwo() {
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  Kovan_Botanical_Set set;
  set.m_uId = 7;
  set.m_xBounds = Kovan_Bounds::FromMinMax({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
  set.m_xLayout.m_uStride = 4;
  set.m_xLayout.m_uStateBytes = 2;
  set.m_xStateNames[H("Damage")] = 1;
  set.m_axSwitches.resize(2);
  system.Sets().push_back(std::move(set));
  auto group = std::make_unique<Kovan_Botanical_Group>();
  group->m_uSetId = 7;
  group->m_xBounds = Kovan_Bounds::FromMinMax({-10.0f, -10.0f, -10.0f}, {30.0f, 10.0f, 10.0f});
  group->m_xLayout = system.Sets().back().m_xLayout;
  group->m_uStateCount = 2;
  group->m_auStates.assign(8, 0);
  group->m_axInstances.resize(2);
  group->m_axInstances[0].m_xPosition = {4.0f, 0.0f, 0.0f};
  group->m_axInstances[1].m_xPosition = {20.0f, 0.0f, 0.0f};
  for (Kovan_Botanical_Instance& plant : group->m_axInstances) plant.m_aiMatrix[0] = plant.m_aiMatrix[4] = plant.m_aiMatrix[8] = 32;
  system.Groups().push_back(std::move(group));
}

// The blast record the game's 0x808D handler takes reaches the level's plants: the one in
// reach takes the damage in its set's "Damage" byte, the other keeps none, and a damage
// type that marks no plants leaves both.
TEST_F(DamageChannelsTest, ABlastRecordDamagesTheLevelsPlantsInReach) {
  struct Case {
    const char* what;
    const char* type;
    int32_t damaged;
    uint8_t nearByte;
  };
  for (const Case& c : {Case{"a type that marks plants", "Botanical", 1, 20}, Case{"one that does not", "Plain", 0, 0}}) {
    SCOPED_TRACE(c.what);
    Kovan_Botanical_GetSystem().Release();
    PlantTwo();
    uint8_t record[48] = {};
    const BH_ImageWriter w{record};
    w.Word(4, H(c.type));
    w.Float(32, 1.0f);
    w.Float(36, 5.0f);
    w.Float(40, 40.0f);
    EXPECT_EQ(BH_BotanicalDamage_ApplyRecord(record, sizeof(record)), c.damaged);
    Kovan_Botanical_Group& group = *Kovan_Botanical_GetSystem().GetGroup(0);
    EXPECT_EQ(group.StateRecord(0)[3], c.nearByte);
    EXPECT_EQ(group.StateRecord(1)[3], 0u);
  }
  EXPECT_EQ(BH_BotanicalDamage_ApplyRecord(nullptr, 48), -1);
  Kovan_Botanical_GetSystem().Release();
}

}  // namespace
