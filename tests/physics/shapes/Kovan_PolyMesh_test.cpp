/*
 * Writes small polygon meshes with the tool-side writer, reads them back with the engine and
 * checks what the mesh then answers. Each case starts from the same two quads, whose bytes go
 * through a memory stream into Read; some change a field before writing, others overwrite bytes
 * afterwards. Read has to come before any query, and a mesh that is refused or too old must end up
 * with no faces.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"

namespace {

// Two unit quads side by side in the plane z = 0.
Kovan_ToolPolyMesh TwoQuads() {
  Kovan_ToolPolyMesh mesh;
  mesh.m_axVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  // The quads share vertices 1 and 2, the edge at x = 1. Two triangles per quad make four in
  // total.
  mesh.m_axFaces = {{0, 1, 2, 3}, {1, 4, 5, 2}};
  return mesh;
}

// Passes on what Read returns. A mesh may be read into again: the flags test uses one object for
// two versions.
bool ReadMesh(Kovan_PolyMesh& mesh, const Kovan_ToolPolyMesh& written, bool convert = true) {
  Kovan_ByteWriter out;
  Kovan_PhysicsWriter_WritePolyMesh(out, written);
  Kovan_BufferStream stream(out.Bytes().data(), out.Size());
  return mesh.Read(stream, static_cast<int64_t>(out.Size()), convert, nullptr, "SHAP");
}

class Kovan_PolyMeshTest : public Kovan_CollisionTest {};

TEST_F(Kovan_PolyMeshTest, WorldTrianglesStopAtTheRoomGiven) {
  Kovan_PolyMesh mesh;
  ASSERT_TRUE(ReadMesh(mesh, TwoQuads()));
  Kovan_WorldTriangle records[4];
  Kovan_WorldTriangle* cursor = records;
  // There are four triangles but room for three. The cursor moves past the records written, and
  // the offset is added to the corners: the third triangle starts at vertex 1, so 1 + 10 = 11.
  EXPECT_EQ(mesh.GetWorldTriangles(3, &cursor, {10, 0, 0}, nullptr), 3);
  EXPECT_EQ(cursor, records + 3);
  EXPECT_FLOAT_EQ(records[2].m_axCorners[0].x, 11.0f);  // the second quad's first half
  EXPECT_FLOAT_EQ(records[0].m_xNormal.z, 1.0f);
  Kovan_WorldTriangle* none = nullptr;
  EXPECT_EQ(mesh.GetWorldTriangles(3, &none, {}, nullptr), 0);
  EXPECT_EQ(mesh.GetWorldTriangles(0, &cursor, {}, nullptr), 0);
}

TEST_F(Kovan_PolyMeshTest, FacesWithoutPhysicsGiveNoTrianglesButStillAnswerRays) {
  Kovan_ToolPolyMesh written = TwoQuads();
  // Flag 4 takes the first quad out of the physics triangles, leaving 2 of 4. The ray below goes
  // through that same quad and must still hit it.
  written.m_auFaceFlags = {4, 0};
  Kovan_PolyMesh mesh;
  ASSERT_TRUE(ReadMesh(mesh, written));
  Kovan_WorldTriangle records[4];
  Kovan_WorldTriangle* cursor = records;
  EXPECT_EQ(mesh.GetWorldTriangles(4, &cursor, {}, nullptr), 2);
  Kovan_Collision_Ray ray({0.5f, 0.5f, -2}, {0, 0, 1}, kKovanRayIgnoreNone, 10.0f);
  Kovan_Collision_RayResult result;
  result.Init(10.0f);
  EXPECT_TRUE(mesh.RayTest({}, nullptr, ray, result));
  EXPECT_FLOAT_EQ(result.m_fDistance, 2.0f);
  EXPECT_EQ(result.m_uFaceFlags, 4);
}

struct RayModeCase {
  const char* m_pszName;
  uint32_t m_uRayFlags;
  // The quads lie at 2, the box (widened to 0.001 thick) begins there, the sphere about
  // the box centre before it.
  float m_fDistance;
};

class Kovan_PolyMeshRayModeTest : public Kovan_CollisionTest,
                                  public ::testing::WithParamInterface<RayModeCase> {};

TEST_P(Kovan_PolyMeshRayModeTest, AnswersWithTheAskedShape) {
  Kovan_PolyMesh mesh;
  ASSERT_TRUE(ReadMesh(mesh, TwoQuads()));
  // Aimed where the two quads meet, in the middle of the box.
  Kovan_Collision_Ray ray({1, 0.5f, -2}, {0, 0, 1}, kKovanRayIgnoreNone, 10.0f);
  ray.m_uFlags = GetParam().m_uRayFlags;
  Kovan_Collision_RayResult result;
  result.Init(10.0f);
  ASSERT_TRUE(mesh.RayTest({}, nullptr, ray, result));
  EXPECT_NEAR(result.m_fDistance, GetParam().m_fDistance, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Kovan_PolyMeshRayModeTest,
    ::testing::Values(RayModeCase{"Faces", 0, 2.0f}, RayModeCase{"BoxOnly", kKovanRayBoxOnly, 2.0f},
                      RayModeCase{"SphereOnly", kKovanRaySphereOnly, 2.0005f - 1.1180340f}),
    [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(Kovan_PolyMeshTest, OldVersionFlagsAreTranslated) {
  Kovan_ToolPolyMesh written = TwoQuads();
  written.m_iVersion = 3;
  // In version 3 bit 10 reads back as 1, bits 9 and 6 together as 2 | 8, and shape bit 5 as 4.
  written.m_auFaceFlags = {1u << 10, 1u << 9 | 1u << 6};
  written.m_uShapeFlags = 1u << 5;
  Kovan_PolyMesh mesh;
  ASSERT_TRUE(ReadMesh(mesh, written));
  EXPECT_EQ(mesh.GetFaceFlags(0), 1);
  EXPECT_EQ(mesh.GetFaceFlags(1), 2 | 8);
  EXPECT_EQ(mesh.m_uShapeFlags, 4);
  written.m_iVersion = 4;
  // Version 4 is translated differently: 0x30 keeps its bits and gains 0x300.
  written.m_auFaceFlags = {0x30, 0};
  ASSERT_TRUE(ReadMesh(mesh, written));
  EXPECT_EQ(mesh.GetFaceFlags(0), 0x330);
}

TEST_F(Kovan_PolyMeshTest, MaterialConversionKeepsGlobalIdsAndNone) {
  Kovan_ToolPolyMesh written = TwoQuads();
  // Conversion is on by default in ReadMesh: 3 becomes 1003, while 1500 and the default of -1 stay
  // as written.
  written.m_aiMaterialIds = {1500, 3};
  written.m_iDefaultMaterialId = -1;
  Kovan_PolyMesh mesh;
  ASSERT_TRUE(ReadMesh(mesh, written));
  EXPECT_EQ(mesh.GetFaceMaterialId(0), 1500);
  EXPECT_EQ(mesh.GetFaceMaterialId(1), 1003);
  EXPECT_EQ(mesh.m_iDefaultMaterialId, -1);
  mesh.SetAllMaterialIds(1200);
  EXPECT_EQ(mesh.GetFaceMaterialId(1), 1200);
}

TEST_F(Kovan_PolyMeshTest, VersionsBelowThreeAreEmpty) {
  Kovan_ToolPolyMesh written = TwoQuads();
  written.m_iVersion = 2;
  Kovan_PolyMesh mesh;
  // Too old a version is no error: Read succeeds and gives a mesh without faces, unlike the broken
  // meshes below, where it fails.
  ASSERT_TRUE(ReadMesh(mesh, written));
  EXPECT_EQ(mesh.GetFaceCount(), 0u);
}

struct BrokenMeshCase {
  const char* m_pszName;
  size_t m_uOffset;
  uint32_t m_uValue;
};

class Kovan_PolyMeshBrokenTest : public Kovan_CollisionTest,
                                 public ::testing::WithParamInterface<BrokenMeshCase> {};

TEST_P(Kovan_PolyMeshBrokenTest, IsRefusedAndLeftEmpty) {
  Kovan_ByteWriter out;
  Kovan_PhysicsWriter_WritePolyMesh(out, TwoQuads());
  Kovan_Bytes bytes = out.Bytes();
  const BrokenMeshCase& c = GetParam();
  // The value goes in low byte first. At 132, 0x00010007 becomes 07 00 01 00: the first corner
  // turns into 7, outside the six vertices, and the second stays 1.
  for (int b = 0; b < 4; ++b) bytes[c.m_uOffset + b] = static_cast<uint8_t>(c.m_uValue >> (8 * b));
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  Kovan_PolyMesh mesh;
  EXPECT_FALSE(mesh.Read(stream, static_cast<int64_t>(bytes.size()), true, nullptr, "SHAP"));
  EXPECT_EQ(mesh.GetFaceCount(), 0u);
  EXPECT_GE(Kovan_Physics_GetLoadLogCount(), 1);
}

// Offsets in a version 9 mesh: vertex count 4, face count 8, the vertices from 60, the
// first face's corners at 60 + 72.
INSTANTIATE_TEST_SUITE_P(Meshes, Kovan_PolyMeshBrokenTest,
                         ::testing::Values(BrokenMeshCase{"HugeVertexCount", 4, 0x40000000},
                                           BrokenMeshCase{"HugeFaceCount", 8, 0x40000000},
                                           BrokenMeshCase{"VertexNotFinite", 60, 0x7F800000},
                                           BrokenMeshCase{"CornerOutside", 132, 0x00010007}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(Kovan_PolyMeshTest, TriangleIteratorWalksHalvesInOrder) {
  Kovan_PolyMesh mesh;
  ASSERT_TRUE(ReadMesh(mesh, TwoQuads()));
  Kovan_PolyMesh::TriangleIterator it;
  it.SetMesh(&mesh);
  it.Begin();
  Kovan_Vector4 corners[3];
  int count = 0;
  // Get fails once the last half is passed, which ends the loop.
  while (it.Get(corners)) {
    ++count;
    it.Next();
  }
  EXPECT_EQ(count, 4);
  EXPECT_EQ(it.GetFlags(), 0);
}

}  // namespace
