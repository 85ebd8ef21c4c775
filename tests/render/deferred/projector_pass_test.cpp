// How a projector of a run is drawn: the fade by distance and the pass, blend and
// neutral colour of its mode.

#include <vector>

#include "tests/render/deferred/deferred_fixture.h"

namespace {

using ProjectorPassTest = DeferredTest;

TEST_F(ProjectorPassTest, FadeByDistance) {
  Kovan_Projector& p = AddProjector({}, 0);  // fade start 50, range 10
  struct Case {
    float distance;
    bool drawn;
    float fade;
  };
  // The fade falls linearly past its start: at 55 it is 1 - (55 - 50) / 10 = 0.5. The far end is
  // inclusive, so at exactly 60 the projector still counts as drawn, with fade 0, and just beyond
  // it is refused.
  const Case cases[] = {{10.0f, true, 1.0f}, {55.0f, true, 0.5f}, {60.0f, true, 0.0f}, {60.01f, false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Starts outside the fade's range, so a call that returns true without writing it fails the
    // check below.
    float fade = -1.0f;
    ASSERT_EQ(Kovan_ProjectorPass_DistanceFade(p, {0, c.distance, 0}, &fade), c.drawn);
    if (c.drawn) {
      EXPECT_NEAR(fade, c.fade, 1e-5f);
    }
  }
}

TEST_F(ProjectorPassTest, ModeByKind) {
  struct Case {
    const char* what;
    bool light, secondLight, coloured;
    int32_t blendKind;
    int32_t pass, preset;
    uint32_t neutral;
    bool multiplies;
  };
  // The light and coloured flags override the blend kind: the first three rows share kind 2 with
  // "modulate twice" yet get other passes. Kind 7 takes the plain alpha blend. White is neutral
  // for the stain, as multiplying by it leaves the wall unchanged.
  const Case cases[] = {
      {"light", true, false, false, 2, 1, 13, 0x00000000, false},
      {"second light", false, true, false, 2, 4, 13, 0x00000000, false},
      {"coloured", false, false, true, 2, 2, 5, 0x00000000, true},
      {"added", false, false, false, 0, 3, 5, 0x00000000, false},
      {"stain", false, false, false, 1, 3, 3, 0x00FFFFFF, false},
      {"modulate twice", false, false, false, 2, 3, 4, 0x00808080, false},
      {"blended", false, false, false, 7, 3, 1, 0x00000000, false},
  };
  // One projector serves all rows, so each row sets every flag and the blend kind.
  Kovan_Projector& p = AddProjector({}, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.m_bLight = c.light, p.m_bSecondLight = c.secondLight, p.m_bColoured = c.coloured;
    p.m_iBlendKind = c.blendKind;
    const Kovan_ProjectorMode mode = Kovan_ProjectorPass_ChooseMode(p);
    EXPECT_EQ(mode.m_iPass, c.pass);
    EXPECT_EQ(mode.m_iBlendPreset, c.preset);
    EXPECT_EQ(mode.m_uNeutralColour, c.neutral);
    EXPECT_EQ(mode.m_bMultiplies, c.multiplies);
    EXPECT_FALSE(mode.m_bOwnShadow);
  }
}

struct Drawn {
  int32_t handle;
  float fade;
  bool inside;
  bool ownShadow;
};
std::vector<Drawn> g_axDrawn;

TEST_F(ProjectorPassTest, RunDrawsWithTheShadowMaskOfItsOwnCaster) {
  g_axDrawn.clear();
  Kovan_ProjectorPass_SetDeviceDraw(
      [](Kovan_Projector& p, const Kovan_ProjectorMode& mode, float fade, bool inside) {
        g_axDrawn.push_back({p.m_iHandle, fade, inside, mode.m_bOwnShadow});
      });
  // The run calls this function, which passes the fade and mode on to the lambda above, so both
  // must be set before the run.
  Kovan_Projector_SetDrawFunction(Kovan_ProjectorPass_Draw);
  Kovan_Projector& light = AddProjector({0, 0, -5}, 0x02);  // the camera stands inside
  light.m_bLight = true;
  AddProjector({0, 0, 70}, 0x02);  // past its fade
  Kovan_ShadowRequest request;
  // Kind and handle together tie the caster to this light, which makes its mode report its own
  // shadow.
  request.m_iKind = kKovanShadowProjectorKind;
  request.m_iHandle = light.m_iHandle;
  Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Light(request));
  Kovan_Projector_RunPass(false, true, false);
  // Stops here on an empty list, since the checks below index its first entry.
  ASSERT_EQ(g_axDrawn.size(), 1u);
  EXPECT_EQ(g_axDrawn[0].handle, light.m_iHandle);
  EXPECT_FLOAT_EQ(g_axDrawn[0].fade, 1.0f);
  EXPECT_TRUE(g_axDrawn[0].inside);
  EXPECT_TRUE(g_axDrawn[0].ownShadow);
}

}  // namespace
