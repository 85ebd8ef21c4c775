#pragma once
// The decals' drawing side. Dynamic decals: one ring per material, made on first use at
// the head of a chain, of P polygons (P the material's capacity) over 8 P vertices and
// 18 P indices; a full ring drops its oldest polygon, an expired one (past lifetime and
// fade-out) leaves at the next draw. Static decals: the level's ready-made batches
// (platform render chunk sub-kind 13), drawn per visibility cell. Both draw with the
// "Decals" effect in two passes, only while "Render.Enable.Decals" is on.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fx/Kovan_Decal.h"

class Kovan_Stream;

struct Kovan_DecalVertex {
  float m_afPosition[3];
  float m_afTexcoord0[4];  // u, v, placement time, alpha
  float m_afNormal[3];
  float m_afTangent[3];
  float m_afBinormal[3];
  float m_afTexcoord1[4];  // 0, 0, 0, red
  float m_afTexcoord2[4];  // 0, 0, 0, green
  float m_afTexcoord3[4];  // 0, 0, 0, blue
};
static_assert(sizeof(Kovan_DecalVertex) == 112, "the decal vertex is 112 bytes");

void Kovan_Decal_Init();
// Every dynamic batch deleted and the static batches released.
void Kovan_Decal_Clear();
void Kovan_Decal_ClearDynamic();
void Kovan_Decal_Shutdown();

// Adds one strip-ordered polygon of at least three points to the material's ring.
void Kovan_Decal_AddPolygon(int32_t material, const Kovan_DecalPolygon& polygon, const Kovan_Vector3& normal,
                            const float (&colour)[3]);
// The live polygons and triangles of a material's ring (0 without one).
int32_t Kovan_Decal_LivePolygons(int32_t material);
int32_t Kovan_Decal_LiveTriangles(int32_t material);

void Kovan_DynamicDecals_Render();
void Kovan_StaticDecals_Render();

// One batch of the level's static decals.
struct Kovan_StaticDecalBatch {
  int32_t m_iCell = -1;
  uint32_t m_uMaterialId = 0;
  float m_afBounds[6] = {};
  std::vector<Kovan_DecalVertex> m_axVertices;
  std::vector<uint16_t> m_auIndices;
};
// Reads sub-kind 13 (its batch count and batches) from a body of `bodySize` bytes and
// replaces the static batches; false, keeping the old ones, when a count runs past the body.
bool Kovan_StaticDecals_Read(Kovan_Stream& stream, size_t bodySize);
const std::vector<Kovan_StaticDecalBatch>& Kovan_StaticDecals_Get();
// Told of every ring and batch drawn (material index, triangles); tests and profiler.
using Kovan_DecalDrawObserver = void (*)(int32_t material, int32_t triangles);
void Kovan_Decal_SetDrawObserver(Kovan_DecalDrawObserver observer);

struct Kovan_PC_RenderChunkHeader;
// The effects' reader of the platform render chunk: sub-kind 13 (static decals) read,
// any other sub-kind handed to it skipped; false when the data is short or refused.
bool Kovan_Decal_LoadRenderChunk(int32_t fileIndex, const char* name,
                                 const Kovan_PC_RenderChunkHeader& header);
