/*
 * Serializes a mixer description into an "SDMX" body: the master volume, the counted categories,
 * then the counted presets with their entries. Categories and preset entries share one settings
 * layout, which depends on the version, as does the tail of each preset. The body itself does not
 * hold the version, which goes to the chunk writer beside it and must be the one the body was laid
 * out for.
 */
#include "tools/audio/Kovan_MixerChunkWriter.h"

#include "engine/core/Kovan_Hash.h"

namespace {

void Bool(Kovan_ByteWriter& out, bool value) { out.U8(value ? 1 : 0); }

// The fields carry no tags, so their order and the version alone fix the layout: 15 bytes at
// version 0, 16 at version 1, 20 at version 4.
void WriteSettings(Kovan_ByteWriter& body, int32_t version, const Kovan_MixerSettingsDesc& settings) {
  body.F32(settings.m_fVolume).F32(settings.m_afCarried[0]).F32(settings.m_afCarried[1]);
  Bool(body, settings.m_bCarried);
  Bool(body, settings.m_bMute);
  Bool(body, settings.m_bSolo);
  if (version >= 1) Bool(body, settings.m_bRealTime);
  if (version >= 3) {
    Bool(body, settings.m_abAllow[0]);
    Bool(body, settings.m_abAllow[1]);
  }
  if (version >= 4) {
    Bool(body, settings.m_abAllow[2]);
    Bool(body, settings.m_abAllow[3]);
  }
  // Only version 5 has these four bytes, hence the equality test: settings take 24 bytes there,
  // but 20 again at version 6.
  if (version == 5) body.Zeros(4);
  if (version >= 7) Bool(body, settings.m_abAllow[4]);
}

}  // namespace

void Kovan_AudioChunk_AddMixer(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_MixerDesc& mixer) {
  Kovan_ByteWriter body;
  body.F32(mixer.m_fMasterVolume).U32(static_cast<uint32_t>(mixer.m_axCategories.size()));
  for (const Kovan_MixerCategoryDesc& category : mixer.m_axCategories) {
    body.PaddedText(category.m_sName).PaddedText(category.m_sParent);
    WriteSettings(body, version, category.m_xSettings);
  }
  body.U32(static_cast<uint32_t>(mixer.m_axPresets.size()));
  for (const Kovan_MixerPresetDesc& preset : mixer.m_axPresets) {
    body.PaddedText(preset.m_sName).F32(0.0f).U32(static_cast<uint32_t>(preset.m_axEntries.size()));
    for (const Kovan_MixerEntryDesc& entry : preset.m_axEntries) {
      // An entry names its category twice, as text and as the case-insensitive hash of the same
      // text, so the two agree.
      body.PaddedText(entry.m_sCategory).U32(Kovan_Hash_NameNoCase(entry.m_sCategory.c_str()));
      WriteSettings(body, version, entry.m_xSettings);
    }
    if (version >= 2) {
      body.U8(static_cast<uint8_t>(preset.m_iPriority)).F32(preset.m_fFadeIn).F32(preset.m_fFadeOut);
      body.F32(preset.m_fDuration);
    }
    if (version >= 6) body.U32(preset.m_uEffectChainHash);
  }
  chunks.Add("SDMX", version, {0}, body.Bytes());
}
