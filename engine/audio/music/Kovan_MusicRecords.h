#pragma once
// The music's data: tracks (up to three streamed layers with a loop section and a
// tempo), transitions keyed by the name hash of the track they lead to (cross-fade,
// switch, fade-out, layer mix, each with its settings), the queue of requested
// transitions, the curves transitions follow, and the DYMC and DYMU chunks that make them.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

struct Kovan_ChunkHeader;
class Kovan_Stream;

inline constexpr int32_t kKovanMusicLayers = 3;

struct Kovan_MusicTrack {
  std::string m_sName;
  uint32_t m_uNameHash = 0;
  std::string m_asLayers[kKovanMusicLayers];  // stream names; empty = no layer
  float m_fLoopStart = 0.0f;
  float m_fLoopEnd = 0.0f;  // the outro starts here
  float m_fVolume = 1.0f;
  int32_t m_iTempo = 60;  // beats per minute
  int32_t m_iBeatsPerBar = 4;
  uint8_t m_bKeep = 0;  // kept through the music reset

  // 60 / tempo x beats per bar; 0 for a tempo of 0.
  float BarLength() const;
};

struct Kovan_MusicPoint {
  float x = 0.0f;  // seconds
  float y = 0.0f;  // level 0..1
};

enum Kovan_MusicTransitionKind : int32_t {
  kKovanMusicCrossFade = 0,
  kKovanMusicSwitch = 1,
  kKovanMusicFadeOut = 2,
  kKovanMusicLayerMix = 3,
};

struct Kovan_MusicCrossFade {
  uint32_t m_uTarget = 0;  // 0 = fade to silence
  float m_fOutroTime = 10.0f;
  float m_fUnused = 20.0f;
  float m_fAlignedStartTime = 20.0f;
  float m_fStartTime = 30.0f;
  // Align to the loop start, target loops, three layer-silent bytes.
  uint8_t m_abFlags[5] = {1, 1, 0, 0, 0};
  Kovan_MusicPoint m_axFadeOut[3] = {{0.0f, 1.0f}, {20.0f, 1.0f}, {20.0f, 0.0f}};
  Kovan_MusicPoint m_axFadeIn[3] = {{20.0f, 0.0f}, {20.0f, 1.0f}, {60.0f, 1.0f}};
};

struct Kovan_MusicSwitch {
  uint32_t m_uTarget = 0;
  // Three layer-silent bytes, play intro, loop.
  uint8_t m_abFlags[5] = {0, 0, 0, 1, 1};
};

struct Kovan_MusicFadeOut {
  uint8_t m_bWaitForBar = 0;
  uint8_t m_bOutroAtOnce = 0;
  float m_fOutroTime = 5.0f;
  Kovan_MusicPoint m_axCurve[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {20.0f, 0.0f}, {30.0f, 0.0f}};
};

struct Kovan_MusicLayerCurve {
  int32_t m_iType = 0;  // 0 none, 1 rising, 2 falling
  Kovan_MusicPoint m_axPoints[4];
};

struct Kovan_MusicLayerMix {
  Kovan_MusicLayerCurve m_axCurves[kKovanMusicLayers];
  uint8_t m_bWaitForBar = 1;
};

struct Kovan_MusicTransition {
  uint32_t m_uKey = 0;  // the name hash of the track it leads to
  int32_t m_iKind = kKovanMusicCrossFade;
  std::string m_sName;
  uint8_t m_bKeep = 0;  // kept through the audio reset
  uint8_t m_bUnused = 0;
  uint8_t m_bQueueBehind = 1;  // clear: queueing it empties the queue first
  Kovan_MusicCrossFade m_xCrossFade;
  Kovan_MusicSwitch m_xSwitch;
  Kovan_MusicFadeOut m_xFadeOut;
  Kovan_MusicLayerMix m_xLayerMix;
};

// The record as DYMC and DYMU hold it; false for a stream error or a count beyond what
// the record holds (the record is refused).
bool Kovan_MusicTrack_Read(Kovan_Stream& stream, Kovan_MusicTrack* track);
bool Kovan_MusicTransition_Read(Kovan_Stream& stream, Kovan_MusicTransition* transition);
// As version 6, its payload as the kind's newest version; false for a stream error.
bool Kovan_MusicTransition_Write(Kovan_Stream& stream, const Kovan_MusicTransition& transition);
// The kind, its payload back at the defaults (the other kinds' too); a kind above 3 keeps
// the transition as it was and answers false.
bool Kovan_MusicTransition_SetKind(Kovan_MusicTransition* transition, int32_t kind);

// The lists: a new record replaces one of the same key.
Kovan_MusicTrack* Kovan_Music_FindTrack(uint32_t nameHash);
Kovan_MusicTransition* Kovan_Music_FindTransition(uint32_t key);
void Kovan_Music_AddTrack(const Kovan_MusicTrack& track);
void Kovan_Music_AddTransition(const Kovan_MusicTransition& transition);
// A default record at the head of its list, for the code to fill in.
Kovan_MusicTrack& Kovan_MusicTrack_Create();
Kovan_MusicTransition& Kovan_Music_CreateTransition(uint32_t key);
// Unlinks the record of that name (track) or key (transition); false when none has it.
// The music's own removal of a track first stops what plays (Kovan_MusicTrack_Remove).
bool Kovan_MusicTrack_Unlink(const char* name);
bool Kovan_MusicTransition_Remove(uint32_t key);
// Drops the records without their keep byte (the resets).
void Kovan_Music_TrimTracks();
void Kovan_Music_TrimTransitions();
void Kovan_Music_DestroyRecords();
// The layer names DYMU and DYMC may replace ("Layer 1" .. "Layer 3" at init).
const std::string& Kovan_Music_GetLayerName(int32_t index);
void Kovan_Music_ResetLayerNames();

// A requested transition: its key and how long it has run (-1 while it waits to begin).
struct Kovan_MusicRequest {
  uint32_t m_uKey = 0;
  float m_fElapsed = -1.0f;
};

// The request queue, first in first out; a request that may not queue behind others
// empties it first. Every request joins it waiting.
void Kovan_Music_PushRequest(uint32_t key, bool queueBehind);
// The oldest request, taken off the queue; none when it is empty.
std::optional<Kovan_MusicRequest> Kovan_Music_PopRequest();
void Kovan_Music_ClearRequests();
const std::deque<Kovan_MusicRequest>& Kovan_Music_GetRequests();

// The fade-in curve is 0 before its first point and 1 after its last; the fade-out
// curve 1 before and 0 after; linear between.
float Kovan_MusicFade_Evaluate(const Kovan_MusicPoint (&curve)[3], float x, bool fadeIn);
// Linear between neighbouring points; at x = 0 the last point at 0; before the first
// point its level, after the last point its level.
float Kovan_MusicCurve_Evaluate(const Kovan_MusicPoint (&curve)[4], float x);
// The layer's curve of a layer mix at x; 0 for a layer beyond the three.
float Kovan_MusicLayerCurve_Evaluate(const Kovan_MusicLayerMix& mix, int32_t layer, float x);
// Where a fade curve stops changing: its last point, or the middle one when the last
// segment changes by less than 0.05.
float Kovan_MusicFade_End(const Kovan_MusicPoint (&curve)[3]);

bool Kovan_ChunkLoader_DYMC(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_DYMU(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Kovan_Music_InstallLoaders();
