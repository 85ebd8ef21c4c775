#pragma once
// Process priority classes, with the values the desktop platform documents. They are
// recorded, not applied: an unprivileged process on this system could lower its own
// priority but never raise it again, and the program switches back and forth.

#include <cstdint>

namespace win {
inline constexpr uint32_t NORMAL_PRIORITY_CLASS = 0x00000020;
inline constexpr uint32_t IDLE_PRIORITY_CLASS = 0x00000040;
inline constexpr uint32_t HIGH_PRIORITY_CLASS = 0x00000080;
inline constexpr uint32_t REALTIME_PRIORITY_CLASS = 0x00000100;
inline constexpr uint32_t BELOW_NORMAL_PRIORITY_CLASS = 0x00004000;
inline constexpr uint32_t ABOVE_NORMAL_PRIORITY_CLASS = 0x00008000;
}  // namespace win

// The class last set; NORMAL_PRIORITY_CLASS at start.
uint32_t Kovan_Process_GetPriorityClass();
// False (nothing recorded) for a value that is not one of the six classes.
bool Kovan_Process_SetPriorityClass(uint32_t priorityClass);
// How many times a class was set (test surface).
int Kovan_Process_CountPriorityChanges();
void Kovan_Process_ResetPriority();
