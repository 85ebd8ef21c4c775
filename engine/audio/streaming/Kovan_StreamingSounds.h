#pragma once
// Streamed sounds: the table of streamable sounds ("AudioStreamInfo", filled by ASTS
// chunks from "Sounds\StreamingSounds.kvr"), the stream records fed in 64 KiB pieces
// through two alternating buffers, and the two producer/consumer queues whose
// "ConsumerThread"s open, parse and refill them. The voice side is the back end's.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

struct Kovan_AudioStreamInfo {
  Kovan_AudioStreamInfo() = default;
  ~Kovan_AudioStreamInfo();
  Kovan_AudioStreamInfo(const Kovan_AudioStreamInfo&) = delete;
  Kovan_AudioStreamInfo& operator=(const Kovan_AudioStreamInfo&) = delete;

  char* m_pcFileName = nullptr;  // owned copy
  uint32_t m_uOffset = 0;        // the RIFF data's first byte in that file
  uint8_t m_bLooping = 0;
};

inline constexpr uint32_t kKovanStreamBufferBytes = 65536;

// Registers (or re-registers with the current group) a streamable sound.
Kovan_AudioStreamInfo* Kovan_AudioStreamInfo_Register(const char* name, const char* fileName, uint32_t offset,
                                                      bool looping);
Kovan_AudioStreamInfo* Kovan_AudioStreamInfo_Find(uint32_t nameHash);

// Loads "Sounds\StreamingSounds.kvr" (its ASTS chunks fill the table); a missing file
// leaves the table empty. ReleaseTable frees every entry.
void Kovan_StreamingSounds_LoadTable();
void Kovan_StreamingSounds_ReleaseTable();

// A stopped voice for the named stream whose start runs on the start thread; -1 when
// the name is unknown or no stream or voice record is left.
int32_t Kovan_Sound_PlayStream(uint32_t nameHash, bool filtered, bool music, float startSeconds,
                               uint32_t effectChainHash);

// What the back end asks of a stream record.
void Kovan_SoundStream_Detach(int32_t stream);
// From the mixing thread: queues a refill of the record (Kovan_SoundVoice::m_pvStreamRecord).
void Kovan_SoundStream_OnBufferEnd(void* record);
uint32_t Kovan_SoundStream_GetSampleRate(int32_t stream);
bool Kovan_SoundStream_SetLoop(int32_t stream, float startSeconds, float endSeconds);
// Pushes again the refills that a full queue refused (each would otherwise leave its
// stream with one buffer in flight for good, a gap at every buffer end).
void Kovan_SoundStream_RetryDropped();
// Frees every record that is stopped with no refill queued, closing its file.
void Kovan_SoundStream_FreeIdle();
// Waits (0.05 s sleeps, at most 1 s) for every busy record, closes and frees them all.
void Kovan_SoundStream_EmptyPool();
int32_t Kovan_SoundStream_GetCount();
// The wait step of resets while a stream start runs.
void Kovan_Audio_SleepWhileStreamStarts();
bool Kovan_ChunkLoader_ASTS(const Kovan_ChunkHeader& header, int32_t fileIndex);

// Test surface: queued refills that could not be pushed (the queue was full).
uint32_t Kovan_SoundStream_GetDroppedRefills();
// Whether a refill or a start is still queued or running for any record.
bool Kovan_SoundStream_AnyBusy();
