// Probe samples from written "GISN" chunks against a brute-force search, the per-object
// probe cache, the light set, and fog: the settings' arithmetic, the "FOG " chunk, the
// fog stream and the fog texture on the software device.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/lighting_fixture.h"
#include "tests/render/render_chunk_fixture.h"
#include "tools/render/Kovan_LightingChunkWriter.h"

namespace {

// Starts the lighting data for each test and stops it before the chunk fixture goes down. Probe
// tests load their samples through LoadProbes, which passes only when the load succeeds with
// nothing logged, and then compare the engine's answers with sums worked out here. The data alone
// needs no device: tests that read textures or effects start one themselves and must stop it
// before they end.
class LightingProbesFogTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    LightingTest_StartData();
  }
  void TearDown() override {
    LightingTest_StopData();
    RenderChunkFixture::TearDown();
  }
  bool LoadProbes(int32_t version, const std::vector<Kovan_ProbeSampleDesc>& samples) {
    Kovan_ChunkWriter chunks;
    Kovan_LightingChunk_AddProbes(chunks, version, samples);
    return Load(chunks) && Kovan_Render_GetLoadLogCount() == 0;
  }
};

// The same count and seed give the same samples on every run, so a failing query can be repeated.
std::vector<Kovan_ProbeSampleDesc> GeneratedSamples(int32_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> position(-50.0f, 50.0f), term(-1.0f, 1.0f);
  std::vector<Kovan_ProbeSampleDesc> samples(static_cast<size_t>(count));
  for (Kovan_ProbeSampleDesc& s : samples) {
    for (float& v : s.m_afPosition) v = position(random);
    for (float& v : s.m_afCoefficients) v = term(random);
  }
  return samples;
}

// The 6 nearest of every stored sample but index 0, averaged by 1 / (s + 0.001).
Kovan_Lighting_CoefficientSet BruteForce(const std::vector<Kovan_ProbeSampleDesc>& stored,
                                         const Kovan_Vector3& p) {
  std::vector<std::pair<float, size_t>> distances;
  // The tree's root is index 1 and the search never reaches index 0, so counting that record here
  // would give a different six.
  for (size_t i = 1; i < stored.size(); ++i) {
    const Kovan_Vector3 at{stored[i].m_afPosition[0], stored[i].m_afPosition[1], stored[i].m_afPosition[2]};
    distances.push_back({(p - at).LengthSquared(), i});
  }
  std::sort(distances.begin(), distances.end());
  Kovan_Lighting_CoefficientSet out;
  float total = 0.0f;
  for (size_t n = 0; n < 6 && n < distances.size(); ++n) {
    // The first member is the squared distance. The 0.001 keeps the weight finite for a point
    // lying on a sample: 1000 there, against about 0.999 at distance 1.
    const float weight = 1.0f / (distances[n].first + 0.001f);
    total += weight;
    for (int32_t t = 0; t < 12; ++t) out.m_af[t] += weight * stored[distances[n].second].m_afCoefficients[t];
  }
  // Makes the weights add up to one. At least two stored records are needed, since index 0 is
  // skipped and the total would otherwise stay 0.
  for (float& v : out.m_af) v /= total;
  return out;
}

TEST_F(LightingProbesFogTest, TheSampleSetMatchesBruteForceAtAThousandPoints) {
  const std::vector<Kovan_ProbeSampleDesc> samples = GeneratedSamples(255, 7);
  ASSERT_TRUE(LoadProbes(3, samples));
  ASSERT_EQ(Kovan_Lighting_ProbeTree::GetCount(), 256);
  // The comparison needs the records as the tool arranges them, with the extra one at index 0 that
  // brings 255 samples to 256, not the list as generated.
  const std::vector<Kovan_ProbeSampleDesc> stored = Kovan_LightingChunk_ArrangeProbes(samples);
  std::mt19937 random(11);
  // Reaches 10 past the samples' range of 50, so points outside the whole set are tried as well.
  std::uniform_real_distribution<float> position(-60.0f, 60.0f);
  for (int32_t q = 0; q < 1000; ++q) {
    const Kovan_Vector3 point{position(random), position(random), position(random)};
    Kovan_Lighting_CoefficientSet found;
    Kovan_Lighting_ProbeTree::SampleSet(&found, point);
    const Kovan_Lighting_CoefficientSet expected = BruteForce(stored, point);
    for (int32_t t = 0; t < 12; ++t)
      ASSERT_NEAR(found.m_af[t], expected.m_af[t], 1e-4f) << q << " term " << t;
  }
}

TEST_F(LightingProbesFogTest, SmallSetsAndAPointOnASample) {
  // Without samples: zero but -1 in the y terms.
  Kovan_Lighting_CoefficientSet none;
  Kovan_Lighting_ProbeTree::SampleSet(&none, {});
  // Term 0 of a channel is the constant and terms 1 to 3 are x, y and z, so index 2 is the y term.
  for (int32_t channel = 0; channel < 3; ++channel) EXPECT_FLOAT_EQ(none.At(channel, 2), -1.0f);
  // Two stored samples: only the root (index 1) is reached.
  std::vector<Kovan_ProbeSampleDesc> one = GeneratedSamples(1, 3);
  ASSERT_TRUE(LoadProbes(2, one));
  Kovan_Lighting_CoefficientSet set;
  // With a single sample its weight cancels out, w x c / w = c, so even from 1000 away the result
  // is that sample's own coefficients.
  Kovan_Lighting_ProbeTree::SampleSet(&set, {1000.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(set.m_af[0], one[0].m_afCoefficients[0]);
}

TEST_F(LightingProbesFogTest, RefusedProbeChunksChangeNothing) {
  ASSERT_TRUE(LoadProbes(3, GeneratedSamples(7, 5)));
  std::vector<Kovan_ProbeSampleDesc> axisThree = Kovan_LightingChunk_ArrangeProbes(GeneratedSamples(7, 6));
  // The split axis sits in the two lowest bits of the y coordinate. Setting both gives 3, which
  // names no axis, while the position itself moves only in its last digits.
  axisThree[2].m_afPosition[1] =
      std::bit_cast<float>(std::bit_cast<uint32_t>(axisThree[2].m_afPosition[1]) | 3u);
  Kovan_ByteWriter axisBody;
  // The body is this zero and then 8 records of 15 floats, 4 + 8 x 60 = 484 bytes. A header that
  // claims 9 records would need 544.
  axisBody.U32(0);
  for (const Kovan_ProbeSampleDesc& s : axisThree) {
    for (float v : s.m_afPosition) axisBody.F32(v);
    for (float v : s.m_afCoefficients) axisBody.F32(v);
  }
  const struct {
    const char* name;
    int32_t version;
    uint32_t flags;
    uint32_t count;
    Kovan_Bytes body;
  } kCases[] = {{"version 4", 4, 2, 8, axisBody.Bytes()},
                {"without flag bit 1", 3, 1, 8, axisBody.Bytes()},
                {"no samples", 3, 2, 0, {}},
                {"more samples than the chunk", 3, 2, 9, axisBody.Bytes()},
                {"split axis 3", 3, 2, 8, axisBody.Bytes()}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Kovan_Render_ResetLoadLogCount();
    Kovan_ChunkWriter chunks;
    // Written by hand and not through LoadProbes, so that the header's version, flags and count
    // can disagree with the body.
    chunks.Add("GISN", c.version, {c.flags, c.count}, c.body);
    Load(chunks);
    EXPECT_GT(Kovan_Render_GetLoadLogCount(), 0);
    EXPECT_EQ(Kovan_Lighting_ProbeTree::GetCount(), 8);
  }
}

TEST_F(LightingProbesFogTest, AProbeSampleKeepsItsCacheForShortMoves) {
  ASSERT_TRUE(LoadProbes(3, GeneratedSamples(15, 9)));
  Kovan_Lighting_ProbeSample sample(true, true);
  sample.SetPosition({1.0f, 2.0f, 3.0f});
  sample.Apply(true, false);
  EXPECT_TRUE(sample.IsSampleCached());
  EXPECT_FALSE(sample.IsLightCached());
  sample.SetPosition({1.09f, 2.0f, 3.0f});
  // A move of 0.09 is ignored altogether: the old position is kept, and with it the cached set
  // that was computed there.
  EXPECT_FLOAT_EQ(sample.GetPosition().x, 1.0f);
  EXPECT_TRUE(sample.IsSampleCached());
  // Only 0.09 from the last position passed in, but 0.18 from the one that was kept. Distance is
  // measured from the kept position, so small steps add up and in the end drop the cache.
  sample.SetPosition({1.18f, 2.0f, 3.0f});
  EXPECT_FLOAT_EQ(sample.GetPosition().x, 1.18f);
  EXPECT_FALSE(sample.IsSampleCached());

  // Apply publishes the sets; asking for both computes the light set too.
  Kovan_Light* light = Kovan_Light_Create();
  light->m_xPosition = {1.18f, 2.0f, 5.18f};
  light->m_fRadius = 4.0f;
  light->m_xColour = {1.0f, 0.5f, 0.25f};
  sample.Apply(true, true);
  EXPECT_TRUE(sample.IsLightCached());
  const Kovan_Lighting_Published& published = Kovan_Lighting_GetPublished();
  // The light is 2.18 away along +z: f = 1 - 2.18 / 4.
  const float f = 1.0f - 2.18f / 4.0f;
  EXPECT_NEAR(published.m_xLight.At(0, 0), f * 4.0f / 17.0f, 1e-5f);
  EXPECT_NEAR(published.m_xLight.At(0, 3), f * 8.0f / 17.0f, 1e-5f);
  EXPECT_NEAR(published.m_xLight.At(1, 3), 0.5f * f * 8.0f / 17.0f, 1e-5f);
  // The light is straight along z from the point, which leaves nothing for the x term.
  EXPECT_FLOAT_EQ(published.m_xLight.At(0, 1), 0.0f);
  for (int32_t t = 0; t < 12; ++t)
    EXPECT_FLOAT_EQ(published.m_xSum.m_af[t], published.m_xSample.m_af[t] + published.m_xLight.m_af[t]);
  // A light whose range just reaches the point adds nothing.
  light->m_xPosition = {0.0f, 0.0f, 8.0f};
  light->m_fRadius = 3.0f;
  // Position and radius were written straight into the record and no frame has passed, so without
  // a change to the set the queries below could still use the light's old bounds.
  Kovan_Light_Destroy(Kovan_Light_Create());  // the set changed: the tree is rebuilt
  Kovan_Lighting_CoefficientSet edge;
  Kovan_Lighting_LightSet(&edge, {0.0f, 0.0f, 5.0f});
  EXPECT_FLOAT_EQ(edge.At(0, 0), 0.0f);
  // Now 2.5 away within radius 3, so f is 1 - 2.5 / 3, about 0.167. At z = 5 the distance equals
  // the radius and f is exactly 0.
  Kovan_Lighting_LightSet(&edge, {0.0f, 0.0f, 5.5f});
  EXPECT_GT(edge.At(0, 0), 0.0f);
}

// The set's light direction: the summed (x, y, z) terms of its three channels made unit
// length, a set without direction terms left at zero.
TEST(LightingDirectionTest, TheDirectionIsTheChannelsSummedTermsMadeUnitLength) {
  struct Case {
    const char* what;
    float terms[3][3];  // x, y, z per channel
    Kovan_Vector3 direction;
  };
  // The second case sums to (3, 2, 0), whose length is the root of 13, about 3.606, giving 0.832
  // and 0.555. The third sums to zero, which has no length to divide by and has to come back as
  // zero.
  const Case cases[] = {
      {"one channel", {{0, 0, 2}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 1}},
      {"three channels summed", {{1, 0, 0}, {0, 2, 0}, {2, 0, 0}}, {0.8320503f, 0.5547002f, 0}},
      {"channels cancelling", {{1, -1, 0}, {-1, 1, 0}, {0, 0, 0}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Lighting_CoefficientSet set;
    for (int32_t channel = 0; channel < 3; ++channel) {
      set.At(channel, 0) = 5.0f;  // the constants play no part
      for (int32_t axis = 0; axis < 3; ++axis) set.At(channel, axis + 1) = c.terms[channel][axis];
    }
    const Kovan_Vector3 d = Kovan_Math_LinearRgbDirection(set);
    EXPECT_NEAR(d.x, c.direction.x, 1e-6f);
    EXPECT_NEAR(d.y, c.direction.y, 1e-6f);
    EXPECT_NEAR(d.z, c.direction.z, 1e-6f);
  }
}

TEST_F(LightingProbesFogTest, FogSettingsArithmetic) {
  Kovan_FogSettings fog;
  // Half way up the ramp at 137.5, so the near and far distances of fresh settings add up to 275;
  // 10 and 300 lie outside them and are clamped.
  EXPECT_FLOAT_EQ(fog.Evaluate(137.5f), 0.5f);
  EXPECT_FLOAT_EQ(fog.Evaluate(10.0f), 0.0f);
  EXPECT_FLOAT_EQ(fog.Evaluate(300.0f), 1.0f);
  fog.SetFactor(1.5f);
  EXPECT_FLOAT_EQ(fog.m_fFactor, 1.0f);
  fog.SetFactor(-0.2f);
  EXPECT_FLOAT_EQ(fog.m_fFactor, 0.0f);
  fog.SetNear(50.0f);
  fog.SetFar(50.0f);
  // Near and far are equal, so 1 / (far - near) would divide by zero. The inverse range becomes 1
  // instead, which makes a ramp one unit long: 49 gives -1, clamped to 0, and 51 gives 1.
  EXPECT_FLOAT_EQ(fog.m_fInverseRange, 1.0f);
  EXPECT_FLOAT_EQ(fog.Evaluate(49.0f), 0.0f);
  EXPECT_FLOAT_EQ(fog.Evaluate(51.0f), 1.0f);
  // Weight 2 extrapolates the colour but takes the target's distances.
  Kovan_FogSettings target;
  target.SetColour(0.5f, 0.5f, 0.5f);
  target.SetNear(10.0f);
  target.SetFar(20.0f);
  fog.BlendFrom(target, 2.0f);
  // The colour starts at 1, so weight 2 gives 1 + 2 x (0.5 - 1) = 0. The distances are not
  // blended: they become the target's 10 and 20.
  EXPECT_FLOAT_EQ(fog.m_afColour[0], 0.0f);
  EXPECT_FLOAT_EQ(fog.m_fNear, 10.0f);
  EXPECT_FLOAT_EQ(fog.m_fFar, 20.0f);
  EXPECT_FLOAT_EQ(fog.m_fInverseRange, 0.1f);
  // The curve passes through its knee and is 0 without a curve after the curves are freed.
  Kovan_FogSettings curved;
  curved.SetCurveKnee(0.5f, 0.8f);
  curved.SetUseCurve(true);
  ASSERT_NE(curved.GetCurve(), nullptr);
  EXPECT_NEAR(curved.Evaluate(137.5f), 0.8f, 1e-5f);
  // The copy must not depend on the original's curve, because that one is freed next and the copy
  // is still evaluated afterwards.
  const Kovan_FogSettings copy = curved;
  curved.FreeCurve();
  // The result is 0 and not the straight ramp's 0.5: with the curve switched on, a missing curve
  // does not fall back to the ramp.
  EXPECT_FLOAT_EQ(curved.Evaluate(137.5f), 0.0f);
  EXPECT_NEAR(copy.Evaluate(137.5f), 0.8f, 1e-5f);
}

TEST_F(LightingProbesFogTest, TheFogChunkSetsBaseAndCurrent) {
  Kovan_FogDesc desc;
  desc.m_afColour[0] = 0.25f;
  desc.m_fNear = 5.0f, desc.m_fFar = 15.0f, desc.m_fDensity = 0.5f, desc.m_fFactor = 3.0f;
  Kovan_ChunkWriter chunks;
  Kovan_LightingChunk_AddFog(chunks, 1, desc);
  ASSERT_TRUE(Load(chunks, "fog1.kvr"));
  EXPECT_TRUE(Kovan_Fog_IsEnabled());
  for (const Kovan_FogSettings* fog : {&Kovan_Fog_GetBase(), &Kovan_Fog_GetCurrent()}) {
    EXPECT_FLOAT_EQ(fog->m_afColour[0], 0.25f);
    EXPECT_FLOAT_EQ(fog->m_fNear, 5.0f);
    EXPECT_FLOAT_EQ(fog->m_fInverseRange, 0.1f);
    EXPECT_FLOAT_EQ(fog->m_fFactor, 1.0f);
  }
  // Half way from 5 to 15 is 0.5, and the density of 0.5 halves it. The factor of 3 in the chunk
  // was clamped to 1 and changes nothing here.
  EXPECT_FLOAT_EQ(Kovan_Fog_Amount(10.0f), 0.25f);
  // Version 0 switches fog off and the curve on, and changes nothing else.
  Kovan_FogDesc other;
  other.m_bEnabled = false;
  other.m_bUseCurve = true;
  // A value that must not arrive: version 0 leaves the distances alone, so the current near stays
  // at 5.
  other.m_fNear = 99.0f;
  Kovan_ChunkWriter zero;
  Kovan_LightingChunk_AddFog(zero, 0, other);
  ASSERT_TRUE(Load(zero, "fog0.kvr"));
  EXPECT_FALSE(Kovan_Fog_IsEnabled());
  EXPECT_TRUE(Kovan_Fog_GetCurrent().m_bUseCurve);
  // Unlike version 1, which fills both records, version 0 switches the curve on in the current
  // settings only.
  EXPECT_FALSE(Kovan_Fog_GetBase().m_bUseCurve);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 5.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_Amount(10.0f), 0.0f);
}

TEST_F(LightingProbesFogTest, TheFogStreamRoundTripsWithAndWithoutACurve) {
  for (const bool curve : {false, true}) {
    SCOPED_TRACE(curve ? "curve" : "ramp");
    Kovan_FogSettings written;
    written.SetColour(0.1f, 0.2f, 0.3f);
    written.SetNear(4.0f);
    written.SetFar(12.0f);
    written.SetUseCurve(curve);
    Kovan_BufferStream out(0x1000);
    ASSERT_TRUE(written.Write(out));
    // Reads back just the bytes that were written, so a read running past them cannot pass on the
    // rest of the buffer.
    Kovan_BufferStream in(out.GetData(), static_cast<size_t>(out.Tell()));
    Kovan_FogSettings read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.m_uPackedColour, written.m_uPackedColour);
    EXPECT_FLOAT_EQ(read.m_fInverseRange, 0.125f);
    EXPECT_EQ(read.GetCurve() != nullptr, curve);
    // A curve is stored as a table of 64 values.
    for (float d : {3.0f, 6.0f, 8.0f, 11.0f, 13.0f})
      EXPECT_NEAR(read.Evaluate(d), written.Evaluate(d), 2e-3f) << d;
  }
  // The tool's stream reads alike; a version above 1 is refused and leaves the record.
  Kovan_FogDesc desc;
  desc.m_fNear = 2.0f;
  const Kovan_Bytes stream = Kovan_LightingChunk_FogStream(desc, {0.0f, 0.2f, 1.0f});
  Kovan_BufferStream in(stream.data(), stream.size());
  Kovan_FogSettings read;
  ASSERT_TRUE(read.Read(in));
  EXPECT_FLOAT_EQ(read.m_fNear, 2.0f);
  ASSERT_NE(read.GetCurve(), nullptr);
  // The range runs from 2 to 250, so this distance of 126 is exactly half way and falls on the
  // middle one of the three table values.
  EXPECT_NEAR(read.Evaluate(2.0f + 0.5f * 248.0f), 0.2f, 1e-5f);
  Kovan_Bytes newer = stream;
  newer[0] = 2;
  Kovan_BufferStream refused(newer.data(), newer.size());
  EXPECT_FALSE(read.Read(refused));
  EXPECT_FLOAT_EQ(read.m_fNear, 2.0f);
}

TEST_F(LightingProbesFogTest, TheFogTextureHoldsTheAmountAlongTheRange) {
  LightingTest_StartDevice(64, 32);
  auto alpha = [](int32_t texel) {
    // Asks for the texture again on each read, since the settings change in between and the test
    // makes no separate update call. The whole pixel is returned; the fog amount is in its top
    // byte.
    IDirect3DSurface9* level = Kovan_PC_Fog_GetTexture()->Level(0, 0);
    return level->ReadPixel(texel, 0);
  };
  ASSERT_NE(Kovan_PC_Fog_GetTexture(), nullptr);
  for (int32_t texel : {0, 64, 127}) EXPECT_EQ(alpha(texel), 0u) << "disabled, texel " << texel;
  Kovan_Fog_SetEnabled(true);
  EXPECT_EQ(alpha(0), 0u);
  EXPECT_EQ(alpha(64), 128u << 24);
  EXPECT_GE(alpha(127) >> 24, 254u);
  EXPECT_EQ(alpha(127) & 0xFFFFFFu, 0u);
  Kovan_Fog_SetDensity(2.0f);
  // Texel 100 of 128 is more than three quarters along the range, so a density of 2 takes it past
  // 1 and it is clamped to 255.
  EXPECT_EQ(alpha(100), 255u << 24);
  LightingTest_StopDevice();
}

// The fog as a special effect's or a material's effect reads it, on the water effect (which
// has the four parameters): each case starts from marker values so that what is left alone shows.
TEST_F(LightingProbesFogTest, OtherEffectsTakeTheFogAndAdditiveDrawsTakeItBlack) {
  LightingTest_StartDevice(16, 16);
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Env_Water"));
  ASSERT_NE(effect, nullptr);
  ID3DXEffect* d3dx = effect->m_pxEffect;
  auto vector = [d3dx](const char* name) {
    D3DXVECTOR4 value{};
    d3dx->GetVector(d3dx->GetParameterByName(nullptr, name), &value);
    return value;
  };
  Kovan_RenderMaterial opaque, additive;
  additive.m_iBlendMode = 1;
  Kovan_PC_FogParameterHandles handles;
  handles.Bind(effect);
  enum class Route { kEffectKind, kMaterial };
  struct Case {
    const char* name;
    Route route;
    bool enable;
    bool fogOn;
    int32_t kind;
    const Kovan_RenderMaterial* material;
    bool expectedEnabled;
    bool valuesSet;
    bool black;
  };
  // Kinds 2 and 5 and blend mode 1 are additive. Such a draw is added to a background that already
  // has its own fog, so fading towards black makes it vanish with distance, while the fog's colour
  // would be added a second time.
  const Case cases[] = {
      {"kind 0", Route::kEffectKind, true, true, 0, nullptr, true, true, false},
      {"additive kind 2", Route::kEffectKind, true, true, 2, nullptr, true, true, true},
      {"additive kind 5", Route::kEffectKind, true, true, 5, nullptr, true, true, true},
      {"kind 3", Route::kEffectKind, true, true, 3, nullptr, true, true, false},
      {"kind with fog off", Route::kEffectKind, true, false, 0, nullptr, false, false, false},
      {"kind not enabled", Route::kEffectKind, false, true, 0, nullptr, false, false, false},
      {"opaque material", Route::kMaterial, true, true, 0, &opaque, true, true, false},
      {"additive material", Route::kMaterial, true, true, 0, &additive, true, true, true},
      {"material with fog off", Route::kMaterial, true, false, 0, &opaque, false, false, false},
      {"material not enabled", Route::kMaterial, false, true, 0, &opaque, false, false, false},
      // Enabled without a material sets nothing: the marker switch stays on.
      {"no material", Route::kMaterial, true, true, 0, nullptr, true, false, false},
  };
  Kovan_Fog_SetColour(0.25f, 0.5f, 0.75f);
  Kovan_Fog_SetNear(10.0f);
  Kovan_Fog_SetFar(60.0f);
  // Differs from every value the fog could set here, so a parameter still at 9 was not written.
  const D3DXVECTOR4 marker{9.0f, 9.0f, 9.0f, 9.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kovan_Fog_SetEnabled(c.fogOn);
    // The switch starts on, so finding it off proves that the call wrote it.
    d3dx->SetBool(d3dx->GetParameterByName(nullptr, "g_bFogEnabled"), 1);
    d3dx->SetVector(d3dx->GetParameterByName(nullptr, "g_xFogParams"), &marker);
    d3dx->SetVector(d3dx->GetParameterByName(nullptr, "g_xFogColour"), &marker);
    if (c.route == Route::kEffectKind)
      handles.Apply(c.enable, c.kind);
    else
      Kovan_PC_Fog_SetMaterialEffectParameters(c.enable, c.material, effect);
    BOOL enabled = 0;
    d3dx->GetBool(d3dx->GetParameterByName(nullptr, "g_bFogEnabled"), &enabled);
    EXPECT_EQ(enabled != 0, c.expectedEnabled);
    const D3DXVECTOR4 params = vector("g_xFogParams");
    const D3DXVECTOR4 colour = vector("g_xFogColour");
    // With fog off or not enabled, only the switch is written; the stale parameters and colour
    // stay in the effect.
    if (!c.valuesSet) {
      EXPECT_EQ(params.x, 9.0f);
      EXPECT_EQ(colour.x, 9.0f);
      continue;
    }
    EXPECT_FLOAT_EQ(params.x, 10.0f);
    // The effect gets the near distance and the inverse of the range, 1 / (60 - 10), not the far
    // distance itself.
    EXPECT_FLOAT_EQ(params.y, 1.0f / 50.0f);
    EXPECT_EQ(params.z, 0.0f);
    const float expected[3] = {c.black ? 0.0f : 0.25f, c.black ? 0.0f : 0.5f, c.black ? 0.0f : 0.75f};
    EXPECT_EQ(colour.x, expected[0]);
    EXPECT_EQ(colour.y, expected[1]);
    EXPECT_EQ(colour.z, expected[2]);
    EXPECT_EQ(colour.w, 9.0f) << "the fourth value is the effect's own";
  }
  // Without an effect the handles do nothing.
  Kovan_PC_FogParameterHandles unbound;
  unbound.Apply(true, 0);
  LightingTest_StopDevice();
}

}  // namespace
