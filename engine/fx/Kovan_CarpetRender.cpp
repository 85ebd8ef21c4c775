// The carpet's frame on the device: the pass's states and registers, each visible patch's
// cells brought into its cache and drawn as runs of adjacent cache ranges through one
// shared quad index buffer. Each patch's cache lives in a dynamic vertex buffer of the
// device (made on the patch's first draw), a cell's blades copied into its range as the
// cell comes into the cache; a device loss empties every cache and releases the buffers.
// On the graphics stand-in the blade routine below builds each blade's camera-facing quad
// from its base, corner and type registers.
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_Carpet.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Texture.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

namespace {

constexpr char kVertexRoutine[] = "vs_carpet";
constexpr char kPixelRoutine[] = "ps_carpet";
constexpr UINT kMatrixRegister = 0;  // transpose(view x projection), 4 registers
constexpr UINT kRightRegister = 4;
constexpr UINT kUpRegister = 5;  // the world's y grows downwards
constexpr UINT kForwardsRegister = 6;
constexpr UINT kSizesRegister = 7;
constexpr UINT kCornerRegister = 8;  // 4 registers: x, y, u, v
constexpr UINT kSwayRegister = 12;   // 16 registers
constexpr UINT kLastTypeRegister = 35;
constexpr UINT kTypeRegister = 36;  // 2 a type
constexpr uint32_t kQuads = 16384;
constexpr uint32_t kIndicesPerQuad = 6;
constexpr uint32_t kPieceIndices = kQuads * kIndicesPerQuad;  // 98304

struct Range {
  uint32_t m_uStart;
  uint32_t m_uCount;
};

// A patch's cache on the device, by the patch's place in the list.
struct CacheBuffer {
  IDirect3DVertexBuffer9* m_pxBuffer = nullptr;
  uint32_t m_uCapacity = 0;  // in vertices
};

struct Device {
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  Kovan_SFX_RoutinePair m_xPrograms;
  IDirect3DIndexBuffer9* m_pxQuadIndices = nullptr;
  std::vector<CacheBuffer> m_axCacheBuffers;
  // Bound for one pass; the device's programs before it come back at its end.
  std::optional<Kovan_SFX_Programs> m_xBoundPrograms;
  uint32_t m_uFrame = 0;
  Kovan_CarpetDraw m_xLastDraw;
};

Device& TheDevice() {
  static Device device;
  return device;
}

int32_t ByteOf(float unpacked) { return static_cast<int32_t>(std::lround(unpacked * 255.0f)); }

// colour 1 carries the corner (blue), the sway slot (green), the type (red) and the shade
// (alpha) bytes. The quad stands up from the base: x across the camera's right by the
// type's width (t0), y along the up register by its height (t1), the tip moved by the
// blade's sway vector.
void BladeVertex(const Kovan_GfxVertexInput& in, const float* c, Kovan_GfxVertexOutput* out) {
  const int32_t corner = ByteOf(in.colour[1][2]) & 3;
  const int32_t slot = ByteOf(in.colour[1][1]) % kKovanCarpetSwaySlots;
  const int32_t type = ByteOf(in.colour[1][0]);
  const float* quad = c + (kCornerRegister + corner) * 4;
  const float* sizes = c + (kTypeRegister + 2 * type) * 4;
  const float* right = c + kRightRegister * 4;
  const float* sway = c + (kSwayRegister + slot) * 4;
  float world[4] = {0, 0, 0, 1};
  for (int32_t a = 0; a < 3; ++a) {
    world[a] = in.position[a] + right[a] * quad[0] * sizes[0] + c[kUpRegister * 4 + a] * quad[1] * sizes[1] +
               sway[a] * quad[1];
  }
  for (int32_t r = 0; r < 4; ++r) {
    const float* row = c + (kMatrixRegister + r) * 4;
    out->position[r] = row[0] * world[0] + row[1] * world[1] + row[2] * world[2] + row[3] * world[3];
  }
  const float shade = in.colour[1][3];
  for (int32_t a = 0; a < 3; ++a) out->colour[0][a] = shade;
  out->colour[0][3] = 1.0f;
  out->texcoord[0][0] = quad[2];
  out->texcoord[0][1] = quad[3];
}

void BladePixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float texel[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], texel);
  for (int32_t a = 0; a < 3; ++a) out[a] = texel[a] * in.colour[0][a];
  out[3] = texel[3];
}

// Quad q's indices 4q, 4q+1, 4q+3, 4q+1, 4q+3, 4q+2, for every quad a piece draws.
void CreateQuadIndices(IDirect3DDevice9* device) {
  IDirect3DIndexBuffer9*& buffer = TheDevice().m_pxQuadIndices;
  void* data = nullptr;
  if (FAILED(device->CreateIndexBuffer(kPieceIndices * sizeof(uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                       D3DPOOL_MANAGED, &buffer, nullptr)) ||
      FAILED(buffer->Lock(0, 0, &data, 0))) {
    Kovan_SFX_Release(buffer);
    return;
  }
  auto* indices = static_cast<uint16_t*>(data);
  for (uint32_t q = 0; q < kQuads; ++q) {
    const auto a = static_cast<uint16_t>(4 * q);
    for (uint16_t i : {a, uint16_t(a + 1), uint16_t(a + 3), uint16_t(a + 1), uint16_t(a + 3), uint16_t(a + 2)})
      *indices++ = i;
  }
  buffer->Unlock();
}

void CreateBladeDeclaration() {
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 28, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
      D3DDECL_END,
  };
  Kovan_SFX_MakeDeclaration(elements, &TheDevice().m_pxDeclaration);
}

// The device objects of the blade caches; the caches' contents go with them.
void ReleaseBuffers() {
  Device& d = TheDevice();
  for (CacheBuffer& cache : d.m_axCacheBuffers) Kovan_SFX_Release(cache.m_pxBuffer);
  d.m_axCacheBuffers.clear();
  Kovan_SFX_Release(d.m_pxQuadIndices);
  Kovan_SFX_ReleaseDeclaration(&d.m_pxDeclaration);
}

void CreateBuffers(IDirect3DDevice9* device) {
  ReleaseBuffers();
  CreateBladeDeclaration();
  CreateQuadIndices(device);
}

void OnCarpetDeviceLost(void*) {
  for (Kovan_CarpetPatch& patch : Kovan_Carpet_GetPatchesForUpdate()) Kovan_Carpet_EvictAll(patch);
  ReleaseBuffers();
}

bool OnCarpetDeviceReset(void*) {
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice()) CreateBuffers(device);
  return true;
}

// Copies the cache's vertices first .. first+count-1 into the patch's device buffer.
void Upload(IDirect3DVertexBuffer9* buffer, const Kovan_CarpetPatch& patch, uint32_t first, uint32_t count) {
  void* data = nullptr;
  const UINT bytes = count * sizeof(Kovan_CarpetBladeVertex);
  if (count == 0 || FAILED(buffer->Lock(first * sizeof(Kovan_CarpetBladeVertex), bytes, &data, D3DLOCK_NOOVERWRITE)))
    return;
  std::memcpy(data, patch.m_axCache.data() + first, bytes);
  buffer->Unlock();
}

// The patch's device buffer, made on its first draw (or when its capacity changed) with
// whatever the cache holds already.
IDirect3DVertexBuffer9* CacheBufferOf(IDirect3DDevice9* device, size_t index, const Kovan_CarpetPatch& patch) {
  std::vector<CacheBuffer>& buffers = TheDevice().m_axCacheBuffers;
  if (buffers.size() <= index) buffers.resize(index + 1);
  CacheBuffer& cache = buffers[index];
  if (cache.m_pxBuffer != nullptr && cache.m_uCapacity == patch.m_uCapacity) return cache.m_pxBuffer;
  Kovan_SFX_Release(cache.m_pxBuffer);
  if (FAILED(device->CreateVertexBuffer(patch.m_uCapacity * sizeof(Kovan_CarpetBladeVertex),
                                        D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &cache.m_pxBuffer,
                                        nullptr)))
    return nullptr;
  cache.m_uCapacity = patch.m_uCapacity;
  Upload(cache.m_pxBuffer, patch, 0, static_cast<uint32_t>(patch.m_axCache.size()));
  return cache.m_pxBuffer;
}

Kovan_Vector3 Column(const Kovan_RenderCamera& camera, int32_t c) {
  return {camera.m_afOrientation[0][c], camera.m_afOrientation[1][c], camera.m_afOrientation[2][c]};
}

void SetRegister(IDirect3DDevice9* device, UINT reg, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  device->SetVertexShaderConstantF(reg, v, 1);
}

void SetPassRegisters(IDirect3DDevice9* device, const Kovan_RenderCamera& camera) {
  const D3DXMATRIX& m = Kovan_PC_GetViewProjectionMatrix();
  float transposed[16];
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t c = 0; c < 4; ++c) transposed[4 * r + c] = m.m[c][r];
  }
  device->SetVertexShaderConstantF(kMatrixRegister, transposed, 4);
  const Kovan_Vector3 right = Column(camera, 0), forwards = Column(camera, 2);
  const Kovan_Vector3 position{camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
  SetRegister(device, kRightRegister, right.x, right.y, right.z, 0.5f);
  SetRegister(device, kUpRegister, 0.0f, -1.0f, 0.0f, 1.0f);
  SetRegister(device, kForwardsRegister, forwards.x, forwards.y, forwards.z, -Kovan_Dot(forwards, position));
  SetRegister(device, kSizesRegister, 256.0f, 512.0f, 36.0f, 0.0f);
  const float corners[16] = {-0.5f, 1, 0, 0, 0.5f, 1, 1, 0, 0.5f, 0, 1, 1, -0.5f, 0, 0, 1};
  device->SetVertexShaderConstantF(kCornerRegister, corners, 4);
  const float time = Kovan_PFX_GetFrameTimes().m_fGameClock;
  for (int32_t slot = 0; slot < kKovanCarpetSwaySlots; ++slot) {
    const Kovan_Vector3 sway = Kovan_Carpet_SwayVector(slot, time, Kovan_Carpet_GetSwaySpeed(), right);
    SetRegister(device, kSwayRegister + slot, sway.x, sway.y, sway.z, 0.0f);
  }
}

void SetTypeRegisters(IDirect3DDevice9* device, const Kovan_CarpetPatch& patch) {
  for (size_t j = 0; j < patch.m_axTypes.size(); ++j) {
    const float* t = patch.m_axTypes[j].m_af;
    const float t9 = t[9] != 0.0f ? t[9] : 0.00001f;
    const auto reg = static_cast<UINT>(kTypeRegister + 2 * j);
    SetRegister(device, reg, t[0], t[1], t[7] / t9, -1.0f / t9);
    SetRegister(device, reg + 1, t[2], t[4], t[3] - t[2], t[5] - t[4]);
    SetRegister(device, kLastTypeRegister, t[10], 0.0f, 0.0f, 0.0f);
  }
}

// Adjacent ranges drawn as one run from the cache buffer bound as stream 0, in pieces of at
// most 98304 indices, each from index 0 with the piece's first vertex as the base.
void DrawRanges(IDirect3DDevice9* device, std::vector<Range>* queue) {
  for (size_t i = 0; i < queue->size();) {
    uint32_t start = (*queue)[i].m_uStart, count = (*queue)[i].m_uCount;
    for (++i; i < queue->size() && (*queue)[i].m_uStart == start + count; ++i) count += (*queue)[i].m_uCount;
    while (count > 0) {
      const uint32_t vertices = std::min(count, kQuads * 4);
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<int>(start), 0, vertices, 0, vertices / 2);
      start += vertices;
      count -= vertices;
    }
  }
  queue->clear();
}

// Puts the cell in the cache (its blades copied to the device when it was not there), making
// room by a full eviction once; false when it does not fit even then.
bool BringIntoCache(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer, Kovan_CarpetPatch& patch,
                    uint32_t cell, std::vector<Range>* queue) {
  const uint32_t frame = TheDevice().m_uFrame;
  const bool wasCached = patch.m_axCells[cell].m_uCached != 0;
  bool cached = Kovan_Carpet_CacheCell(patch, cell, frame);
  if (!cached) {
    DrawRanges(device, queue);
    Kovan_Carpet_EvictAll(patch);
    cached = Kovan_Carpet_CacheCell(patch, cell, frame);
  }
  const Kovan_CarpetCell& c = patch.m_axCells[cell];
  if (cached && !wasCached) Upload(buffer, patch, c.m_uOffset, c.m_uCached);
  return cached;
}

void DrawPatch(IDirect3DDevice9* device, size_t index, Kovan_CarpetPatch& patch) {
  Device& d = TheDevice();
  IDirect3DVertexBuffer9* buffer = CacheBufferOf(device, index, patch);
  if (buffer == nullptr || d.m_pxQuadIndices == nullptr) return;
  const int32_t texture = Kovan_Texture_FindByHash(patch.m_uTextureHash);
  device->SetTexture(0, texture >= 0 ? Kovan_PC_GetTexture(texture) : nullptr);
  device->SetStreamSource(0, buffer, 0, sizeof(Kovan_CarpetBladeVertex));
  device->SetIndices(d.m_pxQuadIndices);
  std::vector<Range> queue;
  for (uint32_t cell : Kovan_Carpet_VisibleCells(patch)) {
    if (!BringIntoCache(device, buffer, patch, cell, &queue)) continue;
    const Kovan_CarpetCell& c = patch.m_axCells[cell];
    queue.push_back({c.m_uOffset, c.m_uCached});
    ++d.m_xLastDraw.m_iCells;
    d.m_xLastDraw.m_iBlades += static_cast<int32_t>(c.m_uCached / 4);
  }
  DrawRanges(device, &queue);
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetIndices(nullptr);
}

void BeginPass(IDirect3DDevice9* device, const Kovan_RenderCamera& camera) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetCullMode(0);
  states.SetAlphaBlend(false);
  states.SetTextureCombine(1);
  states.SetAlphaTest(true);
  states.SetDepthTest(true);
  states.SetDepthWrite(true);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  Device& d = TheDevice();
  d.m_xBoundPrograms.emplace(device, d.m_xPrograms);
  device->SetVertexDeclaration(d.m_pxDeclaration);
  SetPassRegisters(device, camera);
  ++d.m_uFrame;
}

void EndPass(IDirect3DDevice9* device) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaBlend(false);
  states.SetAlphaTest(false);
  states.SetDepthTest(true);
  states.SetDepthWrite(true);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  TheDevice().m_xBoundPrograms.reset();
}

}  // namespace

void Kovan_Carpet_DeviceStart() {
  Kovan_PC_RemoveDeviceLostCallback(OnCarpetDeviceLost, nullptr);
  Kovan_PC_RemoveDeviceResetCallback(OnCarpetDeviceReset, nullptr);
  Kovan_PC_AddDeviceLostCallback(OnCarpetDeviceLost, nullptr);
  Kovan_PC_AddDeviceResetCallback(OnCarpetDeviceReset, nullptr);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || !Kovan_SFX_CreateRoutinePair(device, kVertexRoutine, BladeVertex, kPixelRoutine,
                                                        BladePixel, &TheDevice().m_xPrograms))
    return;
  CreateBuffers(device);
}

void Kovan_Carpet_DeviceStop() {
  Kovan_PC_RemoveDeviceLostCallback(OnCarpetDeviceLost, nullptr);
  Kovan_PC_RemoveDeviceResetCallback(OnCarpetDeviceReset, nullptr);
  ReleaseBuffers();
  Kovan_SFX_ReleaseRoutinePair(&TheDevice().m_xPrograms);
  Kovan_Carpet_Free();
}

void Kovan_Carpet_Render() {
  Device& d = TheDevice();
  d.m_xLastDraw = {};
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchCarpet) || Kovan_Carpet_GetFade() <= 0.0f) return;
  std::vector<Kovan_CarpetPatch>& patches = Kovan_Carpet_GetPatchesForUpdate();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Carpet"));
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (patches.empty() || device == nullptr || effect == nullptr || effect->m_pxEffect == nullptr ||
      camera == nullptr || d.m_pxDeclaration == nullptr)
    return;
  bool begun = false;
  for (size_t index = 0; index < patches.size(); ++index) {
    Kovan_CarpetPatch& patch = patches[index];
    if (!Kovan_RenderCamera_IsBoundsVisible(patch.m_xBounds)) continue;
    if (!begun) {
      Kovan_PC_ApplyCurrentView();
      Kovan_PC_Effect_MakeCurrent(effect, 0);
      BeginPass(device, *camera);
      effect->BeginPass(0);
      begun = true;
    }
    SetTypeRegisters(device, patch);
    DrawPatch(device, index, patch);
    ++d.m_xLastDraw.m_iPatches;
  }
  if (!begun) return;
  effect->EndPass();
  Kovan_PC_Effect_EndIfCurrent(effect);
  EndPass(device);
}

const Kovan_CarpetDraw& Kovan_Carpet_GetLastDraw() { return TheDevice().m_xLastDraw; }
