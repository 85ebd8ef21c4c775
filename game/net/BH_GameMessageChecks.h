#pragma once
// Who may send which game message to the game's two handlers. The host acts on any
// client's messages, so before it does it checks that a remote machine speaks only for
// its own players: the level's end and game over, the world environment and scripted
// vibration come from the host's own logic alone; a player's readiness and loading only
// for a player of the sending machine; the spawn request and the grant request only
// with that machine's player as source; the follow squad's orders and the AI's zone
// update only from that machine's player or its character. A client takes the match
// state, kill records, world environment, damage records, impact, foliage and explosion
// messages only from the server's machine. Messages made on this machine always pass.
// Payload lengths are checked first. Every refusal is counted and logged. Main thread
// only.

#include <cstdint>

struct Kovan_Message;

inline constexpr uint16_t kBHMsgAIZoneUpdate = 0x801A;
inline constexpr uint16_t kBHMsgPlayerReady = 0x8093;
inline constexpr uint16_t kBHMsgMatchState = 0x80D3;
inline constexpr uint16_t kBHMsgKillRecord = 0x80D4;
inline constexpr uint32_t kBHPlayerGuidPayloadBytes = 4;
inline constexpr uint32_t kBHMatchStatePayloadBytes = 36;
inline constexpr uint32_t kBHKillRecordPayloadBytes = 40;
inline constexpr uint32_t kBHScriptedVibrationPayloadBytes = 32;

// Whether the host's handler may act on the message.
bool BH_GameMessageCheck_HostAccepts(const Kovan_Message& message);
// Whether a client's handler may act on the message.
bool BH_GameMessageCheck_ClientAccepts(const Kovan_Message& message);
uint32_t BH_GameMessageCheck_RefusedCount();
void BH_GameMessageCheck_ResetCount();
