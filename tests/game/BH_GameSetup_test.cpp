// The session's game setup, outcome flags and their message, the snapshots, the link
// watch, the logo skip rule and the object registries.
#include "game/flow/BH_GameSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/flow/BH_GameStates.h"
#include "game/flow/BH_GameStatics.h"
#include "game/flow/BH_Seams.h"
#include "tests/game/BH_FlowTestSupport.h"

namespace {

using BH_GameSetupTest = BH_FlowTest;

// The name starts after the last slash of either kind, and its second and third characters must
// both be digits. "M03_Gnbn.pc" gives '0' and '3', so 3; "M3_Gnbn.pc" gives '3' and '_', so 0. A
// path ending in a slash has an empty name and also gives 0, as does null.
TEST(BH_GameSetup, MissionNumberIsTheTwoDigitsAfterTheFirstCharacterOfTheFileName) {
  struct Case {
    const char* m_pcPath;
    int32_t m_iMission;
  };
  const Case cases[] = {
      {"Envs\\M03_Gnbn.pc", 3},  {"Envs/M12_Dock.pc", 12}, {"M07.pc", 7},    {"Envs\\Demo_SPS.pc", 0},
      {"Envs\\M3_Gnbn.pc", 0},   {"Envs\\M03\\", 0},       {"Envs\\M", 0},   {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BH_Game_GetMissionNumber(c.m_pcPath), c.m_iMission) << c.m_pcPath;
}

TEST(BH_GameSetup, TheLevelPathKeepsSixtyThreeCharactersAndDefaultsToTheDemo) {
  // This test has no fixture to restore the shared setup, so it resets it both before reading the
  // defaults and after storing the long path.
  BH_Game_ResetSetup();
  EXPECT_STREQ(BH_Game_GetLevelPath(), "Envs\\Demo_SPS.pc");
  EXPECT_TRUE(BH_Game_IsSinglePlayer());
  const std::string longPath(100, 'x');
  BH_Game_SetLevelPath(longPath.c_str());
  EXPECT_EQ(std::strlen(BH_Game_GetLevelPath()), 63u);
  BH_Game_ResetSetup();
}

// A 0x80A0 as it arrives from a machine.
struct OutcomeMessage {
  uint32_t m_uWord;
  Kovan_Message m_xMessage{};
  // The payload points at this object's own word, so a copy would still point into the original;
  // the tests pass these by address. The length is only what the message claims: with 2, all four
  // bytes are still there, but the receiver must go by the claim.
  OutcomeMessage(uint32_t word, uint32_t length, int32_t machine) : m_uWord(word) {
    m_xMessage.m_uId = kBHMessageSessionOutcome;
    m_xMessage.m_uLength = length;
    m_xMessage.m_pPayload = reinterpret_cast<uint8_t*>(&m_uWord);
    m_xMessage.m_iSenderMachine = machine;
  }
};

TEST_F(BH_GameSetupTest, AClientTakesTheOutcomeWordOnlyFromTheServersMachineWithFourBytes) {
  BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
  // Both flags are set beforehand to show that the word replaces the whole outcome instead of
  // adding to it: 0x3 raises game over and level complete, and its zero bits lower these two.
  outcome.m_bRestoreCheckpoint = true;
  outcome.m_bRestartLevel = true;
  OutcomeMessage fromServer(0x3, 4, 0);
  EXPECT_TRUE(BH_GameFlow_ReceiveOutcome(fromServer.m_xMessage));
  EXPECT_TRUE(outcome.m_bGameOver);
  EXPECT_TRUE(outcome.m_bLevelComplete);
  EXPECT_FALSE(outcome.m_bRestoreCheckpoint);
  EXPECT_FALSE(outcome.m_bRestartLevel);

  BH_GameFlow_ClearOutcome();
  // Each of the three differs from the accepted message in one respect: the sending machine, the
  // length or the id. Their word 0xF contains the bits of 0x3, so taking any of them would raise
  // flags.
  OutcomeMessage fromAnotherClient(0xF, 4, 2);
  OutcomeMessage shortWord(0xF, 2, 0);
  OutcomeMessage otherMessage(0xF, 4, 0);
  otherMessage.m_xMessage.m_uId = 0x80A1;
  for (const OutcomeMessage* refused : {&fromAnotherClient, &shortWord, &otherMessage})
    EXPECT_FALSE(BH_GameFlow_ReceiveOutcome(refused->m_xMessage));
  EXPECT_FALSE(outcome.m_bGameOver || outcome.m_bLevelComplete || outcome.m_bRestoreCheckpoint ||
               outcome.m_bRestartLevel);
}

// The ids sent, kept in a function's static because the send hook is a plain function pointer and
// its lambda can capture nothing. It outlasts a test, so StartTwoMachineSession empties it.
std::vector<uint16_t>& Queued() {
  static std::vector<uint16_t> queued;
  return queued;
}
// The outcome words sent.
std::vector<uint32_t>& QueuedOutcomes() {
  static std::vector<uint32_t> words;
  return words;
}

// A networked session of this machine and one remote one, whose sends are queued above.
void StartTwoMachineSession() {
  static Kovan_NetMessagingFunctions net = {};
  // Called once for each queued message. The outcome word is copied out at once, because the hook
  // gets only a pointer to the payload and the tests compare the words later.
  net.AddToSendQueue = [](int32_t, Kovan_Message* message) {
    Queued().push_back(message->m_uId);
    uint32_t word = 0;
    if (message->m_uId == kBHMessageSessionOutcome) std::memcpy(&word, message->m_pPayload, sizeof(word));
    if (message->m_uId == kBHMessageSessionOutcome) QueuedOutcomes().push_back(word);
  };
  Queued().clear();
  QueuedOutcomes().clear();
  Kovan_Net_SetMessagingFunctions(&net);
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_uCapacity = 4;
  settings.m_uMachineCount = 2;
  // ASSERT_TRUE leaves only this helper when it fails, and it needs a function that returns void.
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  const int32_t remote = Kovan_Net_AddMachine(1);
  Kovan_Net_AddPlayerToMachine(Kovan_Net_NextGuid(true), remote);
}
void EndTwoMachineSession() {
  Kovan_Net_SessionEnd();
  Kovan_Net_SetMessagingFunctions(nullptr);
}

// The remote machine is there from the start, so an empty queue means nothing was sent rather than
// nobody to send to. What decides is the game setup's two flags: the session itself is already
// networked during the first call.
TEST_F(BH_GameSetupTest, OnlyAMultiplayerServerSendsTheOutcome) {
  StartTwoMachineSession();
  BH_GameFlow_SetGameOver();
  EXPECT_TRUE(Queued().empty()) << "single player";
  BH_Game_GetSetup().m_bNetworked = true;
  BH_Game_GetSetup().m_bServer = false;
  BH_GameFlow_SetGameOver();
  EXPECT_TRUE(Queued().empty()) << "a client";
  BH_Game_GetSetup().m_bServer = true;
  BH_GameFlow_SetGameOver();
  EXPECT_EQ(Queued(), (std::vector<uint16_t>{kBHMessageSessionOutcome})) << "the server";
  EndTwoMachineSession();
}

// A client that took the completed level before the game over would start the next map.
TEST_F(BH_GameSetupTest, AHostWhoseMatchIsOverSendsOneOutcomeWithTheGameOverAndTheCompletedLevel) {
  // Ends the match from the first question on. The seams hold a bare pointer to it, so it is
  // declared before them and lives as long as the test uses them.
  class MatchOver : public BH_MultiplayerSeam {
   public:
    bool IsMatchOver() override { return true; }
  } match;
  BH_Seams seams{};
  seams.m_pxMultiplayer = &match;
  BH_Seams_Install(seams);
  StartTwoMachineSession();
  BH_Game_GetSetup().m_bNetworked = true;
  BH_Game_GetSetup().m_bServer = true;
  BH_GameStateMachine game;
  game.Start();
  game.Update();  // enters play, which finds the match over at once
  ASSERT_EQ(game.GetCurrentIndex(), kBHGameInProgress);
  constexpr uint32_t kPlaying = 0x0;
  constexpr uint32_t kGameOverAndLevelComplete = 0x3;
  // Entering play sends 0x0, and the finished match sends both flags in one word. Raising them
  // with a send for each would put a third word between these two.
  EXPECT_EQ(QueuedOutcomes(), (std::vector<uint32_t>{kPlaying, kGameOverAndLevelComplete}));
  // The finished match is noted in one update, but the machine moves to the game over state only
  // in the next.
  game.Update();
  EXPECT_EQ(game.GetCurrentIndex(), kBHGameOver);
  EndTwoMachineSession();
}

TEST_F(BH_GameSetupTest, ASnapshotOfTwentyFourBytesIsNotRestored) {
  Kovan_FixedMemoryBuffer& checkpoint = BH_Snapshot_GetCheckpoint();
  checkpoint.BeginWrite(true);
  const uint8_t zeros[16] = {};
  ASSERT_TRUE(checkpoint.Write(zeros, sizeof(zeros)));
  // 16 bytes were written, so the other 8 come from the buffer itself. The size is thus exactly at
  // the limit that must still be refused.
  ASSERT_EQ(checkpoint.GetSize(), 24u);
  EXPECT_FALSE(BH_Snapshot_RestoreCheckpoint());
  ASSERT_TRUE(Kovan_Net_SessionStart(Kovan_NetSessionSettings{}));
  ASSERT_TRUE(BH_Snapshot_SaveCheckpoint());
  EXPECT_EQ(checkpoint.GetSize(), 24u) << "an empty level's snapshot: header and end marker";
  EXPECT_FALSE(BH_Snapshot_RestoreCheckpoint());
  const uint8_t more[4] = {};
  // Added to the saved snapshot without a new BeginWrite, this makes 24 + 4 = 28 bytes, just over
  // the limit.
  ASSERT_TRUE(checkpoint.Write(more, sizeof(more)));
  EXPECT_TRUE(BH_Snapshot_RestoreCheckpoint()) << "more than 24 bytes is read";
  EXPECT_EQ(BH_Seams_Count("Registration.SaveCheckpointFile"), 0) << "only a checkpoint trigger writes the file";
}

// A link the test switches on and off between frames; it starts connected.
class LinkSeam : public BH_OnlineSeam {
 public:
  bool IsLinkConnected() override { return m_bConnected; }
  bool m_bConnected = true;
};

TEST_F(BH_GameSetupTest, ALinkBackWithinTheGraceTimeShowsNoDisconnectMessage) {
  LinkSeam link;
  // The seams are listed by position, and the online one is ninth. A member added or moved in
  // BH_Seams shifts this list and the one in the profile test.
  BH_Seams_Install({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &link, nullptr});
  BH_Game_Boot();
  BH_Game_Init();
  struct Case {
    const char* m_pcWhat;
    int32_t m_iFramesLost;  // at 0.25 s a frame
    int32_t m_iMessages;
  };
  m_xPlatform.m_fFrameTime = 0.25f;
  // At 0.25 s a frame, 2 frames lose the link for 0.5 s and 6 for 1.5 s, one on each side of the
  // one-second grace time.
  const Case cases[] = {{"back after 0.5 s", 2, 0}, {"lost for 1.5 s", 6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pcWhat);
    BH_Seams_ClearCalls();
    link.m_bConnected = true;
    Frame();
    link.m_bConnected = false;
    for (int32_t i = 0; i < c.m_iFramesLost; ++i) Frame();
    link.m_bConnected = true;
    // Eight frames are 2 s with the link back, longer than the grace time, so a message that was
    // only late would still be counted.
    for (int32_t i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(BH_Seams_Count("Online.ShowDisconnectMessage"), c.m_iMessages);
  }
}

class ProfileSignal : public BH_TestRegistration {
 public:
  // Reading the signal also clears it, so one change is reported once. The test uses this to see
  // that the game did ask.
  bool TakeProfileChangedSignal() override { return std::exchange(m_bSignal, false); }
  bool m_bSignal = false;
};

TEST_F(BH_GameSetupTest, AProfileChangeInTheFrontEndShowsAPendingDisconnectFirst) {
  LinkSeam link;
  ProfileSignal profile;
  BH_Seams_Install({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &profile, nullptr, &link, nullptr});
  RunToFrontEnd();
  link.m_bConnected = false;
  Frame();  // the link is lost: a message is due in a second
  BH_Seams_ClearCalls();
  // Raised one frame after the link was lost, while the message is still waiting for its deadline.
  // The change makes the game show it in this very frame.
  profile.m_bSignal = true;
  Frame();
  // The disconnect message without a reason's text returns to the main page first.
  EXPECT_EQ(BH_Seams_GetCalls(),
            (std::vector<std::string>{"Online.ShowDisconnectMessage", "Hud.CloseAllPages", "FrontEnd.ReturnToMainMenu",
                                      "FrontEnd.ShowMessagePage", "FrontEnd.Update"}));
  EXPECT_FALSE(profile.m_bSignal);
  // The calls were last cleared before the signal, so the count takes in the message already
  // shown; a deadline left standing would add a second.
  for (int32_t i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(BH_Seams_Count("Online.ShowDisconnectMessage"), 1) << "the deadline was cleared";
}

TEST_F(BH_GameSetupTest, TeamsGiveTheirCharacterSetsAndStartPointKeys) {
  struct Case {
    bool m_bNetworked;
    int32_t m_iTeam;
    uint32_t m_uSet;
    uint32_t m_uKey;
  };
  const uint32_t seal = 0x0035CDFD;
  const uint32_t communist = 0xA7C52FC5;
  // The character set depends on both the mode and the team: team 1 has a different set in each
  // mode, and team 2 has one only outside a networked game. The start point key depends on the
  // team alone: 2 gives the communist key, while 0, 1 and 3 give the seal key.
  const Case cases[] = {
      {false, 0, 0, seal},          {false, 1, 0x9CC4C929, seal}, {false, 2, 0x9CC4C929, communist},
      {true, 0, 0, seal},           {true, 1, 0xC2646DC2, seal},  {true, 2, 0, communist},
      {true, 3, 0, seal},
  };
  for (const Case& c : cases) {
    BH_Game_GetSetup().m_bNetworked = c.m_bNetworked;
    EXPECT_EQ(BH_Game_CharacterSetForTeam(c.m_iTeam), c.m_uSet) << c.m_bNetworked << " " << c.m_iTeam;
    EXPECT_EQ(BH_Game_StartPointKeyForTeam(c.m_iTeam), c.m_uKey) << c.m_iTeam;
  }
}

// The first two names turn the 7200 s passed in into 0.5 s. Another movie, or a null name, gets
// back the delay it came with.
TEST(BH_GameEntry, OnlyTheLogoMoviesSkipAfterHalfASecond) {
  EXPECT_FLOAT_EQ(BH_Movie_SkipDelay("FMV/Harwicke", 7200.0f), 0.5f);
  EXPECT_FLOAT_EQ(BH_Movie_SkipDelay("tes", 7200.0f), 0.5f);
  EXPECT_FLOAT_EQ(BH_Movie_SkipDelay("FMV/Intro", 7200.0f), 7200.0f);
  EXPECT_FLOAT_EQ(BH_Movie_SkipDelay(nullptr, 3.0f), 3.0f);
}

TEST(BH_GameStatics, RegistriesRefuseTheNoneIdAndGrowPastTheirBuckets) {
  BH_ObjectRegistry& registry = BH_Registry_Get(BH_Registry::kServerCharacters);
  EXPECT_EQ(registry.BucketCount(), 4u);
  EXPECT_EQ(BH_Registry_Get(BH_Registry::kInteractivePhysicsObjects).BucketCount(), 32u);
  BH_RegisteredObject none;
  EXPECT_FALSE(registry.Insert(&none));
  EXPECT_EQ(registry.Find(kKovanNoneId), nullptr);
  // Sized once and never grown, because the registry keeps the elements' addresses and a
  // reallocation would leave them dangling. Twenty objects are five times the four buckets it
  // starts with.
  std::vector<BH_RegisteredObject> objects(20);
  for (size_t i = 0; i < objects.size(); ++i) {
    // The guid is the key the registry files the object under, so it is set before Insert. Index
    // 13 gets 100013, which is looked up below.
    objects[i].m_uGuid = static_cast<uint32_t>(100000 + i);
    ASSERT_TRUE(registry.Insert(&objects[i]));
  }
  EXPECT_EQ(registry.Count(), 20);
  EXPECT_EQ(registry.Find(100013), &objects[13]);
  EXPECT_FALSE(registry.Insert(&objects[13])) << "one object per guid";
  // The registry is shared and outlives this test, so each object has to leave it before the
  // vector is destroyed.
  for (BH_RegisteredObject& object : objects) EXPECT_TRUE(registry.Remove(&object));
  EXPECT_EQ(registry.Count(), 0);
}

TEST_F(BH_GameSetupTest, TheCheckpointCommandIsRegisteredOnceInASession) {
  ASSERT_TRUE(Kovan_Net_SessionStart(Kovan_NetSessionSettings{}));
  BH_Game_StartSession(false);
  // A second start with no close between finds the command already registered and has to leave it
  // usable.
  BH_Game_StartSession(false);
  EXPECT_TRUE(Kovan_Console_CommandExists(u"BH.Checkpoint.TriggerCheckpoint"));
  BH_Game_CloseSession(true);
}

}  // namespace
