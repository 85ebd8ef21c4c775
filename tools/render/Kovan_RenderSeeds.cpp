/*
 * Builds small named byte sequences of render, lighting, fog and shadow data as seeds for fuzz
 * targets. Most functions fill a description, pass it to a chunk writer and store the finished
 * bytes under a name; the fog stream and shadow functions return a block's bytes without a chunk
 * writer. The functions share no state, and each call builds its seeds from constants, so the
 * input is the same on every run.
 */
#include "tools/render/Kovan_RenderSeeds.h"

#include "tools/render/Kovan_LightingChunkWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"

namespace {

// Everything but the hash is fixed, so two calls with one hash give identical materials.
Kovan_RenderMaterialDesc Material(uint32_t hash) {
  Kovan_RenderMaterialDesc desc;
  desc.m_uNameHash = hash;
  desc.m_iLookupRow = 1;
  desc.m_uBlendA = desc.m_uBlendB = 1;
  desc.m_uPackedBlend = 7;
  return desc;
}

Kovan_ChunkWriter Visibility() {
  std::vector<Kovan_VisibilityNodeDesc> nodes(3);
  // The other two boxes split this one at x = 0 and share that face, so a point on it lies in
  // both.
  nodes[0] = {{-10, 10, -10, 10, -10, 10}, 0, 1, 0};
  nodes[1] = {{-10, 0, -10, 10, -10, 10}, 0, 0, 0};
  nodes[2] = {{0, 10, -10, 10, -10, 10}, 0, 0, 1};
  Kovan_ChunkWriter chunks;
  // The first set has one encoded byte and the second has none, which covers an empty run list
  // beside a filled one.
  Kovan_RenderChunk_AddVisibility(chunks, 3, 3, nodes,
                                  {{{0x81}, 0, {1, 0, 1}}, {{}, 2, {1, 1, 1}}});
  // The links go both ways: module 0 names module 1, and module 1 names module 0.
  Kovan_RenderChunk_AddModuleLinks(chunks, 1, {{1}, {0}});
  return chunks;
}

}  // namespace

Kovan_SeedFiles Kovan_RenderSeeds_LookChunks() {
  Kovan_SeedFiles seeds;
  Kovan_ChunkWriter textures;
  Kovan_RenderChunk_AddTextureList(textures, 2, {"Textures\\a.dds", "Textures\\b.dds"});
  // One flag word for each of the two textures listed above, in the same order.
  Kovan_RenderChunk_AddTextureFlags(textures, 0, {0x5e87, 0x20});
  Kovan_RenderChunk_AddTextureStream(textures, 1, "Stream.pcs", {{1, 0, 16, 0}});
  Kovan_RenderChunk_AddTextureTiles(textures, 2, "hud.dds", 5, {{{0, 0, 1, 1, 64, 64}, "tile", 6}});
  Kovan_LevelMaterialDesc material;
  // An index into the texture list, so 1 is the second name, b.dds; a shorter list would leave it
  // out of range.
  material.m_aiTextures[0] = 1;
  Kovan_RenderChunk_AddLevelMaterials(textures, 6, {material});
  Kovan_RenderChunk_AddRender(textures, 0, "render");
  seeds.emplace_back("textures", textures.Finish());
  // The same materials are written at four versions, one seed each, so a difference between these
  // seeds comes from the version alone.
  for (int32_t version : {8, 12, 15, 21}) {
    Kovan_ChunkWriter materials;
    // Hash 1 appears twice on purpose of coverage: a reader that looks materials up by hash meets
    // a duplicate.
    Kovan_RenderChunk_AddRenderMaterials(materials, version, {Material(1), Material(1), Material(2)});
    // The pairs name each other, 1 to 2 and 2 to 1, so applying the map over and over never
    // settles.
    Kovan_RenderChunk_AddRemapSets(materials, 1, {{3, {{1, 2}, {2, 1}}}});
    seeds.emplace_back("materials_v" + std::to_string(version), materials.Finish());
  }
  seeds.emplace_back("visibility", Visibility().Finish());
  Kovan_ChunkWriter resources;
  Kovan_RenderChunk_AddResource(resources, 0, 0, 2, 0x20, "Graphics\\texture.dds", Kovan_Bytes(8, 0));
  // This resource has an empty payload, where the one before it has eight zero bytes.
  Kovan_RenderChunk_AddResource(resources, 0, 1, 6, 0, "missing", {});
  seeds.emplace_back("resources", resources.Finish());
  return seeds;
}

Kovan_SeedFiles Kovan_RenderSeeds_PcRender() {
  Kovan_SeedFiles seeds;
  Kovan_PcShapeMeshDesc shape;
  shape.m_uShapeId = 3;
  // Three vertices of 68 bytes, 204 in all. With each byte 1, a four-byte float read from them is
  // tiny but not zero.
  shape.m_auVertices.assign(3 * 68, 1);
  shape.m_auIndices = {0, 1, 2};
  for (int32_t version : {0, 3, 4}) {
    Kovan_ChunkWriter chunks;
    // The version is given twice, to the chunk and to the mesh writer, and the two must agree for
    // the body to match its header.
    Kovan_PcRender_Add(chunks, version, 1, 2, "shape", Kovan_PcRender_ShapeMesh(version, shape));
    seeds.emplace_back("shape_v" + std::to_string(version), chunks.Finish());
  }
  Kovan_ChunkWriter rows;
  // One row of 1024 floats, 4096 bytes of values.
  Kovan_PcRender_Add(rows, 2, 0, 12, "rows", Kovan_PcRender_LookupRows({std::vector<float>(1024, 0.5f)}));
  seeds.emplace_back("lookup_rows", rows.Finish());
  Kovan_PcModelDesc model;
  // 24 bytes hold one part record of six 32-bit words, and a vertex takes 60 bytes, so this is one
  // part with three vertices.
  model.m_auParts.assign(24, 0);
  model.m_auVertices.assign(60 * 3, 0);
  model.m_auIndices = {0, 1, 2};
  model.m_aauBoneLists = {{0, 1}};
  Kovan_ChunkWriter models;
  Kovan_PcRender_Add(models, 1, 0, 15, "model", Kovan_PcRender_Model(model));
  seeds.emplace_back("model", models.Finish());
  for (bool packed : {false, true}) {
    Kovan_PcEnvironmentDesc environment;
    // Four vertices and six indices are the counts of one quad cut into two triangles.
    environment.m_auVertexCounts = {4};
    environment.m_auIndexCounts = {6};
    environment.m_axBatches = {{2, 0, 0, 4, 0, 0}};
    environment.m_bPacked = packed;
    Kovan_ChunkWriter chunks;
    // The chunk's third argument follows the packed flag, 3 when packed and 1 when not, so both
    // have to change together.
    Kovan_PcRender_Add(chunks, 6, packed ? 3 : 1, 11, "environment", Kovan_PcRender_Environment(environment));
    seeds.emplace_back(packed ? "environment_packed" : "environment_batches", chunks.Finish());
  }
  Kovan_PcNamedMeshDesc response;
  // The six values all differ, so mixing up two fields would show in the result.
  response.m_axRanges = {{0, 1, 2, 3, 4, 5}};
  response.m_uVertexCount = 3;
  response.m_auIndices = {0, 1, 2};
  for (int32_t version : {0, 4}) {
    Kovan_ChunkWriter chunks;
    Kovan_PcRender_Add(chunks, version, 1, 5, "response", Kovan_PcRender_NamedMesh(version, response));
    seeds.emplace_back("response_v" + std::to_string(version), chunks.Finish());
  }
  Kovan_ChunkWriter effects;
  // The second effect has a permutation word but no shader code, which covers an entry of zero
  // length.
  Kovan_PcRender_Add(effects, 0, 1, 14, "effects",
                     Kovan_PcRender_MaterialEffects({{0x10000001u, Kovan_PcRender_PixelShaderCode("ps_flat_textured")},
                                                     {0x10000002u, {}}}));
  seeds.emplace_back("material_effects", effects.Finish());
  Kovan_ChunkWriter others;
  // All five chunks go into one sequence, so a reader has to step over each 16-byte body to reach
  // the next.
  for (uint32_t kind : {3u, 7u, 8u, 13u, 14u}) Kovan_PcRender_Add(others, 0, 1, kind, "other", Kovan_Bytes(16, 0));
  seeds.emplace_back("other_kinds", others.Finish());
  return seeds;
}

Kovan_SeedFiles Kovan_RenderSeeds_LightingChunks() {
  Kovan_LightSetDesc lights;
  lights.m_afAmbient[0] = lights.m_afAmbient[1] = lights.m_afAmbient[2] = 0.5f;
  Kovan_LightDefinitionDesc plain;
  plain.m_fRadius = 5.0f;
  plain.m_uFlags = 0x4;
  // A copy of the plain light; the flags assigned below replace the whole word, which is why 0x4
  // is repeated there (0x4 | 0x20 is 0x24).
  Kovan_LightDefinitionDesc boxed = plain;
  boxed.m_afBox[1] = boxed.m_afBox[3] = boxed.m_afBox[5] = 1.0f;
  boxed.m_uFlags = 0x4 | 0x20;
  Kovan_LightDefinitionDesc darkening = plain;
  darkening.m_fDarkeningStrength = 1.0f;
  darkening.m_uFlags = 0x4 | 0x40;
  lights.m_axDefinitions = {plain, boxed, darkening};
  std::vector<Kovan_ProbeSampleDesc> probes(7);
  // The probes stand in a line along the first axis, from 0 to 6, one unit apart.
  for (size_t i = 0; i < probes.size(); ++i) {
    probes[i].m_afPosition[0] = static_cast<float>(i);
    probes[i].m_afCoefficients[0] = 0.5f;
  }
  Kovan_FogDesc fog;
  fog.m_bUseCurve = true;
  // The single seeds take the lower versions (probes 2, fog 0) and the joint one the higher
  // (probes 3, fog 1), so dropping either kind loses a version.
  Kovan_ChunkWriter light, probe, fogOnly, all;
  Kovan_LightingChunk_AddLights(light, lights);
  Kovan_LightingChunk_AddProbes(probe, 2, probes);
  Kovan_LightingChunk_AddFog(fogOnly, 0, fog);
  Kovan_LightingChunk_AddLights(all, lights);
  Kovan_LightingChunk_AddProbes(all, 3, probes);
  Kovan_LightingChunk_AddFog(all, 1, fog);
  return {{"lights", light.Finish()}, {"probes_v2", probe.Finish()}, {"fog_v0", fogOnly.Finish()}, {"all", all.Finish()}};
}

Kovan_SeedFiles Kovan_RenderSeeds_FogStream() {
  Kovan_FogDesc fog;
  // Both streams use the same default fog; only the list differs, empty for the ramp and four
  // rising values for the curve.
  return {{"ramp", Kovan_LightingChunk_FogStream(fog, {})},
          {"curve", Kovan_LightingChunk_FogStream(fog, {0.0f, 0.3f, 0.6f, 1.0f})}};
}

Kovan_SeedFiles Kovan_RenderSeeds_ShadowSettings() {
  Kovan_ShadowSettingsDesc old;
  // Only the version departs from the defaults, so this seed and the default one differ by nothing
  // else.
  old.m_uVersion = 0;
  // Filled by position, so reordering the struct's members would change what these values set.
  // 0x3F sets the low six bits.
  const Kovan_ShadowSettingsDesc all{1, 0x3F, 0.5f, 2.0f, 4.0f};
  return {{"defaults", Kovan_LightingChunk_ShadowSettings({})},
          {"v0", Kovan_LightingChunk_ShadowSettings(old)},
          {"all_flags", Kovan_LightingChunk_ShadowSettings(all)}};
}
