#include "engine/fx/Kovan_PFX_Device.h"

#include <cstring>

#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Instances.h"
#include "engine/fx/Kovan_PFX_Render.h"
#include "engine/fx/Kovan_PFX_Routines.h"
#include "engine/fx/Kovan_PFX_SlowPath.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

constexpr UINT kInstanceBytes = kKovanPFXInstanceCapacity * sizeof(Kovan_PFX_Instance);
constexpr UINT kCornerBytes = 16;
constexpr UINT kIndexBytes = 12;
constexpr UINT kSlowBytes = kKovanPFXSlowBatch * kKovanPFXVerticesPerParticle * sizeof(Kovan_PFX_SlowVertex);
constexpr uint16_t kQuadIndices[6] = {0, 1, 3, 1, 2, 3};
constexpr float kCorners[4] = {0.0f, 1.0f, 2.0f, 3.0f};
constexpr int32_t kSkyboxGroup = 2;

struct DeviceObjects {
  IDirect3DVertexBuffer9* m_pxInstances = nullptr;
  IDirect3DVertexBuffer9* m_pxCorners = nullptr;
  IDirect3DIndexBuffer9* m_pxIndices = nullptr;
  IDirect3DVertexBuffer9* m_pxSlow = nullptr;
  IDirect3DVertexDeclaration9* m_pxFastDeclaration = nullptr;
  IDirect3DVertexDeclaration9* m_pxSlowDeclaration = nullptr;
  bool m_bCallbacks = false;
};

DeviceObjects& Objects() {
  static DeviceObjects objects;
  return objects;
}

template <typename Resource>
void Release(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

bool Fill(Kovan_D3D9Buffer* buffer, const void* data, UINT bytes) {
  void* target = nullptr;
  if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &target, 0))) return false;
  std::memcpy(target, data, bytes);
  buffer->Unlock();
  return true;
}

void CreateDeclarations(IDirect3DDevice9* device) {
  DeviceObjects& o = Objects();
  const D3DVERTEXELEMENT9 fast[] = {
      {0, 0, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 4},
      {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {1, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {1, 32, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      {1, 48, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
      {1, 56, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
      {1, 64, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      D3DDECL_END,
  };
  const D3DVERTEXELEMENT9 slow[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 32, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 40, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      D3DDECL_END,
  };
  if (o.m_pxFastDeclaration == nullptr) device->CreateVertexDeclaration(fast, &o.m_pxFastDeclaration);
  if (o.m_pxSlowDeclaration == nullptr) device->CreateVertexDeclaration(slow, &o.m_pxSlowDeclaration);
}

bool CreateSlowPathBuffer() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  DeviceObjects& o = Objects();
  if (device == nullptr) return false;
  if (o.m_pxSlow != nullptr) return true;
  return SUCCEEDED(device->CreateVertexBuffer(kSlowBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                              &o.m_pxSlow, nullptr));
}

// The fast-path pair is released and made again by the device's reset itself (its
// particle buffer hooks); the slow path's buffer follows the lost and reset lists.
void OnDeviceLost(void*) { Release(Objects().m_pxSlow); }

bool OnDeviceReset(void*) { return CreateSlowPathBuffer(); }

void CreateFastPathBuffersHook() { Kovan_PFX_CreateFastPathBuffers(); }

Kovan_PFX_Instance* LockInstances() {
  IDirect3DVertexBuffer9* buffer = Objects().m_pxInstances;
  void* data = nullptr;
  if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) return nullptr;
  return static_cast<Kovan_PFX_Instance*>(data);
}

void UnlockInstances() {
  if (Objects().m_pxInstances != nullptr) Objects().m_pxInstances->Unlock();
}

void SetTexture(Kovan_PC_Effect& effect, const Kovan_PFX_ParticleTemplate& particle) {
  effect.SetTexture("g_xTexture", Kovan_PC_GetTexture(particle.m_iTexture));
  effect.SetBool("g_bCrossfadeTextureFrames", (particle.m_uFlags & 0x200000u) != 0);
}

void DrawFast(Kovan_PFX_EffectBase& owner, uint32_t count, const Kovan_PFX_ParticleTemplate& particle,
              const float (&colour)[4], const Kovan_PFX_Instance* slice) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  DeviceObjects& o = Objects();
  const Kovan_PFX_Instance* base = Kovan_PFX_GetInstanceBase();
  if (device == nullptr || o.m_pxInstances == nullptr || base == nullptr) return;
  const UINT offset = static_cast<UINT>(slice - base) * sizeof(Kovan_PFX_Instance);
  // The first fast-path draw of the frame hands the buffer back to the device.
  Kovan_PFX_UnlockInstanceBuffer();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("PFX_FastPath", 0);
  if (effect == nullptr) return;
  const bool group4 = (owner.GetFlags() & kKovanPFXGroup4) != 0;
  Kovan_PC_GetRenderStates().SetBlendMode(group4 ? 5 : static_cast<int32_t>(particle.m_uBlendMode));
  SetTexture(*effect, particle);
  effect->SetBool("g_bZReadEnable", (owner.GetFlags() & kKovanPFXNoDepthTest) == 0);
  effect->SetBool("g_bUseLighting", (particle.m_uFlags & kKovanPFXParticleLit) != 0);
  effect->SetVector("g_xLightColour", D3DXVECTOR4{colour[0], colour[1], colour[2], colour[3]});
  const float sizeScale = (particle.m_uFlags & kKovanPFXParticleSizeScaled) != 0 ? owner.GetSizeScale() : 1.0f;
  effect->SetVector("g_xPosOffsetAndSizeScale", D3DXVECTOR4{0.0f, 0.0f, 0.0f, sizeScale});
  device->SetVertexDeclaration(o.m_pxFastDeclaration);
  device->SetStreamSource(0, o.m_pxCorners, 0, sizeof(float));
  device->SetStreamSource(1, o.m_pxInstances, offset, sizeof(Kovan_PFX_Instance));
  device->SetIndices(o.m_pxIndices);
  // The corner quad repeats for each instance record of the slice.
  device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | count);
  device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
  effect->DrawIndexedAllPasses(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetStreamSource(1, nullptr, 0, 0);
  Kovan_PC_GetRenderStates().SetBlendMode(1);
}

Kovan_PFX_SlowView ViewOf(const Kovan_PFX_EffectBase& owner, const float (&colour)[4]) {
  Kovan_PFX_SlowView view;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  view.m_xCameraPosition = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) view.m_xCameraOrientation.m[r][c] = camera->m_afOrientation[r][c];
  }
  view.m_pxEffectOrientation = owner.GetOrientation();
  if ((owner.GetFlags() & kKovanPFXCameraRelative) != 0) view.m_xPositionOffset = view.m_xCameraPosition;
  view.m_fSizeScale = owner.GetSizeScale();
  for (int c = 0; c < 4; ++c) view.m_afColourMultiplier[c] = colour[c];
  view.m_fTimeScale = Kovan_PFX_GetFrameTimes().m_fTimeScale;
  return view;
}

// The pass's programs, bound past the renderer's shader cache: what the cache believes
// bound is put back after the draw.
class SlowPathPrograms {
 public:
  SlowPathPrograms(IDirect3DDevice9* device, const Kovan_PFX_ParticleTemplate& particle) : m_pxDevice(device) {
    device->GetVertexShader(&m_pxVertexShader);
    device->GetPixelShader(&m_pxPixelShader);
    device->SetVertexShader(Kovan_PFX_GetSlowVertexShader());
    device->SetPixelShader(Kovan_PFX_GetParticlePixelShader());
    device->SetVertexShaderConstantF(kKovanPFXViewProjectionRegister, &Kovan_PC_GetViewProjectionMatrix().m[0][0], 4);
    device->SetTexture(0, Kovan_PC_GetTexture(particle.m_iTexture));
  }
  ~SlowPathPrograms() {
    m_pxDevice->SetVertexShader(m_pxVertexShader);
    m_pxDevice->SetPixelShader(m_pxPixelShader);
    Release(m_pxVertexShader);
    Release(m_pxPixelShader);
  }
  SlowPathPrograms(const SlowPathPrograms&) = delete;
  SlowPathPrograms& operator=(const SlowPathPrograms&) = delete;

 private:
  IDirect3DDevice9* m_pxDevice;
  IDirect3DVertexShader9* m_pxVertexShader = nullptr;
  IDirect3DPixelShader9* m_pxPixelShader = nullptr;
};

void DrawSlow(Kovan_PFX_EffectBase& owner, const Kovan_PFX_Particle* particles, uint32_t n,
              const Kovan_PFX_ParticleTemplate& particle, const float (&colour)[4]) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  DeviceObjects& o = Objects();
  if (device == nullptr || o.m_pxSlow == nullptr) return;
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("PFX_SlowPath", 0);
  if (effect == nullptr) return;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetBlendMode(static_cast<int32_t>(particle.m_uBlendMode));
  states.SetDepthWrite(particle.m_uBlendMode == 0);
  SetTexture(*effect, particle);
  device->SetVertexDeclaration(o.m_pxSlowDeclaration);
  const SlowPathPrograms programs(device, particle);
  const Kovan_PFX_SlowView view = ViewOf(owner, colour);
  for (uint32_t first = 0; first < n; first += kKovanPFXSlowBatch) {
    const uint32_t batch = n - first < kKovanPFXSlowBatch ? n - first : kKovanPFXSlowBatch;
    void* data = nullptr;
    if (FAILED(o.m_pxSlow->Lock(0, 0, &data, D3DLOCK_DISCARD))) return;
    const uint32_t written = Kovan_PFX_BuildSlowVertices(particle, particles + first, batch, view,
                                                         Kovan_Random_Global(), static_cast<Kovan_PFX_SlowVertex*>(data));
    o.m_pxSlow->Unlock();
    if (written == 0) continue;
    device->SetStreamSource(0, o.m_pxSlow, 0, sizeof(Kovan_PFX_SlowVertex));
    effect->DrawAllPasses(D3DPT_TRIANGLELIST, 0, written * 2);
  }
  device->SetStreamSource(0, nullptr, 0, 0);
  states.SetDepthWrite(false);
  states.SetBlendMode(1);
}

void BeginStates(int32_t group, bool deferredPass) {
  if (Kovan_PC_GetD3DDevice() == nullptr) return;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(true);
  states.SetDepthTest(true);
  states.SetDepthWrite(false);
  states.SetCullMode(0);
  if (group == kSkyboxGroup) Kovan_PC_SetDepthRange(1.0f, 1.0f);
  if (deferredPass) states.SetBlendMode(1);
}

void EndStates(int32_t group) {
  if (Kovan_PC_GetD3DDevice() == nullptr) return;
  Kovan_PC_GetRenderStates().SetDepthWrite(true);
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  if (group == kSkyboxGroup) Kovan_PC_SetDepthRange(0.0f, 1.0f);
}

}  // namespace

bool Kovan_PFX_CreateFastPathBuffers() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  DeviceObjects& o = Objects();
  if (device == nullptr) return false;
  Kovan_PFX_ReleaseFastPathBuffers();
  const bool made =
      SUCCEEDED(device->CreateVertexBuffer(kInstanceBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                           &o.m_pxInstances, nullptr)) &&
      SUCCEEDED(device->CreateVertexBuffer(kCornerBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &o.m_pxCorners,
                                           nullptr)) &&
      SUCCEEDED(device->CreateIndexBuffer(kIndexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                          &o.m_pxIndices, nullptr)) &&
      Fill(o.m_pxCorners, kCorners, kCornerBytes) && Fill(o.m_pxIndices, kQuadIndices, kIndexBytes);
  if (!made) Kovan_PFX_ReleaseFastPathBuffers();
  return made;
}

void Kovan_PFX_ReleaseFastPathBuffers() {
  // Records in flight write into the locked buffer, and a lock must not outlive it.
  Kovan_PFX_FlushUpdates();
  Kovan_PFX_UnlockInstanceBuffer();
  DeviceObjects& o = Objects();
  Release(o.m_pxInstances);
  Release(o.m_pxCorners);
  Release(o.m_pxIndices);
}

bool Kovan_PFX_CreateRenderResources() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  DeviceObjects& o = Objects();
  CreateDeclarations(device);
  Kovan_PFX_CreateShaders(device);
  if (!o.m_bCallbacks) {
    Kovan_PC_AddDeviceLostCallback(OnDeviceLost, nullptr);
    Kovan_PC_AddDeviceResetCallback(OnDeviceReset, nullptr);
    o.m_bCallbacks = true;
  }
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  services.pfxReleaseBuffers = Kovan_PFX_ReleaseFastPathBuffers;
  services.pfxCreateBuffers = CreateFastPathBuffersHook;
  Kovan_PFX_InstanceStorage storage;
  storage.lock = LockInstances;
  storage.unlock = UnlockInstances;
  Kovan_PFX_SetInstanceStorage(storage);
  Kovan_PFX_DrawPaths paths;
  paths.fast = DrawFast;
  paths.slow = DrawSlow;
  paths.beginStates = BeginStates;
  paths.endStates = EndStates;
  Kovan_PFX_SetDrawPaths(paths);
  return Kovan_PFX_CreateFastPathBuffers() && CreateSlowPathBuffer();
}

void Kovan_PFX_ReleaseRenderResources() {
  DeviceObjects& o = Objects();
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.pfxReleaseBuffers == Kovan_PFX_ReleaseFastPathBuffers) {
    services.pfxReleaseBuffers = nullptr;
    services.pfxCreateBuffers = nullptr;
  }
  Kovan_PFX_SetDrawPaths({});
  Kovan_PFX_SetInstanceStorage({});
  Kovan_PFX_ReleaseFastPathBuffers();
  Release(o.m_pxSlow);
  Release(o.m_pxFastDeclaration);
  Release(o.m_pxSlowDeclaration);
  Kovan_PFX_ReleaseShaders();
  if (o.m_bCallbacks) {
    Kovan_PC_RemoveDeviceLostCallback(OnDeviceLost, nullptr);
    Kovan_PC_RemoveDeviceResetCallback(OnDeviceReset, nullptr);
    o.m_bCallbacks = false;
  }
}

IDirect3DVertexBuffer9* Kovan_PFX_GetInstanceBuffer() { return Objects().m_pxInstances; }
IDirect3DVertexBuffer9* Kovan_PFX_GetCornerBuffer() { return Objects().m_pxCorners; }
IDirect3DIndexBuffer9* Kovan_PFX_GetIndexBuffer() { return Objects().m_pxIndices; }
IDirect3DVertexBuffer9* Kovan_PFX_GetSlowPathBuffer() { return Objects().m_pxSlow; }
