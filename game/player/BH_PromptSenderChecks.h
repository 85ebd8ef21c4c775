#pragma once
// What a remote machine may ask of the host through the interaction prompt's messages: a
// use of a door or object (0x803E, its 4-byte command first), a ladder or rope grab
// (0x80BA) and a kill or finishing move (0x80B3) only in the name of that machine's own
// player or of a character one of its players controls. This machine's own messages
// always pass. Refusals are counted and logged.

#include <cstdint>

struct Kovan_Message;

inline constexpr uint32_t kBHPromptUseCommandBytes = 4;

bool BH_PromptSenderCheck_Accepts(const Kovan_Message& message);
bool BH_PromptSenderCheck_Accepts(int32_t machine, uint32_t source, uint16_t id, uint32_t length);
uint32_t BH_PromptSenderCheck_RefusedCount();
void BH_PromptSenderCheck_ResetCount();
// Whether `guid` is a player of the machine, and the player controlling a character (999
// none); the defaults ask the session and the host's humans. Null restores a default.
void BH_PromptSenderCheck_SetQueries(bool (*isMachinePlayer)(int32_t machine, uint32_t guid),
                                     uint32_t (*controllingPlayer)(uint32_t character));
