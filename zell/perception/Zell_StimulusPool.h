#pragma once
// The AI system's pool of stimulus records (8 a block), with a ceiling on the records in
// use so a flood of perceptions cannot grow it without bound: a take from a full (or not
// created) pool gives null and the perception is dropped. Main thread only.

#include <cstdint>

struct Zell_Stimulus;

inline constexpr int32_t kZellStimulusPoolDefaultLimit = 512;

bool Zell_StimulusPool_Create(int32_t limit = kZellStimulusPoolDefaultLimit);
void Zell_StimulusPool_Destroy();
bool Zell_StimulusPool_Exists();
// A record as constructed; null when the pool is full or absent.
Zell_Stimulus* Zell_StimulusPool_Take();
void Zell_StimulusPool_Give(Zell_Stimulus* stimulus);
int32_t Zell_StimulusPool_GetInUse();
