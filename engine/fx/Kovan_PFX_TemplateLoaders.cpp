/*
 * Reads FXPT, FXST and FXET chunks into particle, emitter and effect templates and passes them to
 * the matching Add functions. The loaders share LoadChunk, which brings the whole body into
 * memory, parses it with a Read function and hands the record on only if parsing succeeded. The
 * Read functions take fields strictly in file order and branch on the chunk version, so one field
 * too many or too few shifts everything after it. Counts are compared with the bytes left before
 * any table is sized by them.
 */
#include "engine/fx/Kovan_PFX_TemplateLoaders.h"

#include <memory>
#include <new>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_PFX_Overrides.h"
#include "engine/render/Kovan_Texture.h"

namespace {

constexpr size_t kTextBuffer = 512;
// Five floats, as ReadFrames takes them. The size must follow any change to that function, since
// the count check relies on it.
constexpr int64_t kFrameBytes = 20;
constexpr int64_t kPairBytes = 8;
// A lower bound for one text, enough to turn down impossible counts before the loop over them
// starts.
constexpr int64_t kTextLeastBytes = 4;
// Hash, offset, matrix, direction, start time, the volume's type and flags, slot.
constexpr int64_t kEntryLeastBytes = 4 + 12 + 36 + 12 + 4 + 8 + 4;

// Version limits of the three chunk types, which are numbered separately: 14 means one thing for a
// particle and another for an effect. A "First" constant is compared with < or >=, a "Last" one is
// still included.
constexpr int32_t kFirstParticleVersionKeepingEightDirection = 14;
constexpr int32_t kFirstParticleVersionWithSound = 15;
constexpr int32_t kFirstEmitterVersionWithSource = 5;
constexpr int32_t kFirstEffectVersionWithLightEntry = 13;
constexpr int32_t kFirstEffectVersionWithLegacyBlock = 3;
constexpr int32_t kLastEffectVersionWithLegacyBlock = 14;
constexpr int32_t kFirstEffectVersionWithLegacyCount = 10;
constexpr int32_t kFirstEffectVersionWithPairs = 7;
constexpr int32_t kFirstEffectVersionWithSound = 14;
constexpr int32_t kFirstEffectVersionKeepingLightFlags = 9;
constexpr int32_t kFirstEffectVersionKeepingOneLightEach = 8;
constexpr uint32_t kEffectFlagAlwaysCleared = 0x20;
constexpr uint32_t kEffectFlagsOfVersion9 = 0x1200;
constexpr uint32_t kEffectFlagsOfVersion8 = 0x100;

// Valid only for a stream whose position 0 is the start of the body, as LoadChunk sets it up.
int64_t Left(const Kovan_Stream& stream, size_t bodySize) {
  return static_cast<int64_t>(bodySize) - stream.Tell();
}

// Divides the bytes left instead of multiplying the count, so a huge count cannot overflow: 100
// bytes left and 20 for each item allow a count of 5 and refuse 6. `each` must not be 0.
bool Holds(const Kovan_Stream& stream, size_t bodySize, uint64_t count, int64_t each) {
  const int64_t left = Left(stream, bodySize);
  return left >= 0 && count <= static_cast<uint64_t>(left) / static_cast<uint64_t>(each);
}

// Returns false so that a caller can log and fail in one statement, also as the right side of ||,
// where it runs only on failure.
bool Refuse(const char* type, const char* why) {
  Kovan_PFX_Log("\"%s\" chunk refused: %s", type, why);
  return false;
}

bool ReadFrames(Kovan_Stream& stream, size_t bodySize, Kovan_PFX_ParticleTemplate& record) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (stream.IsInError() || !Holds(stream, bodySize, count, kFrameBytes)) {
    return Refuse("FXPT", "the frame table runs past the chunk");
  }
  // Sized only after the check above, so a damaged count is refused before it can ask for a huge
  // allocation.
  record.m_axFrames.resize(count);
  for (Kovan_PFX_Frame& frame : record.m_axFrames) {
    stream.ReadFloat(frame.m_fUStart).ReadFloat(frame.m_fVStart).ReadFloat(frame.m_fUEnd);
    stream.ReadFloat(frame.m_fVEnd).ReadFloat(frame.m_fStartAge);
  }
  return !stream.IsInError();
}

// An entry has no fixed size, because the volume's parameters depend on its type: 80 bytes with a
// point, 104 with a box.
bool ReadEntry(Kovan_Stream& stream, Kovan_PFX_EffectEntry& entry) {
  stream.ReadUInt32(entry.m_uEmitterTemplate).ReadVector3(entry.m_xOffset);
  for (auto& row : entry.m_xOrientation.m) {
    for (float& value : row) stream.ReadFloat(value);
  }
  stream.ReadVector3(entry.m_xDirection).ReadFloat(entry.m_fStartTime);
  // Checked before the volume is read, so that the log tells a short entry from a bad volume.
  if (stream.IsInError()) return Refuse("FXET", "an entry runs past the chunk");
  if (!entry.m_xVolume.Read(stream)) return Refuse("FXET", "an entry's spawn volume is unknown or cut short");
  stream.ReadUInt32(entry.m_uSlot);
  return !stream.IsInError() || Refuse("FXET", "an entry runs past the chunk");
}

bool ReadEntries(Kovan_Stream& stream, size_t bodySize, Kovan_PFX_EffectTemplate& record) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Only a lower bound, counting every entry as a point. Larger volumes can still run out of
  // bytes, which ReadEntry finds for itself.
  if (stream.IsInError() || !Holds(stream, bodySize, count, kEntryLeastBytes)) {
    return Refuse("FXET", "the entry count runs past the chunk");
  }
  record.m_axEntries.resize(count);
  for (Kovan_PFX_EffectEntry& entry : record.m_axEntries) {
    if (!ReadEntry(stream, entry)) return false;
  }
  return true;
}

// The product cannot overflow once Holds has passed, since it is then no larger than the bytes
// left. `what` is the text logged on refusal.
bool SkipChecked(Kovan_Stream& stream, size_t bodySize, uint64_t count, int64_t each, const char* what) {
  if (!Holds(stream, bodySize, count, each)) return Refuse("FXET", what);
  stream.SkipBytes(static_cast<size_t>(count * static_cast<uint64_t>(each)));
  return !stream.IsInError();
}

// The block older tools wrote between the duration and the flags; nothing reads it.
bool SkipLegacyBlock(Kovan_Stream& stream, size_t bodySize, int32_t version) {
  // Versions 3 to 14 carry the block; for others nothing is consumed and the read goes on at the
  // flags.
  if (version < kFirstEffectVersionWithLegacyBlock || version > kLastEffectVersionWithLegacyBlock) return true;
  // Versions 3 to 9 have a plain block of 16 bytes, with neither count nor texts.
  if (version < kFirstEffectVersionWithLegacyCount) return SkipChecked(stream, bodySize, 1, 16, "legacy block");
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // The count comes before the fixed part but belongs to the texts after it, so it is kept across
  // the skip. Version 10 skips 8 bytes, 11 skips 20, and 12 to 14 skip 28.
  const int64_t fixed = version == 10 ? 8 : version == 11 ? 20 : 28;
  if (stream.IsInError() || !SkipChecked(stream, bodySize, 1, fixed, "the legacy block runs past the chunk")) {
    return false;
  }
  if (!Holds(stream, bodySize, count, kTextLeastBytes)) return Refuse("FXET", "legacy texts run past the chunk");
  // Texts vary in length and must be stepped over one by one; the error test ends the loop as soon
  // as the stream runs out.
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) stream.SkipString();
  return !stream.IsInError() || Refuse("FXET", "legacy texts run past the chunk");
}

// Bits that a version did not yet keep are dropped, whatever the file holds. Flags 0x1320 in
// version 8 lose 0x20 and 0x1200 and become 0x100; in version 7 that bit goes as well and 0 is
// left.
uint32_t EffectFlagsOfVersion(uint32_t flags, int32_t version) {
  flags &= ~kEffectFlagAlwaysCleared;
  if (version < kFirstEffectVersionKeepingLightFlags) flags &= ~kEffectFlagsOfVersion9;
  if (version < kFirstEffectVersionKeepingOneLightEach) flags &= ~kEffectFlagsOfVersion8;
  return flags;
}

// The rest of the chunk in memory; empty (logged) when the file ends inside it.
std::vector<uint8_t> ReadChunkBody(int32_t fileIndex, const char* type) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  std::vector<uint8_t> body;
  // Nothing left gives an empty body without a log line here; LoadChunk then reports that the
  // chunk has no body.
  if (left <= 0) return body;
  body.resize(static_cast<size_t>(left));
  Kovan_FileInputStream stream(fileIndex);
  // A short read discards everything, so a parser is not run on the zeros that resize put in the
  // unread part.
  if (stream.Read(body.size(), body.data()) != body.size()) {
    Refuse(type, "the file ends inside the chunk");
    body.clear();
  }
  return body;
}

// Record is named by the caller, the two callables are deduced. readBody fills the record in
// place; addRecord receives the key from header word 4 and a raw pointer.
template <typename Record, typename ReadBody, typename AddRecord>
bool LoadChunk(const Kovan_ChunkHeader& header, int32_t fileIndex, const char* type, ReadBody readBody,
               AddRecord addRecord) {
  const std::vector<uint8_t> body = ReadChunkBody(fileIndex, type);
  if (body.empty()) return Refuse(type, "the chunk has no body");
  // The record has an owner from the start, so a failed parse frees it on return.
  std::unique_ptr<Record> record(new (std::nothrow) Record());
  if (record == nullptr) return Refuse(type, "out of memory");
  Kovan_BufferStream stream(body.data(), body.size());
  if (!readBody(stream, body.size(), header.Version(), *record)) return false;
  // release() gives up ownership before the result is known, so addRecord is responsible for the
  // record even when it returns false.
  return addRecord(header.Word(4), record.release());
}

}  // namespace

bool Kovan_PFX_ReadParticleTemplate(Kovan_Stream& stream, size_t bodySize, int32_t version,
                                    Kovan_PFX_ParticleTemplate& record) {
  // The leading text is stepped over unused, but it has to be consumed for the curves to start at
  // the right byte.
  stream.SkipString();
  if (stream.IsInError() || !record.m_xColour.Read(stream) || !record.m_xSize.Read(stream) ||
      !record.m_xRotation.Read(stream) || !record.m_xSizeVariation.Read(stream)) {
    return Refuse("FXPT", "a curve is cut short");
  }
  if (!ReadFrames(stream, bodySize, record)) return false;
  stream.ReadUInt32(record.m_uBlendMode).ReadFloat(record.m_fLifetime).ReadFloat(record.m_fLifetimeVariation);
  stream.ReadFloat(record.m_fStretchLimit).ReadFloat(record.m_fFixedAngle).ReadUInt32(record.m_uAngleSectors);
  stream.ReadFloat(record.m_fLightingAmount).ReadFloat(record.m_afNearFade[0]).ReadFloat(record.m_afNearFade[1]);
  stream.ReadUInt32(record.m_uFlags).ReadFloat(record.m_afFarFade[0]).ReadFloat(record.m_afFarFade[1]);
  stream.ReadFloat(record.m_fFrameRate);
  char texture[kTextBuffer] = {};
  stream.ReadPaddedText(texture, sizeof(texture));
  stream.ReadFloat(record.m_fVolumetricDepthScale);
  // Before version 15 the field is absent, and the record keeps the value it was constructed with.
  if (version >= kFirstParticleVersionWithSound) stream.ReadUInt32(record.m_uSoundEvent);
  if (stream.IsInError()) return Refuse("FXPT", "the body is cut short");
  // Done after the flags are read, so an older file cannot switch on eight-direction drawing even
  // with the bit set.
  if (version < kFirstParticleVersionKeepingEightDirection) record.m_uFlags &= ~kKovanPFXParticleEightDirection;
  // The texture is looked up by the hash of its name without extension, and only the resulting
  // index is stored. This comes after the error check, so a name that was cut short is not looked
  // up.
  record.m_iTexture = Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension(texture));
  return true;
}

// The body size goes unnamed because this layout has no counted table to check; the parameter
// remains so that LoadChunk can call all three readers alike.
bool Kovan_PFX_ReadEmitterTemplate(Kovan_Stream& stream, size_t, int32_t version,
                                   Kovan_PFX_EmitterTemplate& record) {
  stream.SkipString();
  if (stream.IsInError() || !record.m_xSpeed.Read(stream) || !record.m_xBaseAngles.Read(stream) ||
      !record.m_xSpeedVariation.Read(stream) || !record.m_xAngleSpread.Read(stream) ||
      !record.m_xEmissionRate.Read(stream) || !record.m_xEmissionChance.Read(stream) ||
      !record.m_xForceStrength.Read(stream) || !record.m_xTurbulenceStrength.Read(stream)) {
    return Refuse("FXST", "a curve is cut short");
  }
  stream.ReadVector3(record.m_xForce).ReadUInt32(record.m_uParticleTemplate).ReadFloat(record.m_fDuration);
  stream.ReadFloat(record.m_fDrag).ReadFloat(record.m_fBounce).ReadFloat(record.m_fCollisionRadius);
  stream.ReadFloat(record.m_fFriction).ReadFloat(record.m_fTimeScale).ReadFloat(record.m_fInheritFactor);
  stream.ReadFloat(record.m_fTurbulenceScale).ReadFloat(record.m_fProximityNear);
  stream.ReadFloat(record.m_fProximityFar).ReadFloat(record.m_fProximityDelay);
  stream.ReadUInt32(record.m_uMaximumParticles);
  // Older versions have no such field, and -1 stands in for it. The field sits between the
  // particle maximum and the flags, so the version test cannot move.
  record.m_iSourceEntry = -1;
  if (version >= kFirstEmitterVersionWithSource) stream.ReadInt32(record.m_iSourceEntry);
  stream.ReadUInt32(record.m_uFlags);
  return !stream.IsInError() || Refuse("FXST", "the body is cut short");
}

bool Kovan_PFX_ReadEffectTemplate(Kovan_Stream& stream, size_t bodySize, int32_t version,
                                  Kovan_PFX_EffectTemplate& record) {
  stream.SkipString();
  if (stream.IsInError() || !record.m_xLightColour.Read(stream) || !record.m_xLightRadius.Read(stream)) {
    return Refuse("FXET", "a curve is cut short");
  }
  record.m_iLightEntry = -1;
  if (version >= kFirstEffectVersionWithLightEntry) stream.ReadInt32(record.m_iLightEntry);
  // ReadEntries relies on the stream standing at the entry count, which is why the optional light
  // entry has to be settled first.
  if (stream.IsInError() || !ReadEntries(stream, bodySize, record)) return false;
  stream.ReadFloat(record.m_fDuration);
  // Skipped even though its content is unused: the flags begin where the block ends.
  if (stream.IsInError() || !SkipLegacyBlock(stream, bodySize, version)) return false;
  uint32_t flags = 0;
  stream.ReadUInt32(flags);
  record.m_uFlags = EffectFlagsOfVersion(flags, version);
  if (version >= kFirstEffectVersionWithPairs) {
    uint32_t pairs = 0;
    stream.ReadUInt32(pairs);
    // The pairs are stepped over, not stored; 3 pairs move the stream 24 bytes on.
    if (stream.IsInError() || !SkipChecked(stream, bodySize, pairs, kPairBytes, "the pair list runs past the chunk")) {
      return false;
    }
  }
  record.m_uSoundEvent = 0;
  if (version >= kFirstEffectVersionWithSound) stream.ReadUInt32(record.m_uSoundEvent);
  return !stream.IsInError() || Refuse("FXET", "the body is cut short");
}

bool Kovan_PFX_LoadParticleTemplate(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  return LoadChunk<Kovan_PFX_ParticleTemplate>(header, fileIndex, "FXPT", Kovan_PFX_ReadParticleTemplate,
                                               Kovan_PFX_AddParticleTemplate);
}

bool Kovan_PFX_LoadEmitterTemplate(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  // A template that can be shared under this key ends the load here, before the body is read or a
  // record allocated. Particle templates have no such step and are parsed on each load.
  if (Kovan_PFX_ShareEmitterTemplate(header.Word(4))) return true;
  return LoadChunk<Kovan_PFX_EmitterTemplate>(header, fileIndex, "FXST", Kovan_PFX_ReadEmitterTemplate,
                                              Kovan_PFX_AddEmitterTemplate);
}

bool Kovan_PFX_LoadEffectTemplate(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (Kovan_PFX_ShareEffectTemplate(header.Word(4))) return true;
  return LoadChunk<Kovan_PFX_EffectTemplate>(header, fileIndex, "FXET", Kovan_PFX_ReadEffectTemplate,
                                             Kovan_PFX_AddEffectTemplate);
}

namespace {

// The first character goes in the lowest byte, so "FXPT" becomes 0x54505846, the value its four
// bytes have when read as a little-endian word.
uint32_t TypeWord(const char (&type)[5]) {
  return static_cast<uint32_t>(type[0]) | static_cast<uint32_t>(type[1]) << 8 |
         static_cast<uint32_t>(type[2]) << 16 | static_cast<uint32_t>(type[3]) << 24;
}

}  // namespace

// Stops at the first type the table does not accept; the types installed before it stay until
// Kovan_PFX_RemoveLoaders is called.
bool Kovan_PFX_InstallLoaders() {
  return Kovan_ChunkTypeTable_Install(TypeWord("FXPT"), Kovan_PFX_LoadParticleTemplate) &&
         Kovan_ChunkTypeTable_Install(TypeWord("FXST"), Kovan_PFX_LoadEmitterTemplate) &&
         Kovan_ChunkTypeTable_Install(TypeWord("FXET"), Kovan_PFX_LoadEffectTemplate) &&
         Kovan_ChunkTypeTable_Install(TypeWord("APFO"), Kovan_PFX_LoadOverrides);
}

// Clears all four entries without looking at the results, so it also serves after an installation
// that stopped half way. A type added to the installer needs its line here too.
void Kovan_PFX_RemoveLoaders() {
  Kovan_ChunkTypeTable_Install(TypeWord("FXPT"), nullptr);
  Kovan_ChunkTypeTable_Install(TypeWord("FXST"), nullptr);
  Kovan_ChunkTypeTable_Install(TypeWord("FXET"), nullptr);
  Kovan_ChunkTypeTable_Install(TypeWord("APFO"), nullptr);
}
