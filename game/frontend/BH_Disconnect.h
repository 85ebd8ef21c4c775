#pragma once
// The message a network game that ended against the player's will leaves: the text of
// its disconnect reason (the network link's own state first, then the front end's message
// waiting to be shown, the multiplayer error it latched, the lobby's reason), shown on
// the front end's message page over a loading screen that stays; without a text the
// front end's main page. Showing the message consumes the waiting text and the latch.

#include <cstdint>

// The key name of a reason code; null for a code without a text (0 among them).
const char* BH_DisconnectReason_KeyName(int32_t code);
// Its text key (the name hash of the key name); 0 for none.
uint32_t BH_DisconnectReason_TextKey(int32_t code);
// The key name for the link's status and the lobby's reason; null for none.
const char* BH_Disconnect_ChooseKeyName(int32_t linkStatus, int32_t lobbyReason);
// The front end's message waiting to be shown (a key name; null none) and the multiplayer
// error code it latched (0 none).
void BH_Disconnect_SetPendingText(const char* keyName);
void BH_Disconnect_LatchMultiplayerError(int32_t code);
// The text for the situation apart from the link's state: the waiting text (its code the
// text key), else the latched error's, else the lobby reason's; null (code 0) for none.
const char* BH_DisconnectReason_CurrentText(int32_t lobbyReason, int32_t* code);
void BH_Game_ShowDisconnectMessage();
// Set once a message with a text has been shown.
bool& BH_Disconnect_MessagePending();
