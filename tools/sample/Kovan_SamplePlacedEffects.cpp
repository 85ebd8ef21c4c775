/*
 * Turns fixed settings into entity records, one for each placed effect, and adds them to the
 * level's chunks. Each step fills a record description, has the matching writer serialise it and
 * stores the result under a guid from the header and a type number from the constants here. The
 * emitters share one table and loop; the other effects set their own values. Templates and
 * composites are referred to by name hash, so the names must match those the sample effects are
 * defined under. No step reads what another wrote.
 */
#include "tools/sample/Kovan_SamplePlacedEffects.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/chunks/Kovan_EmitterRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_FogZoneRecordWriter.h"
#include "tools/chunks/Kovan_FoliageInputRecordWriter.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"
#include "tools/chunks/Kovan_ProjectorRecordWriter.h"
#include "tools/chunks/Kovan_ShardEffectRecordWriter.h"
#include "tools/fx/Kovan_FXCompositeRecordWriter.h"
#include "tools/fx/Kovan_SFXSample.h"

namespace {

constexpr uint16_t kTypeEmitter = 33;
constexpr uint32_t kSphereVolume = 2;
constexpr uint16_t kTypeLight = 71;
constexpr uint32_t kLightBlinks = 1u << 7;
constexpr uint16_t kTypeProjector = 67;
// Bits 0 and 3 together, which is 9. They are OR-ed into the projector's flags, so bits set there
// by default remain.
constexpr uint32_t kProjectorLightAndTurns = (1u << 0) | (1u << 3);
constexpr uint16_t kTypeFogZone = 87;
constexpr uint32_t kSphereShape = 2;
constexpr uint16_t kTypeWindSource = 66;
constexpr uint16_t kTypeComposite = 83;
constexpr uint16_t kTypeShardEffect = 75;
constexpr uint32_t kEveryVariant = 3551;

// A delay range of 2 to 3 makes the sparks burst again after a wait within it; 0 to 0 is used for
// the effects that simply keep running.
struct PlacedEmitter {
  uint32_t m_uGuid;
  const char* m_pszTemplate;
  float m_afPosition[3];
  float m_fMinDelay;
  float m_fMaxDelay;
};

// Above the ground (up is -y) before the hall's open side, behind the start point's view, so
// that the start's frames hold still: seen when one turns round at the start.
constexpr PlacedEmitter kEmitters[] = {
    {kKovanSampleSparksGuid, "Sample.Sparks", {3.5f, -1.5f, -6.0f}, 2.0f, 3.0f},
    {kKovanSampleSmokeGuid, "Sample.Smoke", {5.0f, -0.2f, -6.0f}, 0.0f, 0.0f},
    {kKovanSampleGlowGuid, "Sample.Glow", {6.5f, -1.2f, -6.0f}, 0.0f, 0.0f},
};

void AddProjector(Kovan_ChunkWriter& chunks) {
  Kovan_ProjectorRecordDesc projector;
  projector.m_afPosition[1] = -3.5f;  // up is -y: high in the hall, above the floor
  projector.m_afPosition[2] = 6.0f;
  projector.m_uFlags |= kProjectorLightAndTurns;
  // Radians a second about the vertical axis: half a turn is pi radians, so it takes about 3.14
  // seconds.
  projector.m_afAngularSpeeds[1] = 1.0f;
  projector.m_afColour[2] = 0.6f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleProjectorGuid, kTypeProjector,
                        Kovan_ProjectorRecord_Write(projector));
}

// Both fog spheres get this one centre, so they stay concentric whatever their radii. With y
// growing downward the centre lies one unit below y 0: radius 5 reaches up to y -4, radius 2.5 to
// y -1.5.
Kovan_ShapeDesc Sphere(float radius) {
  Kovan_ShapeDesc sphere;
  sphere.m_uKind = kSphereShape;
  sphere.m_xPosition = {0.0f, 1.0f, 6.0f};
  sphere.m_fRadius = radius;
  return sphere;
}

void AddFogZone(Kovan_ChunkWriter& chunks) {
  Kovan_FogZoneSettingDesc fog;
  fog.m_xFog.m_fNear = 4.0f;
  fog.m_xFog.m_fFar = 40.0f;
  fog.m_xFog.m_afColour[0] = fog.m_xFog.m_afColour[1] = 0.6f;
  Kovan_FogZoneRecordDesc zone;
  zone.m_xZone.m_fFadeIn = 1.0f;
  zone.m_xZone.m_fFadeOut = 1.0f;
  zone.m_xZone.m_axSettings = {fog};
  // The outer sphere must enclose the inner one; the 2.5 units between their surfaces leave room
  // for the fog to thicken gradually.
  zone.m_xZone.m_axOuter = {Sphere(5.0f)};
  zone.m_xZone.m_axInner = {Sphere(2.5f)};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleFogZoneGuid, kTypeFogZone, Kovan_FogZoneRecord_Write(zone));
}

void AddWindSource(Kovan_ChunkWriter& chunks) {
  Kovan_WindSourceRecordDesc wind;
  wind.m_fStrength = 0.5f;
  wind.m_fFrequency = 0.25f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleWindGuid, kTypeWindSource, Kovan_WindSourceRecord_Write(wind));
}

void AddComposite(Kovan_ChunkWriter& chunks) {
  Kovan_FXCompositeRecordDesc composite;
  composite.m_uKey = Kovan_Hash_NameNoCase(kKovanSFXSampleComposite);
  composite.m_afPosition[0] = 3.2f;
  composite.m_afPosition[1] = -1.3f;  // up is -y: above the floor, before the start point's eye
  composite.m_afPosition[2] = 5.0f;
  composite.m_auParameters = {kEveryVariant};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleCompositeGuid, kTypeComposite,
                        Kovan_FXCompositeRecord_Write(composite));
}

void AddRubble(Kovan_ChunkWriter& chunks) {
  Kovan_FXCompositeRecordDesc rubble;
  rubble.m_uKey = Kovan_Hash_NameNoCase(kKovanSFXSampleRubble);
  // The place comes from the effect sample's own constant, so rubble moved there moves here as
  // well.
  for (int i = 0; i < 3; ++i) rubble.m_afPosition[i] = kKovanSFXSampleRubblePosition[i];
  rubble.m_auParameters = {kEveryVariant};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleRubbleGuid, kTypeComposite, Kovan_FXCompositeRecord_Write(rubble));
}

// Left of the emitters, above the ground (up is -y), 0.8 m wide and 1.2 m high.
void AddShardEffect(Kovan_ChunkWriter& chunks) {
  Kovan_ShardEffectRecordDesc shard;
  shard.m_afPosition[0] = 1.5f;
  shard.m_afPosition[1] = -1.0f;
  shard.m_afPosition[2] = -6.0f;
  // Two rows of six, copied whole below; the loop bounds must follow if the table's size changes.
  // The leading 0.4 and 0.6 are half the width and height given above.
  const float layers[2][6] = {{0.4f, 0.0f, 0.5f, 0.8f, 1.0f, 0.6f}, {0.6f, 5.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
  for (int layer = 0; layer < 2; ++layer)
    for (int i = 0; i < 6; ++i) shard.m_afLayers[layer][i] = layers[layer][i];
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleShardGuid, kTypeShardEffect, Kovan_ShardEffectRecord_Write(shard));
}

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
  light.m_afPosition[1] = -2.5f;  // up is -y: above the floor
  light.m_afPosition[2] = 6.0f;
  light.m_fRadius = 6.0f;
  // Green above blue gives the warm tint; red keeps the description's default.
  light.m_afColour[1] = 0.7f;
  light.m_afColour[2] = 0.4f;
  // The first pair is the dark second and the last pair the lit half second, so one blink takes
  // 1.5 seconds.
  const float blink[4] = {1.0f, 1.0f, 0.5f, 0.5f};
  for (int i = 0; i < 4; ++i) light.m_afBlink[i] = blink[i];
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleBlinkLightGuid, kTypeLight, Kovan_LightRecord_Write(light));
  AddProjector(chunks);
  AddFogZone(chunks);
  AddComposite(chunks);
  AddRubble(chunks);
  AddWindSource(chunks);
  AddShardEffect(chunks);
}
