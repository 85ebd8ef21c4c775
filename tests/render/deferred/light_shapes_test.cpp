// The lights' debug shapes: their colour by the fade at the camera's distance, the three
// closed circles of the radius, and the frame drawing each shape twice (hidden, then seen)
// only while "Render.Deferred.ShowPhotons" is on; a projector's frustum edges and rays with
// their colours by the fade, drawn twice by its pass only while "Render.Deferred.ShowProjectors"
// is on.

#include "engine/render/Kovan_RenderDebugDraw.h"
#include "engine/render/deferred/Kovan_LightShapes.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ProjectorPass.h"
#include "tests/render/deferred/deferred_fixture.h"
#include "tests/render/lighting_fixture.h"

namespace {

// Tests the debug lines at two levels. Some tests call the shape routines directly and compare
// colours and line ends with expected values; the others run the frame step or the projector pass
// against a 32 by 32 device and count the line-list draws recorded, or the calls made to an
// installed function. What gets shown is switched through the shared variables of
// Kovan_Deferred_GetVariables, which each loop sets before it runs the step. The device is started
// before the base fixture's set-up and stopped after its tear-down, so it exists for as long as
// that fixture does.
class LightShapesTest : public DeferredTest {
 protected:
  void SetUp() override {
    LightingTest_StartDevice(32, 32);
    DeferredTest::SetUp();
  }
  void TearDown() override {
    DeferredTest::TearDown();
    LightingTest_StopDevice();
  }

  // The line draws of one frame step.
  static long LineDraws() {
    return LightingTest_CountDraws(Kovan_Deferred_FrameStep, [](const Kovan_GfxDrawRecord& r) {
      // Other draws of the frame step are filtered out, so the count stays at zero when no shape
      // is shown, whatever else the step draws.
      return r.kind == Kovan_GfxRecordKind::Draw && r.primitive == D3DPT_LINELIST;
    });
  }
};

TEST_F(LightShapesTest, AFadedOutLightIsGrey) {
  Kovan_Light& light = AddLight({0, 0, 0}, 5.0f, 0);
  // The fade ends at 20 + 10 = 30 from the light, which stands at the origin, so the camera's z is
  // its distance.
  light.m_fFadeStart = 20.0f;
  light.m_fFadeRange = 10.0f;
  struct Case {
    const char* what;
    bool fade;
    float distance;
    uint32_t hidden, seen;
  };
  // The switch to grey needs a distance strictly greater than the end: 30.0 still gives yellow,
  // 30.5 gives grey with lower alpha, 0x18 for 0x20 when hidden and 0x80 for 0xFF when seen. With
  // the fade disabled even 1000 stays yellow.
  const Case cases[] = {
      {"no fade, far away", false, 1000.0f, 0x20FFFF00u, 0xFFFFFF00u},
      {"inside the fade", true, 25.0f, 0x20FFFF00u, 0xFFFFFF00u},
      {"exactly at its end", true, 30.0f, 0x20FFFF00u, 0xFFFFFF00u},
      {"past its end", true, 30.5f, 0x18888888u, 0x80888888u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    light.m_bFadeEnabled = c.fade;
    // The last argument is the pass: 0 for the hidden lines, 1 for the seen ones.
    EXPECT_EQ(Kovan_LightShape_Colour(light, {0, 0, c.distance}, 0), c.hidden);
    EXPECT_EQ(Kovan_LightShape_Colour(light, {0, 0, c.distance}, 1), c.seen);
  }
}

TEST_F(LightShapesTest, CirclesAreClosedAtTheRadiusInTheirPlanes) {
  const Kovan_Vector3 centre{1, 2, 3};
  Kovan_LightShapeLine lines[kKovanLightShapeLines];
  Kovan_LightShape_Circles(AddLight(centre, 4.0f, 0), lines);
  // The axis each circle leaves out: z, x, y.
  const int32_t flat[3] = {2, 0, 1};
  for (int32_t plane = 0; plane < 3; ++plane) {
    SCOPED_TRACE(plane);
    // The circles lie one after another in the array, each taking kKovanLightCircleLines entries.
    const Kovan_LightShapeLine* circle = lines + plane * kKovanLightCircleLines;
    for (int32_t i = 0; i < kKovanLightCircleLines; ++i) {
      const Kovan_Vector3 offset = circle[i].m_xStart - centre;
      EXPECT_NEAR(offset.Length(), 4.0f, 1e-4f);
      // Indexing from x relies on the three components lying next to each other in memory. For
      // plane 0 the index is 2, so every start must keep the centre's z of 3.
      EXPECT_FLOAT_EQ((&offset.x)[flat[plane]], 0.0f);
      // The remainder wraps the last line round to the first, so the check covers the closing
      // joint too. It also ties each line's end to a start already held to the radius.
      const Kovan_LightShapeLine& next = circle[(i + 1) % kKovanLightCircleLines];
      EXPECT_NEAR((circle[i].m_xEnd - next.m_xStart).Length(), 0.0f, 1e-4f) << "line " << i;
    }
  }
}

TEST_F(LightShapesTest, TheFrameDrawsEachShapeHiddenThenSeen) {
  Kovan_Light& light = AddLight({0, 0, 10}, 2.0f, 0);
  struct Case {
    const char* what;
    bool show;
    bool cubes;
    uint32_t flags;
    long lines;
  };
  // Each line is a draw of its own and is drawn in two passes, so a box of 12 edges gives 24
  // draws. The last case expects the box from the light's flag alone, with the cubes variable off.
  const Case cases[] = {
      {"off", false, false, 0, 0},
      {"circles", true, false, 0, 2 * kKovanLightShapeLines},
      {"cubes", true, true, 0, 2 * 12},
      {"a box-shaped light", true, false, kKovanLightBoxVolume, 2 * 12},
  };
  // Gives the light a volume box for the box-shaped case, the box around its sphere.
  light.m_xVolumeBox = light.SphereBox();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Deferred_GetVariables().m_bShowPhotons = c.show;
    Kovan_Deferred_GetVariables().m_bCubesForPhotons = c.cubes;
    // The flags are assigned whole, so nothing carries over from the case before.
    light.m_uFlags = kKovanLightOn | c.flags;
    EXPECT_EQ(LineDraws(), c.lines);
    // Line deferral has to be on after the step, including when no shape was drawn.
    EXPECT_TRUE(Kovan_Render_GetLineDeferral());
  }
}

// A projector 3 along +x from the origin looking along +z, its fade ending 30 away.
Kovan_Projector MakeProjector() {
  Kovan_Projector projector;
  projector.Reset();
  projector.m_xPosition = {3.0f, 0.0f, 0.0f};
  projector.m_fFadeStart = 20.0f;
  projector.m_fFadeRange = 10.0f;
  projector.UpdateFrustum();
  return projector;
}

TEST_F(LightShapesTest, AProjectorsShapeIsItsFrustumsEdgesAndTheRaysToItsNearCorners) {
  const Kovan_Projector projector = MakeProjector();
  struct Case {
    const char* what;
    float distance;  // of the camera from the projector, along +z
    int32_t pass;
    uint32_t ray, edge;
  };
  // Past the fade's end an edge changes both colour and alpha, while a ray keeps its 0x666666 and
  // loses only alpha.
  const Case cases[] = {
      {"near, hidden", 5.0f, 0, 0x20666666u, 0x20FFFF00u},
      {"near, seen", 5.0f, 1, 0xFF666666u, 0xFFFFFF00u},
      {"exactly at the fade's end", 30.0f, 1, 0xFF666666u, 0xFFFFFF00u},
      {"past it, hidden", 30.5f, 0, 0x18666666u, 0x18888888u},
      {"past it, seen", 30.5f, 1, 0x80666666u, 0x80888888u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_ProjectorShapeLine lines[kKovanProjectorShapeLines];
    // Offsetting from the projector's own position cancels its 3 along x, so the camera is exactly
    // c.distance away.
    Kovan_LightShape_ProjectorLines(projector, projector.m_xPosition + Kovan_Vector3{0, 0, c.distance}, c.pass,
                                    lines);
    const Kovan_Vector3* corners = projector.m_axCorners;
    for (int32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "corner " << i);
      const int32_t next = (i + 1) % 4;
      // Four lines belong to each corner: the ray, the edge joining corner i to i + 4, then one
      // side of each end rectangle. For corner 3, next wraps to 0 and the lines are 12 to 15.
      const Kovan_ProjectorShapeLine expected[4] = {{projector.m_xPosition, corners[i], c.ray},
                                                    {corners[i], corners[i + 4], c.edge},
                                                    {corners[i], corners[next], c.edge},
                                                    {corners[i + 4], corners[next + 4], c.edge}};
      for (int32_t k = 0; k < 4; ++k) {
        const Kovan_ProjectorShapeLine& line = lines[i * 4 + k];
        // A length of exactly zero allows no tolerance: the ends must be the projector's position
        // and corners themselves, not recomputed values.
        EXPECT_EQ((line.m_xStart - expected[k].m_xStart).Length(), 0.0f) << "line " << k;
        EXPECT_EQ((line.m_xEnd - expected[k].m_xEnd).Length(), 0.0f) << "line " << k;
        EXPECT_EQ(line.m_uColour, expected[k].m_uColour) << "line " << k;
      }
    }
  }
}

TEST_F(LightShapesTest, TheProjectorsPassDrawsItsShapeHiddenThenSeenWhileShown) {
  Kovan_Projector projector = MakeProjector();
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show ? "shown" : "not shown");
    Kovan_Deferred_GetVariables().m_bShowProjectors = show;
    const long lines = LightingTest_CountDraws([&] { Kovan_ProjectorPass_Draw(projector); },
                                               [](const Kovan_GfxDrawRecord& r) {
                                                 return r.kind == Kovan_GfxRecordKind::Draw &&
                                                        r.primitive == D3DPT_LINELIST;
                                               });
    EXPECT_EQ(lines, show ? 2 * kKovanProjectorShapeLines : 0);
    EXPECT_TRUE(Kovan_Render_GetLineDeferral());
  }
  // The loop ends with the shape shown, so the shared variable is switched back off here.
  Kovan_Deferred_GetVariables().m_bShowProjectors = false;
}

// The placed lights live above the renderer: the frame step hands their debug shapes to the
// function start-up installs, only while "Render.Deferred.ShowLightEntities" is on.
TEST_F(LightShapesTest, TheFrameStepHandsThePlacedLightsShapesOverOnlyWhileShown) {
  // Static, so the lambda can count without capturing anything; the loop clears it before each
  // step.
  static int calls = 0;
  // Starts from the functions already installed, so that only this one entry is replaced when the
  // set is put back.
  Kovan_DeferredFunctions functions = Kovan_Deferred_GetFunctions();
  functions.debugDrawLightEntities = [] { ++calls; };
  Kovan_Deferred_SetFunctions(functions);
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show ? "shown" : "not shown");
    calls = 0;
    Kovan_Deferred_GetVariables().m_bShowLightEntities = show;
    Kovan_Deferred_FrameStep();
    EXPECT_EQ(calls, show ? 1 : 0);
  }
  Kovan_Deferred_GetVariables().m_bShowLightEntities = false;
}

}  // namespace
