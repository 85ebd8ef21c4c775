// Who may send which game message to the host's and a client's handler: a networked host
// with this machine (slot 0) and two client machines, each with one player whose
// character the host made, and every rule as one table of cases.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_GameMessageChecks.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_VibrationEffects.h"
#include "game/player/BH_LocalPlayer.h"
#include "tests/game/BH_FlowTestSupport.h"

namespace {

constexpr int32_t kThisMachine = 0;
constexpr uint32_t kPlayerA = 1001;
constexpr uint32_t kPlayerB = 1002;
constexpr uint32_t kCharacterA = 5001;
constexpr uint32_t kCharacterB = 5002;
// SetUp gives this guid neither a machine nor a player record, so a sender naming it cannot be
// matched to a player.
constexpr uint32_t kNotAPlayerGuid = 1500;

// One row of a rule table: who sends what, and whether the check lets it through. Source and named
// are separate because some rules look at the message's source and others at the guid inside the
// payload.
struct SenderCase {
  // An index into m_aiMachines, which Message turns into the slot the session handed out.
  int32_t machine;  // 1: A's, 2: B's, 0: this one
  uint16_t id;
  uint32_t source;
  // Copied only when length is at least 4. In the row with length 3 the payload is three zero
  // bytes, whatever is named.
  uint32_t named;   // the payload's first word
  uint32_t length;  // the payload's bytes
  bool accepted;
};

class BH_GameMessageChecksTest : public BH_FlowTest {
 protected:
  void SetUp() override {
    BH_FlowTest::SetUp();
    // Static because the engine is given its address, which has to stay valid until TearDown sets
    // the pointer back to null.
    static Kovan_NetMessagingFunctions net = {};
    // Sends are dropped, since these tests look only at what is accepted or refused.
    net.AddToSendQueue = [](int32_t, Kovan_Message*) {};
    Kovan_Net_SetMessagingFunctions(&net);
    Kovan_NetSessionSettings settings;
    settings.m_bNetworked = true;
    settings.m_pfnServerHandler = BH_Game_HostMessageHandler;
    settings.m_uCapacity = 4;
    // Three machines: this one and the two added below. The session has to run before machines can
    // be added to it.
    settings.m_uMachineCount = 3;
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
    m_aiMachines[1] = AddMachine(kPlayerA, kCharacterA);
    m_aiMachines[2] = AddMachine(kPlayerB, kCharacterB);
    // The refusal count outlives a single test, so it is set to zero here; the last test relies on
    // this when it expects exactly 1.
    BH_GameMessageCheck_ResetCount();
  }
  void TearDown() override {
    // The records live in the host seam rather than in the session, so they are cleared
    // separately, before the base fixture takes down its own state.
    BH_Seams_Get().m_pxHost->ClearPlayerRecords();
    Kovan_Net_SessionEnd();
    Kovan_Net_SetMessagingFunctions(nullptr);
    BH_FlowTest::TearDown();
  }
  // Builds both links a check can follow: the session ties the player to the machine, and the
  // host's record ties the player to its character. The character's id is stored only in that
  // record, so a message sent as a character can be traced to a machine only through it.
  static int32_t AddMachine(uint32_t player, uint32_t character) {
    const int32_t machine = Kovan_Net_AddMachine(1);
    Kovan_Net_AddPlayerToMachine(player, machine);
    BH_HostSeam& host = *BH_Seams_Get().m_pxHost;
    host.CreatePlayerRecord(player);
    host.FindPlayerRecord(player)->m_uCharacterId = character;
    return machine;
  }
  // The message points into m_auPayload, so it holds only until the next call refills that buffer.
  // A length of 0 gives a null payload.
  Kovan_Message Message(const SenderCase& c) {
    m_auPayload.assign(c.length, 0);
    if (c.length >= 4) std::memcpy(m_auPayload.data(), &c.named, 4);
    Kovan_Message message{};
    message.m_uId = c.id;
    message.m_uSource = c.source;
    message.m_uLength = c.length;
    message.m_pPayload = c.length > 0 ? m_auPayload.data() : nullptr;
    message.m_iSenderMachine = m_aiMachines[c.machine];
    return message;
  }
  // Runs each row through one side's check and holds it to two results: the answer itself, and a
  // refusal count that rises by exactly one when the row is refused and stays put when it is
  // accepted.
  void Check(const SenderCase* cases, size_t count, bool (*accepts)(const Kovan_Message&)) {
    for (size_t i = 0; i < count; ++i) {
      const SenderCase& c = cases[i];
      SCOPED_TRACE(testing::Message()
                   << "case " << i << ": 0x" << std::hex << c.id << std::dec << " from machine " << c.machine
                   << ", source " << c.source << ", naming " << c.named);
      // Read anew for each row because the count keeps growing over the table; only the difference
      // belongs to this row.
      const uint32_t refusedBefore = BH_GameMessageCheck_RefusedCount();
      EXPECT_EQ(accepts(Message(c)), c.accepted);
      EXPECT_EQ(BH_GameMessageCheck_RefusedCount(), refusedBefore + (c.accepted ? 0u : 1u))
          << "refusals counted";
    }
  }

  // The entries for the two clients stay at -1 until SetUp stores the slots it gets.
  int32_t m_aiMachines[3] = {kThisMachine, -1, -1};
  std::vector<uint8_t> m_auPayload;
};

TEST_F(BH_GameMessageChecksTest, TheHostActsOnARemoteMachinesMessageOnlyForThatMachinesOwnPlayers) {
  // Rows mostly come in pairs that differ in one value, so a failure points at one rule. A loaded
  // message naming A passes with 4 payload bytes and is refused with 8 or 0. The length rule binds
  // this machine too: its ready message passes with 4 bytes and fails with 3, though guid 1000 has
  // no record from SetUp.
  const SenderCase cases[] = {
      // Only the host's own logic ends the level or the game.
      {0, kBHMsgLevelComplete, 0, 0, 0, true},
      {1, kBHMsgLevelComplete, kPlayerA, 0, 0, false},
      {0, kBHMsgGameOver, 0, 0, 0, true},
      {1, kBHMsgGameOver, kPlayerA, 0, 0, false},
      // Loaded and ready: the named guid must be a player of the sender's machine.
      {1, kBHMessagePlayerLoaded, kPlayerA, kPlayerA, 4, true},
      {1, kBHMessagePlayerLoaded, kPlayerA, kPlayerB, 4, false},
      {1, kBHMessagePlayerLoaded, kPlayerA, kPlayerA, 8, false},
      {1, kBHMessagePlayerLoaded, kPlayerA, 0, 0, false},
      {2, kBHMsgPlayerReady, kPlayerB, kPlayerB, 4, true},
      {2, kBHMsgPlayerReady, kPlayerB, kPlayerA, 4, false},
      {2, kBHMsgPlayerReady, kPlayerA, kNotAPlayerGuid, 4, false},
      {0, kBHMsgPlayerReady, 1000, 1000, 4, true},
      {0, kBHMsgPlayerReady, 1000, 1000, 3, false},
      // Spawn and grant requests: the source must be the machine's player.
      {1, kBHMsgPlayerSpawnRequest, kPlayerA, 0, kBHPlayerSpawnRequestBytes, true},
      {1, kBHMsgPlayerSpawnRequest, kPlayerB, 0, kBHPlayerSpawnRequestBytes, false},
      {1, kBHMsgPlayerSpawnRequest, kCharacterA, 0, kBHPlayerSpawnRequestBytes, false},
      {2, kBHMsgPlayerAccepted, kPlayerB, 0, 0, true},
      {2, kBHMsgPlayerAccepted, kPlayerA, 0, 0, false},
      // Squad orders and zone updates: the machine's player or its character.
      {1, kBHMsgFollowGoTo, kPlayerA, 0, 0, true},
      {1, kBHMsgFollowGoTo, kCharacterA, 0, 0, true},
      {1, kBHMsgFollowGoTo, kCharacterB, 0, 0, false},
      {2, kBHMsgFollowPlayer, kCharacterB, 0, 0, true},
      {2, kBHMsgFollowPlayer, kPlayerA, 0, 0, false},
      {1, kBHMsgAIZoneUpdate, kCharacterA, 0, 0, true},
      {1, kBHMsgAIZoneUpdate, kNotAPlayerGuid, 0, 0, false},
      // World environment and scripted vibration: the host's own scripts only.
      {0, kBHMsgWorldEnvironment, 0, 0, kBHWorldEnvironmentPayloadBytes, true},
      {1, kBHMsgWorldEnvironment, kPlayerA, 0, kBHWorldEnvironmentPayloadBytes, false},
      {0, kBHMsgScriptedVibration, 0, 0, 32, true},
      {0, kBHMsgScriptedVibration, 0, 0, 28, false},
      {2, kBHMsgScriptedVibration, kPlayerB, 0, 32, false},
      // Messages without a rule pass.
      {1, kBHMsgReturnToFrontEnd, kPlayerA, 0, 0, true},
  };
  Check(cases, std::size(cases), BH_GameMessageCheck_HostAccepts);
}

TEST_F(BH_GameMessageChecksTest, AClientTakesTheHostsAnnouncementsOnlyFromTheServersMachine) {
  // Sizes must match exactly: a match state 4 bytes short and a kill record 4 bytes long are
  // refused even from machine 0. The last row comes from a client's machine and still passes, so
  // the sender rule covers particular messages and not whatever arrives.
  const SenderCase cases[] = {
      {0, kBHMsgMatchState, 0, 0, kBHMatchStatePayloadBytes, true},
      {0, kBHMsgMatchState, 0, 0, kBHMatchStatePayloadBytes - 4, false},
      {1, kBHMsgMatchState, kPlayerA, 0, kBHMatchStatePayloadBytes, false},
      {0, kBHMsgKillRecord, 0, 0, kBHKillRecordPayloadBytes, true},
      {0, kBHMsgKillRecord, 0, 0, kBHKillRecordPayloadBytes + 4, false},
      {2, kBHMsgKillRecord, kPlayerB, 0, kBHKillRecordPayloadBytes, false},
      {1, kBHMsgWorldEnvironment, kPlayerA, 0, kBHWorldEnvironmentPayloadBytes, false},
      {1, kBHMsgDamageEvent, kPlayerA, 0, kBHDamagePayloadBytes, false},
      {0, kBHMsgDamageEvent, 0, 0, kBHDamagePayloadBytes, true},
      {2, kBHMsgSurfaceImpact, kPlayerB, 0, 0, false},
      {2, kBHMsgFoliageSphere, kPlayerB, 0, 0, false},
      {2, kBHMsgFoliageSegment, kPlayerB, 0, 0, false},
      {1, kBHMsgExplosion, kPlayerA, 0, 0, false},
      {1, kBHMsgRestartLevel, kPlayerA, 0, 0, true},
  };
  Check(cases, std::size(cases), BH_GameMessageCheck_ClientAccepts);
}

// The handlers themselves act on nothing a check refused.
TEST_F(BH_GameMessageChecksTest, ARefusedLevelEndFromAClientLeavesTheLevelRunning) {
  SenderCase c{1, kBHMsgLevelComplete, kPlayerA, 0, 0, false};
  Kovan_Message message = Message(c);
  EXPECT_FALSE(BH_Game_HostMessageHandler(&message));
  EXPECT_FALSE(BH_GameFlow_GetOutcome().m_bLevelComplete);
  // Tells a refusal by the check apart from a handler that merely did nothing with the message:
  // both would return false and leave the level running, but only the check counts.
  EXPECT_EQ(BH_GameMessageCheck_RefusedCount(), 1u);
}

}  // namespace
