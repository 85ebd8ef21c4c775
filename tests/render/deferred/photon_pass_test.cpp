// The light pass's numbers: the sphere meshes, the volume and its inside test, the
// distance fade, the pass and the per-light constants.

#include <cmath>
#include <vector>

#include "tests/render/deferred/deferred_fixture.h"

namespace {

using PhotonPassTest = DeferredTest;

TEST(PhotonSpheres, MeshesAreClosedStripsEnclosingTheUnitSphere) {
  const int32_t counts[kKovanPhotonSphereCount] = {2080, 820, 528, 300};
  for (int32_t mesh = 0; mesh < kKovanPhotonSphereCount; ++mesh) {
    SCOPED_TRACE(mesh);
    const Kovan_PhotonSphere& s = kKovanPhotonSpheres[mesh];
    ASSERT_EQ(Kovan_PhotonPass_SphereVertexCount(mesh), counts[mesh]);
    // The builder is handed a bare pointer and no length, so the vertex count for the same mesh
    // has to size the buffer first.
    std::vector<Kovan_Vector3> points(counts[mesh]);
    Kovan_PhotonPass_BuildSphere(points.data(), s.m_iSegments, s.m_iRings, s.m_fScale);
    // Vertices lie at radius m_fScale, but the flat triangles between them dip below it, so a mesh
    // needs a scale above 1 to enclose the unit sphere.
    for (const Kovan_Vector3& p : points) EXPECT_NEAR(p.Length(), s.m_fScale, 1e-5f);
    const int32_t ring = s.m_iSegments * 4 + 2;
    // Reading points[start + ring - 1] stays in bounds only while the vertex count is a whole
    // number of rings.
    for (int32_t start = 0; start < counts[mesh]; start += ring) {
      // Each ring opens and closes with a repeated vertex: degenerate joins in the strip.
      EXPECT_FLOAT_EQ(points[start].y, points[start + 1].y);
      EXPECT_FLOAT_EQ(points[start + ring - 1].x, points[start + ring - 2].x);
    }
    EXPECT_FLOAT_EQ(points[1].y, s.m_fScale);                  // the top pole
    EXPECT_FLOAT_EQ(points[counts[mesh] - 2].y, -s.m_fScale);  // the bottom pole
  }
}

TEST_F(PhotonPassTest, SphereVolumeByDistance) {
  Kovan_Light& light = AddLight({0, 0, 0}, 10.0f, 0);
  struct Case {
    float distance;
    int32_t mesh;
    bool inside;
  };
  // With radius 10 the inside limit is 10.35. The comparison is strict: an eye exactly there is
  // outside, and the next float below is inside.
  const float edge = 10.0f * 1.025f + 0.1f;
  // The light sits at the origin, so the eye's x is its distance. Farther eyes get higher mesh
  // numbers, which have fewer vertices.
  const Case cases[] = {
      {5.0f, 0, true},   {15.0f, 0, false}, {edge, 0, false}, {std::nextafter(edge, 0.0f), 0, true},
      {20.0f, 1, false}, {45.0f, 2, false}, {80.0f, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const Kovan_PhotonVolume v = Kovan_PhotonPass_ChooseVolume(light, {c.distance, 0, 0}, false);
    EXPECT_EQ(v.m_eKind, Kovan_PhotonVolumeKind::Sphere);
    EXPECT_EQ(v.m_iSphereMesh, c.mesh);
    EXPECT_EQ(v.m_bCameraInside, c.inside);
    // The mesh is scaled by the light's plain radius; the inside test's margin does not enter it.
    EXPECT_FLOAT_EQ(v.m_afMeshScaleAndPos[3], 10.0f);
  }
}

TEST_F(PhotonPassTest, CubeAndBoxVolumes) {
  Kovan_Light& light = AddLight({1, 2, 3}, 2.0f, 0);
  // The cube spans x from -1 to 3. An eye at 3.05 is just past the face yet counts as inside,
  // while 3.2 does not.
  Kovan_PhotonVolume cube = Kovan_PhotonPass_ChooseVolume(light, {3.05f, 2, 3}, true);
  EXPECT_EQ(cube.m_eKind, Kovan_PhotonVolumeKind::Cube);
  EXPECT_TRUE(cube.m_bCameraInside);
  EXPECT_FLOAT_EQ(cube.m_axCorners[0].x, -1.0f);
  EXPECT_FLOAT_EQ(cube.m_axCorners[6].z, 5.0f);
  EXPECT_FALSE(Kovan_PhotonPass_ChooseVolume(light, {3.2f, 2, 3}, true).m_bCameraInside);
  // A box turned a quarter about y: its long x side now runs along z.
  light.m_uFlags |= kKovanLightBoxVolume;
  light.m_xVolumeBox = Kovan_Bounds::FromMinMax({-4, -1, -1}, {4, 1, 1});
  light.m_xVolumeRotation.SetAxisAngle(1.5707964f, {0, 1, 0});
  // Unturned, the box would hold the eye at x 3.5 and miss the one at z 3.5, so this pair of
  // checks proves the rotation is applied. The box is not offset by the light's position.
  EXPECT_TRUE(Kovan_PhotonPass_ChooseVolume(light, {0, 0, 3.5f}, false).m_bCameraInside);
  const Kovan_PhotonVolume box = Kovan_PhotonPass_ChooseVolume(light, {3.5f, 0, 0}, false);
  EXPECT_EQ(box.m_eKind, Kovan_PhotonVolumeKind::Box);
  EXPECT_FALSE(box.m_bCameraInside);
  EXPECT_FLOAT_EQ(box.m_afMeshScaleAndPos[3], 1.0f);
}

TEST_F(PhotonPassTest, DistanceFadeSkipsAndDims) {
  Kovan_Light& light = AddLight({0, 0, 0}, 10.0f, 0);
  light.m_xColour = {0.5f, 0.25f, 0.75f};
  light.m_bFadeEnabled = true;
  light.m_fFadeStart = 20.0f;
  light.m_fFadeRange = 10.0f;
  float fade = 0.0f;
  // The fade is 1 - (distance - 20) / 10, so it reaches zero at 30 and the light is skipped.
  EXPECT_FALSE(Kovan_PhotonPass_FadeFactor(light, {30, 0, 0}, &fade));
  ASSERT_TRUE(Kovan_PhotonPass_FadeFactor(light, {25, 0, 0}, &fade));
  EXPECT_FLOAT_EQ(fade, 0.5f);
  const Kovan_PhotonConstants c = Kovan_PhotonPass_LightConstants(light, fade);
  // Colour channels are doubled after fading: 2 * 0.5 * 0.5 = 0.5. The fourth value is the faded
  // mean without doubling, 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(c.m_afColour[0], 0.5f);
  EXPECT_FLOAT_EQ(c.m_afColour[2], 0.75f);
  EXPECT_FLOAT_EQ(c.m_afColour[3], 0.25f);
  EXPECT_FLOAT_EQ(c.m_afPosScale[3], 0.1f);
  ASSERT_TRUE(Kovan_PhotonPass_FadeFactor(light, {15, 0, 0}, &fade));
  EXPECT_FLOAT_EQ(fade, 1.0f);
}

TEST_F(PhotonPassTest, ConeConstantsAndPasses) {
  Kovan_Light& light = AddLight({0, 0, 0}, 10.0f, 0);
  EXPECT_EQ(Kovan_PhotonPass_PassNumber(light), 1);
  light.m_uFlags |= kKovanLightCone;
  // Equal cosines leave no width to divide by, so the scale becomes a huge finite number.
  light.m_fConeInnerCosine = light.m_fConeOuterCosine = 0.8f;
  EXPECT_EQ(Kovan_PhotonPass_PassNumber(light), 2);
  Kovan_PhotonConstants c = Kovan_PhotonPass_LightConstants(light, 1.0f);
  EXPECT_FLOAT_EQ(c.m_afFalloff[2], -0.8f);
  EXPECT_FLOAT_EQ(c.m_afFalloff[3], 1e15f);
  light.m_fConeInnerCosine = 0.9f;
  EXPECT_NEAR(Kovan_PhotonPass_LightConstants(light, 1.0f).m_afFalloff[3], 10.0f, 1e-4f);
  // The cone flag is still set here, so this shows that directional takes precedence.
  light.m_uFlags |= kKovanLightDirectional;
  EXPECT_EQ(Kovan_PhotonPass_PassNumber(light), 3);
  light.m_uFlags &= ~(kKovanLightDirectional | kKovanLightCone);
  light.m_iProjectedCube = 2;
  EXPECT_EQ(Kovan_PhotonPass_PassNumber(light), 2);
}

}  // namespace
