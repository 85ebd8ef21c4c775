// A networked client's time-outs on the fake clock, and the host's admission of joining
// players: message 128, the spawn request, the per-frame step and the start message.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "game/flow/BH_GameSetup.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/player/BH_LocalPlayer.h"
#include "tests/game/BH_FlowTestSupport.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

// A networked client from the front end into "Loading", its loader not yet run.
class BH_NetworkedClientTest : public BH_FlowTest {
 protected:
  void SetUp() override {
    BH_FlowTest::SetUp();
    RunToFrontEnd();
    BH_GameSetupRecord& setup = BH_Game_GetSetup();
    setup.m_bNetworked = true;
    setup.m_bServer = false;
    // No host there, and this client's link on a port the system gave.
    char address[32];
    std::snprintf(address, sizeof(address), "127.0.0.1:%u", static_cast<unsigned>(net_test::FreePort()));
    BH_Game_SetServerAddress(address);
    Kovan_Net_SetLocalPort(net_test::FreePort());
    StartLevel();
    m_xPlatform.m_fFrameTime = 0.2f;
  }
  void TearDown() override {
    BH_Game_ResetSetup();
    BH_FlowTest::TearDown();
  }

  // Frames for this many seconds of the fake clock.
  void RunFor(float seconds) {
    for (float run = 0.0f; run < seconds - 1e-3f; run += m_xPlatform.m_fFrameTime) Frame();
  }
  void LoadAndWaitForGuid() {
    m_xPlatform.RunPendingThreads();
    Frame();
    Frame();
    ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionWaitForGuid);
  }
  void ReachInitialiseGame() {
    LoadAndWaitForGuid();
    Kovan_Net_ReceiveOwnGuid(1001);
    Frame();  // sees the guid
    Frame();  // enters "Initialise game"
    ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionInitialiseGame);
  }
  // The connection ended with the reason and the core machine went back to the front end.
  // The host's start message after `wait` seconds in "Initialise game", then the countdown.
  void PlayAfterAStartMessageAt(float wait) {
    ReachInitialiseGame();
    RunFor(wait);
    Kovan_Message* start = Kovan_Message_Alloc(kBHMsgStart, 0, 0, nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(BH_Game_ClientMessageHandler(start));
    Kovan_Message_Free(start);
    RunFor(4.6f);
    EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionInitialiseGame) << "the 5 s start countdown";
    RunFor(1.0f);
    EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  }
  // SIGTERM now: the program's loop ends within three frames, the client leaving.
  void ExpectAQuitToEndAtOnce() {
    m_xPlatform.m_bQuit = true;
    bool more = true;
    for (int32_t frames = 0; frames < 3 && more; ++frames) Frame(&more);
    EXPECT_FALSE(more) << "the program's loop ends";
    EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreShuttingDown);
    EXPECT_EQ(Connection().GetDisconnectReason(), kBHReasonLinkLost) << "a client leaving";
  }
  void ExpectEndedWith(int32_t reason) {
    EXPECT_NE(Core().GetCurrentIndex(), kBHCoreGame) << "back to the front end";
    EXPECT_EQ(Connection().GetDisconnectReason(), reason);
  }
};

// The wait for the host's permission is a limit for a host that is gone: 300 s of real
// time, whatever the game clock does (a loaded machine's clock ran short of it, and a slow
// host's permission came after the joiner had given up).
TEST_F(BH_NetworkedClientTest, WithoutTheHostsStartMessageInitialiseEndsAfter300RealSeconds) {
  ReachInitialiseGame();
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.Game.IsMPGame"));
  RunFor(299.4f);
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionInitialiseGame) << "not yet";
  RunFor(1.0f);
  ExpectEndedWith(kBHReasonTimedOut);
}

// A quit while the client waits on the host (for its guid, for the permission to start)
// ends the connection in a few frames instead of at the wait's own limit.
TEST_F(BH_NetworkedClientTest, AQuitWhileWaitingForTheGuidEndsAtOnce) {
  LoadAndWaitForGuid();
  RunFor(2.0f);
  ExpectAQuitToEndAtOnce();
}

TEST_F(BH_NetworkedClientTest, AQuitWhileWaitingForThePermissionToStartEndsAtOnce) {
  ReachInitialiseGame();
  RunFor(2.0f);
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionInitialiseGame);
  ExpectAQuitToEndAtOnce();
}

TEST_F(BH_NetworkedClientTest, TheStartTimeOutRunsOnRealTimeWhileTheGameClockIsStopped) {
  ReachInitialiseGame();
  m_xPlatform.m_bClockStopped = true;
  RunFor(200.0f);
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionInitialiseGame);
  RunFor(101.0f);
  ExpectEndedWith(kBHReasonTimedOut);
}

TEST_F(BH_NetworkedClientTest, TheStartMessageLetsTheClientPlayAfterItsCountdown) { PlayAfterAStartMessageAt(10.0f); }

// A slow host's permission, long past the 120 s the wait once had, still lets the client play.
TEST_F(BH_NetworkedClientTest, ASlowHostsStartMessageAfter200SecondsStillLetsTheClientPlay) {
  PlayAfterAStartMessageAt(200.0f);
}

struct SentToServer {
  uint16_t id;
  uint32_t source;
  std::vector<uint8_t> payload;
};

std::vector<SentToServer>& SentToHost() {
  static std::vector<SentToServer> sent;
  return sent;
}

// The local player of the client, as message 127 made it.
class PlayerOf1001 : public BH_LocalPlayerSeam {
 public:
  uint32_t GetId() override { return 1001; }
};

// Accepted by the host but not yet registered (spawn signal A only), the client says it
// is there again every 10 s of game time: message 128 with the guid it names, which the
// host checks against the sending machine's players.
TEST_F(BH_NetworkedClientTest, TheTenSecondResendOf128CarriesTheClientsGuid) {
  static Kovan_NetMessagingFunctions net = {};
  net.AddToSendQueue = [](int32_t, Kovan_Message* message) {
    SentToHost().push_back(
        {message->m_uId, message->m_uSource,
         std::vector<uint8_t>(message->m_pPayload, message->m_pPayload + message->m_uLength)});
  };
  static PlayerOf1001 player;  // the flow still asks it in the tear-down
  BH_Seams seams{};
  seams.m_pxLocalPlayer = &player;
  BH_Seams_Install(seams);
  ReachInitialiseGame();
  const Kovan_NetMessagingFunctions& before = Kovan_Net_GetMessagingFunctions();
  net.FlushSendQueues = before.FlushSendQueues;
  Kovan_Net_SetMessagingFunctions(&net);
  SentToHost().clear();
  BH_Connection_GetFlags().m_bSpawnSignalA = true;
  RunFor(25.0f);
  Kovan_Net_SetMessagingFunctions(&before);
  std::vector<SentToServer> announces;
  for (const SentToServer& sent : SentToHost())
    if (sent.id == kKovanMsgPlayerAnnounce) announces.push_back(sent);
  ASSERT_EQ(announces.size(), 3u) << "after 1 s, then every 10 s";
  for (const SentToServer& sent : announces) {
    ASSERT_EQ(sent.payload.size(), 4u);
    uint32_t named = 0;
    std::memcpy(&named, sent.payload.data(), 4);
    EXPECT_EQ(named, 1001u);
    EXPECT_EQ(sent.source, 1001u);
  }
}

TEST_F(BH_NetworkedClientTest, WithoutItsGuidTheClientEndsAfter300Seconds) {
  LoadAndWaitForGuid();
  RunFor(299.4f);
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionWaitForGuid);
  RunFor(2.0f);
  ExpectEndedWith(kBHReasonTimedOut);
}

TEST_F(BH_NetworkedClientTest, ALoadPast80SecondsEndsWithReasonThree) {
  RunFor(80.4f);
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionLoading) << "still loading";
  m_xPlatform.RunPendingThreads();
  Frame();  // sees the load finished, too late
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionLoading);
  RunFor(1.0f);
  ExpectEndedWith(kBHReasonLoadTimedOut);
}

// The host's side, on a session of its own with the game's handlers.
class BH_JoinedPlayersTest : public BH_FlowTest {
 protected:
  void SetUp() override {
    BH_FlowTest::SetUp();
    BH_Host_ResetSpawnCounters();
    ASSERT_TRUE(BH_Session_StartNetwork());
    BH_ConnectionFlags& flags = BH_Connection_GetFlags();
    flags.m_bJoinedPlayerProcessing = flags.m_bSpawnSignalA = flags.m_bSpawnSignalB = false;
  }
  void TearDown() override {
    BH_Session_DropNetwork();
    BH_Game_ResetSetup();
    BH_LocalPlayer_SetSpawnPermitted(false);
    BH_FlowTest::TearDown();
  }

  static bool Host(uint16_t id, uint32_t source, std::vector<uint32_t> words, uint32_t bytes = 0) {
    if (bytes == 0) bytes = static_cast<uint32_t>(words.size() * 4);
    Kovan_Message* message = Kovan_Message_Alloc(id, bytes, 0, nullptr);
    if (message == nullptr) return false;
    if (bytes > 0) std::memset(message->m_pPayload, 0, bytes);
    if (!words.empty()) std::memcpy(message->m_pPayload, words.data(), std::min<size_t>(bytes, words.size() * 4));
    message->m_uSource = source;
    const bool taken = BH_Game_HostMessageHandler(message);
    Kovan_Message_Free(message);
    return taken;
  }
  // The 12-byte spawn request: team, character value, automatic flag.
  static bool SpawnRequest(uint32_t guid, int32_t team, bool automatic) {
    return Host(kBHMsgPlayerSpawnRequest, guid,
                {static_cast<uint32_t>(team), 0u, automatic ? 1u : 0u}, kBHPlayerSpawnRequestBytes);
  }
  static std::list<BH_JoinedPlayer>& Records() { return BH_JoinedPlayers_Get().m_axRecords; }
};

TEST_F(BH_JoinedPlayersTest, AnAnnouncementWithoutPayloadRegistersPlayer1000AndHoldsItBack) {
  EXPECT_TRUE(Host(kKovanMsgPlayerAnnounce, 0, {}));
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records().front().m_uGuid, 1000u);
  EXPECT_EQ(Records().front().m_iState, kBHJoinedWaiting) << "processing is off: accepted later";
  EXPECT_TRUE(BH_Session_IsPendingPlayer(1000));
  EXPECT_TRUE(BH_Connection_GetFlags().m_bSpawnSignalB) << "0x80D6 reached this machine";
  EXPECT_FALSE(BH_Connection_GetFlags().m_bSpawnSignalA);
}

TEST_F(BH_JoinedPlayersTest, OnlyTheFirstRecordOfAnEmptyListRestartsTheFirstCountdown) {
  BH_JoinedPlayers_Get().m_fFirstCountdown = 3.0f;
  Host(kKovanMsgPlayerAnnounce, 0, {1000});
  EXPECT_FLOAT_EQ(BH_JoinedPlayers_Get().m_fFirstCountdown, kBHJoinFirstCountdown);
  BH_JoinedPlayers_Get().m_fFirstCountdown = 3.0f;
  Host(kKovanMsgPlayerAnnounce, 0, {1001});
  EXPECT_FLOAT_EQ(BH_JoinedPlayers_Get().m_fFirstCountdown, 3.0f);
  EXPECT_EQ(Records().front().m_uGuid, 1001u) << "new records go to the front";
}

TEST_F(BH_JoinedPlayersTest, AnAutomaticRequestWithoutAPlayerRecordIsRefused) {
  EXPECT_FALSE(SpawnRequest(1000, 1, true));
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(BH_Seams_Count("Host.CreatePlayerCharacter"), 0);
}

TEST_F(BH_JoinedPlayersTest, AnAdmittedPlayerIsStartedByTheStepOnceItHasTheWorld) {
  BH_Connection_GetFlags().m_bJoinedPlayerProcessing = true;
  ASSERT_TRUE(Host(kKovanMsgPlayerAnnounce, 0, {1000}));
  EXPECT_TRUE(BH_Connection_GetFlags().m_bSpawnSignalA) << "accepted with 0x80D5";
  ASSERT_EQ(Records().front().m_iState, kBHJoinedAccepted);
  ASSERT_NE(BH_Seams_Get().m_pxHost->FindPlayerRecord(1000), nullptr);
  BH_JoinedPlayers_Step(0.1f);
  EXPECT_EQ(Records().front().m_iState, kBHJoinedAccepted) << "no team chosen yet: no character";

  ASSERT_TRUE(SpawnRequest(1000, 0, false));
  EXPECT_EQ(Records().front().m_iState, kBHJoinedCharacterMade);
  const BH_ServerPlayerRecord* player = BH_Seams_Get().m_pxHost->FindPlayerRecord(1000);
  EXPECT_NE(player->m_uCharacterId, kBHNoneId);
  EXPECT_FALSE(BH_LocalPlayer_IsSpawnPermitted());
  BH_JoinedPlayers_Step(0.1f);
  EXPECT_TRUE(Records().empty()) << "this machine's player has the world at once; single player waits 0 s";
  EXPECT_TRUE(BH_LocalPlayer_IsSpawnPermitted()) << "0x80A7 reached every machine";
  EXPECT_FALSE(BH_Session_IsPendingPlayer(1000));
  EXPECT_TRUE(SpawnRequest(1000, 0, false)) << "a living character";
  EXPECT_EQ(BH_Seams_Count("Host.CreatePlayerCharacter"), 1) << "is not made again";
}

TEST_F(BH_JoinedPlayersTest, AReadyPlayerOfANetworkedGameWaitsOneSecondMore) {
  BH_Session_DropNetwork();
  BH_Game_GetSetup().m_bNetworked = true;
  ASSERT_TRUE(BH_Session_StartNetwork());
  BH_Connection_GetFlags().m_bJoinedPlayerProcessing = true;
  Host(kKovanMsgPlayerAnnounce, 0, {1000});
  SpawnRequest(1000, 0, false);
  EXPECT_EQ(Records().front().m_iTeam == 1 || Records().front().m_iTeam == 2, true)
      << "a free-for-all game picks team 1 or 2";
  BH_JoinedPlayers_Step(0.5f);
  ASSERT_EQ(Records().front().m_iState, kBHJoinedReady) << "ready, with 0.5 s of the second second left";
  BH_JoinedPlayers_Step(0.4f);
  EXPECT_FALSE(BH_LocalPlayer_IsSpawnPermitted());
  BH_JoinedPlayers_Step(0.2f);
  EXPECT_TRUE(BH_LocalPlayer_IsSpawnPermitted());
  EXPECT_TRUE(Records().empty());
}

// The start is sent again every 2 s to the player's machine until the player says it has
// loaded (or leaves): a start lost on the way no longer leaves the joiner waiting until it
// gives up.
TEST_F(BH_JoinedPlayersTest, TheStartIsResentUntilThePlayerSaysItHasLoaded) {
  for (const bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "the player leaves" : "the player loads");
    BH_Connection_GetFlags().m_bJoinedPlayerProcessing = true;
    ASSERT_TRUE(Host(kKovanMsgPlayerAnnounce, 0, {1000}));
    ASSERT_TRUE(SpawnRequest(1000, 0, false));
    BH_JoinedPlayers_Step(0.1f);
    ASSERT_TRUE(BH_LocalPlayer_IsSpawnPermitted()) << "started";
    BH_LocalPlayer_SetSpawnPermitted(false);  // the start was lost
    BH_JoinedPlayers_Step(1.5f);
    EXPECT_FALSE(BH_LocalPlayer_IsSpawnPermitted());
    BH_JoinedPlayers_Step(0.6f);
    EXPECT_TRUE(BH_LocalPlayer_IsSpawnPermitted()) << "sent again after 2 s";
    if (leaves) {
      EXPECT_TRUE(Host(129, 0, {1000, 1}));
    } else {
      // The loaded player names itself; single player has nothing more to do for it.
      EXPECT_FALSE(Host(kBHMessagePlayerLoaded, 1000, {1000}));
    }
    BH_LocalPlayer_SetSpawnPermitted(false);
    BH_JoinedPlayers_Step(5.0f);
    EXPECT_FALSE(BH_LocalPlayer_IsSpawnPermitted()) << "sent no more";
    EXPECT_TRUE(BH_JoinedPlayers_Get().m_axStarted.empty());
  }
}

TEST_F(BH_JoinedPlayersTest, ALeaveForgetsTheRecordAndThePlayersServerRecord) {
  BH_Connection_GetFlags().m_bJoinedPlayerProcessing = true;
  Host(kKovanMsgPlayerAnnounce, 0, {1000});
  EXPECT_FALSE(Host(129, 0, {})) << "no payload";
  EXPECT_TRUE(Host(129, 0, {1000, 1}));
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(BH_Seams_Get().m_pxHost->FindPlayerRecord(1000), nullptr);
  EXPECT_FALSE(BH_Session_IsPendingPlayer(1000));
}

TEST_F(BH_JoinedPlayersTest, ANewSessionStartsWithoutTheRecordsOfTheOldOne) {
  Host(kKovanMsgPlayerAnnounce, 0, {1000});
  BH_Game_GetSetup().m_bNetworked = true;
  ASSERT_TRUE(BH_Session_StartNetwork());
  EXPECT_TRUE(Records().empty());
  EXPECT_FALSE(BH_Session_IsPendingPlayer(1000));
}

TEST_F(BH_JoinedPlayersTest, TheReturnToTheFrontEndIsForClientsOnly) {
  const auto returnToFrontEnd = [] {
    Kovan_Message* message = Kovan_Message_Alloc(kBHMsgReturnToFrontEnd, 0, 0, nullptr);
    const bool taken = message != nullptr && BH_Game_ClientMessageHandler(message);
    Kovan_Message_Free(message);
    return taken;
  };
  EXPECT_TRUE(returnToFrontEnd());
  EXPECT_FALSE(BH_GameFlow_GetOutcome().m_bQuitToFrontEnd) << "the host leaves by its own flags";
  BH_Session_DropNetwork();
  BH_Game_GetSetup().m_bNetworked = true;
  BH_Game_GetSetup().m_bServer = false;
  ASSERT_TRUE(BH_Session_StartNetwork());
  EXPECT_TRUE(returnToFrontEnd());
  EXPECT_TRUE(BH_GameFlow_GetOutcome().m_bQuitToFrontEnd);
  BH_GameFlow_ClearOutcome();
}

}  // namespace
