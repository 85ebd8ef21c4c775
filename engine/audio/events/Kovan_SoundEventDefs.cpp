/*
 * Loads sound samples and sound events from resource chunks, keeps them in the audio stores under
 * case-insensitive name hashes, and supplies the rules by which playing nodes shape a sound. A
 * chunk loader creates the named entry first and then fills it from the stream, looking children
 * up in the same stores, so samples and child events have to come before the events that use them.
 * Events sit behind counted holders, which lets an alias hash share one event with its own name.
 * At play time SelectChild picks the branch, while each node's Apply folds its settings into one
 * shared parameter block.
 */
#include "engine/audio/events/Kovan_SoundEventDefs.h"

#include <new>

#include "engine/audio/Kovan_AudioStores.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr size_t kTextBuffer = 128;
// The newest layouts the loaders can read; a chunk with a higher version is refused before
// anything is created. A new field needs both a raised limit and a version test at its place in
// the read order.
constexpr int32_t kSampleVersionMax = 5;
constexpr int32_t kEventVersionMax = 11;
// A child reference in SDEV: name hash and kind.
constexpr int64_t kChildRecordBytes = 8;
// The effect chain bit is left out on purpose: ReadEventBody sets it separately for every version
// below 11.
constexpr uint32_t kAllowFlags = kKovanSoundEventAllowOcclusion | kKovanSoundEventAllowDistance |
                                 kKovanSoundEventAllowDoppler | kKovanSoundEventAllowReverb;

uint32_t g_uDefaultLimit = 0;

Kovan_ResourceList<Kovan_SoundSample>& Samples() { return Kovan_AudioStores_Get().soundSamples; }
Kovan_ResourceList<Kovan_SoundEventHolder>& Events() { return Kovan_AudioStores_Get().soundEvents; }

// The value starts as false, so a read that stores nothing counts as false. Calls that drop the
// result are there to move the stream past a field no longer used.
bool ReadBool(Kovan_Stream& stream) {
  bool value = false;
  stream.ReadBool(value);
  return value;
}

// A permission can only be lost, never regained: one applied event without the bit clears it for
// the rest of the chain. The result is always 0 or 1.
uint8_t KeepIf(uint8_t allowed, uint32_t flags, uint32_t bit) { return allowed && (flags & bit) != 0 ? 1 : 0; }

// SDEV field 5: the flag word, or the bools older versions stored instead.
uint32_t ReadEventFlags(Kovan_Stream& stream, int32_t version) {
  uint32_t flags = 0;
  if (version >= 8) {
    stream.ReadUInt32(flags);
    return flags;
  }
  if (ReadBool(stream)) flags |= kKovanSoundEventLoop;
  // The version test must stand first. Below 7 a single bool switches all four permissions, but
  // version 7 has no bool here and stores four separate ones near the end of the chunk, so reading
  // one would shift every later field.
  if (version < 7 && ReadBool(stream)) flags |= kAllowFlags;
  if (ReadBool(stream)) flags |= kKovanSoundEventOverridePan;
  return flags;
}

// Children resolved now, in file order: an event's children must be loaded before it.
bool ReadChildren(Kovan_Stream& stream, int32_t fileIndex, Kovan_SoundEvent* event) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // The count comes from the file, so it is checked against the chunk at 8 bytes per child before
  // it drives the loop; 3 children need 24 bytes.
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kChildRecordBytes)) return false;
  event->m_apxChildren.clear();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t hash = 0;
    int32_t kind = 0;
    stream.ReadUInt32(hash).ReadInt32(kind);
    // Any kind other than 0 names an event, 0 names a sample.
    Kovan_SoundNode* child = kind != 0 ? static_cast<Kovan_SoundNode*>(Kovan_SoundEvent_Find(hash))
                                       : static_cast<Kovan_SoundNode*>(Kovan_SoundSample_Find(hash));
    // Unresolved children, the event itself and those past the maximum are dropped without failing
    // the load. The self test matters because the event is already in the store and would be found
    // by its own hash. The loop still reads every record, which keeps the stream in step for the
    // fields that follow.
    if (child != nullptr && child != event && event->m_apxChildren.size() < kKovanSoundEventMaxChildren) {
      event->m_apxChildren.push_back(child);
    }
  }
  event->m_apxChildren.shrink_to_fit();
  return !stream.IsInError();
}

// Fields are read strictly in file order, and each version test marks where a field exists. Fields
// absent from an older chunk keep the values the event was constructed with.
void ReadEventBody(Kovan_Stream& stream, int32_t fileIndex, int32_t version, Kovan_SoundEvent* event, bool* ok) {
  stream.ReadFloat(event->m_fVolumeMin).ReadFloat(event->m_fVolumeMax);
  stream.ReadFloat(event->m_fPitchMin).ReadFloat(event->m_fPitchMax);
  stream.ReadFloat(event->m_fDelayMin).ReadFloat(event->m_fDelayMax);
  stream.ReadFloat(event->m_fPanX).ReadFloat(event->m_fPanY).ReadFloat(event->m_fIgnored);
  int32_t type = 4;
  stream.ReadInt32(type);
  event->m_uFlags = ReadEventFlags(stream, version);
  if (version >= 1) event->m_bLooping = ReadBool(stream) ? 1 : 0;
  stream.ReadInt32(event->m_iPositionMode);
  stream.ReadFloat(event->m_fMinDistance).ReadFloat(event->m_fMaxDistance);
  if (!ReadChildren(stream, fileIndex, event)) {
    *ok = false;
    return;
  }
  // Set only after the children are in, since a shuffled event sizes its random order by their
  // count. It also creates the modulation block, whose values come next in the stream for that
  // type alone.
  event->SetType(type);
  if (event->m_pxModulation != nullptr) {
    for (float& value : event->m_pxModulation->m_afValues) stream.ReadFloat(value);
  }
  char category[kTextBuffer] = {};
  stream.ReadPaddedText(category, sizeof(category));
  const uint32_t categoryHash = Kovan_Hash_NameNoCase(category);
  // The master category is stored as null, so Apply leaves the choice open to another node in the
  // chain.
  event->m_pxCategory = categoryHash == kKovanMixerMasterHash ? nullptr : Kovan_Mixer_FindCategory(categoryHash);
  stream.SkipString().SkipString();
  ReadBool(stream);
  if (version >= 2) ReadBool(stream);
  if (version >= 3) stream.SkipString();
  if (version >= 5) {
    stream.ReadFloat(event->m_fAudibleRange).ReadUInt32(event->m_uLimit).ReadUInt32(event->m_uIgnoredWord);
    stream.ReadUInt32(event->m_uGroupHash).SkipString();
  }
  if (version >= 6) stream.ReadUInt8(event->m_uChance);
  if (version == 7) {
    const uint32_t bits[4] = {kKovanSoundEventAllowOcclusion, kKovanSoundEventAllowDistance,
                              kKovanSoundEventAllowDoppler, kKovanSoundEventAllowReverb};
    for (uint32_t bit : bits) {
      if (ReadBool(stream)) event->m_uFlags |= bit;
    }
  }
  if (version >= 8) stream.ReadFloat(event->m_fDurationMin).ReadFloat(event->m_fDurationMax);
  if (version >= 9) stream.ReadUInt32(event->m_uAiStimulus);
  if (version >= 10) stream.ReadUInt32(event->m_uEffectChainHash);
  // Older flag words carry no choice about the effect chain, so it is allowed for all of them,
  // including versions 8 to 10 that read a whole word.
  if (version < 11) event->m_uFlags |= kKovanSoundEventAllowEffectChain;
  *ok = !stream.IsInError();
}

}  // namespace

void Kovan_SoundSample::Apply(Kovan_SoundEvent_Params& params) {
  params.m_fVolume *= m_fVolume;
  params.m_fPitch *= m_fPitch;
}

// Volume and pitch multiply and delays add up along the chain: delays of 0.5 and 0.25 give 0.75.
// Random values are drawn anew on every call, so the same event can sound different each time.
void Kovan_SoundEvent::Apply(Kovan_SoundEvent_Params& params) {
  params.m_fVolume *= Kovan_Random_FloatInRange(m_fVolumeMin, m_fVolumeMax);
  params.m_fPitch *= Kovan_Random_FloatInRange(m_fPitchMin, m_fPitchMax);
  params.m_fDelay += Kovan_Random_FloatInRange(m_fDelayMin, m_fDelayMax);
  if ((m_uFlags & kKovanSoundEventOverridePan) != 0) {
    // The first overriding event sets the pan and each later one is averaged with the result so
    // far, so later events weigh more: 0, 1 and 1 give 0, then 0.5, then 0.75.
    if (params.m_bPanSet) {
      params.m_fPanX = 0.5f * (params.m_fPanX + m_fPanX);
      params.m_fPanY = 0.5f * (params.m_fPanY + m_fPanY);
    } else {
      params.m_fPanX = m_fPanX;
      params.m_fPanY = m_fPanY;
      params.m_bPanSet = 1;
    }
  }
  params.m_bAllowOcclusion = KeepIf(params.m_bAllowOcclusion, m_uFlags, kKovanSoundEventAllowOcclusion);
  params.m_bAllowDistance = KeepIf(params.m_bAllowDistance, m_uFlags, kKovanSoundEventAllowDistance);
  params.m_bAllowDoppler = KeepIf(params.m_bAllowDoppler, m_uFlags, kKovanSoundEventAllowDoppler);
  params.m_bAllowReverb = KeepIf(params.m_bAllowReverb, m_uFlags, kKovanSoundEventAllowReverb);
  params.m_bAllowEffectChain = KeepIf(params.m_bAllowEffectChain, m_uFlags, kKovanSoundEventAllowEffectChain);
  // The first applied event with a category wins, whereas the effect chain hash below is replaced
  // by every event applied, so the last one counts.
  if (params.m_pxCategory == nullptr) params.m_pxCategory = m_pxCategory;
  params.m_uEffectChainHash = m_uEffectChainHash;
}

// Drops the helper data of the previous type before building that of the new one. The random order
// is fixed to the present number of children, so call this again whenever the child list changes.
void Kovan_SoundEvent::SetType(int32_t type) {
  m_iType = type;
  m_pxRandomOrder.reset();
  m_pxModulation.reset();
  if (type == static_cast<int32_t>(Kovan_SoundEventType::kShuffle) && !m_apxChildren.empty()) {
    m_pxRandomOrder = std::make_unique<Kovan_RandomSequence>(static_cast<int32_t>(m_apxChildren.size()));
  }
  if (type == static_cast<int32_t>(Kovan_SoundEventType::kModulated)) {
    m_pxModulation = std::make_unique<Kovan_SoundEvent_ModulationSettings>();
  }
}

// Returns -1 without children. The chosen index is remembered, as cycling continues from it and
// shuffling avoids repeating it. Types without a case of their own always take child 0.
int32_t Kovan_SoundEvent::SelectChild() {
  const auto count = static_cast<uint32_t>(m_apxChildren.size());
  if (count == 0) return -1;
  uint32_t index = 0;
  switch (static_cast<Kovan_SoundEventType>(m_iType)) {
    case Kovan_SoundEventType::kCycle:
      // With 3 children and 2 played last, (2 + 1) % 3 wraps to 0.
      index = (m_uLastChild + 1) % count;
      break;
    case Kovan_SoundEventType::kRandom:
      index = static_cast<uint32_t>(Kovan_Random_IntInRange(0, static_cast<int32_t>(count) - 1));
      break;
    case Kovan_SoundEventType::kShuffle: {
      // A single child must leave here, because the repeat test below could never find a different
      // one.
      if (count == 1 || m_pxRandomOrder == nullptr) break;
      auto next = [this] {
        int32_t value = m_pxRandomOrder->Next();
        // A negative value marks a used-up order, which is restarted and drawn from again.
        if (value < 0) {
          m_pxRandomOrder->Restart();
          value = m_pxRandomOrder->Next();
        }
        return static_cast<uint32_t>(value);
      };
      index = next();
      // A restarted order may begin with the child that ended the previous one. If 1 was last and
      // the new order is 1, 0, 2, the 1 is passed over and 0 plays.
      if (index == m_uLastChild) index = next();
      break;
    }
    default:
      break;
  }
  m_uLastChild = index;
  return static_cast<int32_t>(index);
}

Kovan_SoundEventHolder::Kovan_SoundEventHolder(Kovan_SoundEvent* event) : m_pxEvent(event) {
  ++m_pxEvent->m_uReferences;
}

Kovan_SoundEventHolder::~Kovan_SoundEventHolder() {
  // The event goes with its last holder, whether that one was stored under its name or under an
  // alias.
  if (--m_pxEvent->m_uReferences == 0) delete m_pxEvent;
}

Kovan_SoundEvent* Kovan_SoundEvent_Find(uint32_t nameHash) {
  const Kovan_SoundEventHolder* holder = Events().Find(nameHash);
  return holder != nullptr ? holder->m_pxEvent : nullptr;
}

Kovan_SoundSample* Kovan_SoundSample_Find(uint32_t nameHash) { return Samples().Find(nameHash); }

Kovan_SoundEvent* Kovan_SoundEvent_Create(const char* name, bool* existed) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  if (Kovan_SoundEventHolder* holder = Events().Find(hash)) {
    *existed = true;
    Events().Add(hash, holder);
    return holder->m_pxEvent;
  }
  *existed = false;
  auto* event = new (std::nothrow) Kovan_SoundEvent();
  if (event == nullptr) return nullptr;
  event->m_uNameHash = hash;
  auto* holder = new (std::nothrow) Kovan_SoundEventHolder(event);
  if (holder == nullptr) {
    // No holder exists yet to own the event, so it is deleted directly.
    delete event;
    return nullptr;
  }
  if (!Events().Add(hash, holder)) {
    // The holder has the only reference, so deleting it takes the count from 1 to 0 and frees the
    // event too; a separate delete would free it twice.
    delete holder;
    return nullptr;
  }
  return event;
}

Kovan_SoundSample* Kovan_SoundSample_Create(const char* name, bool* existed) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  if (Kovan_SoundSample* sample = Samples().Find(hash)) {
    *existed = true;
    Samples().Add(hash, sample);
    return sample;
  }
  *existed = false;
  auto* sample = new (std::nothrow) Kovan_SoundSample();
  if (sample == nullptr) return nullptr;
  sample->m_uNameHash = hash;
  if (!Samples().Add(hash, sample)) {
    delete sample;
    return nullptr;
  }
  return sample;
}

// The target must already be loaded. It may be an alias itself, since the lookup yields the event
// behind it. A hash already in use keeps its present event and is not redirected to the target.
bool Kovan_SoundEvent_AddAlias(uint32_t aliasHash, uint32_t targetHash) {
  Kovan_SoundEvent* target = Kovan_SoundEvent_Find(targetHash);
  if (target == nullptr) return false;
  if (Kovan_SoundEventHolder* existing = Events().Find(aliasHash)) return Events().Add(aliasHash, existing);
  auto* holder = new (std::nothrow) Kovan_SoundEventHolder(target);
  if (holder == nullptr) return false;
  if (!Events().Add(aliasHash, holder)) {
    // Only the reference just taken is given back; the target lives on through the holder it was
    // found by.
    delete holder;
    return false;
  }
  return true;
}

void Kovan_SoundEvent_SetDefaultLimit(uint32_t count) { g_uDefaultLimit = count; }

uint32_t Kovan_SoundEvent_GetDefaultLimit() { return g_uDefaultLimit; }

void Kovan_SoundEvent_ReleaseStores() {
  // Events go first because their child lists point at samples.
  Events().ReleaseAll();
  Samples().ReleaseAll();
}

bool Kovan_ChunkLoader_SDSM(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version > kSampleVersionMax) return false;
  Kovan_FileInputStream stream(fileIndex);
  char name[kTextBuffer] = {};
  stream.ReadPaddedText(name, sizeof(name));
  if (stream.IsInError()) return false;
  bool existed = false;
  Kovan_SoundSample* sample = Kovan_SoundSample_Create(name, &existed);
  // A sample already loaded under this name keeps its values; the duplicate chunk is refused
  // before any field is written.
  if (sample == nullptr || existed) return false;
  stream.ReadUInt32(sample->m_uWaveHash).SkipString();
  // The third float overwrites the first, so the last one is the volume that stays.
  stream.ReadFloat(sample->m_fVolume).ReadFloat(sample->m_fPitch).ReadFloat(sample->m_fVolume);
  sample->m_bHold = ReadBool(stream) ? 1 : 0;
  stream.SkipString().SkipString();
  if (version >= 1) {
    int32_t pairs = 0;
    stream.ReadInt32(pairs);
    // Widened before use, as a large count times 8 would not fit 32 bits: 300000000 pairs make
    // 2400000000 bytes.
    const int64_t bytes = 8 * static_cast<int64_t>(pairs);
    if (bytes > Kovan_Resource_GetChunkBytesLeft(fileIndex)) return false;
    if (bytes > 0) stream.Skip(static_cast<size_t>(bytes));
  }
  if (version >= 2) stream.SkipString();
  // Only versions 3 and 4 hold this bool; it is read to reach the cut-off behind it.
  if (version == 3 || version == 4) ReadBool(stream);
  if (version >= 4) stream.ReadFloat(sample->m_fCutOff);
  return !stream.IsInError();
}

bool Kovan_ChunkLoader_SDEV(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version > kEventVersionMax) return false;
  Kovan_FileInputStream stream(fileIndex);
  char name[kTextBuffer] = {};
  stream.ReadPaddedText(name, sizeof(name));
  if (stream.IsInError()) return false;
  bool existed = false;
  Kovan_SoundEvent* event = Kovan_SoundEvent_Create(name, &existed);
  if (event == nullptr || existed) return false;
  bool ok = false;
  ReadEventBody(stream, fileIndex, version, event, &ok);
  return ok;
}

bool Kovan_ChunkLoader_SDMA(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  uint32_t alias = 0;
  uint32_t target = 0;
  stream.SkipString().ReadUInt32(alias).ReadUInt32(target);
  if (stream.IsInError()) return false;
  // The result is ignored, so an alias with an unknown target is skipped and the chunk still
  // counts as loaded.
  Kovan_SoundEvent_AddAlias(alias, target);
  return true;
}

bool Kovan_ChunkLoader_SDGS(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  uint32_t limit = 0;
  stream.ReadUInt32(limit);
  // Checked before the limit is stored, so a failed read leaves the earlier default in force.
  if (stream.IsInError()) return false;
  Kovan_SoundEvent_SetDefaultLimit(limit);
  return true;
}

// Has to run before chunks of these four types are dispatched, or their loaders are not in the
// table.
void Kovan_SoundEvent_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SDSM"), &Kovan_ChunkLoader_SDSM);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SDEV"), &Kovan_ChunkLoader_SDEV);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SDMA"), &Kovan_ChunkLoader_SDMA);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SDGS"), &Kovan_ChunkLoader_SDGS);
}
