/*
 * Builds shapes from stream data and keeps them in one map keyed by id. A shape is read into a
 * local first and moves into the map only once all its parts were accepted, so refused data leaves
 * no entry behind. Details arrive separately and are applied to an entry that already exists, so a
 * shape has to be added before its details are read; details for an unregistered id are read and
 * dropped.
 */
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"

namespace {

Kovan_TreeMap<Kovan_Shape> g_xShapes;

// Reads one mesh of the shape data; null when it is refused.
std::unique_ptr<Kovan_PolyMesh> ReadMesh(Kovan_Stream& stream, int64_t bytesAvailable) {
  std::unique_ptr<Kovan_PolyMesh> mesh = std::make_unique<Kovan_PolyMesh>();
  if (!mesh->Read(stream, bytesAvailable, true, nullptr, "SHAP")) return nullptr;
  return mesh;
}

// The parts the flag word names, into a shape not yet registered.
bool ReadShapeData(Kovan_Stream& stream, int64_t bytesAvailable, Kovan_Shape& shape) {
  const int64_t start = stream.Tell();
  // Bytes not yet consumed since entry, so a mesh may claim only what the parts before it left: of
  // 400 bytes, the flag word and the render block leave 400 - 4 - 260 = 136.
  auto left = [&] { return bytesAvailable - (stream.Tell() - start); };
  uint32_t flags = 0;
  stream.ReadUInt32(flags);
  // The parts carry no headers of their own and are found by position alone, so the order of these
  // reads is the data format.
  if ((flags & kKovanShapeHasMeshA) != 0 && !(shape.m_pxMeshA = ReadMesh(stream, left()))) return false;
  if ((flags & kKovanShapeHasRenderBlock) != 0) {
    stream.SkipBytes(kKovanShapeRenderBlockBytes);
    shape.m_pxRenderPlaceholder = std::make_unique<Kovan_ShapeRenderPlaceholder>();
  }
  if ((flags & kKovanShapeHasWord) != 0) stream.ReadUInt32(shape.m_uWord);
  if ((flags & kKovanShapeHasMeshB) != 0 && !(shape.m_pxMeshB = ReadMesh(stream, left()))) return false;
  // The render block and the words are read without a bound, so overrunning the chunk shows only
  // here, as a negative remainder.
  if (stream.IsInError() || left() < 0) {
    Kovan_Physics_LoadLog("SHAP", "refused: the shape data ends early");
    return false;
  }
  return true;
}

}  // namespace

Kovan_Shape* Kovan_ShapeRegistry_Add(uint32_t id, Kovan_Stream& stream, int64_t bytesAvailable) {
  // Tested before anything is read, so a duplicate id leaves the stream position untouched.
  if (g_xShapes.Find(id) != nullptr || g_xShapes.IsWalked()) return nullptr;
  Kovan_Shape shape;
  shape.m_uShapeId = id;
  if (!ReadShapeData(stream, bytesAvailable, shape)) return nullptr;
  return g_xShapes.Insert(id, std::move(shape));
}

void Kovan_ShapeRegistry_SetData(uint32_t id, uint32_t flags, const Kovan_Bounds* bounds) {
  Kovan_Shape* shape = g_xShapes.Find(id);
  if (shape == nullptr) return;
  shape->m_uFlags = flags;
  if (bounds == nullptr) return;
  // A later call refills the same volume, so pointers to it stay good; a call without bounds
  // leaves an earlier volume in place.
  if (shape->m_pxBoundsVolume == nullptr) shape->m_pxBoundsVolume = std::make_unique<Kovan_BoxVolume>();
  shape->m_pxBoundsVolume->SetBounds(*bounds);
}

bool Kovan_ShapeRegistry_ReadDetails(Kovan_Stream& stream, int64_t bytesAvailable) {
  uint32_t id = 0;
  uint32_t flags = 0;
  if (bytesAvailable >= 8) stream.ReadUInt32(id).ReadUInt32(flags);
  // With fewer than 8 bytes flags is still 0, so the 8-byte minimum below refuses the chunk.
  // Bounds add 24 bytes to it, which gives 32.
  const bool hasBounds = (flags & kKovanShapeDetailsHaveBounds) != 0;
  // Nothing is read beyond the chunk, so the next chunk stays where it is.
  if (bytesAvailable < (hasBounds ? 32 : 8)) {
    Kovan_Physics_LoadLog("SHPD", "refused: the chunk ends inside the shape details");
    return false;
  }
  Kovan_Bounds bounds;
  if (hasBounds) stream.ReadBounds(bounds);
  if (stream.IsInError()) {
    Kovan_Physics_LoadLog("SHPD", "refused: the file ends inside the shape details");
    return false;
  }
  Kovan_ShapeRegistry_SetData(id, flags, hasBounds ? &bounds : nullptr);
  return true;
}

Kovan_Shape* Kovan_ShapeRegistry_Find(uint32_t id) { return g_xShapes.Find(id); }

void Kovan_ShapeRegistry_Clear() { g_xShapes.Clear(); }

Kovan_TreeMap<Kovan_Shape>& Kovan_ShapeRegistry_GetMap() { return g_xShapes; }
