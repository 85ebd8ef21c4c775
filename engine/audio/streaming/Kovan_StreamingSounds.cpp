/*
 * Plays long sounds from their files in pieces instead of loading them whole. The table maps a
 * name's hash to a file and offset; Kovan_Sound_PlayStream takes a stream record and a voice and
 * queues StartJob, which opens the file, creates the source voice and fills two buffers. From then
 * on each finished buffer queues a Refill that reads and submits the next piece. Jobs and callers
 * share the record: its lock guards the read state, and its atomic flags tell when a job may still
 * use it. A stopped record stays in the pool until no job needs it.
 */
#include "engine/audio/streaming/Kovan_StreamingSounds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "engine/audio/Kovan_AudioStores.h"
#include "engine/audio/riff/Kovan_Riff.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/containers/Kovan_HandlePool.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "platform/kernel/Kovan_Mutex.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

constexpr int32_t kStreamBlockSize = 4;
constexpr size_t kStreamNameBuffer = 512;
constexpr float kWaitStep = 0.05f;
constexpr int32_t kWaitSteps = 20;  // one second
// Per ASTS entry at least: an empty padded name, the looping byte and the size.
constexpr int64_t kSmallestEntry = 4 + 1 + 4;
constexpr const char* kStreamingSoundsFile = "Sounds\\StreamingSounds.kvr";

// One playing stream. While one buffer plays, the other is refilled. The buffers are allocated
// without throwing, so either may be null, and Refill checks for that.
struct Kovan_SoundStream {
  Kovan_SoundStream()
      : buffers{std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kKovanStreamBufferBytes]),
                std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kKovanStreamBufferBytes])} {}
  ~Kovan_SoundStream() {
    // The record owns its file, so a StartJob that fails after opening it need not close it.
    if (fileIndex != -1) Kovan_File_Close(fileIndex);
  }

  Kovan_Mutex lock;
  Kovan_WaveFormat format;
  Kovan_XAudio2SourceVoice* source = nullptr;
  std::unique_ptr<uint8_t[]> buffers[2];
  int32_t nextBuffer = 0;
  // File position of the first data byte. The loop fields below are offsets within the data
  // instead.
  uint32_t dataStart = 0;
  // Data bytes not yet read from the file; dataSize - remaining is the read offset.
  uint32_t remaining = 0;
  uint32_t dataSize = 0;
  // Data bytes still to be read before the jump to loopStart; it has a meaning only while
  // loopPending is set.
  uint32_t untilLoopEnd = 0;
  uint32_t loopStart = 0;
  int32_t fileIndex = -1;
  // Repeats the whole wave, whereas loopPending stands for a single jump requested by SetLoop.
  bool looping = false;
  bool loopPending = false;
  // Polled without the lock by the other side.
  std::atomic<bool> refillQueued{false};
  // A refill the full queue refused; the back-end frame pushes it again.
  std::atomic<bool> refillDropped{false};
  // Set for good once the voice lets go of the stream; nothing here clears it.
  std::atomic<bool> stopped{false};
  std::atomic<bool> starting{false};
};

// A start job's own copy of its request: a later start never overwrites it.
struct StartRequest {
  Kovan_SoundVoice* voice = nullptr;
  Kovan_SoundStream* stream = nullptr;
  const Kovan_AudioStreamInfo* info = nullptr;
  float startSeconds = 0.0f;
  bool music = false;
  bool filtered = false;
  uint32_t effectChainHash = 0;
};

Kovan_HandlePool<Kovan_SoundStream, kStreamBlockSize> g_xStreams;
std::atomic<uint32_t> g_uDroppedRefills{0};

Kovan_ResourceList<Kovan_AudioStreamInfo>& Infos() { return Kovan_AudioStores_Get().streamInfo; }

// The block a loop point or start offset is rounded down to.
uint32_t BlockBytes(const Kovan_WaveFormat& format) {
  // Every case yields at least 1, so callers can take a remainder by the result.
  switch (format.formatTag) {
    case KOVAN_WAVE_FORMAT_ADPCM: {
      const uint32_t samplesPerBlock = static_cast<uint32_t>(format.extra[0] | format.extra[1] << 8);
      return std::max<uint32_t>(1, format.blockAlign * samplesPerBlock);
    }
    case KOVAN_WAVE_FORMAT_XMA2: {
      const uint32_t bytesPerBlock = static_cast<uint32_t>(format.extra[8] | format.extra[9] << 8 |
                                                           format.extra[10] << 16 | format.extra[11] << 24);
      return std::max<uint32_t>(1, bytesPerBlock);
    }
    default:
      return std::max<uint32_t>(1, format.blockAlign);
  }
}

uint32_t SecondsToBytes(const Kovan_WaveFormat& format, float seconds) {
  const double bytes = std::nearbyint(static_cast<double>(seconds) * format.avgBytesPerSec);
  // Written as a negation so that a NaN gives 0 too, like a negative time.
  if (!(bytes > 0.0)) return 0;
  // Capped first, because converting a double beyond the range of uint32_t is undefined. At 176400
  // bytes per second with blocks of 4, 0.0001 s is 17.64 bytes, rounded to 18 and cut to 16.
  const auto whole = static_cast<uint32_t>(std::min(bytes, 4294967295.0));
  return whole - whole % BlockBytes(format);
}

// Where a stream starts, within its data: a start that is not a number or lies before the
// beginning starts it at the beginning, one past the end at the end. Start times come from
// saved levels as well as from code, so they are bounded before they become a sample count.
double StartWithin(const Kovan_SoundStream& stream, float seconds) {
  if (!(seconds > 0.0f) || stream.format.avgBytesPerSec == 0) return 0.0;
  return std::min(static_cast<double>(seconds),
                  static_cast<double>(stream.dataSize) / static_cast<double>(stream.format.avgBytesPerSec));
}

// Whole seconds of `bytes` (truncated), as samples at the stream's rate.
int64_t WholeSecondsAsSamples(const Kovan_WaveFormat& format, uint32_t bytes) {
  if (format.avgBytesPerSec == 0) return 0;
  // 400000 bytes at 176400 per second count as 2 whole seconds, or 88200 samples at 44100 Hz.
  return static_cast<int64_t>(bytes / format.avgBytesPerSec) * format.samplesPerSec;
}

// Reads the next piece into the free buffer and submits it, first moving the read position if a
// loop is due. StartJob calls this while it holds the same lock, so the mutex must allow a thread
// to lock it again.
void Refill(Kovan_SoundStream& stream) {
  Kovan_MutexLock guard(stream.lock);
  if (stream.stopped || stream.source == nullptr || !stream.buffers[stream.nextBuffer]) {
    // Each way out clears the flag; if it stayed set, the record would never count as idle and
    // could not be freed.
    stream.refillQueued = false;
    return;
  }
  bool seek = false;
  uint32_t seekTo = 0;
  int64_t correction = 0;
  // All data is read and the wave repeats: reading goes back to the start, and the correction
  // takes off the wave's length in samples.
  if (stream.remaining == 0 && stream.looping) {
    stream.remaining = stream.dataSize;
    seek = true;
    seekTo = stream.dataStart;
    correction = -WholeSecondsAsSamples(stream.format, stream.dataSize);
  }
  if (stream.untilLoopEnd == 0 && stream.loopPending) {
    const uint32_t readOffset = stream.dataSize - stream.remaining;
    // The correction is the signed distance of the jump. Going from 10 s back to 4 s at 44100 Hz
    // gives -264600 samples.
    correction = stream.loopStart > readOffset
                     ? WholeSecondsAsSamples(stream.format, stream.loopStart - readOffset)
                     : -WholeSecondsAsSamples(stream.format, readOffset - stream.loopStart);
    seek = true;
    seekTo = stream.dataStart + stream.loopStart;
    stream.remaining = stream.dataSize - stream.loopStart;
  }
  if (seek) {
    Kovan_File_Seek(stream.fileIndex, seekTo);
    stream.loopPending = false;
  }
  // Pieces are whole multiples of blockAlign, so a full buffer never ends in the middle of a
  // block.
  const uint32_t align = std::max<uint32_t>(1, stream.format.blockAlign);
  uint32_t chunk = std::min(kKovanStreamBufferBytes - kKovanStreamBufferBytes % align, stream.remaining);
  if (stream.loopPending && stream.untilLoopEnd < chunk) {
    // The piece ends at the loop end, rounded down to a whole block. That brings untilLoopEnd to 0
    // below, and the next refill makes the jump.
    stream.untilLoopEnd -= stream.untilLoopEnd % BlockBytes(stream.format);
    chunk = stream.untilLoopEnd;
  }
  uint8_t* buffer = stream.buffers[stream.nextBuffer].get();
  if (chunk != 0) {
    if (!Kovan_File_Read(stream.fileIndex, buffer, static_cast<int32_t>(chunk))) {
      stream.refillQueued = false;
      return;
    }
    stream.remaining -= chunk;
    // Held at 0 because the value is unsigned and would wrap around.
    stream.untilLoopEnd = stream.untilLoopEnd > chunk ? stream.untilLoopEnd - chunk : 0;
    Kovan_XAudio2Buffer submitted;
    submitted.audioBytes = chunk;
    submitted.audioData = buffer;
    // The sample correction travels as the pointer's value, not as an address, and must not be
    // dereferenced.
    submitted.context = reinterpret_cast<void*>(static_cast<intptr_t>(correction));
    stream.source->SubmitSourceBuffer(&submitted);
  }
  // Strict alternation matches the order of submission: the buffer that finishes next is the one
  // to fill next.
  stream.nextBuffer = 1 - stream.nextBuffer;
  stream.refillQueued = false;
}

void RefillJob(void* object, int32_t) { Refill(*static_cast<Kovan_SoundStream*>(object)); }

// Opens the file at the entry's offset and reads the wave header. On failure the file may stay
// open; the record's destructor closes it.
bool OpenStream(Kovan_SoundStream& stream, const Kovan_AudioStreamInfo& info) {
  stream.fileIndex = Kovan_File_Open(info.m_pcFileName);
  if (stream.fileIndex == -1) return false;
  if (!Kovan_File_Seek(stream.fileIndex, info.m_uOffset)) return false;
  Kovan_FileInputStream input(stream.fileIndex);
  uint32_t dataSize = 0;
  // The null data pointer makes the parser stop at the data chunk, and the file's size is the
  // limit for the wave.
  Kovan_RiffParser parser{&input, &stream.format, &dataSize, nullptr,
                          static_cast<int64_t>(Kovan_File_GetSize(stream.fileIndex))};
  if (!Kovan_Riff_ParseWave(parser) || stream.format.channels == 0 || stream.format.samplesPerSec == 0) return false;
  stream.dataSize = dataSize;
  stream.remaining = dataSize;
  // The parser has just stopped at the data, so the current position is its first byte.
  stream.dataStart = Kovan_File_GetPosition(stream.fileIndex);
  return true;
}

void StartJob(void* object, int32_t) {
  // Takes ownership, so the request is freed on every path out of the job.
  std::unique_ptr<StartRequest> request(static_cast<StartRequest*>(object));
  Kovan_SoundVoice& voice = *request->voice;
  Kovan_SoundStream& stream = *request->stream;
  Kovan_XAudio2Engine* engine = Kovan_XAudio2_GetEngine();
  Kovan_XAudio2SourceVoice* source = nullptr;
  const uint32_t flags = (request->filtered ? KOVAN_XAUDIO2_VOICE_USEFILTER : 0u) |
                         (request->music ? KOVAN_XAUDIO2_VOICE_MUSIC : 0u);
  // Evaluated left to right: the source voice needs the format that OpenStream reads.
  if (engine == nullptr || !OpenStream(stream, *request->info) ||
      !Kovan_Succeeded(engine->CreateSourceVoice(&source, &stream.format, flags, 2.0f, &voice))) {
    // A failed start clears both flags as well, or the voice would stay pending and the record
    // could never be freed.
    voice.SetStartPending(false);
    stream.starting = false;
    return;
  }
  voice.m_pxSource = source;
  voice.m_uChannels = stream.format.channels;
  const double start = StartWithin(stream, request->startSeconds);
  voice.m_iPlayOffset = static_cast<int64_t>(static_cast<double>(stream.format.samplesPerSec) * start);
  stream.looping = request->info->m_bLooping != 0;
  {
    // Refill does nothing without a source, so it is set under the lock before the first refills.
    Kovan_MutexLock guard(stream.lock);
    stream.source = source;
    const uint32_t skip = std::min(SecondsToBytes(stream.format, static_cast<float>(start)), stream.remaining);
    // Skipping moves the file and remaining by the same amount, which keeps the read offset true
    // to the file position.
    if (skip > 0) Kovan_File_Skip(stream.fileIndex, skip);
    stream.remaining -= skip;
    // Called twice to fill both buffers, so one can play while the other is refilled. If the first
    // call takes all the data, the second submits nothing, or the beginning again when the sound
    // loops.
    Refill(stream);
    Refill(stream);
  }
  // The voice is ready before the stream stops counting as starting: whoever sees the
  // stream idle (the next audio update, a test waiting for it) then also sees the voice's
  // start no longer pending and starts it.
  voice.SetStartPending(false);
  stream.starting = false;
}

// Being stopped is not enough: a queued job holds a plain pointer to the record, which must
// outlive it.
bool IsIdle(const Kovan_SoundStream& stream) { return stream.stopped && !stream.refillQueued && !stream.starting; }

}  // namespace

Kovan_AudioStreamInfo::~Kovan_AudioStreamInfo() { delete[] m_pcFileName; }

Kovan_AudioStreamInfo* Kovan_AudioStreamInfo_Register(const char* name, const char* fileName, uint32_t offset,
                                                      bool looping) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  if (Kovan_AudioStreamInfo* existing = Infos().Find(hash)) {
    // A repeated name keeps its first file, offset and looping flag; the new arguments are
    // ignored.
    Infos().Add(hash, existing);
    return existing;
  }
  auto* info = new (std::nothrow) Kovan_AudioStreamInfo();
  if (info == nullptr) return nullptr;
  const size_t length = std::strlen(fileName);
  // The entry owns a copy of the name, so the caller's string need not outlive the call.
  info->m_pcFileName = new (std::nothrow) char[length + 1];
  if (info->m_pcFileName == nullptr) {
    delete info;
    return nullptr;
  }
  std::memcpy(info->m_pcFileName, fileName, length + 1);
  info->m_uOffset = offset;
  info->m_bLooping = looping ? 1 : 0;
  if (!Infos().Add(hash, info)) {
    delete info;
    return nullptr;
  }
  return info;
}

Kovan_AudioStreamInfo* Kovan_AudioStreamInfo_Find(uint32_t nameHash) { return Infos().Find(nameHash); }

bool Kovan_ChunkLoader_ASTS(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestEntry)) return false;
  const char* fileName = Kovan_File_GetName(fileIndex);
  for (uint32_t i = 0; i < count; ++i) {
    char name[kStreamNameBuffer] = {};
    bool looping = false;
    uint32_t size = 0;
    stream.ReadPaddedText(name, sizeof(name)).ReadBool(looping).ReadUInt32(size);
    // Checked before registering, so an entry whose data runs past the chunk never enters the
    // table.
    if (stream.IsInError() || static_cast<int64_t>(size) > Kovan_Resource_GetChunkBytesLeft(fileIndex)) return false;
    // The position is that of the sound's own RIFF header, so it has to be taken before the data
    // is skipped.
    Kovan_AudioStreamInfo_Register(name, fileName, Kovan_File_GetPosition(fileIndex), looping);
    if (size > 0 && stream.Skip(size) != size) return false;
  }
  return !stream.IsInError();
}

void Kovan_StreamingSounds_LoadTable() {
  // The loader must be installed before the file is loaded, or the table's chunk finds no handler.
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("ASTS"), &Kovan_ChunkLoader_ASTS);
  Kovan_Resource_LoadFile(kStreamingSoundsFile, 0);
}

// A queued StartJob still reads its table entry through a plain pointer, so no start should be
// pending here.
void Kovan_StreamingSounds_ReleaseTable() { Infos().ReleaseAll(); }

// Returns the voice's handle at once, while the file is opened later by StartJob; a valid handle
// does not yet mean that the sound can be heard. An unknown name or a lack of records, voices or
// memory gives -1.
int32_t Kovan_Sound_PlayStream(uint32_t nameHash, bool filtered, bool music, float startSeconds,
                               uint32_t effectChainHash) {
  const Kovan_AudioStreamInfo* info = Kovan_AudioStreamInfo_Find(nameHash);
  if (info == nullptr) return -1;
  const int32_t streamHandle = g_xStreams.Take();
  Kovan_SoundStream* stream = g_xStreams.Find(streamHandle);
  if (stream == nullptr) return -1;
  const int32_t voiceHandle = Kovan_Sound_AllocateVoice();
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(voiceHandle);
  auto* request = new (std::nothrow) StartRequest{voice, stream, info, startSeconds, music, filtered, effectChainHash};
  if (voice == nullptr || request == nullptr) {
    // Either of the two may be the one that failed; deleting a null request does nothing.
    delete request;
    if (voice != nullptr) Kovan_Sound_ReleaseVoice(voiceHandle);
    g_xStreams.Release(streamHandle);
    return -1;
  }
  voice->m_iStream = streamHandle;
  voice->m_pvStreamRecord = stream;
  // Both flags are set before the push, because the job may run and clear them at once. Set
  // afterwards, they could stay on forever.
  stream->starting = true;
  voice->SetStartPending(true);
  if (!Kovan_AudioStores_Get().streamStarts.Push(&StartJob, request, 0)) {
    // The job will never run, so the request is deleted and the flags are cleared here in its
    // place.
    delete request;
    stream->starting = false;
    voice->SetStartPending(false);
    Kovan_Sound_ReleaseVoice(voiceHandle);
    return -1;
  }
  return voiceHandle;
}

void Kovan_SoundStream_Detach(int32_t handle) {
  Kovan_SoundStream* stream = g_xStreams.Find(handle);
  if (stream == nullptr) return;
  // Waits for a running refill to finish. Later ones see the stopped flag and no longer touch the
  // source. The record itself stays until Kovan_SoundStream_FreeIdle.
  Kovan_MutexLock guard(stream->lock);
  stream->stopped = true;
  stream->source = nullptr;
}

// Takes no lock and only tries to push, so a refill that is busy reading the file does not hold up
// the caller.
void Kovan_SoundStream_OnBufferEnd(void* record) {
  auto* stream = static_cast<Kovan_SoundStream*>(record);
  if (stream->stopped) return;
  // Marked before the push, so that the job's clearing it can never come first.
  stream->refillQueued = true;
  if (!Kovan_AudioStores_Get().streamRefills.TryPush(&RefillJob, stream, 0)) {
    // No job will come to clear the flag, so it is taken back here and the refill is noted for a
    // retry.
    stream->refillQueued = false;
    stream->refillDropped = true;
    ++g_uDroppedRefills;
  }
}

void Kovan_SoundStream_RetryDropped() {
  g_xStreams.ForEach([](int32_t, Kovan_SoundStream& stream) {
    if (!stream.refillDropped || stream.stopped) return;
    // Cleared before the retry, since a queue that is still full sets it again.
    stream.refillDropped = false;
    Kovan_SoundStream_OnBufferEnd(&stream);
  });
}

uint32_t Kovan_SoundStream_GetSampleRate(int32_t handle) {
  const Kovan_SoundStream* stream = g_xStreams.Find(handle);
  return stream != nullptr ? stream->format.samplesPerSec : 0;
}

bool Kovan_SoundStream_SetLoop(int32_t handle, float startSeconds, float endSeconds) {
  Kovan_SoundStream* stream = g_xStreams.Find(handle);
  if (stream == nullptr) return false;
  Kovan_MutexLock guard(stream->lock);
  // Both times are rounded down to whole blocks, and a start beyond the data is held at its end.
  stream->loopStart = std::min(SecondsToBytes(stream->format, startSeconds), stream->dataSize);
  const int64_t end = SecondsToBytes(stream->format, endSeconds);
  const int64_t read = static_cast<int64_t>(stream->dataSize) - stream->remaining;
  // Counted from what has been read, not from what has been heard. At 176400 bytes per second, an
  // end at 10 s with 1000000 bytes read leaves 764000. An end already passed gives 0, so the next
  // refill jumps at once, after the buffers already submitted.
  stream->untilLoopEnd = static_cast<uint32_t>(std::max<int64_t>(end - read, 0));
  stream->loopPending = true;
  return true;
}

void Kovan_SoundStream_FreeIdle() {
  // Handles are collected first and released after the walk, so the pool does not change under
  // ForEach and no record is destroyed while its own lock is held.
  std::vector<int32_t> idle;
  g_xStreams.ForEach([&idle](int32_t handle, Kovan_SoundStream& stream) {
    if (!IsIdle(stream)) return;
    // A refill that has just cleared its flag still holds the lock until it returns.
    Kovan_MutexLock guard(stream.lock);
    idle.push_back(handle);
  });
  for (int32_t handle : idle) g_xStreams.Release(handle);
}

void Kovan_SoundStream_EmptyPool() {
  g_xStreams.ForEach([](int32_t, Kovan_SoundStream& stream) {
    // Gives a queued or starting job up to 20 steps of 0.05 s to finish, for each record in turn.
    for (int32_t step = 0; step < kWaitSteps && !IsIdle(stream) && (stream.refillQueued || stream.starting); ++step) {
      Kovan_Thread_Sleep(kWaitStep);
    }
    Kovan_MutexLock guard(stream.lock);
    stream.stopped = true;
    stream.source = nullptr;
  });
  g_xStreams.Clear();
}

// Includes stopped records that have not been freed yet.
int32_t Kovan_SoundStream_GetCount() { return g_xStreams.CountTaken(); }

void Kovan_Audio_SleepWhileStreamStarts() { Kovan_Thread_Sleep(kWaitStep); }

// A running total; nothing here sets it back to 0.
uint32_t Kovan_SoundStream_GetDroppedRefills() { return g_uDroppedRefills; }

// Only a snapshot, since a buffer may end right afterwards and queue another refill.
bool Kovan_SoundStream_AnyBusy() {
  bool busy = false;
  g_xStreams.ForEach([&busy](int32_t, Kovan_SoundStream& stream) { busy = busy || stream.refillQueued || stream.starting; });
  return busy;
}
