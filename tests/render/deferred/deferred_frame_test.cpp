// The order of the deferred frame: light and projector runs around the darkening, the
// switches that leave a step out, and where the projectors without shadows go.

#include <string>

#include "tests/render/deferred/deferred_fixture.h"

namespace {

// Hooks append one token per draw or step to this string, so a frame's order can be compared as
// text: L or P for a light or projector, 5 or 0 for its shadow flags, D for the darkening, F for
// the fog. The fixture adds one source of each kind and flag value, and each test runs the frame
// step over them.
std::string g_xSteps;

class DeferredFrameTest : public DeferredTest {
 protected:
  void SetUp() override {
    DeferredTest::SetUp();
    g_xSteps.clear();
    // Any nonzero flags log as 5, so a light with 0x10 would read "L5 " too.
    Kovan_PhotonPass_SetDrawFunction([](const Kovan_Light& light, const Kovan_PhotonVolume&,
                                        const Kovan_PhotonConstants&, int32_t,
                                        bool) { g_xSteps += light.m_xShadow.m_uFlags == 0 ? "L0 " : "L5 "; });
    Kovan_Projector_SetDrawFunction(
        [](Kovan_Projector& p) { g_xSteps += p.m_xShadow.m_uFlags == 0 ? "P0 " : "P5 "; });
    Kovan_DeferredFunctions functions;
    functions.applyDarkening = [] { g_xSteps += "D "; };
    functions.fogPass = [] { g_xSteps += "F"; };
    Kovan_Deferred_SetFunctions(functions);
    AddLight({0, 0, 10}, 5.0f, 5);
    AddLight({0, 0, 10}, 5.0f, 0);
    AddProjector({0, 0, 5}, 5);
    AddProjector({0, 0, 5}, 0);
  }
};

TEST_F(DeferredFrameTest, RunsGoAroundTheDarkening) {
  struct Case {
    const char* what;
    bool photons;
    bool darkeningAfterPlain;
    bool fog;
    const char* steps;
  };
  // Only the plain projectors move with the variable: P0 goes from before P5 to after L0, while L0
  // follows D either way. F has no trailing space, so a frame without fog ends in one.
  const Case cases[] = {
      {"defaults", true, true, true, "L5 P0 P5 D L0 F"},
      {"plain projectors after the darkening", true, false, true, "L5 P5 D L0 P0 F"},
      {"no lights", false, true, true, "P0 P5 D F"},
      {"no fog", true, true, false, "L5 P0 P5 D L0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the fixture's sources, and the hooks only append.
    g_xSteps.clear();
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchPhotons] = c.photons;
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFog] = c.fog;
    Kovan_Deferred_GetVariables().m_bDarkeningAfterNoShadowLights = c.darkeningAfterPlain;
    Kovan_Deferred_FrameStep();
    EXPECT_EQ(g_xSteps, c.steps);
  }
}

TEST_F(DeferredFrameTest, CastersAreCountedThenGone) {
  Kovan_Light_Create();  // the defaults: no environment map
  AddLight({0, 0, 3}, 5.0f, 0x10);
  Kovan_Deferred_FrameStep();
  // Of the six sources only the 0x10 light counts; flags 5 and 0 give no caster.
  EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iCasters, 1);
  EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iMaps, 0);  // a cube caster waits for the cube map
  EXPECT_EQ(Kovan_Shadow_CountCasters(), 0);
}

}  // namespace
