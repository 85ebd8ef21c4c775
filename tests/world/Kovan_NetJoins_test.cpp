/*
 * Drives the streaming of the world to joining players with chosen frame times and counts what
 * each player is sent. For a player on another machine a request queues a join, updates carry it
 * on in batches, and the ready callback reports its end. The counts outlive the fixture, so its
 * set-up clears them for each test.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/world/message/Kovan_NetJoins.h"
#include "tests/world/Kovan_WorldTestSupport.h"

namespace {

// Indexing adds a zero for a player not seen yet, so a test can ask about one that got nothing.
std::map<uint32_t, int>& Sent() {
  static std::map<uint32_t, int> sent;
  return sent;
}
std::vector<uint32_t>& Ready() {
  static std::vector<uint32_t> ready;
  return ready;
}

class Announced : public Kovan_ServerEntity {
 public:
  Announced() { SetType(40); }
  bool RecreateOnEnable() const override { return true; }
  void SendToMachine(uint32_t player, bool) override { ++Sent()[player]; }
};

class Kovan_NetJoinsTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    Kovan_Net_SessionEnd();
    StartSession(true, 1, 4);
    Sent().clear();
    Ready().clear();
    Kovan_Net_SetPlayerReadyCallback([](uint32_t player) { Ready().push_back(player); });
    for (int i = 0; i < 3; ++i) {
      const int32_t machine = Kovan_Net_AddMachine(1);
      m_auPlayers[i] = Kovan_Net_NextGuid(true);
      Kovan_Net_AddPlayerToMachine(m_auPlayers[i], machine);
    }
    // 25 is no multiple of the batch of 10, so a whole world takes batches of 10, 10 and 5.
    for (int i = 0; i < 25; ++i) (new Announced)->SetEnabled(true);
  }
  uint32_t m_auPlayers[3] = {};
};

TEST_F(Kovan_NetJoinsTest, TwoJoinsStreamTenEntitiesEveryTenthOfASecondAndAThirdWaits) {
  for (uint32_t player : m_auPlayers) Kovan_Net_RequestWorld(player);
  EXPECT_EQ(Kovan_Net_GetPendingJoinCount(), 3);
  Kovan_Net_Update(0.05f);
  EXPECT_EQ(Kovan_Net_GetActiveJoinCount(), 2);
  EXPECT_EQ(Sent()[m_auPlayers[0]], 10);
  EXPECT_EQ(Sent()[m_auPlayers[1]], 10);
  EXPECT_EQ(Sent()[m_auPlayers[2]], 0);
  Kovan_Net_Update(0.05f);
  EXPECT_EQ(Sent()[m_auPlayers[0]], 10) << "the next step is 0.1 s later";
  // Time adds up over frames: this 0.05 s completes the 0.1 s for the second batch, and the next
  // frame brings the last 5.
  Kovan_Net_Update(0.05f);
  Kovan_Net_Update(0.1f);
  EXPECT_EQ(Sent()[m_auPlayers[0]], 25);
  EXPECT_EQ(Sent()[m_auPlayers[1]], 25);
  EXPECT_EQ(Ready().size(), 2u);
  // The third join gets its place once the first two have ended, then needs three batches.
  for (int frame = 0; frame < 4; ++frame) Kovan_Net_Update(0.1f);
  EXPECT_EQ(Sent()[m_auPlayers[2]], 25);
  EXPECT_EQ(Ready().size(), 3u);
  EXPECT_EQ(Kovan_Net_GetActiveJoinCount(), 0);
}

// A host whose frames are slow streams the world at the pace of time, not of frames:
// a frame takes the steps it spanned, up to twenty.
TEST_F(Kovan_NetJoinsTest, ASlowFrameTakesTheStepsItSpanned) {
  for (int i = 0; i < 400; ++i) (new Announced)->SetEnabled(true);
  Kovan_Net_RequestWorld(m_auPlayers[0]);
  // After the first batch, 0.25 s gives two steps and 0.3 s three. 5 s spans fifty but gives
  // twenty, 200 entities, and the next frame adds only 10, so the excess is dropped. The 425
  // entities outlast the 270 sent.
  const struct {
    float seconds;
    int sent;
  } frames[] = {{0.05f, 10}, {0.25f, 30}, {0.3f, 60}, {5.0f, 260}, {0.1f, 270}};
  for (const auto& frame : frames) {
    Kovan_Net_Update(frame.seconds);
    EXPECT_EQ(Sent()[m_auPlayers[0]], frame.sent) << frame.seconds;
  }
}

TEST_F(Kovan_NetJoinsTest, ThisMachinesPlayerGetsTheWorldAtOnce) {
  Kovan_Net_RequestWorld(1000);
  // No update has run: the request itself sends everything.
  EXPECT_EQ(Sent()[1000], 25);
  EXPECT_EQ(Ready(), (std::vector<uint32_t>{1000}));
}

TEST_F(Kovan_NetJoinsTest, RemovedPlayerIsToldAndItsJoinEnds) {
  Kovan_Net_RequestWorld(m_auPlayers[0]);
  Kovan_Net_Update(0.05f);
  // Cleared here so that the one message counted below comes from the removal.
  Kovan_Test_ServerMessages().clear();
  EXPECT_TRUE(Kovan_Net_RemovePlayer(m_auPlayers[0], 3));
  EXPECT_EQ(Kovan_Net_GetActiveJoinCount(), 0);
  // The callback comes although only the first batch of 10 was sent.
  EXPECT_EQ(Ready(), (std::vector<uint32_t>{m_auPlayers[0]}));
  ASSERT_EQ(Kovan_Test_ServerMessages().size(), 1u);
  EXPECT_EQ(Kovan_Test_ServerMessages()[0].m_uId, kKovanMsgPlayerLeft);
  EXPECT_FALSE(Kovan_Net_RemovePlayer(1000, 3)) << "the host's own players stay";
  EXPECT_EQ(Kovan_Message_InUse(), 0u);
}

TEST_F(Kovan_NetJoinsTest, SuspendedPlayerGetsNoReplicationUpdates) {
  Kovan_Message update = {};
  update.m_uId = kKovanMsgReplicationUpdate;
  Kovan_Net_SuspendReplication(m_auPlayers[1]);
  Kovan_Net_SuspendReplication(1000);
  EXPECT_FALSE(Kovan_Net_AcceptsForPlayer(&update, m_auPlayers[1]));
  EXPECT_TRUE(Kovan_Net_AcceptsForPlayer(&update, 1000)) << "this machine's players are never suspended";
  Kovan_Net_ResumeReplication(m_auPlayers[1]);
  EXPECT_TRUE(Kovan_Net_AcceptsForPlayer(&update, m_auPlayers[1]));
}

}  // namespace
