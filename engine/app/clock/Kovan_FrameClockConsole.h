#pragma once
// The frame clock's console variable. The clock lives in the engine core, below the
// console, so its "Game.TimeScale" variable is registered from here.

inline constexpr char16_t kKovanTimeScaleVarName[] = u"Game.TimeScale";

// Engine init list, right after Kovan_Time_Init (and after Kovan_Console_Init):
// registers "Game.TimeScale" over the clock's time scale, a permanent float variable
// with the range 0 to 2. False when the console refuses the registration.
bool Kovan_FrameClockConsole_Start();
