/*
 * Builds in memory a list of named byte strings, each being one creator byte followed by one
 * serialised effect record or payload. The Add functions fill a description per version, hand it
 * to that type's record writer and append the result to the one shared list. Types with two sides
 * go through AddBoth, which stores the same record twice under neighbouring creator numbers; the
 * others are prefixed and appended directly. Names carry the version or the special case, which
 * keeps the entries apart.
 */
#include "tools/chunks/Kovan_PlacedEffectSeeds.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "tools/chunks/Kovan_AffectorVolumeRecordWriter.h"
#include "tools/chunks/Kovan_EmitterRecordWriter.h"
#include "tools/chunks/Kovan_FogZoneRecordWriter.h"
#include "tools/chunks/Kovan_FoliageInputRecordWriter.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"
#include "tools/chunks/Kovan_ProjectorRecordWriter.h"
#include "tools/chunks/Kovan_ShardEffectRecordWriter.h"

namespace {

// The creators' order in the target.
constexpr uint8_t kEmitterServer = 0;
// The gaps in this numbering are the client sides: AddBoth uses the server number plus one, so 1,
// 3, 6, 8 and 10 are taken although no constant names them. A new creator must leave such a gap if
// it has two sides.
constexpr uint8_t kFogZoneServer = 2;
constexpr uint8_t kAffectorVolume = 4;
constexpr uint8_t kLightServer = 5;
// What the lights and projectors on a marker follow.
constexpr uint32_t kOnMarkerGuid = 1000;
constexpr uint32_t kMarker = 0x4D41524Bu;
constexpr uint8_t kProjectorServer = 7;
constexpr uint8_t kShardEffectServer = 9;
constexpr uint8_t kFoliageAffector = 11;
constexpr uint8_t kWindSource = 12;
constexpr uint8_t kTransitionPayload = 13;

Kovan_Bytes Prefixed(uint8_t creator, const Kovan_Bytes& record) {
  // The braces make a one-element array holding the creator. Parentheses would take the number as
  // a length, and creator 0 would then give no leading byte at all.
  Kovan_Bytes bytes{creator};
  bytes.reserve(bytes.size() + record.size());  // also spares GCC 12 a false -Warray-bounds
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// Both sides of one record.
void AddBoth(Kovan_SeedFiles& seeds, const std::string& name, uint8_t serverCreator,
             const Kovan_Bytes& record) {
  seeds.emplace_back(name + "_server", Prefixed(serverCreator, record));
  // Only the first byte differs between the two entries: an emitter record is stored once behind 0
  // and once behind 1.
  seeds.emplace_back(name + "_client", Prefixed(static_cast<uint8_t>(serverCreator + 1), record));
}

void AddEmitters(Kovan_SeedFiles& seeds) {
  for (uint32_t version : {8u, 9u, 10u, 11u}) {
    Kovan_EmitterRecordDesc emitter;
    emitter.m_uVersion = version;
    emitter.m_uTemplate = 0x1234;
    emitter.m_fMinDelay = 0.1f;
    emitter.m_fMaxDelay = 0.3f;
    // The volume is set explicitly, as are unequal delays, so these fields do not rest on the
    // description's defaults.
    emitter.m_xVolume = {2, 0, {0.5f}};
    AddBoth(seeds, "emitter_version" + std::to_string(version), kEmitterServer,
            Kovan_EmitterRecord_Write(emitter));
  }
}

void AddFogZones(Kovan_SeedFiles& seeds) {
  Kovan_FogZoneSettingDesc screen;
  screen.m_uKind = 0xC9BB4ED6u;
  screen.m_uEffect = 7;
  for (uint32_t version : {0u, 1u, 2u}) {
    Kovan_FogZoneRecordDesc zone;
    zone.m_xZone.m_uVersion = version;
    // One setting stays at its defaults and one has its own kind and effect, so the list holds two
    // different entries at every zone version. The outer and inner shape lists differ in the same
    // way.
    zone.m_xZone.m_axSettings = {Kovan_FogZoneSettingDesc{}, screen};
    Kovan_ShapeDesc sphere;
    sphere.m_uKind = 2;
    zone.m_xZone.m_axOuter = {sphere};
    zone.m_xZone.m_axInner = {Kovan_ShapeDesc{}};
    AddBoth(seeds, "fog_zone_version" + std::to_string(version), kFogZoneServer,
            Kovan_FogZoneRecord_Write(zone));
  }
}

void AddAffectorVolumes(Kovan_SeedFiles& seeds) {
  for (uint32_t version : {0u, 1u}) {
    Kovan_AffectorVolumeRecordDesc volume;
    volume.m_uVersion = version;
    volume.m_afVelocity[0] = 1.0f;
    volume.m_axBoxes = {Kovan_AffectorBoxDesc{}, Kovan_AffectorBoxDesc{}};
    seeds.emplace_back("affector_volume_version" + std::to_string(version),
                       Prefixed(kAffectorVolume, Kovan_AffectorVolumeRecord_Write(volume)));
  }
}

void AddLights(Kovan_SeedFiles& seeds) {
  // The versions are listed one by one because they are not a plain range: 3, 5 and 8 are not
  // among them.
  for (uint32_t version : {1u, 2u, 4u, 6u, 7u, 9u, 10u, 11u, 12u}) {
    Kovan_LightRecordDesc light;
    light.m_uVersion = version;
    light.m_uFlags = 0x10FA;  // turning, cycle, curves, flicker, blink, enabled
    light.m_afAngularSpeeds[1] = 1.0f;
    // The state block is switched on for version 12 alone; its flags and transition time are
    // filled in every pass but matter only where the block is written.
    light.m_bState = version == 12;
    light.m_xState.m_uFlags = 0x3;
    light.m_xState.m_fTransitionTime = 1.0f;
    AddBoth(seeds, "light_version" + std::to_string(version), kLightServer, Kovan_LightRecord_Write(light));
  }
  // Bounded (its box moved into the world) and on a marker of the entity it follows.
  Kovan_LightRecordDesc bounded;
  // The version stays at the description's default here, since this seed is about the flags, box
  // and attachment. Bit 0x1000 is the one shared with 0x10FA above, the enabled bit.
  bounded.m_uFlags = 0x1800;  // bounded, enabled
  // Read in pairs the values rise: -1 to 1, -2 to 0 and 0.5 to 1.5. The copy moves all six, so the
  // target array must hold at least six floats.
  const float box[6] = {-1.0f, 1.0f, -2.0f, 0.0f, 0.5f, 1.5f};
  std::copy(std::begin(box), std::end(box), std::begin(bounded.m_afBox));
  bounded.m_uAttachGuid = kOnMarkerGuid;
  bounded.m_uAttachMarker = kMarker;
  AddBoth(seeds, "light_bounded_on_marker", kLightServer, Kovan_LightRecord_Write(bounded));
  Kovan_ByteWriter transition;
  // Six floats and one word give 28 bytes, 29 with the creator byte. This is a bare payload and
  // not a record, so it has no version and no second side.
  transition.F32(0.5f).F32(0.5f).F32(0.5f).F32(4.0f).F32(2.0f).F32(0.5f).U32(0x1F);
  seeds.emplace_back("light_transition", Prefixed(kTransitionPayload, transition.Bytes()));
}

void AddProjectors(Kovan_SeedFiles& seeds) {
  for (uint32_t version : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    Kovan_ProjectorRecordDesc projector;
    projector.m_uVersion = version;
    projector.m_uFlags = 0x2FB;  // every switch, animated, swinging
    projector.m_afAngularSpeeds[1] = 1.0f;
    // Version 7 alone gets a real value in this word; the other versions keep -1.
    projector.m_iStrayWord = version == 7 ? 2000 : -1;
    AddBoth(seeds, "projector_version" + std::to_string(version), kProjectorServer,
            Kovan_ProjectorRecord_Write(projector));
  }
  Kovan_ProjectorRecordDesc onMarker;
  onMarker.m_uAttachGuid = kOnMarkerGuid;
  onMarker.m_uAttachMarker = kMarker;
  onMarker.m_afAttachOffset[1] = 1.0f;
  AddBoth(seeds, "projector_on_marker", kProjectorServer, Kovan_ProjectorRecord_Write(onMarker));
}

void AddShardEffects(Kovan_SeedFiles& seeds) {
  for (uint32_t version : {0u, 1u, 2u, 3u, 4u}) {
    Kovan_ShardEffectRecordDesc shard;
    shard.m_uVersion = version;
    shard.m_axTextures[0] = {0x77, "shard"};
    // Slot 1 is left at its default between two filled slots, so the record has a gap in its
    // textures.
    shard.m_axTextures[2] = {0x78, "third"};
    AddBoth(seeds, "shard_effect_version" + std::to_string(version), kShardEffectServer,
            Kovan_ShardEffectRecord_Write(shard));
  }
}

void AddFoliageInputs(Kovan_SeedFiles& seeds) {
  for (uint32_t version : {0u, 1u, 2u, 3u}) {
    Kovan_FoliageAffectorRecordDesc affector;
    affector.m_uVersion = version;
    affector.m_fRadius = 3.0f;
    seeds.emplace_back("foliage_affector_version" + std::to_string(version),
                       Prefixed(kFoliageAffector, Kovan_FoliageAffectorRecord_Write(affector)));
    Kovan_WindSourceRecordDesc wind;
    wind.m_uVersion = version;
    // The wind record carries a second version of its own, which is 1 under outer version 0 and 2
    // under the later ones.
    wind.m_uSourceVersion = version == 0 ? 1 : 2;
    seeds.emplace_back("wind_source_version" + std::to_string(version),
                       Prefixed(kWindSource, Kovan_WindSourceRecord_Write(wind)));
  }
}

}  // namespace

// The calls only append, so their order fixes the order of the list and nothing else. They give 8
// emitter, 6 fog zone, 2 affector volume, 21 light, 18 projector, 10 shard effect and 8 foliage
// and wind entries, 73 in all.
Kovan_SeedFiles Kovan_PlacedEffectSeeds_Records() {
  Kovan_SeedFiles seeds;
  AddEmitters(seeds);
  AddFogZones(seeds);
  AddAffectorVolumes(seeds);
  AddLights(seeds);
  AddProjectors(seeds);
  AddShardEffects(seeds);
  AddFoliageInputs(seeds);
  return seeds;
}
