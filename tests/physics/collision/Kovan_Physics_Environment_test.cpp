/*
 * Checks how a level's collision is read from a chunk and how rays then meet its faces. Levels are
 * described as tool meshes, written out, and read into the one environment that
 * Kovan_Physics_GetEnvironment returns, so a test sees what the last accepted read left there.
 * Refused reads are told from accepted ones by the mesh count and by the number of log lines.
 * Floors show their front to rays along +y, which start at negative y. The tree walk is compared
 * with a plain loop over the faces on random rays.
 */
#include <cmath>

#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

class Kovan_EnvironmentTest : public Kovan_CollisionTest {};

// Draws points from a cube and keeps those inside the unit ball, about half of them, since
// normalising the whole cube would favour its corners. Points closer than 0.1 to the centre are
// dropped too, so that Normalise never divides by a length near zero.
Kovan_Vector3 RandomUnit(Kovan_Xoshiro256& random) {
  Kovan_Vector3 v;
  do {
    v = {random.InRange(-1, 1), random.InRange(-1, 1), random.InRange(-1, 1)};
  } while (v.LengthSquared() < 0.01f || v.LengthSquared() > 1.0f);
  v.Normalise();
  return v;
}

TEST_F(Kovan_EnvironmentTest, TreeWalkFindsWhatALoopOverEveryFaceFinds) {
  // Both seeds are fixed, so a ray number in a failure message leads to the same ray on the next
  // run.
  const Kovan_ToolPhen level = Kovan_PhysicsLevelGenerator_RandomLevel(0x7E57, 5, 300, 20.0f, 4);
  ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
  Kovan_Xoshiro256 random(42);
  // Masks that keep every face, drop bit-3 faces, and require bit 1.
  const uint32_t masks[3][2] = {{0, kKovanRayRequireNothing}, {8, kKovanRayRequireNothing}, {0, 2}};
  int hits = 0;
  for (int i = 0; i < 10000; ++i) {
    const Kovan_Vector3 start{random.InRange(-25, 25), random.InRange(-25, 25), random.InRange(-25, 25)};
    Kovan_Collision_Ray ray;
    ray.InitWithMasks(start, RandomUnit(random), kKovanRayIgnoreNone, random.InRange(5, 60), 0,
                      masks[i % 3][0], masks[i % 3][1]);
    // Every seventh ray is two-sided. As 7 and 3 share no factor, each mask row gets such rays: 0,
    // 7 and 14 use rows 0, 1 and 2.
    if (i % 7 == 0) ray.m_uFlags |= kKovanRayTwoSided;
    Kovan_Collision_RayResult walked;
    // Each way of searching gets a result of its own that starts at the ray's length, so neither
    // can profit from a distance the other has found.
    walked.Init(ray.m_fMaxLength);
    Kovan_Collision_RayResult looped;
    looped.Init(ray.m_fMaxLength);
    const bool walkHit = env.RayCast(ray, walked, ray.m_uExcludeFlags, ray.m_uRequireFlags);
    const bool loopHit = Kovan_Test_BruteForceRay(env, ray, looped);
    // A disagreement ends the test here, because the fields compared below mean nothing unless
    // both found a hit.
    ASSERT_EQ(walkHit, loopHit) << "ray " << i;
    if (!walkHit) continue;
    ++hits;
    EXPECT_FLOAT_EQ(walked.m_fDistance, looped.m_fDistance) << "ray " << i;
    // The key has to agree as well as the distance, so both ways must settle on the same face.
    EXPECT_EQ(walked.m_uFaceKey, looped.m_uFaceKey) << "ray " << i;
    EXPECT_EQ(walked.m_uFaceFlags, looped.m_uFaceFlags) << "ray " << i;
    EXPECT_FLOAT_EQ(walked.m_xNormal.x, looped.m_xNormal.x);
    EXPECT_FLOAT_EQ(walked.m_xNormal.y, looped.m_xNormal.y);
    EXPECT_FLOAT_EQ(walked.m_xNormal.z, looped.m_xNormal.z);
  }
  EXPECT_GT(hits, 1000);  // the comparison must cover many hits, not only misses
}

TEST_F(Kovan_EnvironmentTest, OnlyVersionSixIsReadAndARefusalKeepsTheLevel) {
  // The loaded level has one mesh and the other chunk two, so the mesh count tells which of them
  // is in place.
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  const Kovan_ToolChunk other =
      Kovan_PhysicsWriter_MakePhen({{Kovan_Test_FloorQuad(0, 1, 0), Kovan_Test_FloorQuad(1, 1, 0)}});
  for (int32_t version : {5, 7}) {
    EXPECT_FALSE(Kovan_Test_ReadPhen(Kovan_Physics_GetEnvironment(), other, version));
    EXPECT_EQ(Kovan_Physics_GetEnvironment().GetMeshCount(), 1u);
  }
  // The same chunk is accepted as version 6, which shows that the version alone caused the
  // refusals.
  EXPECT_TRUE(Kovan_Test_ReadPhen(Kovan_Physics_GetEnvironment(), other, 6));
  EXPECT_EQ(Kovan_Physics_GetEnvironment().GetMeshCount(), 2u);
}

TEST_F(Kovan_EnvironmentTest, ZeroMeshesClearsTheLevel) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  // A level without meshes counts as a successful load, not as a refusal that would keep the
  // floor.
  EXPECT_TRUE(Kovan_Test_LoadLevel({}));
  EXPECT_EQ(Kovan_Physics_GetEnvironment().GetMeshCount(), 0u);
  Kovan_Collision_Ray ray;
  // This ray would have met the floor loaded above.
  ray.Init({0.5f, -1, 0.5f}, {0, 1, 0}, kKovanRayIgnoreNone);
  EXPECT_EQ(Kovan_Collision_RayCastEnvironment(ray)->m_bHitEnvironment, 0);
}

// Every cut of the body, however short, is refused and leaves the earlier level.
TEST_F(Kovan_EnvironmentTest, TruncatedBodyIsRefusedWithALogLine) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  const Kovan_ToolChunk chunk =
      Kovan_PhysicsWriter_MakePhen({{Kovan_Test_FloorQuad(2, 1, 0), Kovan_Test_FloorQuad(3, 1, 1)}});
  // Steps of 7 bytes make the cuts fall at every offset within a four-byte word. The loop ends
  // before the full size, which would be a good body.
  for (size_t keep = 0; keep < chunk.m_xBody.size(); keep += 7) {
    // Reset for every cut, so that the count below stands for this one refusal.
    Kovan_Physics_ResetLoadLogCount();
    EXPECT_FALSE(Kovan_Test_ReadPhen(Kovan_Physics_GetEnvironment(), chunk, 6, static_cast<int64_t>(keep)));
    EXPECT_EQ(Kovan_Physics_GetLoadLogCount(), 1);
    EXPECT_EQ(Kovan_Physics_GetEnvironment().GetMeshCount(), 1u);
  }
}

// Header counts and mesh records that point outside the arrays are refused.
struct BrokenCase {
  const char* m_pszName;
  size_t m_uWordIndex;  // header word (from word 3) to change, or a body offset with m_bBody
  bool m_bBody;
  uint32_t m_uValue;
};

class Kovan_EnvironmentBrokenTest : public Kovan_CollisionTest,
                                    public ::testing::WithParamInterface<BrokenCase> {};

// Changes one value in a good chunk and expects the read to fail. No level is loaded beforehand,
// so a mesh count of 0 shows that nothing of the broken chunk was kept.
TEST_P(Kovan_EnvironmentBrokenTest, IsRefused) {
  Kovan_ToolChunk chunk = Kovan_PhysicsWriter_MakePhen({{Kovan_Test_FloorQuad(0, 1, 0)}});
  const BrokenCase& c = GetParam();
  if (c.m_bBody) {
    // The value goes in lowest byte first: 0x00010009 at body offset 100 becomes 09 00 01 00.
    for (int b = 0; b < 4; ++b)
      chunk.m_xBody[c.m_uWordIndex + b] = static_cast<uint8_t>(c.m_uValue >> (8 * b));
  } else {
    chunk.m_auWords[c.m_uWordIndex] = c.m_uValue;
  }
  EXPECT_FALSE(Kovan_Test_ReadPhen(Kovan_Physics_GetEnvironment(), chunk));
  EXPECT_EQ(Kovan_Physics_GetEnvironment().GetMeshCount(), 0u);
  EXPECT_GE(Kovan_Physics_GetLoadLogCount(), 1);
}

// Body offsets of the first mesh record: first face 0, first vertex 4, face-tree node
// count 12, flag base 40, material base 44; the first face's corners follow the 52-byte
// record and 4 vertices of 12 bytes.
INSTANTIATE_TEST_SUITE_P(Phen, Kovan_EnvironmentBrokenTest,
                         ::testing::Values(BrokenCase{"HugeVertexCount", 2, false, 0x10000000},
                                           BrokenCase{"HugeNodeRecordCount", 6, false, 0x7FFFFFFF},
                                           BrokenCase{"FirstFaceOutside", 0, true, 5},
                                           BrokenCase{"FirstVertexOutside", 4, true, 9},
                                           BrokenCase{"FaceTreeWithMoreLeaves", 12, true, 3},
                                           BrokenCase{"FlagBaseOutside", 40, true, 1},
                                           BrokenCase{"MaterialBaseOutside", 44, true, 1},
                                           BrokenCase{"CornerOutside", 52 + 48, true, 0x00010009}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

// Trees that claim node records the block does not hold are refused before any pointer
// into the (here empty) block is formed.
TEST_F(Kovan_EnvironmentTest, TreesThatNeedMoreNodeRecordsThanStoredAreRefused) {
  Kovan_ToolChunk chunk = Kovan_PhysicsWriter_MakePhen(
      {{Kovan_Test_FloorQuad(0, 1, 0), Kovan_Test_FloorQuad(2, 1, 0), Kovan_Test_FloorQuad(4, 1, 0)}});
  // Word 6 is the node record count. It has to start above zero, or clearing it would change
  // nothing and the refusal would prove nothing.
  ASSERT_GT(chunk.m_auWords[6], 0u);
  chunk.m_auWords[6] = 0;
  EXPECT_FALSE(Kovan_Test_ReadPhen(Kovan_Physics_GetEnvironment(), chunk));
  EXPECT_EQ(Kovan_Physics_GetEnvironment().GetMeshCount(), 0u);
}

TEST_F(Kovan_EnvironmentTest, FacesWithoutAreaAreSkippedAndLogged) {
  // A triangle whose corners lie on one line, beside a good floor quad.
  Kovan_ToolPhenMesh mesh =
      Kovan_Test_Mesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0, 0}, {3, 0, 0}},
                      {{0, 1, 2, 3}, {1, 4, 5, kKovanToolTriangleCorner}}, {0, 0});
  // One bad face does not refuse the level: it loads, and the face costs one log line.
  ASSERT_TRUE(Kovan_Test_LoadLevel({{mesh}}));
  EXPECT_EQ(Kovan_Physics_GetLoadLogCount(), 1);
  const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
  // Usable faces are counted rather than named, so the test does not depend on the order in which
  // the two faces are stored.
  uint32_t usable = 0;
  for (uint32_t f = 0; f < 2; ++f) usable += env.IsFaceUsable(0, f) ? 1 : 0;
  EXPECT_EQ(usable, 1u);
  Kovan_Collision_Ray ray;
  // Aimed at the good quad, whose hit must still carry a real normal. Normalising the normal of a
  // face without area would divide zero by zero.
  ray.Init({0.5f, -1, 0.5f}, {0, 1, 0}, kKovanRayIgnoreNone);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  ASSERT_EQ(hit->m_bHitEnvironment, 1);
  EXPECT_FALSE(std::isnan(hit->m_xNormal.y));
}

// The face-flag rules of the casts, one row per rule.
struct FlagCase {
  const char* m_pszName;
  uint16_t m_uFaceFlags;
  uint32_t m_uRayFlags;
  uint32_t m_uExclude;
  uint32_t m_uRequire;
  float m_fDirectionY;       // +1 meets the floor's front, -1 its back
  uint16_t m_uRenderBits;    // raised by the face's render material
  uint16_t m_uMaterialBits;  // raised by the face's material id
  bool m_bHit;
  // The face's own flags joined with the bits its materials raise. Not compared in rows that
  // expect a miss.
  uint16_t m_uReportedFlags;
};

class Kovan_FaceFlagTest : public Kovan_CollisionTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(Kovan_FaceFlagTest, DecidesTheHit) {
  const FlagCase& c = GetParam();
  Kovan_ToolPhenMesh floor = Kovan_Test_FloorQuad(0, 1, c.m_uFaceFlags);
  floor.m_auSurfaceHashes = {0xABCD};
  // Index 2 is reported as material id 1002, so the extra bits are entered under 1002 below. In
  // the same way index 3 gives 1003 in the single-material test.
  floor.m_aiMaterialIndices = {2};
  m_xMaterials.m_xRenderBits[0xABCD] = c.m_uRenderBits;
  m_xMaterials.m_xMaterialBits[1002] = c.m_uMaterialBits;
  ASSERT_TRUE(Kovan_Test_LoadLevel({{floor}}));
  // The start is one unit away on the side the ray comes from, so a hit is at distance 1 in both
  // directions.
  const float startY = c.m_fDirectionY > 0 ? -1.0f : 1.0f;
  Kovan_Collision_Ray ray;
  ray.InitWithMasks({0.25f, startY, 0.75f}, {0, c.m_fDirectionY, 0}, kKovanRayIgnoreNone, 10, 0, c.m_uExclude,
                    c.m_uRequire);
  // Replaces whatever flags the initialiser left, so a row's value reaches the cast unchanged.
  ray.m_uFlags = c.m_uRayFlags;
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  EXPECT_EQ(hit->m_bHitEnvironment, c.m_bHit ? 1 : 0);
  if (!c.m_bHit) return;
  EXPECT_FLOAT_EQ(hit->m_fDistance, 1.0f);
  EXPECT_EQ(hit->m_uFaceFlags, c.m_uReportedFlags);
  EXPECT_EQ(hit->m_uSurfaceHash, 0xABCDu);
  EXPECT_EQ(hit->m_iMaterialId, 1002);
  // The key is 0 although x = 0.25, z = 0.75 lies on half 1 of the quad: it does not tell the
  // halves apart.
  EXPECT_EQ(hit->m_uFaceKey, 0u);
}

// The two Bit15 rows show that face flags meet the 32-bit masks as if sign-extended: 0x8000 acts
// as 0xFFFF8000, which shares bit 0x10000 with the mask. That hides the face when the bit is
// excluded and satisfies it when required, while the hit still reports plain 0x8000. The material
// rows show that a raised bit works like a stored one: 8 hides the face from a default ray, while
// 2 and 4 are only reported.
INSTANTIATE_TEST_SUITE_P(
    Rules, Kovan_FaceFlagTest,
    ::testing::Values(
        FlagCase{"PlainFront", 0, 0, 8, kKovanRayRequireNothing, 1, 0, 0, true, 0},
        FlagCase{"Bit3HiddenFromDefaultRays", 8, 0, 8, kKovanRayRequireNothing, 1, 0, 0, false, 0},
        FlagCase{"Bit3SeenWithMaskZero", 8, 0, 0, kKovanRayRequireNothing, 1, 0, 0, true, 8},
        FlagCase{"BackIgnored", 0, 0, 8, kKovanRayRequireNothing, -1, 0, 0, false, 0},
        FlagCase{"BackOfTwoSidedFace", 1, 0, 8, kKovanRayRequireNothing, -1, 0, 0, true, 1},
        FlagCase{"BackWithTwoSidedRay", 0, kKovanRayTwoSided, 8, kKovanRayRequireNothing, -1, 0, 0, true, 0},
        FlagCase{"Bit15MatchesHighMaskBits", 0x8000, 0, 0x10000, kKovanRayRequireNothing, 1, 0, 0, false, 0},
        FlagCase{"Bit15MeetsHighRequiredBits", 0x8000, 0, 0, 0x10000, 1, 0, 0, true, 0x8000},
        FlagCase{"RequiredBitMissing", 0x10, 0, 0, 0x20, 1, 0, 0, false, 0},
        FlagCase{"RequiredBitPresent", 0x30, 0, 0, 0x20, 1, 0, 0, true, 0x30},
        FlagCase{"RenderMaterialRaisesBit3", 0, 0, 8, kKovanRayRequireNothing, 1, 8, 0, false, 0},
        FlagCase{"RenderMaterialRaisesBit1", 0, 0, 8, kKovanRayRequireNothing, 1, 2, 0, true, 2},
        FlagCase{"MaterialIdRaisesBit2", 0, 0, 8, kKovanRayRequireNothing, 1, 0, 4, true, 4},
        FlagCase{"MaterialIdRaisesBit3", 0, 0, 8, kKovanRayRequireNothing, 1, 0, 8, false, 0}),
    [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(Kovan_EnvironmentTest, MaterialBitsFollowTheMaterialTable) {
  // Three material flags raise three face bits: 2 + 4 + 8 = 14.
  EXPECT_EQ(Kovan_Physics_FaceBitsFromMaterialFlags(1u << 19 | 1u << 21 | 1u << 22), 14);
  EXPECT_EQ(Kovan_Physics_FaceBitsFromRenderMaterial(2, 0), 2);
  // The 8 comes from flag bit 22 alone. A first argument of 1 adds nothing, whereas 2 raises bit 1
  // in the line before.
  EXPECT_EQ(Kovan_Physics_FaceBitsFromRenderMaterial(1, 1u << 22), 8);
}

TEST_F(Kovan_EnvironmentTest, SingleMaterialMeshReportsItsOneEntryForEveryFace) {
  Kovan_ToolPhenMesh mesh =
      Kovan_Test_Mesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0, 0}, {2, 0, 1}},
                      {{0, 1, 2, 3}, {1, 4, 5, 2}}, {0, 0});
  // With this flag one hash and one material index serve the whole mesh, so the lists below hold a
  // single entry for two faces.
  mesh.m_uMeshFlags = kKovanEnvMeshSharedMaterial;
  mesh.m_auSurfaceHashes = {0x77};
  mesh.m_aiMaterialIndices = {3};
  m_xMaterials.m_xMaterialBits[1003] = 2;
  ASSERT_TRUE(Kovan_Test_LoadLevel({{mesh}}));
  const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
  // Both faces must show the bit raised by material 1003, though neither has an entry of its own.
  for (uint32_t f = 0; f < 2; ++f) {
    EXPECT_EQ(env.GetFaceFlags(0, f), 2);
    EXPECT_EQ(env.GetSurfaceHash(0, f), 0x77u);
  }
  Kovan_Collision_Ray ray;
  // x = 1.5 is on the second quad, so the cast too has to fall back on the shared entry.
  ray.Init({1.5f, -1, 0.5f}, {0, 1, 0}, kKovanRayIgnoreNone);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  EXPECT_EQ(hit->m_iMaterialId, 1003);
  EXPECT_EQ(hit->m_uSurfaceHash, 0x77u);
}

TEST_F(Kovan_EnvironmentTest, UnstoredSurfaceHashesReadAsZero) {
  Kovan_ToolPhenMesh floor = Kovan_Test_FloorQuad(0, 1, 0);
  floor.m_auSurfaceHashes = {0x1234};
  Kovan_ToolPhen level{{floor}};
  // The mesh does carry a hash, but it is left out of the chunk. Reading it then gives 0 instead
  // of reaching for an array that is not there.
  level.m_bStoreSurfaceHashes = false;
  ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  EXPECT_EQ(Kovan_Physics_GetEnvironment().GetSurfaceHash(0, 0), 0u);
}

// A one-sided quad met from behind on half 0 stops there; met only on half 1 from
// behind it is missed as well.
TEST_F(Kovan_EnvironmentTest, OneSidedQuadFromBehindFindsNothingOnEitherHalf) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  // The first start is over half 0 and the second over half 1, both on the back side at y = 1.
  for (const Kovan_Vector3 start : {Kovan_Vector3{0.75f, 1, 0.25f}, Kovan_Vector3{0.25f, 1, 0.75f}}) {
    Kovan_Collision_Ray ray;
    ray.Init(start, {0, -1, 0}, kKovanRayIgnoreNone);
    EXPECT_EQ(Kovan_Collision_RayCastEnvironment(ray)->m_bHitEnvironment, 0);
    // The same spot is then met from the front. The hit proves that the ray does cross the quad,
    // so the miss before was due to the side alone.
    ray.m_xDirection = {0, 1, 0};
    ray.m_xStart.y = -1;
    EXPECT_EQ(Kovan_Collision_RayCastEnvironment(ray)->m_bHitEnvironment, 1);
  }
}

TEST_F(Kovan_EnvironmentTest, RayStartingOnTheSurfaceHitsAtZero) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  Kovan_Collision_Ray ray;
  // The start lies exactly in the floor's plane: a distance of 0 counts as a hit, not as a face
  // already passed.
  ray.Init({0.25f, 0, 0.75f}, {0, 1, 0}, kKovanRayIgnoreNone);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  EXPECT_EQ(hit->m_bHitEnvironment, 1);
  EXPECT_FLOAT_EQ(hit->m_fDistance, 0.0f);
}

}  // namespace
