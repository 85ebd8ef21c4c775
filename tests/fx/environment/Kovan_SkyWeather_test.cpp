/*
 * Checks how sky and weather chunks become engine state. Most tests write a chunk with the
 * tool-side writer, load it through the fixture, then read the sky, weather, screen tint or fog
 * back. The truncation tests hand a raw body straight to the sky or weather reader and expect a
 * refusal that leaves the old values standing. Sky, weather, tint and fog are shared by the whole
 * program, so the fixture starts and stops sky and weather around each test and restores the tint
 * on both sides.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_ScreenTint.h"
#include "engine/fx/Kovan_Sky.h"
#include "engine/fx/Kovan_Weather.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"

namespace {

class SkyAndWeather : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    // A test that loaded the sample level may have left its glow behind.
    Kovan_ScreenTint_Restore();
    Kovan_Sky_Init();
    Kovan_Weather_Init();
  }
  // Undoes SetUp in reverse order: weather before sky, and the base fixture last.
  void TearDown() override {
    Kovan_Weather_Shutdown();
    Kovan_Sky_Shutdown();
    Kovan_ScreenTint_Restore();
    Kovan_FxTest::TearDown();
  }
  // Fills the slots from 0 in list order and leaves the rest at their defaults, so {"", "", "",
  // "Sky_Bottom"} names slot 3 alone. The slot is not checked, so a list must not be longer than
  // kKovanSkyNames.
  static Kovan_SkySettings Named(std::initializer_list<const char*> names) {
    Kovan_SkySettings sky;
    int32_t slot = 0;
    for (const char* name : names) sky.m_axNames[slot++] = name;
    return sky;
  }
  bool LoadSky(const Kovan_SkySettings& sky, int32_t version, bool procedural) {
    Kovan_ChunkWriter chunks;
    Kovan_EnvChunk_AddSky(chunks, sky, version, procedural);
    return Load(chunks);
  }
  static const std::string& Name(int32_t slot) { return Kovan_Sky_Get().m_axNames[slot]; }
};

TEST_F(SkyAndWeather, AVersionThreeSkyPutsItsSevenNamesInTheOldFaceOrder) {
  Kovan_ByteWriter body;
  body.F32(0.5f);
  for (const char* name : {"n0", "n1", "n2", "n3", "n4", "n5", "n6"}) body.PaddedText(name);
  // The chunk below carries seven names for eight slots. Slot 7 is filled beforehand to show that
  // loading empties it instead of leaving the old name.
  Kovan_Sky_SetName("stale", 7);
  Kovan_ChunkWriter chunks;
  // The colour travels in the chunk's parameters as the bit patterns of three floats, after a
  // leading 0; the body holds the rotation and then the names.
  chunks.Add("SKYS", 3, {0, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(20.0f),
                         std::bit_cast<uint32_t>(30.0f)},
             body.Bytes());
  ASSERT_TRUE(Load(chunks));
  // The third and fourth names of the chunk change places: "n2" lands in slot 3 and "n3" in slot
  // 2.
  const char* expected[] = {"n0", "n1", "n3", "n2", "n4", "n5", "n6", ""};
  for (int32_t slot = 0; slot < kKovanSkyNames; ++slot) EXPECT_EQ(Name(slot), expected[slot]) << slot;
  EXPECT_FLOAT_EQ(Kovan_Sky_Get().m_fRotation, 0.5f);
  EXPECT_FLOAT_EQ(Kovan_Sky_Get().m_afColour[2], 30.0f);
  EXPECT_FALSE(Kovan_Sky_Get().m_bProcedural);
}

struct ProceduralCase {
  const char* m_pszName;
  int32_t m_iVersion;
  bool m_bAnyName;
  bool m_bProcedural;
};

class SkyProcedural : public SkyAndWeather, public testing::WithParamInterface<ProceduralCase> {};

// The writer is asked for a procedural sky in each case, so the outcome depends on version and
// names. At 13 empty names turn it on and one name keeps it off; at 14 the name makes no
// difference; at 12 it stays off even with empty names.
TEST_P(SkyProcedural, TurnsOnExactlyWhenARecentSkyReadsOnlyEmptyNames) {
  const ProceduralCase& c = GetParam();
  Kovan_SkySettings sky = c.m_bAnyName ? Named({"", "", "", "Sky_Bottom"}) : Kovan_SkySettings{};
  sky.m_xProcedural.m_axLayers[1].m_afSunDirection[2] = -1.0f;
  sky.m_xProcedural.m_axLayers[0].m_bMirrorBelowHorizon = true;
  ASSERT_TRUE(LoadSky(sky, c.m_iVersion, true));
  EXPECT_EQ(Kovan_Sky_Get().m_bProcedural, c.m_bProcedural);
  // The layer values are compared from version 13 on. The case with a name passes through here
  // too, so the layers must arrive even when the switch stays off.
  if (c.m_iVersion < 13) return;
  EXPECT_FLOAT_EQ(Kovan_Sky_Get().m_xProcedural.m_axLayers[1].m_afSunDirection[2], -1.0f);
  EXPECT_TRUE(Kovan_Sky_Get().m_xProcedural.m_axLayers[0].m_bMirrorBelowHorizon);
  EXPECT_FALSE(Kovan_Sky_Get().m_xProcedural.m_axLayers[1].m_bMirrorBelowHorizon);
}

INSTANTIATE_TEST_SUITE_P(Versions, SkyProcedural,
                         testing::Values(ProceduralCase{"AllEmpty13", 13, false, true},
                                         ProceduralCase{"OneName13", 13, true, false},
                                         ProceduralCase{"NoNamesRead14", 14, true, true},
                                         ProceduralCase{"Old12", 12, false, false}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(SkyAndWeather, ASkybKeepsTheProceduralSwitchAndOffLayersEmptyTheExtraNames) {
  ASSERT_TRUE(LoadSky({}, 13, true));
  ASSERT_TRUE(Kovan_Sky_Get().m_bProcedural);
  Kovan_SkySettings sky = Named({"a", "b", "c", "d", "e", "f", "g", "h"});
  sky.m_bExtraLayers = false;
  sky.m_bFace2UsesFace1 = true;
  sky.m_afObjectTint[1] = 7.0f;
  // This sky names every slot and is written without procedural data, yet the switch set by the
  // first load has to survive.
  ASSERT_TRUE(LoadSky(sky, 13, false));
  EXPECT_TRUE(Kovan_Sky_Get().m_bProcedural);
  EXPECT_EQ(Name(5), "f");
  // "g" and "h" were given for slots 6 and 7, but with the extra layers off both end up empty,
  // while slot 5 keeps "f".
  EXPECT_EQ(Name(6), "");
  EXPECT_EQ(Name(7), "");
  EXPECT_TRUE(Kovan_Sky_Get().m_bFace2UsesFace1);
  EXPECT_FLOAT_EQ(Kovan_Sky_Get().m_afObjectTint[1], 7.0f);
  // Taking the dirty mark also clears it, so the second call reports nothing new.
  EXPECT_TRUE(Kovan_Sky_TakeDirty());
  EXPECT_FALSE(Kovan_Sky_TakeDirty());
  // A reset empties the names but leaves the object tint at 7.
  Kovan_Sky_Reset();
  EXPECT_EQ(Name(0), "");
  EXPECT_FLOAT_EQ(Kovan_Sky_Get().m_afObjectTint[1], 7.0f);
}

TEST_F(SkyAndWeather, AShortSkyOrAHugeOldObjectCountChangesNothing) {
  Kovan_Sky_SetName("kept", 0);
  const Kovan_Bytes body = Kovan_EnvChunk_SkyBody(Named({"x", "y"}), 13, true);
  // The last cut is a single byte short, so a reader that stored values as it went would already
  // have replaced "kept" with "x" before failing.
  for (size_t cut : {size_t{2}, size_t{9}, body.size() - 1}) {
    Kovan_BufferStream stream(body.data(), cut);
    EXPECT_FALSE(Kovan_Sky_Read(stream, 13, {1.0f, 2.0f, 3.0f}, true)) << cut;
  }
  Kovan_ByteWriter legacy;
  legacy.F32(0.0f);
  for (int i = 0; i < 8; ++i) legacy.PaddedText("");
  // The count claims 0xFFFFFFFF objects with 64 bytes behind it; the read has to fail rather than
  // trust it.
  legacy.U32(1).U32(0xFFFFFFFFu).Zeros(64);
  Kovan_BufferStream stream(legacy.Bytes().data(), legacy.Size());
  EXPECT_FALSE(Kovan_Sky_Read(stream, 9, {1.0f, 2.0f, 3.0f}, false));
  EXPECT_EQ(Name(0), "kept");
  // Still the value from before the reads, not the 1 that each of them was given as red.
  EXPECT_FLOAT_EQ(Kovan_Sky_Get().m_afColour[0], 40.0f);
}

class WeatherVersions : public SkyAndWeather, public testing::WithParamInterface<int32_t> {};

// The tint word is ARGB: 0xFF8040C0 gives alpha 255, red 128, green 64 and blue 192, each divided
// by 255. The same results are expected from each listed chunk version.
TEST_P(WeatherVersions, SetsTheSunAndTheGlowFromTheTintWord) {
  Kovan_WeatherSettings weather;
  weather.m_xSunPosition = {1.0f, 2.0f, 3.0f};
  weather.m_afGlareColour[1] = 0.5f;
  Kovan_ChunkWriter chunks;
  Kovan_EnvChunk_AddWeather(chunks, weather, 0xFF8040C0u, 0.25f, GetParam());
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_Weather_Get().m_uFlags, 0u);
  EXPECT_FLOAT_EQ(Kovan_Weather_Get().m_xSunPosition.z, 3.0f);
  EXPECT_FLOAT_EQ(Kovan_Weather_Get().m_afGlareColour[1], 0.5f);
  const Kovan_Vector4 tint = Kovan_ScreenTint_GetColour();
  EXPECT_FLOAT_EQ(tint.x, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(tint.y, 64.0f / 255.0f);
  EXPECT_FLOAT_EQ(tint.z, 192.0f / 255.0f);
  EXPECT_FLOAT_EQ(tint.w, 1.0f);
  EXPECT_FLOAT_EQ(Kovan_ScreenTint_GetStrength(), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Chunks, WeatherVersions, testing::Values(9, 10, 11, 12, 13));

TEST_F(SkyAndWeather, AShortWeatherChangesNeitherTheWeatherNorTheGlow) {
  Kovan_WeatherSettings weather;
  // A flag that differs from the starting 0, so that a partly stored weather would show in the
  // check at the end.
  weather.m_uFlags = kKovanWeatherSunGlare;
  const Kovan_Bytes body = Kovan_EnvChunk_WeatherBody(weather, 0xFFFFFFFFu, 3.0f, 13);
  for (size_t cut : {size_t{0}, size_t{20}, body.size() - 1}) {
    Kovan_BufferStream stream(body.data(), cut);
    EXPECT_FALSE(Kovan_Wthr_Read(stream, 13)) << cut;
  }
  Kovan_ByteWriter huge;
  huge.U32(0xFFFFFFFFu).Zeros(20);
  Kovan_BufferStream stream(huge.Bytes().data(), huge.Size());
  EXPECT_FALSE(Kovan_Wthr_Read(stream, 9));
  EXPECT_EQ(Kovan_Weather_Get().m_uFlags, 0u);
  // The strength that SetUp's restore left; the refused bodies carried 3.
  EXPECT_FLOAT_EQ(Kovan_ScreenTint_GetStrength(), 0.605f);
}

// A weather chunk releases the fog's curve objects before it is read; a fog whose density
// follows its curve keeps that shape, one that uses none keeps none.
TEST_F(SkyAndWeather, AWeatherChunkReleasesTheFogCurvesButAFogKeepsTheShapeItUses) {
  Kovan_FogSettings& curved = Kovan_Fog_GetCurrent();
  curved.SetNear(0.0f);
  curved.SetFar(100.0f);
  curved.SetCurveKnee(0.5f, 0.1f);
  curved.SetUseCurve(true);
  // Taken before the load as the reference for the shape. It must be above 0, or a fog that had
  // lost its curve could still compare equal.
  const float threeQuarters = curved.Evaluate(75.0f);
  ASSERT_GT(threeQuarters, 0.0f);
  Kovan_Fog_GetBase().SetUseCurve(false);
  Kovan_ChunkWriter chunks;
  Kovan_EnvChunk_AddWeather(chunks, Kovan_WeatherSettings{}, 0xFFFFFFFFu, 0.5f, 13);
  ASSERT_TRUE(Load(chunks));
  EXPECT_NE(Kovan_Fog_GetCurrent().GetCurve(), nullptr);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().Evaluate(75.0f), threeQuarters);
  EXPECT_EQ(Kovan_Fog_GetBase().GetCurve(), nullptr);
  // SkyAndWeather's own TearDown does not touch the fog, so the curved settings are replaced here.
  Kovan_Fog_GetCurrent() = Kovan_FogSettings{};
}

}  // namespace

