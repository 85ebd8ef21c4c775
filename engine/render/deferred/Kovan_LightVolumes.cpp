/*
 * Draws a light's volume so that the bound pixel shader runs on the pixels it covers.
 * Kovan_LightVolumes_Draw makes the shared shader and declaration when needed, sets culling, depth
 * test and constants, and draws either a cached sphere strip or a box from its corners. Both kinds
 * pass through VolumeVertex, which scales, moves and projects each point. g_xVolumes keeps the
 * device objects from first use until Kovan_LightVolumes_Release.
 */
#include "engine/render/deferred/Kovan_LightVolumes.h"

#include <vector>

#include "engine/render/Kovan_PC_BoundShaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_ScenePoint.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr const char* kVolumeRoutine = "vs_light_volume";
constexpr int32_t kNoCulling = 0, kCullClockwise = 1, kCullCounterClockwise = 2;
constexpr int32_t kLessEqual = 0, kAlways = 1, kGreater = 3;
// The box corners' triangles, wound as the sphere strips are.
constexpr uint16_t kBoxIndices[36] = {0, 2, 1, 2, 0, 3, 1, 6, 5, 6, 1, 2, 7, 5, 6, 5, 7, 4,
                                      0, 7, 3, 7, 0, 4, 4, 1, 5, 1, 4, 0, 7, 2, 3, 2, 7, 6};

// One FLOAT3 at offset 0 fits both sources, the sphere buffers' vertices and the box corners.
const D3DVERTEXELEMENT9 kPositionOnly[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};

struct Volumes {
  IDirect3DVertexBuffer9* m_apxSpheres[kKovanPhotonSphereCount] = {};
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  IDirect3DVertexShader9* m_pxShader = nullptr;
};
Volumes g_xVolumes;

// The mesh point placed in the world (scaled by w, moved by x, y, z), then taken to clip space.
void VolumeVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* placement = constants + kKovanLightVolumePlacementRegister * 4;
  float world[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // A mesh x of 1 with scale 5 and placement x 10 lands at 15. w stays 1 so that the matrix's last
  // row moves the point.
  for (int32_t axis = 0; axis < 3; ++axis) world[axis] = in.position[axis] * placement[3] + placement[axis];
  for (int32_t column = 0; column < 4; ++column) {
    out->position[column] = 0.0f;
    for (int32_t row = 0; row < 4; ++row)
      out->position[column] += world[row] * constants[(kKovanLightVolumeMatrixRegister + row) * 4 + column];
  }
  // The third component carries w, not z, so that a pixel routine can divide x and y by it to find
  // its place on screen.
  out->texcoord[0][0] = out->position[0];
  out->texcoord[0][1] = out->position[1];
  out->texcoord[0][2] = out->position[3];
}

// Managed buffers survive a device reset, so a mesh need not be rebuilt after one. On failure null
// goes back, the slot stays empty and the next request tries again.
IDirect3DVertexBuffer9* MakeSphere(IDirect3DDevice9* device, int32_t index) {
  const Kovan_PhotonSphere& s = kKovanPhotonSpheres[index];
  std::vector<Kovan_Vector3> points(static_cast<size_t>(Kovan_PhotonPass_SphereVertexCount(index)));
  Kovan_PhotonPass_BuildSphere(points.data(), s.m_iSegments, s.m_iRings, s.m_fScale);
  const UINT bytes = static_cast<UINT>(points.size() * 3 * sizeof(float));
  IDirect3DVertexBuffer9* buffer = nullptr;
  void* data = nullptr;
  if (FAILED(device->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr))) return nullptr;
  if (FAILED(buffer->Lock(0, 0, &data, 0))) {
    buffer->Release();
    return nullptr;
  }
  auto* out = static_cast<float*>(data);
  // Three floats are written for each point, which matches the byte count above and the stride
  // DrawSphere sets.
  for (const Kovan_Vector3& p : points) *out++ = p.x, *out++ = p.y, *out++ = p.z;
  buffer->Unlock();
  return buffer;
}

// Shader and declaration are made separately: when only the declaration fails, the shader is kept
// and the next call tries the declaration alone.
bool MakeDrawObjects(IDirect3DDevice9* device) {
  Volumes& v = g_xVolumes;
  if (v.m_pxShader == nullptr) {
    Kovan_Gfx_RegisterVertexRoutine(kVolumeRoutine, VolumeVertex);
    Kovan_Gfx_RegisterVertexConstants(kVolumeRoutine,
                                      {{"g_xMeshScaleAndPos", kKovanLightVolumePlacementRegister}});
    const std::vector<DWORD> code = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kVolumeRoutine);
    if (FAILED(device->CreateVertexShader(code.data(), &v.m_pxShader))) return false;
  }
  return v.m_pxDeclaration != nullptr ||
         SUCCEEDED(device->CreateVertexDeclaration(kPositionOnly, &v.m_pxDeclaration));
}

// The camera's view and projection, and the volume's own placement for a pass that sends none.
void SetConstants(IDirect3DDevice9* device, const Kovan_PhotonVolume& volume) {
  float view[4][4], projection[4][4], viewProjection[4][4];
  Kovan_RenderCamera_GetViewMatrix(view);
  Kovan_RenderCamera_GetProjection(projection);
  // View comes before projection because VolumeVertex multiplies a row vector by the matrix.
  Kovan_ScenePoint_Multiply(view, projection, viewProjection);
  device->SetVertexShaderConstantF(kKovanLightVolumeMatrixRegister, &viewProjection[0][0], 4);
  device->SetVertexShaderConstantF(kKovanLightVolumePlacementRegister, volume.m_afMeshScaleAndPos, 1);
}

// The mesh is made on the device Kovan_PC_GetD3DDevice returns, so the device passed in must be
// that one.
void DrawSphere(IDirect3DDevice9* device, int32_t index) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  int32_t count = 0;
  if (!Kovan_PC_GetLightVolumeMesh(index, &buffer, &count)) return;
  device->SetStreamSource(0, buffer, 0, 3 * sizeof(float));
  // A strip of n vertices makes n - 2 triangles, so 100 vertices give 98.
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, static_cast<UINT>(count - 2));
  device->SetStreamSource(0, nullptr, 0, 0);
  // Gives back the reference Kovan_PC_GetLightVolumeMesh added for its caller.
  buffer->Release();
}

}  // namespace

// From inside, the near side lies behind the eye or is cut by the near plane, so the far side has
// to cover the pixels: at depth 0.9 it is kept over a scene depth of 0.8 and dropped over 0.95.
// Nothing is saved here, so a caller that needs the earlier states must keep them itself.
void Kovan_PC_SetLightVolumeCulling(const Kovan_PhotonVolume& volume) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetCullMode(kNoCulling);
  states.SetDepthFunc(kAlways);
  states.SetCullMode(volume.m_bCameraInside ? kCullCounterClockwise : kCullClockwise);
  states.SetDepthFunc(volume.m_bCameraInside ? kGreater : kLessEqual);
}

// Sets fixed values, not saved ones, so it needs no matching call beforehand.
void Kovan_LightVolumes_RestoreSceneTests() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetCullMode(Kovan_PC_CullClockwise);
  states.SetDepthTest(true);
  states.SetDepthFunc(kLessEqual);
}

bool Kovan_PC_GetLightVolumeMesh(int32_t index, IDirect3DVertexBuffer9** buffer, int32_t* count) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (index < 0 || index >= kKovanPhotonSphereCount || device == nullptr) return false;
  IDirect3DVertexBuffer9*& sphere = g_xVolumes.m_apxSpheres[index];
  if (sphere == nullptr) sphere = MakeSphere(device, index);
  if (sphere == nullptr) return false;
  // The cache keeps its own reference and this one goes to the caller, so a buffer handed out
  // outlives Kovan_LightVolumes_Release until the caller releases it.
  sphere->AddRef();
  *buffer = sphere;
  *count = Kovan_PhotonPass_SphereVertexCount(index);
  return true;
}

void Kovan_LightVolumes_Release() {
  for (IDirect3DVertexBuffer9*& sphere : g_xVolumes.m_apxSpheres) Kovan_PC_Release(sphere);
  Kovan_PC_Release(g_xVolumes.m_pxDeclaration);
  Kovan_PC_Release(g_xVolumes.m_pxShader);
}

void Kovan_LightVolumes_Draw(IDirect3DDevice9* device, const Kovan_PhotonVolume& volume) {
  // Fails before any render state is changed, so there is nothing to put back.
  if (!MakeDrawObjects(device)) return;
  // Made before the shader and declaration are set, so that it sees the earlier ones.
  const Kovan_PC_BoundShaders bound(device);
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  const int32_t culling = states.m_iCullMode, depthFunction = states.m_iDepthFunc;
  device->SetVertexShader(g_xVolumes.m_pxShader);
  device->SetVertexDeclaration(g_xVolumes.m_pxDeclaration);
  Kovan_PC_SetLightVolumeCulling(volume);
  SetConstants(device, volume);
  if (volume.m_eKind == Kovan_PhotonVolumeKind::Sphere) {
    DrawSphere(device, volume.m_iSphereMesh);
  } else {
    // A volume of a kind other than Sphere comes here: 8 corners, and 36 indices for the 12
    // triangles.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 8, 12, kBoxIndices, D3DFMT_INDEX16,
                                   volume.m_axCorners, sizeof(Kovan_Vector3));
  }
  states.SetCullMode(culling);
  states.SetDepthFunc(depthFunction);
}
