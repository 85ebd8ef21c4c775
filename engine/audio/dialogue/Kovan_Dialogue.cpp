/*
 * Turns DLLT, DLLN and DLEV chunks into line templates, lines and events kept in the audio stores,
 * and decides which entry of an event plays and whether it plays at all. References are resolved
 * by name hash while a chunk loads: a line looks up its template, an event its lines and nested
 * events. So templates have to be loaded before the lines that use them, and lines and nested
 * events before the events that list them. Each loader creates its record through the same
 * find-or-create path and then fills it in file order, with the chunk version deciding which
 * fields are present.
 */
#include "engine/audio/dialogue/Kovan_Dialogue.h"

#include <new>
#include <string>
#include <vector>

#include "engine/audio/Kovan_AudioStores.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr size_t kNameBuffer = 128;
// The limits are the first versions refused: DLLT loads up to version 6, DLLN up to 3 and DLEV up
// to 5.
constexpr int32_t kTemplateVersionLimit = 7;
constexpr int32_t kLineVersionLimit = 4;
constexpr int32_t kEventVersionLimit = 6;
constexpr int32_t kByTurnMode = 1;
constexpr int32_t kWeightedMode = 2;
constexpr int32_t kShuffleMode = 3;
constexpr uint8_t kAlwaysPlays = 100;
// The smallest trigger: id, an empty name and an empty action list's four words.
constexpr int64_t kSmallestTrigger = 4 + 4 + 16;
// The smallest DLEV entry: hash, kind, pre-delay and weight.
constexpr int64_t kSmallestEntry = 4 + 4 + 4 + 1;

std::vector<Kovan_DialogueEvent*>& LiveEvents() { return Kovan_AudioStores_Get().liveDialogueEvents; }

template <typename Record>
Record* FindOrCreate(Kovan_ResourceList<Record>& store, const char* name, bool* existed) {
  // The hash ignores case, so two names that differ only in case are the same record.
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  // A name loaded by any group is registered again with the current one and reported.
  if (Record* existing = store.Find(hash)) {
    *existed = true;
    store.Add(hash, existing);
    return existing;
  }
  *existed = false;
  auto* record = new (std::nothrow) Record();
  if (record == nullptr) return nullptr;
  record->m_uNameHash = hash;
  // A refused record has no owner, so it is deleted here. For an event the destructor also takes
  // it off the live list.
  if (!store.Add(hash, record)) {
    delete record;
    return nullptr;
  }
  return record;
}

bool ReadBool(Kovan_Stream& stream) {
  bool value = false;
  stream.ReadBool(value);
  return value;
}

// Reads the name and creates the record; null (the chunk fails) for a name that exists.
template <typename Record>
Record* CreateFromChunk(Kovan_Stream& stream, Record* (*create)(const char*, bool*)) {
  char name[kNameBuffer] = {};
  stream.ReadPaddedText(name, sizeof(name));
  // Checked before create, so that a name cut short by a read error registers nothing.
  if (stream.IsInError()) return nullptr;
  bool existed = false;
  Record* record = create(name, &existed);
  // The record found under a repeated name keeps the values it has, because the loader gets null
  // and writes no field.
  return existed ? nullptr : record;
}

bool ReadTriggers(Kovan_Stream& stream, int32_t fileIndex, Kovan_DialogueEvent* event) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // The count is tested against the chunk before anything is reserved, so a damaged count cannot
  // ask for a huge allocation: 1000 triggers need at least 24000 bytes.
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestTrigger)) return false;
  event->m_axTriggers.clear();
  event->m_axTriggers.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_DialogueTrigger trigger;
    stream.ReadUInt32(trigger.m_uId);
    stream.SkipString();
    trigger.m_pxActions = std::make_unique<Kovan_EventActionList>();
    if (stream.IsInError() || !trigger.m_pxActions->Read(stream)) return false;
    event->m_axTriggers.push_back(std::move(trigger));
  }
  return true;
}

// Draws r below the sum of the weights and subtracts each weight until r turns negative. With
// weights 2, 3 and 5 and r = 4, the first leaves 2 and the second -1, so index 1 is picked. The
// list must not be empty, which PickIndex ensures.
int32_t PickWeighted(Kovan_DialogueEvent& event) {
  uint32_t sum = 0;
  for (const Kovan_DialogueEntry& entry : event.m_axEntries) sum += entry.m_uWeight;
  const uint32_t count = static_cast<uint32_t>(event.m_axEntries.size());
  // With all weights at zero there is nothing to draw against, so each entry gets the same chance.
  if (sum == 0) return static_cast<int32_t>(Kovan_Random_Global().Next() % count);
  // Held in a signed 64-bit value because the test below relies on it going under zero.
  int64_t r = Kovan_Random_Global().Next() % sum;
  for (uint32_t i = 0; i < count; ++i) {
    r -= event.m_axEntries[i].m_uWeight;
    if (r < 0) return static_cast<int32_t>(i);
  }
  return event.m_iLastPicked;
}

int32_t PickShuffled(Kovan_DialogueEvent& event) {
  if (event.m_axEntries.size() == 1 || event.m_pxShuffle == nullptr) return 0;
  Kovan_RandomSequence& sequence = *event.m_pxShuffle;
  auto next = [&sequence] {
    int32_t index = sequence.Next();
    // A negative index marks the end of a pass; the sequence is restarted and drawn from again.
    if (index < 0) {
      sequence.Restart();
      index = sequence.Next();
    }
    return index;
  };
  int32_t index = next();
  // A new pass can begin with the entry that ended the last one. One more draw moves past it, and
  // the index passed over is not played in its place.
  if (index == event.m_iLastPicked) index = next();
  return index;
}

bool ReadEntries(Kovan_Stream& stream, int32_t fileIndex, int32_t version, Kovan_DialogueEvent* event) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestEntry)) return false;
  event->m_axEntries.clear();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t hash = 0;
    int32_t kind = 0;
    Kovan_DialogueEntry entry;
    // The whole entry is read before its hash is looked up, so an entry that is dropped still
    // leaves the stream at the start of the next one.
    stream.ReadUInt32(hash).ReadInt32(kind).ReadFloat(entry.m_fPreDelay).ReadUInt8(entry.m_uWeight);
    if (version > 0) stream.ReadUInt32(entry.m_uStartTrigger);
    if (version > 1) stream.ReadUInt32(entry.m_uEndTrigger);
    if (version > 2) stream.SkipString();
    if (stream.IsInError()) return false;
    // A kind other than 0 names an event, 0 a line. A hash without a loaded record gives null, and
    // the entry is left out of the list.
    entry.m_pxNode = kind != 0 ? static_cast<Kovan_DialogueNode*>(Kovan_Dialogue_FindEvent(hash))
                               : static_cast<Kovan_DialogueNode*>(Kovan_Dialogue_FindLine(hash));
    // An event may not hold itself: playing or searching it would never end.
    if (entry.m_pxNode != nullptr && entry.m_pxNode != event) event->m_axEntries.push_back(entry);
  }
  event->m_axEntries.shrink_to_fit();
  return true;
}

}  // namespace

Kovan_DialogueTemplate* Kovan_DialogueTemplate_Create(const char* name, bool* existed) {
  return FindOrCreate(Kovan_AudioStores_Get().dialogueTemplates, name, existed);
}

Kovan_DialogueLine* Kovan_DialogueLine_Create(const char* name, bool* existed) {
  Kovan_DialogueLine* line = FindOrCreate(Kovan_AudioStores_Get().dialogueLines, name, existed);
  if (line != nullptr && !*existed) {
    // A new line gets a wave path built from its name. The DLLN loader then replaces this hash
    // with the one stored in the chunk.
    line->m_uWaveHash = Kovan_Hash_NameNoCase(("sounds/dialogue/english/" + std::string(name) + ".wav").c_str());
  }
  return line;
}

Kovan_DialogueEvent* Kovan_DialogueEvent_Create(const char* name, bool* existed) {
  return FindOrCreate(Kovan_AudioStores_Get().dialogueEvents, name, existed);
}

Kovan_DialogueTemplate* Kovan_DialogueTemplate_Find(uint32_t nameHash) {
  return Kovan_AudioStores_Get().dialogueTemplates.Find(nameHash);
}

Kovan_DialogueLine* Kovan_Dialogue_FindLine(uint32_t nameHash) {
  return Kovan_AudioStores_Get().dialogueLines.Find(nameHash);
}

Kovan_DialogueEvent* Kovan_Dialogue_FindEvent(uint32_t nameHash) {
  return Kovan_AudioStores_Get().dialogueEvents.Find(nameHash);
}

Kovan_DialogueEvent::Kovan_DialogueEvent() { LiveEvents().push_back(this); }

// Without this, Kovan_DialogueEvent_ResetAll would write to a destroyed event.
Kovan_DialogueEvent::~Kovan_DialogueEvent() { std::erase(LiveEvents(), this); }

int32_t Kovan_DialogueEvent::PickIndex() {
  if (m_axEntries.empty()) return -1;
  const int32_t count = static_cast<int32_t>(m_axEntries.size());
  switch (m_iMode) {
    // From the initial -1 the first pick is 0; three entries then give 0, 1, 2, 0.
    case kByTurnMode: m_iLastPicked = (m_iLastPicked + 1) % count; break;
    case kWeightedMode: m_iLastPicked = PickWeighted(*this); break;
    case kShuffleMode: m_iLastPicked = PickShuffled(*this); break;
    default: m_iLastPicked = 0; break;
  }
  // A by-turn pick after a stored index beyond a shrunken list starts again.
  if (m_iLastPicked < 0 || m_iLastPicked >= count) m_iLastPicked = 0;
  return m_iLastPicked;
}

bool Kovan_DialogueEvent::CanPlay() const {
  if (m_uChance >= kAlwaysPlays) return true;
  // The draw lies between 1 and 100, so a chance of 30 passes for 1 to 30 and a chance of 0 never
  // passes.
  const uint32_t draw = Kovan_Random_Global().Next() % 100 + 1;
  return m_uChance >= draw;
}

void Kovan_DialogueEvent::FireTrigger(uint32_t triggerId, uint32_t speakerGuid, uint16_t selector) const {
  if (triggerId == 0 || Kovan_Net_GetServerHandler() == nullptr) return;
  for (const Kovan_DialogueTrigger& trigger : m_axTriggers) {
    // The first trigger with the id fires and ends the search; a second one with the same id is
    // not reached.
    if (trigger.m_uId != triggerId) continue;
    trigger.m_pxActions->FireWithTarget(speakerGuid, selector, &Kovan_EventSystem_Global());
    return;
  }
}

void Kovan_DialogueEvent_ResetAll() {
  for (Kovan_DialogueEvent* event : LiveEvents()) {
    // With -1 a by-turn event starts again from its first entry. The time of the last start is not
    // touched here.
    event->m_iLastPicked = -1;
    event->m_iCounter = 0;
  }
}

// Events point to lines and lines to templates, so the holders go before what they point to.
void Kovan_Dialogue_ReleaseAll() {
  Kovan_AudioStores& stores = Kovan_AudioStores_Get();
  stores.dialogueEvents.ReleaseAll();
  stores.dialogueLines.ReleaseAll();
  stores.dialogueTemplates.ReleaseAll();
}

bool Kovan_ChunkLoader_DLLT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version >= kTemplateVersionLimit) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_DialogueTemplate* record = CreateFromChunk(stream, &Kovan_DialogueTemplate_Create);
  if (record == nullptr) return false;
  char category[kNameBuffer] = {};
  stream.ReadPaddedText(category, sizeof(category));
  record->m_uCategoryHash = Kovan_Hash_NameNoCase(category);
  stream.ReadFloat(record->m_fVolume).ReadFloat(record->m_fInnerDistance).ReadFloat(record->m_fOuterDistance);
  stream.ReadFloat(record->m_fReserved);
  record->m_b2D = ReadBool(stream) ? 1 : 0;
  record->m_bReserved = ReadBool(stream) ? 1 : 0;
  if (version > 0) record->m_bNoSubtitle = ReadBool(stream) ? 1 : 0;
  if (version > 2) stream.ReadUInt32(record->m_uDuckingPreset);
  // These four bytes are in every version and have to be passed over, or the fields after them
  // would be read from the wrong place.
  stream.Skip(4);
  if (version > 1) record->m_bStream = ReadBool(stream) ? 1 : 0;
  if (version > 3) stream.Skip(4);
  if (version > 4) stream.ReadUInt32(record->m_uEffectChainHash);
  if (version > 5) stream.Skip(2);
  return !stream.IsInError();
}

bool Kovan_ChunkLoader_DLLN(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version >= kLineVersionLimit) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_DialogueLine* line = CreateFromChunk(stream, &Kovan_DialogueLine_Create);
  if (line == nullptr) return false;
  uint32_t templateHash = 0;
  stream.ReadUInt32(line->m_uSpeakerRole).ReadUInt32(templateHash).ReadUInt32(line->m_uWaveHash);
  // Fields lie in file order, not in order of version: the word added in version 3 comes before
  // the one added in version 1.
  if (version > 2) stream.Skip(4);
  if (version > 0) stream.ReadUInt32(line->m_uSpeakerWord);
  if (version > 1) stream.ReadFloat(line->m_fSubtitleTime);
  line->m_pxTemplate = Kovan_DialogueTemplate_Find(templateHash);
  int32_t length = 0;
  stream.ReadInt32(length);
  // Each character takes two bytes. A negative length is refused first, since the cast would turn
  // it into a huge count.
  if (stream.IsInError() || length < 0 || !Kovan_Resource_ChunkHolds(fileIndex, static_cast<uint64_t>(length), 2)) {
    return false;
  }
  // One unit more than the text, all zero: a length of 5 gives 6 units and the last stays the
  // terminator. An empty subtitle still holds its zero.
  line->m_asSubtitle.assign(static_cast<size_t>(length) + 1, u'\0');
  for (int32_t i = 0; i < length; ++i) {
    uint16_t unit = 0;
    stream.ReadUInt16(unit);
    line->m_asSubtitle[static_cast<size_t>(i)] = static_cast<char16_t>(unit);
  }
  return !stream.IsInError();
}

bool Kovan_ChunkLoader_DLEV(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version >= kEventVersionLimit) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_DialogueEvent* event = CreateFromChunk(stream, &Kovan_DialogueEvent_Create);
  if (event == nullptr) return false;
  stream.ReadInt32(event->m_iMode).ReadFloat(event->m_fReserved).ReadUInt8(event->m_uChance);
  stream.ReadUInt8(event->m_uPriority);
  event->m_bReserved = ReadBool(stream) ? 1 : 0;
  if (version > 0) {
    if (!ReadTriggers(stream, fileIndex, event)) return false;
    stream.ReadUInt32(event->m_uStartTrigger);
  }
  if (version > 3) stream.ReadUInt32(event->m_uEndTrigger);
  if (!ReadEntries(stream, fileIndex, version, event)) return false;
  stream.SkipString();
  // Built after the entries because its size must match the list that was kept: with 5 entries in
  // the file and 1 unresolved, it runs over 4.
  if (event->m_iMode == kShuffleMode && !event->m_axEntries.empty()) {
    event->m_pxShuffle = std::make_unique<Kovan_RandomSequence>(static_cast<int32_t>(event->m_axEntries.size()));
  }
  return !stream.IsInError();
}

// The order here does not matter to the references between records; that depends on the order in
// which the chunks are loaded.
void Kovan_Dialogue_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("DLLT"), &Kovan_ChunkLoader_DLLT);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("DLLN"), &Kovan_ChunkLoader_DLLN);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("DLEV"), &Kovan_ChunkLoader_DLEV);
}
