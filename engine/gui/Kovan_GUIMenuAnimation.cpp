/*
 * Keeps keyframed templates in a map by name hash and lets instances turn the clock into a pair of
 * keys and a blend fraction. Templates have to be registered before the instances naming them are
 * read, because an instance looks its template up once, while reading, and then holds a raw
 * pointer into the map. User events reach an instance through its template's action table, which
 * changes its play flags, time and sounds. One global switch, set by the last template read,
 * decides whether state masks or those play flags make an instance active. Sounds and music go
 * through a link of function pointers that the program can replace.
 */
#include "engine/gui/Kovan_GUIMenuAnimation.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuTypes.h"

namespace {

// The newest record layout Read understands. Each version only adds fields, so a higher limit
// needs its own branch in Read, at the place where the new fields lie.
constexpr uint32_t kTemplateMaxVersion = 5;

// Changed through the reference Kovan_GUIMenu_GetClock hands out; the code here only reads it. The
// frame number must change from frame to frame, or Sample takes no time step.
Kovan_GUIMenu_Clock g_xClock;
std::map<uint32_t, std::unique_ptr<Kovan_GUIMenu_AnimTemplate>> g_xTemplates;
bool g_bLegacyRules = true;
uint32_t g_auGuiSounds[kKovanGuiSoundSlots] = {};

// A link with null entries, used when none is installed. g_pSoundLink is therefore never null and
// the sound functions test only the entry they call.
const Kovan_GUIMenu_SoundLink kNoSound{};
const Kovan_GUIMenu_SoundLink* g_pSoundLink = &kNoSound;

struct EventPair {
  uint32_t mask, enter, exit;
};
// Tested in this order; the first match wins.
constexpr EventPair kStateEvents[] = {{0x1, 1, 2},     {0x2, 3, 4},       {0x4, 5, 6},      {0x8, 7, 8},
                                      {0x10, 9, 10},   {0x20, 11, 12},    {0x400, 13, 14},  {0x2000, 15, 16},
                                      {0x800, 17, 18}, {0x1000, 19, 20}};

// Indexed by event id, so the order must follow the ids: 15 is the page opening, 26 and 27 are the
// two all-states events.
const char* const kEventNames[] = {"EVENT_INVALID", "Enter Disabled State", "Exit Disabled State",
    "Enter Default State", "Exit Default State", "Enter Clicked State", "Exit Clicked State",
    "Enter Roll-On State", "Exit Roll-On State", "Enter Roll-Off State", "Exit Roll-Off State",
    "Enter hilighted State", "Exit hilighted State", "Enter Editing State", "Exit Editing State",
    "Menu Page Opens", "Menu Page Closes", "Menu Page starts Fade In", "Menu Page finishes Fade In",
    "Menu Page starts Fade Out", "Menu Page finished Fade Out", "Widget/Element is Hidden",
    "Widget/Element is Shown", "Menu Page Initialise", "Initial Widget Selection", "MAX_USER_EVENTS",
    "ENTER_ALL_STATES", "EXIT_ALL_STATES", "MAX_EVENT_TYPES"};

// The test for the full set of widget states comes first, as such a mask would otherwise match a
// single row. Mask 0x6 holds two states but yields only the events of 0x2: 3 on entering, 4 on
// leaving. A mask without a known bit gives 0, which FireActions ignores.
uint32_t EventOf(uint32_t stateMask, bool enter) {
  if ((stateMask & kKovanGuiAllWidgetStates) == kKovanGuiAllWidgetStates) {
    return enter ? kKovanEventEnterAll : kKovanEventExitAll;
  }
  for (const EventPair& pair : kStateEvents) {
    if ((stateMask & pair.mask) != 0) return enter ? pair.enter : pair.exit;
  }
  return 0;
}

// Each curve keeps 0 at 0 and 1 at 1, and an unknown number means linear. For u = 0.25 the cases 1
// to 4 give 0.15625, 0.34375, 0.0625 and 0.4375.
float Ease(float u, uint32_t easing) {
  const float smooth = u * u * (3.0f - 2.0f * u);
  switch (easing) {
    case 1: return smooth;
    case 2: return 2.0f * u - smooth;
    case 3: return u * u;
    case 4: return 2.0f * u - u * u;
    default: return u;
  }
}

float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

Kovan_GUIMenu_Clock& Kovan_GUIMenu_GetClock() { return g_xClock; }

uint32_t Kovan_GUIMenu_EnterEventOf(uint32_t stateMask) { return EventOf(stateMask, true); }
uint32_t Kovan_GUIMenu_ExitEventOf(uint32_t stateMask) { return EventOf(stateMask, false); }
const char* Kovan_GUIMenu_EventName(uint32_t event) {
  return event < std::size(kEventNames) ? kEventNames[event] : "unknown";
}

bool Kovan_GUIMenu_AnimTemplate::Read(Kovan_GUIMenu_ReadContext& context) {
  Kovan_Stream& stream = context.m_xStream;
  uint32_t version = 0, count = 0;
  stream.ReadUInt32(version);
  if (!context.Check("animation template")) return false;
  if (version > kTemplateMaxVersion) return context.Fail("animation template version");
  stream.ReadUInt32(m_uStateMask).ReadUInt32(m_uTarget).ReadUInt32(m_uValueType).ReadUInt32(count);
  if (m_uValueType < 1 || m_uValueType > 5) return context.Fail("animation value type");
  const int components = m_uValueType <= 2 ? 1 : (m_uValueType == 3 ? 2 : 4);
  // A key takes four bytes for its time and four per component, 12 for a vector2. Checking this
  // before the resize keeps a damaged count from asking for a huge allocation.
  if (!context.Holds(count, 4 + 4 * components, "animation key count")) return false;
  m_afKeyTimes.resize(count);
  // Components the type lacks stay 0, which lets SampleFourFloats blend four values whatever the
  // type.
  m_axKeyValues.assign(count, {0.0f, 0.0f, 0.0f, 0.0f});
  for (float& time : m_afKeyTimes) stream.ReadFloat(time);
  for (std::array<float, 4>& value : m_axKeyValues) {
    for (int i = 0; i < components; ++i) {
      if (m_uValueType == 2) {
        int32_t whole = 0;
        stream.ReadInt32(whole);
        // Integers share the float storage, so they are exact only up to 16777216 in magnitude.
        value[i] = static_cast<float>(whole);
      } else {
        stream.ReadFloat(value[i]);
      }
    }
  }
  stream.ReadFloat(m_fLength).ReadUInt32(m_uFlags);
  // Version 0 records never play to the end, whatever their flags word says.
  if (version == 0) m_uFlags &= ~kKovanAnimPlayToEnd;
  if (!context.Check("animation template")) return false;
  if (version >= 2) {
    if (!m_xBinding.Read(context)) return false;
    stream.ReadBool(m_bUseGuiClock);
  }
  if (version >= 3) stream.ReadBool(m_bSmooth).ReadFloat(m_fSmoothingTime);
  if (version >= 4) stream.ReadUInt32(m_uEasing);
  bool legacy = true;
  if (version >= 5) {
    if (!m_xActions.Read(context)) return false;
    stream.ReadBool(legacy);
  } else {
    SetDefaultActions();
  }
  // This is global and not kept per template: a record older than version 5 switches the legacy
  // rules on for every instance, until a later template or Kovan_GUIMenu_SetLegacyRules changes
  // them.
  g_bLegacyRules = legacy;
  return context.Check("animation template");
}

// Entries are indexed by event id. A mask of 0x2 makes entry 3 play and entry 4 pause. The two
// page events at the end use |= to add the rewind to whatever actions their entries already hold.
void Kovan_GUIMenu_AnimTemplate::SetDefaultActions() {
  constexpr uint32_t kBits[] = {0x2, 0x1, 0x4, 0x8, 0x10, 0x20, 0x400, 0x2000};
  for (uint32_t bit : kBits) {
    if ((m_uStateMask & bit) == 0) continue;
    m_xActions.m_axEntries[Kovan_GUIMenu_EnterEventOf(bit)] = {Kovan_GUIMenu_EnterEventOf(bit), kKovanActionPlay, 0, 0};
    m_xActions.m_axEntries[Kovan_GUIMenu_ExitEventOf(bit)] = {Kovan_GUIMenu_ExitEventOf(bit), kKovanActionPause, 0, 0};
  }
  m_xActions.m_axEntries[kKovanEventShown] = {kKovanEventShown, kKovanActionFirstFrame, 0, 0};
  m_xActions.m_axEntries[kKovanEventFadeOutStarts].m_uActions |= kKovanActionFirstFrame;
  m_xActions.m_axEntries[kKovanEventPageInitialise].m_uActions |= kKovanActionFirstFrame;
}

Kovan_GUIMenu_AnimTemplate* Kovan_GUIMenu_FindTemplate(uint32_t nameHash) {
  const auto found = g_xTemplates.find(nameHash);
  return found != g_xTemplates.end() ? found->second.get() : nullptr;
}

// The pointer must not be null, as its hash is read here. It is wrapped before the insertion, and
// emplace leaves an existing entry alone, so a template of a taken name is freed on return and the
// caller must not touch it again.
bool Kovan_GUIMenu_RegisterTemplate(Kovan_GUIMenu_AnimTemplate* animTemplate) {
  std::unique_ptr<Kovan_GUIMenu_AnimTemplate> owned(animTemplate);
  return g_xTemplates.emplace(animTemplate->m_uNameHash, std::move(owned)).second;
}

// Instances keep their raw pointers, so none that found a template may be sampled or sent events
// after this.
void Kovan_GUIMenu_ClearTemplates() { g_xTemplates.clear(); }
int32_t Kovan_GUIMenu_GetTemplateCount() { return static_cast<int32_t>(g_xTemplates.size()); }
bool Kovan_GUIMenu_UsesLegacyRules() { return g_bLegacyRules; }
void Kovan_GUIMenu_SetLegacyRules(bool legacy) { g_bLegacyRules = legacy; }

bool Kovan_GUIMenu_AnimInstance::Read(Kovan_GUIMenu_ReadContext& context) {
  Kovan_Stream& stream = context.m_xStream;
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (!context.Check("animation instance")) return false;
  if (version > 4) return context.Fail("animation instance version");
  std::string name;
  if (!Kovan_GUIMenu_ReadPadded(context, 128, &name)) return false;
  // A name that is not registered is no error: the pointer stays null, and the instance then
  // yields no samples and ignores events.
  m_pTemplate = Kovan_GUIMenu_FindTemplate(Kovan_Hash_NameNoCase(name.c_str()));
  if (version >= 2) {
    m_bHasCondition = true;
    if (!m_xCondition.Read(context)) return false;
    stream.ReadBool(m_bStartAtBeginning);
  }
  stream.ReadFloat(m_fRate);
  // The word has to be skipped although it is not used, or the fields after it would be read from
  // the wrong offset.
  if (version >= 1) stream.SkipBytes(4);
  if (version >= 3) stream.ReadFloat(m_fStartDelay);
  if (version >= 4) stream.ReadBool(m_bInitialiseAtEnd);
  m_fDelayRemaining = m_fStartDelay;
  return context.Check("animation instance");
}

// Seconds one pass takes, whatever the sign of the rate: length 3 at rate -1.5 gives 2. A zero
// rate would divide by zero and gives 0.
float Kovan_GUIMenu_AnimInstance::GetDuration() const {
  if (m_pTemplate == nullptr || m_fRate == 0.0f) return 0.0f;
  return std::fabs(m_pTemplate->m_fLength / m_fRate);
}

void Kovan_GUIMenu_AnimInstance::Rewind() {
  m_fDelayRemaining = m_fStartDelay;
  m_fTime = 0.0f;
  float value = 0.0f;
  // With a binding the smoothed value starts at the bound value, so it does not slide over from
  // where it was before the rewind.
  if (m_pTemplate != nullptr && m_pTemplate->m_xBinding.Normalised(0.0f, &value)) m_fSmoothed = value;
}

void Kovan_GUIMenu_AnimInstance::JumpToEnd(bool markAdvanced) {
  m_fTime = GetDuration();
  m_fDelayRemaining = 0.0f;
  // Marking the frame as sampled keeps Sample from adding a step in this same frame, and from
  // seeing a gap in the next one and initialising again under the legacy rules.
  if (markAdvanced) m_uLastFrame = g_xClock.m_uFrame;
}

void Kovan_GUIMenu_AnimInstance::Initialise(bool onOpening) {
  if (g_bLegacyRules && onOpening && m_bInitialiseAtEnd) {
    JumpToEnd(true);
  } else if (m_bStartAtBeginning) {
    Rewind();
  } else {
    JumpToEnd(false);
  }
}

void Kovan_GUIMenu_AnimInstance::FireActions(uint32_t event) {
  if (event == 0 || m_pTemplate == nullptr || event >= static_cast<uint32_t>(kKovanGuiEventCount)) return;
  const Kovan_GUIMenu_EventActionTable& table = m_pTemplate->m_xActions;
  uint32_t mask = 0;
  if (event == kKovanEventExitAll || event == kKovanEventEnterAll) {
    // Entering all states joins the actions of the odd entries 1 to 13, leaving all states those
    // of the even entries 2 to 14.
    for (uint32_t entry = event == kKovanEventExitAll ? 2 : 1; entry <= 14; entry += 2) {
      mask |= table.m_axEntries[entry].m_uActions;
    }
  } else {
    mask = table.m_axEntries[event].m_uActions;
  }
  // The bits are tested one after another, so a later one overrides an earlier one: play with
  // reverse runs backwards, and play with pause (0x5) ends up paused.
  if ((mask & kKovanActionPlay) != 0) m_bPlaying = true, m_bReverse = false;
  if ((mask & kKovanActionReverse) != 0) m_bPlaying = true, m_bReverse = true;
  if ((mask & kKovanActionPause) != 0) m_bPlaying = false;
  if ((mask & kKovanActionFirstFrame) != 0) Rewind();
  if ((mask & kKovanActionLastFrame) != 0) JumpToEnd(true);
  if ((mask & kKovanActionInitialise) != 0) Initialise(true);
  if ((mask & kKovanActionSound) != 0) Kovan_GUIMenu_PlaySoundEvent(table.m_axEntries[event].m_uSound);
  if ((mask & kKovanActionMusic) != 0) Kovan_GUIMenu_QueueMusicTrack(table.m_axEntries[event].m_uMusic);
}

bool Kovan_GUIMenu_AnimInstance::IsActive(uint32_t stateMask) const {
  if (!g_bLegacyRules) return m_bPlaying;
  if (m_pTemplate == nullptr) return false;
  if ((stateMask & m_pTemplate->m_uStateMask) != 0) return true;
  // Lets an animation finish after its state has ended: with length 2 it stays active at time 0.7
  // and stops at 2. The exact comparison works because Sample clamps a time that does not cycle to
  // the length itself and stores it.
  return (m_pTemplate->m_uFlags & kKovanAnimPlayToEnd) != 0 && m_fTime != 0.0f && m_fTime != m_pTemplate->m_fLength;
}

bool Kovan_GUIMenu_AnimInstance::Sample(Kovan_GUIMenu_AnimSample* sample) {
  if (m_pTemplate == nullptr || m_pTemplate->m_afKeyTimes.empty()) return false;
  const Kovan_GUIMenu_AnimTemplate& t = *m_pTemplate;
  bool advanced = false;
  float dt = 0.0f;
  // Time moves once per frame however many callers sample the instance; further calls in the frame
  // see the same time.
  if (m_uLastFrame != g_xClock.m_uFrame) {
    // Under the legacy rules a missed frame means the animation was inactive, so it starts over:
    // last sampled in frame 10, it is initialised again in frame 12.
    if (g_bLegacyRules && m_uLastFrame + 1 != g_xClock.m_uFrame) Initialise(false);
    dt = g_xClock.Scaled();
    float step = dt;
    // Only what is left of the step after the delay moves the time: a delay of 0.05 and a step of
    // 0.08 leave 0.03.
    if (m_fDelayRemaining > 0.0f) {
      const float spent = step < m_fDelayRemaining ? step : m_fDelayRemaining;
      m_fDelayRemaining -= spent;
      step -= spent;
    }
    m_fTime += (m_bReverse ? -1.0f : 1.0f) * m_fRate * step;
    m_uLastFrame = g_xClock.m_uFrame;
    advanced = true;
  }
  float time = t.m_bUseGuiClock ? g_xClock.m_fGuiClock : m_fTime;
  const bool cycles = (t.m_uFlags & (kKovanAnimLoop | kKovanAnimPingPong)) != 0;
  const bool pingPong = (t.m_uFlags & kKovanAnimPingPong) != 0;
  const float period = pingPong ? 2.0f * t.m_fLength : t.m_fLength;
  if (time > period) {
    // Past the end a cycling time drops its whole periods: 5 with period 2 becomes 1. Below zero
    // it gains one more: -0.5 becomes 1.5. Clamp catches rounding, and a period of 0 gives 0
    // instead of a division.
    if (!cycles) time = period;
    else time = period == 0.0f ? 0.0f : Clamp(time - std::trunc(time / period) * period, 0.0f, period);
  } else if (time < 0.0f) {
    if (!cycles || period == 0.0f) time = 0.0f;
    else time = Clamp(time - (std::trunc(time / period) - 1.0f) * period, 0.0f, period);
  }
  // Stored before the mirroring below. With length 1, a time of 1.3 is kept as 1.3 and shown as
  // 0.7; storing 0.7 would send the next step forwards again and the way back would never finish.
  m_fTime = time;
  if (pingPong && time > t.m_fLength) time = Clamp(period - time, 0.0f, t.m_fLength);
  float u = t.m_fLength != 0.0f ? time / t.m_fLength : 0.0f;
  float bound = 0.0f;
  if (t.m_xBinding.Normalised(u, &bound)) {
    u = bound;
    if (t.m_bSmooth && t.m_fSmoothingTime > 0.0f) {
      if (advanced) {
        // The smoothed value moves at most this far per frame, so a change of 1 takes the
        // smoothing time: 0.02 s of 0.5 s allows 0.04, and 0.2 heading for 1 becomes 0.24.
        const float step = dt / t.m_fSmoothingTime;
        const float gap = u - m_fSmoothed;
        m_fSmoothed += std::fabs(gap) <= step ? gap : (gap > 0.0f ? step : -step);
      }
      u = m_fSmoothed;
    }
  }
  u = Ease(u, t.m_uEasing);
  const int32_t last = static_cast<int32_t>(t.m_afKeyTimes.size()) - 1;
  int32_t a = 0;
  // Key times are compared with u, a fraction of the length and not seconds. The search runs from
  // the back, so the last of several equal times wins; before the first key, key 0 is used.
  for (int32_t k = last; k >= 0; --k) {
    if (t.m_afKeyTimes[k] <= u) {
      a = k;
      break;
    }
  }
  sample->a = sample->b = a;
  sample->fraction = 0.0f;
  if ((t.m_uFlags & kKovanAnimInterpolate) != 0 && a < last) {
    sample->b = a + 1;
    const float span = t.m_afKeyTimes[a + 1] - t.m_afKeyTimes[a];
    // For keys at 0, 0.5 and 1 and u = 0.6, a is 1, b is 2 and the fraction 0.2. The clamp holds
    // the first key's value while u lies before it.
    sample->fraction = span != 0.0f ? Clamp((u - t.m_afKeyTimes[a]) / span, 0.0f, 1.0f) : 0.0f;
  }
  return true;
}

float Kovan_GUIMenu_AnimInstance::SampleFloat() { return SampleFourFloats({0.0f, 0.0f, 0.0f, 0.0f})[0]; }

std::array<float, 4> Kovan_GUIMenu_AnimInstance::SampleFourFloats(const std::array<float, 4>& none) {
  Kovan_GUIMenu_AnimSample sample;
  if (!Sample(&sample)) return none;
  const std::array<float, 4>& a = m_pTemplate->m_axKeyValues[sample.a];
  const std::array<float, 4>& b = m_pTemplate->m_axKeyValues[sample.b];
  std::array<float, 4> out{};
  for (int i = 0; i < 4; ++i) out[i] = a[i] + (b[i] - a[i]) * sample.fraction;
  return out;
}

// Only the pointer is kept, so the link must outlive its use here.
void Kovan_GUIMenu_SetSoundLink(const Kovan_GUIMenu_SoundLink* link) { g_pSoundLink = link != nullptr ? link : &kNoSound; }
const Kovan_GUIMenu_SoundLink* Kovan_GUIMenu_GetSoundLink() { return g_pSoundLink; }

void Kovan_GUIMenu_SetGuiSound(int32_t slot, uint32_t soundHash) {
  if (slot >= 0 && slot < kKovanGuiSoundSlots) g_auGuiSounds[slot] = soundHash;
}
// A slot out of range reads as 0, the hash PlaySoundEvent takes as silence.
uint32_t Kovan_GUIMenu_GetGuiSound(int32_t slot) {
  return slot >= 0 && slot < kKovanGuiSoundSlots ? g_auGuiSounds[slot] : 0;
}
void Kovan_GUIMenu_ClearGuiSounds() {
  for (uint32_t& sound : g_auGuiSounds) sound = 0;
}
void Kovan_GUIMenu_PlayGuiSound(int32_t slot) { Kovan_GUIMenu_PlaySoundEvent(Kovan_GUIMenu_GetGuiSound(slot)); }
void Kovan_GUIMenu_PlaySoundEvent(uint32_t soundHash) {
  if (soundHash != 0 && g_pSoundLink->play != nullptr) g_pSoundLink->play(soundHash);
}
// Unlike a sound hash of 0, a track key of 0 is passed on to the link.
void Kovan_GUIMenu_QueueMusicTrack(uint32_t trackKey) {
  if (g_pSoundLink->queueMusic != nullptr) g_pSoundLink->queueMusic(trackKey);
}
void Kovan_GUIMenu_StopMusic() {
  if (g_pSoundLink->stopMusic != nullptr) g_pSoundLink->stopMusic();
}

int32_t Kovan_GUIMenu_StartSoundEvent(uint32_t soundHash, float volume, bool keep) {
  return soundHash != 0 && g_pSoundLink->start != nullptr ? g_pSoundLink->start(soundHash, volume, keep) : -1;
}

bool Kovan_GUIMenu_IsSoundPlaying(int32_t handle) {
  return handle != -1 && g_pSoundLink->isPlaying != nullptr && g_pSoundLink->isPlaying(handle);
}

bool Kovan_GUIMenu_IsSoundLooping(int32_t handle) {
  return handle != -1 && g_pSoundLink->isLooping != nullptr && g_pSoundLink->isLooping(handle);
}

void Kovan_GUIMenu_SetSoundVolume(int32_t handle, float volume) {
  if (handle != -1 && g_pSoundLink->setVolume != nullptr) g_pSoundLink->setVolume(handle, volume);
}

// The handle is cleared even when the link cannot stop sounds, so a second call with it does
// nothing.
void Kovan_GUIMenu_StopSound(int32_t* handle) {
  if (*handle != -1 && g_pSoundLink->stop != nullptr) g_pSoundLink->stop(*handle);
  *handle = -1;
}
