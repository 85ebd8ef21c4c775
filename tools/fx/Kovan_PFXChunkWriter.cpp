/*
 * Writes particle, emitter and effect templates and the override tables as chunk bodies. The Body
 * functions return the bytes alone and the Add functions wrap them in a chunk, the three templates
 * through one helper that puts the name hash into the header. Curves, spawn volumes and the legacy
 * block have shared helpers, and version tests add or leave out single fields. Templates refer to
 * each other by id, and these ids are written as given.
 */
#include "tools/fx/Kovan_PFXChunkWriter.h"

#include "tools/curves/Kovan_CurveWriter.h"

namespace {

constexpr uint32_t kCurveVersion = 10003;

// The values are interleaved by component, so eight floats with four components make two samples.
// The division rounds down: seven floats with three components also count as two, and the last
// float is left out.
void Curve(Kovan_ByteWriter& out, const std::vector<float>& values, int components) {
  const uint32_t count = static_cast<uint32_t>(values.size() / static_cast<size_t>(components));
  out.Raw(Kovan_CurveWriter_SampleTable(values.data(), count, components, kCurveVersion, 0));
}

void Floats(Kovan_ByteWriter& out, const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) out.F32(values[i]);
}

// The number of values is not written, so the list must be as long as the type requires or the
// fields after it shift.
void Volume(Kovan_ByteWriter& out, const Kovan_PFXVolumeDesc& volume) {
  out.U32(volume.m_uType).U32(volume.m_uFlags);
  Floats(out, volume.m_afValues.data(), volume.m_afValues.size());
}

// The legacy block between the duration and the flags: 16 bytes below version 10; from
// 10 a count, 8, 20 or 28 bytes and the count's texts.
void LegacyBlock(Kovan_ByteWriter& out, int32_t version, const std::vector<std::string>& texts) {
  if (version < 3 || version > 14) return;
  if (version < 10) {
    out.Zeros(16);
    return;
  }
  // The count stands before the zeros and the texts after them: two texts in version 11 give the
  // word 2, 20 zero bytes, then both texts.
  out.U32(static_cast<uint32_t>(texts.size()));
  out.Zeros(version == 10 ? 8 : version == 11 ? 20 : 28);
  for (const std::string& text : texts) out.PaddedText(text);
}

// The hash comes from the caller and is not derived from the name text inside the body.
void AddChunk(Kovan_ChunkWriter& chunks, const char* type, int32_t version, uint32_t nameHash,
              const Kovan_Bytes& body) {
  chunks.Add(type, version, {0u, nameHash}, body);
}

}  // namespace

Kovan_Bytes Kovan_PFXChunk_SpawnVolume(const Kovan_PFXVolumeDesc& volume) {
  Kovan_ByteWriter out;
  Volume(out, volume);
  return out.Bytes();
}

Kovan_Bytes Kovan_PFXChunk_ParticleBody(int32_t version, const Kovan_PFXParticleDesc& p) {
  Kovan_ByteWriter out;
  out.PaddedText(p.m_sName);
  Curve(out, p.m_afColour, 4);
  Curve(out, p.m_afSize, 1);
  Curve(out, p.m_afRotation, 1);
  Curve(out, p.m_afSizeVariation, 1);
  out.U32(static_cast<uint32_t>(p.m_axFrames.size()));
  for (const Kovan_PFXFrameDesc& frame : p.m_axFrames) {
    Floats(out, frame.m_afRectangle, 4);
    out.F32(frame.m_fStartAge);
  }
  out.U32(p.m_uBlendMode).F32(p.m_fLifetime).F32(p.m_fLifetimeVariation);
  out.F32(p.m_fStretchLimit).F32(p.m_fFixedAngle).U32(p.m_uAngleSectors);
  out.F32(p.m_fLightingAmount).F32(p.m_afNearFade[0]).F32(p.m_afNearFade[1]);
  // The flags word stands between the two fade pairs, so they cannot be written as one run.
  out.U32(p.m_uFlags).F32(p.m_afFarFade[0]).F32(p.m_afFarFade[1]);
  out.F32(p.m_fFrameRate);
  out.PaddedText(p.m_sTexture);
  out.F32(p.m_fVolumetricDepthScale);
  // As the last field, the sound event can be left out without moving another: older bodies simply
  // end one word earlier.
  if (version > 14) out.U32(p.m_uSoundEvent);
  return out.Bytes();
}

void Kovan_PFXChunk_AddParticle(Kovan_ChunkWriter& chunks, int32_t version, uint32_t nameHash,
                                const Kovan_PFXParticleDesc& particle) {
  AddChunk(chunks, "FXPT", version, nameHash, Kovan_PFXChunk_ParticleBody(version, particle));
}

Kovan_Bytes Kovan_PFXChunk_EmitterBody(int32_t version, const Kovan_PFXEmitterDesc& e) {
  Kovan_ByteWriter out;
  out.PaddedText(e.m_sName);
  Curve(out, e.m_afSpeed, 1);
  // The two angle curves hold triples, so nine floats make three samples; the other six curves
  // hold single values.
  Curve(out, e.m_afBaseAngles, 3);
  Curve(out, e.m_afSpeedVariation, 1);
  Curve(out, e.m_afAngleSpread, 3);
  Curve(out, e.m_afEmissionRate, 1);
  Curve(out, e.m_afEmissionChance, 1);
  Curve(out, e.m_afForceStrength, 1);
  Curve(out, e.m_afTurbulenceStrength, 1);
  Floats(out, e.m_afForce, 3);
  out.U32(e.m_uParticleTemplate).F32(e.m_fDuration).F32(e.m_fDrag).F32(e.m_fBounce);
  out.F32(e.m_fCollisionRadius).F32(e.m_fFriction).F32(e.m_fTimeScale).F32(e.m_fInheritFactor);
  out.F32(e.m_fTurbulenceScale).F32(e.m_fProximityNear).F32(e.m_fProximityFar).F32(e.m_fProximityDelay);
  out.U32(e.m_uMaximumParticles);
  if (version > 4) out.I32(e.m_iSourceEntry);
  out.U32(e.m_uFlags);
  return out.Bytes();
}

void Kovan_PFXChunk_AddEmitter(Kovan_ChunkWriter& chunks, int32_t version, uint32_t nameHash,
                               const Kovan_PFXEmitterDesc& emitter) {
  AddChunk(chunks, "FXST", version, nameHash, Kovan_PFXChunk_EmitterBody(version, emitter));
}

Kovan_Bytes Kovan_PFXChunk_EffectBody(int32_t version, const Kovan_PFXEffectDesc& e) {
  Kovan_ByteWriter out;
  out.PaddedText(e.m_sName);
  Curve(out, e.m_afLightColour, 4);
  Curve(out, e.m_afLightRadius, 1);
  // A reader that expected an older version would take this word for the entry count, and the
  // default -1 for 4294967295 entries.
  if (version >= 13) out.I32(e.m_iLightEntry);
  out.U32(static_cast<uint32_t>(e.m_axEntries.size()));
  // Entries differ in size because of their volumes: 80 bytes plus 4 per volume value, so 80 for a
  // point, 84 for a sphere and 104 for a box.
  for (const Kovan_PFXEntryDesc& entry : e.m_axEntries) {
    out.U32(entry.m_uEmitterTemplate);
    Floats(out, entry.m_afOffset, 3);
    Floats(out, entry.m_afOrientation, 9);
    Floats(out, entry.m_afDirection, 3);
    out.F32(entry.m_fStartTime);
    Volume(out, entry.m_xVolume);
    out.U32(entry.m_uSlot);
  }
  out.F32(e.m_fDuration);
  LegacyBlock(out, version, e.m_asLegacyTexts);
  out.U32(e.m_uFlags);
  if (version >= 7) {
    out.U32(e.m_uPairCount);
    // Each pair is eight zero bytes, so a count of 3 adds 24. The cast comes before the
    // multiplication so that it is done in size_t.
    out.Zeros(8 * static_cast<size_t>(e.m_uPairCount));
  }
  // Effects have the sound event from version 14, particles only from 15.
  if (version >= 14) out.U32(e.m_uSoundEvent);
  return out.Bytes();
}

void Kovan_PFXChunk_AddEffect(Kovan_ChunkWriter& chunks, int32_t version, uint32_t nameHash,
                              const Kovan_PFXEffectDesc& effect) {
  AddChunk(chunks, "FXET", version, nameHash, Kovan_PFXChunk_EffectBody(version, effect));
}

Kovan_Bytes Kovan_PFXChunk_OverridesBody(const Kovan_PFXOverrideTable& first, const Kovan_PFXOverrideTable& second) {
  Kovan_ByteWriter out;
  // An empty table still writes its zero count, so the second table can be found. A table of one
  // key with two pairs takes 4 + 8 + 16 = 28 bytes.
  for (const Kovan_PFXOverrideTable* table : {&first, &second}) {
    out.U32(static_cast<uint32_t>(table->size()));
    for (const auto& [key, pairs] : *table) {
      out.U32(key).U32(static_cast<uint32_t>(pairs.size()));
      for (const auto& [hash, value] : pairs) out.U32(hash).U32(value);
    }
  }
  return out.Bytes();
}

void Kovan_PFXChunk_AddOverrides(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_PFXOverrideTable& first,
                                 const Kovan_PFXOverrideTable& second) {
  // This chunk has no name hash, so it bypasses AddChunk and has a single zero header word. The
  // version goes into the header only and does not change the body.
  chunks.Add("APFO", version, {0}, Kovan_PFXChunk_OverridesBody(first, second));
}
