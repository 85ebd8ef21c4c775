#include "tools/sample/Kovan_SamplePlacedEffects.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/chunks/Kovan_EmitterRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"

namespace {

constexpr uint16_t kTypeEmitter = 33;
constexpr uint32_t kSphereVolume = 2;
constexpr uint16_t kTypeLight = 71;
constexpr uint32_t kLightBlinks = 1u << 7;

struct PlacedEmitter {
  uint32_t m_uGuid;
  const char* m_pszTemplate;
  float m_afPosition[3];
  float m_fMinDelay;
  float m_fMaxDelay;
};

constexpr PlacedEmitter kEmitters[] = {
    {kKovanSampleSparksGuid, "Sample.Sparks", {-1.5f, 1.5f, 6.0f}, 2.0f, 3.0f},
    {kKovanSampleSmokeGuid, "Sample.Smoke", {0.0f, 0.2f, 6.0f}, 0.0f, 0.0f},
    {kKovanSampleGlowGuid, "Sample.Glow", {1.5f, 1.2f, 6.0f}, 0.0f, 0.0f},
};

}  // namespace

void Kovan_SamplePlacedEffects_AddEntities(Kovan_ChunkWriter& chunks) {
  for (const PlacedEmitter& placed : kEmitters) {
    Kovan_EmitterRecordDesc emitter;
    emitter.m_uTemplate = Kovan_Hash_NameNoCase(placed.m_pszTemplate);
    for (int i = 0; i < 3; ++i) emitter.m_afPosition[i] = placed.m_afPosition[i];
    emitter.m_fMinDelay = placed.m_fMinDelay;
    emitter.m_fMaxDelay = placed.m_fMaxDelay;
    emitter.m_xVolume = {kSphereVolume, 0, {0.2f}};
    Kovan_EntityChunk_Add(chunks, 0, placed.m_uGuid, kTypeEmitter, Kovan_EmitterRecord_Write(emitter));
  }
  Kovan_LightRecordDesc light;
  light.m_uFlags = kLightBlinks;
  light.m_afPosition[1] = 2.5f;
  light.m_afPosition[2] = 6.0f;
  light.m_fRadius = 6.0f;
  light.m_afColour[1] = 0.7f;
  light.m_afColour[2] = 0.4f;
  const float blink[4] = {1.0f, 1.0f, 0.5f, 0.5f};
  for (int i = 0; i < 4; ++i) light.m_afBlink[i] = blink[i];
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleBlinkLightGuid, kTypeLight, Kovan_LightRecord_Write(light));
}
