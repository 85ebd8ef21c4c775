#pragma once
// The test program's global operator new counts the allocations made between a start
// and a stop, so a test can prove that per-frame work allocates nothing.

#include <cstdint>

void Kovan_Test_StartCountingAllocations();
// The allocations since the start.
int64_t Kovan_Test_StopCountingAllocations();
