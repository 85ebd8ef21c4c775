// The animation tables in the game's flow: a session's start builds the records of every
// weapon the tuning gives animation sets and drops the per-type rows; its close frees the
// weapons' records.
#include "game/characters/BH_AnimTables.h"

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_StanceAnims.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/flow/BH_GameSetup.h"
#include "tests/game/BH_FlowTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"

namespace {

constexpr uint32_t kRifle = 0x5151, kPistol = 0x5252, kCover = 0x6003, kTyped = 0x21a4fd06;

class AnimTablesFlowTest : public BH_FlowTest {
 protected:
  void SetUp() override {
    BH_FlowTest::SetUp();
    // The session counts the weapon tables built: none may be left from an earlier case.
    BH_AnimTables_Shutdown();
    std::vector<Kovan_PropertyCategoryDesc> categories;
    Kovan_WeaponItemDesc rifle;
    rifle.m_uWeaponKey = kRifle;
    rifle.m_uCover = kCover;
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Kovan_WeaponAnims_ItemSet(rifle));
    // A pistol set that names no animations is no weapon of the tables.
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Kovan_WeaponAnims_ItemSet({kPistol}));
    Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory,
                                 Kovan_AnimSet_Write(Kovan_WeaponAnims_CoverSet(kCover, "")));
    Kovan_PropertyCategories_Add(categories, kKovanTypedStanceCategory,
                                 Kovan_AnimSet_Write(Kovan_StanceAnims_Set(kTyped, "")));
    BH_Test_LoadProperties(categories);
  }
  void TearDown() override {
    BH_AnimTables_Shutdown();
    Kovan_PropertyDatabase_Clear();
    BH_FlowTest::TearDown();
  }
};

TEST_F(AnimTablesFlowTest, ASessionBuildsTheAnimatedWeaponsAndItsCloseFreesThem) {
  BH_TypedStanceAnims_Get(0, kBHStanceIdle);
  ASSERT_TRUE(BH_TypedStanceAnims_IsBuilt(0));
  BH_Game_StartSession(false);
  EXPECT_EQ(BH_WeaponAnims_Count(), 1) << "the rifle only";
  EXPECT_FALSE(BH_TypedStanceAnims_IsBuilt(0)) << "a new level reads the rows afresh";
  BH_StanceAnims_Get(kRifle, kBHStanceIdle, 0, 0);
  BH_Game_CloseSession(true);
  EXPECT_EQ(BH_WeaponAnims_Count(), 0);
  EXPECT_EQ(BH_StanceAnims_Count(), 0);
}

}  // namespace
