#pragma once
// The sample game's sound content and the fuzz seeds of the audio readers, built with
// the wave and audio chunk writers: "Sounds\StreamingSounds.kvr" (the streamed sounds),
// a sound container with samples, events, an alias, the global settings and dialogue
// records, and small valid and broken inputs for the RIFF and audio chunk fuzz targets.

#include <vector>

#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/container/Kovan_ContainerWriter.h"
#include "tools/fuzzseeds/Kovan_SeedFiles.h"

// A mono 16-bit PCM wave of a triangle tone: `frames` frames at `rate`, one cycle every
// `period` frames, the same on every build.
Kovan_Bytes Kovan_AudioSample_ToneWave(uint32_t rate, size_t frames, int period);
// The click the phonon's event plays: a tenth of a second, whole cycles of a pitch that no
// other sample wave carries, embedded in the sound container under this name.
inline constexpr char kKovanSampleClickWave[] = "click.wav";
inline constexpr uint32_t kKovanSampleClickRate = 22050;
inline constexpr size_t kKovanSampleClickFrames = 2205;
inline constexpr int kKovanSampleClickPeriod = 35;
Kovan_Bytes Kovan_AudioSample_ClickWave();
// The streamed sounds, with the others given (the game's voices) after the engine's own.
Kovan_Bytes Kovan_AudioSample_StreamingSounds(const std::vector<Kovan_StreamEntryDesc>& others = {});
Kovan_Bytes Kovan_AudioSample_SoundContainer();
// The sample level's music track, which its transition is keyed by.
inline constexpr char kKovanSampleMusicTheme[] = "Demo.Theme";
// The sample level's mix: a two-layer music track and its transition, a reverb preset
// and the zone that uses it, a phonon clicking once at the player's start, the wind as
// its default ambience (the streamed tone of period 140) at this volume, and a region
// around the start where the sting (half a second, not looping) sounds over the wind once.
inline constexpr float kKovanSampleWindVolume = 0.5f;
inline constexpr int kKovanSampleWindPeriod = 140;
inline constexpr uint32_t kKovanSamplePhononGuid = 101600;
inline constexpr float kKovanSamplePhononPosition[3] = {5.0f, -1.7f, 0.5f};
inline constexpr uint32_t kKovanSampleRegionId = 101601;
void Kovan_AudioSample_AddLevelChunks(Kovan_ChunkWriter& chunks);
// What the level's start event sends the engine: the music track queued (107), the radio
// line played half a second later (74) and the tension preset queued (90).
std::vector<Kovan_EventActionDesc> Kovan_AudioSample_LevelStartActions();

// The seed corpora of the "riff" and "audio_chunks" fuzz targets; the chunk seeds are
// the bodies after the container header, as the target takes them.
Kovan_SeedFiles Kovan_AudioSample_RiffSeeds();
Kovan_SeedFiles Kovan_AudioSample_ChunkSeeds();
// The "audio_messages" target's seeds: message lists (the sending machine, then each
// message's index among the audio ids, source guid, length and payload) for the level's
// start, the dialogue manager's messages with the radio line and event, and a client's
// mixer and music requests the host refuses.
Kovan_SeedFiles Kovan_AudioSample_MessageSeeds();
// The lip-sync tracks the "lipsync_chunks" target plays: the sample's spoken line and
// the seeds' second speaker.
inline constexpr const char* kKovanSampleLipSyncTracks[] = {"radio_check", "radio_reply"};
// Its seeds: LSAD chunks of those tracks, one with phonemes out of the table and entries
// out of time order, one declaring fewer entries than it holds.
Kovan_SeedFiles Kovan_AudioSample_LipSyncSeeds();
// The "audio_level_state" target's seeds: level-state snapshots of the sample level's
// mix: the region's flags, the spoken event's state and the music playing its theme with
// a transition queued; and one whose counts do not match the level.
Kovan_SeedFiles Kovan_AudioSample_LevelStateSeeds();
// The "audio_mix" target's seeds: the mixer, effect chains, reverb, zones, music,
// phonons and ambience chunks, each alone and all together.
Kovan_SeedFiles Kovan_AudioSample_MixSeeds();
