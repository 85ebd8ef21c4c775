#pragma once
// What a remote machine may ask of the host's actors: never their allegiance (0x803D) or
// a generic hit (0x803F); a pickup (0x80B8), a weapon drop (0x80B9) or a finishing move
// (0x80B0) only for the actor its own player controls, the move only against a hostile target. Payloads
// shorter than their records (0x80B0 40 bytes, 0x80B9 44, 0x80B8 4) are refused from any
// sender. A start-unless-current move (0x80A9) comes only from the host; 161 to 163 only
// from the machine that steers the actor (another machine's echoes are dropped without a
// line); landing damage (0x8087 of type 0x3d9e94b6) from a remote machine only for the
// character that machine steers, with the character as attacker and victim. Refusals
// are counted and logged.

#include <cstdint>

// The damage type of a fall.
inline constexpr uint32_t kBHDamageLanding = 0x3d9e94b6;

struct Kovan_Message;

// Messages for other entities, and ids the rules do not name, pass.
bool BH_ActorSenderCheck_Accepts(const Kovan_Message& message);
uint32_t BH_ActorSenderCheck_RefusedCount();
void BH_ActorSenderCheck_ResetCount();
// Whether the machine is where the player plays; the default asks the session.
void BH_ActorSenderCheck_SetPlayerQuery(bool (*isMachinePlayer)(int32_t machine, uint32_t player));
