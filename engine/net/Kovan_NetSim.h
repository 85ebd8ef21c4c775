#pragma once
// The packet simulator: degrades reception for testing. When on, every datagram the
// link receives may be dropped, and the rest are held back for a random latency in a
// fixed 128 KB block before the link handles them (when the block is full they pass
// undelayed). Draws come from the global random generator, as the tuning commands
// expect repeatable runs from a seed. The settings live where the console's "NetSim"
// commands edit them (the console hooks' record), so both always agree.

#include <cstddef>
#include <cstdint>

#include "engine/app/console/Kovan_ConsoleHooks.h"

class Kovan_NetLink;

inline constexpr size_t kKovanNetSimBlockBytes = 131072;

// Settings back to their start values (off, 30 ms, 3 ms, 5 %), the block allocated.
void Kovan_NetSim_Start();
void Kovan_NetSim_Stop();
// Stopped, with the settings back to their start values.
void Kovan_NetSim_Reset();
const Kovan_NetSim_Settings& Kovan_NetSim_GetSettings();
void Kovan_NetSim_SetEnabled(bool on);
void Kovan_NetSim_SetLatency(uint32_t milliseconds);
void Kovan_NetSim_SetDeviation(uint32_t milliseconds);
void Kovan_NetSim_SetLoss(float percent);
// latency, deviation (32-bit ms) and loss (float percent), as in F00C.
void Kovan_NetSim_SetAll(const uint8_t record[12]);
// The 12-byte record of the current settings ({0, 0, 0.0} when off), for F00C.
void Kovan_NetSim_GetRecord(uint8_t record[12]);

// True when the simulator took the datagram (dropped or held). A held datagram goes
// back to the link that received it, even when several links poll.
bool Kovan_NetSim_Intercept(Kovan_NetLink* link, const uint8_t* datagram, size_t size, uint32_t address,
                            uint16_t port);
using Kovan_NetSimDeliverFn = bool (*)(Kovan_NetLink* link, const uint8_t* datagram, size_t size,
                                       uint32_t address, uint16_t port);
// Hands every held datagram of `link` that is due to `deliver`, in due order. A
// simulator that was switched off hands out everything it still holds, so nothing is
// lost.
void Kovan_NetSim_Deliver(Kovan_NetLink* link, Kovan_NetSimDeliverFn deliver);
uint32_t Kovan_NetSim_DrawDelay();
int32_t Kovan_NetSim_HeldCount();
