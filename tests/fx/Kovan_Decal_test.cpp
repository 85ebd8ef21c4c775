// Decals: the tables from a file, the clipping of the box onto the world triangles, and
// the material rings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_DecalRender.h"

namespace {

constexpr uint32_t kSet = 7;
constexpr uint32_t kMaterialId = 40;

std::vector<Kovan_DecalTriangle>& World() {
  static std::vector<Kovan_DecalTriangle> triangles;
  return triangles;
}

void GiveWorld(const float (&)[6], std::vector<Kovan_DecalTriangle>* out) { *out = World(); }

// A corner of two walls meeting along the y axis: the wall z = 0 (facing -z) and the
// wall x = 0 (facing -x), two triangles each, and one triangle of z = 0 facing away.
std::vector<Kovan_DecalTriangle> Corner() {
  return {
      {{{0.0f, -1.0f, 0.0f}, {-2.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}},
      {{{0.0f, -1.0f, 0.0f}, {-2.0f, -1.0f, 0.0f}, {-2.0f, 1.0f, 0.0f}}},
      {{{0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, -2.0f}}},
      {{{0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, -2.0f}, {0.0f, -1.0f, -2.0f}}},
      {{{0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {-2.0f, 1.0f, 0.0f}}},
  };
}

class Decals : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Random_Global().Seed(0x5eed);
    Kovan_Decal_SetTriangleSource(GiveWorld);
    Kovan_DecalFile file;
    Kovan_DecalFileMaterial material;
    material.m_uId = kMaterialId;
    material.m_xMaterial.m_iCapacity = 3;
    material.m_bFades = false;
    file.m_axMaterials.push_back(material);
    Kovan_DecalFileSet set;
    set.m_uMaterialId = kMaterialId;
    set.m_uSetId = kSet;
    Kovan_DecalFileVariant plain;
    plain.m_afRect[2] = plain.m_afRect[3] = 0.5f;
    plain.m_fHalfWidth = plain.m_fHalfHeight = 0.5f;
    Kovan_DecalFileVariant mirrored = plain;
    mirrored.m_uFlags = 2;
    set.m_axVariants = {plain, mirrored, plain};
    file.m_axSets.push_back(set);
    Kovan_Decal_SetTables(file);
  }
  void TearDown() override {
    Kovan_Decal_SetTriangleSource(nullptr);
    Kovan_Decal_Clear();
    Kovan_Decal_FreeTables();
    World().clear();
    Kovan_Random_ResetGlobal();
  }
  // A box at the corner's edge, turned towards -z and -x alike.
  static Kovan_DecalBox CornerBox() {
    Kovan_DecalBox box;
    box.m_xCentre = {-0.2f, 0.0f, -0.2f};
    const float h = std::sqrt(0.5f);
    box.m_axAxes[0] = {-h, 0.0f, h};
    box.m_axAxes[1] = {0.0f, 1.0f, 0.0f};
    box.m_axAxes[2] = {-h, 0.0f, -h};
    box.m_afHalf[0] = box.m_afHalf[1] = 0.5f;
    box.m_afHalf[2] = 0.5f;
    return box;
  }
};

TEST_F(Decals, ACornerGivesOnePolygonPerFacingTriangleInsideTheBox) {
  const std::vector<Kovan_DecalPolygon> polygons =
      Kovan_Decal_ClipTriangles(CornerBox(), Kovan_Decal_GetVariant(1), Corner());
  ASSERT_EQ(polygons.size(), 4u);  // the one facing away gets nothing
  for (const Kovan_DecalPolygon& polygon : polygons) {
    ASSERT_GE(polygon.size(), 3u);
    for (const Kovan_DecalPoint& point : polygon) {
      EXPECT_LE(std::fabs(point.m_xPosition.y), 0.5f + 1e-5f);
      EXPECT_GE(point.m_afUv[0], -1e-5f);
      EXPECT_LE(point.m_afUv[0], 0.5f + 1e-5f);
    }
  }
}

TEST_F(Decals, TrianglesAtOrBelowTheFacingLimitGetNothing) {
  Kovan_DecalBox box = CornerBox();
  box.m_axAxes[2] = {0.0f, 0.0f, -1.0f};
  const float limit = 0.02f;
  // A wall whose normal makes dot = limit with the box's normal, and one just above it.
  const float s = std::sqrt(1.0f - limit * limit);
  const std::vector<Kovan_DecalTriangle> at = {
      {{{-0.1f, -1.0f, 0.0f}, {-0.1f + limit, 1.0f, s}, {-0.1f, 1.0f, 0.0f}}}};
  for (const Kovan_DecalTriangle& triangle : at) {
    Kovan_Vector3 n = Kovan_Cross(triangle.m_axCorners[1] - triangle.m_axCorners[0],
                                  triangle.m_axCorners[2] - triangle.m_axCorners[0]);
    n.Normalise();
    EXPECT_LE(Kovan_Dot(n, box.m_axAxes[2]), limit + 1e-6f);
  }
  EXPECT_TRUE(Kovan_Decal_ClipTriangles(box, Kovan_Decal_GetVariant(1), at).empty());
}

TEST_F(Decals, PlacementsJoinTheMaterialRingWhichDropsItsOldest) {
  World() = {{{{-1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}}}};
  const int32_t ring = Kovan_Decal_GetVariant(1).m_iMaterial;
  ASSERT_EQ(ring, 1);
  for (int n = 1; n <= 5; ++n) {
    Kovan_Decal_Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, kSet, 0, 1.0f, 0.0f);
    EXPECT_EQ(Kovan_Decal_LivePolygons(ring), n < 3 ? n : 3);
  }
  Kovan_Decal_Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 99, 0, 1.0f, 0.0f);   // no such set
  Kovan_Decal_Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kSet, 0, 1.0f, 0.0f);  // no normal
  Kovan_Decal_PlaceOriented({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, kSet, 0, 1.0f, 0.0f);
  EXPECT_EQ(Kovan_Decal_LivePolygons(ring), 3);
  Kovan_Decal_ClearDynamic();
  EXPECT_EQ(Kovan_Decal_LivePolygons(ring), 0);
}

TEST_F(Decals, VariantsOutsideTheSetAreDrawnAtRandomAndDepthStaysThin) {
  World() = {{{{-100.0f, -100.0f, 0.2f}, {-100.0f, 100.0f, 0.2f}, {100.0f, -100.0f, 0.2f}}}};
  // The wall 0.2 behind the point is beyond the 0.05 depth whatever the size.
  Kovan_Decal_Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, kSet, 5, 100.0f, 0.0f);
  Kovan_Decal_Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, kSet, -1, 100.0f, 0.0f);
  EXPECT_EQ(Kovan_Decal_LivePolygons(1), 0);
  World()[0] = {{{-100.0f, -100.0f, 0.04f}, {-100.0f, 100.0f, 0.04f}, {100.0f, -100.0f, 0.04f}}};
  Kovan_Decal_Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, kSet, 5, 100.0f, 0.0f);
  EXPECT_EQ(Kovan_Decal_LivePolygons(1), 1);
}

TEST_F(Decals, AMirroredVariantSamplesItsOwnRectangleUpsideDown) {
  const Kovan_DecalVariant& plain = Kovan_Decal_GetVariant(1);
  const Kovan_DecalVariant& mirrored = Kovan_Decal_GetVariant(2);
  EXPECT_FLOAT_EQ(plain.m_fVStart, 0.5f);
  EXPECT_FLOAT_EQ(plain.m_fVExtent, -0.5f);
  EXPECT_FLOAT_EQ(mirrored.m_fVStart, 0.0f);
  EXPECT_FLOAT_EQ(mirrored.m_fVExtent, 0.5f);
  EXPECT_FLOAT_EQ(Kovan_Decal_GetMaterial(1).m_fLifetime, -1.0f);  // does not fade
  EXPECT_EQ(Kovan_Decal_GetVariant(99).m_iMaterial, -1);           // past the end: entry 0
}

}  // namespace
