/*
 * Packs a list of effect entries into a bit stream and rebuilds the list from one. The stream
 * holds a count, then for each entry its ids, its state bits and the values those bits call for.
 * Values carry no tags or lengths, so a change of order or width in WriteIds or WriteEntry must be
 * matched in ReadIds or ReadEntry, or everything after it is misread.
 */
#include "engine/fx/Kovan_CollisionFX_Message.h"

#include <algorithm>

#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/fx/Kovan_FXNetCodec.h"
#include "engine/net/Kovan_NetPackedHeader.h"
#include "engine/net/Kovan_NetReplicationFields.h"

namespace {

// Holds the count less one, so 0 to 31 stands for 1 to 32 entries; kKovanCollisionFXMaxEntries
// must not exceed 32.
constexpr uint32_t kCountBits = 5;
constexpr uint32_t kFirstCompactGuid = 100000;
// The range spans 16384 keys, exactly what kCompactBits can hold: the last offset is 16383. Change
// the three constants together.
constexpr uint32_t kLastCompactGuid = 116383;
constexpr uint32_t kCompactBits = 14;
constexpr uint32_t kKindBits = 3;
constexpr int32_t kLargestKind = 7;
constexpr uint32_t kVolumeBits = 7;
constexpr float kFullVolume = 0.99f;
// Buffer room reserved per entry; consider it when adding a field to WriteEntry.
constexpr size_t kBytesPerEntry = 56;

bool Has(const Kovan_CollisionFX_Entry& entry, uint32_t bit) { return (entry.m_uState & bit) != 0; }

// The short form has no room for key B and only one bit for the kind, so both are tested along
// with the range of key A.
bool IsCompact(const Kovan_CollisionFX_Entry& entry) {
  return entry.m_uKeyB == 0 && (entry.m_iKind == 0 || entry.m_iKind == 1) &&
         entry.m_uKeyA >= kFirstCompactGuid && entry.m_uKeyA <= kLastCompactGuid;
}

void WriteIds(const Kovan_CollisionFX_Entry& entry, Kovan_BitWriter& writer) {
  const bool compact = IsCompact(entry);
  writer.WriteBits(compact ? 1 : 0, 1);
  if (compact) {
    // Key A 100005 with kind 1 goes out as the form bit, 5 in 14 bits and a 1, which is 16 bits in
    // all.
    writer.WriteBits(entry.m_uKeyA - kFirstCompactGuid, kCompactBits);
    writer.WriteBits(entry.m_iKind == 1 ? 1 : 0, 1);
    return;
  }
  Kovan_Net_WritePackedUInt(entry.m_uKeyA, writer);
  Kovan_Net_WritePackedUInt(entry.m_uKeyB, writer);
  // Clamped to fit three bits: a kind of 9 is sent as 7, and -1 as 0.
  writer.WriteBits(static_cast<uint32_t>(std::clamp(entry.m_iKind, 0, kLargestKind)), kKindBits);
}

void ReadIds(Kovan_BitReader& reader, Kovan_CollisionFX_Entry& entry) {
  if (reader.ReadBits(1) != 0) {
    entry.m_uKeyA = kFirstCompactGuid + reader.ReadBits(kCompactBits);
    // Not in the stream; the short form is chosen only when key B is 0.
    entry.m_uKeyB = 0;
    entry.m_iKind = static_cast<int32_t>(reader.ReadBits(1));
    return;
  }
  entry.m_uKeyA = Kovan_Net_ReadPackedUInt(reader);
  entry.m_uKeyB = Kovan_Net_ReadPackedUInt(reader);
  entry.m_iKind = static_cast<int32_t>(reader.ReadBits(kKindBits));
}

void WriteEntry(const Kovan_CollisionFX_Entry& entry, Kovan_BitWriter& writer) {
  WriteIds(entry, writer);
  const bool sound = Has(entry, kKovanCollisionFXSoundStarted);
  const bool particles = Has(entry, kKovanCollisionFXParticlesStarted);
  writer.WriteBits(sound ? 1 : 0, 1);
  writer.WriteBits(particles ? 1 : 0, 1);
  const bool started = sound || particles;
  const bool moved = Has(entry, kKovanCollisionFXMoved);
  const bool turned = Has(entry, kKovanCollisionFXDirectionChanged);
  const bool louder = Has(entry, kKovanCollisionFXVolumeChanged);
  // An entry that starts something sends no separate change bits, and its position is written in
  // any case. An entry that only moved sends 0, 0 for the starts, then 1, 0, 0, then its position.
  if (!started) {
    writer.WriteBits(moved ? 1 : 0, 1);
    writer.WriteBits(turned ? 1 : 0, 1);
    writer.WriteBits(louder ? 1 : 0, 1);
  }
  if (sound) writer.WriteBits(entry.m_uSound, 32);
  if (sound || louder) {
    // Volumes from 0.99 up cost a single 0 bit and come back as exactly 1.0; 0.5 costs a 1 bit and
    // seven more.
    const bool full = entry.m_fVolume >= kFullVolume;
    writer.WriteBits(full ? 0 : 1, 1);
    if (!full)
      writer.WriteBits(Kovan_Net_QuantiseRange(entry.m_fVolume, 0.0f, 1.0f, kVolumeBits), kVolumeBits);
  }
  if (particles) {
    writer.WriteBits(entry.m_uParticles, 32);
    // Default spawn flags take one bit instead of seventeen.
    const bool plain = entry.m_uSpawnFlags == kKovanCollisionFXDefaultSpawnFlags;
    writer.WriteBits(plain ? 0 : 1, 1);
    if (!plain) writer.WriteBits(entry.m_uSpawnFlags, 16);
  }
  if (started || moved) Kovan_NetReplication_WritePosition(entry.m_xPosition, writer);
  if (particles || turned) writer.WriteBits(Kovan_NetReplication_PackDirection16(entry.m_xDirection), 16);
}

// Values absent from the stream keep the entry's initial ones. A started entry has its position
// filled in while its moved bit stays clear, so users of the result must test the started bits
// too.
Kovan_CollisionFX_Entry ReadEntry(Kovan_BitReader& reader) {
  Kovan_CollisionFX_Entry entry;
  ReadIds(reader, entry);
  if (reader.ReadBits(1) != 0) entry.m_uState |= kKovanCollisionFXSoundStarted;
  if (reader.ReadBits(1) != 0) entry.m_uState |= kKovanCollisionFXParticlesStarted;
  const bool sound = Has(entry, kKovanCollisionFXSoundStarted);
  const bool particles = Has(entry, kKovanCollisionFXParticlesStarted);
  const bool started = sound || particles;
  if (!started) {
    if (reader.ReadBits(1) != 0) entry.m_uState |= kKovanCollisionFXMoved;
    if (reader.ReadBits(1) != 0) entry.m_uState |= kKovanCollisionFXDirectionChanged;
    if (reader.ReadBits(1) != 0) entry.m_uState |= kKovanCollisionFXVolumeChanged;
  }
  if (sound) entry.m_uSound = reader.ReadBits(32);
  if (sound || Has(entry, kKovanCollisionFXVolumeChanged)) {
    // The condition reads the form bit first, and the seven volume bits are taken only when it is
    // 1.
    entry.m_fVolume = reader.ReadBits(1) == 0
                          ? 1.0f
                          : Kovan_Net_DequantiseRange(reader.ReadBits(kVolumeBits), 0.0f, 1.0f, kVolumeBits);
  }
  if (particles) {
    entry.m_uParticles = reader.ReadBits(32);
    if (reader.ReadBits(1) != 0) entry.m_uSpawnFlags = static_cast<uint16_t>(reader.ReadBits(16));
  }
  if (started || Has(entry, kKovanCollisionFXMoved))
    Kovan_NetReplication_ReadPosition(reader, &entry.m_xPosition);
  if (particles || Has(entry, kKovanCollisionFXDirectionChanged)) {
    entry.m_xDirection = Kovan_NetReplication_UnpackDirection16(static_cast<uint16_t>(reader.ReadBits(16)));
    entry.m_xDirection.Normalise();  // 4-bit components come back a little short
  }
  return entry;
}

}  // namespace

// Entries past the maximum are dropped from the end of the list. An empty result means there was
// nothing to send or the writer could not be created.
std::vector<uint8_t> Kovan_CollisionFXMessage_Write(const std::vector<Kovan_CollisionFX_Entry>& entries) {
  const size_t count = std::min<size_t>(entries.size(), kKovanCollisionFXMaxEntries);
  if (count == 0) return {};
  Kovan_BitWriter writer;
  if (!writer.Create(kBytesPerEntry * count + 4)) return {};
  // Zero entries cannot be expressed in this form, which is why an empty list returns earlier.
  writer.WriteBits(static_cast<uint32_t>(count - 1), kCountBits);
  for (size_t i = 0; i < count; ++i) WriteEntry(entries[i], writer);
  size_t used = 0;
  const uint8_t* data = writer.GetData(&used);
  // Copies only the bytes used, as the buffer was sized by the per-entry allowance.
  return std::vector<uint8_t>(data, data + used);
}

std::vector<Kovan_CollisionFX_Entry> Kovan_CollisionFXMessage_Read(const uint8_t* payload, uint32_t bytes) {
  Kovan_BitReader reader;
  // A null payload is given length 0, whatever the caller passed in bytes.
  reader.Init(payload, payload != nullptr ? bytes : 0);
  // Undoes the writer's subtraction: a stored 0 means one entry and 31 means 32, which also bounds
  // the reserve below.
  const uint32_t count = reader.ReadBits(kCountBits) + 1;
  std::vector<Kovan_CollisionFX_Entry> entries;
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) entries.push_back(ReadEntry(reader));
  return entries;
}
