#pragma once
// Dynamic decals: textured patches laid onto the static world at run time (bullet holes,
// scorches, blood). A placement names a decal set; the set's variant gives the texture
// rectangle and the half sizes, its material the ring the polygons join. The decal's box
// is taken along the surface normal, the level triangles inside it facing the normal
// are clipped to it, and each clipped polygon goes into its material's ring, oldest
// first out. Sets and materials come from the "DCAL" chunk. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_DecalMaterial {
  uint32_t m_uRenderMaterial = 0;
  int32_t m_iCapacity = 1;
  float m_fFadeIn = 0.001f;
  float m_fFadeOut = 0.001f;
  float m_fLifetime = -1.0f;  // -1: never expires
  float m_afWobble[4] = {};   // u rate, v rate, u amount, v amount
};

struct Kovan_DecalVariant {
  float m_fUStart = 0.0f;
  float m_fVStart = 0.0f;
  float m_fUExtent = 0.0f;
  float m_fVExtent = 0.0f;
  float m_fHalfHeight = 0.0f;
  float m_fHalfWidth = 0.0f;
  float m_fDepthBase = 0.0f;
  int32_t m_iMaterial = -1;
  uint32_t m_uFlags = 4;  // bit 2: lit
};

// As the file holds them.
struct Kovan_DecalFileMaterial {
  uint32_t m_uId = 0;
  Kovan_DecalMaterial m_xMaterial;
  bool m_bFades = true;
  // Three switches the file carries from its version 1 and nothing reads: kept so that
  // a material written again says what it was read with.
  bool m_abKept[3] = {true, true, false};
};
struct Kovan_DecalFileVariant {
  float m_afRect[4] = {};  // u, v, width, height
  uint32_t m_uFlags = 0;   // bit 0 mirror horizontally, bit 1 vertically
  float m_fHalfWidth = 0.0f;
  float m_fHalfHeight = 0.0f;
};
struct Kovan_DecalFileSet {
  uint32_t m_uMaterialId = 0;
  uint32_t m_uSetId = 0;
  bool m_bRandomRotation = false;
  std::vector<Kovan_DecalFileVariant> m_axVariants;
};
struct Kovan_DecalFile {
  std::vector<Kovan_DecalFileMaterial> m_axMaterials;
  std::vector<Kovan_DecalFileSet> m_axSets;
};

// Builds the run-time tables from a loaded file (freeing the old ones), then clears the
// dynamic decals and releases the static batches.
void Kovan_Decal_SetTables(const Kovan_DecalFile& file);
void Kovan_Decal_FreeTables();
// Entry 0 for an index past the end.
const Kovan_DecalVariant& Kovan_Decal_GetVariant(int32_t index);
const Kovan_DecalMaterial& Kovan_Decal_GetMaterial(int32_t index);
int32_t Kovan_Decal_MaterialCount();
// -1 when no material has the id.
int32_t Kovan_Decal_FindMaterialIndex(uint32_t materialId);
// The loaded file's set or material of that id, null when none has it; the set's index
// among the loaded sets, -1 when none has it.
const Kovan_DecalFileSet* Kovan_Decal_FindSet(uint32_t setId);
int32_t Kovan_Decal_FindSetIndex(uint32_t setId);
const Kovan_DecalFileMaterial* Kovan_Decal_FindMaterial(uint32_t materialId);
// The variant-table index of one of the set's variants drawn at random; 0 (the default
// entry) for a set that is not loaded or has no variants.
int32_t Kovan_Decal_RandomVariantIndex(uint32_t setId);

// Places nothing for an unknown set, a set without variants or degenerate vectors. A
// variant outside the set's count is drawn at random, as is the rotation of a set with
// random rotation.
void Kovan_Decal_Place(const Kovan_Vector3& position, const Kovan_Vector3& normal, uint32_t setId,
                       int32_t variant, float size, float rotation);
void Kovan_Decal_PlaceOriented(const Kovan_Vector3& position, const Kovan_Vector3& normal,
                               const Kovan_Vector3& up, uint32_t setId, int32_t variant, float size,
                               float rotation);

// One clipped vertex of a decal polygon.
struct Kovan_DecalPoint {
  Kovan_Vector3 m_xPosition;
  float m_afUv[2] = {};
};
using Kovan_DecalPolygon = std::vector<Kovan_DecalPoint>;

// The decal's box: centre, axes (side, vertical, normal) and half extents along them.
struct Kovan_DecalBox {
  Kovan_Vector3 m_xCentre;
  Kovan_Vector3 m_axAxes[3];
  float m_afHalf[3] = {};
};
struct Kovan_DecalTriangle {
  Kovan_Vector3 m_axCorners[3];
};
// The polygons of the triangles that face the normal (dot above 0.02), each clipped to
// the box's six planes; triangles that end empty give none. Texture coordinates follow
// the variant's rectangle; polygons come in strip order.
std::vector<Kovan_DecalPolygon> Kovan_Decal_ClipTriangles(const Kovan_DecalBox& box,
                                                          const Kovan_DecalVariant& variant,
                                                          const std::vector<Kovan_DecalTriangle>& triangles);
// Polygon clip against dot(point - origin, axis) <= limit.
Kovan_DecalPolygon Kovan_Decal_ClipPolygon(const Kovan_DecalPolygon& polygon, const Kovan_Vector3& origin,
                                           const Kovan_Vector3& axis, float limit);

// Where the world triangles come from: the level collision by default.
using Kovan_DecalTriangleSource = void (*)(const float (&box)[6], std::vector<Kovan_DecalTriangle>* out);
void Kovan_Decal_SetTriangleSource(Kovan_DecalTriangleSource source);
