// The paired finishing moves on a client human's controller (no model, so the animation
// adds no root offset): the start message is read only whole, each move puts the
// character at the message's place and marks it while it runs, the victim dies exactly
// once (0x80B2 naming the attacker) even when stopped before its kill event, and a start
// that fails kills nobody.
#include "game/characters/moves/BH_KillMoves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "tests/game/BH_CoverTestSupport.h"

namespace {

// Runs the finishing moves through a client human's controller and judges them by the move left
// current, the marks on the human and the messages that go out. AStart fills a start message,
// Deliver encodes it and hands it to the controller, and Record, put in place of the animation
// link's Send, logs what is sent in g_axSent. DeathsTold then counts the deaths in that log. The
// log is global and grows until it is cleared, so a count covers everything since the last clear.
constexpr uint32_t kGuid = 105120;
constexpr uint32_t kWall = 105121;
constexpr uint32_t kAttacker = 105122;

struct Sent {
  uint32_t id, source, destination;
  std::vector<uint8_t> payload;
};
std::vector<Sent> g_axSent;

// Copies the payload bytes, because the tests look at them long after the sending call has
// returned.
bool Record(uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) {
  g_axSent.push_back({id, source, destination, std::vector<uint8_t>(payload, payload + size)});
  return true;
}

BH_KillMoveStart AStart(uint32_t move) {
  BH_KillMoveStart start;
  start.m_uMove = move;
  start.m_uAnimation = 0x1234;
  start.m_uCameraPath = 7;
  start.m_uBloodAnimation = 8;
  start.m_uBloodEffect = 9;
  start.m_xPosition = {3.0f, -1.0f, 2.0f};
  // Of unit length (0.7071 squared, twice, makes 1), as a start whose turn has no length is
  // refused by the reader.
  start.m_xOrientation = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
  start.m_uAttacker = kAttacker;
  start.m_uExtraHash = 10;
  start.m_uExtraInteger = 11;
  return start;
}

class KillMovesTest : public BH_CoverTest {
 protected:
  KillMovesTest() : BH_CoverTest(kGuid, kWall) {}
  void SetUp() override {
    BH_CoverTest::SetUp();
    g_axSent.clear();
    m_pxBefore = &Kovan_Anim_GetMessageLink();
    // Starts from a copy of the link in use, so that only Send changes and its other members keep
    // working.
    m_xLink = *m_pxBefore;
    m_xLink.Send = Record;
    Kovan_Anim_SetMessageLink(&m_xLink);
  }
  void TearDown() override {
    // The former link goes back before the base class tears down, so nothing sent from then on
    // reaches Record.
    Kovan_Anim_SetMessageLink(m_pxBefore);
    BH_CoverTest::TearDown();
  }
  // The server's 0x80AF as the client hands it to the controller (message 161).
  void Deliver(const uint8_t* bytes, uint32_t size) {
    // The size is passed on as given, which lets a test hand over a message cut short.
    const Kovan_ReceivedMessage message{kKovanMsgStartMove, m_uGuid, m_uGuid, 0, bytes, size};
    Controller().HandleMessage(message);
  }
  void Deliver(const BH_KillMoveStart& start) {
    uint8_t bytes[kBHKillMoveStartBytes];
    BH_KillMoveStart_Write(start, bytes);
    Deliver(bytes, kBHKillMoveStartBytes);
  }
  // Counts the death messages logged since the last clear and checks that each is from and to this
  // human and carries the attacker's guid as its four bytes.
  int32_t DeathsTold() const {
    int32_t told = 0;
    for (const Sent& sent : g_axSent) {
      if (sent.id != kBHMsgFinishOff) continue;
      ++told;
      EXPECT_EQ(sent.source, m_uGuid);
      EXPECT_EQ(sent.destination, m_uGuid);
      EXPECT_EQ(sent.payload.size(), 4u);
      // A failed EXPECT does not stop the function, so this keeps a shorter payload from being
      // read past its end.
      if (sent.payload.size() == 4) {
        EXPECT_EQ(Kovan_LoadLittleEndian32(sent.payload.data()), kAttacker);
      }
    }
    return told;
  }

  const Kovan_Anim_MessageLink* m_pxBefore = nullptr;
  Kovan_Anim_MessageLink m_xLink;
};

TEST(KillMoveStartTest, ReadsBackWhatItWritesAndOnlyAWholeSoundMessage) {
  const BH_KillMoveStart start = AStart(kBHMoveKillMoveVictim);
  uint8_t bytes[kBHKillMoveStartBytes];
  BH_KillMoveStart_Write(start, bytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 8), 0x1234u) << "the animation at offset 8";
  // The position takes 12 bytes from offset 24 and the turn 16 from offset 36, so the attacker
  // follows at 36 + 16 = 52.
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 52), kAttacker) << "the attacker at offset 52";
  BH_KillMoveStart read;
  ASSERT_TRUE(BH_KillMoveStart_Read(bytes, kBHKillMoveStartBytes, &read));
  EXPECT_EQ(std::memcmp(&read.m_xPosition, &start.m_xPosition, sizeof start.m_xPosition), 0);
  EXPECT_NEAR(read.m_xOrientation.y, start.m_xOrientation.y, 1e-6f);
  EXPECT_EQ(read.m_uCameraPath, 7u);
  EXPECT_EQ(read.m_uBloodEffect, 9u);
  EXPECT_EQ(read.m_uExtraInteger, 11u);

  struct Case {
    const char* what;
    uint32_t size;
    int32_t badWord;  // a float word made NaN or zero, -1 none
    bool zeroTurn;
  };
  const Case cases[] = {{"one byte short", 63, -1, false},
                        {"one byte long", 65, -1, false},
                        {"a position that is not a number", 64, 0, false},
                        {"a turn of no length", 64, -1, true}};
  for (const Case& c : cases) {
    // One byte larger than a message, so that the case of size 65 still lies inside the buffer.
    uint8_t bad[kBHKillMoveStartBytes + 1] = {};
    std::memcpy(bad, bytes, kBHKillMoveStartBytes);
    // 0x7fc00000 is the bit pattern of a float NaN; word 0 lands at offset 24, the first component
    // of the position.
    if (c.badWord >= 0) Kovan_StoreLittleEndian32(0x7fc00000u, bad + 24 + 4 * c.badWord);
    if (c.zeroTurn) std::memset(bad + 36, 0, 16);
    EXPECT_FALSE(BH_KillMoveStart_Read(bad, c.size, &read)) << c.what;
  }
}

TEST_F(KillMovesTest, EachSideStandsAtTheKillPlaceMarkedUntilItsMoveEnds) {
  struct Case {
    uint32_t move;
    uint32_t mark;
    bool syncsBody;
  };
  // The attacker has to come first: the log is not cleared between the cases, so the count is 0
  // after the attacker and 1 after the victim.
  for (const Case& c : {Case{kBHMoveKillMoveAttacker, kBHClientKillMoveAttacker, false},
                        Case{kBHMoveKillMoveVictim, kBHClientKillMoveVictim, true}}) {
    const auto* move = dynamic_cast<const BH_Move_Human*>(Controller().FindMove(c.move));
    ASSERT_NE(move, nullptr) << "every client actor has both";
    SCOPED_TRACE(move->GetName());
    EXPECT_TRUE(move->CanAutoStart());
    EXPECT_TRUE(move->CanBeInterruptedBy(0));
    EXPECT_EQ(move->GetMoveFlags() & kBHMoveAimLockMask, 0u);
    EXPECT_EQ((move->GetMoveFlags() & kBHMoveSyncBodyOnRelease) != 0, c.syncsBody);

    const BH_KillMoveStart start = AStart(c.move);
    Deliver(start);
    ASSERT_EQ(Current(), c.move);
    // The marks are looked at before the first Update, since that frame already ends the move and
    // takes them off.
    EXPECT_NE(m_pxHuman->GetStateFlags() & c.mark, 0u);
    EXPECT_TRUE(m_pxHuman->IsInKillMove());
    EXPECT_LT((Controller().GetPosition() - start.m_xPosition).Length(), 1e-5f);
    // A quaternion and its negative are the same turn, so the dot product may be 1 or -1 and only
    // its size counts.
    EXPECT_NEAR(std::fabs(Controller().GetOrientation().Dot(start.m_xOrientation)), 1.0f, 1e-5f);
    Controller().Update(0.05f);
    EXPECT_EQ(Current(), 0u) << "with no model to play on, over in its first frame";
    EXPECT_FALSE(m_pxHuman->IsInKillMove()) << "the mark comes off with the move";
    EXPECT_EQ(DeathsTold(), c.move == kBHMoveKillMoveVictim ? 1 : 0) << "only the victim dies";
  }
}

// No Update runs in this test, so both deaths come from a move being ended early: first by another
// start, then by a stop.
TEST_F(KillMovesTest, AVictimStoppedBeforeItsKillEventStillDiesOnce) {
  Deliver(AStart(kBHMoveKillMoveVictim));
  ASSERT_EQ(Current(), kBHMoveKillMoveVictim);
  EXPECT_TRUE(m_pxHuman->IsKillMoveVictim());
  Deliver(AStart(kBHMoveKillMoveVictim));
  EXPECT_EQ(DeathsTold(), 1) << "a second start ends the first, whose victim dies";
  // Clears away the first victim's death, so that the counts below belong to the second start
  // alone, which is still running.
  g_axSent.clear();
  EXPECT_EQ(DeathsTold(), 0) << "no kill event yet";
  Controller().StopMoveQuietly();
  EXPECT_EQ(DeathsTold(), 1);
  EXPECT_FALSE(m_pxHuman->IsKillMoveVictim());
  // Nothing is running any more, so this stop must not tell the death again.
  Controller().StopMoveQuietly();
  EXPECT_EQ(DeathsTold(), 1) << "once";
}

TEST_F(KillMovesTest, AStartThatCannotBeReadStartsNothingAndKillsNobody) {
  BH_KillMoveStart noAnimation = AStart(kBHMoveKillMoveVictim);
  // The message is whole here and only its animation id is zero; the second attempt below is a
  // sound message with 60 of its 64 bytes.
  noAnimation.m_uAnimation = 0;
  Deliver(noAnimation);
  EXPECT_EQ(Current(), 0u);
  uint8_t shortMessage[kBHKillMoveStartBytes];
  BH_KillMoveStart_Write(AStart(kBHMoveKillMoveVictim), shortMessage);
  Deliver(shortMessage, kBHKillMoveStartBytes - 4);
  EXPECT_EQ(Current(), 0u);
  EXPECT_FALSE(m_pxHuman->IsInKillMove());
  EXPECT_EQ(DeathsTold(), 0);
}

// On the machine that runs the game only its own server starts a finishing move on a
// character: a start another machine sends is refused, the host's own plays.
TEST_F(KillMovesTest, TheStartIsTakenOnlyFromTheHost) {
  ASSERT_TRUE(Kovan_Net_IsHost());
  uint8_t bytes[kBHKillMoveStartBytes];
  BH_KillMoveStart_Write(AStart(kBHMoveKillMoveVictim), bytes);
  // Machine 2 goes first, while no move is running, so that a current move of 0 shows the refusal;
  // after the host's start the victim's move would still be current.
  for (const int32_t machine : {2, 0}) {
    SCOPED_TRACE(machine);
    Kovan_Message message{};
    message.m_uId = kBHMsgKillMoveStart;
    message.m_uSource = message.m_uDestination = m_uGuid;
    message.m_iSenderMachine = machine;
    message.m_pPayload = bytes;
    message.m_uLength = kBHKillMoveStartBytes;
    // Goes in through the human, where the sender's machine is part of the message, and not
    // straight to the controller as Deliver does.
    m_pxHuman->HandleMessage(&message);
    EXPECT_EQ(Current(), machine == 0 ? kBHMoveKillMoveVictim : 0u);
    EXPECT_EQ(m_pxHuman->IsKillMoveVictim(), machine == 0);
  }
}

}  // namespace
