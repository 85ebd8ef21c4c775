/*
 * Loads animation sequences from an "AXAT" chunk into a registry and works out which entry plays
 * at a time, how long a sequence lasts and how its root moves. The loader copies the chunk body
 * into memory; the reader then takes the sequences and, in version 1, the choice records after
 * them. The timing functions turn an entry into an animation name and look up its length at the
 * time of the call, so the answers depend on the animations registered by then.
 * Zell_AnimTemplates_Clear ends the life of the sequence pointers handed out.
 */
#include "zell/anim/Zell_AnimTemplates.h"

#include <map>
#include <vector>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "zell/anim/Zell_AnimChoice.h"

namespace {

constexpr int32_t kWeightedSet = 3;
constexpr int32_t kRootMotion = 2;
constexpr int32_t kPlainWithIdles = 0;
constexpr int32_t kChoiceChunkVersion = 1;
// The least a sequence and an entry take in the chunk.
constexpr int64_t kSequenceMinBytes = 4 + 4 + 4 + 4 + 4 + 4;
constexpr int64_t kEntryMinBytes = 4 + 4;

std::map<int32_t, std::unique_ptr<Zell_AnimTemplateSequence>>& Sequences() {
  static std::map<int32_t, std::unique_ptr<Zell_AnimTemplateSequence>> sequences;
  return sequences;
}

class AxatReader {
 public:
  // The end is an absolute position counted from where the stream stands now, so the stream must
  // be at the start of the body.
  AxatReader(Kovan_Stream& stream, int64_t bytes) : m_xStream(stream), m_iEnd(stream.Tell() + bytes) {}
  bool ReadSequences();
  bool ReadChoices();

 private:
  bool Holds(int64_t count, int64_t bytes) const {
    // Dividing keeps a large count from overflowing a product. With 50 bytes left and 8 per entry,
    // 6 pass and 7 do not.
    return count >= 0 && count <= (m_iEnd - m_xStream.Tell()) / bytes;
  }
  bool ReadSequence();
  void ReadEntry(int32_t kind, Zell_AnimTemplateEntry& entry);

  Kovan_Stream& m_xStream;
  int64_t m_iEnd;
};

void AxatReader::ReadEntry(int32_t kind, Zell_AnimTemplateEntry& entry) {
  int32_t entryVersion = -1, baseVersion = -1;
  m_xStream.ReadInt32(entryVersion).ReadInt32(baseVersion);
  if (baseVersion >= 0 && baseVersion <= 2) {
    m_xStream.ReadUInt32(entry.m_uFlags);
    if (baseVersion >= 1) m_xStream.ReadFloat(entry.m_fLeadIn);
    m_xStream.ReadUInt32(entry.m_uName).ReadUInt32(entry.m_uExtra);
    if (baseVersion <= 1) {
      m_xStream.Skip(8);
      // Bases 0 and 1 name an animation directly; a base 2 record brings the flag itself, so it
      // can name a choice record instead.
      entry.m_uFlags |= kZellEntryNameIsHash;
    }
  }
  if (entryVersion != 0) return;
  // The tail depends on the kind: 8 bytes for kind 0, 4 for kinds 1 and 3, 48 for kind 2. A wrong
  // size here puts the next entry out of step.
  if (kind == kPlainWithIdles) m_xStream.ReadFloat(entry.m_fCount).ReadInt32(entry.m_iSubSequence);
  if (kind == 1) m_xStream.ReadFloat(entry.m_fCount);
  if (kind == kRootMotion) m_xStream.Skip(12 * 4);
  if (kind == kWeightedSet) m_xStream.ReadFloat(entry.m_fWeight);
}

bool AxatReader::ReadSequence() {
  auto sequence = std::make_unique<Zell_AnimTemplateSequence>();
  uint32_t setVersion = 0;
  int32_t bodyVersion = -1;
  m_xStream.ReadInt32(sequence->m_iKind);
  if (sequence->m_iKind < 0 || sequence->m_iKind >= kZellSequenceKinds) return false;
  m_xStream.ReadUInt32(setVersion).ReadInt32(bodyVersion);
  // A body of another version cannot be stepped over: what follows would be read out of step.
  if (bodyVersion != 0 || (sequence->m_iKind == kWeightedSet && setVersion > 1)) return false;
  uint32_t id = 0;
  int32_t entries = -1;
  m_xStream.ReadUInt32(id);
  m_xStream.SkipString();
  m_xStream.ReadInt32(entries);
  // The count is checked before the resize, so a damaged one cannot ask for a huge list.
  if (m_xStream.IsInError() || !Holds(entries, kEntryMinBytes)) return false;
  sequence->m_iId = static_cast<int32_t>(id);
  sequence->m_axEntries.resize(static_cast<size_t>(entries));
  float weights = 0.0f;
  for (Zell_AnimTemplateEntry& entry : sequence->m_axEntries) {
    ReadEntry(sequence->m_iKind, entry);
    weights += entry.m_fWeight;
  }
  if (sequence->m_iKind == kWeightedSet) {
    m_xStream.ReadFloat(sequence->m_fMaximumInterval).ReadFloat(sequence->m_fMinimumInterval);
    m_xStream.ReadFloat(sequence->m_fTotalWeight);
    // The stored total is read in both versions to keep the stream in step, but version 0 replaces
    // it with the sum: weights 1, 2 and 1 give 4.
    if (setVersion == 0) sequence->m_fTotalWeight = weights;
  }
  if (m_xStream.IsInError()) return false;
  // A sequence whose id is taken already is dropped without an error, and the first one stays.
  Zell_AnimTemplates_Add(std::move(sequence));
  return true;
}

bool AxatReader::ReadSequences() {
  int32_t count = -1;
  m_xStream.ReadInt32(count);
  if (m_xStream.IsInError() || !Holds(count, kSequenceMinBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadSequence()) return false;
  }
  return true;
}

// The records the installed maker makes, each reading its own body. With no maker to
// make them the records cannot be stepped over one by one: the rest of the chunk is
// left, the sequences already read stay.
bool AxatReader::ReadChoices() {
  int32_t count = -1;
  m_xStream.ReadInt32(count);
  if (m_xStream.IsInError() || count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<Zell_AnimChoice> choice = Zell_AnimChoice_Make();
    if (choice == nullptr) {
      m_xStream.Skip(m_iEnd - m_xStream.Tell());
      return true;
    }
    if (!choice->Read(m_xStream, m_iEnd - m_xStream.Tell())) return false;
    Zell_AnimChoice_Add(std::move(choice));
  }
  return true;
}

float Length(uint32_t nameHash) {
  const Kovan_Animation_Template* animation = Kovan_Animation_GetRegistry().FindTemplate(nameHash);
  return animation != nullptr ? animation->m_fLength : 0.0f;
}

// The time inside a counted entry: the animation loops within it.
float Looped(float t, float duration) {
  // Without this a duration of 0 would keep the loop below from ending. Otherwise t 2.5 with
  // duration 1 gives 0.5, and t equal to the duration gives 0.
  if (duration <= 0.0f) return 0.0f;
  while (t >= duration) t -= duration;
  return t;
}

}  // namespace

const Zell_AnimTemplateSequence* Zell_AnimTemplates_FindSequence(int32_t id) {
  // Here -1 stands for no sequence, even if a record carries that id.
  if (id == -1) return nullptr;
  const auto found = Sequences().find(id);
  return found != Sequences().end() ? found->second.get() : nullptr;
}

int32_t Zell_AnimTemplates_GetSequenceCount() { return static_cast<int32_t>(Sequences().size()); }

bool Zell_AnimTemplates_Add(std::unique_ptr<Zell_AnimTemplateSequence> sequence) {
  const int32_t id = sequence->m_iId;
  return Sequences().emplace(id, std::move(sequence)).second;
}

void Zell_AnimTemplates_Clear() {
  Sequences().clear();
  Zell_AnimChoice_Clear();
}

// Gives 0 when the entry's choice record is unknown or has no variants. Through a choice, the
// extra word comes from the variant and not from the entry.
uint32_t Zell_AnimTemplates_ResolveName(const Zell_AnimTemplateEntry& entry, uint32_t selector, uint32_t* extra) {
  uint32_t name = 0, word = 0;
  if ((entry.m_uFlags & kZellEntryNameIsHash) != 0) {
    name = entry.m_uName;
    word = entry.m_uExtra;
  } else if (const Zell_AnimChoice* choice = Zell_AnimChoice_Find(entry.m_uName)) {
    if (const Zell_AnimChoiceVariant* variant = choice->Choose(selector)) {
      name = variant->m_uName;
      word = variant->m_uExtra;
    }
  }
  if (extra != nullptr) *extra = word;
  return name;
}

float Zell_AnimTemplates_GetEntryDuration(const Zell_AnimTemplateEntry& entry, uint32_t selector) {
  const uint32_t name = Zell_AnimTemplates_ResolveName(entry, selector, nullptr);
  return name != 0 ? Length(name) : 0.0f;
}

// Walks the entries, taking each one's time off t until the rest falls inside one. Null means t
// lies past the end; with no entries at all timeInEntry is not written.
const Zell_AnimTemplateEntry* Zell_AnimTemplates_FindEntryAt(const Zell_AnimTemplateSequence& sequence,
                                                             float t, uint32_t selector, float* timeInEntry) {
  const auto& entries = sequence.m_axEntries;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Zell_AnimTemplateEntry& entry = entries[i];
    *timeInEntry = 0.0f;
    // During the lead-in the entry is returned at time 0. The last entry has its lead-in ignored.
    if ((entry.m_uFlags & kZellEntryLeadIn) != 0 && i + 1 < entries.size()) {
      t -= entry.m_fLeadIn;
      if (t <= 0.0f) return &entry;
    }
    const float d = Zell_AnimTemplates_GetEntryDuration(entry, selector);
    if ((entry.m_uFlags & kZellEntryCounted) != 0) {
      const float c = sequence.GetCount(entry);
      // With length 0.5 and count 3 the span is 1.5, so t 1.25 gives 0.25 in the third loop; as
      // seconds the same count spans 3. Count 0 loops without end.
      const float span = (entry.m_uFlags & kZellEntryCountIsSeconds) != 0 ? c : d * c;
      if (c == 0.0f || t <= span) {
        *timeInEntry = Looped(t, d);
        return &entry;
      }
      t -= span;
      continue;
    }
    if (d >= t) {
      *timeInEntry = d > 0.0f ? t : 0.0f;
      return &entry;
    }
    t -= d;
  }
  return nullptr;
}

// Gives 0 for a sequence with an endless entry, the same answer as for an empty one. Lead-ins are
// not in the sum.
float Zell_AnimTemplates_GetTotalDuration(const Zell_AnimTemplateSequence& sequence, uint32_t selector) {
  float total = 0.0f;
  for (const Zell_AnimTemplateEntry& entry : sequence.m_axEntries) {
    const float d = Zell_AnimTemplates_GetEntryDuration(entry, selector);
    if ((entry.m_uFlags & kZellEntryCounted) == 0) {
      total += d;
      continue;
    }
    const float c = sequence.GetCount(entry);
    if (c == 0.0f) return 0.0f;
    total += (entry.m_uFlags & kZellEntryCountIsSeconds) != 0 ? c : c * d;
  }
  return total;
}

void Zell_AnimTemplates_Evaluate(const Zell_AnimTemplateSequence& sequence, float t, uint32_t selector,
                                 Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  *position = {};
  *orientation = Kovan_Matrix33{};
  if (sequence.m_iKind != kRootMotion) return;
  for (const Zell_AnimTemplateEntry& entry : sequence.m_axEntries) {
    if (t <= 0.0f) return;
    const Kovan_Animation_Template* animation =
        Kovan_Animation_GetRegistry().FindTemplate(Zell_AnimTemplates_ResolveName(entry, selector, nullptr));
    // An entry with no usable animation takes no time off t.
    if (animation == nullptr || animation->m_fLength <= 0.0f) continue;
    Kovan_Vector3 moved;
    Kovan_Quaternion turned;
    // The move is turned by the orientation reached so far, so position is updated before
    // orientation; the other way round would apply this entry's own turn to its move.
    if (animation->GetRootTransformAt(nullptr, t / animation->m_fLength, &moved, &turned, false)) {
      *position = *position + orientation->MultiplyVector(moved);
      *orientation = orientation->Multiply(turned.ToMatrix33());
    }
    t -= animation->m_fLength;
  }
}

bool Zell_AnimTemplates_ReadChunk(Kovan_Stream& stream, int32_t version, int64_t bytes) {
  if (version != 0 && version != kChoiceChunkVersion) return false;
  AxatReader reader(stream, bytes);
  // Sequences must be read first, as the choice records follow them. On failure, what was read
  // stays registered.
  return reader.ReadSequences() && (version != kChoiceChunkVersion || reader.ReadChoices());
}

bool Zell_ChunkLoader_AXAT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  if (header.Version() != 0 && header.Version() != kChoiceChunkVersion) return false;
  std::vector<uint8_t> body(left > 0 ? static_cast<size_t>(left) : 0);
  Kovan_FileInputStream file(fileIndex);
  // A short read is refused before anything is parsed, so it registers no sequences.
  if (!body.empty() && file.Read(body.size(), body.data()) != body.size()) return false;
  Kovan_BufferStream stream(body.data(), body.size());
  return Zell_AnimTemplates_ReadChunk(stream, header.Version(), static_cast<int64_t>(body.size()));
}

void Zell_AnimTemplates_InstallLoader() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("AXAT"), Zell_ChunkLoader_AXAT);
}

// Sequences already loaded stay; this just puts null in the loader's place.
void Zell_AnimTemplates_RemoveLoader() { Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("AXAT"), nullptr); }
