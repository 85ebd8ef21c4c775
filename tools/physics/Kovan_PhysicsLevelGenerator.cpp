/*
 * Generates collision levels from a seed: a rolling height field cut into square patches, or loose
 * random triangles and quads. Both fill meshes face by face, then sort the faces spatially before
 * the mesh joins the level, because the tree built later keeps the face order. All randomness
 * comes from one generator per call, so the order of the draws is part of the result.
 */
#include "tools/physics/Kovan_PhysicsLevelGenerator.h"

#include <cmath>

#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

float HeightAt(float x, float z) {
  return 2.0f * std::sin(0.15f * x) * std::cos(0.11f * z) + 0.5f * std::sin(0.7f * x + 0.3f * z);
}

template <typename T>
void Permute(std::vector<T>& values, const std::vector<uint32_t>& order) {
  // Skips arrays that do not have one entry per face, such as an empty one or the single shared
  // entry of a height-field mesh.
  if (values.size() != order.size()) return;
  std::vector<T> sorted;
  sorted.reserve(values.size());
  for (uint32_t index : order) sorted.push_back(values[index]);
  values.swap(sorted);
}

Kovan_Vector3 RandomPoint(Kovan_Xoshiro256& random, float extent) {
  // Braced initialisers are evaluated from left to right, so x, y and z take their draws in a
  // fixed order. As arguments of an ordinary function call they would not.
  return {random.InRange(-extent, extent), random.InRange(-extent, extent), random.InRange(-extent, extent)};
}

Kovan_Vector3 RandomEdge(Kovan_Xoshiro256& random, float length) {
  return {random.InRange(-length, length), random.InRange(-length, length), random.InRange(-length, length)};
}

}  // namespace

void Kovan_PhysicsLevelGenerator_SortFaces(Kovan_ToolPhenMesh& mesh) {
  std::vector<Kovan_Bounds> boxes;
  for (const Kovan_ToolFace& face : mesh.m_axFaces) {
    Kovan_Bounds box;
    for (int c = 0; c < 4; ++c) {
      if (c == 3 && face[3] == kKovanToolTriangleCorner) break;
      box.Extend(mesh.m_axVertices[face[static_cast<size_t>(c)]]);
    }
    boxes.push_back(box);
  }
  const std::vector<uint32_t> order = Kovan_AabbTreeBuilder_SpatialOrder(boxes);
  // Every per-face array takes the same order, so each face keeps its attributes. Vertices are not
  // moved, since the corners index them.
  Permute(mesh.m_axFaces, order);
  Permute(mesh.m_auEdgeBits, order);
  Permute(mesh.m_auFaceFlags, order);
  Permute(mesh.m_auSurfaceHashes, order);
  Permute(mesh.m_aiMaterialIndices, order);
}

Kovan_ToolPhen Kovan_PhysicsLevelGenerator_HeightField(const Kovan_HeightFieldDesc& desc) {
  Kovan_Xoshiro256 random(desc.m_uSeed);
  const uint32_t side = desc.m_uCells + 1;
  // All heights are drawn once for the whole grid, so patches that share a border read the same
  // values there and meet without gaps.
  std::vector<float> heights(size_t{side} * side);
  for (uint32_t iz = 0; iz < side; ++iz) {
    for (uint32_t ix = 0; ix < side; ++ix) {
      const float x = static_cast<float>(ix) * desc.m_fSpacing;
      const float z = static_cast<float>(iz) * desc.m_fSpacing;
      heights[size_t{iz} * side + ix] = HeightAt(x, z) + random.InRange(-0.2f, 0.2f);
    }
  }
  Kovan_ToolPhen phen;
  // Must not be 0, or the loops below would not advance.
  const uint32_t per = desc.m_uCellsPerMesh;
  for (uint32_t z0 = 0; z0 < desc.m_uCells; z0 += per) {
    for (uint32_t x0 = 0; x0 < desc.m_uCells; x0 += per) {
      Kovan_ToolPhenMesh mesh;
      // The last patch takes what is left: 10 cells at 4 per mesh give 4, 4 and 2.
      const uint32_t cellsX = std::min(per, desc.m_uCells - x0);
      const uint32_t cellsZ = std::min(per, desc.m_uCells - z0);
      for (uint32_t iz = 0; iz <= cellsZ; ++iz) {
        for (uint32_t ix = 0; ix <= cellsX; ++ix) {
          const float x = static_cast<float>(x0 + ix) * desc.m_fSpacing;
          const float z = static_cast<float>(z0 + iz) * desc.m_fSpacing;
          mesh.m_axVertices.push_back({x, heights[size_t{z0 + iz} * side + x0 + ix], z});
        }
      }
      for (uint32_t iz = 0; iz < cellsZ; ++iz) {
        for (uint32_t ix = 0; ix < cellsX; ++ix) {
          // A row has cellsX + 1 vertices. With 4 cells across, cell 1 of the first row has a = 1,
          // b = 2, c = 7 and d = 6. The 16-bit indices hold as long as a patch has at most 65536
          // vertices.
          const uint16_t a = static_cast<uint16_t>(iz * (cellsX + 1) + ix);
          const uint16_t b = static_cast<uint16_t>(a + 1);
          const uint16_t c = static_cast<uint16_t>(a + cellsX + 2);
          const uint16_t d = static_cast<uint16_t>(a + cellsX + 1);
          // This winding, a step along z and then along x, gives a normal towards +y by the
          // right-hand rule.
          mesh.m_axFaces.push_back({a, d, c, b});
        }
      }
      mesh.m_auFaceFlags = {0};
      mesh.m_auSurfaceHashes = {0};
      mesh.m_aiMaterialIndices = {-1};
      mesh.m_uMeshFlags = 3;  // one flag and one material entry for the whole mesh
      Kovan_PhysicsLevelGenerator_SortFaces(mesh);
      phen.m_axMeshes.push_back(std::move(mesh));
    }
  }
  return phen;
}

Kovan_ToolPhen Kovan_PhysicsLevelGenerator_RandomLevel(uint64_t seed, uint32_t meshCount,
                                                       uint32_t facesPerMesh, float extent,
                                                       uint32_t flagBits) {
  Kovan_Xoshiro256 random(seed);
  Kovan_ToolPhen phen;
  const float edge = extent * 0.2f;
  for (uint32_t m = 0; m < meshCount; ++m) {
    Kovan_ToolPhenMesh mesh;
    for (uint32_t f = 0; f < facesPerMesh; ++f) {
      // Faces share no vertices, so the index of the first corner grows by 3 or 4 per face and
      // must stay within 16 bits.
      const uint16_t first = static_cast<uint16_t>(mesh.m_axVertices.size());
      const Kovan_Vector3 a = RandomPoint(random, extent);
      const Kovan_Vector3 u = RandomEdge(random, edge);
      const Kovan_Vector3 v = RandomEdge(random, edge);
      mesh.m_axVertices.push_back(a);
      mesh.m_axVertices.push_back(a + u);
      mesh.m_axVertices.push_back(a + u + v);
      // A quad adds the fourth corner of the parallelogram; a triangle leaves it out and stores
      // the marker.
      const bool quad = random.Below(2) == 1;
      if (quad) mesh.m_axVertices.push_back(a + v);
      mesh.m_axFaces.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                quad ? static_cast<uint16_t>(first + 3) : kKovanToolTriangleCorner});
      // The shift needs flagBits below 32, and only the low 16 bits of the draw are kept.
      mesh.m_auFaceFlags.push_back(static_cast<uint16_t>(random.Below(1u << flagBits)));
      // Numbered before sorting, so the hash still tells which generated face this was; the
      // numbers start again in each mesh.
      mesh.m_auSurfaceHashes.push_back(0x1000u + f);
      mesh.m_aiMaterialIndices.push_back(static_cast<int16_t>(random.Below(4)));
    }
    Kovan_PhysicsLevelGenerator_SortFaces(mesh);
    phen.m_axMeshes.push_back(std::move(mesh));
  }
  return phen;
}
