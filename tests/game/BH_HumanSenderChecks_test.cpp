// What the host lets other machines ask of a human: one table of messages from the
// controlling client, another client and the host, and the payloads too short to read.
#include "game/characters/BH_HumanSenderChecks.h"

#include "game/characters/moves/BH_IncapacitatedMoves.h"
#include "game/characters/moves/BH_LadderMoves.h"

#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_ThrowMessages.h"
#include "tests/game/BH_HumanTestSupport.h"

namespace {

// Puts hand-built messages to the sender check and compares its verdict with a table, along with
// its refusal counter and the answer of the game's entity message hook. A second test sends a
// resurrection through the fixture to see what reaches the human. The check learns which machine
// controls a player from a query function that the fixture installs and removes around each test,
// and the table's human carries the player value that this query knows.
constexpr uint32_t kGuid = 100743;
constexpr uint32_t kOther = 100744;
constexpr uint32_t kPlayer = 5;
constexpr int32_t kHost = 0, kController = 1, kStranger = 2;

// Both values must match. Machine 1 with player 5 is the controller, while machine 2 with player 5
// is a stranger. The host, machine 0, gets false here as well, so what it is allowed cannot come
// from this query.
bool IsPlayersMachine(int32_t machine, uint32_t player) {
  return machine == kController && player == kPlayer;
}

class HumanSenderCheckTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    BH_HumanSenderCheck_SetPlayerQuery(IsPlayersMachine);
  }
  void TearDown() override {
    // The query is set through a free function and would outlast the fixture, so it is taken out
    // before the base tears down; otherwise a later test would still get this file's answers.
    BH_HumanSenderCheck_SetPlayerQuery(nullptr);
    BH_HumanTest::TearDown();
  }
};

TEST_F(HumanSenderCheckTest, OnlyTheControllingMachineSteersAndOnlyTheHostDecidesLifeAndDeath) {
  Kovan_HumanRecordDesc record = Record();
  // The flag and the player value belong together: the flag marks a human steered by a player, and
  // the value is the one for which IsPlayersMachine names machine 1.
  record.m_xCharacter.m_xActor.m_uActorFlags = 1 | kBHActorPlayerControlled;
  record.m_xCharacter.m_xActor.m_uPlayerValue = kPlayer;
  Place(kGuid, record);
  struct Case {
    const char* what;
    uint16_t id;
    // The short rows come from the host or from a controller whose full-length message of the same
    // id passes, so that the refusal falls on the length and not on the sender.
    uint32_t length;
    // The destination is kGuid in every row, so in the death and finish rows this field tells whom
    // the message is about. The controller passes with kGuid and fails with kOther, while the host
    // passes with kOther.
    uint32_t source;
    int32_t machine;
    // The check refuses by named rules and lets other ids through: the last row sends 0x80FE from
    // the stranger and still expects true.
    bool accepted;
  };
  const Case cases[] = {
      {"state from the controller", kBHMsgControllerState, 96, kGuid, kController, true},
      {"state from another client", kBHMsgControllerState, 96, kGuid, kStranger, false},
      {"state from the host", kBHMsgControllerState, 96, kGuid, kHost, true},
      {"state of 95 bytes from the host", kBHMsgControllerState, 95, kGuid, kHost, false},
      {"resurrection from the controller", kBHMsgResurrect, 0, kGuid, kController, false},
      {"resurrection from another client", kBHMsgResurrect, 0, kGuid, kStranger, false},
      {"resurrection from the host", kBHMsgResurrect, 0, kGuid, kHost, true},
      {"death from the controller about itself", kBHMsgDieNow, 0, kGuid, kController, true},
      {"death from the controller about another", kBHMsgDieNow, 0, kOther, kController, false},
      {"death from another client", kBHMsgDieNow, 0, kGuid, kStranger, false},
      {"death from the host", kBHMsgDieNow, 0, kOther, kHost, true},
      {"finish from the controller about itself", kBHMsgFinishOff, 4, kGuid, kController, true},
      {"finish from the controller about another", kBHMsgFinishOff, 4, kOther, kController, false},
      {"finish from another client", kBHMsgFinishOff, 4, kGuid, kStranger, false},
      {"finish from the host", kBHMsgFinishOff, 4, kOther, kHost, true},
      {"finish of 3 bytes from the host", kBHMsgFinishOff, 3, kOther, kHost, false},
      {"grab from another client", kBHMsgGrabLadder, 0, kGuid, kStranger, false},
      {"climb from the controller", kBHMsgClimb, 12, kGuid, kController, true},
      {"climb of 8 bytes from the controller", kBHMsgClimb, 8, kGuid, kController, false},
      {"sentry gun taken by the controller", kBHMsgUseSentryGun, 4, kGuid, kController, true},
      {"sentry gun taken by another client", kBHMsgUseSentryGun, 4, kGuid, kStranger, false},
      {"sentry gun of 3 bytes from the controller", kBHMsgUseSentryGun, 3, kGuid, kController, false},
      {"sentry gun left by the controller", kBHMsgLeaveSentryGun, 0, kGuid, kController, true},
      {"sentry gun left by another client", kBHMsgLeaveSentryGun, 0, kGuid, kStranger, false},
      {"rounds counted by the controller", kBHMsgItemUseNotice, 16, kGuid, kController, true},
      {"rounds counted by another client", kBHMsgItemUseNotice, 16, kGuid, kStranger, false},
      {"a count of 15 bytes from the controller", kBHMsgItemUseNotice, 15, kGuid, kController, false},
      {"an item started by the controller", kBHMsgItemStartNotice, 16, kGuid, kController, true},
      {"an item started by another client", kBHMsgItemStartNotice, 16, kGuid, kStranger, false},
      {"an item action asked by the controller", kBHMsgItemActionRequest, 16, kGuid, kController, false},
      {"an item action asked by the host", kBHMsgItemActionRequest, 16, kGuid, kHost, true},
      {"a projectile from the controller", kBHMsgThrowGrenade, 72, kGuid, kController, true},
      {"a projectile from another client", kBHMsgThrowGrenade, 72, kGuid, kStranger, false},
      {"a projectile of 71 bytes from the host", kBHMsgThrowGrenade, 71, kGuid, kHost, false},
      {"a shot from the ground on the controller's machine", kBHMsgIncapacitatedFire, 0, kGuid, kController, true},
      {"a shot from the ground on another client", kBHMsgIncapacitatedFire, 0, kGuid, kStranger, false},
      {"a shot from the ground on the host", kBHMsgIncapacitatedFire, 0, kGuid, kHost, true},
      {"the lead asked for by the controller", kBHMsgLeadSquad, 0, kGuid, kController, false},
      {"the lead asked for by the host", kBHMsgLeadSquad, 0, kGuid, kHost, true},
      {"an area to sweep from another client", kBHMsgSweepArea, 12, kGuid, kStranger, false},
      {"an item request for the agent from the controller", kBHMsgAgentUseItem, 0, kGuid, kController, false},
      {"an item action for the agent from another client", kBHMsgAgentItemAction, 0, kGuid, kStranger, false},
      {"a grenade thrown by the controller", kBHMsgSpawnEntity, 56, kGuid, kController, true},
      {"a grenade thrown by another client", kBHMsgSpawnEntity, 56, kGuid, kStranger, false},
      {"a grenade request of 55 bytes from the host", kBHMsgSpawnEntity, 55, kGuid, kHost, false},
      {"the rope taken on the controller's machine", kBHMsgRopeTaken, 0, kGuid, kController, false},
      {"the rope taken on the host", kBHMsgRopeTaken, 0, kGuid, kHost, true},
      {"a throw's line from the controller", kBHMsgSay, 4, kGuid, kController, true},
      {"a throw's line from another client", kBHMsgSay, 4, kGuid, kStranger, false},
      {"a line of 3 bytes from the host", kBHMsgSay, 3, kGuid, kHost, false},
      {"an id the rules do not name", 0x80FE, 4, kGuid, kStranger, true},
  };
  // As long as the longest message in the table, 96 bytes, so no row claims more bytes than there
  // are.
  uint8_t payload[96] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Message message{};
    message.m_uId = c.id;
    message.m_uDestination = kGuid;
    message.m_uSource = c.source;
    message.m_iSenderMachine = c.machine;
    message.m_pPayload = payload;
    message.m_uLength = c.length;
    // The counter runs on from row to row, so it is read before the verdict and compared as a
    // difference.
    const uint32_t before = BH_HumanSenderCheck_RefusedCount();
    EXPECT_EQ(BH_HumanSenderCheck_Accepts(message), c.accepted);
    EXPECT_EQ(BH_HumanSenderCheck_RefusedCount() - before, c.accepted ? 0u : 1u)
        << "every refusal is counted";
    // Asked only after the difference has been checked, so that a refusal the hook may count
    // itself cannot upset it.
    if (!c.accepted) {
      EXPECT_FALSE(BH_Hooks_AcceptEntityMessage(&message)) << "the game's hook refuses it too";
    }
  }
}

TEST_F(HumanSenderCheckTest, ARefusedMessageLeavesTheHumanAsItWas) {
  BH_TestHuman* human = Place(kGuid, Record());
  human->SetHealth(0.0f);
  // The two sends differ only in the machine. The second one raising the health to 100 shows that
  // the first failed because of its sender and not because the message was malformed.
  Send(kBHMsgResurrect, kGuid, kGuid, 0x8033, {}, kStranger);
  EXPECT_FLOAT_EQ(human->GetHealth(), 0.0f);
  Send(kBHMsgResurrect, kGuid, kGuid, 0x8033, {}, kHost);
  EXPECT_FLOAT_EQ(human->GetHealth(), 100.0f);
}

}  // namespace
