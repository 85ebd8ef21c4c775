// Feeds arbitrary bytes to the level environment reader as the seven header words of
// a "PHEN" chunk and its body; whatever it accepts is then walked by rays and a cache
// gather. No input may read outside the data or leave an index that a query follows
// out of range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"

namespace {

constexpr size_t kHeaderWords = 7;

void Exercise(const Kovan_Physics_Environment& env) {
  const Kovan_Vector3 starts[3] = {{0, -50, 0}, {-50, 0, 3}, {1, 2, -50}};
  const Kovan_Vector3 directions[3] = {{0, 1, 0}, {1, 0, 0}, {0.6f, 0, 0.8f}};
  for (int i = 0; i < 3; ++i) {
    Kovan_Collision_Ray ray(starts[i], directions[i], kKovanRayIgnoreNone, 100.0f);
    Kovan_Collision_RayResult result;
    result.Init(100.0f);
    env.RayCast(ray, result, 0, kKovanRayRequireNothing);
  }
  Kovan_Physics_EnvironmentCache cache;
  cache.Reset();
  cache.m_uExcludeFaceFlags = 0;
  cache.Update({-1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f}, 0.0f, env);
  for (auto* t = cache.GetTriangles(); t != nullptr; t = t->m_pxNext) {
    Kovan_Vector4 corners[3];
    env.GetTriangleVertices(t->m_uTriangleId, corners);
  }
  cache.Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderWords * 4) return 0;
  Kovan_Physics_SetLoadLogQuiet(true);
  Kovan_ChunkHeader header;
  header.m_auWords[2] = 6;
  for (size_t i = 0; i < kHeaderWords; ++i) std::memcpy(&header.m_auWords[3 + i], data + 4 * i, 4);
  const uint8_t* body = data + kHeaderWords * 4;
  const size_t bodySize = size - kHeaderWords * 4;
  Kovan_BufferStream stream(body, bodySize);
  Kovan_Physics_Environment env;
  if (env.Read(stream, header, static_cast<int64_t>(bodySize))) Exercise(env);
  return 0;
}
