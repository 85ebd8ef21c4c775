#pragma once
// The game's two handlers of the network session: the client handler, installed on
// every machine, takes the game messages the engine delivers to this machine rather
// than to an entity; the host handler, installed only on the machine that runs the
// server, takes the messages for the server, among them the engine's player messages
// 128 and 129. In single player both run on the one machine. Main thread only.

#include <cstdint>

struct Kovan_Message;

inline constexpr uint16_t kBHMsgLevelComplete = 0x8001;
inline constexpr uint16_t kBHMsgReturnToFrontEnd = 0x8094;
inline constexpr uint16_t kBHMsgRestartLevel = 0x8095;
inline constexpr uint16_t kBHMsgGameOver = 0x8097;

bool BH_Game_ClientMessageHandler(Kovan_Message* message);
bool BH_Game_HostMessageHandler(Kovan_Message* message);
// The host's acting on a message that passed its sender checks.
bool BH_Game_DispatchHostMessage(Kovan_Message* message);
// Whether the host handler acts for the message's source as a player (the spawn
// request): the host takes such a message only from that player's machine.
bool BH_Game_TakesSourceAsPlayer(uint16_t id);
// The network library's game link: installed with the engine hooks, removed with them.
void BH_Game_InstallNetLink();
void BH_Game_RemoveNetLink();
