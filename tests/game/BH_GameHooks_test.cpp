// The game's answers installed into the engine's tables: the network version, the
// admission of a connecting machine, the game-info record of the host's answer, a client
// machine's entity messages passed on to the objects' own checks, and the cutscene
// camera's field of view.
#include "game/objects/BH_GameHooks.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "game/flow/BH_GameInfo.h"
#include "game/flow/BH_GameSetup.h"
#include "game/net/BH_GameMessages.h"

namespace {

class GameHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BH_Hooks_Install();
    BH_Game_InstallNetLink();
  }
  void TearDown() override {
    BH_Game_RemoveNetLink();
    BH_Hooks_Remove();
  }
};

TEST_F(GameHooksTest, AConnectingMachineOfTheGamesVersionIsAdmitted) {
  EXPECT_EQ(Kovan_Net_NetworkVersion(), 50585);
  uint32_t reason = 77;
  const uint8_t request[4] = {};
  EXPECT_TRUE(Kovan_Net_AcceptConnection(request, sizeof(request), &reason));
  EXPECT_EQ(reason, 0u);
}

// The answer to host enumeration carries the game-info record of the level the host
// plays, filled at each answer, which a searching machine reads back.
TEST_F(GameHooksTest, TheHostsAnswerCarriesTheGameInfoOfItsLevel) {
  for (const char* level : {"Envs\\Demo_SPS.pc", "Envs\\Other.pc"}) {
    SCOPED_TRACE(level);
    BH_Game_SetLevelPath(level);
    uint8_t reply[kKovanNetHostReplyFixedBytes + 256];
    const size_t size = Kovan_NetDiscovery_BuildHostReply(reply, sizeof(reply), 0x7F000001, 5000);
    ASSERT_EQ(size, kKovanNetHostReplyFixedBytes + kBHGameInfoSize);
    BH_GameInfo info;
    info.SetBytes(reply + kKovanNetHostReplyFixedBytes, kBHGameInfoSize);
    ASSERT_TRUE(info.IsValid());
    EXPECT_EQ(info.GetLevelPath(), level);
  }
  BH_Game_SetLevelPath(kBHDefaultLevelPath);
}

// Host and searcher must carry the same word whichever side of a session each is on, and
// a machine of another game (or without the game's word) must not match it.
TEST_F(GameHooksTest, TheSearchAndTheHostsAnswerCarryTheGamesSessionKindOnEverySide) {
  const uint32_t kind = Kovan_Hash_NameNoCase("Brakenhollow");
  ASSERT_NE(kind, 0u) << "the engine's word without a game";
  struct Side {
    const char* what;
    bool networked;
    bool server;
  };
  for (const Side& side : {Side{"single player", false, true}, Side{"host", true, true}, Side{"client", true, false}}) {
    SCOPED_TRACE(side.what);
    BH_Game_GetSetup().m_bNetworked = side.networked;
    BH_Game_GetSetup().m_bServer = side.server;
    uint8_t search[kKovanNetEnumerationBytes];
    Kovan_NetDiscovery_BuildEnumeration(search);
    EXPECT_EQ(Kovan_LoadLittleEndian32(search + 16), kind);
    uint8_t reply[kKovanNetHostReplyFixedBytes + 256];
    ASSERT_GT(Kovan_NetDiscovery_BuildHostReply(reply, sizeof(reply), 0x7F000001, 5000), 0u);
    EXPECT_EQ(Kovan_LoadLittleEndian32(reply + 8), kind);
  }
  BH_Game_ResetSetup();
  BH_Game_RemoveNetLink();
  EXPECT_EQ(Kovan_Net_GameIdentity(), 0u) << "removed with the game's link";
}

TEST_F(GameHooksTest, AClientsMessagesForAnotherEntityReachTheObjectsChecks) {
  EXPECT_TRUE(Kovan_EntityHooks_AcceptFromMachine(0x8087, 290000, 290001, 1));
}

TEST_F(GameHooksTest, TheCutsceneCameraStartsAt75Degrees) {
  ASSERT_NE(Kovan_Cutscene_GameHooks().GetCameraFov, nullptr);
  EXPECT_FLOAT_EQ(Kovan_Cutscene_GameHooks().GetCameraFov(), 75.0f * std::numbers::pi_v<float> / 180.0f);
}

TEST(BH_GameHooksRemoved, LeaveTheEnginesDefaults) {
  BH_Hooks_Install();
  BH_Hooks_Remove();
  EXPECT_EQ(Kovan_Cutscene_GameHooks().GetCameraFov, nullptr);
  EXPECT_FALSE(Kovan_EntityHooks_AcceptFromMachine(0x8087, 290000, 290001, 1));
}

}  // namespace
