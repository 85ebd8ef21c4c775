/*
 * Runs the music from one global state: an update refreshes the category volume, advances the
 * players, destroys the finished ones and then gives the current transition request its turn.
 * Requests arrive by key, directly or in a message, and wait in the records' queue until
 * RunRequest takes the oldest; it stays current until its transition reports that it is done. Init
 * has to come first, since updates and queueing do nothing without it. Reading a snapshot rebuilds
 * players and requests, and requests then hold still until the restored streams are open.
 */
#include "engine/audio/music/Kovan_Music.h"

#include <algorithm>
#include <memory>

#include "engine/audio/Kovan_AudioReport.h"
#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/music/Kovan_MusicTransitions.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_MusicTrigger.h"

namespace {

constexpr uint8_t kStateVersion = 2;
constexpr uint8_t kPlayerVersion = 1;

struct MusicState {
  std::unique_ptr<Kovan_MusicPlayer> players[2];
  std::optional<Kovan_MusicRequest> request;  // the one being run
  int32_t loading = 0;
  float volume = 1.0f;
  bool paused = false;
  bool initialised = false;
};

MusicState g_xMusic;

float MusicVolume() {
  // The hash is computed on the first call and kept, since this runs in each update that is not
  // held back.
  static const uint32_t kMusicCategory = Kovan_Hash_NameNoCase("music");
  return Kovan_Mixer_GetCategoryVolume(Kovan_Mixer_FindCategory(kMusicCategory));
}

bool ReadFlag(Kovan_Stream& stream) {
  bool value = false;
  stream.ReadBool(value);
  return value;
}

// Optional fields follow a flag that tells whether they are there, so ReadPlayer has to take them
// in exactly this order. The track is saved by its name hash, because a pointer would mean nothing
// when read back.
void WritePlayer(Kovan_Stream& stream, const Kovan_MusicPlayer& player) {
  stream.WriteUInt8(kPlayerVersion).WriteFloat(player.GetPlayPosition());
  stream.WriteBool(player.m_pxTrack != nullptr);
  if (player.m_pxTrack != nullptr) stream.WriteUInt32(player.m_pxTrack->m_uNameHash);
  stream.WriteBool(player.m_bLooping != 0).WriteBool(player.m_bStarted != 0);
  for (float level : player.m_afLevels) stream.WriteFloat(level);
  const bool hasNext = player.m_iNextState != kKovanMusicNoNext;
  stream.WriteBool(hasNext);
  if (hasNext) stream.WriteFloat(player.m_fNextStart).WriteBool(player.m_bSwapPending != 0);
}

// A record of another version leaves the player empty; its streams open where it stood.
bool ReadPlayer(Kovan_Stream& stream, Kovan_MusicPlayer* player) {
  uint8_t version = 0;
  stream.ReadUInt8(version);
  if (stream.IsInError()) return false;
  if (version != kPlayerVersion) return true;
  float position = 0.0f;
  uint32_t track = 0;
  stream.ReadFloat(position);
  const bool hasTrack = ReadFlag(stream);
  if (hasTrack) stream.ReadUInt32(track);
  player->m_bLooping = ReadFlag(stream) ? 1 : 0;
  const bool started = ReadFlag(stream);
  for (float& level : player->m_afLevels) stream.ReadFloat(level);
  float nextStart = 0.0f;
  bool swapPending = false;
  const bool hasNext = ReadFlag(stream);
  if (hasNext) {
    stream.ReadFloat(nextStart);
    swapPending = ReadFlag(stream);
  }
  // Nothing is opened until the whole record has been read, so a record cut short starts no
  // streams.
  if (stream.IsInError()) return false;
  // The track comes first because PrepareNext does nothing without one. If the track is not among
  // the records or its bar has no length, the player stays empty and reading goes on.
  if (hasTrack && player->SetTrackAt(Kovan_Music_FindTrack(track), position)) {
    if (hasNext) player->PrepareNext(nextStart);
    player->m_bSwapPending = swapPending ? 1 : 0;
    // The player is only marked here. FinishLoading starts it later, when the streams of both
    // players are open.
    player->m_bStartWhenLoaded = started ? 1 : 0;
  }
  return true;
}

void DestroyFinished() {
  for (std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) {
    if (player != nullptr && player->m_bFinished != 0) player.reset();
  }
}

// Once every restored stream is open, the players that were playing start.
bool FinishLoading() {
  for (const std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) {
    // Only the player's own Update moves the next set from opening to ready, so the players must
    // be updated before this is asked.
    if (player != nullptr && (player->IsStarting() || player->m_iNextState == kKovanMusicNextOpening))
      return false;
  }
  g_xMusic.loading = 0;
  for (const std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) {
    if (player != nullptr && player->m_bStartWhenLoaded != 0) player->Start(g_xMusic.volume);
  }
  return true;
}

void RunRequest() {
  // The request is kept between updates, so a transition can run over many of them while later
  // requests wait.
  if (!g_xMusic.request) g_xMusic.request = Kovan_Music_PopRequest();
  if (!g_xMusic.request) return;
  const Kovan_MusicTransition* transition = Kovan_Music_FindTransition(g_xMusic.request->m_uKey);
  // The run refers to the player slots themselves, since a unique_ptr cannot be copied.
  Kovan_MusicRun run{g_xMusic.players[0], g_xMusic.players[1], g_xMusic.request->m_fElapsed, g_xMusic.volume,
                     Kovan_AudioTime_Get().realDelta};
  // A key without a transition, as a snapshot may restore, is dropped so that it cannot block the
  // queue.
  if (transition == nullptr || Kovan_MusicTransition_Run(*transition, run)) g_xMusic.request.reset();
}

}  // namespace

void Kovan_Music_Init() {
  Kovan_Music_ResetLayerNames();
  // Assigning a fresh state also destroys players left from before and clears the request, the
  // pause and the loading state.
  g_xMusic = MusicState{};
  g_xMusic.volume = MusicVolume();
  g_xMusic.initialised = true;
}

void Kovan_Music_Update() {
  if (!g_xMusic.initialised || g_xMusic.paused || g_xMusic.loading == 1) return;
  g_xMusic.volume = MusicVolume();
  for (const std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) {
    if (player != nullptr) player->Update(g_xMusic.volume);
  }
  // Finished players go before the request runs, so the transition finds their slots empty.
  DestroyFinished();
  // While restored streams are still opening the request has to wait, or it would act on players
  // that have not started yet.
  if (g_xMusic.loading == 2 && !FinishLoading()) return;
  RunRequest();
}

void Kovan_Music_StopAll() {
  if (!g_xMusic.initialised) return;
  // Destroying a player stops its voices through its destructor. The loading state is left alone,
  // which Kovan_Music_ReadState relies on.
  for (std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) player.reset();
  Kovan_Music_ClearRequests();
  g_xMusic.request.reset();
  g_xMusic.paused = false;
}

void Kovan_Music_Reset() {
  // Players point straight at track records, so they must be gone before any track is trimmed.
  Kovan_Music_StopAll();
  Kovan_Music_TrimTracks();
  Kovan_Music_TrimTransitions();
}

bool Kovan_MusicTrack_Remove(const char* name) {
  Kovan_Music_StopAll();
  return Kovan_MusicTrack_Unlink(name);
}

void Kovan_Music_FreeLists() {
  // This has to precede clearing the initialised flag, because StopAll does nothing once that is
  // false.
  Kovan_Music_StopAll();
  g_xMusic.loading = 0;
  g_xMusic.initialised = false;
  Kovan_Music_DestroyRecords();
}

void Kovan_Music_Pause() {
  if (g_xMusic.paused) return;
  for (const std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) {
    // Pitch 0 holds the voices where they are instead of stopping them, and Resume sets it back to
    // 1. Updates are skipped meanwhile, so a running transition stands still too.
    if (player != nullptr) player->SetPitch(0.0f);
  }
  g_xMusic.paused = true;
}

void Kovan_Music_Resume() {
  if (!g_xMusic.paused) return;
  for (const std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) {
    if (player != nullptr) player->SetPitch(1.0f);
  }
  g_xMusic.paused = false;
}

bool Kovan_Music_IsPaused() { return g_xMusic.paused; }

bool Kovan_Music_IsPlaying() { return g_xMusic.players[0] != nullptr || g_xMusic.players[1] != nullptr; }

bool Kovan_Music_QueueTrack(uint32_t key) {
  const Kovan_MusicTransition* transition = Kovan_Music_FindTransition(key);
  if (!g_xMusic.initialised || transition == nullptr) return false;
  // Emptying the queue does not touch the request already being run; that one finishes first.
  Kovan_Music_PushRequest(key, transition->m_bQueueBehind != 0);
  Kovan_Audio_Report("music transition \"" + transition->m_sName + "\" queued");
  return true;
}

bool Kovan_Music_HandleMessage(const Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kKovanMsgQueueMusic) return false;
  if (message->m_pPayload != nullptr && message->m_uLength >= sizeof(uint32_t))
    Kovan_Music_QueueTrack(Kovan_LoadLittleEndian32(message->m_pPayload));
  return true;
}

Kovan_MusicPlayer* Kovan_Music_GetPlayer(int32_t index) {
  return index == 0 || index == 1 ? g_xMusic.players[index].get() : nullptr;
}

uint32_t Kovan_Music_GetRequestKey() { return g_xMusic.request ? g_xMusic.request->m_uKey : 0; }

float Kovan_Music_GetRequestElapsed() { return g_xMusic.request ? g_xMusic.request->m_fElapsed : -1.0f; }

int32_t Kovan_Music_GetLoadingState() { return g_xMusic.loading; }

bool Kovan_Music_WriteState(Kovan_Stream& stream) {
  stream.WriteUInt8(kStateVersion);
  for (const std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) {
    stream.WriteBool(player != nullptr);
    if (player != nullptr) WritePlayer(stream, *player);
  }
  stream.WriteBool(g_xMusic.request.has_value());
  if (g_xMusic.request) stream.WriteUInt32(g_xMusic.request->m_uKey).WriteFloat(g_xMusic.request->m_fElapsed);
  const std::deque<Kovan_MusicRequest>& queue = Kovan_Music_GetRequests();
  stream.WriteUInt32(static_cast<uint32_t>(queue.size()));
  // Waiting requests have not begun, so their keys are enough.
  for (const Kovan_MusicRequest& queued : queue) stream.WriteUInt32(queued.m_uKey);
  return !stream.IsInError();
}

bool Kovan_Music_ReadState(Kovan_Stream& stream) {
  g_xMusic.loading = 1;
  Kovan_Music_StopAll();
  uint8_t version = 0;
  stream.ReadUInt8(version);
  if (stream.IsInError() || version > kStateVersion) return false;
  for (std::unique_ptr<Kovan_MusicPlayer>& player : g_xMusic.players) {
    // An absent player leaves its slot null, so the current and the incoming player keep their
    // places.
    if (!ReadFlag(stream)) continue;
    player = std::make_unique<Kovan_MusicPlayer>();
    if (!ReadPlayer(stream, player.get())) return false;
  }
  if (ReadFlag(stream)) {
    g_xMusic.request.emplace();
    stream.ReadUInt32(g_xMusic.request->m_uKey).ReadFloat(g_xMusic.request->m_fElapsed);
  }
  uint32_t queued = 0;
  stream.ReadUInt32(queued);
  // Each key takes 4 bytes: a count beyond what the stream holds stops at its end.
  for (uint32_t i = 0; i < queued && !stream.IsInError(); ++i) {
    uint32_t key = 0;
    stream.ReadUInt32(key);
    // Pushed behind the others, since a push that does not queue behind would wipe the keys
    // restored just before.
    if (!stream.IsInError()) Kovan_Music_PushRequest(key, true);
  }
  if (stream.IsInError()) return false;
  // Set only after a complete read; from here on updates run again and wait for the streams.
  g_xMusic.loading = 2;
  return true;
}
