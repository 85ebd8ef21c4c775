/*
 * Runs a fixed set of dialogue players and the one subtitle on screen. A play request, from a
 * direct call or a message, first has to win its speaker by priority, then takes a free slot and
 * starts the player in it; the update steps the taken slots and frees those that finished and have
 * no holder. Triggers are queued in a ring and fired after a start or an update is complete, so
 * their actions meet slots in a settled state. Slots, ring, subtitle and hooks share a single
 * manager object, and the caller's handle is the index of a slot.
 */
#include "engine/audio/dialogue/Kovan_DialogueManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/Kovan_AudioTime.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

// Given to lines started by messages 74 and 75, whose payload carries no priority.
constexpr uint8_t kMessagePriority = 100;
constexpr uint16_t kMsgPlayLine = 74;
constexpr uint16_t kMsgPlayLineBySource = 75;
constexpr uint16_t kMsgForgetSubtitle = 80;
constexpr uint16_t kMsgPlayEvent = 153;
constexpr uint16_t kMsgPlayLineFor = 173;
constexpr uint16_t kMsgStopLine = 174;
// Three words: the event's hash, the number of speaker pairs and the selector.
constexpr uint32_t kEventHeaderBytes = 12;
constexpr uint32_t kSpeakerPairBytes = 8;
constexpr uint32_t kLineForBytes = 20;
constexpr size_t kLongestShownLine = 255;

// Holds a plain pointer to the event, so the ring has to be fired or emptied before events are
// destroyed.
struct Request {
  Kovan_DialogueEvent* event = nullptr;
  uint32_t trigger = 0;
  uint32_t speaker = kKovanDialogueNobody;
  uint16_t selector = 0xFFFF;
};

// The text is a copy of the line's subtitle, so it can stay on screen after the line pointer has
// been dropped.
struct Subtitle {
  const Kovan_DialogueLine* line = nullptr;
  uint32_t speaker = kKovanDialogueNobody;
  std::u16string text;
  bool multiLine = false;
  float display = 0.0f;
  float elapsed = 0.0f;
  std::u16string shown;  // the line of the text drawn this frame
};

struct Manager {
  std::array<Kovan_DialoguePlayer, kKovanDialogueSlots> slots;
  std::vector<int32_t> taken;  // in the order they were taken
  std::array<Request, kKovanDialogueTriggerRing> ring;
  int32_t ringRead = 0;
  int32_t ringCount = 0;
  Subtitle subtitle;
  Kovan_DialogueHooks hooks;
};

Manager& TheManager() {
  static Manager manager;
  return manager;
}

// A handle is valid while its slot is taken. The number says nothing about which player it was
// given for: once freed, it is handed out again with the next player in that slot.
bool ValidHandle(int32_t handle) {
  const std::vector<int32_t>& taken = TheManager().taken;
  return std::find(taken.begin(), taken.end(), handle) != taken.end();
}

// Finds the lowest free slot and appends it to the taken list, which keeps that list in order of
// taking.
bool TakeSlot(int32_t* index) {
  Manager& m = TheManager();
  for (int32_t slot = 0; slot < kKovanDialogueSlots; ++slot) {
    if (ValidHandle(slot)) continue;
    m.taken.push_back(slot);
    *index = slot;
    return true;
  }
  *index = kKovanDialogueNoHandle;
  return false;
}

// Only gives the index back. The player itself is left as it is, so callers reset or stop it
// first.
void ReleaseSlot(int32_t index) { std::erase(TheManager().taken, index); }

// The taken slots from the last taken to the first (a copy: visits may free slots).
std::vector<int32_t> TakenFromLast() {
  std::vector<int32_t> order = TheManager().taken;
  std::reverse(order.begin(), order.end());
  return order;
}

bool ListHas(const Kovan_DialogueSpeakerList& list, uint32_t guid) {
  return std::any_of(list.begin(), list.end(), [guid](const Kovan_DialogueSpeaker& pair) { return pair.m_uGuid == guid; });
}

bool SlotHasSpeaker(const Kovan_DialoguePlayer& slot, uint32_t guid) {
  // A slot with a speaker list is matched by the list alone. Nobody compares like any other guid,
  // so a request without a speaker competes with a slot that has none.
  return slot.m_xSpeakers ? ListHas(*slot.m_xSpeakers, guid) : slot.m_uSpeaker == guid;
}

bool SlotSharesSpeakers(const Kovan_DialoguePlayer& slot, const Kovan_DialogueSpeakerList& list) {
  if (!slot.m_xSpeakers) return ListHas(list, slot.m_uSpeaker);
  return std::any_of(list.begin(), list.end(),
                     [&slot](const Kovan_DialogueSpeaker& pair) { return ListHas(*slot.m_xSpeakers, pair.m_uGuid); });
}

// The first playing slot (last taken first) that the match names: refused when it
// speaks with at least the priority, otherwise that slot stops and the request goes on.
template <typename Match>
bool ClaimSpeaker(uint8_t priority, Match matches) {
  Manager& m = TheManager();
  for (int32_t index : TakenFromLast()) {
    Kovan_DialoguePlayer& slot = m.slots[index];
    if (!slot.m_bPlaying || !matches(slot)) continue;
    // Equal priority favours the slot that is already speaking: a request at 100 is refused by a
    // slot at 100, while 101 stops it.
    if (slot.m_uPriority >= priority) return false;
    // The index stays in the taken list, so the new request goes on to look for another slot.
    slot.Reset();
    return true;
  }
  return true;
}

void Notify(uint32_t requester, uint32_t value) {
  if (requester != kKovanDialogueNobody) Kovan_Dialogue_SendEnded(requester, value);
}

// A request that never started is answered like one that ended, so a requester waiting for the end
// is not left waiting.
void Refuse(int32_t* handle, uint32_t requester, uint32_t value) {
  if (handle != nullptr) *handle = kKovanDialogueNoHandle;
  Notify(requester, value);
}

void FlushTriggers() {
  Manager& m = TheManager();
  while (m.ringCount > 0) {
    // The request is copied and removed before it fires, because its actions may start dialogue,
    // which flushes the ring again. That inner flush must not find this request a second time.
    const Request request = m.ring[m.ringRead];
    m.ringRead = (m.ringRead + 1) % kKovanDialogueTriggerRing;
    --m.ringCount;
    request.event->FireTrigger(request.trigger, request.speaker, request.selector);
  }
}

// Empty text is enough to stop the drawing. The subtitleCleared hook is not called on this path.
void ClearSubtitleText() {
  Subtitle& s = TheManager().subtitle;
  s.text.clear();
  s.shown.clear();
  s.line = nullptr;
  s.speaker = kKovanDialogueNobody;
}

bool HasLine(const Kovan_DialogueEvent& event) {
  return std::any_of(event.m_axEntries.begin(), event.m_axEntries.end(), [](const Kovan_DialogueEntry& entry) {
    // Nested events are searched too, so an event whose nested events are all empty counts as
    // having no line.
    return entry.m_pxNode->IsLine() || HasLine(static_cast<const Kovan_DialogueEvent&>(*entry.m_pxNode));
  });
}

bool CoolingDown(const Kovan_DialogueEvent& event) {
  // The limit itself still cools down: after a start at 10 with 2 seconds, the event is refused at
  // 12 and allowed just after. Even with no cool-down, it cannot start twice at the same game
  // time.
  return !(event.m_fLastStart + event.m_fReserved < Kovan_AudioTime_Get().gameTotal);
}

bool EventClaimsItsSpeakers(const Kovan_DialogueEvent& event, const Kovan_DialogueSpeakerList* speakers,
                            uint32_t speakerGuid) {
  return ClaimSpeaker(event.m_uPriority, [speakers, speakerGuid](const Kovan_DialoguePlayer& slot) {
    // A speaker list, when there is one, takes the place of the single speaker.
    return speakers != nullptr ? SlotSharesSpeakers(slot, *speakers) : SlotHasSpeaker(slot, speakerGuid);
  });
}

// The line of a multi-line text that holds character k, or none when k is past the end.
bool LineAt(const std::u16string& text, size_t k, std::u16string* line) {
  if (k >= text.size()) return false;
  // In the text AB, newline, CD, position 2 is the newline and goes back to AB, while position 3
  // gives CD. Where several newlines follow each other, the start moves on to the next text.
  size_t start = k;
  while (start > 0 && text[start - 1] != u'\n') --start;
  while (start < text.size() && text[start] == u'\n') ++start;
  // The last line has no newline after it; the search then returns the largest value and the
  // text's size takes over as its end.
  const size_t end = std::min(text.find(u'\n', start), text.size());
  *line = text.substr(start, std::min(end - start, kLongestShownLine));
  return true;
}

// Reads without a check of its own, so the payload's length has to be tested before the call.
uint32_t Word(const Kovan_Message* message, uint32_t offset) {
  return Kovan_LoadLittleEndian32(message->m_pPayload + offset);
}

bool Holds(const Kovan_Message* message, uint32_t bytes) {
  return message->m_pPayload != nullptr && message->m_uLength >= bytes;
}

void PlayEventMessage(const Kovan_Message* message) {
  if (!Holds(message, kEventHeaderBytes)) return;
  // The size is compared in 64 bits: 536870912 pairs of 8 bytes would wrap to 0 in 32 bits and
  // pass as a message of 12 bytes. Two pairs need exactly 28.
  const uint32_t pairs = Word(message, 4);
  // Exactly the pairs it counts: a count the payload does not carry starts nothing.
  if (message->m_uLength != kEventHeaderBytes + uint64_t{pairs} * kSpeakerPairBytes) return;
  Kovan_DialogueEvent* event = Kovan_Dialogue_FindEvent(Word(message, 0));
  if (event == nullptr) return;
  Kovan_DialogueSpeakerList speakers(pairs);
  for (uint32_t i = 0; i < pairs; ++i) {
    const uint32_t at = kEventHeaderBytes + i * kSpeakerPairBytes;
    speakers[i] = {Word(message, at), Word(message, at + 4)};
  }
  const auto selector = static_cast<uint16_t>(Word(message, 8) & 0xFFFFu);
  // The null handle makes the slot free itself when the event ends. The message's source becomes
  // the requester.
  Kovan_Dialogue_PlayEvent(event, &speakers, kKovanDialogueNobody, nullptr, nullptr, selector, message->m_uSource, 0);
}

void PlayLineForMessage(const Kovan_Message* message) {
  // Five words: line hash at 0, speaker at 4, priority in the low byte at 8, and at 16 the value
  // returned to the requester. The word at 12 is not read here.
  if (!Holds(message, kLineForBytes) || message->m_uLength != kLineForBytes) return;
  Kovan_DialogueLine* line = Kovan_Dialogue_FindLine(Word(message, 0));
  if (line == nullptr) return;
  const auto priority = static_cast<uint8_t>(Word(message, 8) & 0xFFu);
  Kovan_Dialogue_PlayLine(line, Word(message, 4), nullptr, message->m_uSource, Word(message, 16), priority);
}

void StopLineMessage(const Kovan_Message* message) {
  if (!Holds(message, 4)) return;
  const uint32_t hash = Word(message, 0);
  // Of several slots on the same line, only the one taken last is stopped.
  for (int32_t index : TakenFromLast()) {
    const Kovan_DialogueLine* line = TheManager().slots[index].GetCurrentLine();
    if (line == nullptr || line->m_uNameHash != hash) continue;
    // Stop writes into the loop's own copy of the index, which is not used again.
    Kovan_Dialogue_Stop(&index);
    return;
  }
}

// The requester of these messages is their source, who hears 150 when the line ends: a
// copy from another machine counts only when its source is a player of that machine, so
// no machine answers in another's name. The host's own and its copies (slot 0) count.
bool FromItsSource(const Kovan_Message* message) {
  return message->m_iSenderMachine == 0 || Kovan_Net_MachineHasPlayer(message->m_iSenderMachine, message->m_uSource);
}

void ReleaseAutoSlots() {
  Manager& m = TheManager();
  for (int32_t index : TakenFromLast()) {
    Kovan_DialoguePlayer& slot = m.slots[index];
    // Slots whose handle is still held are left alone.
    if (!slot.m_bAutoRelease) continue;
    slot.Reset();
    ReleaseSlot(index);
  }
}

}  // namespace

// Replaces the whole set, so a hook left null here switches off the one installed before.
void Kovan_Dialogue_SetHooks(const Kovan_DialogueHooks& hooks) { TheManager().hooks = hooks; }

void Kovan_Dialogue_PlayLine(Kovan_DialogueLine* line, uint32_t speakerGuid, int32_t* handle, uint32_t requester,
                             uint32_t requesterValue, uint8_t priority) {
  // The null test comes first, so that a missing line cannot stop what the speaker is saying.
  const bool claimed = line != nullptr && ClaimSpeaker(priority, [speakerGuid](const Kovan_DialoguePlayer& slot) {
                         return SlotHasSpeaker(slot, speakerGuid);
                       });
  if (!claimed) return Refuse(handle, requester, requesterValue);
  int32_t index = kKovanDialogueNoHandle;
  const bool free = TakeSlot(&index);
  if (handle != nullptr) *handle = index;
  if (!free) return Notify(requester, requesterValue);
  Kovan_DialoguePlayer& slot = TheManager().slots[index];
  slot.StartLine(line, speakerGuid, requester, requesterValue, priority);
  // Without a handle nobody could release the slot, so it is marked to be freed when it finishes.
  slot.m_bAutoRelease = handle == nullptr;
  // Triggers queued by the start fire only now, when the slot is fully set up.
  FlushTriggers();
}

void Kovan_Dialogue_PlayEvent(Kovan_DialogueEvent* event, const Kovan_DialogueSpeakerList* speakers,
                              uint32_t speakerGuid, const Kovan_Vector3* position, int32_t* handle, uint16_t selector,
                              uint32_t requester, uint32_t requesterValue) {
  // Cool-down, chance and HasLine are tested before the speakers are claimed, because a claim can
  // stop a playing slot. Refusals answer with 0, not with the requester's value.
  if (event == nullptr || CoolingDown(*event) || !event->CanPlay()) return Refuse(handle, requester, 0);
  if (!HasLine(*event) || !EventClaimsItsSpeakers(*event, speakers, speakerGuid)) return Refuse(handle, requester, 0);
  const Kovan_DialogueHooks& hooks = TheManager().hooks;
  if (hooks.filterEvent != nullptr && !hooks.filterEvent(event, speakers, speakerGuid)) {
    return Refuse(handle, requester, 0);
  }
  int32_t index = kKovanDialogueNoHandle;
  const bool free = TakeSlot(&index);
  if (handle != nullptr) *handle = index;
  if (!free) return Notify(requester, 0);
  Kovan_DialoguePlayer& slot = TheManager().slots[index];
  slot.StartEvent(event, speakers, speakerGuid, position, selector, requester, requesterValue);
  slot.m_bAutoRelease = handle == nullptr;
  // Set only once a slot was found, so a refused request does not begin a cool-down.
  event->m_fLastStart = Kovan_AudioTime_Get().gameTotal;
  FlushTriggers();
}

int32_t Kovan_Dialogue_Stop(int32_t* handle) {
  if (handle == nullptr || !ValidHandle(*handle)) return kKovanDialogueNoHandle;
  Kovan_DialoguePlayer& slot = TheManager().slots[*handle];
  slot.Stop();
  slot.m_bAutoRelease = true;
  // The index is free at once, so the caller's copy is overwritten to keep it from naming the
  // slot's next player.
  ReleaseSlot(*handle);
  *handle = kKovanDialogueNoHandle;
  return kKovanDialogueNoHandle;
}

// Lets the player finish by itself: Update frees the slot afterwards. Until then the handle keeps
// working.
void Kovan_Dialogue_Release(const int32_t* handle) {
  if (handle != nullptr && ValidHandle(*handle)) TheManager().slots[*handle].m_bAutoRelease = true;
}

bool Kovan_Dialogue_IsPlaying(int32_t handle) { return ValidHandle(handle) && TheManager().slots[handle].m_bPlaying; }

// Counts taken slots, including finished ones whose holder has not let go of them.
int32_t Kovan_Dialogue_GetPlayingCount() { return static_cast<int32_t>(TheManager().taken.size()); }

void Kovan_Dialogue_SetVolume(int32_t handle, float volume) {
  if (ValidHandle(handle)) TheManager().slots[handle].SetVolume(volume);
}

float Kovan_Dialogue_GetVolume(int32_t handle) {
  return ValidHandle(handle) ? TheManager().slots[handle].GetVolume() : 0.0f;
}

void Kovan_Dialogue_SetPosition(int32_t handle, const Kovan_Vector3& position) {
  if (ValidHandle(handle)) TheManager().slots[handle].SetPosition(position);
}

bool Kovan_Dialogue_IsSpeakerTalking(uint32_t speakerGuid) {
  Manager& m = TheManager();
  return std::any_of(m.taken.begin(), m.taken.end(), [&m, speakerGuid](int32_t index) {
    // Looks at the slot's single speaker field, not at the speaker list that claims use.
    return m.slots[index].m_bPlaying && m.slots[index].m_uSpeaker == speakerGuid;
  });
}

bool Kovan_Dialogue_QueueFollowUp(Kovan_DialogueEvent* event, uint32_t triggerId, uint32_t speakerGuid,
                                  const Kovan_DialoguePlayer* player) {
  Manager& m = TheManager();
  // A full ring refuses the new request and keeps the older ones.
  if (event == nullptr || m.ringCount >= kKovanDialogueTriggerRing) return false;
  const uint16_t selector = player != nullptr ? player->m_uSelector : 0xFFFF;
  // The write position follows from the oldest request and the count: reading at 3 with 2 waiting
  // stores at 5, wrapped at the ring's size.
  m.ring[(m.ringRead + m.ringCount) % kKovanDialogueTriggerRing] = {event, triggerId, speakerGuid, selector};
  ++m.ringCount;
  return true;
}

void Kovan_Dialogue_ShowSubtitle(const Kovan_DialogueLine* line, uint32_t speakerGuid, float displaySeconds) {
  Manager& m = TheManager();
  Subtitle& s = m.subtitle;
  s.line = line;
  s.speaker = speakerGuid;
  s.elapsed = 0.0f;
  s.display = std::max(displaySeconds, kKovanSubtitleShortest);
  s.text.clear();
  // Copies up to the terminator or the capacity, whichever comes first.
  for (char16_t c : line->m_asSubtitle) {
    if (c == u'\0' || s.text.size() == kKovanSubtitleCapacity) break;
    s.text.push_back(c);
  }
  s.multiLine = s.text.find(u'\n') != std::u16string::npos;
  if (m.hooks.subtitleShown != nullptr) m.hooks.subtitleShown(line, speakerGuid);
}

void Kovan_Dialogue_ClearSubtitle(const Kovan_DialogueLine* line) {
  Manager& m = TheManager();
  // A line that ends after another has taken over the subtitle must not clear the newer one. The
  // text is left to run out its display time.
  if (line == nullptr || line != m.subtitle.line) return;
  m.subtitle.line = nullptr;
  m.subtitle.speaker = kKovanDialogueNobody;
  if (m.hooks.subtitleCleared != nullptr) m.hooks.subtitleCleared(line);
}

void Kovan_Dialogue_SpeakerEnded(uint32_t speakerGuid, uint32_t word) {
  const Kovan_DialogueHooks& hooks = TheManager().hooks;
  if (hooks.speakerEnded != nullptr) hooks.speakerEnded(speakerGuid, word);
}

void Kovan_Dialogue_SendEnded(uint32_t requester, uint32_t value) {
  // Without a message pool the answer is dropped, as it is when no message can be allocated.
  if (requester == kKovanDialogueNobody || !Kovan_Message_HasPool()) return;
  Kovan_Message* message = Kovan_Message_Alloc(kKovanDialogueMessageEnded, 4, 0, nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(value, message->m_pPayload);
  message->m_uDestination = requester;
  message->m_uSource = kKovanDialogueNobody;
  Kovan_Message_Send(message, true, true);
}

void Kovan_Dialogue_DrawSubtitle(void (*builtIn)(const char16_t* text)) {
  Manager& m = TheManager();
  Subtitle& s = m.subtitle;
  s.shown.clear();
  if (s.text.empty()) return;
  s.elapsed += Kovan_AudioTime_Get().gameDelta;
  // Beyond this test the display time is greater than the elapsed time, so the division below does
  // not meet a zero.
  if (s.elapsed >= s.display) {
    s.text.clear();
    return;
  }
  if (!s.multiLine) {
    s.shown = s.text;
  } else {
    // Each line is shown in proportion to its length: with 40 characters over 4 seconds, second 1
    // falls on character 10. Near the end rounding can give 40, past the last character, and
    // nothing is drawn.
    const auto k = static_cast<size_t>(std::lround(static_cast<double>(s.text.size()) * s.elapsed / s.display));
    if (!LineAt(s.text, k, &s.shown)) return;
  }
  if (m.hooks.drawSubtitle != nullptr) {
    m.hooks.drawSubtitle(s.shown.c_str());
  } else if (builtIn != nullptr) {
    builtIn(s.shown.c_str());
  }
}

// The pointer is good only until the shown text next changes, which happens at every draw.
const char16_t* Kovan_Dialogue_SubtitleText() { return TheManager().subtitle.shown.c_str(); }

// True means that the id belongs to dialogue, even when a short payload or an unknown name made
// the message do nothing.
bool Kovan_Dialogue_HandleMessage(const Kovan_Message* message) {
  if (message == nullptr) return false;
  switch (message->m_uId) {
    case kMsgPlayLine:
    case kMsgPlayLineBySource: {
      if (!Holds(message, 4)) return true;
      const uint32_t speaker = message->m_uId == kMsgPlayLine ? kKovanDialogueNobody : message->m_uSource;
      if (Kovan_DialogueLine* line = Kovan_Dialogue_FindLine(Word(message, 0))) {
        Kovan_Dialogue_PlayLine(line, speaker, nullptr, kKovanDialogueNobody, 0, kMessagePriority);
      }
      return true;
    }
    // The text stays up, but a later clear for that line no longer matches and its hook is not
    // called.
    case kMsgForgetSubtitle: TheManager().subtitle.line = nullptr; return true;
    case kMsgPlayEvent:
      if (FromItsSource(message)) PlayEventMessage(message);
      return true;
    case kMsgPlayLineFor:
      if (FromItsSource(message)) PlayLineForMessage(message);
      return true;
    case kMsgStopLine: StopLineMessage(message); return true;
    default: return false;
  }
}

void Kovan_Dialogue_StopAll() {
  Manager& m = TheManager();
  // The slots stay taken, so held handles remain valid. This walks the list itself, so nothing
  // reached from Reset may take or free a slot.
  for (int32_t index : m.taken) m.slots[index].Reset();
  ClearSubtitleText();
}

// Hooks survive, since only players, ring and subtitle are set back.
void Kovan_Dialogue_Init() {
  Manager& m = TheManager();
  for (Kovan_DialoguePlayer& slot : m.slots) slot = Kovan_DialoguePlayer{};
  m.taken.clear();
  m.ringRead = m.ringCount = 0;
  ClearSubtitleText();
}

void Kovan_Dialogue_Update() {
  Manager& m = TheManager();
  for (int32_t index : TakenFromLast()) {
    Kovan_DialoguePlayer& slot = m.slots[index];
    slot.Update();
    // A finished slot with a holder is kept until that holder stops or releases it.
    if (slot.m_bPlaying || !slot.m_bAutoRelease) continue;
    slot.Reset();
    ReleaseSlot(index);
  }
  // Comes after the loop, so that dialogue started by these actions can use the slots just freed.
  FlushTriggers();
}

void Kovan_Dialogue_Reset() {
  ReleaseAutoSlots();
  Kovan_DialogueEvent_ResetAll();
  // Waiting triggers are dropped without being fired.
  TheManager().ringRead = TheManager().ringCount = 0;
  ClearSubtitleText();
}

void Kovan_Dialogue_Shutdown() {
  Manager& m = TheManager();
  // Players are reset before the records are released, because they may still point to them.
  for (int32_t index : m.taken) m.slots[index].Reset();
  m.taken.clear();
  Kovan_Dialogue_ReleaseAll();
  m.ringRead = m.ringCount = 0;
  ClearSubtitleText();
}
