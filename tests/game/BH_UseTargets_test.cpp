// The local player's use targets and pickups: the reach test's horizontal radius and its
// inclusive height limit, which usable object is the target (the later of two), that a
// use of kind 1 uses nothing while kind 0 sends the use message with the user and the
// secondary flag, and that collecting needs a pickup.
#include "game/player/BH_UseTargets.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

TEST(PickupReachTest, HorizontalRadiusAndTheHeightLimit) {
  // Nothing stands between the pickups and the sight point (a level an earlier case loaded
  // may have left its geometry).
  Kovan_Physics_GetEnvironment().Free();
  const Kovan_Vector3 actor{0, 0, 0};
  const struct {
    Kovan_Vector3 pickup;
    bool inReach;
  } cases[] = {
      {{0.5f, -2.0f, 0}, true},    // 2.0 above (y points down): the limit is inclusive
      {{0.5f, -2.01f, 0}, false},  // 2.01 is not
      {{0.5f, 2.0f, 0}, true},
      {{1.0f, 0, 0}, false},  // the horizontal distance squared must be below the radius value
      {{0.99f, 0, 0}, true},
  };
  for (const auto& c : cases) {
    float distance = -1.0f;
    EXPECT_EQ(BH_Pickup_InReach(c.pickup, actor, 1.0f, &distance, {0, -1.5f, 0}), c.inReach) << c.pickup.y;
    EXPECT_FLOAT_EQ(distance, c.pickup.x * c.pickup.x);
  }
}

// The server object a use message goes to.
class RecordingTarget : public Kovan_ServerEntity {
 public:
  explicit RecordingTarget(uint32_t guid) : Kovan_ServerEntity(guid) {}
  bool HandleMessage(Kovan_Message* message) override {
    m_auIds.push_back(message->m_uId);
    m_axPayloads.emplace_back(message->m_pPayload, message->m_pPayload + message->m_uLength);
    return true;
  }
  std::vector<uint16_t> m_auIds;
  std::vector<std::vector<uint8_t>> m_axPayloads;
};

class UseTargetTest : public BH_ObjectsTest {};

TEST_F(UseTargetTest, TheLaterOfTwoQualifyingObjectsIsUsedByKindZeroOnly) {
  BH_UsableObject objects[3];
  for (uint32_t i = 0; i < 3; ++i) {
    objects[i].m_uGuid = 101035 + i;
    objects[i].m_bEnabled = objects[i].m_bInRange = true;
    objects[i].m_uUsableFlags = 0x3;
  }
  objects[2].m_bAimedAt = false;  // the last is not looked at
  BH_UseTargetFinder finder(101030);
  EXPECT_FALSE(finder.Use(0, objects, 3)) << "nothing before the first update";
  finder.Update(objects, 3);
  EXPECT_EQ(finder.GetTarget(0), 101036u);
  EXPECT_EQ(finder.GetTarget(1), 999u);
  auto* target = new RecordingTarget(101036);
  EXPECT_FALSE(finder.Use(1, objects, 3));
  EXPECT_TRUE(target->m_auIds.empty());
  EXPECT_TRUE(finder.Use(0, objects, 3));
  ASSERT_EQ(target->m_auIds.size(), 1u);
  EXPECT_EQ(target->m_auIds[0], kBHMsgUse);
  ASSERT_EQ(target->m_axPayloads[0].size(), kBHUseBytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(target->m_axPayloads[0].data() + 4), 101030u);
  EXPECT_EQ(target->m_axPayloads[0][8], 1);
  objects[0].m_uUsableFlags = objects[1].m_uUsableFlags = 0x1;  // no longer usable
  finder.Update(objects, 3);
  EXPECT_EQ(finder.GetTarget(0), 999u);
  delete target;
}

TEST(UseTargetMoveTest, OnlyNoMoveOrTheIdleInCoverLeavesTheOwnerFreeToUse) {
  EXPECT_TRUE(BH_UseTargetFinder::IsTargetMoveFree(0));
  EXPECT_TRUE(BH_UseTargetFinder::IsTargetMoveFree(kBHMoveIdleInCoverPlayer));
  EXPECT_FALSE(BH_UseTargetFinder::IsTargetMoveFree(kBHMoveEnterCoverPlayer));
  EXPECT_FALSE(BH_UseTargetFinder::IsTargetMoveFree(kBHMovePeekInCoverPlayer));
}

TEST_F(UseTargetTest, CollectingNeedsAPickup) {
  BH_PickupCollector collector(101030);
  collector.FindNearest({0, 0, 0}, {0, -1.5f, 0});
  EXPECT_EQ(collector.GetNearest(), 999u);
  EXPECT_FALSE(collector.Collect());
}

}  // namespace
