/*
 * Turns a dialogue event or a single line into a voice, subtitle, lip sync and mix ducking, and
 * moves it forward frame by frame. A player takes an instance from one shared pool, and an entry
 * that is itself an event hangs a child instance under it. Starting a line sets up its voice at
 * once, but playback and subtitle wait until the pre-delay has run out. Update steps the child
 * before its parent, and an ended entry either hands over to the next or ends the event. The
 * requester is notified before the slot is wiped, because the wipe erases who asked.
 */
#include "engine/audio/dialogue/Kovan_DialoguePlayer.h"

#include <algorithm>
#include <array>

#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/audio/lipsync/Kovan_LipSync.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr float kSecondsPerCharacter = 0.083333336f;
constexpr float kShortestDisplay = 1.0f;
// Lines duck the mix only while this category is audible.
constexpr uint32_t kDuckingCategoryHash = 0xD2E24374u;
constexpr float kPresetOwnFade = -1.0f;

// Fixed storage with a parallel flag per instance, so the raw pointers held by players and parent
// instances stay valid while others are taken and returned.
struct InstancePool {
  std::array<Kovan_DialogueInstance, kKovanDialogueInstanceCount> instances;
  std::array<bool, kKovanDialogueInstanceCount> taken{};
};

InstancePool& Pool() {
  static InstancePool pool;
  return pool;
}

Kovan_DialogueSpeakerPositionHook g_pfnSpeakerPosition = nullptr;
Kovan_DialogueGameHooks g_xGameHooks;

// The instance is reset here and not when it is returned, so the caller starts from defaults. Null
// when the pool is used up, which callers have to handle.
Kovan_DialogueInstance* TakeInstance() {
  InstancePool& pool = Pool();
  for (int32_t i = 0; i < kKovanDialogueInstanceCount; ++i) {
    if (pool.taken[i]) continue;
    pool.taken[i] = true;
    pool.instances[i] = Kovan_DialogueInstance{};
    return &pool.instances[i];
  }
  return nullptr;
}

void ReturnInstance(Kovan_DialogueInstance* instance) {
  InstancePool& pool = Pool();
  const auto index = instance - pool.instances.data();
  if (index >= 0 && index < kKovanDialogueInstanceCount) pool.taken[index] = false;
}

// Game time drives the pre-delay and the display time, so both stand still in a frame whose game
// delta is 0.
float GameDelta() { return Kovan_AudioTime_Get().gameDelta; }

Kovan_DialogueTemplate* TemplateOf(const Kovan_DialogueInstance& instance) {
  return instance.m_pxLine != nullptr ? instance.m_pxLine->m_pxTemplate : nullptr;
}

// The template's category, looked up once: a failed lookup clears the hash.
const Kovan_MixerCategory* CategoryOf(Kovan_DialogueTemplate* line) {
  if (line == nullptr) return nullptr;
  if (line->m_pxCategory == nullptr && line->m_uCategoryHash != 0) {
    line->m_pxCategory = Kovan_Mixer_FindCategory(line->m_uCategoryHash);
    if (line->m_pxCategory == nullptr) line->m_uCategoryHash = 0;
  }
  return line->m_pxCategory;
}

float TemplateVolume(Kovan_DialogueTemplate* line) {
  return line != nullptr ? Kovan_Mixer_GetCategoryVolume(CategoryOf(line)) * line->m_fVolume : 1.0f;
}

// The engine's entity is asked first. The installed hook is the fallback both when no client
// entity is found and when the entity cannot give a position.
bool EntityPosition(uint32_t guid, Kovan_Vector3* position) {
  auto* entity = dynamic_cast<Kovan_ClientEntity*>(Kovan_Entity_FindClient(guid));
  if (entity != nullptr && entity->GetPosition(position)) return true;
  return g_pfnSpeakerPosition != nullptr && g_pfnSpeakerPosition(guid, position);
}

// For nobody (999) an explicit position is required and sufficient. For a real speaker the entity
// must resolve first, and an explicit position then replaces the entity's. On false the output
// must not be used.
bool ResolvePosition(const Kovan_DialogueInstance& instance, Kovan_Vector3* position) {
  const Kovan_DialoguePlayer& player = *instance.m_pxPlayer;
  bool found = false;
  if (instance.m_uSpeaker == kKovanDialogueNobody) {
    found = player.HasExplicitPosition();
  } else {
    found = EntityPosition(instance.m_uSpeaker, position);
  }
  if (found && player.HasExplicitPosition()) *position = player.ExplicitPosition();
  return found;
}

Kovan_SoundVoice* VoiceOf(const Kovan_DialogueInstance& instance) {
  return instance.m_iVoice >= 0 ? Kovan_Sound_GetVoice(instance.m_iVoice) : nullptr;
}

// Drops a null event or a zero trigger, so callers can pass what they have. A line started on its
// own has no event and therefore queues nothing.
void QueueTrigger(const Kovan_DialogueInstance& instance, Kovan_DialogueEvent* event, uint32_t trigger,
                  uint32_t speaker) {
  if (event != nullptr && trigger != 0) Kovan_Dialogue_QueueFollowUp(event, trigger, speaker, instance.m_pxPlayer);
}

void SetUpVoice(Kovan_DialogueInstance& instance, Kovan_DialogueTemplate* line, bool positioned,
                const Kovan_Vector3& position) {
  Kovan_SoundVoice* voice = VoiceOf(instance);
  if (voice == nullptr) return;
  const Kovan_MixerCategory* category = CategoryOf(line);
  // The volume is set before the template check, so a line without a template still gets one; the
  // routing and filter settings below need the template.
  voice->SetVolume(line != nullptr ? TemplateVolume(line) : instance.m_fVolume);
  if (line == nullptr) return;
  const bool occlusion = !line->m_b2D && positioned && Kovan_Mixer_AllowsOcclusionFilter(category);
  const bool distance = !line->m_b2D && positioned && Kovan_Mixer_AllowsDistanceFilter(category);
  voice->SetOutput(Kovan_Mixer_GetCategoryNameHash(category));
  voice->SetReverbSend(Kovan_Mixer_AllowsReverbSend(category) ? 1 : 0);
  voice->SetEffectChain(Kovan_Mixer_AllowsEffectChain(category) ? 1 : 0);
  voice->SetOcclusionFilter(occlusion ? 1 : 0);
  voice->SetDistanceFilter(distance ? 1 : 0);
  voice->SetPausable(Kovan_Mixer_IsRealTime(category) ? 0 : 1);
  // A 2D line, or one without a position, leaves here and is never switched to positional panning.
  if (line->m_b2D || !positioned) return;
  voice->m_ePanningMode = Kovan_PanningMode::kByPosition;
  voice->m_bPositional = 1;
  voice->SetPosition(position);
  voice->SetDistanceParams(line->m_fInnerDistance, line->m_fOuterDistance);
}

// Runs once the pre-delay is over: directly from PlayLine when there is none, otherwise from the
// Step that brings the timer to 0.
void BeginLine(Kovan_DialogueInstance& instance) {
  Kovan_DialogueLine& line = *instance.m_pxLine;
  Kovan_DialogueTemplate* settings = TemplateOf(instance);
  if (Kovan_SoundVoice* voice = VoiceOf(instance)) voice->Play();
  // The subtitle's size counts its terminator, so a size of 1 is an empty text.
  const bool hasText = line.m_asSubtitle.size() > 1 && line.m_asSubtitle[0] != u'\0';
  if ((settings == nullptr || !settings->m_bNoSubtitle) && hasText) {
    const float display = Kovan_DialogueLine_DisplayTime(line);
    Kovan_Dialogue_ShowSubtitle(&line, instance.m_uSpeaker, display);
    // Without a voice the display time is what keeps the line alive in StillPlaying. With a voice
    // it stays 0 and the voice decides when the line ends.
    if (instance.m_iVoice < 0) instance.m_fDisplayLeft = display;
  }
  if (settings != nullptr && settings->m_uDuckingPreset != 0 && !instance.m_bDuckingQueued) {
    const Kovan_MixerCategory* speech = Kovan_Mixer_FindCategory(kDuckingCategoryHash);
    if (speech != nullptr && Kovan_Mixer_GetCategoryVolume(speech) != 0.0f) {
      Kovan_Mixer_QueuePreset(settings->m_uDuckingPreset, kPresetOwnFade);
      // Remembers that the preset was queued, so StopInstance takes back just what this line
      // added, even if the category's volume has changed since.
      instance.m_bDuckingQueued = true;
    }
  }
  if (const Kovan_LipSyncTrack* track = Kovan_LipSync_FindTrack(line.m_uNameHash)) {
    instance.m_iLipSyncSlot = Kovan_LipSync_OpenSlot(track, instance.m_iVoice, instance.m_uSpeaker);
  }
}

void PlayLine(Kovan_DialogueInstance& instance, Kovan_DialogueLine& line) {
  instance.m_pxLine = &line;
  Kovan_DialogueTemplate* settings = line.m_pxTemplate;
  const bool stream = settings == nullptr || settings->m_bStream;
  // The pre-delay belongs to the event's entry, not to the line, so a line started on its own
  // begins at once.
  instance.m_fTimer = instance.m_pxEvent != nullptr && instance.m_iEntry >= 0 &&
                              instance.m_iEntry < static_cast<int32_t>(instance.m_pxEvent->m_axEntries.size())
                          ? instance.m_pxEvent->m_axEntries[instance.m_iEntry].m_fPreDelay
                          : 0.0f;
  Kovan_Vector3 position;
  const bool positioned = ResolvePosition(instance, &position);
  if (settings != nullptr && !settings->m_b2D && !positioned) {
    // A 3D line with nowhere to play gets no voice. The flag makes the next Step finish the entry
    // without waiting for the pre-delay, so its end trigger is still queued and a sequence moves
    // on.
    instance.m_bPositionLost = true;
    return;
  }
  // Decided when the voice is created. Without a template a position is enough; with one the line
  // must also be 3D and its category must allow at least one of the two filters.
  const bool filtered = settings == nullptr
                            ? positioned
                            : !settings->m_b2D && positioned &&
                                  (Kovan_Mixer_AllowsOcclusionFilter(CategoryOf(settings)) ||
                                   Kovan_Mixer_AllowsDistanceFilter(CategoryOf(settings)));
  const uint32_t chain = settings != nullptr ? settings->m_uEffectChainHash : 0;
  instance.m_iVoice = stream ? Kovan_Sound_PlayStream(line.m_uWaveHash, filtered, false, 0.0f, chain)
                             : Kovan_Sound_CreateVoice(line.m_uWaveHash, filtered, false, chain);
  SetUpVoice(instance, settings, positioned, position);
  if (instance.m_fTimer == 0.0f) BeginLine(instance);
}

void StopInstance(Kovan_DialogueInstance& instance);

// StopInstance and this function call each other, which takes down a nested chain from the deepest
// child upwards before the parent's own voice is stopped.
void ReleaseChild(Kovan_DialogueInstance& instance) {
  if (instance.m_pxChild == nullptr) return;
  StopInstance(*instance.m_pxChild);
  ReturnInstance(instance.m_pxChild);
  instance.m_pxChild = nullptr;
}

// Finish calls this and the slot's Stop calls it again on the same instance, so the ducking flag
// and lip-sync slot are cleared to avoid undoing them twice. The line, event, entry index, end
// trigger and speaker are left alone, because Finish reads them afterwards.
void StopInstance(Kovan_DialogueInstance& instance) {
  ReleaseChild(instance);
  if (instance.m_iVoice >= 0) Kovan_Sound_StopVoice(&instance.m_iVoice);
  Kovan_DialogueLine* line = instance.m_pxLine;
  if (line != nullptr) {
    if (instance.m_uSpeaker != kKovanDialogueNobody && line->m_uSpeakerWord != 0) {
      Kovan_Dialogue_SpeakerEnded(instance.m_uSpeaker, 0);
    }
    Kovan_Dialogue_ClearSubtitle(line);
  }
  // The ducking preset is reached through the current line, so this has to run before StartEntry
  // replaces m_pxLine.
  Kovan_DialogueTemplate* settings = TemplateOf(instance);
  if (instance.m_bDuckingQueued && settings != nullptr) {
    Kovan_Mixer_UnqueuePreset(settings->m_uDuckingPreset, kPresetOwnFade);
  }
  instance.m_bDuckingQueued = false;
  if (instance.m_iLipSyncSlot >= 0) Kovan_LipSync_CloseSlot(instance.m_iLipSyncSlot);
  instance.m_iLipSyncSlot = -1;
  instance.m_fDisplayLeft = 0.0f;
  instance.m_bActive = false;
  instance.m_fVolume = 1.0f;
}

// The instance becomes active only at the last statement. An index out of range, a nested event
// that cannot play or an empty pool leaves it inactive, and Step then returns false.
void StartEntry(Kovan_DialogueInstance& instance, int32_t index, Kovan_DialogueEvent* event,
                Kovan_DialoguePlayer* player) {
  if (index < 0 || event == nullptr || index >= static_cast<int32_t>(event->m_axEntries.size())) return;
  const Kovan_DialogueEntry& entry = event->m_axEntries[index];
  instance.m_iEntry = index;
  instance.m_uEndTrigger = entry.m_uEndTrigger;
  instance.m_pxEvent = event;
  instance.m_pxPlayer = player;
  instance.m_bPositionLost = false;
  instance.m_fVolume = 1.0f;
  instance.m_pxLine = nullptr;
  if (entry.m_pxNode->IsLine()) {
    auto& line = static_cast<Kovan_DialogueLine&>(*entry.m_pxNode);
    instance.m_uSpeaker = player->SpeakerOfRole(line.m_uSpeakerRole);
    QueueTrigger(instance, event, entry.m_uStartTrigger, instance.m_uSpeaker);
    if (instance.m_uSpeaker != kKovanDialogueNobody && line.m_uSpeakerWord != 0) {
      // Passes the line's word as it starts; StopInstance passes 0 for the same speaker when it
      // stops.
      Kovan_Dialogue_SpeakerEnded(instance.m_uSpeaker, line.m_uSpeakerWord);
    }
    PlayLine(instance, line);
  } else {
    auto& nested = static_cast<Kovan_DialogueEvent&>(*entry.m_pxNode);
    if (!nested.CanPlay()) {
      instance.m_uEndTrigger = 0;
      return;
    }
    instance.m_pxChild = TakeInstance();
    if (instance.m_pxChild == nullptr) return;
    QueueTrigger(instance, event, entry.m_uStartTrigger, kKovanDialogueNobody);
    // StartEvent queues the start trigger of the outermost event only, so a nested event's own
    // start trigger is queued here, after that of the entry holding it.
    QueueTrigger(instance, &nested, nested.m_uStartTrigger, kKovanDialogueNobody);
    // The child gets the same player, so roles in the nested event resolve against the same
    // speaker list. Nested events can recurse, one pool instance per level.
    StartEntry(*instance.m_pxChild, nested.PickIndex(), &nested, player);
  }
  instance.m_bActive = true;
}

// An active child keeps its parent going. A lost position or a pending pre-delay gives false, and
// Step tells the two apart by looking at the flag and the timer.
bool StillPlaying(const Kovan_DialogueInstance& instance) {
  if (instance.m_pxChild != nullptr && instance.m_pxChild->m_bActive) return true;
  if (instance.m_bPositionLost || instance.m_fTimer != 0.0f) return false;
  const Kovan_SoundVoice* voice = VoiceOf(instance);
  return (voice != nullptr && voice->IsPlaying()) || instance.m_fDisplayLeft > 0.0f;
}

void Refresh(Kovan_DialogueInstance& instance) {
  Kovan_DialogueTemplate* settings = TemplateOf(instance);
  if (Kovan_SoundVoice* voice = VoiceOf(instance)) {
    voice->SetVolume(TemplateVolume(settings) * instance.m_fVolume);
    if (settings != nullptr && !settings->m_b2D) {
      Kovan_Vector3 position;
      if (ResolvePosition(instance, &position)) {
        voice->SetPosition(position);
      } else {
        // The speaker vanished while talking, so the next Step cuts the line and finishes the
        // entry instead of leaving the voice at its last place.
        instance.m_bPositionLost = true;
      }
    }
  }
  instance.m_fDisplayLeft -= GameDelta();
}

// Ends the entry: its end trigger, then the next entry of an every-entry event or the
// end of the event.
void Finish(Kovan_DialogueInstance& instance) {
  if (instance.m_pxLine != nullptr && g_xGameHooks.lineEnded != nullptr) g_xGameHooks.lineEnded(*instance.m_pxLine);
  StopInstance(instance);
  QueueTrigger(instance, instance.m_pxEvent, instance.m_uEndTrigger, instance.m_uSpeaker);
  Kovan_DialogueEvent* event = instance.m_pxEvent;
  // With three entries in every-entry mode, 0 leads to 1 and 1 to 2; after 2 the next index 3
  // fails the size test and the event's end trigger is queued. In another mode the event ends
  // after the one picked entry.
  const int32_t next = instance.m_iEntry + 1;
  if (event != nullptr && event->m_iMode == kKovanDialogueEveryEntry &&
      next < static_cast<int32_t>(event->m_axEntries.size())) {
    StartEntry(instance, next, event, instance.m_pxPlayer);
    return;
  }
  instance.m_bActive = false;
  QueueTrigger(instance, event, event != nullptr ? event->m_uEndTrigger : 0, kKovanDialogueNobody);
}

bool Step(Kovan_DialogueInstance& instance) {
  // The child goes first so that the parent sees its end in the same frame and can move on without
  // a frame's gap.
  if (instance.m_pxChild != nullptr) Step(*instance.m_pxChild);
  if (!instance.m_bActive) return false;
  if (StillPlaying(instance)) {
    Refresh(instance);
    return true;
  }
  if (instance.m_fTimer != 0.0f && !instance.m_bPositionLost) {
    // Clamped to exactly 0 because the timer is compared with 0 for equality: 0.02 s left and a
    // 0.033 s frame give 0, and the line begins in this frame.
    instance.m_fTimer = std::max(0.0f, instance.m_fTimer - GameDelta());
    if (instance.m_fTimer == 0.0f && instance.m_pxLine != nullptr) BeginLine(instance);
    return true;
  }
  Finish(instance);
  // True when Finish has already started the next entry, so the player does not take the change of
  // entry for the end.
  return instance.m_bActive;
}

void NotifyRequester(uint32_t requester, uint32_t value) {
  if (requester == kKovanDialogueNobody || Kovan_Net_GetServerHandler() == nullptr) return;
  Kovan_Dialogue_SendEnded(requester, value);
}

}  // namespace

float Kovan_DialogueLine_DisplayTime(const Kovan_DialogueLine& line) {
  if (line.m_fSubtitleTime != 0.0f) return line.m_fSubtitleTime;
  const size_t characters = line.m_asSubtitle.empty() ? 0 : line.m_asSubtitle.size() - 1;
  // A size of 25 is 24 characters and gives 2 s; 6 characters would give 0.5 s and are raised to 1
  // s.
  return std::max(kShortestDisplay, static_cast<float>(characters) * kSecondsPerCharacter);
}

int32_t Kovan_DialogueInstance_InUse() {
  const InstancePool& pool = Pool();
  return static_cast<int32_t>(std::count(pool.taken.begin(), pool.taken.end(), true));
}

void Kovan_Dialogue_SetSpeakerPositionHook(Kovan_DialogueSpeakerPositionHook hook) { g_pfnSpeakerPosition = hook; }

void Kovan_Dialogue_SetGameHooks(const Kovan_DialogueGameHooks& hooks) { g_xGameHooks = hooks; }

const Kovan_DialogueGameHooks& Kovan_Dialogue_GetGameHooks() { return g_xGameHooks; }

void Kovan_DialoguePlayer::StartEvent(Kovan_DialogueEvent* event, const Kovan_DialogueSpeakerList* speakers,
                                      uint32_t speakerGuid, const Kovan_Vector3* position, uint16_t selector,
                                      uint32_t requester, uint32_t requesterValue) {
  m_uSpeaker = speakerGuid;
  m_uSelector = selector;
  m_uRequester = requester;
  m_uRequesterValue = requesterValue;
  if (speakers != nullptr) m_xSpeakers = *speakers;
  if (position != nullptr) SetPosition(*position);
  m_uPriority = event->m_uPriority;
  m_bPlaying = true;
  // With the pool empty the slot still counts as playing until the next Update, which finds no
  // instance, notifies the requester and resets. A failed start thus ends on the same path as a
  // normal one.
  m_pxInstance = TakeInstance();
  if (m_pxInstance == nullptr) return;
  m_pxInstance->m_pxPlayer = this;
  QueueTrigger(*m_pxInstance, event, event->m_uStartTrigger, kKovanDialogueNobody);
  // A refusal leaves the instance taken but inactive, and the next Update notifies the requester
  // and returns it. The event's start trigger has been queued by then.
  if (g_xGameHooks.eventLineStarting != nullptr && !g_xGameHooks.eventLineStarting(event)) return;
  StartEntry(*m_pxInstance, event->PickIndex(), event, this);
}

void Kovan_DialoguePlayer::StartLine(Kovan_DialogueLine* line, uint32_t speakerGuid, uint32_t requester,
                                     uint32_t requesterValue, uint8_t priority) {
  m_bPlaying = true;
  m_uSpeaker = speakerGuid;  // the manager's speaker claims look at it
  m_uRequester = requester;
  m_uRequesterValue = requesterValue;
  m_uPriority = priority;
  m_pxInstance = TakeInstance();
  if (m_pxInstance == nullptr || line == nullptr) return;
  // Player and speaker must be set before PlayLine, which resolves the position by dereferencing
  // the player.
  m_pxInstance->m_pxPlayer = this;
  m_pxInstance->m_uSpeaker = speakerGuid;
  m_pxInstance->m_fVolume = 1.0f;
  PlayLine(*m_pxInstance, *line);
  m_pxInstance->m_bActive = true;
}

void Kovan_DialoguePlayer::Update() {
  if (m_bFading && m_pxInstance != nullptr) {
    const float elapsed = Kovan_AudioTime_Get().gameTotal - m_fFadeStart;
    if (elapsed > m_fFadeDuration) {
      Stop();
      return;
    }
    // Half a second into a 2 s fade the volume is 0.75. This is written every frame, so it
    // overrides SetVolume while fading; Step passes it to the voice.
    m_pxInstance->m_fVolume = 1.0f - elapsed / m_fFadeDuration;
  }
  m_bPlaying = m_pxInstance != nullptr && Step(*m_pxInstance);
  if (m_bPlaying) return;
  // Must come before Reset, which sets the requester back to nobody.
  NotifyRequester(m_uRequester, m_uRequesterValue);
  Reset();
}

void Kovan_DialoguePlayer::Stop() {
  if (m_pxInstance != nullptr) {
    StopInstance(*m_pxInstance);
    ReturnInstance(m_pxInstance);
  }
  // Auto-release is the one setting that survives the wipe. The speaker list, explicit position
  // and fade are dropped, so the next request inherits none of them.
  const bool autoRelease = m_bAutoRelease;
  *this = Kovan_DialoguePlayer{};
  m_bAutoRelease = autoRelease;
}

void Kovan_DialoguePlayer::FadeOut(float seconds) {
  // Written as a negation so that NaN stops at once too, along with 0 and negative values; Update
  // divides by the duration.
  if (!(seconds > 0.0f)) {
    Stop();
    return;
  }
  m_bFading = true;
  m_fFadeStart = Kovan_AudioTime_Get().gameTotal;
  m_fFadeDuration = seconds;
}

// Leaves the instance inactive without going through Finish, so no end trigger is queued; the next
// Update notifies the requester and resets the slot.
void Kovan_DialoguePlayer::StopCurrentLine() {
  if (m_pxInstance == nullptr) return;
  const Kovan_SoundVoice* voice = VoiceOf(*m_pxInstance);
  if ((voice != nullptr && voice->IsPlaying()) || m_pxInstance->m_fDisplayLeft > 0.0f) StopInstance(*m_pxInstance);
}

// Reaches the voice at the next Refresh. StartEntry sets the volume back to 1, so the value does
// not carry over to a following entry.
void Kovan_DialoguePlayer::SetVolume(float volume) {
  if (m_pxInstance != nullptr) m_pxInstance->m_fVolume = volume;
}

float Kovan_DialoguePlayer::GetVolume() const { return m_pxInstance != nullptr ? m_pxInstance->m_fVolume : 0.0f; }

void Kovan_DialoguePlayer::SetPosition(const Kovan_Vector3& position) {
  m_xPosition = position;
  m_bPositionValid = true;
}

const Kovan_DialogueLine* Kovan_DialoguePlayer::GetCurrentLine() const {
  // Also null while the instance's current entry is a nested event, since StartEntry sets the line
  // for line entries alone.
  return m_pxInstance != nullptr ? m_pxInstance->m_pxLine : nullptr;
}

uint32_t Kovan_DialoguePlayer::SpeakerOfRole(uint32_t role) const {
  if (!m_xSpeakers) return m_uSpeaker;
  for (const Kovan_DialogueSpeaker& pair : *m_xSpeakers) {
    if (pair.m_uRole == role) return pair.m_uGuid;
  }
  // A list that lacks the role gives nobody, not the slot's speaker, so a 3D line then needs an
  // explicit position to be heard. If a role is listed twice, the first pair wins.
  return kKovanDialogueNobody;
}
