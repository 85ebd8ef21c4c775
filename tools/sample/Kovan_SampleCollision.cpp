#include "tools/sample/Kovan_SampleCollision.h"

#include <algorithm>
#include <array>

#include "engine/core/Kovan_Hash.h"
#include "tools/characters/Kovan_CoverWriter.h"
#include "tools/render/Kovan_RenderSample.h"

namespace {

// The rooms are 4 high (y grows downward: the ground is at 0).
constexpr float kWallHeight = 4.0f;

// The drawn floors span x 0..20 and z 0..10; the ground goes on beyond them under what the
// level places outside the rooms (the sentry gun and the squad behind it), so nothing there
// stands over nothing.
constexpr float kGroundMin[2] = {-10.0f, -10.0f}, kGroundMax[2] = {20.0f, 30.0f};

// One four-cornered face whose corners go round a rectangle, turned to look along `facing`
// (a face's front is the side its corners go round anticlockwise).
void AddQuad(Kovan_ToolPhenMesh& mesh, std::array<Kovan_Vector3, 4> corners, const Kovan_Vector3& facing,
             uint32_t surface) {
  const Kovan_Vector3 normal = Kovan_Cross(corners[1] - corners[0], corners[2] - corners[0]);
  if (Kovan_Dot(normal, facing) < 0.0f) std::reverse(corners.begin(), corners.end());
  const uint16_t first = static_cast<uint16_t>(mesh.m_axVertices.size());
  mesh.m_axVertices.insert(mesh.m_axVertices.end(), corners.begin(), corners.end());
  mesh.m_axFaces.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                            static_cast<uint16_t>(first + 3)});
  mesh.m_auFaceFlags.push_back(0);
  mesh.m_auSurfaceHashes.push_back(surface);
  mesh.m_aiMaterialIndices.push_back(0);
}

// A wall standing on the ground from `a` to `b`, looking along `facing`.
void AddWall(Kovan_ToolPhenMesh& mesh, const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& facing) {
  const Kovan_Vector3 up{0.0f, -kWallHeight, 0.0f};
  AddQuad(mesh, {a, b, b + up, a + up}, facing, kKovanSamplePlasterMaterial);
}

// The four sides and the top of a box standing on the ground, each looking out of it.
void AddBlock(Kovan_ToolPhenMesh& mesh, const Kovan_Vector3& low, const Kovan_Vector3& high) {
  const float x0 = low.x, x1 = high.x, y0 = low.y, y1 = high.y, z0 = low.z, z1 = high.z;
  AddQuad(mesh, {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}}, {0, 0, -1}, kKovanSampleStoneMaterial);
  AddQuad(mesh, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}}, {0, 0, 1}, kKovanSampleStoneMaterial);
  AddQuad(mesh, {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}}, {-1, 0, 0}, kKovanSampleStoneMaterial);
  AddQuad(mesh, {{{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}}, {1, 0, 0}, kKovanSampleStoneMaterial);
  AddQuad(mesh, {{{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}}, {0, -1, 0}, kKovanSampleStoneMaterial);
}

// The block a low cover's or a ledge's capsule marks, `height` high: its segment is the
// block's front face, the side the capsule's direction points to and where a character
// takes cover or climbs; the block goes back from it by the capsule's diameter and stands
// on the ground.
void AddBlockBehind(Kovan_ToolPhenMesh& mesh, const Kovan_ToolCapsule& cover, float height) {
  const Kovan_Vector3 back = cover.m_xDirection * (-2.0f * cover.m_fRadius);
  Kovan_Vector3 low{1e30f, 0.0f, 1e30f}, high{-1e30f, -height, -1e30f};
  for (const Kovan_Vector3& corner : {cover.m_xEndA, cover.m_xEndB, cover.m_xEndA + back, cover.m_xEndB + back}) {
    low = {std::min(low.x, corner.x), 0.0f, std::min(low.z, corner.z)};
    high = {std::max(high.x, corner.x), high.y, std::max(high.z, corner.z)};
  }
  AddBlock(mesh, low, high);
}

}  // namespace

Kovan_ToolPhen Kovan_SampleCollision_Level(const std::vector<Kovan_ToolCapsule>& capsules) {
  Kovan_ToolPhenMesh mesh;
  AddQuad(mesh,
          {{{kGroundMin[0], 0.0f, kGroundMin[1]},
            {kGroundMax[0], 0.0f, kGroundMin[1]},
            {kGroundMax[0], 0.0f, kGroundMax[1]},
            {kGroundMin[0], 0.0f, kGroundMax[1]}}},
          {0.0f, -1.0f, 0.0f}, kKovanSampleStoneMaterial);
  // The hall's back and left walls, the store's back and end walls (the rooms are open
  // toward the start point's side).
  AddWall(mesh, {0, 0, 10}, {20, 0, 10}, {0, 0, -1});
  AddWall(mesh, {0, 0, 0}, {0, 0, 10}, {1, 0, 0});
  AddWall(mesh, {20, 0, 0}, {20, 0, 10}, {-1, 0, 0});
  for (const Kovan_ToolCapsule& capsule : capsules) {
    if (capsule.m_uKind == kKovanLowCoverKind) AddBlockBehind(mesh, capsule, kKovanSampleLowCoverHeight);
    const float edgeHeight = -std::max(capsule.m_xEndA.y, capsule.m_xEndB.y);
    if (capsule.m_uKind == Kovan_Hash_NameNoCase("Mantle") && edgeHeight > 0.0f)
      AddBlockBehind(mesh, capsule, edgeHeight);
  }
  Kovan_ToolPhen level;
  level.m_axMeshes = {mesh};
  return level;
}

void Kovan_SampleCollision_Add(Kovan_ChunkWriter& chunks, const std::vector<Kovan_ToolCapsule>& capsules) {
  Kovan_PhysicsWriter_AddPhen(chunks, Kovan_SampleCollision_Level(capsules));
}
