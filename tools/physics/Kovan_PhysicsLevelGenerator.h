#pragma once
// Generated collision levels for tests and benchmarks: a height field of quads (the
// "Ray casts" benchmark scene) and a random level of a few meshes of triangles and
// quads with random face flags. Faces are numbered by Kovan_AabbTreeBuilder_SpatialOrder
// so that the face trees are spatially coherent.

#include <cstdint>

#include "tools/physics/Kovan_PhysicsChunkWriter.h"

struct Kovan_HeightFieldDesc {
  uint32_t m_uCells = 224;         // quads per side
  uint32_t m_uCellsPerMesh = 112;  // quads per side of one mesh (at most 181: 15-bit face ids)
  float m_fSpacing = 1.0f;
  uint64_t m_uSeed = 0;
};

// Heights 2 sin(0.15 x) cos(0.11 z) + 0.5 sin(0.7 x + 0.3 z) + U(-0.2, 0.2) per vertex.
Kovan_ToolPhen Kovan_PhysicsLevelGenerator_HeightField(const Kovan_HeightFieldDesc& desc);

// `meshCount` meshes of `facesPerMesh` faces each inside [-extent, extent]^3; a face is
// a quad (parallelogram) or a triangle, its flags drawn from the low `flagBits` bits.
Kovan_ToolPhen Kovan_PhysicsLevelGenerator_RandomLevel(uint64_t seed, uint32_t meshCount,
                                                       uint32_t facesPerMesh, float extent,
                                                       uint32_t flagBits);

// Renumbers a mesh's faces for a coherent face tree (edge bits, per-face flags and
// materials move with their faces).
void Kovan_PhysicsLevelGenerator_SortFaces(Kovan_ToolPhenMesh& mesh);
