#include "tools/sample/Kovan_SampleFsfx.h"

#include <iterator>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "tools/render/Kovan_FsfxChunkWriter.h"

namespace {

// The game's keys of a level's (and an area's) set.
constexpr uint32_t kLevelCategory = 0xE3810363;
constexpr uint32_t kKeyEffect = 0x7A1617D9;
constexpr uint32_t kKeyStrength = 0x705138B4;
constexpr uint32_t kKeyFadeIn = 0xE839D6A8;
// The set of every level that has none named after it: each sample level starts the effect.
constexpr uint32_t kFallbackLevelSet = 0xBE11D56F;
// The level lighting's keys, in the order of the views' tone-mapping block.
constexpr uint32_t kLightingKeys[12] = {0x046E81FA, 0x046E81FB, 0x046EC646, 0x046EC647, 0xE08B4993, 0x098DDF86,
                                        0x96379AE6, 0x79F07014, 0x1056BB07, 0x9F4BECF1, 0xDE848004, 0xBD502E46};
constexpr int32_t kBloomType = 10;
constexpr int32_t kDepthOfFieldType = 12;

Kovan_FsfxElementDesc Element(int32_t type, const Kovan_ByteWriter& body) {
  Kovan_FsfxElementDesc element;
  element.m_iType = type;
  element.m_iVersion = 1;
  element.m_xBody = body.Bytes();
  return element;
}

// A warm bloom of the highlights alone (the lamp, the lit walls near white), not carried
// over from frame to frame: a lower threshold, or a bloom that accumulates, lays a haze over
// the whole tone-mapped hall that softens and washes it out.
Kovan_FsfxElementDesc Bloom() {
  Kovan_ByteWriter body;
  for (int32_t i = 0; i < 3; ++i) body.F32(0.8f);
  body.F32(1.0f).F32(0.6f).F32(0.2f).F32(2.0f).F32(0.5f).U8(0).F32(0.3f).I32(2).U8(0).F32(0.5f);
  return Element(kBloomType, body);
}

// Sharp from the camera out to the far end of the room, the distance softening beyond it.
Kovan_FsfxElementDesc DepthOfField() {
  Kovan_ByteWriter body;
  body.F32(2.0f).I32(2).U8(0).F32(0.0f);
  body.F32(kKovanSampleFsfxFocalDistances[0]).F32(kKovanSampleFsfxFocalDistances[1]);
  body.F32(kKovanSampleFsfxFocalDistances[2]).F32(kKovanSampleFsfxFocalDistances[3]);
  body.F32(1.25f);
  return Element(kDepthOfFieldType, body);
}

std::vector<Kovan_PropertyEntryDesc> ToneCurveEntries(const Kovan_SampleToneCurve& curve) {
  const float values[11] = {curve.m_afRegion[0],     curve.m_afRegion[1],       curve.m_afRegion[2],
                            curve.m_afRegion[3],     curve.m_fKey,              curve.m_fAdaptationRate,
                            curve.m_fMinLuminance,   curve.m_fMaxLuminance,     curve.m_fWhitePoint,
                            curve.m_fBlackPoint,     curve.m_fFixedLuminance};
  std::vector<Kovan_PropertyEntryDesc> entries;
  for (size_t i = 0; i < std::size(values); ++i)
    entries.push_back(Kovan_PropertyEntry_Make(kLightingKeys[i], Kovan_PropertyVariant::FromFloat(values[i])));
  entries.push_back(Kovan_PropertyEntry_Make(kLightingKeys[11], Kovan_PropertyVariant::FromBool(curve.m_bDynamicExposure)));
  return entries;
}

}  // namespace

void Kovan_SampleFsfx_AddLevelChunks(Kovan_ChunkWriter& chunks) {
  Kovan_FsfxDefinitionDesc definition;
  definition.m_uNameHash = Kovan_Hash_NameNoCase(kKovanSampleFsfxName);
  definition.m_sName = kKovanSampleFsfxName;
  definition.m_bExclusive = false;
  definition.m_axElements = {Bloom(), DepthOfField()};
  Kovan_FsfxChunk_AddDefinition(chunks, definition);
}

Kovan_PropertyCategoryDesc Kovan_SampleFsfx_LevelCategory() {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kFallbackLevelSet;
  set.m_sName = "LevelDefaults";
  set.m_axEntries = {
      Kovan_PropertyEntry_Make(kKeyEffect,
                               Kovan_PropertyVariant::FromHash(Kovan_Hash_NameNoCase(kKovanSampleFsfxName))),
      Kovan_PropertyEntry_Make(kKeyStrength, Kovan_PropertyVariant::FromFloat(1.0f)),
      Kovan_PropertyEntry_Make(kKeyFadeIn, Kovan_PropertyVariant::FromFloat(kKovanSampleFsfxFadeIn))};
  for (const Kovan_PropertyEntryDesc& entry : ToneCurveEntries(kKovanSampleToneCurve)) set.m_axEntries.push_back(entry);
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kLevelCategory;
  category.m_sName = "LevelLighting";
  category.m_axSets = {set};
  return category;
}
