// The ladder and rope moves on a client human's controller (no model, so every step is
// over in its first frame): getting on places the character at the ladder as the
// server's grab describes it, the climbing steps hand the lead over, the climb by the
// stick keeps to its two still poses inside the dead zone, nothing holds on again while
// the foot of the ladder is left, and a rope never lets the character below its end.
#include "game/characters/moves/BH_LadderMoves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/moves/Kovan_Move.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanLadders.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "tests/game/BH_CoverTestSupport.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 104890;
constexpr uint32_t kWall = 104891;
constexpr float kFrame = 0.05f;
// A 4-unit ladder standing at x = 5, z = 1 (the top has the smaller y), facing -z.
const Kovan_Vector3 kTop{5.0f, -4.0f, 1.0f};
const Kovan_Vector3 kBottom{5.0f, 0.0f, 1.0f};
const Kovan_Vector3 kFacing{0.0f, 0.0f, -1.0f};

class LadderMovesTest : public BH_CoverTest {
 protected:
  LadderMovesTest() : BH_CoverTest(kGuid, kWall) {}
  // The server's 0x80BB as the host sends it.
  bool Grab(uint32_t state, bool rope) {
    Kovan_LadderGrabDesc grab;
    grab.m_uState = state;
    for (int i = 0; i < 3; ++i) {
      grab.m_afTop[i] = (&kTop.x)[i];
      grab.m_afBottom[i] = (&kBottom.x)[i];
      grab.m_afFacing[i] = (&kFacing.x)[i];
    }
    grab.m_bRope = rope;
    return Deliver(kBHMsgLadderGrabbed, Kovan_LadderGrab_Write(grab));
  }
  bool Climb(uint32_t state, float input) { return Deliver(kBHMsgClimb, Kovan_ClimbRecord_Write(state, 0.5f, input)); }
  bool Deliver(uint16_t id, const Kovan_Bytes& payload) {
    Kovan_Message message{};
    message.m_uId = id;
    message.m_uSourceType = kBHTypeHuman;
    message.m_pPayload = const_cast<uint8_t*>(payload.data());
    message.m_uLength = static_cast<uint32_t>(payload.size());
    return m_pxHuman->HandleMessage(&message);
  }
  // Message 161 as the server sends it to the twin.
  void StartMove(uint32_t id) {
    Kovan_MoveMessage start;
    start.m_uMove = id;
    uint8_t bytes[kKovanMovePayloadBytes];
    start.Encode(bytes);
    const Kovan_ReceivedMessage message{kKovanMsgStartMove, m_uGuid, m_uGuid, 0, bytes, kKovanMovePayloadBytes};
    Controller().HandleMessage(message);
  }
  const BH_Move_Human* Move(uint32_t id) { return dynamic_cast<const BH_Move_Human*>(Controller().FindMove(id)); }
};

TEST_F(LadderMovesTest, EveryLadderAndRopeRowOfTheMoveTableIsMadeUnderItsName) {
  const BH_HumanMoveRow* rows = BH_HumanMoves_Rows();
  int32_t ladderRows = 0;
  for (int32_t i = 0; i < kBHHumanMoveCount; ++i) {
    const std::string name = rows[i].m_pszName;
    if (name.find("Ladder") == std::string::npos && name.find("Rope") == std::string::npos) continue;
    ++ladderRows;
    const Kovan_Move* move = Controller().FindMove(rows[i].m_uId);
    ASSERT_NE(move, nullptr) << name;
    EXPECT_EQ(name, move->GetName());
    EXPECT_TRUE(move->CanAutoStart()) << name << " waits for the cutscene";
  }
  EXPECT_EQ(ladderRows, 12);
  // The rope mount hands over to the climb down by itself; the mounts keep the camera's mode.
  EXPECT_EQ(Move(kBHMoveMountRopeTop)->FindAutoStartLinkedMove(), Controller().FindMove(kBHMoveClimbRopeDown));
  EXPECT_EQ(Move(kBHMoveLadderTopOn)->GetCameraMode(), -1);
  EXPECT_EQ(Move(kBHMoveMountRopeTop)->GetCameraMode(), -1);
}

TEST_F(LadderMovesTest, GettingOnPlacesTheCharacterAtTheLadderFacingIt) {
  struct Case {
    const char* what;
    uint32_t state;
    bool rope;
    uint32_t move;
    Kovan_Vector3 at;
    uint32_t after;  // the move current once the mount is over
  };
  const Case cases[] = {
      {"at the foot", kBHLadderMountBottom, false, kBHMoveMountLadderBottom, kBottom + kFacing * 1.31f, 0},
      {"from the top", kBHLadderMountTop, false, kBHMoveLadderTopOn, kTop - kFacing * 0.554f, 0},
      {"onto the rope", kBHLadderMountTop, true, kBHMoveMountRopeTop,
       Kovan_Vector3{kTop.x, kTop.y + 1.2f, kTop.z} + kFacing * 0.1375f, kBHMoveClimbRopeDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_pxHuman->SetLeadHand(true);
    ASSERT_TRUE(Grab(c.state, c.rope));
    ASSERT_EQ(Current(), c.move);
    EXPECT_LT((Controller().GetPosition() - c.at).Length(), 1e-4f);
    const Kovan_Vector3 forward = Controller().GetOrientation().RotateVector({0.0f, 0.0f, 1.0f});
    EXPECT_GT(Kovan_Dot(forward, kFacing), 0.9999f);
    EXPECT_EQ(Move(c.move)->GetMoveFlags() & kBHMoveAimLockMask, 0u);
    Controller().Update(kFrame);
    EXPECT_EQ(Current(), c.after) << "the mount did not end (or hand over)";
    if (!c.rope) {
      EXPECT_FALSE(m_pxHuman->GetLeadHand()) << "a mount starts with the lead hand clear";
    }
    Controller().StopMoveQuietly();
  }
}

TEST_F(LadderMovesTest, TwoStepsUpHandTheLeadOverAndBack) {
  ASSERT_TRUE(Grab(kBHLadderMountBottom, false));
  Controller().Update(kFrame);
  m_pxHuman->SetLeadHand(false);
  const uint32_t expected[] = {0xa28f1287, 0xda13577a};
  for (uint32_t animation : expected) {
    StartMove(kBHMoveClimbLadderUp);
    ASSERT_EQ(Current(), kBHMoveClimbLadderUp);
    EXPECT_EQ(Move(kBHMoveClimbLadderUp)->GetChosenAnimation(), animation);
    Controller().Update(kFrame);
    EXPECT_EQ(Current(), 0u);
  }
  EXPECT_FALSE(m_pxHuman->GetLeadHand()) << "two steps left the other hand leading";
}

TEST(BH_MoveClimbLadder, TheStickStepsBetweenTheStillPosesOutsideItsDeadZone) {
  struct Case {
    uint32_t state;
    float input;
    bool ends;
    uint32_t next;
  };
  const Case cases[] = {
      {0, 0.1f, true, 0},      {0, -0.1f, true, 0},      {0, 0.1001f, true, 3},  {0, -0.2f, false, 4},
      {1, 0.1f, true, 1},      {1, 0.5f, false, 2},      {1, -0.5f, false, 5},   {3, -1.0f, false, 3},
      {3, 0.0f, true, 1},      {3, 1.0f, true, 2},       {4, -1.0f, true, 5},    {2, 1.0f, false, 2},
      {2, 1.0f, true, 3},      {5, 0.0f, true, 0},       {5, -1.0f, true, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BH_Move_ClimbLadder::NextState(c.state, c.input, c.ends), c.next)
        << "state " << c.state << " input " << c.input << (c.ends ? " at the step's end" : "");
  }
  // Up twice from the first still pose: through the second pose back to the first.
  uint32_t state = 0;
  for (int step = 0; step < 2; ++step) state = BH_Move_ClimbLadder::NextState(state, 1.0f, true);
  EXPECT_EQ(state, 2u);
  EXPECT_EQ(BH_Move_ClimbLadder::NextState(state, 0.0f, true), 0u);
  EXPECT_EQ(BH_Move_ClimbLadder::AnimationOf(0), 0x6201dde7u);
  EXPECT_EQ(BH_Move_ClimbLadder::AnimationOf(3), 0xa28f1287u);
}

TEST_F(LadderMovesTest, HoldingOnClimbsByTheServersStickAndNotWhileTheFootIsLeft) {
  ASSERT_TRUE(Grab(kBHLadderMountBottom, false));
  Controller().Update(kFrame);
  StartMove(kBHMoveClimbLadder);
  ASSERT_EQ(Current(), kBHMoveClimbLadder);
  const auto* climb = dynamic_cast<const BH_Move_ClimbLadder*>(Controller().FindMove(kBHMoveClimbLadder));
  ASSERT_TRUE(Climb(kBHLadderHold, 0.1f));
  Controller().Update(kFrame);
  EXPECT_EQ(climb->GetState(), 0u) << "exactly 0.1 climbed";
  ASSERT_TRUE(Climb(kBHLadderClimbUp, 1.0f));
  Controller().Update(kFrame);
  EXPECT_EQ(climb->GetState(), 3u);
  EXPECT_EQ(climb->GetChosenAnimation(), 0xa28f1287u);
  Controller().Update(kFrame);
  EXPECT_EQ(climb->GetState(), 2u) << "the step up did not lead on to the next";
  EXPECT_EQ(Current(), kBHMoveClimbLadder) << "holding on is persistent";
  // The dismount at the foot is not cut short by itself, and holding on cannot start.
  StartMove(kBHMoveDismountLadderBottom);
  ASSERT_EQ(Current(), kBHMoveDismountLadderBottom);
  EXPECT_FALSE(Controller().FindMove(kBHMoveDismountLadderBottom)->CanBeInterruptedBy(kBHMoveDismountLadderBottom));
  StartMove(kBHMoveClimbLadder);
  EXPECT_NE(Current(), kBHMoveClimbLadder);
}

TEST_F(LadderMovesTest, TheDismountEndsTheClimbAndTheRopeNeverLetsTheCharacterBelowItsEnd) {
  ASSERT_TRUE(Grab(kBHLadderMountTop, true));
  Controller().Update(kFrame);
  ASSERT_EQ(Current(), kBHMoveClimbRopeDown);
  // Carried past the bottom (y grows downward), the climb down holds it at the end.
  Controller().SetPosition({kBottom.x, kBottom.y + 0.5f, kBottom.z});
  Controller().Update(kFrame);
  EXPECT_FLOAT_EQ(Controller().GetPosition().y, kBottom.y);
  EXPECT_LE(Controller().GetVelocity().y, 0.0f);
  StartMove(kBHMoveDismountRopeBottom);
  ASSERT_EQ(Current(), kBHMoveDismountRopeBottom);
  EXPECT_NE(m_pxHuman->GetRequests() & kBHRequestRigReset, 0u) << "the rig is not asked to reset";
  Controller().Update(kFrame);
  EXPECT_EQ(Current(), 0u);
  EXPECT_EQ(m_pxHuman->GetLadderState(), 0u) << "still on the rope after its dismount";
}

}  // namespace
