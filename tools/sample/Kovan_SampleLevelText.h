#pragma once
// What the sample level says to the console and the screen: a float variable that follows
// the sample logic's one-second timer (its elapsed time), registered by the level itself
// because no code owns the name, so a batch file can print it while the level plays; and
// a debug message shown from the start until released, drawn once the console's switch
// is on.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleTimerVariableGuid = 100030;
inline constexpr char kKovanSampleTimerVariable[] = "Level.Sample.TimerElapsed";
inline constexpr uint32_t kKovanSampleDebugMessageGuid = 100031;
inline constexpr char kKovanSampleDebugMessage[] = "Sample hall: level logic running";

void Kovan_SampleLevelText_AddEntities(Kovan_ChunkWriter& chunks);
