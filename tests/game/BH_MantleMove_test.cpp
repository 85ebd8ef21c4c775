// The vault over an edge on a client human's controller: its 44-byte start carries the
// target and the animations; the character reaches the target in a quarter of a second,
// facing as the message says (or as it faced), and what no machine should send is refused.
#include "game/characters/moves/BH_MantleMove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/anim/moves/Kovan_Move.h"
#include "tests/game/BH_CoverTestSupport.h"
#include "tools/characters/Kovan_MantleWriter.h"

namespace {

constexpr uint32_t kGuid = 104880;
constexpr uint32_t kWall = 104881;
// A quarter second is five of these frames, so the test can stop at three, before the end, and at
// six, after it.
constexpr float kFrame = 0.05f;
const Kovan_Vector3 kTarget{1.0f, -0.001f, 2.5f};

Kovan_Quaternion QuarterTurn() {
  Kovan_Quaternion q;
  q.SetAxisAngle(1.5707964f, {0.0f, 1.0f, 0.0f});
  return q;
}

// The quarter turn is filled in even when facing is false. Only the flag decides whether it is
// used, so a vault that ignored the flag would end up facing the wrong way.
BH_MantleStart Vault(bool facing) {
  BH_MantleStart start;
  start.m_uFlags = facing ? kBHMoveUseOrientation : 0;
  start.m_xPosition = kTarget;
  start.m_xOrientation = QuarterTurn();
  start.m_uPrimary = 0x11111111;
  start.m_uAlternative = 0x22222222;
  return start;
}

// The writer is given no length, so the buffer must already have the full message size.
std::vector<uint8_t> Bytes(const BH_MantleStart& start) {
  std::vector<uint8_t> payload(kBHMantleMessageBytes);
  BH_MantleStart_Write(start, payload.data());
  return payload;
}

class MantleMoveTest : public BH_CoverTest {
 protected:
  MantleMoveTest() : BH_CoverTest(kGuid, kWall) {}
  // Message 161 as the human's own machine or the host passes it on.
  void Send(const std::vector<uint8_t>& payload) {
    // The message only points at the payload. That is enough because it is handled before this
    // call returns, while the caller's bytes still exist.
    const Kovan_ReceivedMessage message{kKovanMsgStartMove, m_uGuid, m_uGuid, 0, payload.data(),
                                        static_cast<uint32_t>(payload.size())};
    Controller().HandleMessage(message);
  }
  void Run(float seconds) {
    // The small margin absorbs the rounding of repeated additions. For 0.15 it gives exactly three
    // frames, where a sum falling just short of 0.15 would add a fourth.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) Controller().Update(kFrame);
  }
  // Null when no mantle is running or the move is of another type, so check Current before using
  // the result.
  const BH_Move_Human* Mantle() {
    return dynamic_cast<const BH_Move_Human*>(Controller().FindMove(kBHMoveMantle));
  }
};

TEST_F(MantleMoveTest, TheVaultReachesItsTargetInAQuarterSecondFacingAsTheMessageSays) {
  struct Case {
    bool facing;
    uint32_t aimLock;
  };
  for (const Case c : {Case{true, kBHMoveAimLockForward}, Case{false, 0u}}) {
    SCOPED_TRACE(c.facing ? "with the facing" : "without it");
    // The character's own facing (the controller keeps the last vault's).
    const Kovan_Quaternion before = Kovan_Quaternion::FromMatrix33(Controller().GetOwner()->GetOrientation());
    Send(Bytes(Vault(c.facing)));
    ASSERT_EQ(Current(), kBHMoveMantle);
    EXPECT_TRUE(m_pxHuman->IsMantling());
    // A vault that is told its facing also locks the aim forward, while one that keeps its own
    // facing sets no aim lock.
    EXPECT_EQ(Mantle()->GetMoveFlags() & kBHMoveAimLockMask, c.aimLock);
    // Three of the five frames: the move must still be running and the character still short of
    // the target. The three frames after that bring the total to 0.3 seconds, past the end.
    Run(0.15f);
    EXPECT_EQ(Current(), kBHMoveMantle) << "over before its quarter second";
    EXPECT_GT((Controller().GetPosition() - kTarget).Length(), 0.05f);
    Run(0.15f);
    EXPECT_NE(Current(), kBHMoveMantle) << "still vaulting past its quarter second";
    EXPECT_FALSE(m_pxHuman->IsMantling());
    EXPECT_LT((Controller().GetPosition() - kTarget).Length(), 1e-4f);
    const Kovan_Quaternion facing = c.facing ? QuarterTurn() : before;
    // The absolute value is needed because a quaternion and its negative are the same rotation, so
    // a dot product of -1 is also a match.
    EXPECT_GT(std::fabs(Controller().GetOrientation().Dot(facing)), 0.9999f);
  }
}

// Each payload has one defect: a byte too few, a byte too many, a position that is not a number, a
// rotation of zero length, or no animation at all.
TEST_F(MantleMoveTest, AStartThatIsNotExactlyAVaultStartsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::vector<uint8_t>> refused;
  std::vector<uint8_t> shorter = Bytes(Vault(true));
  shorter.pop_back();
  refused.push_back(shorter);
  std::vector<uint8_t> longer = Bytes(Vault(true));
  longer.push_back(0);
  refused.push_back(longer);
  // Sent without the facing flag, so the position is the only thing that can be refused.
  BH_MantleStart nowhere = Vault(false);
  nowhere.m_xPosition.x = nan;
  refused.push_back(Bytes(nowhere));
  // The facing flag is set so that the rotation counts. Four zeros have no length and so describe
  // no direction.
  BH_MantleStart noTurn = Vault(true);
  noTurn.m_xOrientation = {0.0f, 0.0f, 0.0f, 0.0f};
  refused.push_back(Bytes(noTurn));
  BH_MantleStart nothingToPlay = Vault(true);
  nothingToPlay.m_uPrimary = nothingToPlay.m_uAlternative = 0;
  refused.push_back(Bytes(nothingToPlay));
  const Kovan_Vector3 before = Controller().GetPosition();
  for (size_t i = 0; i < refused.size(); ++i) {
    Send(refused[i]);
    EXPECT_NE(Current(), kBHMoveMantle) << "case " << i;
    // Longer than a whole vault, so a move that started late would show too. The distance is
    // compared with exactly 0, as a refused start must not shift the character at all.
    Run(0.3f);
    EXPECT_EQ((Controller().GetPosition() - before).Length(), 0.0f) << "case " << i;
  }
}

TEST(BH_MantleStart, ReadsBackWhatItWrites) {
  BH_MantleStart start = Vault(true);
  // The echo bit shares the flags word with the orientation bit, so both must survive writing and
  // reading.
  start.m_uFlags |= kKovanMoveEcho;
  const std::vector<uint8_t> payload = Bytes(start);
  Kovan_MoveMessage head;
  // The general move header is decoded from the same bytes, so the mantle layout has to begin with
  // that header.
  ASSERT_TRUE(Kovan_MoveMessage::Decode(payload.data(), kBHMantleMessageBytes, &head));
  EXPECT_EQ(head.m_uMove, kBHMoveMantle);
  EXPECT_TRUE(head.IsEcho());
  BH_MantleStart read;
  ASSERT_TRUE(BH_MantleStart_Read(payload.data(), kBHMantleMessageBytes, &read));
  EXPECT_EQ(read.m_uFlags, start.m_uFlags);
  EXPECT_EQ(read.m_xPosition.z, kTarget.z);
  EXPECT_FLOAT_EQ(read.m_xOrientation.Dot(QuarterTurn()), 1.0f);
  EXPECT_EQ(read.m_uPrimary, 0x11111111u);
  EXPECT_EQ(read.m_uAlternative, 0x22222222u);
  // The same bytes as the tools' writer lays out.
  Kovan_MantleStartDesc desc;
  desc.m_uFlags = start.m_uFlags;
  const Kovan_Quaternion& q = start.m_xOrientation;
  const float target[3] = {kTarget.x, kTarget.y, kTarget.z}, facing[4] = {q.x, q.y, q.z, q.w};
  std::copy(target, target + 3, desc.m_afTarget);
  std::copy(facing, facing + 4, desc.m_afFacing);
  desc.m_uFirstPerson = start.m_uPrimary;
  desc.m_uThirdPerson = start.m_uAlternative;
  // Comparing with a second writer fixes the layout itself. Two fields swapped in both the write
  // and the read would pass the checks above, but not this one.
  EXPECT_EQ(Kovan_MantleStart_Write(desc), Kovan_Bytes(payload.begin(), payload.end()));
}

}  // namespace
