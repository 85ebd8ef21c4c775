/*
 * Holds the one environment geometry instance and answers how a batch is drawn, according to
 * whether it stores strips or triangle lists.
 */
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"

#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

Kovan_PC_EnvironmentGeometry g_geometry;

}  // namespace

Kovan_PC_EnvironmentGeometry& Kovan_PC_GetEnvironmentGeometry() { return g_geometry; }

// The water queue holds batch indices, which would point at nothing once the batches are gone.
void Kovan_PC_EnvironmentGeometry_Clear() {
  for (IDirect3DVertexBuffer9*& buffer : g_geometry.m_apxVertexBuffers) Kovan_PC_Release(buffer);
  for (IDirect3DIndexBuffer9*& buffer : g_geometry.m_apxIndexBuffers) Kovan_PC_Release(buffer);
  g_geometry = Kovan_PC_EnvironmentGeometry{};
  Kovan_PC_Env_ClearWater();
}

D3DPRIMITIVETYPE Kovan_PC_EnvironmentGeometry::PrimitiveType() const {
  return m_bTriangleLists ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLESTRIP;
}

// For a first vertex of 500, lists counted from it give base 500 and minimum 0; otherwise base 0
// and minimum 500.
int32_t Kovan_PC_EnvironmentGeometry::BaseVertex(const Kovan_PC_EnvironmentBatch& batch) const {
  return m_bTriangleLists && m_bIndicesFromFirstVertex ? static_cast<int32_t>(batch.FirstVertex()) : 0;
}

uint32_t Kovan_PC_EnvironmentGeometry::MinIndex(const Kovan_PC_EnvironmentBatch& batch) const {
  return m_bTriangleLists && m_bIndicesFromFirstVertex ? 0 : batch.FirstVertex();
}

// Ten triangles take 30 indices as a list, 12 as a strip; 64 bits keep the product from
// overflowing.
uint64_t Kovan_PC_EnvironmentGeometry::IndexCount(const Kovan_PC_EnvironmentBatch& batch) const {
  return m_bTriangleLists ? uint64_t{batch.PrimitiveCount()} * 3 : uint64_t{batch.PrimitiveCount()} + 2;
}
