#pragma once
// The shape registry: the collision shapes that render objects, props and physics
// bodies are built from, filled from a level's "SHAP" and "SHPD" chunks and cleared by
// the engine's reset and shutdown lists. Shapes are keyed by their 32-bit id.

#include <cstdint>
#include <memory>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"

class Kovan_Stream;

// "SHAP" data flag bits.
enum Kovan_ShapeDataFlag : uint32_t {
  kKovanShapeHasMeshA = 1,
  kKovanShapeHasRenderBlock = 2,  // a renderer block this platform steps over
  kKovanShapeHasWord = 4,
  kKovanShapeHasMeshB = 8,
};
// The bytes of the renderer block.
inline constexpr uint32_t kKovanShapeRenderBlockBytes = 260;
// "SHPD" flag bit 0: bounds follow; bit 2: the shape has no render data.
inline constexpr uint32_t kKovanShapeDetailsHaveBounds = 1;
inline constexpr uint32_t kKovanShapeNoRenderData = 4;

// Stands for the renderer's object of a shape's render block; it does nothing here.
class Kovan_ShapeRenderPlaceholder {
 public:
  virtual ~Kovan_ShapeRenderPlaceholder() = default;
};

struct Kovan_Shape {
  uint32_t m_uTag = 0;
  uint32_t m_uFlags = 0;  // from "SHPD"
  uint32_t m_uShapeId = 0;
  uint32_t m_uWord = 0;  // from the data's flag bit 2
  std::unique_ptr<Kovan_PolyMesh> m_pxMeshA;
  std::unique_ptr<Kovan_PolyMesh> m_pxMeshB;
  std::unique_ptr<Kovan_BoxVolume> m_pxBoundsVolume;  // from "SHPD"
  std::unique_ptr<Kovan_ShapeRenderPlaceholder> m_pxRenderPlaceholder;
};

// Reads the shape data (flag word, then the parts it names) of `bytesAvailable` bytes
// and adds the shape. Null when the id is registered (the earlier shape stays), the
// registry is being walked, or the data is refused (logged).
Kovan_Shape* Kovan_ShapeRegistry_Add(uint32_t id, Kovan_Stream& stream, int64_t bytesAvailable);
// Gives a registered shape its flags and, when bounds are given, its bounds volume.
// Unknown ids are ignored.
void Kovan_ShapeRegistry_SetData(uint32_t id, uint32_t flags, const Kovan_Bounds* bounds);
// Reads "SHPD" details (shape id, flags, and bounds when flags bit 0 is set) of
// `bytesAvailable` bytes and applies them; false (logged) when they do not fit.
bool Kovan_ShapeRegistry_ReadDetails(Kovan_Stream& stream, int64_t bytesAvailable);
Kovan_Shape* Kovan_ShapeRegistry_Find(uint32_t id);
void Kovan_ShapeRegistry_Clear();
Kovan_TreeMap<Kovan_Shape>& Kovan_ShapeRegistry_GetMap();
