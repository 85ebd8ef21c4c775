// The special effects' hot paths, each beside a baseline doing the same work. A decal
// box against 1,000 level triangles (the facing test first, then the six-plane clip)
// beside clipping every triangle through the six planes. 1,000 coronas culled and grouped
// by texture into batches beside culling each and handing it on alone. Message 176
// placements coded as bits beside copying the raw placement records. A 32-entry message
// 175 of collision effects coded and read back beside copying its raw entries. 1,000
// composite coronas taking their group's modulator each frame (worked out once for all of
// them) beside setting the same 1,000 colours straight.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/fx/Kovan_CollisionFX_Message.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_CoronaRender.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_DecalMessage.h"
#include "engine/fx/Kovan_FXComposite_Element.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr int kTriangles = 1000;
constexpr int kCoronas = 1000;
constexpr int kPlacements = 32;

// A floor of triangles under the box, half of them facing away.
std::vector<Kovan_DecalTriangle> Floor() {
  // Triangles stand on a grid of 40 columns and 25 rows, 0.1 apart: x runs from -2.0 to 1.9 and z
  // from -1.25 to 1.15. The integer division i / 40 picks the row.
  std::vector<Kovan_DecalTriangle> triangles;
  for (int i = 0; i < kTriangles; ++i) {
    const float x = static_cast<float>(i % 40) * 0.1f - 2.0f, z = static_cast<float>(i / 40) * 0.1f - 1.25f;
    Kovan_DecalTriangle t{{{x, 0.0f, z}, {x, 0.0f, z + 0.1f}, {x + 0.1f, 0.0f, z}}};
    // Swapping two corners reverses the winding and so the normal. With the corners as listed the
    // normal points up (+y); for odd i it points down. A row has 40 triangles, so whole columns
    // alternate.
    if (i % 2 == 1) std::swap(t.m_axCorners[1], t.m_axCorners[2]);
    triangles.push_back(t);
  }
  return triangles;
}

// The axes have unit length, so the half sizes are in world units: a footprint of 1 x 1 and a
// depth of 0.1. The third axis points down and is the cross product of the first two; changing one
// axis means keeping the three perpendicular.
Kovan_DecalBox Box() {
  Kovan_DecalBox box;
  box.m_axAxes[0] = {1.0f, 0.0f, 0.0f};
  box.m_axAxes[1] = {0.0f, 0.0f, 1.0f};
  box.m_axAxes[2] = {0.0f, -1.0f, 0.0f};
  box.m_afHalf[0] = box.m_afHalf[1] = 0.5f;
  box.m_afHalf[2] = 0.05f;
  return box;
}

void BM_DecalAgainstLevelTriangles(benchmark::State& state) {
  const std::vector<Kovan_DecalTriangle> triangles = Floor();
  const Kovan_DecalBox box = Box();
  const Kovan_DecalVariant variant;
  // Handing the result to DoNotOptimize keeps the compiler from dropping the call. Building and
  // freeing that result is part of the time.
  for (auto _ : state) benchmark::DoNotOptimize(Kovan_Decal_ClipTriangles(box, variant, triangles));
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_DecalAgainstLevelTriangles);

void BM_DecalClipEveryTriangle(benchmark::State& state) {
  const std::vector<Kovan_DecalTriangle> triangles = Floor();
  const Kovan_DecalBox box = Box();
  for (auto _ : state) {
    size_t kept = 0;
    for (const Kovan_DecalTriangle& triangle : triangles) {
      // The polygon starts as the bare triangle, with positions only. Cutting a convex polygon by
      // a plane adds at most one corner, so six cuts leave nine at most.
      Kovan_DecalPolygon polygon(3);
      for (int k = 0; k < 3; ++k) polygon[static_cast<size_t>(k)].m_xPosition = triangle.m_axCorners[k];
      // Each axis and its negation, with the same half size, give two opposite faces of the box;
      // three axes make six planes. There is no early way out for a polygon that has become empty,
      // so each triangle pays for all six calls.
      for (int axis = 0; axis < 3; ++axis) {
        polygon = Kovan_Decal_ClipPolygon(polygon, box.m_xCentre, box.m_axAxes[axis], box.m_afHalf[axis]);
        polygon = Kovan_Decal_ClipPolygon(polygon, box.m_xCentre, -box.m_axAxes[axis], box.m_afHalf[axis]);
      }
      // This adds up corners, not triangles; the sum is there so that the clipping has a result
      // that is used.
      kept += polygon.size();
    }
    benchmark::DoNotOptimize(kept);
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_DecalClipEveryTriangle);

// Sets up the global camera, the coronas' switch and the corona pool for one benchmark, and shuts
// the coronas down when it goes out of scope. Copying is deleted because a copy's destructor would
// shut them down a second time. The camera and the switch keep their values afterwards.
class CoronaScene {
 public:
  CoronaScene() {
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetViewCount(1);
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_SetHorizontalFov(1.5f, 1.0f);
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchCoronas] = true;
    // The coronas are initialised before the first handle is created from the pool.
    Kovan_Coronas_Init();
    for (int i = 0; i < kCoronas; ++i) {
      const int32_t handle = Kovan_CoronaPool_Create();
      // Twenty to a row and fifty rows deep: x runs from -10 to 9 and z from 5 to 54, so corona
      // 999 stands at (9, 0, 54).
      Kovan_Corona_SetPosition(handle,
                               {static_cast<float>(i % 20) - 10.0f, 0.0f, 5.0f + static_cast<float>(i / 20)});
      Kovan_Corona_SetSize(handle, 0.5f);
      // Textures cycle 0, 1, 2, 3, so each has 250 coronas and no two created in succession share
      // one. Batches have to be gathered across the pool instead of falling out of the creation
      // order.
      Kovan_Corona_SetTexture(handle, i % 4);
    }
  }
  ~CoronaScene() { Kovan_Coronas_Shutdown(); }
  CoronaScene(const CoronaScene&) = delete;
  CoronaScene& operator=(const CoronaScene&) = delete;
};

int g_iHanded = 0;
// The common end of both corona benchmarks: the batched one arrives here with a batch's count, the
// other with 1 for each corona.
void Hand(int32_t, int32_t count) { g_iHanded += count; }

void BM_CoronasBatched(benchmark::State& state) {
  const CoronaScene scene;
  Kovan_Coronas_SetFlushObserver(Hand);
  for (auto _ : state) Kovan_Coronas_Render();
  // The observer is removed before the scene is destroyed, so no later rendering or shutdown
  // reports to it.
  Kovan_Coronas_SetFlushObserver(nullptr);
  state.SetItemsProcessed(state.iterations() * kCoronas);
}
BENCHMARK(BM_CoronasBatched);

void BM_CoronasOneEach(benchmark::State& state) {
  const CoronaScene scene;
  // The view is worked out once, outside the timing, because the camera does not move during the
  // loop.
  const Kovan_CoronaView view = Kovan_CoronaView_Of(*Kovan_RenderCamera_GetCurrent());
  for (auto _ : state) {
    Kovan_CoronaPool_ForEach([&view](Kovan_Corona& corona) {
      // The cheap way out comes first: a corona outside the view never has its intensity computed.
      // Only those with an intensity above zero are handed on.
      if (Kovan_Corona_IsInView(corona, view) && Kovan_Corona_Intensity(corona, view) > 0.0f)
        Hand(corona.m_iTexture, 1);
    });
  }
  state.SetItemsProcessed(state.iterations() * kCoronas);
}
BENCHMARK(BM_CoronasOneEach);

std::vector<Kovan_DecalPlacement> Placements() {
  // Fields not set below keep their defaults. Set ids run from 0 to 31 and sizes from 0.5 to 3.6,
  // so the records differ from one another.
  std::vector<Kovan_DecalPlacement> placements(kPlacements);
  for (int i = 0; i < kPlacements; ++i) {
    placements[static_cast<size_t>(i)].m_uSetId = static_cast<uint32_t>(i);
    placements[static_cast<size_t>(i)].m_fSize = 0.5f + static_cast<float>(i) * 0.1f;
    placements[static_cast<size_t>(i)].m_xPosition = {static_cast<float>(i), -1.0f, 3.0f};
  }
  return placements;
}

void BM_DecalMessagesCoded(benchmark::State& state) {
  const std::vector<Kovan_DecalPlacement> placements = Placements();
  for (auto _ : state) {
    for (const Kovan_DecalPlacement& placement : placements) {
      // Each placement is a message of its own, and its payload is written, read back and freed
      // within the timed loop.
      const std::vector<uint8_t> payload = Kovan_DecalMessage_Write(placement);
      benchmark::DoNotOptimize(
          Kovan_DecalMessage_Read(payload.data(), static_cast<uint32_t>(payload.size())));
    }
  }
  state.SetItemsProcessed(state.iterations() * kPlacements);
}
BENCHMARK(BM_DecalMessagesCoded);

void BM_DecalMessagesRawCopy(benchmark::State& state) {
  const std::vector<Kovan_DecalPlacement> placements = Placements();
  for (auto _ : state) {
    for (const Kovan_DecalPlacement& placement : placements) {
      // The raw copy allocates a buffer for each placement as well, so that the comparison is
      // about coding against copying and not about allocation.
      std::vector<uint8_t> payload(sizeof(placement));
      std::memcpy(payload.data(), &placement, sizeof(placement));
      Kovan_DecalPlacement read;
      // The cast to void pointer marks the overwriting of a class object's bytes as intended.
      std::memcpy(static_cast<void*>(&read), payload.data(), sizeof(read));
      benchmark::DoNotOptimize(read);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPlacements);
}
BENCHMARK(BM_DecalMessagesRawCopy);

// Half started (sound and particles), half only moved, as a busy frame's changes are.
std::vector<Kovan_CollisionFX_Entry> CollisionEntries() {
  std::vector<Kovan_CollisionFX_Entry> entries(kKovanCollisionFXMaxEntries);
  for (size_t i = 0; i < entries.size(); ++i) {
    Kovan_CollisionFX_Entry& entry = entries[i];
    // Keys count up from 100000, so no two entries share one.
    entry.m_uKeyA = 100000 + static_cast<uint32_t>(i);
    // Even entries carry the two started flags, odd ones the moved and direction flags. The fields
    // below are filled in for both kinds, so the state alone tells them apart.
    entry.m_uState = i % 2 == 0 ? kKovanCollisionFXSoundStarted | kKovanCollisionFXParticlesStarted
                                : kKovanCollisionFXMoved | kKovanCollisionFXDirectionChanged;
    entry.m_uSound = 11;
    entry.m_fVolume = 0.5f;
    entry.m_uParticles = 12;
    entry.m_xPosition = {static_cast<float>(i), -1.0f, 3.0f};
    entry.m_xDirection = {0.0f, -1.0f, 0.0f};
  }
  return entries;
}

void BM_CollisionMessageCoded(benchmark::State& state) {
  const std::vector<Kovan_CollisionFX_Entry> entries = CollisionEntries();
  for (auto _ : state) {
    // All entries travel in a single payload, unlike the decals with one each; the item count is
    // still taken per entry.
    const std::vector<uint8_t> payload = Kovan_CollisionFXMessage_Write(entries);
    benchmark::DoNotOptimize(
        Kovan_CollisionFXMessage_Read(payload.data(), static_cast<uint32_t>(payload.size())));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
}
BENCHMARK(BM_CollisionMessageCoded);

void BM_CollisionMessageRawCopy(benchmark::State& state) {
  const std::vector<Kovan_CollisionFX_Entry> entries = CollisionEntries();
  const size_t bytes = entries.size() * sizeof(Kovan_CollisionFX_Entry);
  for (auto _ : state) {
    std::vector<uint8_t> payload(bytes);
    std::memcpy(payload.data(), entries.data(), bytes);
    // The vector first builds its entries with default values and is then overwritten; that
    // construction is part of the baseline's time.
    std::vector<Kovan_CollisionFX_Entry> read(entries.size());
    std::memcpy(static_cast<void*>(read.data()), payload.data(), bytes);
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
}
BENCHMARK(BM_CollisionMessageRawCopy);

}  // namespace

namespace {

// Keys of the three definitions. The group lists its children by key and the root element is
// created by key, so they must differ from one another; kWarmUp is the modulator's.
constexpr uint32_t kModulatedGroup = 1, kWarmUp = 2, kModulatedGlow = 3;
// The first two are bits of the modulator's flags, together 3; the last is a bit of the glow's own
// flag word, value 8. They belong to different words and must not be mixed.
constexpr uint32_t kModulatorColour = 1u << 1, kModulatorJitter = 1u << 0, kGlowModulatedColour = 1u << 3;
constexpr int32_t kGlowColour = 4, kGlowFlags = 5;

// A group of one jittering, colour-cycling modulator and 999 coronas it colours.
class ModulatedComposite {
 public:
  // The steps build on each other: the kinds are registered before definitions of them are made,
  // all three definitions exist before the root is created by key, and the element has its
  // parameters, is bound and is placed before the first update.
  ModulatedComposite() {
    Kovan_StaticRegistrations_Register(Kovan_FXComposite_EngineKinds());
    auto* modulator = static_cast<Kovan_FXComposite_ModulatorDef*>(Define(kKovanFXModulator, kWarmUp));
    modulator->m_uFlags = kModulatorColour | kModulatorJitter;
    const float colours[8] = {0.2f, 0.4f, 0.6f, 1.0f, 1.0f, 0.8f, 0.6f, 1.0f};
    // The 2 counts samples, not floats: eight floats make two colours of four, while the jitter
    // has one float a sample. Both jitter samples are 0.5.
    modulator->m_xColour.SetSamples(colours, 2, 0.0f, 1.0f);
    const float jitters[2] = {0.5f, 0.5f};
    modulator->m_xJitter.SetSamples(jitters, 2, 0.0f, 1.0f);
    auto* glow = static_cast<Kovan_FXComposite_FlatDef*>(Define(kKovanFXCorona, kModulatedGlow));
    glow->SetWord(kGlowFlags, kGlowModulatedColour);
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Define(kKovanFXGroup, kModulatedGroup));
    // All 1,000 slots are first given the glow, then slot 0 is replaced by the modulator. That
    // leaves 999 coronas, with the modulator ahead of them in the list.
    group->m_auChildren.assign(kCoronas, kModulatedGlow);
    group->m_auChildren[0] = kWarmUp;
    // The override is the address of a member, so the object must stay where it is while the
    // override is set; this is one reason copying is deleted. The destructor takes the override
    // away before the member is gone.
    Kovan_PFX_SetFrameTimesOverride(&m_xTimes);
    m_pxRoot = Kovan_FXComposite_CreateElement(kModulatedGroup);
    const uint32_t every = kKovanFXParamEvery;
    m_pxRoot->SetParameters(Kovan_FxParamList::Of(1, &every));
    Kovan_FXBuildCounts counts;
    m_pxRoot->Bind(nullptr, counts);
    m_pxRoot->Place({0.0f, 0.0f, 10.0f}, Kovan_Matrix33::Identity());
  }
  ~ModulatedComposite() {
    // The element goes before the definitions it was created from. Clearing the pool last leaves
    // no coronas behind for the next benchmark.
    Kovan_FXComposite_ReleaseElement(m_pxRoot);
    Kovan_FXComposite_ClearDefinitions();
    Kovan_PFX_SetFrameTimesOverride(nullptr);
    Kovan_CoronaPool_Clear();
  }
  ModulatedComposite(const ModulatedComposite&) = delete;
  ModulatedComposite& operator=(const ModulatedComposite&) = delete;

  void NextFrame() {
    // The frame number and the clock move on together, by one frame at 60 a second, so each update
    // sees a new frame at a later time.
    ++m_xTimes.m_uFrame;
    m_xTimes.m_fGameClock += 1.0f / 60.0f;
  }
  Kovan_FXComposite_Element& Root() { return *m_pxRoot; }

 private:
  // The kind decides which class the definition really has, and callers cast the returned base
  // pointer to it, so the kind passed and the cast must match. Kind and key are set before the
  // definition is added; callers go on filling it in afterwards through the same pointer.
  static Kovan_FXComposite_ElementDef* Define(uint32_t kind, uint32_t key) {
    Kovan_FXComposite_ElementDef* definition = Kovan_FXComposite_NewEngineDefinition(kind);
    definition->m_uKind = kind;
    definition->m_uKey = key;
    Kovan_FXComposite_AddDefinition(definition);
    return definition;
  }

  Kovan_PFX_FrameTimes m_xTimes;
  Kovan_FXComposite_Element* m_pxRoot = nullptr;
};

void BM_ModulatedCompositeCoronas(benchmark::State& state) {
  ModulatedComposite composite;
  for (auto _ : state) {
    composite.NextFrame();
    composite.Root().Update();
  }
  // One of the children is the modulator, so 999 coronas are counted, as many as the baseline
  // colours.
  state.SetItemsProcessed(state.iterations() * (kCoronas - 1));
}
BENCHMARK(BM_ModulatedCompositeCoronas);

void BM_CoronaColoursSetStraight(benchmark::State& state) {
  std::vector<int32_t> handles;
  // Starting at 1 gives 999 handles, matching the composite's coronas. They are created outside
  // the timing.
  for (int i = 1; i < kCoronas; ++i) handles.push_back(Kovan_CoronaPool_Create());
  float shade = 0.0f;
  for (auto _ : state) {
    // The shade climbs by 0.01 and returns to 0 once it has reached 1, so the colours change with
    // each iteration. The test comes before the addition, so it can pass 1 slightly: 0.995 would
    // become 1.005.
    shade = shade < 1.0f ? shade + 0.01f : 0.0f;
    for (const int32_t handle : handles) Kovan_Corona_SetColour(handle, shade, shade * 0.8f, shade * 0.6f);
  }
  Kovan_CoronaPool_Clear();
  state.SetItemsProcessed(state.iterations() * (kCoronas - 1));
}
BENCHMARK(BM_CoronaColoursSetStraight);

}  // namespace

BENCHMARK_MAIN();
