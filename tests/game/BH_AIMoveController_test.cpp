// The soldier's movement blackboard: the attack token counted across controllers, the
// visited cover points, the ordered cover point and its previous one, the move and face
// targets, and the one-word records of the controller and the order record.
#include "game/ai/BH_AIMoveController.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIOrderRecord.h"

namespace {

TEST(AIMoveController, TheAttackTokenIsCountedOncePerHolderAndNeverBelowZero) {
  // The count is shared by every controller in the process, so each check is relative to this
  // starting value instead of assuming it is 0.
  const int32_t before = BH_AIMoveController_GetAttackTokenCount();
  BH_AIMoveController first, second;
  first.SetAttackToken(true);
  first.SetAttackToken(true);
  EXPECT_TRUE(first.HasAttackToken());
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), before + 1) << "taken twice, counted once";
  second.SetAttackToken(false);
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), before + 1) << "never held: nothing given back";
  second.SetAttackToken(true);
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), before + 2);
  first.SetAttackToken(false);
  first.SetAttackToken(false);
  EXPECT_FALSE(first.HasAttackToken());
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), before + 1) << "given back twice, counted once";
  // The second controller is the last holder here, so the count goes from before + 1 to before. A
  // reset that only cleared the flag would leave the count raised for good.
  second.Reset();
  EXPECT_FALSE(second.HasAttackToken());
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), before) << "a reset gives the token back";
  {
    // The inner scope ends the holder's life before the count is read again below; it never gives
    // the token back itself.
    BH_AIMoveController holder;
    holder.SetAttackToken(true);
  }
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), before) << "so does the destructor";
}

TEST(AIMoveController, TwoCoverPointsAreListedAsVisitedAndAThirdIsIgnored) {
  BH_AIMoveController controller;
  EXPECT_FALSE(controller.IsVisited(kBHControllerNone)) << "an empty list holds nothing, not even its fillers";
  controller.AddVisited(4);
  controller.AddVisited(9);
  // The list is full with 4 and 9. The newcomer is dropped and neither of them is pushed out, so
  // the count stays at 2.
  controller.AddVisited(12);
  EXPECT_EQ(controller.m_iVisitedCount, 2);
  EXPECT_TRUE(controller.IsVisited(4));
  EXPECT_TRUE(controller.IsVisited(9));
  EXPECT_FALSE(controller.IsVisited(12));
  controller.ClearVisited();
  EXPECT_EQ(controller.m_iVisitedCount, 0);
  EXPECT_FALSE(controller.IsVisited(4));
  // The same point that was refused above is accepted now, which shows that clearing frees the
  // slots for new points.
  controller.AddVisited(12);
  EXPECT_TRUE(controller.IsVisited(12));
}

TEST(AIMoveController, TheOrderedCoverPointKeepsThePreviousOne) {
  BH_AIMoveController controller;
  // The return value is the point being replaced, so the first order on a fresh controller returns
  // the "none" value.
  EXPECT_EQ(controller.SetCoverPoint(3), kBHControllerNone);
  EXPECT_EQ(controller.SetCoverPoint(5), 3u);
  EXPECT_EQ(controller.m_uOrderedCoverPoint, 5u);
  EXPECT_EQ(controller.m_uPreviousCoverPoint, 3u);
}

TEST(AIMoveController, AMoveTargetIsNotArrivedAndAFacePositionFillsAllThreePoints) {
  BH_AIMoveController controller;
  // Set by hand so that the false checked below can only come from SetMoveTarget.
  controller.m_bArrived = true;
  controller.SetMoveTarget({1.0f, 2.0f, 3.0f});
  EXPECT_TRUE(controller.m_bMoveTargetSet);
  EXPECT_FALSE(controller.m_bArrived);
  EXPECT_EQ(controller.m_xMoveTarget.z, 3.0f);
  controller.SetFacePosition({4.0f, 0.0f, -1.0f});
  EXPECT_TRUE(controller.m_bFaceTargetSet);
  for (const Kovan_Vector3& face : controller.m_axFacePoints) {
    EXPECT_EQ(face.x, 4.0f);
    EXPECT_EQ(face.z, -1.0f);
  }
}

// The blackboards' contents are not saved: each writes one word (0) and reads one back.
TEST(AIMoveController, TheBlackboardsRecordsAreOneWord) {
  BH_AIMoveController controller;
  // A known value in place before loading: if Load stored its word, the 7 checked at the end would
  // have become 0x1234.
  controller.SetCoverPoint(7);
  BH_AIOrderRecord order;
  Kovan_BufferStream out(64);
  controller.Save(out);
  order.Save(out);
  ASSERT_EQ(out.Tell(), 8);
  const uint32_t words[2] = {0x1234, 0x5678};
  Kovan_BufferStream in(static_cast<const void*>(words), sizeof(words));
  controller.Load(in);
  order.Load(in);
  // Each Load has to consume exactly its own 4 bytes, or the record read after it would start at
  // the wrong offset.
  EXPECT_EQ(in.Tell(), 8);
  EXPECT_FALSE(in.IsInError());
  EXPECT_EQ(controller.m_uOrderedCoverPoint, 7u) << "what it read changes nothing";
  EXPECT_EQ(order.GetCount(), 0);
}

}  // namespace
