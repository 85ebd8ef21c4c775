#pragma once
// What the network layer asks the system about this machine and its user: the
// process id, the computer's short network name, the user name, and random values from
// the system's own source (kept apart from the game's seeded generator).

#include <cstddef>
#include <cstdint>

uint32_t Kovan_Host_ProcessId();
// The computer's name cut to 15 characters (the length of a NetBIOS name); false (and
// an empty text) when there is none.
bool Kovan_Host_ComputerName(char* out, size_t size);
// The login name; false (and an empty text) when it cannot be found.
bool Kovan_Host_UserName(char* out, size_t size);
// 32 random bits from the system.
uint32_t Kovan_Host_Random32();
