#pragma once
// What a remote machine may ask of the host's humans: its controller state (0x8074), a
// ladder grab (0x80BA), its climbing stick (0x80BC), a shot from the ground (0x80B4) and
// taking or leaving a sentry gun (0x8046, 0x8047), its items' use and start notices (0x809D,
// 0x809E) and its projectiles (0x8079) only from the machine of the player that controls
// the human; an item action request (0x809F) only from the host; the
// finishing blow (0x80B2) and the instant death (0x80B5) only from the host, or from that
// machine about the human itself (the human's guid as source); the single-player
// resurrection (0x80CA) never from a client. Payloads shorter than their records (0x8074
// 96 bytes, 0x80B2 4, 0x80BC 12, 0x8046 4, the item messages 16, 0x8079 72) are refused
// from any sender. Refusals are
// counted and logged.

#include <cstdint>

struct Kovan_Message;

// Messages for other entities, and ids the rules do not name, pass.
bool BH_HumanSenderCheck_Accepts(const Kovan_Message& message);
uint32_t BH_HumanSenderCheck_RefusedCount();
// Whether the machine is where the player plays; the default asks the session. Null
// restores it.
void BH_HumanSenderCheck_SetPlayerQuery(bool (*isMachinePlayer)(int32_t machine, uint32_t player));
