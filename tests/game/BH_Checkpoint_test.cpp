// Checkpoints, direction areas and the pickup switch: what a checkpoint trigger saves
// for a living, a dead and a missing character, the records at each version, the
// nearest direction area and the pickups the switch leaves enabled.
#include <gtest/gtest.h>

#include "engine/world/types/Kovan_StartableEntity.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_Checkpoint.h"
#include "game/objects/BH_DirectionArea.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_PickupSwitch.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"

namespace {

// The services set in SetUp are lambdas that capture nothing, so the character they report and the
// saves they count live at file scope. Both outlast a test, which is why SetUp resets them.
uint32_t g_uCharacter = 999;
int g_iSaves = 0;

class BH_CheckpointTest : public BH_PopulationObjectsTest {
 protected:
  void SetUp() override {
    BH_PopulationObjectsTest::SetUp();
    g_uCharacter = 999;
    g_iSaves = 0;
    // The first service names the character a trigger saves for; the second stands in for the
    // save, only counting the call and reporting success.
    BH_Checkpoint_SetServices([] { return g_uCharacter; },
                              [] {
                                ++g_iSaves;
                                return true;
                              });
  }
  // The services go before the base teardown, so nothing after this test reaches the two counters
  // through them.
  void TearDown() override {
    BH_Checkpoint_SetServices(nullptr, nullptr);
    BH_PopulationObjectsTest::TearDown();
  }
  static void Trigger(uint32_t checkpoint) { Send(kKovanMsgTrigger, checkpoint, 999, 0, {}); }
};

TEST_F(BH_CheckpointTest, ATriggerSavesForALivingCharacterOrNoneButNotForADeadOne) {
  Make<BH_Checkpoint>(200001, Kovan_CheckpointRecord_Write({}));
  Make<BH_Checkpoint>(200002, Kovan_CheckpointRecord_Write({}));
  Trigger(200001);
  EXPECT_EQ(g_iSaves, 1) << "no character: the save runs all the same";
  EXPECT_EQ(BH_Checkpoint_GetCurrent(), 200001u);
  BH_Actor* character = PlaceCharacter(300001);
  ASSERT_NE(character, nullptr);
  g_uCharacter = 300001;
  Trigger(200002);
  EXPECT_EQ(g_iSaves, 2);
  EXPECT_EQ(BH_Checkpoint_OfCharacter(300001), 200002u);
  // At zero health the character still exists under its guid, unlike 999 above. The trigger goes
  // to the other checkpoint, so a save let through would also move the current one from 200002 to
  // 200001.
  character->SetHealth(0.0f);
  Trigger(200001);
  EXPECT_EQ(g_iSaves, 2) << "a dead character's checkpoint saves nothing";
  EXPECT_EQ(BH_Checkpoint_OfCharacter(300001), 200002u);
  EXPECT_EQ(BH_Checkpoint_GetCurrent(), 200002u);
  BH_Checkpoint_SetSuppressed(true);
  // Health is restored so that suppression alone can hold the save back.
  character->SetHealth(100.0f);
  Trigger(200001);
  EXPECT_EQ(g_iSaves, 2) << "suppressed";
  EXPECT_FALSE(BH_Checkpoint_IsSaving());
}

TEST_F(BH_CheckpointTest, CheckpointRecordVersionsPlaceIt) {
  struct Case {
    uint32_t version;
    float x;
  };
  uint32_t guid = 200000;
  // Each record is written with x at 4 and the server part disabled. The x comes back at versions
  // 0 and 1 and is 0 at 2 and 3; the disabled state shows at 1 and 2 only.
  for (const Case& c : {Case{0, 4.0f}, Case{1, 4.0f}, Case{2, 0.0f}, Case{3, 0.0f}}) {
    Kovan_CheckpointRecordDesc desc;
    desc.m_uVersion = c.version;
    desc.m_afPosition[0] = 4.0f;
    desc.m_xServer.m_bEnabled = false;
    // All the checkpoints stay alive through the loop, so each takes a guid of its own, 200001 to
    // 200004.
    BH_Checkpoint* checkpoint = Make<BH_Checkpoint>(++guid, Kovan_CheckpointRecord_Write(desc));
    EXPECT_EQ(checkpoint->GetPosition().x, c.x) << c.version;
    EXPECT_EQ(checkpoint->IsEnabled(), c.version == 0 || c.version > 2) << "the server record from version 1";
  }
}

TEST_F(BH_CheckpointTest, TheNearestDirectionAreaCoveringThePointAnswers) {
  Kovan_DirectionAreaRecordDesc wide;
  wide.m_fRadius = 0.0f;  // read as 50
  // Elements 2 and 8 are the top and bottom of the third column, stored row by row, so 1 and 0
  // point the area along +x.
  wide.m_afOrientation[2] = 1.0f;
  wide.m_afOrientation[8] = 0.0f;
  Make<BH_DirectionArea>(200001, Kovan_DirectionAreaRecord_Write(wide));
  Kovan_DirectionAreaRecordDesc near;
  near.m_afPosition[0] = 10.0f;
  Make<BH_DirectionArea>(200002, Kovan_DirectionAreaRecord_Write(near));
  EXPECT_EQ(BH_DirectionArea_Find({0, 0, 0}, 1e6f)->GetRadius(), 50.0f);
  EXPECT_EQ(BH_DirectionArea_Find({0, 0, 0}, 1e6f)->GetDirection().x, 1.0f) << "the third column";
  // The second area's centre is 1 away from x = 9. The wide area's radius of 50 covers the point
  // too, so distance decides.
  EXPECT_EQ(BH_DirectionArea_Find({9, 0, 0}, 1e6f)->GetGuid(), 200002u) << "nearer, and covering";
  EXPECT_EQ(BH_DirectionArea_Find({0, 0, 0}, 0.0f), nullptr) << "beyond the given distance";
  EXPECT_EQ(BH_DirectionArea_Find({70, 0, 0}, 1e6f), nullptr);
  // The near area is the one written back, as the wide one holds a radius of 50 where its record
  // has 0.
  Kovan_Bytes written = BH_Test_Written(*BH_DirectionArea_Find({9, 0, 0}, 1e6f));
  EXPECT_EQ(written, Kovan_DirectionAreaRecord_Write(near));
}

TEST_F(BH_CheckpointTest, ThePickupSwitchLeavesKeptPickupsEnabled) {
  Kovan_PickupRecordDesc kept, plain;
  kept.m_bKeep = true;
  BH_Pickup* keptPickup = Make<BH_Pickup>(200001, Kovan_PickupRecord_Write(kept));
  BH_Pickup* plainPickup = Make<BH_Pickup>(200002, Kovan_PickupRecord_Write(plain));
  // This switch runs while both pickups are still enabled, so any effect on the plain one would
  // show.
  Make<BH_PickupSwitch>(200010, Kovan_PickupSwitchRecord_Write(0x8045));
  Send(kBHMsgDisablePickups, 200010, 999, 0, {});
  EXPECT_TRUE(plainPickup->IsEnabled()) << "a switch for another type does nothing";
  Make<BH_PickupSwitch>(200011, Kovan_PickupSwitchRecord_Write(kBHTypePickup));
  Send(kBHMsgDisablePickups, 200011, 999, 0, {});
  EXPECT_FALSE(plainPickup->IsEnabled());
  EXPECT_TRUE(keptPickup->IsEnabled());
  EXPECT_EQ(BH_PickupSwitch_Find(200011)->GetTargetType(), kBHTypePickup);
  // With 0 as the writer's second argument the target type reads back as 0, although kBHTypePickup
  // was passed.
  EXPECT_EQ(Make<BH_PickupSwitch>(200012, Kovan_PickupSwitchRecord_Write(kBHTypePickup, 0))->GetTargetType(),
            0u);
}

}  // namespace
