#pragma once
// The match's console entries: the match-in-progress variable and the forced end (both
// permanent, registered by the session start when absent), and the "BH.MPGameCore."
// table the countdown screen calls: the countdown's text and the forced start; and the
// queries and the kill a scripted match waits on and makes ("BH.Multiplayer.IsPlaying",
// "IsMatchEnded", "IsPlayerAlive", "HasKillRecords", "KillPlayer").

#include <cstdint>

void BH_MatchConsole_Register();
void BH_MatchConsole_RegisterCoreTable();
// The countdown text as the countdown screen's text box reads it: the seconds from 1 up,
// nothing at 0, the waiting text (or "??" without it) before the countdown.
bool BH_MatchConsole_PrintCountdown(int32_t value, bool noArgument, bool help);
