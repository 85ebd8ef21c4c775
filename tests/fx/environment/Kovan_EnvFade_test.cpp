/*
 * Drives the environment fades from a list of zones held in the test, so each case decides which
 * zones exist and how far the camera is into them. The link's callbacks read that list, Step runs
 * one update at the origin, and the outcome is read from the records' weights and the current fog.
 * The list, the link, the records and the fog all outlive a test, so the fixture resets them
 * around each one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/Kovan_EnvFade.h"
#include "engine/render/lighting/Kovan_Fog.h"

namespace {

struct TestZone {
  Kovan_EnvZoneView m_xView;
  Kovan_EnvSettings m_axSettings;
};

std::vector<TestZone>& Zones() {
  static std::vector<TestZone> zones;
  return zones;
}

bool Fill(const TestZone& zone, Kovan_EnvZoneView* out) {
  *out = zone.m_xView;
  // Set at each hand-out because growing the vector moves the zones, so a pointer stored in
  // AddZone would go stale.
  out->m_pxSettings = &zone.m_axSettings;
  return true;
}

const Kovan_EnvFade_ZoneLink kLink = {
    [] { return static_cast<int32_t>(Zones().size()); },
    [](int32_t index, const Kovan_Vector3&, Kovan_EnvZoneView* out) { return Fill(Zones()[index], out); },
    [](uint32_t id, const Kovan_Vector3&, Kovan_EnvZoneView* out) {
      for (const TestZone& zone : Zones())
        if (zone.m_xView.m_uId == id) return Fill(zone, out);
      return false;
    }};

class EnvFades : public testing::Test {
 protected:
  void SetUp() override {
    Zones().clear();
    ASSERT_TRUE(Kovan_EnvFade_SetZoneLink(kLink));
    Kovan_Fog_SetCurrent(Kovan_FogSettings{});
  }
  void TearDown() override {
    Kovan_EnvFade_Clear();
    Kovan_EnvFade_SetZoneLink({});
    Zones().clear();
    Kovan_Fog_SetCurrent(Kovan_FogSettings{});
  }
  // A zone the camera is in (outer shapes, with the fade factor), with a fog of that near.
  static void AddZone(uint32_t id, int32_t priority, float outerFade, float fogNear, float fadeIn = 0.0f) {
    TestZone zone;
    // The one fade time fills both time fields, so a weight rises and falls at the same rate; with
    // 0 it lands in a single step.
    zone.m_xView = {id, priority, false, true, outerFade, fadeIn, fadeIn, nullptr};
    auto fog = std::make_unique<Kovan_EnvSetting_Fog>();
    fog->m_xFog.SetNear(fogNear);
    zone.m_axSettings.push_back(std::move(fog));
    Zones().push_back(std::move(zone));
  }
  static float Weight(uint32_t id) { return Kovan_EnvFade_GetRecords().at(id).m_fWeight; }
  static void Step(float dt) { Kovan_EnvFade_UpdateAtPoint({}, dt); }
};

TEST_F(EnvFades, TheHigherPriorityTakesItsWeightAndTheLowerWhatTheRunningSumLeaves) {
  const float baseNear = Kovan_Fog_GetCurrent().m_fNear;
  AddZone(1, 1, 0.6f, 500.0f);
  AddZone(2, 2, 0.7f, 125.0f);
  Step(0.1f);
  EXPECT_FLOAT_EQ(Weight(2), 0.7f);
  // Zone 1 gets 0 here, not the 0.3 that 1 - 0.7 would leave.
  EXPECT_FLOAT_EQ(Weight(1), 0.0f);
  // The frame's one fog starts from the current fog and moves 0.7 of the way to zone 2's;
  // zone 1's blends into it with nothing.
  EXPECT_NEAR(Kovan_Fog_GetCurrent().m_fNear, baseNear + 0.7f * (125.0f - baseNear), 1e-3f);
}

TEST_F(EnvFades, WeightsEaseOverTheFadeTimesAndARecordGoesOnceFadedOutside) {
  AddZone(3, 0, 1.0f, 100.0f, 1.0f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(Weight(3), 0.25f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(Weight(3), 0.5f);
  // The zone stays in the list but stops holding the camera, so the weight runs back from 0.5 to
  // 0.25, and the last half second takes it to zero.
  Zones()[0].m_xView.m_bOuter = false;
  Step(0.25f);
  EXPECT_FLOAT_EQ(Weight(3), 0.25f);
  Step(0.5f);
  EXPECT_TRUE(Kovan_EnvFade_GetRecords().empty());
}

TEST_F(EnvFades, ARecordWhoseZoneIsGoneFadesNothingAndGoes) {
  AddZone(4, 0, 1.0f, 80.0f);
  Step(0.1f);
  ASSERT_EQ(Kovan_EnvFade_GetRecords().size(), 1u);
  Zones().clear();
  // Puts the fog back so that anything the vanished zone still blended in would show below.
  Kovan_Fog_SetCurrent(Kovan_FogSettings{});
  Step(0.1f);
  EXPECT_TRUE(Kovan_EnvFade_GetRecords().empty());
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, Kovan_FogSettings{}.m_fNear);
}

TEST_F(EnvFades, HalfALinkIsRefused) {
  Kovan_EnvFade_ZoneLink half = kLink;
  half.find = nullptr;
  EXPECT_FALSE(Kovan_EnvFade_SetZoneLink(half));
}

}  // namespace
