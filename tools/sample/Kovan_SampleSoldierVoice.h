#pragma once
// The soldiers' voice in the sample: one "Dialogue" set derived from "New" whose category
// keys (the speech categories' names) hold the dialogue lines a soldier says for them;
// the lines, each spoken from the soldier's place through a "soldier" template in the
// dialogue mixer category, and their streamed waves, a short tone each. The soldiers'
// tuning names the set under "DialogueSet".

#include <vector>

#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr const char* kKovanSampleSoldierVoice = "Sample.SoldierVoice";
// The line a soldier says as he opens fire ("ATTACKING"), and its wave's tone.
inline constexpr const char* kKovanSampleAttackingLine = "soldier_attacking";
inline constexpr int kKovanSampleAttackingPeriod = 84;
// The line he calls out when he first sees an enemy ("ENEMY_SPOTTED").
inline constexpr const char* kKovanSampleSpottedLine = "soldier_spotted";
// Every line's wave: this many frames at 22050 a second.
inline constexpr size_t kKovanSampleVoiceFrames = 11025;

// The "Dialogue" category with its base set and the soldiers' set.
void Kovan_SampleSoldierVoice_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories);
// The "DialogueSet" entry naming the soldiers' set, for a soldier's tuning.
Kovan_PropertyEntryDesc Kovan_SampleSoldierVoice_Entry();
// The template and the lines.
void Kovan_SampleSoldierVoice_AddLines(Kovan_ChunkWriter& chunks);
// The lines' waves for the streaming sounds.
std::vector<Kovan_StreamEntryDesc> Kovan_SampleSoldierVoice_Streams();
