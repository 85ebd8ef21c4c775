#pragma once
// What the sample level says to the console: a float variable that follows the sample
// logic's one-second timer (its elapsed time), registered by the level itself because no
// code owns the name, so a batch file can print it while the level plays.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleTimerVariableGuid = 100030;
inline constexpr char kKovanSampleTimerVariable[] = "Level.Sample.TimerElapsed";

void Kovan_SampleLevelText_AddEntities(Kovan_ChunkWriter& chunks);
