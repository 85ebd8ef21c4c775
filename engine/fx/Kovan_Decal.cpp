/*
 * Places decals by cutting triangles to an oriented box and handing the resulting polygons, with
 * their texture coordinates, to Kovan_Decal_AddPolygon. Loaded tables turn a set id into a run of
 * variants, each with its size, texture rectangle and material. A placement picks a variant,
 * builds the box around the normal, gathers triangles through a replaceable source, then clips and
 * maps them. The tables have to be set first, since a placement with an unknown set does nothing,
 * and they are reset as a whole when replaced or freed.
 */
#include "engine/fx/Kovan_Decal.h"

#include <algorithm>

#include <cmath>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"

namespace {

constexpr float kLeastFade = 0.001f;
constexpr float kMostDepth = 0.05f;
constexpr float kFacing = 0.02f;
constexpr float kFullTurn = 6.284f;
constexpr float kTwoPi = 6.2831853f;
constexpr uint32_t kLit = 4;
constexpr uint32_t kMirrorHorizontal = 1;
constexpr uint32_t kMirrorVertical = 2;

// The variants of a set lie side by side in the shared variant table, so a start and a count are
// enough to reach them.
struct DecalSet {
  uint32_t m_uSetId = 0;
  int32_t m_iFirstVariant = 0;
  int32_t m_iVariantCount = 0;
  int32_t m_iMaterial = 0;
  bool m_bRandomRotation = false;
};

// Slot 0 of the materials and of the variants is a default entry that stands in for whatever is
// not found, so file material i sits at i + 1. The id list has no such entry and keeps the file's
// own numbering.
struct Tables {
  Kovan_DecalFile m_xFile;
  std::vector<Kovan_DecalMaterial> m_axMaterials{Kovan_DecalMaterial{}};
  std::vector<uint32_t> m_auMaterialIds;
  std::vector<Kovan_DecalVariant> m_axVariants{Kovan_DecalVariant{}};
  std::vector<DecalSet> m_axSets;
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

void GatherLevelTriangles(const float (&box)[6], std::vector<Kovan_DecalTriangle>* out) {
  const Kovan_Physics_Environment& environment = Kovan_Physics_GetEnvironment();
  Kovan_Physics_EnvironmentCache cache;
  cache.m_uCacheFlags = kKovanEnvCacheTrianglesOnly;
  cache.Update(Kovan_SFX_BoundsOf(box), 0.0f, environment);
  for (const Kovan_Physics_CachedTriangle* t = cache.GetTriangles(); t != nullptr; t = t->m_pxNext) {
    Kovan_Vector4 corners[3];
    // A triangle whose vertices cannot be fetched is left out, and the walk goes on.
    if (!environment.GetTriangleVertices(t->m_uTriangleId, corners)) continue;
    Kovan_DecalTriangle triangle;
    for (int k = 0; k < 3; ++k) triangle.m_axCorners[k] = {corners[k].x, corners[k].y, corners[k].z};
    out->push_back(triangle);
  }
  // The corners have been copied by now, so nothing in the output points into the cache.
  cache.Reset();
}

Kovan_DecalTriangleSource g_pfnSource = GatherLevelTriangles;

float LeastFade(float seconds) { return seconds < kLeastFade ? kLeastFade : seconds; }

// A fade time below 0.001, zero included, is raised to 0.001. A material that does not fade gets a
// lifetime of -1 whatever the file holds, and the capacity is at least 1.
Kovan_DecalMaterial RunTimeMaterial(const Kovan_DecalFileMaterial& file) {
  Kovan_DecalMaterial material = file.m_xMaterial;
  material.m_fFadeIn = LeastFade(material.m_fFadeIn);
  material.m_fFadeOut = LeastFade(material.m_fFadeOut);
  if (!file.m_bFades) material.m_fLifetime = -1.0f;
  if (material.m_iCapacity < 1) material.m_iCapacity = 1;
  return material;
}

// v runs upwards: the mapping starts at (u, v + height) with extents (width, -height);
// each mirror flips within the variant's own rectangle.
Kovan_DecalVariant RunTimeVariant(const Kovan_DecalFileVariant& file, int32_t material) {
  Kovan_DecalVariant variant;
  // A rectangle at (0.25, 0.5) of 0.25 by 0.25 starts at (0.25, 0.75) with extents (0.25, -0.25).
  // Mirrored horizontally, u starts at 0.5 and runs by -0.25, covering the same part of the
  // texture.
  const float u = file.m_afRect[0], v = file.m_afRect[1], width = file.m_afRect[2], height = file.m_afRect[3];
  variant.m_fUStart = u;
  variant.m_fVStart = v + height;
  variant.m_fUExtent = width;
  variant.m_fVExtent = -height;
  if ((file.m_uFlags & kMirrorHorizontal) != 0) {
    variant.m_fUStart = u + width;
    variant.m_fUExtent = -width;
  }
  if ((file.m_uFlags & kMirrorVertical) != 0) {
    variant.m_fVStart = v;
    variant.m_fVExtent = height;
  }
  variant.m_fHalfWidth = file.m_fHalfWidth;
  variant.m_fHalfHeight = file.m_fHalfHeight;
  // The depth follows the mean of the half sizes: 0.04 and 0.02 give 0.03, which Build scales and
  // then caps.
  variant.m_fDepthBase = (file.m_fHalfWidth + file.m_fHalfHeight) / 2.0f;
  variant.m_iMaterial = material;
  variant.m_uFlags = kLit;
  return variant;
}

const DecalSet* FindSet(uint32_t setId) {
  for (const DecalSet& set : TheTables().m_axSets) {
    if (set.m_uSetId == setId) return &set;
  }
  return nullptr;
}

// Signed distance beyond the plane that lies limit along the axis from the origin; zero or less
// counts as inside.
float Distance(const Kovan_DecalPoint& point, const Kovan_Vector3& origin, const Kovan_Vector3& axis,
               float limit) {
  return Kovan_Dot(point.m_xPosition - origin, axis) - limit;
}

// Only the position is interpolated, because the texture coordinates are derived from it once the
// clipping is done. The clamp keeps rounding from pushing the point off the edge.
Kovan_DecalPoint Between(const Kovan_DecalPoint& a, const Kovan_DecalPoint& b, float t) {
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  Kovan_DecalPoint p;
  p.m_xPosition = a.m_xPosition + (b.m_xPosition - a.m_xPosition) * t;
  return p;
}

// First, last, second, second last, ...
Kovan_DecalPolygon StripOrder(const Kovan_DecalPolygon& fan) {
  // Zigzagging between both ends turns a convex outline into a triangle strip: five points come
  // out as 0, 4, 1, 3, 2. The second test of low against high keeps the middle point of an odd
  // count from being added twice.
  Kovan_DecalPolygon strip;
  size_t low = 0, high = fan.size();
  while (low < high) {
    strip.push_back(fan[low++]);
    if (low < high) strip.push_back(fan[--high]);
  }
  return strip;
}

void MapTexture(const Kovan_DecalBox& box, const Kovan_DecalVariant& variant, Kovan_DecalPoint& point) {
  const Kovan_Vector3 d = point.m_xPosition - box.m_xCentre;
  // Runs from -1 to 1 across the box. A half size of zero gives 0, the middle of the rectangle,
  // instead of a division by zero.
  const float side = box.m_afHalf[0] != 0.0f ? Kovan_Dot(d, box.m_axAxes[0]) / box.m_afHalf[0] : 0.0f;
  const float vertical = box.m_afHalf[1] != 0.0f ? Kovan_Dot(d, box.m_axAxes[1]) / box.m_afHalf[1] : 0.0f;
  point.m_afUv[0] = (side + 1.0f) * 0.5f * variant.m_fUExtent + variant.m_fUStart;
  point.m_afUv[1] = (vertical + 1.0f) * 0.5f * variant.m_fVExtent + variant.m_fVStart;
}

// Cuts the triangle by the box's six planes, two per axis, each cut working on the result of the
// one before. A convex polygon gains at most one point per plane, so at most 3 + 6 = 9 come out; a
// triangle outside the box ends as an empty polygon.
Kovan_DecalPolygon ClipToBox(const Kovan_DecalBox& box, const Kovan_DecalTriangle& triangle) {
  Kovan_DecalPolygon polygon(3);
  for (int k = 0; k < 3; ++k) polygon[static_cast<size_t>(k)].m_xPosition = triangle.m_axCorners[k];
  for (int axis = 0; axis < 3 && !polygon.empty(); ++axis) {
    polygon = Kovan_Decal_ClipPolygon(polygon, box.m_xCentre, box.m_axAxes[axis], box.m_afHalf[axis]);
    if (!polygon.empty())
      polygon = Kovan_Decal_ClipPolygon(polygon, box.m_xCentre, -box.m_axAxes[axis], box.m_afHalf[axis]);
  }
  return polygon;
}

// Finds the axis-aligned bounds of the turned box as minimum and maximum pairs. Absolute values
// make each axis add its full reach: half sizes of 1 and 1 turned by 45 degrees in their plane
// reach 0.707 + 0.707 = 1.414.
void BoxBounds(const Kovan_DecalBox& box, float (&bounds)[6]) {
  for (int a = 0; a < 3; ++a) {
    float reach = 0.0f;
    for (int k = 0; k < 3; ++k) {
      const Kovan_Vector3& axis = box.m_axAxes[k];
      reach += std::fabs(a == 0 ? axis.x : a == 1 ? axis.y : axis.z) * box.m_afHalf[k];
    }
    const float centre = a == 0 ? box.m_xCentre.x : a == 1 ? box.m_xCentre.y : box.m_xCentre.z;
    bounds[a * 2] = centre - reach;
    bounds[a * 2 + 1] = centre + reach;
  }
}

// Lit variants would take the lighting at the point; the lighting data has no such query
// for the effects yet, so they are lit white.
void Build(int32_t variantIndex, const Kovan_Vector3& position, const Kovan_Vector3& normal,
           Kovan_Matrix33 basis, float size, float rotation) {
  const Kovan_DecalVariant& variant = Kovan_Decal_GetVariant(variantIndex);
  Kovan_DecalBox box;
  box.m_xCentre = position;
  Kovan_Quaternion turn;
  // Column 2 is the axis of the turn, the depth axis of the box and the direction for the facing
  // test, so both callers must supply a basis with the surface direction there.
  if (rotation != 0.0f) turn.SetAxisAngle(rotation, basis.GetColumn(2));
  for (int k = 0; k < 3; ++k)
    box.m_axAxes[k] = rotation != 0.0f ? turn.RotateVector(basis.GetColumn(k)) : basis.GetColumn(k);
  box.m_afHalf[0] = variant.m_fHalfWidth * size;
  box.m_afHalf[1] = variant.m_fHalfHeight * size;
  const float depth = variant.m_fDepthBase * size;
  // The cap keeps a large decal from reaching far behind its surface: a depth of 0.03 at size 1
  // would be 0.06 at size 2 and is held at 0.05.
  box.m_afHalf[2] = depth < kMostDepth ? depth : kMostDepth;
  float bounds[6];
  BoxBounds(box, bounds);
  std::vector<Kovan_DecalTriangle> triangles;
  g_pfnSource(bounds, &triangles);
  constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};
  for (const Kovan_DecalPolygon& polygon : Kovan_Decal_ClipTriangles(box, variant, triangles))
    Kovan_Decal_AddPolygon(variant.m_iMaterial, polygon, normal, kWhite);
}

// Needs a set with at least one variant, which both callers check; an empty one would give an
// upper bound of -1.
int32_t RandomVariant(const DecalSet& set) {
  return set.m_iFirstVariant + Kovan_Random_IntInRange(0, set.m_iVariantCount - 1);
}

// The variant's table index, or -1 when nothing is placed.
int32_t ChooseVariant(const DecalSet* set, int32_t variant) {
  // The null test comes first because the set is read in the same condition. An index of 0 or more
  // therefore tells the callers that the set exists.
  if (set == nullptr || set->m_iVariantCount <= 0) return -1;
  // A variant outside the set's range, such as -1, asks for a random one.
  const int32_t index = variant >= 0 && variant < set->m_iVariantCount ? set->m_iFirstVariant + variant
                                                                       : RandomVariant(*set);
  return index < static_cast<int32_t>(TheTables().m_axVariants.size()) ? index : -1;
}

}  // namespace

void Kovan_Decal_SetTables(const Kovan_DecalFile& file) {
  Kovan_Decal_FreeTables();
  Tables& tables = TheTables();
  tables.m_xFile = file;
  for (const Kovan_DecalFileMaterial& material : file.m_axMaterials) {
    tables.m_axMaterials.push_back(RunTimeMaterial(material));
    tables.m_auMaterialIds.push_back(material.m_uId);
  }
  for (const Kovan_DecalFileSet& file_set : file.m_axSets) {
    DecalSet set;
    set.m_uSetId = file_set.m_uSetId;
    // An unknown material id gives -1, and adding 1 turns that into the default material in slot
    // 0.
    set.m_iMaterial = Kovan_Decal_FindMaterialIndex(file_set.m_uMaterialId) + 1;
    // Taken before the set's variants are appended, so it is the index of the first of them.
    set.m_iFirstVariant = static_cast<int32_t>(tables.m_axVariants.size());
    set.m_iVariantCount = static_cast<int32_t>(file_set.m_axVariants.size());
    set.m_bRandomRotation = file_set.m_bRandomRotation;
    for (const Kovan_DecalFileVariant& variant : file_set.m_axVariants)
      tables.m_axVariants.push_back(RunTimeVariant(variant, set.m_iMaterial));
    tables.m_axSets.push_back(set);
  }
  Kovan_Decal_Clear();
}

// Assigning a fresh value also brings back the default entries in slot 0, which the getters return
// for a bad index. Pointers and references handed out earlier no longer hold after this.
void Kovan_Decal_FreeTables() { TheTables() = {}; }

const Kovan_DecalVariant& Kovan_Decal_GetVariant(int32_t index) {
  const std::vector<Kovan_DecalVariant>& variants = TheTables().m_axVariants;
  return index >= 0 && static_cast<size_t>(index) < variants.size() ? variants[static_cast<size_t>(index)]
                                                                    : variants[0];
}

const Kovan_DecalMaterial& Kovan_Decal_GetMaterial(int32_t index) {
  const std::vector<Kovan_DecalMaterial>& materials = TheTables().m_axMaterials;
  return index >= 0 && static_cast<size_t>(index) < materials.size() ? materials[static_cast<size_t>(index)]
                                                                     : materials[0];
}

int32_t Kovan_Decal_MaterialCount() { return static_cast<int32_t>(TheTables().m_axMaterials.size()); }

int32_t Kovan_Decal_FindMaterialIndex(uint32_t materialId) {
  const std::vector<uint32_t>& ids = TheTables().m_auMaterialIds;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == materialId) return static_cast<int32_t>(i);
  }
  return -1;
}

// The pointer leads into the stored copy of the file and lasts until the tables are next set or
// freed.
const Kovan_DecalFileSet* Kovan_Decal_FindSet(uint32_t setId) {
  const int32_t index = Kovan_Decal_FindSetIndex(setId);
  return index >= 0 ? &TheTables().m_xFile.m_axSets[static_cast<size_t>(index)] : nullptr;
}

int32_t Kovan_Decal_FindSetIndex(uint32_t setId) {
  const std::vector<Kovan_DecalFileSet>& sets = TheTables().m_xFile.m_axSets;
  const auto found = std::find_if(sets.begin(), sets.end(), [setId](const auto& set) { return set.m_uSetId == setId; });
  return found != sets.end() ? static_cast<int32_t>(found - sets.begin()) : -1;
}

const Kovan_DecalFileMaterial* Kovan_Decal_FindMaterial(uint32_t materialId) {
  const int32_t index = Kovan_Decal_FindMaterialIndex(materialId);
  return index >= 0 ? &TheTables().m_xFile.m_axMaterials[static_cast<size_t>(index)] : nullptr;
}

// An unknown or empty set gives 0, the index of the default variant.
int32_t Kovan_Decal_RandomVariantIndex(uint32_t setId) {
  const DecalSet* set = FindSet(setId);
  return set != nullptr && set->m_iVariantCount > 0 ? RandomVariant(*set) : 0;
}

void Kovan_Decal_Place(const Kovan_Vector3& position, const Kovan_Vector3& normal, uint32_t setId,
                       int32_t variant, float size, float rotation) {
  const DecalSet* set = FindSet(setId);
  const int32_t index = ChooseVariant(set, variant);
  // A zero normal has no direction to build a basis from.
  if (index < 0 || normal.LengthSquared() == 0.0f) return;
  // A set with random rotation overrides the rotation passed in.
  if (set->m_bRandomRotation) rotation = Kovan_Random_FloatInRange(0.0f, kFullTurn);
  Build(index, position, normal, Kovan_Math_OrthonormalBasis(normal), size, rotation);
}

void Kovan_Decal_PlaceOriented(const Kovan_Vector3& position, const Kovan_Vector3& normal,
                               const Kovan_Vector3& up, uint32_t setId, int32_t variant, float size,
                               float rotation) {
  const DecalSet* set = FindSet(setId);
  const int32_t index = ChooseVariant(set, variant);
  Kovan_Vector3 n = normal;
  Kovan_Vector3 side = Kovan_Cross(up, n);
  // The side vector is also zero when up is parallel to the normal, which leaves the decal without
  // a defined upright.
  if (index < 0 || n.LengthSquared() == 0.0f || side.LengthSquared() == 0.0f) return;
  if (set->m_bRandomRotation) rotation = Kovan_Random_FloatInRange(0.0f, kTwoPi);
  n.Normalise();
  side = Kovan_Cross(up, n);
  side.Normalise();
  // Both factors are unit length and at right angles, so this needs no normalising. It is up
  // flattened onto the surface: up (0, 1, 0) and normal (0, 0, 1) give side (1, 0, 0) and vertical
  // (0, 1, 0).
  const Kovan_Vector3 vertical = Kovan_Cross(n, side);
  Kovan_Matrix33 basis;
  const Kovan_Vector3 columns[3] = {side, vertical, n};
  for (int c = 0; c < 3; ++c) {
    basis.m[0][c] = columns[c].x;
    basis.m[1][c] = columns[c].y;
    basis.m[2][c] = columns[c].z;
  }
  Build(index, position, normal, basis, size, rotation);
}

std::vector<Kovan_DecalPolygon> Kovan_Decal_ClipTriangles(const Kovan_DecalBox& box,
                                                          const Kovan_DecalVariant& variant,
                                                          const std::vector<Kovan_DecalTriangle>& triangles) {
  std::vector<Kovan_DecalPolygon> polygons;
  for (const Kovan_DecalTriangle& triangle : triangles) {
    Kovan_Vector3 face = Kovan_Cross(triangle.m_axCorners[1] - triangle.m_axCorners[0],
                                     triangle.m_axCorners[2] - triangle.m_axCorners[0]);
    face.Normalise();
    // Drops triangles that face away from the decal or stand within about one degree of edge-on,
    // where the picture would smear. The negated form also drops a NaN from a triangle without
    // area.
    if (!(Kovan_Dot(face, box.m_axAxes[2]) > kFacing)) continue;
    Kovan_DecalPolygon polygon = ClipToBox(box, triangle);
    if (polygon.size() < 3) continue;
    for (Kovan_DecalPoint& point : polygon) MapTexture(box, variant, point);
    polygons.push_back(StripOrder(polygon));
  }
  return polygons;
}

Kovan_DecalPolygon Kovan_Decal_ClipPolygon(const Kovan_DecalPolygon& polygon, const Kovan_Vector3& origin,
                                           const Kovan_Vector3& axis, float limit) {
  Kovan_DecalPolygon kept;
  if (polygon.empty()) return kept;
  bool anyInside = false;
  for (const Kovan_DecalPoint& point : polygon)
    anyInside = anyInside || Distance(point, origin, axis, limit) <= 0.0f;
  if (!anyInside) return kept;
  // Starting from the last point makes the closing edge of the polygon the first one tested.
  const Kovan_DecalPoint* previous = &polygon.back();
  float previousDistance = Distance(*previous, origin, axis, limit);
  for (const Kovan_DecalPoint& point : polygon) {
    const float distance = Distance(point, origin, axis, limit);
    // The ends lie on different sides, so the divisor cannot be zero: distances of -1 and 3 give
    // -1 / -4 = 0.25 of the way. The crossing goes in before the point itself, which keeps the
    // outline in order.
    if ((distance <= 0.0f) != (previousDistance <= 0.0f))
      kept.push_back(Between(*previous, point, previousDistance / (previousDistance - distance)));
    if (distance <= 0.0f) kept.push_back(point);
    previous = &point;
    previousDistance = distance;
  }
  return kept;
}

void Kovan_Decal_SetTriangleSource(Kovan_DecalTriangleSource source) {
  // Null brings back the level's own triangles, so Build has a source to call in either case.
  g_pfnSource = source != nullptr ? source : GatherLevelTriangles;
}
