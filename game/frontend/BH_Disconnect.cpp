/*
 * Decides which text explains a lost network game and puts it on screen. Setters leave a waiting
 * text or an error code in file-level variables; showing the message reads these together with the
 * link status and the lobby's reason, picks one key name, clears both variables and opens the
 * message page or the main menu. The choice must come before the clearing, since the variables are
 * part of its input.
 */
#include "game/frontend/BH_Disconnect.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "game/flow/BH_Seams.h"

namespace {

struct ReasonKey {
  uint32_t m_uCode;
  const char* m_pcKey;
};
// Codes 7 and 21 have no entry, so a lookup gives null for them as it does for 0. The platform
// codes have the top bit set and arrive as negative int32_t values, which is why the lookup casts
// to unsigned: -2147341560 matches 0x80022B08.
constexpr ReasonKey kReasonKeys[] = {
    {1, "NDR_UNKNOWN"},
    {2, "NDR_SERVERQUIT"},
    {3, "NDR_SERVERKICK"},
    {4, "NDR_VOTED"},
    {5, "NDR_CHECKSUM"},
    {6, "NDR_CHEATING"},
    {8, "NDR_SERVERFULL"},
    {9, "NDR_PASSWORD"},
    {10, "NDR_VERSION"},
    {11, "NDR_TIMEOUT"},
    {12, "NDR_NETWORKING_ERROR"},
    {13, "NDR_SERVER_RESET"},
    {14, "NDR_WRONG_CHALLENGE_RESPONSE"},
    {15, "NDR_CLIENT_RESET"},
    {16, "NDR_CONNECTION_DROPPED"},
    {17, "NDR_PROFILE_LOGGED_OUT"},
    {18, "NDR_FAILED_TO_LIST_SERVER"},
    {19, "NDR_IDLE"},
    {20, "NDR_RELIABLESOCKET_ERROR"},
    {22, "NDR_GAMETIMEOUT"},
    {23, "NDR_CONNECTION_KICKED"},
    {24, "NDR_GAME_IN_PROGRESS"},
    {0x80022B08u, "Error_PS3UserBlocked"},
    {0x80022B0Fu, "Error_PS3SessionWasClosed"},
    {0x80022B13u, "Error_PS3RoomDoesNotExist"},
    {0x80022B15u, "Error_PS3RoomDoesNotExist"},
    {0x80022B19u, "Error_PS3RoomFull"},
};

// The link's own states that name their reason whatever the session holds.
constexpr int32_t kLinkUnknown = 3, kLinkDropped = 6, kLinkKicked = 12;

bool g_bMessagePending = false;
// Only the pointer is kept, so the string passed in must stay alive until the message has been
// shown; a string literal does.
const char* g_pcPendingText = nullptr;
int32_t g_iLatchedError = 0;

}  // namespace

const char* BH_DisconnectReason_KeyName(int32_t code) {
  for (const ReasonKey& reason : kReasonKeys)
    if (reason.m_uCode == static_cast<uint32_t>(code)) return reason.m_pcKey;
  return nullptr;
}

uint32_t BH_DisconnectReason_TextKey(int32_t code) {
  const char* key = BH_DisconnectReason_KeyName(code);
  return key != nullptr ? Kovan_Hash_NameNoCase(key) : 0;
}

// The three link states win over everything else: status 6 gives "NDR_CONNECTION_DROPPED" even
// with a text waiting. The code from the fallback is not needed here and is dropped.
const char* BH_Disconnect_ChooseKeyName(int32_t linkStatus, int32_t lobbyReason) {
  switch (linkStatus) {
    case kLinkUnknown:
      return "NDR_UNKNOWN";
    case kLinkDropped:
      return "NDR_CONNECTION_DROPPED";
    case kLinkKicked:
      return "NDR_CONNECTION_KICKED";
    default: {
      int32_t code = 0;
      return BH_DisconnectReason_CurrentText(lobbyReason, &code);
    }
  }
}

void BH_Disconnect_SetPendingText(const char* keyName) { g_pcPendingText = keyName; }
void BH_Disconnect_LatchMultiplayerError(int32_t code) { g_iLatchedError = code; }

// The code is written on every path, so the pointer must not be null. With no waiting text, a
// latched 8 and a lobby reason of 11 give "NDR_SERVERFULL" and 8; a latched 7 has no text, so the
// same lobby reason gives "NDR_TIMEOUT" and 11.
const char* BH_DisconnectReason_CurrentText(int32_t lobbyReason, int32_t* code) {
  if (g_pcPendingText != nullptr) {
    *code = static_cast<int32_t>(Kovan_Hash_NameNoCase(g_pcPendingText));
    return g_pcPendingText;
  }
  if (const char* latched = BH_DisconnectReason_KeyName(g_iLatchedError)) {
    *code = g_iLatchedError;
    return latched;
  }
  const char* lobby = BH_DisconnectReason_KeyName(lobbyReason);
  *code = lobby != nullptr ? lobbyReason : 0;
  return lobby;
}

bool& BH_Disconnect_MessagePending() { return g_bMessagePending; }

void BH_Game_ShowDisconnectMessage() {
  const BH_Seams& seams = BH_Seams_Get();
  const char* key =
      BH_Disconnect_ChooseKeyName(Kovan_NetLink_GetStatus(), seams.m_pxOnline->GetLobbyDisconnectReason());
  // A loading screen stays up under the message.
  const int32_t loadingRow = seams.m_pxLoadingScreen->GetPageRow();
  // Asked before the pages are closed, because afterwards the loading page would no longer count
  // as open and could not be brought back.
  const bool loadingShown = loadingRow != kBHHudNoPage && seams.m_pxHud->IsPageOpen(loadingRow);
  seams.m_pxHud->CloseAllPages();
  if (loadingShown) seams.m_pxHud->OpenPage(loadingRow);
  // The chosen key is a separate copy of the pointer, so it can still be shown after this.
  // Clearing before the null check means both outcomes start the next game without old reasons.
  g_pcPendingText = nullptr;
  g_iLatchedError = 0;
  if (key == nullptr) {
    seams.m_pxFrontEnd->ReturnToMainMenu();
    return;
  }
  seams.m_pxFrontEnd->ShowMessagePage(key);
  g_bMessagePending = true;
}
