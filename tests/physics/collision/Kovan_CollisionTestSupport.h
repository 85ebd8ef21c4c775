#pragma once
// Shared pieces of the collision tests: loading a written "PHEN" body into the level
// environment, a brute-force ray over every level face to check the tree walks
// against, a material table whose flags tests choose, and a fixture that puts the
// level, the material source and the load log back to their start.

#include <gtest/gtest.h>

#include <map>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/collision/Kovan_Physics_MaterialSource.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "tests/physics/collision/Kovan_BruteForceRay.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"
#include "tools/physics/Kovan_PhysicsLevelGenerator.h"

// The header the dispatcher would hold for a written chunk.
inline Kovan_ChunkHeader Kovan_Test_ChunkHeader(const char* type, int32_t version,
                                                const Kovan_ToolChunk& chunk, uint32_t headerBytes) {
  Kovan_ChunkHeader header;
  header.m_auWords[0] = Kovan_ChunkWriter_Type(type);
  header.m_auWords[1] = headerBytes + static_cast<uint32_t>(chunk.m_xBody.size());
  header.m_auWords[2] = static_cast<uint32_t>(version);
  for (size_t i = 0; i < chunk.m_auWords.size(); ++i) header.m_auWords[3 + i] = chunk.m_auWords[i];
  return header;
}

// Reads a written "PHEN" chunk (optionally cut to `keepBytes` of body) into `env`.
inline bool Kovan_Test_ReadPhen(Kovan_Physics_Environment& env, const Kovan_ToolChunk& chunk,
                                int32_t version = 6, int64_t keepBytes = -1) {
  const size_t size = keepBytes < 0 ? chunk.m_xBody.size() : static_cast<size_t>(keepBytes);
  Kovan_BufferStream stream(chunk.m_xBody.data(), size);
  return env.Read(stream, Kovan_Test_ChunkHeader("PHEN", version, chunk, kKovanPhenHeaderBytes),
                  static_cast<int64_t>(size));
}

inline bool Kovan_Test_LoadLevel(const Kovan_ToolPhen& phen) {
  return Kovan_Test_ReadPhen(Kovan_Physics_GetEnvironment(), Kovan_PhysicsWriter_MakePhen(phen));
}

// Materials whose raised bits a test chooses: render materials by name hash, material
// ids directly, and level index i converting to id 1000 + i below `m_iLevelCount`.
class Kovan_TestMaterials : public Kovan_Physics_MaterialSource {
 public:
  uint16_t GetRenderMaterialFaceBits(uint32_t surfaceHash) const override {
    const auto found = m_xRenderBits.find(surfaceHash);
    return found != m_xRenderBits.end() ? found->second : 0;
  }
  uint16_t GetMaterialFaceBits(int32_t materialId) const override {
    const auto found = m_xMaterialBits.find(materialId);
    return found != m_xMaterialBits.end() ? found->second : 0;
  }
  int16_t IdFromLevelIndex(int32_t levelIndex) const override {
    return levelIndex >= 0 && levelIndex < m_iLevelCount ? static_cast<int16_t>(1000 + levelIndex) : -1;
  }

  std::map<uint32_t, uint16_t> m_xRenderBits;
  std::map<int32_t, uint16_t> m_xMaterialBits;
  int32_t m_iLevelCount = 8;
};

class Kovan_CollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetMaterialSource(&m_xMaterials);
    Kovan_Physics_SetLoadLogQuiet(true);
    Kovan_Physics_ResetLoadLogCount();
    Kovan_Collision_SetEntityRayPass(nullptr);
  }
  void TearDown() override {
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetMaterialSource(nullptr);
    Kovan_Physics_SetLoadLogQuiet(false);
    Kovan_Collision_SetEntityRayPass(nullptr);
  }

  Kovan_TestMaterials m_xMaterials;
};

// One mesh of faces given as corner lists over shared vertices.
inline Kovan_ToolPhenMesh Kovan_Test_Mesh(std::vector<Kovan_Vector3> vertices,
                                          std::vector<Kovan_ToolFace> faces, std::vector<uint16_t> flags) {
  Kovan_ToolPhenMesh mesh;
  mesh.m_axVertices = std::move(vertices);
  mesh.m_axFaces = std::move(faces);
  mesh.m_auFaceFlags = std::move(flags);
  return mesh;
}

// A unit quad in the plane y = height facing -y (the side rays from below meet), as
// corners (0,h,0), (1,h,0), (1,h,1), (0,h,1) seen from below.
inline Kovan_ToolPhenMesh Kovan_Test_FloorQuad(float height, float size, uint16_t flags) {
  return Kovan_Test_Mesh({{0, height, 0}, {size, height, 0}, {size, height, size}, {0, height, size}},
                         {{0, 1, 2, 3}}, {flags});
}
