/*
 * Plays a movie's track by copying the chunks of due frames into a ring and queueing them on an
 * engine voice. Open picks the route, FeedTo fills the ring, and the voice's callback only counts
 * finished parts in atomics. TakePlayed turns those counts into free space, so without it FeedTo
 * stalls once the ring is full. The list of queued part sizes mirrors what the voice holds: played
 * parts leave at the front, dropped ones at the back.
 */
#include "engine/gui/movie/Kovan_MovieSound.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/gui/movie/Kovan_Movie.h"

namespace {

// On the mixing thread: one queued part of the ring has been played.
// A flush calls it on the main thread while it holds the graph, so no part can finish playing
// meanwhile: every part counted during a flush was dropped, and dropped parts are the newest.
void CountPlayedPart(void* context) {
  // The context is the audio state given to SubmitBuffer, so it must outlive every queued part.
  auto* audio = static_cast<Kovan_MovieAudio*>(context);
  (audio->m_bFlushing ? audio->m_uDroppedParts : audio->m_uPlayedParts).fetch_add(1);
}

// Unpacks the type word made by GetTrackType: 0x6000AC44 becomes 44100 Hz, 2 channels, 16 bits, 4
// bytes per sample block and 176400 bytes per second.
Kovan_WaveFormat FormatOf(uint32_t trackType) {
  Kovan_WaveFormat format;
  format.formatTag = 1;  // PCM
  format.channels = (trackType & kKovanMovieTrackStereo) != 0 ? 2 : 1;
  format.bitsPerSample = (trackType & kKovanMovieTrackSixteenBit) != 0 ? 16 : 8;
  format.samplesPerSec = trackType & 0xFFFFu;
  format.blockAlign = static_cast<uint16_t>(format.channels * format.bitsPerSample / 8);
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  return format;
}

bool StartEngineVoice(Kovan_Movie* movie) {
  Kovan_MovieAudio& audio = movie->m_xAudio;
  movie->m_iEngineVoice = Kovan_Sound_CreateFormatVoice(FormatOf(audio.m_uTrackType), false, false, 0);
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(movie->m_iEngineVoice);
  // Without a voice m_bEngineAudio stays false, and FeedTo then queues nothing.
  if (voice == nullptr) return false;
  voice->SetBufferEndCallback(CountPlayedPart);
  audio.m_bEngineAudio = true;
  // Sized before anything is queued and not resized in this file, so the pointers given to the
  // voice keep pointing into the ring.
  audio.m_auRing.assign(kKovanMovieRingSize, 0);
  audio.m_auTrackBuffer.assign(movie->m_xFile.GetTrackMaxChunkSize(audio.m_iTrack), 0);
  return true;
}

// Copies `size` bytes into the ring after the pending ones and queues them, in two parts
// when they wrap.
void QueueInRing(Kovan_Movie* movie, const uint8_t* data, uint32_t size) {
  Kovan_MovieAudio& audio = movie->m_xAudio;
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(movie->m_iEngineVoice);
  // The caller has checked that the voice exists and that the bytes fit. With the read offset at
  // 520000 and 2000 pending, writing starts at 522000; a chunk of 5884 bytes then splits into 2288
  // up to the ring's end at 524288 and 3596 from offset 0.
  const uint32_t write = (audio.m_uReadOffset + audio.m_uPending) % kKovanMovieRingSize;
  const uint32_t first = std::min(size, kKovanMovieRingSize - write);
  const uint32_t parts[2][2] = {{write, first}, {0, size - first}};
  for (const auto& part : parts) {
    if (part[1] == 0) continue;
    std::memcpy(audio.m_auRing.data() + part[0], data, part[1]);
    data += part[1];
    audio.m_uPending += part[1];
    // One entry per submitted buffer, because the callback counts buffers and not bytes. A chunk
    // that wraps makes two, an empty one none.
    audio.m_auQueuedParts.push_back(part[1]);
    voice->SubmitBuffer(audio.m_auRing.data() + part[0], part[1], false, &audio);
  }
}

// Queues the chunk of the next frame; false while the ring has no room for it.
bool QueueNextChunk(Kovan_Movie* movie) {
  Kovan_MovieAudio& audio = movie->m_xAudio;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // A frame without a chunk is passed over as if queued; false would mean waiting for room, which
  // could not help.
  if (!movie->m_xFile.GetTrackChunk(audio.m_iTrack, audio.m_uNextFrame, &data, &size)) {
    ++audio.m_uNextFrame;
    return true;
  }
  // The next frame is left unchanged, so a later call tries the same chunk again.
  if (audio.m_uPending + size > kKovanMovieRingSize) return false;
  // Through the track buffer, as a decoder hands out one chunk at a time.
  std::copy_n(data, size, audio.m_auTrackBuffer.data());
  QueueInRing(movie, audio.m_auTrackBuffer.data(), size);
  ++audio.m_uNextFrame;
  return true;
}

// The chunks up to `frame`; false when one waits for room.
bool QueueThrough(Kovan_Movie* movie, uint32_t frame) {
  while (movie->m_xAudio.m_uNextFrame <= frame)
    if (!QueueNextChunk(movie)) return false;
  return true;
}

// Gives the ring back from its newest end for every part the voice dropped.
void DropQueued(Kovan_Movie* movie) {
  Kovan_MovieAudio& audio = movie->m_xAudio;
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(movie->m_iEngineVoice);
  if (voice == nullptr || voice->m_pxSource == nullptr) return;
  audio.m_bFlushing = true;
  voice->m_pxSource->FlushSourceBuffers();
  audio.m_bFlushing = false;
  // The exchange takes the count and clears it in one step.
  for (uint32_t dropped = audio.m_uDroppedParts.exchange(0); dropped > 0 && !audio.m_auQueuedParts.empty();
       --dropped) {
    // Shrinking the pending count moves the write position back while the read offset stays. With
    // parts of 5884, 5888 and 5884 bytes queued and two dropped, 5884 bytes stay pending.
    audio.m_uPending -= std::min(audio.m_auQueuedParts.back(), audio.m_uPending);
    audio.m_auQueuedParts.pop_back();
  }
}

}  // namespace

bool Kovan_MovieSound_Open(Kovan_Movie* movie, const char** reason) {
  Kovan_MovieAudio& audio = movie->m_xAudio;
  audio.m_iTrack = movie->m_iSoundTrack;
  audio.m_uTrackType = movie->m_xFile.GetTrackType(audio.m_iTrack);
  if ((movie->m_uFlags & kKovanMovieFlagNoSound) != 0 || audio.m_uTrackType == 0) return true;
  // Such a chunk would not fit even an empty ring, and QueueNextChunk would wait for room for
  // good.
  if (movie->m_xFile.GetTrackMaxChunkSize(audio.m_iTrack) > kKovanMovieRingSize) {
    *reason = "a sound chunk larger than the 512 KB ring";
    return false;
  }
  if (!audio.m_axEmitters.empty() && (audio.m_uTrackType & kKovanMovieTrackStereo) != 0) {
    audio.m_bOwnOutput = true;
    return true;
  }
  // The result is not looked at: if no voice can be made, the movie still opens and plays without
  // sound.
  if (Kovan_Audio_IsInitialised()) StartEngineVoice(movie);
  return true;
}

void Kovan_MovieSound_StartEmitters(Kovan_Movie* movie) {
  Kovan_MovieAudio& audio = movie->m_xAudio;
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(movie->m_iEngineVoice);
  // Tested before the flag is set, so a call made before the voice exists can be repeated later.
  if (audio.m_bEmittersStarted || voice == nullptr || audio.m_axEmitters.empty()) return;
  audio.m_bEmittersStarted = true;
  for (const Kovan_MovieEmitter& emitter : audio.m_axEmitters) {
    const int32_t handle = Kovan_Sound_CreateSubmixVoice(false, false, 0);
    Kovan_SoundVoice* submix = Kovan_Sound_GetVoice(handle);
    // An emitter without a submix voice is left out and the others still play.
    if (submix == nullptr) continue;
    submix->m_bPositional = 1;
    submix->SetPosition({emitter.m_fX, emitter.m_fY, emitter.m_fZ});
    submix->SetDistanceParams(emitter.m_fInnerDistance, emitter.m_fOuterDistance);
    audio.m_aiEmitterVoices.push_back(handle);
  }
  voice->SendToVoices(audio.m_aiEmitterVoices.data(), static_cast<int32_t>(audio.m_aiEmitterVoices.size()));
}

void Kovan_MovieSound_TakePlayed(Kovan_Movie* movie) {
  Kovan_MovieAudio& audio = movie->m_xAudio;
  // A part that finishes after the exchange is counted for the next call and not lost.
  for (uint32_t played = audio.m_uPlayedParts.exchange(0); played > 0 && !audio.m_auQueuedParts.empty();
       --played) {
    const uint32_t size = std::min(audio.m_auQueuedParts.front(), audio.m_uPending);
    audio.m_auQueuedParts.pop_front();
    // The next pending byte moves past the freed part, wrapping at the ring's end: 522000 plus a
    // part of 2288 gives 0.
    audio.m_uReadOffset = (audio.m_uReadOffset + size) % kKovanMovieRingSize;
    audio.m_uPending -= size;
  }
}

void Kovan_MovieSound_FeedTo(Kovan_Movie* movie, uint32_t frame, bool looped) {
  Kovan_MovieAudio& audio = movie->m_xAudio;
  const float volume = Kovan_Mixer_GetCategoryVolume(nullptr);
  if (audio.m_bOwnOutput) audio.m_fOwnOutputVolume = volume * 32768.0f;
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(movie->m_iEngineVoice);
  if (!audio.m_bEngineAudio || voice == nullptr) return;
  voice->SetVolume(volume);
  // Remembered across calls, as the chunks up to the end may have to wait for room while later
  // calls come without `looped`.
  if (looped) audio.m_bLoopPending = true;
  if (audio.m_bLoopPending) {
    // With 300 frames and frame 298 next, 298 and 299 are queued before counting restarts at 0. If
    // 299 finds no room, the next call resumes there.
    if (!QueueThrough(movie, movie->m_xFile.GetFrameCount() - 1)) return;
    audio.m_bLoopPending = false;
    audio.m_uNextFrame = 0;
  }
  QueueThrough(movie, frame);
}

void Kovan_MovieSound_RestartAt(Kovan_Movie* movie, uint32_t frame) {
  DropQueued(movie);
  movie->m_xAudio.m_uNextFrame = frame;
  // A loop still pending from the old position would make the next FeedTo run on to the last frame
  // and then restart at 0.
  movie->m_xAudio.m_bLoopPending = false;
}

void Kovan_MovieSound_SetPlaying(Kovan_Movie* movie, bool playing) {
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(movie->m_iEngineVoice);
  if (voice == nullptr) return;
  if (!playing) {
    voice->Pause();
  } else if (movie->m_bVoiceStarted) {
    voice->Resume();
  } else {
    movie->m_bVoiceStarted = true;
    voice->Play();
  }
}

// Must run before the movie is destroyed, as queued parts refer to its ring and audio state.
void Kovan_MovieSound_Close(Kovan_Movie* movie) {
  Kovan_Sound_StopVoice(&movie->m_iEngineVoice);
  for (int32_t& handle : movie->m_xAudio.m_aiEmitterVoices) Kovan_Sound_StopVoice(&handle);
  movie->m_xAudio.m_aiEmitterVoices.clear();
}
