/*
 * Writes the sample level's special effects: a placed corona, a scorch mark with its decal
 * material, and three composites. A composite is a set of element definitions, each written under
 * its own key, plus a group that lists the keys of its children. Definitions are built on the
 * heap, held by the function that asked for them and released once written. The burst also names
 * things written by other calls: its sparks come from Kovan_PFXSample_AddEffects and its case from
 * Kovan_SFXSample_AddBurstCase, so a level needs those calls too. The glow image is made
 * separately and is found through its texture's name.
 */
#include "tools/fx/Kovan_SFXSample.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_FXComposite_Definition.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/fx/Kovan_SFXChunkWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"
#include "tools/render/Kovan_RenderSample.h"

namespace {

// The glass texture's place in the look's texture list (stone, glass, plaster, grass, glow).
constexpr int32_t kGlassTextureIndex = 1;
// This id ties three things together: the decal material, the set that uses it and the static
// batch on the floor.
constexpr uint32_t kScorchMaterial = 1;
constexpr uint32_t kScorchSet = 1;
// The corona kind's fields: glow version, texture hash, size, depth pull, colour, flags.
constexpr int32_t kCoronaTexture = 1, kCoronaSize = 2, kCoronaColour = 4, kCoronaGlowFlags = 5;
constexpr int32_t kSoundEvent = 0;
// The light-shaft kind's fields used here: per end (near, far) radius, distance, colour;
// the flare's glow flags.
constexpr int32_t kShaftNearRadius = 0, kShaftNearDistance = 1, kShaftNearColour = 2, kShaftFarRadius = 6,
                  kShaftFarDistance = 7, kShaftFarColour = 8, kShaftGlowFlags = 22;
// Tells the modulator that it drives colour; NewWarmUp sets this flag along with the colour curve.
constexpr uint32_t kModulatorColour = 1u << 1;
// The counter kind's fields: its starting value and its maximum.
constexpr int32_t kCounterStart = 0, kCounterMaximum = 1;

// Keys, sound, model and effect names go through this hash. The glow texture is the exception: it
// is hashed without its extension.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

void AddCorona(Kovan_ChunkWriter& chunks) {
  Kovan_PlacedCorona corona;
  for (int c = 0; c < 3; ++c) corona.m_afColour[c] = kKovanSFXSampleCoronaColour[c];
  corona.m_fSize = kKovanSFXSampleCoronaSize;
  // A position in a list, not a name: putting a texture ahead of glass in the look would change
  // the corona's picture without any error.
  corona.m_iTexture = kGlassTextureIndex;
  corona.m_xPosition = {kKovanSFXSampleCoronaPosition[0], kKovanSFXSampleCoronaPosition[1],
                        kKovanSFXSampleCoronaPosition[2]};
  corona.m_uFlags = 0;
  Kovan_SFXChunk_AddCoronas(chunks, {corona});
}

// A dark quad lying on the floor of the hall, slightly above it.
void AddScorch(Kovan_ChunkWriter& chunks) {
  Kovan_DecalFile file;
  Kovan_DecalFileMaterial material;
  material.m_uId = kScorchMaterial;
  material.m_xMaterial.m_iCapacity = 32;
  material.m_bFades = false;
  file.m_axMaterials.push_back(material);
  Kovan_DecalFileSet set;
  set.m_uMaterialId = kScorchMaterial;
  set.m_uSetId = kScorchSet;
  Kovan_DecalFileVariant variant;
  variant.m_afRect[2] = variant.m_afRect[3] = 1.0f;
  // Half sizes, so a placed mark is 1 by 1, as large as the static quad below.
  variant.m_fHalfWidth = variant.m_fHalfHeight = 0.5f;
  set.m_axVariants.push_back(variant);
  file.m_axSets.push_back(set);
  Kovan_SFXChunk_AddDecals(chunks, file);

  Kovan_StaticDecalBatch batch;
  batch.m_uMaterialId = kScorchMaterial;
  constexpr float kCorners[4][2] = {{3.0f, 3.0f}, {4.0f, 3.0f}, {4.0f, 4.0f}, {3.0f, 4.0f}};
  for (const auto& corner : kCorners) {
    // The chunk writer copies whole vertices byte for byte. Without the braces, fields not set
    // below could put stray bytes in the file.
    Kovan_DecalVertex vertex{};
    vertex.m_afPosition[0] = corner[0];
    // Up is -y, so this lifts the quad a hundredth off the floor and keeps the two surfaces from
    // sharing one plane.
    vertex.m_afPosition[1] = -0.01f;
    vertex.m_afPosition[2] = corner[1];
    // Taking off the quad's near corner maps it to 0..1: corner (4, 3) gets (1, 0). Moving the
    // quad means changing this 3, the corners and the bounds together.
    vertex.m_afTexcoord0[0] = corner[0] - 3.0f;
    vertex.m_afTexcoord0[1] = corner[1] - 3.0f;
    vertex.m_afTexcoord0[3] = 0.8f;
    vertex.m_afNormal[1] = -1.0f;
    vertex.m_afTexcoord1[3] = 0.2f;
    vertex.m_afTexcoord2[3] = 0.15f;
    vertex.m_afTexcoord3[3] = 0.1f;
    batch.m_axVertices.push_back(vertex);
  }
  // Two triangles that share the diagonal from corner 0 to corner 2.
  batch.m_auIndices = {0, 1, 2, 0, 2, 3};
  // Minimum and maximum for x, then y, then z. The quad is flat, so both y values are the same
  // -0.01.
  const float bounds[6] = {3.0f, 4.0f, -0.01f, -0.01f, 3.0f, 4.0f};
  for (int i = 0; i < 6; ++i) batch.m_afBounds[i] = bounds[i];
  Kovan_SFXChunk_AddStaticDecals(chunks, "SampleDecals", {batch});
}

// A modulator that warms the burst's glow and shaft from dim red to its own colour over its
// period, then holds it.
std::unique_ptr<Kovan_FXComposite_ElementDef> NewWarmUp() {
  std::unique_ptr<Kovan_FXComposite_ElementDef> definition(
      Kovan_FXComposite_NewKeyed(kKovanFXModulator, H("Sample.Burst.WarmUp")));
  // The kind passed above decides which type was made, and this cast does not check it. Kind and
  // cast must be changed together, here and in the functions below.
  auto& modulator = static_cast<Kovan_FXComposite_ModulatorDef&>(*definition);
  modulator.m_uFlags = kModulatorColour;
  modulator.m_fPeriod = kKovanSFXSampleWarmUpSeconds;
  // Two samples of four floats spread over 0 to 1: a dim red at the start, and white at the end,
  // which leaves an element's own colour as it is. The array must hold 2 * 4 values.
  modulator.m_xColour.SetSamples(kKovanSFXSampleWarmUpColours, 2, 0.0f, 1.0f);
  return definition;
}

// A short shaft of light along the burst's forward axis, coloured by the modulator.
std::unique_ptr<Kovan_FXComposite_ElementDef> NewBeam() {
  std::unique_ptr<Kovan_FXComposite_ElementDef> definition(
      Kovan_FXComposite_NewKeyed(kKovanFXLightShaft, H("Sample.Burst.Beam")));
  auto& shaft = static_cast<Kovan_FXComposite_FlatDef&>(*definition);
  // The cone array lists both radii and then both distances, while the fields go end by end, so
  // the indices cross over. The shaft widens from radius 0.05 at distance 0 to 0.35 at distance
  // 1.5.
  shaft.SetFloat(kShaftNearRadius, 0, kKovanSFXSampleBeamCone[0]);
  shaft.SetFloat(kShaftFarRadius, 0, kKovanSFXSampleBeamCone[1]);
  shaft.SetFloat(kShaftNearDistance, 0, kKovanSFXSampleBeamCone[2]);
  shaft.SetFloat(kShaftFarDistance, 0, kKovanSFXSampleBeamCone[3]);
  // Alpha is copied too: it falls from 0.6 at the near end to 0, so the shaft fades out along its
  // length.
  for (int c = 0; c < 4; ++c) {
    shaft.SetFloat(kShaftNearColour, c, kKovanSFXSampleBeamNearColour[c]);
    shaft.SetFloat(kShaftFarColour, c, kKovanSFXSampleBeamFarColour[c]);
  }
  shaft.SetWord(kShaftGlowFlags, kKovanSFXSampleBeamGlowFlags);
  return definition;
}

std::unique_ptr<Kovan_FXComposite_ElementDef> NewSpot() {
  constexpr int32_t kProjectorNear = 4, kProjectorFar = 5, kProjectorMode = 21;
  std::unique_ptr<Kovan_FXComposite_ElementDef> definition(
      Kovan_FXComposite_NewKeyed(kKovanFXProjector, H("Sample.Burst.Spot")));
  // Just the reach and the mode are set. The colour is left alone because the warm-up in the same
  // group drives it.
  auto& projector = static_cast<Kovan_FXComposite_FlatDef&>(*definition);
  projector.SetFloat(kProjectorNear, 0, kKovanSFXSampleSpotReach[0]);
  projector.SetFloat(kProjectorFar, 0, kKovanSFXSampleSpotReach[1]);
  projector.SetWord(kProjectorMode, kKovanSFXSampleSpotMode);
  return definition;
}

// The burst's case: its model drawn by the element (render flags 0), with the default
// element flags (a static physics object of the case's box).
std::unique_ptr<Kovan_FXComposite_ElementDef> NewCase() {
  // These field positions are declared again in AddRubble, so a change in the model kind's layout
  // must be made in both.
  constexpr int32_t kModelHash = 0, kModelRenderFlags = 3;
  std::unique_ptr<Kovan_FXComposite_ElementDef> definition(
      Kovan_FXComposite_NewKeyed(kKovanFXModel, H("Sample.Burst.Case")));
  auto& model = static_cast<Kovan_FXComposite_FlatDef&>(*definition);
  // Must be the hash of the name under which Kovan_SFXSample_AddBurstCase writes the model.
  model.SetWord(kModelHash, H(kKovanSFXSampleBurstCaseModel));
  model.SetWord(kModelRenderFlags, 0);
  return definition;
}

// The case hangs below the glow, which would wash it out: a reference to it, offset
// downwards (up is -y).
std::unique_ptr<Kovan_FXComposite_ElementDef> NewCaseBelow(uint32_t caseKey) {
  constexpr int32_t kReferenceTarget = 0, kReferenceOffset = 1;
  std::unique_ptr<Kovan_FXComposite_ElementDef> definition(
      Kovan_FXComposite_NewKeyed(kKovanFXReference, H("Sample.Burst.CaseBelow")));
  auto& reference = static_cast<Kovan_FXComposite_FlatDef&>(*definition);
  reference.SetWord(kReferenceTarget, caseKey);
  // Component 1 is y, and positive is down. The case reaches 0.12 above its centre, so a drop of
  // 0.75 puts its top 0.63 below the burst's centre, just past the glow's size of 0.6.
  reference.SetFloat(kReferenceOffset, 1, kKovanSFXSampleBurstCaseDrop);
  return definition;
}

void AddComposite(Kovan_ChunkWriter& chunks) {
  std::unique_ptr<Kovan_FXComposite_ElementDef> sparks(
      Kovan_FXComposite_NewKeyed(kKovanFXParticles, H("Sample.Burst.Sparks")));
  // The name of the whole effect, not of its ".Particle" or ".Emitter" template.
  static_cast<Kovan_FXComposite_ParticlesDef&>(*sparks).m_uTemplate = H("Sample.Sparks");
  std::unique_ptr<Kovan_FXComposite_ElementDef> glow(
      Kovan_FXComposite_NewKeyed(kKovanFXCorona, H("Sample.Burst.Glow")));
  auto& corona = static_cast<Kovan_FXComposite_FlatDef&>(*glow);
  corona.SetWord(kCoronaTexture, Kovan_Hash_NameNoExtension(kKovanSFXSampleGlowTexture));
  corona.SetFloat(kCoronaSize, 0, kKovanSFXSampleCoronaSize);
  // Three components only; the alpha stays as Kovan_FXComposite_NewKeyed left it.
  for (int c = 0; c < 3; ++c) corona.SetFloat(kCoronaColour, c, kKovanSFXSampleCoronaColour[c]);
  corona.SetWord(kCoronaGlowFlags, kKovanSFXSampleBurstGlowFlags);
  std::unique_ptr<Kovan_FXComposite_ElementDef> click(
      Kovan_FXComposite_NewKeyed(kKovanFXSound, H("Sample.Burst.Click")));
  static_cast<Kovan_FXComposite_FlatDef&>(*click).SetWord(kSoundEvent, H("ui_click"));
  std::unique_ptr<Kovan_FXComposite_ElementDef> warmUp = NewWarmUp();
  std::unique_ptr<Kovan_FXComposite_ElementDef> beam = NewBeam();
  std::unique_ptr<Kovan_FXComposite_ElementDef> spot = NewSpot();
  std::unique_ptr<Kovan_FXComposite_ElementDef> burstCase = NewCase();
  // The case has to exist first, because the reference stores its key.
  std::unique_ptr<Kovan_FXComposite_ElementDef> caseBelow = NewCaseBelow(burstCase->m_uKey);
  // Built directly rather than through Kovan_FXComposite_NewKeyed, so the kind and key are filled
  // in by hand.
  Kovan_FXComposite_GroupDef group;
  group.m_uKind = kKovanFXGroup;
  group.m_uKey = H(kKovanSFXSampleComposite);
  // Seven children for eight elements: the case itself is left out and reached through caseBelow.
  // Listing it as well would show a second one in the middle of the glow.
  group.m_auChildren = {sparks->m_uKey, glow->m_uKey, click->m_uKey, warmUp->m_uKey,
                        beam->m_uKey,   spot->m_uKey, caseBelow->m_uKey};
  // The list borrows the pointers, and the owners above stay alive until the loop is done. The
  // case is written here even though the group does not name it, since the reference needs its
  // definition.
  for (const Kovan_FXComposite_ElementDef* definition : {sparks.get(), glow.get(), click.get(), warmUp.get(),
                                                          beam.get(), spot.get(), burstCase.get(), caseBelow.get()})
    Kovan_FXCompositeChunk_Add(chunks, *definition);
  Kovan_FXCompositeChunk_Add(chunks, group);
}

// A composite of one element: the element's definition, then the group naming it.
void AddGroupOfOne(Kovan_ChunkWriter& chunks, const char* name, const Kovan_FXComposite_ElementDef& child) {
  // The child is only read, so the caller still owns it afterwards. The group takes the child's
  // key as it stands, which means the key must be set before the call.
  Kovan_FXComposite_GroupDef group;
  group.m_uKind = kKovanFXGroup;
  group.m_uKey = H(name);
  group.m_auChildren = {child.m_uKey};
  Kovan_FXCompositeChunk_Add(chunks, child);
  Kovan_FXCompositeChunk_Add(chunks, group);
}

void AddRubble(Kovan_ChunkWriter& chunks) {
  constexpr int32_t kModelHash = 0, kModelElementFlags = 4;
  constexpr uint32_t kReplicatedBody = 1u << 6;
  std::unique_ptr<Kovan_FXComposite_ElementDef> stone(Kovan_FXComposite_NewKeyed(kKovanFXModel, H("Sample.Rubble.Stone")));
  auto& model = static_cast<Kovan_FXComposite_FlatDef&>(*stone);
  model.SetWord(kModelHash, H(kKovanSFXSampleBurstCaseModel));
  // Replaces the whole word, so the default element flags that NewCase keeps, with their static
  // body, are gone and just bit 6 is set.
  model.SetWord(kModelElementFlags, kReplicatedBody);
  AddGroupOfOne(chunks, kKovanSFXSampleRubble, *stone);
}

void AddGlassPane(Kovan_ChunkWriter& chunks) {
  std::unique_ptr<Kovan_FXComposite_ElementDef> strength(
      Kovan_FXComposite_NewKeyed(kKovanFXCounter, H("Sample.GlassPane.Strength")));
  auto& counter = static_cast<Kovan_FXComposite_FlatDef&>(*strength);
  // Start and maximum get the same 20, so the counter begins full.
  for (int32_t field : {kCounterStart, kCounterMaximum}) counter.SetFloat(field, 0, kKovanSFXSampleGlassStrength);
  AddGroupOfOne(chunks, kKovanSFXSampleGlassPane, *strength);
}

}  // namespace

// Draws the glow by measuring how far each pixel's centre lies from the middle of the image, as a
// share of half its width. The half-pixel shift keeps the disc symmetrical, with the middle
// falling between pixels 15 and 16. The four pixels around it are therefore the brightest, at 255
// * 0.956 * 0.956, or 233.
Kovan_TextureImage Kovan_SFXSample_GlowImage() {
  constexpr uint32_t kSize = kKovanSFXSampleGlowTextureSize;
  Kovan_TextureImage image = Kovan_TextureImage_Solid(kSize, kSize, 0x00FFFFFF);
  const float half = static_cast<float>(kSize) * 0.5f;
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      // The clamp must come before the squaring. In corner pixel (0, 0) the distance is 1.37, and
      // squaring the -0.37 left over would give an alpha of 35 where it has to be 0.
      const float left = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      const auto alpha = static_cast<uint32_t>(std::lround(255.0f * left * left));
      // Alpha is at most 255 and fills the top byte. The colour stays white even where alpha is 0,
      // so blending between pixels brings in no dark fringe.
      image.m_auPixels[y * kSize + x] = alpha << 24 | 0x00FFFFFFu;
    }
  }
  return image;
}

// Writes a skeleton, a bone box and a mesh under one shared name, the one the composites hash to
// find the model. The parts must agree on the bone count: one parent entry, one bind pose, one box
// and one bone list that holds bone 0.
void Kovan_SFXSample_AddBurstCase(Kovan_ChunkWriter& chunks) {
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = kKovanSFXSampleBurstCaseModel;
  // -1 marks the bone as a root, with no parent.
  skeleton.m_aiParents = {-1};
  skeleton.m_axBindPose = {{{0, 0, 0}, {}}};
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  // The same six numbers shape the bone's box and the drawn mesh, so what is seen and what is
  // measured stay equal.
  const float* b = kKovanSFXSampleBurstCaseBox;
  Kovan_AnimWriter_AddHsbb(chunks, kKovanSFXSampleBurstCaseModel,
                           {{{b[0], b[1], b[2], b[3], b[4], b[5]}, kKovanBoneBoxValid}});
  Kovan_PcModelDesc model;
  model.m_bFlag = true;  // triangle lists
  model.m_aauBoneLists = {{0}};
  Kovan_PcRender_AddBoneBox(model, 0, kKovanSFXSampleBurstCaseBox, kKovanSampleStoneMaterial);
  Kovan_PcRender_Add(chunks, 1, 0, 15, kKovanSFXSampleBurstCaseModel, Kovan_PcRender_Model(model));
}

// The five calls share nothing but the chunk writer. The order that matters lies outside: the
// corona's texture index needs the look's texture list to be written before this.
void Kovan_SFXSample_AddEffects(Kovan_ChunkWriter& chunks) {
  AddCorona(chunks);
  AddScorch(chunks);
  AddComposite(chunks);
  AddRubble(chunks);
  AddGlassPane(chunks);
}
