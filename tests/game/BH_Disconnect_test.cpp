// The disconnect message: its text by the link's state and the reason codes, and the
// loading screen kept under it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "game/frontend/BH_Disconnect.h"
#include "game/frontend/BH_LoadingScreen.h"
#include "tests/game/BH_FlowTestSupport.h"

namespace {

// Checks which text key a lost connection shows and what the game does when there is a text or
// none. ChooseKeyName lets certain link states override the reason code: state 6 with reason 2
// gives the dropped text, though reason 2 alone gives the server-quit text. The later tests set
// the pending text and the latched error, which live outside the test objects, then look at the
// chosen text or count the front end's calls.
TEST(BH_Disconnect, TheLinksOwnStatesNameTheirReasonAndOtherwiseTheCodeDecides) {
  const struct {
    int32_t m_iLinkStatus;
    int32_t m_iReason;
    const char* m_pcKey;
  } cases[] = {
      {6, 2, "NDR_CONNECTION_DROPPED"},
      {3, 0, "NDR_UNKNOWN"},
      {12, 0, "NDR_CONNECTION_KICKED"},
      {0, 2, "NDR_SERVERQUIT"},
      {0, 24, "NDR_GAME_IN_PROGRESS"},
      {0, 0, nullptr},
      {0, 21, nullptr},
      {0, 7, nullptr},
      {0, static_cast<int32_t>(0x80022B15u), "Error_PS3RoomDoesNotExist"},
  };
  for (const auto& c : cases) {
    const char* key = BH_Disconnect_ChooseKeyName(c.m_iLinkStatus, c.m_iReason);
    if (c.m_pcKey == nullptr) {
      EXPECT_EQ(key, nullptr) << c.m_iLinkStatus << " " << c.m_iReason;
    } else {
      EXPECT_STREQ(key, c.m_pcKey) << c.m_iLinkStatus << " " << c.m_iReason;
    }
  }
  EXPECT_EQ(BH_DisconnectReason_TextKey(16), Kovan_Hash_NameNoCase("NDR_CONNECTION_DROPPED"));
  // A code without a text gives 0 here, where the name lookup gives null.
  EXPECT_EQ(BH_DisconnectReason_TextKey(21), 0u);
}

// Apart from the link's own states, the front end's waiting message comes first, then the
// error it latched, then the lobby's reason.
TEST(BH_Disconnect, TheWaitingTextAndTheLatchedErrorComeBeforeTheLobbysReason) {
  // The third row latches 21, which has no text, so the choice falls through to the lobby's reason
  // 2. With a pending text the code is the hash of its name; otherwise it is the reason that
  // supplied the text, or 0 for none.
  const struct {
    const char* m_pcPending;
    int32_t m_iLatched;
    int32_t m_iLobby;
    const char* m_pcKey;
    int32_t m_iCode;
  } cases[] = {
      {"MP_HOST_LEFT", 3, 2, "MP_HOST_LEFT", static_cast<int32_t>(Kovan_Hash_NameNoCase("MP_HOST_LEFT"))},
      {nullptr, 3, 2, "NDR_SERVERKICK", 3},
      {nullptr, 21, 2, "NDR_SERVERQUIT", 2},
      {nullptr, 0, 0, nullptr, 0},
  };
  for (const auto& c : cases) {
    BH_Disconnect_SetPendingText(c.m_pcPending);
    BH_Disconnect_LatchMultiplayerError(c.m_iLatched);
    // No row expects -1, so the check fails if the call leaves the code unwritten, even when there
    // is no text.
    int32_t code = -1;
    const char* key = BH_DisconnectReason_CurrentText(c.m_iLobby, &code);
    EXPECT_EQ(key == nullptr ? std::string("none") : std::string(key),
              c.m_pcKey == nullptr ? std::string("none") : std::string(c.m_pcKey));
    EXPECT_EQ(code, c.m_iCode);
    EXPECT_STREQ(BH_Disconnect_ChooseKeyName(6, c.m_iLobby), "NDR_CONNECTION_DROPPED")
        << "the link's state first";
  }
  // Both values outlast this test and would change the text chosen in later ones.
  BH_Disconnect_SetPendingText(nullptr);
  BH_Disconnect_LatchMultiplayerError(0);
}

class BH_DisconnectMessageTest : public BH_FlowTest {};

TEST_F(BH_DisconnectMessageTest, WithoutATextTheMainPageComesAndTheLoadingScreenStays) {
  BH_LoadingScreen_Get().LoadForLevel("Envs\\M01_Snafu.pc", true);
  ASSERT_EQ(BH_LoadingScreen_Get().GetPageRow(), 1);
  BH_HudSeam& hud = *BH_Seams_Get().m_pxHud;
  hud.OpenPage(1);
  hud.OpenPage(kBHHudPausePage);
  // The call returns a reference to the flag. Clearing it first makes the check below show that
  // this path does not raise it.
  BH_Disconnect_MessagePending() = false;
  BH_Game_ShowDisconnectMessage();
  EXPECT_EQ(BH_Seams_Count("FrontEnd.ReturnToMainMenu"), 1);
  EXPECT_EQ(BH_Seams_Count("FrontEnd.ShowMessagePage"), 0);
  EXPECT_FALSE(BH_Disconnect_MessagePending());
  EXPECT_FALSE(hud.IsPageOpen(kBHHudPausePage));
  EXPECT_TRUE(hud.IsPageOpen(1)) << "the loading screen stays under the message";
}

// Showing the message uses up the latched error. The second call therefore finds no text and
// returns to the main menu, which is the single return counted at the end.
TEST_F(BH_DisconnectMessageTest, ALatchedErrorIsShownOnceAndThenForgotten) {
  BH_Disconnect_LatchMultiplayerError(3);
  BH_Game_ShowDisconnectMessage();
  EXPECT_EQ(BH_Seams_Count("FrontEnd.ShowMessagePage"), 1);
  EXPECT_TRUE(BH_Disconnect_MessagePending());
  BH_Disconnect_MessagePending() = false;
  BH_Game_ShowDisconnectMessage();
  EXPECT_EQ(BH_Seams_Count("FrontEnd.ReturnToMainMenu"), 1) << "no text is left";
}

}  // namespace
