// The player's cover moves on a client human's controller: every one is in the human move
// table; the entry and exit take only payloads long enough for their place (64 and 56
// bytes); what may cut each off; the three speeds along cover; the grenades' and the
// peek's hand-overs and the flags they leave; stepping out ends in the leaving phase.
#include "game/characters/BH_PlayerCoverMoves.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "tests/game/BH_CoverTestSupport.h"

namespace {

constexpr uint32_t kGuid = 101030;
constexpr uint32_t kSegment = 101021;

class PlayerCoverMovesTest : public BH_CoverTest {
 protected:
  PlayerCoverMovesTest() : BH_CoverTest(kGuid, kSegment) {}
  // Sends a start message from the human to himself. False means either that no move has this id
  // or that the move refused the payload, so a test that expects a refusal leans on the table
  // test, which shows that the ids are found. The message only borrows the payload, which must
  // live until the call returns.
  bool Start(uint32_t id, const std::vector<uint8_t>& payload) {
    Kovan_ReceivedMessage message;
    message.m_uId = kKovanMsgStartMove;
    message.m_uSource = message.m_uDestination = kGuid;
    message.m_pPayload = payload.data();
    message.m_uSize = static_cast<uint32_t>(payload.size());
    Kovan_Move* move = Controller().FindMove(id);
    return move != nullptr && Controller().StartMove(move, &message);
  }
  // Builds the shortest payload the plain moves take, eight bytes: the id in bytes 0 to 3 and the
  // word in bytes 6 and 7, both low byte first, with 4 and 5 left zero. A word of 0x0102 gives
  // bytes[6] = 0x02 and bytes[7] = 0x01.
  static std::vector<uint8_t> Plain(uint32_t id, uint16_t word = 0) {
    std::vector<uint8_t> bytes(8, 0);
    for (int32_t i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(id >> (8 * i));
    bytes[6] = static_cast<uint8_t>(word);
    bytes[7] = static_cast<uint8_t>(word >> 8);
    return bytes;
  }
  // Encodes a whole message and then cuts it to size, so a short payload is correct up to the cut
  // and can fail by its length only. The size must not exceed kBHCoverMoveBytes, or the copy would
  // read past the local array.
  static std::vector<uint8_t> CoverMessage(uint32_t id, Kovan_Vector3 position, uint32_t size) {
    BH_CoverMoveMessage message;
    message.m_uMove = id;
    message.m_xPosition = position;
    message.m_uSegmentId = kSegment;
    uint8_t bytes[kBHCoverMoveBytes];
    message.Encode(bytes);
    return std::vector<uint8_t>(bytes, bytes + size);
  }
  // Steps the human's controller alone, not the world; six default frames make 0.3 seconds.
  void Frames(int32_t count, float dt = 0.05f) {
    for (int32_t i = 0; i < count; ++i) Controller().Update(dt);
  }
};

TEST_F(PlayerCoverMovesTest, EveryCoverMoveIsInTheHumansTable) {
  // The fixed count notices a row added or lost; the loop by itself would also pass on an empty
  // table.
  ASSERT_EQ(BH_PlayerCoverMoves_Count(), 20);
  for (int32_t i = 0; i < BH_PlayerCoverMoves_Count(); ++i) {
    const BH_CoverMoveRow& row = BH_PlayerCoverMoves_Row(i);
    const Kovan_Move* move = Controller().FindMove(row.m_uId);
    ASSERT_NE(move, nullptr) << row.m_pszName;
    EXPECT_STREQ(move->GetName(), row.m_pszName);
  }
}

TEST_F(PlayerCoverMovesTest, EntryNeedsItsWholePayloadAndTakesTheSegment) {
  EXPECT_FALSE(Start(kBHMoveEnterCoverPlayer, CoverMessage(kBHMoveEnterCoverPlayer, {3.6f, 0, 0.85f}, 63)));
  // A refused entry must leave the cover state untouched, so the segment is still 0 here.
  EXPECT_EQ(m_pxHuman->GetCover().GetSegmentId(), 0u);
  ASSERT_TRUE(Start(kBHMoveEnterCoverPlayer, CoverMessage(kBHMoveEnterCoverPlayer, {3.6f, 0, 0.85f}, 64)));
  EXPECT_EQ(m_pxHuman->GetCover().GetSegmentId(), kSegment);
  EXPECT_TRUE(m_pxHuman->GetCover().m_bEntering);
  EXPECT_TRUE(m_pxHuman->IsCrouching()) << "low cover crouches the human";
  const Kovan_MovePositionBlend* blend = Controller().GetCurrentMove()->GetPositionBlend();
  ASSERT_NE(blend, nullptr);
  EXPECT_FLOAT_EQ(blend->m_xTarget.x, 3.6f);
  EXPECT_FLOAT_EQ(blend->m_fDuration, kBHCoverEntrySeconds);
  const Kovan_Move* entry = Controller().GetCurrentMove();
  EXPECT_FALSE(entry->CanBeInterruptedBy(kBHMoveIdleInCoverPlayer));
  EXPECT_FALSE(entry->CanBeInterruptedBy(kBHMoveEnterCoverPlayer));
  EXPECT_TRUE(entry->CanBeInterruptedBy(kBHMoveExitCoverPlayer));
  // Idle follows once the blend is done.
  Frames(6);
  // No message asked for idle: the entry starts it by itself at its end and clears its flag.
  EXPECT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  EXPECT_FALSE(m_pxHuman->GetCover().m_bEntering);
}

TEST_F(PlayerCoverMovesTest, ExitTakesFiftySixBytesAndCannotBeCutOff) {
  // The segment is set directly on the cover state, so the exit is tried without an entry having
  // run.
  m_pxHuman->GetCover().SetSegmentId(kSegment);
  EXPECT_FALSE(Start(kBHMoveExitCoverPlayer, CoverMessage(kBHMoveExitCoverPlayer, {0, 0, 0}, 55)));
  ASSERT_TRUE(Start(kBHMoveExitCoverPlayer, CoverMessage(kBHMoveExitCoverPlayer, {0, 0, 0}, 56)));
  const Kovan_Move* exit = Controller().GetCurrentMove();
  for (int32_t i = 0; i < BH_PlayerCoverMoves_Count(); ++i) {
    EXPECT_FALSE(exit->CanBeInterruptedBy(BH_PlayerCoverMoves_Row(i).m_uId));
  }
  // Set after the exit has started, so the 5 below can come only from the move running to its end.
  // Unlike the entry, the exit starts no move after it, and the current id falls to 0.
  m_pxHuman->SetCoverPhase(3);
  Frames(4);
  EXPECT_EQ(Current(), 0u);
  EXPECT_EQ(m_pxHuman->GetCoverPhase(), 5u) << "stepping out hands over to leaving cover";
}

TEST_F(PlayerCoverMovesTest, AlongTheCoverStepWalkAndRunTakeThreeTwoAndOneSecondsOverTwoUnits) {
  m_pxHuman->GetCover().SetSegmentId(kSegment);
  // From x = 1.6 to the target at 3.6 is 2 units, so the durations 3, 2 and 1 mean speeds of 2/3,
  // 1 and 2 units a second.
  const struct {
    uint32_t move;
    float seconds;
  } cases[] = {
      {kBHMoveMovingInCoverStep, 3.0f}, {kBHMoveMovingInCoverWalk, 2.0f}, {kBHMoveMovingInCoverRun, 1.0f}};
  for (const auto& c : cases) {
    // Facing left the target is 0.4 short of the segment's end, 0.15 off it: (3.6, 0, 0.85).
    m_pxHuman->SetTransform({1.6f, 0, 0.85f}, Kovan_Matrix33::Identity());
    // Ends the move left from the previous turn, so that the new one is not judged by what may
    // interrupt it.
    Controller().StopCurrentMove(true, true);
    ASSERT_TRUE(Start(c.move, Plain(c.move)));
    const Kovan_MovePositionBlend* blend = Controller().GetCurrentMove()->GetPositionBlend();
    ASSERT_NE(blend, nullptr);
    EXPECT_NEAR(blend->m_xTarget.x, 3.6f, 1e-5f);
    EXPECT_NEAR(blend->m_xTarget.z, 0.85f, 1e-5f);
    EXPECT_NEAR(blend->m_fDuration, c.seconds, 1e-5f);
    EXPECT_TRUE(m_pxHuman->GetCover().m_bMovingInCover);
  }
  // Facing right the run goes the other way: 0.4 from the start.
  m_pxHuman->SetTransform({2.4f, 0, 0.85f}, Kovan_Matrix33::Identity());
  Controller().StopCurrentMove(true, true);
  ASSERT_TRUE(Start(kBHMoveMovingInCoverRun, Plain(kBHMoveMovingInCoverRun, kBHCoverWordRight)));
  // From 2.4 to 0.4 is 2 units again, so the run takes the same 1 second in this direction.
  EXPECT_NEAR(Controller().GetCurrentMove()->GetPositionBlend()->m_xTarget.x, 0.4f, 1e-5f);
  EXPECT_NEAR(Controller().GetCurrentMove()->GetPositionBlend()->m_fDuration, 1.0f, 1e-5f);
  Controller().StopCurrentMove(true, true);
  // Stopping the move from outside has to clear the flag too, or a run that was cut off would
  // leave the human marked as moving.
  EXPECT_FALSE(m_pxHuman->GetCover().m_bMovingInCover);
}

TEST_F(PlayerCoverMovesTest, GrenadesHandBackToWhereTheyWereThrownFrom) {
  m_pxHuman->GetCover().SetSegmentId(kSegment);
  const struct {
    uint32_t throwMove;
    uint32_t after;
  } cases[] = {{kBHMoveThrowGrenadeInCover, kBHMovePeekInCoverPlayer},
               {kBHMoveThrowGrenadeBlindInCover, kBHMoveIdleInCoverPlayer}};
  // Both throws cut off a peek, yet the blind one ends in idle: what follows depends on the kind
  // of throw, not on the move that was running before it.
  for (const auto& c : cases) {
    ASSERT_TRUE(Start(kBHMovePeekInCoverPlayer, Plain(kBHMovePeekInCoverPlayer)));
    ASSERT_TRUE(Start(c.throwMove, Plain(c.throwMove)));
    EXPECT_TRUE(m_pxHuman->GetCover().m_bThrowing);
    Frames(2);
    EXPECT_EQ(Current(), c.after) << std::hex << c.throwMove;
    EXPECT_FALSE(m_pxHuman->GetCover().m_bThrowing);
  }
}

TEST_F(PlayerCoverMovesTest, PeekingAndItsExit) {
  m_pxHuman->GetCover().SetSegmentId(kSegment);
  ASSERT_TRUE(Start(kBHMoveEnterPeekInCoverPlayer, Plain(kBHMoveEnterPeekInCoverPlayer)));
  EXPECT_TRUE(m_pxHuman->IsPeeking());
  // The camera mode tells the two stages apart: 2 while going into the peek, 4 once the peek
  // itself runs.
  EXPECT_EQ(static_cast<BH_Move_Human*>(Controller().GetCurrentMove())->GetCameraMode(), 2);
  Frames(2);
  ASSERT_EQ(Current(), kBHMovePeekInCoverPlayer);
  EXPECT_EQ(static_cast<BH_Move_Human*>(Controller().GetCurrentMove())->GetCameraMode(), 4);
  ASSERT_TRUE(Start(kBHMoveExitPeekInCoverPlayer, Plain(kBHMoveExitPeekInCoverPlayer)));
  // An idle request cannot cut the way out short, although the move goes on to idle by itself two
  // frames later.
  EXPECT_FALSE(Controller().GetCurrentMove()->CanBeInterruptedBy(kBHMoveIdleInCoverPlayer));
  Frames(2);
  EXPECT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  EXPECT_FALSE(m_pxHuman->IsPeeking());
  EXPECT_FALSE(m_pxHuman->IsThirdExposure());
}

TEST_F(PlayerCoverMovesTest, AShortMessageStartsNoCoverMove) {
  for (int32_t i = 0; i < BH_PlayerCoverMoves_Count(); ++i) {
    const uint32_t id = BH_PlayerCoverMoves_Row(i).m_uId;
    std::vector<uint8_t> bytes = Plain(id);
    // Seven bytes hold the whole id but only half of the word at bytes 6 and 7, so even the moves
    // that need no place must refuse them.
    bytes.resize(7);
    EXPECT_FALSE(Start(id, bytes)) << BH_PlayerCoverMoves_Row(i).m_pszName;
  }
}

}  // namespace

namespace {

// The client human hands the turn request to its rig.
TEST_F(PlayerCoverMovesTest, TheHumanTakesTheTurnRequestOfFourBytesOnly) {
  // Each slot has its own number, so the animation that comes back names the slot chosen: -3.0 has
  // to give 31, the fifth.
  constexpr uint32_t kTurns[kBHRigTurnSlots] = {11, 12, 21, 22, 31, 32};
  m_pxHuman->GetRig().SetTurnAnimations(kTurns);
  uint8_t payload[4];
  Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(-3.0f), payload);
  Kovan_Message message{};
  message.m_uId = kBHMsgRigTurn;
  message.m_pPayload = payload;
  // The buffer already holds a complete float, so only the stated length can cause the refusal.
  // The same message passes once the length is 4.
  message.m_uLength = 3;
  EXPECT_FALSE(m_pxHuman->HandleMessage(&message));
  EXPECT_EQ(m_pxHuman->GetRig().GetTurnAnimation(), 0u);
  message.m_uLength = 4;
  EXPECT_TRUE(m_pxHuman->HandleMessage(&message));
  EXPECT_EQ(m_pxHuman->GetRig().GetTurnAnimation(), 31u);
}

}  // namespace
