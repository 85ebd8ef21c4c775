// The level's lights from written "LITE" chunks, and the dynamic light pool with its
// tree and the nearest-light query against a brute-force walk over the same lights.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "tests/render/render_chunk_fixture.h"
#include "tools/render/Kovan_LightingChunkWriter.h"

namespace {

// Runs each test on a freshly started light system. Lights reach it in two ways: LoadLights writes
// a set into a chunk and loads it as level data, while the pool and query tests create records
// directly. Moved lights are taken up when a new frame begins, so the frame counter is shared
// state: SetUp saves it, NextFrame raises it, and TearDown puts it back once the light system is
// down.
class LightingLightsTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    frame_ = Kovan_Render_GetFrameStats().m_uFrameCounter;
    Kovan_Light_SystemInit();
  }
  void TearDown() override {
    Kovan_Light_SystemShutdown();
    Kovan_Render_GetFrameStats().m_uFrameCounter = frame_;
    RenderChunkFixture::TearDown();
  }
  // True only when the load succeeds and the log count is zero. The count is not cleared here, so
  // a test that has provoked log entries clears it before a load it expects to pass.
  bool LoadLights(const Kovan_LightSetDesc& lights, const std::string& name = "lights.kvr") {
    Kovan_ChunkWriter chunks;
    Kovan_LightingChunk_AddLights(chunks, lights);
    return Load(chunks, name) && Kovan_Render_GetLoadLogCount() == 0;
  }
  static void NextFrame() { ++Kovan_Render_GetFrameStats().m_uFrameCounter; }
  uint32_t frame_ = 0;
};

// Only x varies between definitions, so distances along the x axis are plain differences. The
// colour is on a 0 to 255 scale and sums to 350, which the expected weight below uses.
Kovan_LightDefinitionDesc Definition(float x, float radius, uint32_t flags) {
  Kovan_LightDefinitionDesc d;
  d.m_afPosition[0] = x;
  d.m_afColour[0] = 200.0f, d.m_afColour[1] = 100.0f, d.m_afColour[2] = 50.0f;
  d.m_fIntensity = 2.0f;
  d.m_fRadius = radius;
  d.m_uFlags = flags;
  return d;
}

// One definition for each outcome: plain, darkening (0x40), boxed (0x20), and one without 0x4,
// which gives no static light. They stand 20 apart with radii of at most 5, so a query at a single
// point meets no more than one of them.
Kovan_LightSetDesc FourDefinitions() {
  Kovan_LightSetDesc set;
  set.m_afAmbient[0] = 0.8f, set.m_afAmbient[1] = 0.6f, set.m_afAmbient[2] = 0.4f;
  Kovan_LightDefinitionDesc darkening = Definition(20.0f, 3.0f, 0x4 | 0x40);
  darkening.m_fDarkeningStrength = 1.0f;
  Kovan_LightDefinitionDesc boxed = Definition(40.0f, 5.0f, 0x4 | 0x20);
  // Low and high bound for each axis in turn. The sphere spans x from 35 to 45, so a minX of 38 in
  // the finished light can only have come from this box.
  const float box[6] = {38.0f, 39.0f, -1.0f, 1.0f, -1.0f, 1.0f};
  std::copy(std::begin(box), std::end(box), boxed.m_afBox);
  set.m_axDefinitions = {Definition(0.0f, 5.0f, 0x4), darkening, boxed, Definition(60.0f, 5.0f, 0)};
  return set;
}

TEST_F(LightingLightsTest, FourDefinitionsGiveThreeStaticLightsAndTheAmbient) {
  ASSERT_TRUE(LoadLights(FourDefinitions()));
  EXPECT_EQ(Kovan_Light_CountDefinitions(), 4);
  ASSERT_EQ(Kovan_Light_CountStatic(), 3);
  const Kovan_Light& plain = *Kovan_Light_GetStatic(0);
  const float scale = 2.0f / 255.0f * 0.5f;
  EXPECT_FLOAT_EQ(plain.m_xColour.x, 200.0f * scale);
  EXPECT_FLOAT_EQ(plain.m_xColour.y, 100.0f * scale);
  EXPECT_FLOAT_EQ(plain.m_xColour.z, 50.0f * scale);
  EXPECT_EQ(plain.m_uFlags, 0x1u | 0x20u);
  const Kovan_Light& darkening = *Kovan_Light_GetStatic(1);
  EXPECT_EQ(darkening.m_uFlags, 0x1u | 0x20u | 0x10u);
  EXPECT_FLOAT_EQ(darkening.m_xColour.x, 1.0f);
  const Kovan_Light& boxed = *Kovan_Light_GetStatic(2);
  EXPECT_EQ(boxed.m_uFlags, 0x1u | 0x20u | 0x8u);
  EXPECT_FLOAT_EQ(boxed.m_xBox.minX, 38.0f);
  // The ambient colour packed for the render objects' level light.
  EXPECT_EQ(Kovan_Light_GetAmbientPacked(), 0xCC9966u);
  // The ambient 0.8, 0.6 and 0.4 times 255 give 204, 153 and 102, the bytes CC, 99 and 66 with red
  // highest.
  EXPECT_EQ(Kovan_Render_GetLevelLightColour(), 0xCC9966u);

  // At the darkening region's centre the global factor falls to 0 and so do the getters.
  const Kovan_Vector3 centre{20.0f, 0.0f, 0.0f};
  Kovan_Light_GatherNearest(Kovan_Bounds::FromMinMax(centre, centre), centre, true, true, 32);
  EXPECT_FLOAT_EQ(Kovan_Light_GetGlobalFactor(), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Light_GetAmbientRed(), 0.0f);
  // A dynamic-only query leaves the factor as it was.
  const Kovan_Vector3 origin{0.0f, 0.0f, 0.0f};
  // The origin is 20 away from a darkening region of radius 3, so a query that worked the factor
  // out again would give 1 here instead of the kept 0.
  Kovan_Light_GatherNearest(Kovan_Bounds::FromMinMax(origin, origin), origin, false, true, 32);
  EXPECT_FLOAT_EQ(Kovan_Light_GetGlobalFactor(), 0.0f);
  // Near the plain light: weight (r + g + b) x (1 - d / radius); darkening untouched.
  const Kovan_Vector3 near{1.0f, 0.0f, 0.0f};
  const Kovan_NearestLightList& list =
      Kovan_Light_GatherNearest(Kovan_Bounds::FromMinMax(near, near), near, true, false, 32);
  ASSERT_EQ(list.m_iCount, 1);
  EXPECT_EQ(list.m_axEntries[0].m_pxLight, &plain);
  // In numbers: 350 x 2 / 255 x 0.5 is about 1.3725, and distance 1 within radius 5 leaves 0.8 of
  // it, about 1.098.
  EXPECT_FLOAT_EQ(list.m_axEntries[0].m_fWeight, 350.0f * scale * (1.0f - 1.0f / 5.0f));
  EXPECT_FLOAT_EQ(Kovan_Light_GetGlobalFactor(), 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Light_GetAmbientRed(), 0.8f);

  Kovan_Light_LevelReset();
  EXPECT_EQ(Kovan_Light_CountStatic(), 0);
  EXPECT_EQ(Kovan_Render_GetLevelLightColour(), 0u);
}

TEST_F(LightingLightsTest, PastTheCapTheFirst2048AreKeptAndTheLoadFails) {
  Kovan_LightSetDesc tooMany;
  tooMany.m_axDefinitions.assign(2049, Definition(0.0f, 1.0f, 0x4));
  Kovan_Render_ResetLoadLogCount();
  EXPECT_FALSE(LoadLights(tooMany));
  EXPECT_GT(Kovan_Render_GetLoadLogCount(), 0);
  // The two counts part here: the definitions up to the cap stay, yet no static light is made from
  // them, although each carries the 0x4 that would otherwise give one.
  EXPECT_EQ(Kovan_Light_CountDefinitions(), 2048);
  EXPECT_EQ(Kovan_Light_CountStatic(), 0);
}

TEST_F(LightingLightsTest, RefusedChunksLeaveNothingHalfBuilt) {
  Kovan_LightSetDesc overstated = FourDefinitions();
  overstated.m_iCountOverride = 5;  // one more than the chunk holds
  Kovan_LightSetDesc huge = FourDefinitions();
  // 33,554,432 x 108 is 3,623,878,656, above the signed limit of 2,147,483,647, so a signed
  // product turns negative and would compare as smaller than the body.
  huge.m_iCountOverride = 0x2000000;  // x 108 wraps a 32-bit product
  const struct {
    const char* name;
    Kovan_LightSetDesc set;
  } kCases[] = {{"count past the body", overstated}, {"huge count", huge}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Kovan_Render_ResetLoadLogCount();
    LoadLights(c.set);
    EXPECT_GT(Kovan_Render_GetLoadLogCount(), 0);
    // Leftover definitions would also spoil what follows, since a chunk is refused while the level
    // still has definitions: the next case and the load of first.kvr need an empty start.
    EXPECT_EQ(Kovan_Light_CountDefinitions(), 0);
    EXPECT_EQ(Kovan_Light_CountStatic(), 0);
  }
  // A second chunk while the level's definitions exist is refused; the first stays.
  Kovan_Render_ResetLoadLogCount();
  ASSERT_TRUE(LoadLights(FourDefinitions(), "first.kvr"));
  EXPECT_FALSE(LoadLights(FourDefinitions(), "second.kvr"));
  EXPECT_EQ(Kovan_Light_CountDefinitions(), 4);
  EXPECT_EQ(Kovan_Light_CountStatic(), 3);
}

TEST_F(LightingLightsTest, ThePoolHandsOutHandlesByBlock) {
  std::vector<Kovan_Light*> lights;
  for (int32_t i = 0; i < 16; ++i) lights.push_back(Kovan_Light_Create());
  EXPECT_EQ(lights[15]->m_iHandle, 15);
  // In one block a destroyed record's slot is the next handed out, with the creation
  // defaults but the old position until the caller sets it.
  lights[3]->m_xPosition = {7.0f, 8.0f, 9.0f};
  lights[3]->m_iProjectedCube = 12;
  Kovan_Light_Destroy(lights[3]);
  EXPECT_EQ(Kovan_Light_Find(3), nullptr);
  Kovan_Light* again = Kovan_Light_Create();
  EXPECT_EQ(again, lights[3]);
  // Handles are reused within a level: a handle or pointer kept from the destroyed light now names
  // the new one without any sign of the change.
  EXPECT_EQ(again->m_iHandle, 3);
  EXPECT_EQ(again->m_iProjectedCube, -1);
  EXPECT_FLOAT_EQ(again->m_xPosition.x, 7.0f);
  // The 17th live light opens a second block whose handles start at 16.
  lights.push_back(Kovan_Light_Create());
  EXPECT_EQ(lights[16]->m_iHandle, 16);
  EXPECT_EQ(Kovan_Light_CountPoolBlocks(), 2);
  EXPECT_EQ(Kovan_Light_Find(16), lights[16]);
  for (int32_t i = 0; i < 16; ++i) Kovan_Light_Destroy(lights[static_cast<size_t>(i)]);
  Kovan_Light_Destroy(lights[3]);  // no longer in use: nothing changes
  // An emptied block stays in the pool, so lights[3] still points at a record when it is destroyed
  // a second time.
  EXPECT_EQ(Kovan_Light_CountPoolBlocks(), 2);
  EXPECT_EQ(Kovan_Light_CountDynamic(), 1);
}

// A level reset clears the pool: handles kept from before it name nothing afterwards,
// however many lights are made again, and a new start of the system counts from 0.
TEST_F(LightingLightsTest, HandlesFromBeforeAResetNameNothingAfterIt) {
  std::vector<int32_t> before;
  for (int32_t i = 0; i < 20; ++i) before.push_back(Kovan_Light_Create()->m_iHandle);
  Kovan_Light_LevelReset();
  // As many lights are made as before, enough to fill one block of 16 and start a second. A lookup
  // that went by slot alone would therefore find a new light under an old handle.
  for (int32_t i = 0; i < 20; ++i) ASSERT_NE(Kovan_Light_Create(), nullptr);
  for (int32_t handle : before) EXPECT_EQ(Kovan_Light_Find(handle), nullptr) << handle;
  // The lookup gives null, so this also shows that destroying null leaves the 20 new lights alone.
  Kovan_Light_Destroy(Kovan_Light_Find(before[0]));
  EXPECT_EQ(Kovan_Light_CountDynamic(), 20);
  Kovan_Light_SystemShutdown();
  Kovan_Light_SystemInit();
  EXPECT_EQ(Kovan_Light_Create()->m_iHandle, 0);
}

// With green and blue at zero the brightness is the whole colour sum, so a light placed on the
// query point weighs exactly its brightness.
Kovan_Light* PlaceLight(const Kovan_Vector3& position, float radius, float brightness) {
  Kovan_Light* light = Kovan_Light_Create();
  light->m_xPosition = position;
  light->m_fRadius = radius;
  light->m_xColour = {brightness, 0.0f, 0.0f};
  light->m_uFlags = kKovanLightOn;
  return light;
}

TEST_F(LightingLightsTest, TheNearestListKeepsTheStrongestThirtyTwo) {
  const Kovan_Vector3 point{0.0f, 0.0f, 0.0f};
  const Kovan_Bounds box = Kovan_Bounds::FromMinMax({-1, -1, -1}, {1, 1, 1});
  // At brightness 100 this light would head the list if it were gathered, so a mistake could not
  // go unnoticed.
  PlaceLight(point, 0.0f, 100.0f);  // radius 0: never gathered
  for (int32_t i = 0; i < 32; ++i) PlaceLight(point, 10.0f, 1.0f);
  PlaceLight(point, 10.0f, 1.0f);  // an equal 33rd: dropped
  const Kovan_NearestLightList& list = Kovan_Light_GatherNearest(box, point, false, true, 32);
  EXPECT_EQ(list.m_iCount, 32);
  EXPECT_FLOAT_EQ(list.m_fTotalWeight, 32.0f);
  for (int32_t i = 0; i < list.m_iCount; ++i) EXPECT_GT(list.m_axEntries[i].m_pxLight->m_fRadius, 0.0f);
  // Weight 2 pushes out one of the 32 lights of weight 1, so the total becomes 2 + 31 = 33. No
  // frame has passed since the last query: a newly created light has to be found at once.
  const Kovan_Light* strong = PlaceLight(point, 10.0f, 2.0f);
  const Kovan_NearestLightList& again = Kovan_Light_GatherNearest(box, point, false, true, 4);
  EXPECT_EQ(again.m_iCount, 4);
  EXPECT_EQ(again.m_axEntries[0].m_pxLight, strong);
  EXPECT_FLOAT_EQ(again.m_fTotalWeight, 33.0f);  // of all 32 kept, not of the 4 returned
}

std::vector<float> BruteForceWeights(const std::vector<Kovan_Light*>& lights, const Kovan_Bounds& box,
                                     const Kovan_Vector3& point) {
  std::vector<float> weights;
  for (const Kovan_Light* light : lights) {
    // Lights are chosen by box against box, not by distance to the point. One with radius 5 at
    // distance 12 can still overlap a box reaching 10 each way; it then enters the list with
    // weight 0 and counts towards its length.
    if (light->m_fRadius <= 0.0f || !light->SphereBox().Overlaps(box)) continue;
    const float f = std::max(0.0f, 1.0f - (point - light->m_xPosition).Length() / light->m_fRadius);
    weights.push_back((light->m_xColour.x + light->m_xColour.y + light->m_xColour.z) * f);
  }
  // Sorting through reverse iterators puts the largest first, so the cut to 32 drops the weakest.
  std::sort(weights.rbegin(), weights.rend());
  if (weights.size() > 32) weights.resize(32);
  return weights;
}

TEST_F(LightingLightsTest, QueriesMatchBruteForceOverFiveHundredLights) {
  struct Layout {
    const char* name;
    Kovan_Vector3 (*place)(std::mt19937& random, int32_t index);
  };
  const Layout kLayouts[] = {{"spread",
                              [](std::mt19937& random, int32_t) {
                                std::uniform_real_distribution<float> u(-100.0f, 100.0f);
                                return Kovan_Vector3{u(random), u(random), u(random)};
                              }},
                             // Every split leaves one light apart from the rest: the deepest tree there is.
                             {"lopsided", [](std::mt19937&, int32_t index) {
                                // x doubles with each index, from 1e-20 up to about 6.6e15. The
                                // remainder by 120 keeps the power of two within a float's range,
                                // and y separates the lights that share an x.
                                return Kovan_Vector3{std::ldexp(1.0f, index % 120) * 1e-20f,
                                                     static_cast<float>(index) * 1e-3f, 0.0f};
                              }}};
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    // Clears the lights of the layout before, which the new vector does not hold and the
    // brute-force walk would therefore miss.
    Kovan_Light_LevelReset();
    std::mt19937 random(41);
    std::uniform_real_distribution<float> radius(1.0f, 40.0f), colour(0.1f, 2.0f), probe(-100.0f, 100.0f);
    std::vector<Kovan_Light*> lights;
    // The random draws are arguments of one call, and the language leaves their order open, so the
    // lights may differ between compilers. The test still holds because the expected weights are
    // computed from the finished records.
    for (int32_t i = 0; i < 500; ++i)
      lights.push_back(PlaceLight(layout.place(random, i), radius(random), colour(random)));
    for (int32_t frame = 0; frame < 2; ++frame) {
      // The brute-force walk reads positions directly, so from the second pass on the tree must
      // have followed the move made at the end of the pass before.
      NextFrame();
      // One leaf for each of the 500 lights and 499 inner nodes joining them in pairs.
      EXPECT_EQ(Kovan_Light_GetTree().NodeCount(), 999);
      for (int32_t q = 0; q < 200; ++q) {
        const Kovan_Vector3 point{probe(random), probe(random), probe(random)};
        const Kovan_Vector3 reach{10.0f, 10.0f, 10.0f};
        const Kovan_Bounds box = Kovan_Bounds::FromMinMax(point - reach, point + reach);
        const Kovan_NearestLightList& list = Kovan_Light_GatherNearest(box, point, false, true, 32);
        const std::vector<float> expected = BruteForceWeights(lights, box, point);
        ASSERT_EQ(list.m_iCount, static_cast<int32_t>(expected.size()));
        for (int32_t i = 0; i < list.m_iCount; ++i)
          EXPECT_FLOAT_EQ(list.m_axEntries[i].m_fWeight, expected[i]);
      }
      // Moved lights are followed by the next frame's refit.
      for (Kovan_Light* light : lights) light->m_xPosition.z += 5.0f;
    }
  }
}

}  // namespace
