#pragma once
// What the sample level says to the console and the screen: a float variable that follows
// the sample logic's one-second timer (its elapsed time), registered by the level itself
// because no code owns the name, so a batch file can print it while the level plays; and
// a debug message shown from the start until released, drawn once the console's switch
// is on; and a playlist of two radio lines in sequence, spoken by the tower (a speaker of
// their own beside the radio check's), which the level's start event sets off a second
// after the objective is made. An info label hangs above the figure the start point looks
// at, and a music trigger, set off by the start event with the playlist, queues the
// transition to the level's music track again.

#include <cstdint>

#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

inline constexpr uint32_t kKovanSampleTimerVariableGuid = 100030;
inline constexpr char kKovanSampleTimerVariable[] = "Level.Sample.TimerElapsed";
inline constexpr uint32_t kKovanSampleDebugMessageGuid = 100031;
inline constexpr char kKovanSampleDebugMessage[] = "Sample hall: level logic running";

inline constexpr uint32_t kKovanSamplePlaylistGuid = 100032;
inline constexpr char16_t kKovanSamplePlaylistFirst[] = u"Tower to hall: lights are green.";
inline constexpr char16_t kKovanSamplePlaylistSecond[] = u"Hall to tower: understood.";

inline constexpr uint32_t kKovanSampleInfoLabelGuid = 100700;
inline constexpr char kKovanSampleInfoLabelTitle[] = "Sample hall";
inline constexpr char kKovanSampleInfoLabelLine[] = "The figure stands here";
inline constexpr uint32_t kKovanSampleMusicTriggerGuid = 100701;

void Kovan_SampleLevelText_AddEntities(Kovan_ChunkWriter& chunks);
// What the level's start event does for them: trigger the playlist.
std::vector<Kovan_EventActionDesc> Kovan_SampleLevelText_StartActions();
