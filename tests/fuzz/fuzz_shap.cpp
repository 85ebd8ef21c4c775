// Feeds arbitrary bytes to the shape registry as the body of a "SHAP" chunk (shape id,
// then the shape data with its polygon meshes); accepted meshes are ray-tested and
// turned into world triangles. No input may read outside the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"

namespace {

void Exercise(const Kovan_PolyMesh& mesh) {
  Kovan_Collision_Ray ray({0, 0, -100}, {0, 0, 1}, kKovanRayIgnoreNone, 200.0f);
  ray.m_uExcludeFlags = 0;
  Kovan_Collision_RayResult result;
  result.Init(200.0f);
  mesh.RayTest({}, nullptr, ray, result);
  std::vector<Kovan_WorldTriangle> triangles(64);
  Kovan_WorldTriangle* cursor = triangles.data();
  mesh.GetWorldTriangles(static_cast<int>(triangles.size()), &cursor, {}, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Kovan_Physics_SetLoadLogQuiet(true);
  Kovan_BufferStream stream(data, size);
  uint32_t id = 0;
  stream.ReadUInt32(id);
  const Kovan_Shape* shape = Kovan_ShapeRegistry_Add(id, stream, static_cast<int64_t>(size) - 4);
  if (shape != nullptr) {
    if (shape->m_pxMeshA != nullptr) Exercise(*shape->m_pxMeshA);
    if (shape->m_pxMeshB != nullptr) Exercise(*shape->m_pxMeshB);
  }
  Kovan_ShapeRegistry_Clear();
  return 0;
}
