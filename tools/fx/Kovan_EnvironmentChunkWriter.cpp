/*
 * Serialises effect groups, sky and weather settings into level chunk bodies, and explosions and
 * world changes into message payloads, field by field in file order. The chunk body functions
 * return only the bytes after the header, so the Add functions can wrap them with a type, a
 * version and header words, while the seed builder puts selector and version bytes in front
 * instead. For the sky and the weather the version decides which fields exist, so a body makes
 * sense only together with its version. Nothing is kept between calls.
 */
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"

#include <bit>

Kovan_Bytes Kovan_EnvChunk_FragBody(const Kovan_FXGroup& group) {
  Kovan_ByteWriter data;
  data.U32(group.m_uId).I32(static_cast<int32_t>(group.m_axEntries.size()));
  // Each entry takes 24 bytes, so a group of two gives a body of 8 + 2 * 24 = 56 bytes.
  for (const Kovan_FXGroupEntry& e : group.m_axEntries) {
    data.U32(e.m_uValue).F32(e.m_xOffset.x).F32(e.m_xOffset.y).F32(e.m_xOffset.z);
    data.U32(e.m_uFlags).I32(e.m_iCount);
  }
  return data.Bytes();
}

void Kovan_EnvChunk_AddFrag(Kovan_ChunkWriter& chunks, const Kovan_FXGroup& group) {
  chunks.Add("FRAG", 0, {group.m_bModel ? 1u : 0u}, Kovan_EnvChunk_FragBody(group));
}

namespace {

// The number of texture names in a sky body. Version 1 and versions above 13 give 0, so a version
// 14 body goes from the rotation straight to the flags word.
int32_t NamesOfVersion(int32_t version) {
  if (version == 2) return 6;
  if (version == 3 || version == 4) return 7;
  return version >= 5 && version <= 13 ? 8 : 0;
}

void Floats(Kovan_ByteWriter& data, const float* values, int count) {
  for (int i = 0; i < count; ++i) data.F32(values[i]);
}

uint32_t SkyFlags(const Kovan_SkySettings& sky) {
  return (sky.m_bExtraLayers ? 1u : 0u) | (sky.m_bFace2UsesFace1 ? 2u : 0u) | (sky.m_bFace4UsesFace3 ? 4u : 0u) |
         (sky.m_bFace0UsesName5 ? 8u : 0u);
}

// The two layers' fields are interleaved, first layer then second for each property, with the one
// shared sky colour in front. Writing one whole layer after the other would break the order.
void ProceduralBody(Kovan_ByteWriter& data, const Kovan_SkyProcedural& sky) {
  const Kovan_SkyLayer &first = sky.m_axLayers[0], &second = sky.m_axLayers[1];
  Floats(data, sky.m_afSkyColour, 3);
  Floats(data, first.m_afHazeColour, 3);
  Floats(data, second.m_afHazeColour, 3);
  data.U8(first.m_bDisableHaze).U8(second.m_bDisableHaze);
  data.U8(first.m_bMirrorBelowHorizon).U8(second.m_bMirrorBelowHorizon);
  Floats(data, first.m_afSunColour, 3);
  Floats(data, second.m_afSunColour, 3);
  data.U8(first.m_bDisableSun).U8(second.m_bDisableSun);
  data.F32(first.m_fHazeGradientPower).F32(second.m_fHazeGradientPower);
  data.F32(first.m_fSunGradientPower).F32(second.m_fSunGradientPower);
  Floats(data, first.m_afSunDirection, 3);
  Floats(data, second.m_afSunDirection, 3);
  data.U8(0);
}

}  // namespace

Kovan_Bytes Kovan_EnvChunk_SkyBody(const Kovan_SkySettings& sky, int32_t version, bool procedural) {
  Kovan_ByteWriter data;
  // Version 1 has an empty body; its colour still goes into the header words.
  if (version == 1) return data.Bytes();
  data.F32(sky.m_fRotation);
  for (int32_t i = 0; i < NamesOfVersion(version); ++i) {
    // Up to version 5 the third and fourth names change places: 5 - i takes position 2 from slot 3
    // and position 3 from slot 2.
    const int32_t slot = version <= 5 && (i == 2 || i == 3) ? 5 - i : i;
    data.PaddedText(sky.m_axNames[slot]);
  }
  if (version > 5) data.U32(SkyFlags(sky));
  // Versions 4 and 5 hold this switch as a word of its own; from version 6 it is bit 0 of the
  // flags word, so a body never has both.
  if (version == 4 || version == 5) data.U32(sky.m_bExtraLayers ? 1u : 0u);
  if (version >= 7 && version <= 11) data.U32(0);
  if (version >= 8) Floats(data, sky.m_afObjectTint, 3);
  if (version > 9) data.PaddedText("");
  // Below version 13 a procedural sky has the same body as a plain one, and only the chunk type
  // tells them apart.
  if (procedural && version >= 13) ProceduralBody(data, sky.m_xProcedural);
  return data.Bytes();
}

void Kovan_EnvChunk_AddSky(Kovan_ChunkWriter& chunks, const Kovan_SkySettings& sky, int32_t version, bool procedural) {
  // The colour is stored as float bit patterns, so 1.0f becomes 0x3F800000; a plain conversion to
  // integer would lose the fractions.
  const std::vector<uint32_t> words = {0, std::bit_cast<uint32_t>(sky.m_afColour[0]),
                                       std::bit_cast<uint32_t>(sky.m_afColour[1]),
                                       std::bit_cast<uint32_t>(sky.m_afColour[2])};
  chunks.Add(procedural ? "SKYS" : "SKYB", version, words, Kovan_EnvChunk_SkyBody(sky, version, procedural));
}

Kovan_Bytes Kovan_EnvChunk_WeatherBody(const Kovan_WeatherSettings& weather, uint32_t glowTint, float glowStrength,
                                       int32_t version) {
  Kovan_ByteWriter data;
  if (version <= 9) data.U32(0).Zeros(20);
  data.U32(weather.m_uFlags);
  data.F32(weather.m_xSunPosition.x).F32(weather.m_xSunPosition.y).F32(weather.m_xSunPosition.z);
  Floats(data, weather.m_afGlareColour, 3);
  data.U32(glowTint).F32(glowStrength);
  Floats(data, weather.m_afKept, 2);
  // Version 11 adds 17 bytes here, later versions 21 with the word below. The float and the
  // integer zero have the same bytes, so the inner branch changes the field's type but not the
  // output.
  if (version > 10) {
    data.Zeros(12);
    if (version < 13) {
      data.F32(0.0f);
    } else {
      data.U32(0);
    }
    data.U8(0);
  }
  if (version > 11) data.U32(0);
  return data.Bytes();
}

void Kovan_EnvChunk_AddWeather(Kovan_ChunkWriter& chunks, const Kovan_WeatherSettings& weather, uint32_t glowTint,
                               float glowStrength, int32_t version) {
  chunks.Add("WTHR", version, {0}, Kovan_EnvChunk_WeatherBody(weather, glowTint, glowStrength, version));
}

namespace {

// The version is cut to its low byte, which loses nothing for the 0 to 14 used here.
Kovan_Bytes Seed(uint8_t selector, int32_t version, const Kovan_Bytes& body) {
  Kovan_Bytes seed{selector, static_cast<uint8_t>(version)};
  seed.reserve(seed.size() + body.size());  // also spares GCC 12 a false -Warray-bounds
  seed.insert(seed.end(), body.begin(), body.end());
  return seed;
}

}  // namespace

Kovan_SeedFiles Kovan_EnvChunk_FuzzSeeds() {
  Kovan_SeedFiles seeds;
  Kovan_FXGroup group{1, {{2, {0.1f, 0.0f, 0.0f}, kKovanFXGroupEntryFixedOffset, 3}, {4, {}, 2, 1}}, false};
  // The second byte is 0 because the group is not a model, the same value its header flags word
  // would have.
  seeds.push_back({"frag", Seed(0, 0, Kovan_EnvChunk_FragBody(group))});
  Kovan_SkySettings sky;
  // Each slot gets a different name, so the swapped slots of the old versions show in the bytes.
  for (int32_t slot = 0; slot < kKovanSkyNames; ++slot) sky.m_axNames[slot] = "Face" + std::to_string(slot);
  for (int32_t version = 1; version <= 14; ++version) {
    seeds.push_back({"skyb_v" + std::to_string(version), Seed(1, version, Kovan_EnvChunk_SkyBody(sky, version, false))});
    seeds.push_back({"skys_v" + std::to_string(version), Seed(2, version, Kovan_EnvChunk_SkyBody(sky, version, true))});
  }
  const Kovan_WeatherSettings weather{kKovanWeatherSunGlare, {1.0f, 2.0f, 3.0f}, {0.5f, 0.5f, 0.5f}, {}};
  // These five versions take each path through the weather body, from the leading zeros of version
  // 9 to the last word of 12 and 13.
  for (int32_t version = 9; version <= 13; ++version)
    seeds.push_back({"wthr_v" + std::to_string(version),
                     Seed(3, version, Kovan_EnvChunk_WeatherBody(weather, 0xFF808080u, 0.6f, version))});
  return seeds;
}

Kovan_Bytes Kovan_EnvMessage_Explosion(const float (&position)[3], const float (&normal)[3], uint32_t explosion,
                                       const float* water, uint32_t instigator) {
  Kovan_ByteWriter data;
  Floats(data, position, 3);
  Floats(data, normal, 3);
  // Three zero bytes fill the flag up to a full word, so the water point starts at offset 32. Its
  // twelve bytes are there with or without water, which keeps the instigator at offset 44.
  data.U32(explosion).U8(water != nullptr ? 1 : 0).Zeros(3);
  if (water != nullptr) {
    Floats(data, water, 3);
  } else {
    data.Zeros(12);
  }
  data.U32(instigator).U32(0);
  return data.Bytes();
}

Kovan_Bytes Kovan_EnvMessage_WorldChange(const Kovan_EnvWorldChange& c) {
  Kovan_ByteWriter data;
  data.U32(0).F32(c.m_fBlendTime).I32(c.m_iTexture).U32(c.m_uEffect).U32(c.m_uFlags);
  data.F32(c.m_fFogNear).F32(c.m_fFogFar).U32(c.m_uFogColour).F32(c.m_fFogFactor).F32(c.m_fFogDensity);
  return data.Bytes();
}

Kovan_SeedFiles Kovan_EnvMessage_FuzzSeeds() {
  const float position[3] = {1.0f, 2.0f, 3.0f}, normal[3] = {0.0f, -1.0f, 0.0f}, water[3] = {1.0f, 0.5f, 3.0f};
  Kovan_EnvWorldChange change;
  change.m_fBlendTime = 2.0f;
  change.m_uFlags = 0x7FF;
  change.m_fFogNear = 10.0f;
  change.m_fFogFar = 100.0f;
  change.m_uFogColour = 0xFF808080u;
  // Takes the bytes by value and inserts into its own copy. The selector shifts each field by one
  // byte: a 52-byte explosion becomes a 53-byte seed.
  auto payload = [](uint8_t selector, Kovan_Bytes bytes) {
    bytes.insert(bytes.begin(), selector);
    return bytes;
  };
  return {{"explosion", payload(0, Kovan_EnvMessage_Explosion(position, normal, 0x1234u, nullptr, 999))},
          {"explosion_water", payload(0, Kovan_EnvMessage_Explosion(position, normal, 0x1234u, water, 999))},
          {"world_change", payload(1, Kovan_EnvMessage_WorldChange(change))}};
}
