/*
 * Plays a cutscene: one clock drives a list of events and a list of actors, along with a
 * soundtrack voice, subtitles, a mixer preset and the view. Start resets the lists and takes the
 * shared resources, Update moves the clock and then runs events before actors, and Stop gives
 * everything back. Seeking, skipping and looping are all built from those three calls, so their
 * order of steps matters to each. The soundtrack owner and the camera flags are file-level state
 * shared by all cutscenes. The body is read and written field by field in a fixed order.
 */
#include "engine/cutscene/Kovan_Cutscene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneEvent.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/cutscene/Kovan_Letterbox.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderSubtitles.h"

namespace {

constexpr Kovan_Memory_Category kCutsceneCategory = 4;
// Upper limit on how long StartSoundtrack blocks while the voice is still preparing.
constexpr float kSoundtrackWaitSeconds = 1.0f;
constexpr int32_t kPoolCapacity = 8;

// A plain pointer without ownership; Stop and the destructor clear it when it names the cutscene
// concerned.
Kovan_Cutscene* g_pxSoundtrackOwner = nullptr;
bool g_bCameraActive = false;
// While set, TakesCamera answers false for every cutscene.
bool g_bCameraSuppressed = false;
int32_t g_iSubtitleFont = 0;

Kovan_CutsceneServices& Services() { return Kovan_Cutscene_Services(); }

void SetRenderSwitch(bool on) { Kovan_Render_GetSwitches().m_abSwitch[kKovanRenderSwitchCutscene] = on; }

}  // namespace

Kovan_Cutscene::Kovan_Cutscene(const char* name) {
  m_xName.Init(name);
  // Every pool exists from construction on, so reading, writing and PoolText can use them without
  // a null check.
  for (auto& pool : m_apxPools) pool = std::make_unique<Kovan_StringSlotTable>(kPoolCapacity);
}

Kovan_Cutscene::~Kovan_Cutscene() {
  Kovan_Memory_CategoryScope category(kCutsceneCategory);
  // Stop comes first because it still walks events and actors and queues this object at the
  // manager; Forget must follow that queueing.
  if (m_bPlaying) Stop();
  Kovan_CutsceneManager_Get().Forget(this);
  if (g_pxSoundtrackOwner == this) g_pxSoundtrackOwner = nullptr;
  m_pxActiveCamera = nullptr;
  m_axEvents.clear();
  m_axActors.clear();
}

// The game's hook is asked first, and a null from it falls through to the built-in class, which
// exists for type 0 alone. The caller owns the object returned by new.
Kovan_Cutscene* Kovan_CutsceneFactory_Create(int32_t type, const char* name) {
  if (Kovan_Cutscene_GameHooks().CreateCutscene != nullptr) {
    Kovan_Cutscene* made = Kovan_Cutscene_GameHooks().CreateCutscene(type, name);
    if (made != nullptr) return made;
  }
  if (type != 0) return nullptr;
  Kovan_Cutscene* cutscene = new Kovan_Cutscene(name);
  cutscene->SetCutsceneType(type);
  return cutscene;
}

// --- Fields ----------------------------------------------------------------------------

void Kovan_Cutscene::SetSoundtrack(const char* name) {
  m_xSoundtrack.Assign(name);
  m_bHasSoundtrack = !m_xSoundtrack.IsEmpty();
}

void Kovan_Cutscene::SetStartOffset(float seconds) {
  // NaN, infinity and negative values become 0. Start relies on this: a negative offset would
  // reach Update as a negative step, which has a different meaning there.
  if (std::isfinite(seconds) && seconds >= 0.0f) {
    m_fStartOffset = seconds;
    return;
  }
  Kovan_Cutscene_Log("cutscene \"%s\": start offset %g taken as 0", m_xName.TextOrEmpty(), static_cast<double>(seconds));
  m_fStartOffset = 0.0f;
}

void Kovan_Cutscene::SetHeaderWords(uint32_t a, uint32_t b, uint32_t c) {
  m_auHeaderWords[0] = a;
  m_auHeaderWords[1] = b;
  m_auHeaderWords[2] = c;
}

const char* Kovan_Cutscene::PoolText(Kovan_CutscenePool pool, int32_t index) const {
  // A negative index, an unused slot and an empty text all come back as null, so callers need one
  // test.
  if (index < 0) return nullptr;
  const char* text = m_apxPools[pool]->Get(index);
  return text != nullptr && text[0] != 0 ? text : nullptr;
}

void Kovan_Cutscene::AllocateEntries(int32_t actors, int32_t events) {
  m_axActors.clear();
  m_axEvents.clear();
  // The new slots hold null pointers, which is why the loops over both lists test each entry.
  // AddActor and AddEvent append behind these slots rather than filling them.
  m_axActors.resize(static_cast<size_t>(std::max(actors, 0)));
  m_axEvents.resize(static_cast<size_t>(std::max(events, 0)));
  m_iEventCount = std::max(events, 0);
  m_iCameraCount = -1;
}

Kovan_CutsceneActor* Kovan_Cutscene::AddActor(std::unique_ptr<Kovan_CutsceneActor> actor) {
  // The list takes ownership. The returned pointer survives later growth, since the vector moves
  // the owning pointers and not the actors. The camera count is dropped because the new actor may
  // be a camera.
  m_axActors.push_back(std::move(actor));
  m_iCameraCount = -1;
  return m_axActors.back().get();
}

Kovan_CutsceneEvent* Kovan_Cutscene::AddEvent(std::unique_ptr<Kovan_CutsceneEvent> event) {
  m_axEvents.push_back(std::move(event));
  ++m_iEventCount;
  return m_axEvents.back().get();
}

// --- Body ------------------------------------------------------------------------------

bool Kovan_Cutscene::ReadFromFile(Kovan_CutsceneIn& in) {
  // Reading begins at the folder; the name, the type and the zero word that WriteBody puts before
  // it are not consumed here.
  const int32_t version = in.Version();
  in.Text(m_xFolder);
  Kovan_String soundtrack;
  in.Text(soundtrack);
  SetSoundtrack(soundtrack.Text());
  m_fDuration = in.F32();
  for (auto& pool : m_apxPools) {
    // Each used entry takes an index word and a text of at least one word.
    if (!in.Ok()) break;
    // The count is only peeked, so the pool's own Read still finds it in the stream.
    if (!in.Holds(in.Stream().PeekUInt32(), 8, "pool entries")) return false;
    if (!pool->Read(in.Stream())) return in.Ok() ? in.Refuse("a name pool is broken") : in.Finish();
  }
  m_uFlags = in.U32();
  // Only the low 16 bits are kept: a stored 0x0001FFFF becomes 0xFFFF.
  m_uFinishEvent = static_cast<uint16_t>(in.U32() & 0xFFFFu);
  // Versions 10 to 15 carry one more word here, which is read and dropped to keep the following
  // fields aligned.
  if (version > 9 && version < 16) in.U32();
  const uint32_t skipped = in.U32();
  // The count must have been read properly before it is used to size a skip.
  if (!in.Ok()) return in.Finish();
  if (!in.Holds(skipped, 4, "skipped words")) return false;
  // The product is formed in 64 bits; in 32 bits a count of 0x40000000 would wrap to a skip of 0.
  in.Skip(4ull * skipped);
  m_fVolume = in.F32();
  // Later versions append fields. A version 19 file, for example, supplies the offset and the
  // reserved word, while the mixer preset and the extra flag keep the values they had.
  if (version > 14) SetStartOffset(in.F32());
  if (version > 18) m_uReserved = in.U32();
  if (version >= 20) m_uMixerPreset = in.U32();
  if (version > 20) m_bExtraFlag = in.U32() != 0;
  for (Kovan_CutscenePool pool : {kKovanPoolModelPaths, kKovanPoolAnimationPaths}) {
    // Until no leading ".\" is left: one pass leaves ".\" of ".\.\", and a path would
    // change again on every save and load.
    size_t size = 0;
    do {
      size = m_apxPools[pool]->GetWriteSize();
      m_apxPools[pool]->NormalisePaths();
    } while (m_apxPools[pool]->GetWriteSize() != size);
  }
  return in.Finish();
}

// The one place that fixes the written field order. Memory, stream and counting output all pass
// through it, so the size reported by GetWriteSize follows any change made here. Actors and events
// are not part of the body.
void Kovan_Cutscene::WriteBody(Kovan_CutsceneOut& out) const {
  out.Text(m_xName).I32(m_iCutsceneType).U32(0).Text(m_xFolder).Text(m_xSoundtrack).F32(m_fDuration);
  for (const auto& pool : m_apxPools) out.Pool(*pool);
  // The zero after the finish event is the count of skipped words that ReadFromFile expects, so no
  // such words follow. The layout is the one read for versions above 20.
  out.U32(m_uFlags).U32(m_uFinishEvent).U32(0).F32(m_fVolume).F32(m_fStartOffset).U32(m_uReserved);
  out.U32(m_uMixerPreset).U32(m_bExtraFlag ? 1u : 0u);
}

void Kovan_Cutscene::WriteToMemory(uint8_t** cursor) const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::ToMemory(cursor);
  WriteBody(out);
}

size_t Kovan_Cutscene::GetWriteSize() const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::Counting();
  WriteBody(out);
  // WriteBody does not write the header, so its size is added to the counted bytes.
  return out.Written() + kKovanCutsHeaderBytes;
}

void Kovan_Cutscene::Write(Kovan_Stream& stream) const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::ToStream(stream);
  WriteBody(out);
}

void Kovan_Cutscene::GetSoundtrackName(char* out, size_t n) const {
  if (n == 0) return;
  out[0] = 0;
  if (Kovan_Cutscene_GameHooks().GetSoundtrackName != nullptr && Kovan_Cutscene_GameHooks().GetSoundtrackName(*this, out, n)) {
    return;
  }
  const size_t length = static_cast<size_t>(m_xSoundtrack.Length());
  // The terminator needs a byte too: 63 characters fit a 64-byte buffer, 64 do not. The output
  // then stays empty, which StartSoundtrack takes as nothing to play.
  if (length >= n) {
    Kovan_Cutscene_Log("cutscene \"%s\": soundtrack name of %zu characters does not fit, not played",
                       m_xName.TextOrEmpty(), length);
    return;
  }
  std::memcpy(out, m_xSoundtrack.TextOrEmpty(), length + 1);
}

// --- Playback --------------------------------------------------------------------------

void Kovan_Cutscene::Start() {
  if (m_bPlaying) Stop();
  m_fTime = 0.0f;
  m_fSubtitleEnd = 0.0f;
  m_bPlaying = true;
  m_bStarted = true;
  m_bUpdatedOnce = false;
  m_uSubtitleKey = 0;
  m_pxActiveCamera = nullptr;
  m_bSilentSeek = false;
  // Negative means "nothing saved yet" to ApplyViewClip.
  m_fSavedNear = m_fSavedFar = -1.0f;
  // Resetting and binding are separate passes, so no actor is bound while a later one still holds
  // state from the previous run.
  for (auto& actor : m_axActors) {
    if (actor) actor->Reset();
  }
  for (auto& actor : m_axActors) {
    if (actor) actor->Bind();
  }
  if (TakesCamera()) {
    Kovan_Cutscene_SetCameraActive(true);
    m_bOwnsView = true;
  }
  SetRenderSwitch(true);
  // The longest actor sets the end: lengths 4 and 6.5 give 6.5. This has to precede the catch-up,
  // which clamps against the duration. With no actors the result is 0, meaning no end.
  if ((m_uFlags & kKovanCutsceneDurationFromTracks) != 0) {
    m_fDuration = 0.0f;
    for (auto& actor : m_axActors) {
      if (actor) m_fDuration = std::max(m_fDuration, actor->GetLength());
    }
  }
  for (auto& event : m_axEvents) {
    if (event) event->Reset();
  }
  SetMixerPreset(m_uMixerPreset);
  if (HasSoundtrack()) StartSoundtrack();
  // The offset is never negative (SetStartOffset), and the clock stands at 0 here, so
  // the catch-up cannot start the cutscene again.
  if (m_fStartOffset != 0.0f && m_bPlaying) CatchUp(m_fStartOffset);
  Kovan_CutsceneManager_Get().QueueStarted(this);
}

float Kovan_Cutscene::CurrentSoundtrackVolume() const {
  return GetVolumeScale() * m_fVolume * Services().GetCutsceneCategoryVolume();
}

void Kovan_Cutscene::StartSoundtrack() {
  if ((m_uFlags & kKovanCutsceneKeepAmbience) == 0 && StopsAmbience()) Services().StopAmbienceStreams();
  // Ownership is taken before the name is resolved, so it holds even when no voice can be started.
  Kovan_Cutscene_SetSoundtrackOwner(this, true);
  char name[kKovanSoundtrackNameBytes];
  GetSoundtrackName(name, sizeof(name));
  if (name[0] == 0) return;
  m_iVoice = Services().PlayStream(Kovan_Hash_NameNoCase(name), m_fSoundtrackStartTime);
  if (m_iVoice < 0) return;
  // The volume is set before the voice starts, and remembered so that ApplySoundtrackVolume can
  // skip unchanged values.
  m_fAppliedVolume = CurrentSoundtrackVolume();
  Services().SetVoiceVolume(m_iVoice, m_fAppliedVolume);
  const double started = Services().MonotonicSeconds();
  // Blocks the calling thread, yielding, until the voice is ready or the time limit passes; the
  // voice is started in either case.
  while (Services().IsVoicePreparing(m_iVoice) && Services().MonotonicSeconds() - started < kSoundtrackWaitSeconds) {
    Services().YieldThread();
  }
  Services().StartVoice(m_iVoice);
  if (HoldsClockForSoundtrack()) m_bHoldClock = true;
}

void Kovan_Cutscene::ApplySoundtrackVolume(bool force) {
  if (m_iVoice < 0) return;
  const float volume = CurrentSoundtrackVolume();
  if (volume == m_fAppliedVolume && !force) return;
  m_fAppliedVolume = volume;
  Services().SetVoiceVolume(m_iVoice, volume);
}

void Kovan_Cutscene::CatchUp(float t) {
  // The flag lets Update move the clock even while it is held for the soundtrack. The target must
  // not lie before the current time, as Update reads a negative step as a request for the game
  // clock's delta.
  m_bSeeking = true;
  Update(t - m_fTime);
  // If the first step landed on the end, this zero step makes Update stop the cutscene within the
  // seek itself.
  if (m_bSilentSeek) Update(0.0f);
  m_bSeeking = false;
}

// Turns a clock past the end into a restart at the matching point. With duration 10, offset 2 and
// looping from the offset, a time of 13 gives 2 + fmod(11, 8) = 5; looping from 0 it gives 3. An
// empty span would make fmod yield NaN, so the loop start is used instead.
void Kovan_Cutscene::WrapLoop(float* dt) {
  const float loopStart = (m_uFlags & kKovanCutsceneLoopFromOffset) != 0 ? m_fStartOffset : 0.0f;
  float wrapped = loopStart;
  if (m_fDuration - loopStart > 0.0f) {
    wrapped = loopStart + std::fmod(m_fTime - loopStart, m_fDuration - loopStart);
    wrapped = std::clamp(wrapped, loopStart, m_fDuration);
  }
  const float offset = m_fStartOffset;
  // The offset is zeroed around Start so that it does not catch up through Update, which is
  // already running. The step handed back equals the new clock, as the actors have just been
  // reset.
  m_fStartOffset = 0.0f;
  Stop();
  Start();
  m_fStartOffset = offset;
  m_fTime = wrapped;
  *dt = wrapped;
}

void Kovan_Cutscene::Update(float dt) {
  // Holds the clock while the soundtrack gets going. After a plain start the first two updates run
  // with a zero step: the first sets m_bUpdatedOnce, the second releases the hold, and the third
  // moves time.
  if (m_iVoice >= 0 && m_bHoldClock && !m_bSeeking) {
    if (m_bUpdatedOnce) m_bHoldClock = false;
    dt = 0.0f;
  }
  ApplySoundtrackVolume(false);
  const bool loops = (m_uFlags & kKovanCutsceneLoop) != 0;
  // The exact comparison works because the clock is assigned the duration below. The last moment
  // thus gets a full update, and the stop comes one update later.
  if (!loops && m_fDuration != 0.0f && m_fTime == m_fDuration) {
    Stop();
    OnFinished();
    return;
  }
  if (dt < 0.0f) dt = Kovan_Time_GetClock().gameDelta;
  m_fTime += dt;
  if (m_fDuration != 0.0f && m_fTime >= m_fDuration) {
    if (loops) {
      WrapLoop(&dt);
    } else {
      // Cuts the step to what was left: at 9.9 of 10 a step of 0.3 overshoots by 0.2, so actors
      // advance by 0.1.
      dt = std::max(dt - (m_fTime - m_fDuration), 0.0f);
      m_fTime = m_fDuration;
    }
  }
  // Indexing with the size read again each round stays valid if a call appends entries, where
  // iterators would not. Events go first, so actors see their effects in the same update.
  for (size_t i = 0; i < m_axEvents.size(); ++i) {
    if (m_axEvents[i]) m_axEvents[i]->Process(*this);
  }
  for (size_t i = 0; i < m_axActors.size(); ++i) {
    if (m_axActors[i]) m_axActors[i]->Update(dt);
  }
  if (m_pxStatistics && m_pxStatistics->m_bEnabled) CountStatistics();
  m_bUpdatedOnce = true;
}

void Kovan_Cutscene::Seek(float t) {
  if (!m_bPlaying) return;
  // Time cannot run backwards, so an earlier target means a restart followed by a catch-up.
  if (t < m_fTime) {
    Stop();
    Start();
  }
  CatchUp(t);
}

void Kovan_Cutscene::Skip() {
  if (!m_bPlaying) return;
  // Without an end to seek to, the cutscene is stopped and finished directly.
  if (m_fDuration == 0.0f || (m_uFlags & kKovanCutsceneLoop) != 0) {
    Stop();
    OnFinished();
    return;
  }
  // For a duration of 10 this seeks to 11 and the clock is clamped to 10, so events and actors run
  // up to the end. The next Update then stops and finishes, unless a silent seek has already
  // stopped it.
  Seek(m_fDuration + 1.0f);
  if (m_bPlaying) Update(-1.0f);
}

void Kovan_Cutscene::Stop() {
  if (!m_bPlaying) return;
  // Cleared before the events and actors are told, so a nested Stop returns at once. Stop does not
  // call OnFinished; callers that want the finish event do so themselves.
  m_bPlaying = false;
  for (auto& event : m_axEvents) {
    if (event) event->Stop();
  }
  for (auto& actor : m_axActors) {
    if (actor) actor->Stop();
  }
  Kovan_Cutscene_SetSoundtrackOwner(this, false);
  if (HasSoundtrack() && m_iVoice >= 0) Services().StopVoice(&m_iVoice);
  m_iVoice = -1;
  m_bHoldClock = false;
  // Forgetting the preset lets the next start queue it again.
  if (m_uCurrentPreset != 0) Services().UnqueueMixerPreset(m_uCurrentPreset);
  m_uCurrentPreset = 0;
  // Puts back the saved clip planes, or does nothing if none were changed.
  ApplyViewClip(-1.0f, -1.0f);
  if (TakesCamera()) Kovan_Cutscene_SetCameraActive(false);
  m_bOwnsView = false;
  SetRenderSwitch(false);
  Kovan_CutsceneManager_Get().QueueStopped(this);
  if (m_pxStatistics && m_pxStatistics->m_bEnabled) PrintStatistics();
}

void Kovan_Cutscene::OnFinished() {
  // The finish event fires on the server only, and not after a silent seek.
  if (m_uFinishEvent == kKovanNoTriggerEvent || !Services().IsServer() || m_bSilentSeek) return;
  Services().FireTriggerEvent(m_uFinishEvent, 999, 0.0f);
}

void Kovan_Cutscene::ReleaseResources() {
  if (m_uFinishEvent != kKovanNoTriggerEvent) Services().DeleteTriggerEvent(m_uFinishEvent);
  // Forgetting the id keeps a second call from deleting the event again and OnFinished from firing
  // it.
  m_uFinishEvent = kKovanNoTriggerEvent;
  for (auto& actor : m_axActors) {
    if (actor) actor->ReleaseResources();
  }
  for (auto& event : m_axEvents) {
    if (event) event->ReleaseResources(*this);
  }
}

void Kovan_Cutscene::Animate() {
  if (!m_bPlaying) return;
  // Makes sure events and actors have been processed once before they are posed; Draw does the
  // same in case it comes first.
  if (!m_bUpdatedOnce) Update(0.0f);
  for (auto& actor : m_axActors) {
    if (actor) actor->Animate();
  }
  for (auto& event : m_axEvents) {
    if (event && event->HasFired()) event->Animate(*this);
  }
}

void Kovan_Cutscene::Draw() {
  if (!m_bPlaying) return;
  if (!m_bUpdatedOnce) Update(0.0f);
  for (auto& actor : m_axActors) {
    if (actor) actor->Draw();
  }
}

bool Kovan_Cutscene::UsesLetterbox() const { return TakesCamera() && (m_uFlags & kKovanCutsceneLetterbox) != 0; }

bool Kovan_Cutscene::TakesCamera() const {
  return (m_uFlags & kKovanCutsceneNeverTakesCamera) == 0 && !g_bCameraSuppressed && CountCameras() > 0;
}

// False at any time for a looping cutscene or one with duration 0, and false at the exact end.
bool Kovan_Cutscene::IsRunningAt(float t) const {
  return m_fDuration != 0.0f && (m_uFlags & kKovanCutsceneLoop) == 0 && t < m_fDuration;
}

// --- Cameras and actors ----------------------------------------------------------------

int32_t Kovan_Cutscene::CountCameras() const {
  // The count is cached, with -1 asking for a recount. Code that changes the actor list must set
  // it back to -1, or TakesCamera decides on an old number.
  if (m_iCameraCount >= 0) return m_iCameraCount;
  m_iCameraCount = 0;
  for (auto& actor : m_axActors) {
    if (actor && actor->IsCamera()) ++m_iCameraCount;
  }
  return m_iCameraCount;
}

Kovan_CutsceneActor* Kovan_Cutscene::GetCamera(int32_t n) {
  for (auto& actor : m_axActors) {
    // The counter drops on cameras alone, because the tests before it short-circuit. For camera,
    // prop, camera, index 1 gives the third actor.
    if (actor && actor->IsCamera() && n-- == 0) return actor.get();
  }
  return nullptr;
}

bool Kovan_Cutscene::SetActiveCamera(Kovan_CutsceneActor* actor) {
  // A refused request leaves the current choice in place. The lookups by name, hash and index all
  // end here, so they too fail while nothing is playing.
  if (!m_bPlaying || actor == nullptr || !actor->IsCamera()) return false;
  m_pxActiveCamera = actor;
  return true;
}

bool Kovan_Cutscene::SetActiveCameraByName(const char* name) {
  for (auto& actor : m_axActors) {
    if (actor && actor->IsCamera() && actor->GetName().EqualsNoCase(name)) return SetActiveCamera(actor.get());
  }
  return false;
}

bool Kovan_Cutscene::SetActiveCameraByHash(uint32_t hash) {
  for (auto& actor : m_axActors) {
    if (actor && actor->IsCamera() && Kovan_Hash_NameNoCase(actor->GetName().Text()) == hash) {
      return SetActiveCamera(actor.get());
    }
  }
  return false;
}

bool Kovan_Cutscene::SetActiveCameraByIndex(int32_t n) { return SetActiveCamera(GetCamera(n)); }

Kovan_CutsceneActor* Kovan_Cutscene::FindActorByEntity(uint32_t guid) const {
  for (auto& actor : m_axActors) {
    if (actor && actor->GetBoundEntity() == guid) return actor.get();
  }
  return nullptr;
}

Kovan_CutsceneActor* Kovan_Cutscene::FindActorByName(const char* name) const {
  for (auto& actor : m_axActors) {
    if (actor && actor->GetName().EqualsNoCase(name)) return actor.get();
  }
  return nullptr;
}

Kovan_CutsceneActor* Kovan_Cutscene::FindActorByHash(uint32_t hash) const {
  for (auto& actor : m_axActors) {
    if (actor && Kovan_Hash_NameNoCase(actor->GetName().Text()) == hash) return actor.get();
  }
  return nullptr;
}

void Kovan_Cutscene::FireTriggerEventsAndFinish() {
  // Fires the triggers in list order without moving the clock or stopping playback, and without
  // asking whether they fired before.
  for (auto& event : m_axEvents) {
    if (event && event->GetType() == kKovanEventTrigger && (event->GetFlags() & kKovanEventSkipWhenSeeking) == 0) {
      event->Fire(*this);
    }
  }
  OnFinished();
}

void Kovan_Cutscene::RestartEventsOfActor(const Kovan_CutsceneActor* actor) {
  for (auto& event : m_axEvents) {
    if (!event || event->GetTarget() != actor) continue;
    event->Stop();
    event->Reset();
    // Moves the fire time onto the current clock: an event at 2 restarted when the clock is at 10
    // fires at 12.
    event->SetFireTime(event->GetFireTime() + m_fTime);
  }
}

void Kovan_Cutscene::SetDurationFromRealTime(float seconds) {
  // Converts real seconds to cutscene time by walking the time-scale events, which must be stored
  // in ascending time. With offset 0, 6 seconds and a scale of 0.5 set at time 4, 4 seconds are
  // used up to the event and the other 2 count half, giving 5. A scale of 0 makes the next step
  // infinite, which ends the walk at that point.
  float point = m_fStartOffset;
  float scale = 1.0f;
  float used = 0.0f;
  for (auto& event : m_axEvents) {
    if (!event || event->GetType() != kKovanEventTimeScale || event->GetTime() <= point) continue;
    const float step = (event->GetTime() - point) / scale;
    if (used + step > seconds) break;
    used += step;
    point = event->GetTime();
    scale = static_cast<const Kovan_CutsceneEvent_TimeScale&>(*event).GetScale();
  }
  m_fDuration = point + (seconds - used) * scale;
}

// --- View, sound, subtitles -------------------------------------------------------------

void Kovan_Cutscene::ApplyViewClip(float nearPlane, float farPlane) {
  Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return;
  // A negative value asks for the saved plane, and a negative saved value means there is none. The
  // plane is saved on the first override only: near 0.1 changed to 0.5 and then 0.7 still returns
  // to 0.1.
  auto apply = [](float value, float& saved, float current, void (*set)(float)) {
    if (value < 0.0f && saved < 0.0f) return;
    if (saved < 0.0f) saved = current;
    const float result = value < 0.0f ? saved : value;
    if (result != current) set(result);
  };
  apply(nearPlane, m_fSavedNear, camera->m_fNearPlane, Kovan_RenderCamera_SetNearPlane);
  apply(farPlane, m_fSavedFar, camera->m_fFarPlane, Kovan_RenderCamera_SetFarPlane);
}

void Kovan_Cutscene::SetMixerPreset(uint32_t hash) {
  if (hash == m_uCurrentPreset) return;
  if (m_uCurrentPreset != 0) Services().UnqueueMixerPreset(m_uCurrentPreset);
  m_uCurrentPreset = 0;
  // Zero and "default" both mean no preset of its own, so nothing is queued and Stop has nothing
  // to remove.
  if (hash == 0 || hash == Kovan_Hash_NameNoCase("default")) return;
  Services().QueueMixerPreset(hash);
  m_uCurrentPreset = hash;
}

void Kovan_Cutscene::SetSubtitle(uint32_t key, float end) {
  m_uSubtitleKey = key;
  // The start is the current clock, and the end is a point on that same clock, not a length. Key 0
  // removes the subtitle.
  m_fSubtitleStart = m_fTime;
  m_fSubtitleEnd = end;
}

void Kovan_Cutscene::DrawSubtitles() {
  if (m_uSubtitleKey == 0 || m_fTime > m_fSubtitleEnd) return;
  const char16_t* text = Kovan_Localisation_GetText(Kovan_Hash_NameNoCase("cutscene"), m_uSubtitleKey);
  if (text == nullptr) return;
  // Fades over a quarter second at both ends. For a subtitle from 2 to 5 the opacity is 0.4 at
  // 2.1, 1 at 3 and 0.4 again at 4.9.
  const float opacity = std::min(4.0f * std::min(m_fSubtitleEnd - m_fTime, m_fTime - m_fSubtitleStart), 1.0f);
  DrawSubtitle(text, opacity);
}

void Kovan_Cutscene::DrawSubtitle(const char16_t* text, float opacity) {
  const Kovan_SubtitleDrawFunctions draw = Kovan_RenderSubtitles_DrawFunctions();
  if (draw.SelectFont != nullptr) draw.SelectFont(g_iSubtitleFont);
  // The text starts at the lower bar's edge, but no lower than 0.875: a bar of 0.2 gives 0.8, a
  // bar of 0.1 gives 0.875.
  const float box[4] = {0.06f, std::min(1.0f - Kovan_Letterbox_GetBarFraction(), 0.875f), 0.94f, 1.0f};
  // Clamped before the cast, since a negative opacity would wrap to a huge alpha. An opacity of
  // 0.5 rounds to 128, giving the colour 0x80FFFFFF.
  const uint32_t alpha = static_cast<uint32_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
  if (draw.DrawText != nullptr) draw.DrawText(text, box, box[0], box[1], 0.75f, 0.9f, alpha << 24 | 0xFFFFFFu, 0xC5u);
}

// --- Statistics ----------------------------------------------------------------------

void Kovan_Cutscene::EnableStatistics(bool on) {
  // Enabling clears the counters. Asking for statistics where there is no client switches off any
  // that were running.
  if (on && Services().IsClient()) {
    if (!m_pxStatistics) m_pxStatistics = std::make_unique<Kovan_CutsceneStatistics>();
    *m_pxStatistics = Kovan_CutsceneStatistics{};
    m_pxStatistics->m_bEnabled = true;
  } else if (m_pxStatistics) {
    m_pxStatistics->m_bEnabled = false;
  }
}

void Kovan_Cutscene::CountStatistics() {
  uint32_t triangles = 0;
  for (uint32_t count : Kovan_Render_GetFrameStats().m_auTriangles) triangles += count;
  Kovan_CutsceneStatistics& s = *m_pxStatistics;
  s.m_uTriangleTotal += triangles;
  s.m_uTriangleMax = std::max(s.m_uTriangleMax, triangles);
  const float rate = Kovan_Time_GetClock().frameRate;
  s.m_fMinFrameRate = std::min(s.m_fMinFrameRate, rate);
  s.m_fFrameRateSum += rate;
  ++s.m_uFrameCount;
}

void Kovan_Cutscene::PrintStatistics() {
  Kovan_CutsceneStatistics& s = *m_pxStatistics;
  const float average = s.m_uFrameCount != 0 ? s.m_fFrameRateSum / static_cast<float>(s.m_uFrameCount) : 0.0f;
  Kovan_Console_PrintfA("Cutscene '%s' finished. Average FPS: %.1f. Min FPS: %.1f. Max tris: %u. Avg tris: %u.",
                        m_xName.TextOrEmpty(), static_cast<double>(average), static_cast<double>(s.m_fMinFrameRate),
                        s.m_uTriangleMax, s.m_uTriangleTotal / std::max(s.m_uFrameCount, 1u));
  // One report per request: the Stop inside a loop wrap also prints and ends the gathering.
  s.m_bEnabled = false;
}

// --- Globals ---------------------------------------------------------------------------

void Kovan_Cutscene_SetSoundtrackOwner(Kovan_Cutscene* cutscene, bool on) {
  // Switching on replaces any owner, while switching off counts only for the current one. If A
  // starts, then B, and A stops, B stays the owner.
  if (on) {
    g_pxSoundtrackOwner = cutscene;
  } else if (g_pxSoundtrackOwner == cutscene) {
    g_pxSoundtrackOwner = nullptr;
  }
}

Kovan_Cutscene* Kovan_Cutscene_GetSoundtrackOwner() { return g_pxSoundtrackOwner; }

bool Kovan_Cutscene_SoundtrackSilencesAmbience() {
  return g_pxSoundtrackOwner != nullptr && (g_pxSoundtrackOwner->GetFlags() & kKovanCutsceneKeepAmbience) == 0;
}

bool Kovan_Cutscene_IsCameraActive() { return g_bCameraActive; }
void Kovan_Cutscene_SetCameraActive(bool on) { g_bCameraActive = on; }
bool Kovan_Cutscene_IsCameraSuppressed() { return g_bCameraSuppressed; }
void Kovan_Cutscene_SetCameraSuppressed(bool on) { g_bCameraSuppressed = on; }
void Kovan_Cutscene_SetHorizontalFov(float fov, float factor) { Kovan_RenderCamera_SetHorizontalFov(fov, factor); }

void Kovan_Cutscene_ResetGlobals() {
  // Only the shared state is reset; a cutscene that is playing is not stopped by this.
  g_pxSoundtrackOwner = nullptr;
  g_bCameraActive = false;
  g_bCameraSuppressed = false;
  Kovan_Letterbox_SetAspect(2.35f, 1.0f);
  Kovan_Letterbox_SetDrawer(nullptr);
}
