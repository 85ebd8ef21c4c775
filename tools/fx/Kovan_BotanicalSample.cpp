#include "tools/fx/Kovan_BotanicalSample.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Kovan_Hash.h"
#include "tools/fx/Kovan_BotanicalChunkWriter.h"

namespace {

constexpr uint32_t kSampleSet = 1;
constexpr uint32_t kFirstSeed = 11;
// The far bed's quads show its plants' green (the first prelighting colour).
constexpr uint8_t kFarBedPrelight[4] = {60, 140, 40, 255};

// Far away a plant is one quad as tall as the stem and its head, seen from the hall's
// start side (facing -z) or from anywhere within 80 degrees of it.
Kovan_Botanical_ImposterBatch PlantImposter() {
  Kovan_Botanical_ImposterBatch batch;
  batch.m_xHeader.m_fFadeInEnd = 1.0f;
  batch.m_xHeader.m_fLodEnd = 2.0f;
  Kovan_Botanical_ImposterView view;
  view.m_xDirection = {0.0f, 0.0f, -1.0f};
  const float values[9] = {0.17f, 1.4f, 0.0f, 0.3f, 1.12f, 0.0f, 0.0f, 1.0f, 1.0f};
  std::copy(std::begin(values), std::end(values), view.m_afValues);
  batch.m_axViews = {view};
  return batch;
}

// A stem card with a flower head on its tip: a billboard that faces the camera.
Kovan_Botanical_Lod PlantLod() {
  Kovan_Botanical_Lod lod = Kovan_Botanical_CardLod(0.15f, 1.0f, 0xFF3C8C28u);
  Kovan_Botanical_MeshBatch head =
      Kovan_Botanical_BillboardLod(0.12f, 0.12f, 0xFFE6D25Au).m_axVariants[0].m_axMeshes[kKovanBotanicalBillboards][0];
  for (Kovan_Botanical_Vertex& v : head.m_axVertices) v.m_xPosition = {0.0f, -1.0f, 0.0f};
  lod.m_axVariants[0].m_axMeshes[kKovanBotanicalBillboards] = {head};
  lod.m_axVariants[0].m_axImposters = {PlantImposter()};
  return lod;
}

Kovan_BotanicalSetDesc SampleSet() {
  Kovan_BotanicalSetDesc set;
  set.m_uId = kSampleSet;
  set.m_xBounds = Kovan_Bounds::FromMinMax({-0.3f, -1.2f, -0.3f}, {0.3f, 0.0f, 0.3f});
  set.m_fRadius = 0.3f;
  set.m_bSways = true;
  set.m_xParams.m_xRest = {0.0f, -1.0f, 0.0f};  // the world's up is -y
  set.m_xParams.m_fMass = 1.0f;
  set.m_xParams.m_fDamping = 2.0f;
  set.m_xParams.m_fStiffness = 8.0f;
  set.m_xParams.m_fMaxDeflection = 0.4f;
  set.m_xParams.m_fTipLength = 1.0f;
  set.m_xLayout = {24, 0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone};
  set.m_bImposters = true;
  std::copy(std::begin(kKovanBotanicalSampleTuning), std::end(kKovanBotanicalSampleTuning), set.m_afTuning);
  set.m_axLods = {PlantLod()};
  return set;
}

Kovan_BotanicalGroupDesc SampleRow() {
  Kovan_BotanicalGroupDesc group;
  group.m_uSetId = kSampleSet;
  for (int32_t i = 0; i < kKovanBotanicalSampleInstances; ++i) {
    const float x = 0.6f + 0.25f * static_cast<float>(i % 6);
    const float z = 1.0f + 0.5f * static_cast<float>(i / 6);
    group.m_axInstances.push_back(Kovan_Botanical_UprightInstance({x, 0.0f, z}));
  }
  group.m_xBounds = Kovan_Bounds::FromMinMax({0.3f, -1.2f, 0.7f}, {2.2f, 0.0f, 1.8f});
  return group;
}

// The same plants in a bed by the hall's back wall, far enough to be drawn as imposters.
Kovan_BotanicalGroupDesc SampleFarBed() {
  Kovan_BotanicalGroupDesc group;
  group.m_uSetId = kSampleSet;
  for (int32_t i = 0; i < kKovanBotanicalSampleFarInstances; ++i) {
    const float x = kKovanBotanicalSampleFarBed[0] + 0.3f * static_cast<float>(i % 5);
    const float z = kKovanBotanicalSampleFarBed[2] + 0.4f * static_cast<float>(i / 5);
    Kovan_Botanical_Instance plant = Kovan_Botanical_UprightInstance({x, 0.0f, z});
    std::copy(std::begin(kFarBedPrelight), std::end(kFarBedPrelight), plant.m_auPrelight);
    group.m_axInstances.push_back(plant);
  }
  const Kovan_Vector3 corner{kKovanBotanicalSampleFarBed[0], 0.0f, kKovanBotanicalSampleFarBed[2]};
  group.m_xBounds = Kovan_Bounds::FromMinMax(corner + Kovan_Vector3{-0.3f, -1.2f, -0.3f},
                                             corner + Kovan_Vector3{1.5f, 0.0f, 0.7f});
  return group;
}

}  // namespace

void Kovan_BotanicalSample_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_BotanicalChunk_Add(chunks, "SampleFoliage", {SampleSet()}, {SampleRow(), SampleFarBed()});
  Kovan_CarpetPatch grass =
      Kovan_Carpet_SquarePatch({1.5f, 0.0f, 4.5f}, 1.5f, kKovanCarpetSampleCells,
                               kKovanCarpetSampleBladesPerTriangle, kFirstSeed, 0.04f, 0.3f);
  grass.m_uTextureHash = Kovan_Hash_NameNoExtension(kKovanSampleGrassTexture);
  // The grass stands still (sway speed 0), so that the level's frame settles while the
  // camera does: the desktop check waits for that before it flies.
  Kovan_CarpetChunk_Add(chunks, "SampleCarpet", {grass}, 0.0f);
}
