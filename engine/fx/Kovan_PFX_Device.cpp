/*
 * Draws the particle system's effects through Direct3D 9, by a fast and a slow path. Creating the
 * render resources also installs callbacks for locking instance memory, drawing and group states;
 * releasing them takes the callbacks out again. A fast draw repeats one quad over a slice of
 * instance records already written to the shared buffer, while a slow draw builds its vertices on
 * the CPU for each viewport. Both set the effect's values, swap in the particle shaders, loop over
 * the viewports and then reset the streams, blend mode and samplers. BeginStates and EndStates go
 * round a group's draws and share one saved alpha reference.
 */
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
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

// With the 10,000 records of 80 bytes given in the header this comes to 800,000 bytes. DrawFast
// turns a slice into a byte offset with the same record size, so the struct, the fast declaration
// and this size have to change together.
constexpr UINT kInstanceBytes = kKovanPFXInstanceCapacity * sizeof(Kovan_PFX_Instance);
// Four corner floats of 4 bytes each. Fill copies exactly this many bytes out of kCorners, so the
// constant must not exceed the array's size.
constexpr UINT kCornerBytes = 16;
// Six 16-bit indices, 6 * 2 = 12 bytes, which matches the D3DFMT_INDEX16 format the index buffer
// is created with.
constexpr UINT kIndexBytes = 12;
// Room for one full batch. DrawSlowBatches passes the builder at most kKovanPFXSlowBatch particles
// at a time and reuses the buffer for the next ones.
constexpr UINT kSlowBytes = kKovanPFXSlowBatch * kKovanPFXVerticesPerParticle * sizeof(Kovan_PFX_SlowVertex);
// Two triangles, 0-1-3 and 1-2-3, that share the edge between corners 1 and 3 and so cover the
// quad with four vertices.
constexpr uint16_t kQuadIndices[6] = {0, 1, 3, 1, 2, 3};
constexpr float kCorners[4] = {0.0f, 1.0f, 2.0f, 3.0f};
// The number Kovan_PFX_EffectBase::GetRenderGroup gives to camera-relative effects; BeginStates
// and EndStates change the depth range for this group alone.
constexpr int32_t kSkyboxGroup = 2;
// Particle template flags the draws read.
constexpr uint32_t kNearFade = 0x10000;
constexpr uint32_t kFarFade = 0x100000;
constexpr uint32_t kCrossFade = 0x200000;
constexpr uint32_t kFogged = 0x8000000;
// Colour-write masks.
constexpr DWORD kWriteRgb = 0x7;
constexpr DWORD kWriteAlpha = 0x8;
constexpr DWORD kWriteAll = 0xF;
// Depth functions of the render-state cache.
constexpr int32_t kDepthDefault = 0;
constexpr int32_t kDepthAlways = 1;
// Particles with no coverage at all are dropped by the alpha test.
constexpr int32_t kAlphaReference = 1;

// Owning COM pointers with no destructor behind them: they are freed by the release functions
// below, which must run while the device still exists. A null pointer means not created or already
// released, and the draw paths test their buffers for it.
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

// Takes the pointer by reference so that it can be nulled after the release. A second call then
// does nothing, which lets the release functions run on half-built or already released sets.
template <typename Resource>
void Release(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

// Copies into the whole buffer, since a lock of offset 0 and size 0 covers all of it. The caller
// must keep bytes within the buffer's size. A missing buffer or a failed lock gives false, and the
// fast-path creation then drops the whole set.
bool Fill(Kovan_D3D9Buffer* buffer, const void* data, UINT bytes) {
  void* target = nullptr;
  if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &target, 0))) return false;
  std::memcpy(target, data, bytes);
  buffer->Unlock();
  return true;
}

// Each declaration is made only while its pointer is null, so calling this again leaks nothing.
// They are not part of the lost and reset handling; only the buffers are.
void CreateDeclarations(IDirect3DDevice9* device) {
  DeviceObjects& o = Objects();
  // Stream 0 carries the corner number, stream 1 the instance record. The record's offsets run 0,
  // 16, 32, 48, 56 and 64, and the last four floats end at byte 80, the size of one record. Moving
  // a field in Kovan_PFX_Instance means moving its offset here.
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
  // A single stream of 48-byte vertices: position at 0, colour at 16 and two coordinate pairs at
  // 32 and 40. The offsets must follow Kovan_PFX_SlowVertex, whose size is the stride in
  // DrawSlowBatches.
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

// Succeeds at once when the buffer already exists, so both start-up and the reset callback can
// call it. The default pool is required for a dynamic buffer, and it is also why the buffer must
// be released before the device can be reset.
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

// The discard lock may return fresh memory with undefined contents, so each record that will be
// drawn has to be written again after it. Null means there is no buffer or the lock failed.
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
  effect.SetBool("g_bCrossfadeTextureFrames", (particle.m_uFlags & kCrossFade) != 0);
}

// A fogged template's draw takes the global fog, black under the additive blend presets.
void BindFog(Kovan_PC_Effect& effect, const Kovan_PFX_ParticleTemplate& particle, int32_t blendPreset) {
  if ((particle.m_uFlags & kFogged) == 0) return;
  Kovan_PC_FogParameterHandles handles;
  handles.Bind(&effect);
  handles.Apply(true, blendPreset);
}

Kovan_Vector3 CameraPosition(const Kovan_RenderCamera& camera) {
  return {camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
}

// Gathers what the vertex building needs to know about one viewport. The fast path uses it as
// well, but only to work out the quad axes.
Kovan_PFX_SlowView ViewOf(const Kovan_PFX_EffectBase& owner, const Kovan_RenderCamera& camera,
                          const float (&colour)[4]) {
  Kovan_PFX_SlowView view;
  view.m_xCameraPosition = CameraPosition(camera);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) view.m_xCameraOrientation.m[r][c] = camera.m_afOrientation[r][c];
  }
  view.m_pxEffectOrientation = owner.GetOrientation();
  // Particles of a camera-relative effect are stored relative to the viewer, so the camera's
  // position is added back for each viewport. Other effects keep the view's default offset.
  if ((owner.GetFlags() & kKovanPFXCameraRelative) != 0) view.m_xPositionOffset = view.m_xCameraPosition;
  view.m_fSizeScale = owner.GetSizeScale();
  for (int c = 0; c < 4; ++c) view.m_afColourMultiplier[c] = colour[c];
  view.m_fTimeScale = Kovan_PFX_GetFrameTimes().m_fTimeScale;
  return view;
}

// Runs `draw` for each active viewport of the effect's render view mask with that
// viewport's view applied; the viewport selected before is selected again afterwards.
template <typename Draw>
void ForEachViewport(const Kovan_PFX_EffectBase& owner, Draw draw) {
  // The mask is fetched before the current viewport is noted and the loop starts, because working
  // it out selects viewports itself. The const_cast is needed since GetViewMask stores its result
  // in the effect.
  const uint8_t mask = const_cast<Kovan_PFX_EffectBase&>(owner).GetViewMask(true);
  const int32_t before = Kovan_RenderCamera_GetCurrentIndex();
  for (int32_t n = 0; n < Kovan_RenderCamera_GetViewCount(); ++n) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(n);
    if ((mask & (1u << n)) == 0 || camera == nullptr || !camera->m_bEnabled) continue;
    Kovan_RenderCamera_SelectViewport(n);
    Kovan_PC_ApplyCurrentView();
    draw(*camera);
  }
  // Nothing is selected again when the current index is unchanged or the earlier one is out of
  // range.
  if (before != Kovan_RenderCamera_GetCurrentIndex() && before >= 0 && before < kKovanViewCount) {
    Kovan_RenderCamera_SelectViewport(before);
    Kovan_PC_ApplyCurrentView();
  }
}

// Far-faded particles all vanish past the fade's zero distance: an effect whose whole
// box lies beyond it for a viewport is not drawn there.
bool FadedOut(const Kovan_PFX_EffectBase& owner, const Kovan_PFX_ParticleTemplate& particle,
              const Kovan_RenderCamera& camera) {
  if ((particle.m_uFlags & kFarFade) == 0) return false;
  const Kovan_Vector3 centre = owner.GetBounds().Centre();
  // The radius is added because the distance is taken to the box's centre. With a zero distance of
  // 50 and a radius of 5, the effect is skipped only beyond 55, when even its nearest particle is
  // past the fade.
  return (centre - CameraPosition(camera)).Length() > particle.m_afFarFade[1] + owner.GetRadius();
}

D3DXVECTOR4 NearFarFade(const Kovan_PFX_ParticleTemplate& particle) {
  // Without either flag the limits lie so far out that no particle within 10,000 units is touched.
  // With just one of the flags set, both pairs are still read from the template, so both need
  // sensible values.
  if ((particle.m_uFlags & (kNearFade | kFarFade)) == 0) return {-10000.0f, -10001.0f, 10000.0f, 10001.0f};
  return {particle.m_afNearFade[0], particle.m_afNearFade[1], particle.m_afFarFade[0], particle.m_afFarFade[1]};
}

D3DXVECTOR4 Lanes(const Kovan_Vector3& v, float w) { return {v.x, v.y, v.z, w}; }

void SetVolumetric(Kovan_PC_Effect& effect, const Kovan_PFX_ParticleTemplate& particle) {
  effect.SetFloat("g_fVolumetricDepthScale", particle.m_fVolumetricDepthScale);
  effect.SetBool("g_bVolumetric", particle.m_fVolumetricDepthScale > 0.0f);
  const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float height = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  // The size of a pixel in clip space, which is two units wide: 2 / 1000 = 0.002 for a back buffer
  // of 1000 pixels. A size of zero gives 0 rather than a division by zero.
  effect.SetFloat("g_fTwoOverScreenWidth", width > 0.0f ? 2.0f / width : 0.0f);
  effect.SetFloat("g_fTwoOverScreenHeight", height > 0.0f ? 2.0f / height : 0.0f);
}

// The samplers as the drawing after the particles expects them: sRGB reads off and, after
// the fast path, linear filtering both ways.
void ResetSamplers(IDirect3DDevice9* device, bool linearFilters) {
  for (DWORD sampler = 0; sampler < static_cast<DWORD>(Kovan_PC_StageCount); ++sampler) {
    if (linearFilters) {
      device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
      device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
    device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 0);
  }
}

// The pass's programs, bound past the renderer's shader cache: what the cache believes
// bound is put back after the draw.
class ParticlePrograms {
 public:
  // The Get calls add a reference to each shader they return, which the destructor gives back. The
  // object must therefore stay alive until the last draw that uses the particle shaders, and it
  // cannot be copied, since a copy would release the same references twice.
  ParticlePrograms(IDirect3DDevice9* device, IDirect3DVertexShader9* vertexShader,
                   const Kovan_PFX_ParticleTemplate& particle)
      : m_pxDevice(device) {
    device->GetVertexShader(&m_pxVertexShader);
    device->GetPixelShader(&m_pxPixelShader);
    device->SetVertexShader(vertexShader);
    device->SetPixelShader(Kovan_PFX_GetParticlePixelShader());
    device->SetTexture(0, Kovan_PC_GetTexture(particle.m_iTexture));
  }
  ~ParticlePrograms() {
    m_pxDevice->SetVertexShader(m_pxVertexShader);
    m_pxDevice->SetPixelShader(m_pxPixelShader);
    Release(m_pxVertexShader);
    Release(m_pxPixelShader);
  }
  ParticlePrograms(const ParticlePrograms&) = delete;
  ParticlePrograms& operator=(const ParticlePrograms&) = delete;

  // The applied view's matrix, for the vertex routine.
  void SetView() const {
    // Four registers of four floats hold the 4x4 matrix. It belongs to the view applied last, so
    // this must be called anew for each viewport, after ForEachViewport has applied it.
    m_pxDevice->SetVertexShaderConstantF(kKovanPFXViewProjectionRegister, &Kovan_PC_GetViewProjectionMatrix().m[0][0],
                                         4);
  }
  void SetVector(UINT index, const D3DXVECTOR4& value) const {
    const float lanes[4] = {value.x, value.y, value.z, value.w};
    m_pxDevice->SetVertexShaderConstantF(index, lanes, 1);
  }

 private:
  IDirect3DDevice9* m_pxDevice;
  IDirect3DVertexShader9* m_pxVertexShader = nullptr;
  IDirect3DPixelShader9* m_pxPixelShader = nullptr;
};

// The fast path's effect values that hold for all its viewports.
void SetFastPathParameters(Kovan_PC_Effect& effect, const Kovan_PFX_EffectBase& owner,
                           const Kovan_PFX_ParticleTemplate& particle, const float (&colour)[4],
                           int32_t blendPreset) {
  SetTexture(effect, particle);
  effect.SetBool("g_bZReadEnable", (owner.GetFlags() & kKovanPFXNoDepthTest) == 0);
  effect.SetBool("g_bUseLighting", (particle.m_uFlags & kKovanPFXParticleLit) != 0);
  effect.SetVector("g_xLightColour", D3DXVECTOR4{colour[0], colour[1], colour[2], colour[3]});
  effect.SetVector("g_xNearFarFade", NearFarFade(particle));
  SetVolumetric(effect, particle);
  BindFog(effect, particle, blendPreset);
}

// Geometry: the corner quad repeated for each instance record of the slice.
void BindFastPathStreams(IDirect3DDevice9* device, UINT offset, uint32_t count) {
  const DeviceObjects& o = Objects();
  device->SetVertexDeclaration(o.m_pxFastDeclaration);
  device->SetStreamSource(0, o.m_pxCorners, 0, sizeof(float));
  device->SetStreamSource(1, o.m_pxInstances, offset, sizeof(Kovan_PFX_Instance));
  device->SetIndices(o.m_pxIndices);
  // Stream 0 is gone through once for each of the count instances, while stream 1 moves on by one
  // record per instance. For 100 particles the device draws the four corners 100 times, each time
  // with the next 80-byte record.
  device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | count);
  device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
}

// Once for each viewport: the view, the quad axes and offset, as effect values and as
// the routine's constants (registers in Kovan_PFX_Routines).
void DrawFastViewports(IDirect3DDevice9* device, Kovan_PC_Effect& effect, const Kovan_PFX_EffectBase& owner,
                       const Kovan_PFX_ParticleTemplate& particle, const float (&colour)[4]) {
  const bool cameraRelative = (owner.GetFlags() & kKovanPFXCameraRelative) != 0;
  const float sizeScale = (particle.m_uFlags & kKovanPFXParticleSizeScaled) != 0 ? owner.GetSizeScale() : 1.0f;
  const bool lit = (particle.m_uFlags & kKovanPFXParticleLit) != 0;
  // Declared outside the viewport loop so that the shaders are swapped once for all viewports and
  // put back when the function returns.
  const ParticlePrograms programs(device, Kovan_PFX_GetFastVertexShader(), particle);
  // An unlit template gets white, which leaves a multiplied colour as it is. The routine's alpha
  // is 1 in both cases; the owner's alpha goes only into the effect value g_xLightColour.
  programs.SetVector(kKovanPFXLightColourRegister, lit ? D3DXVECTOR4{colour[0], colour[1], colour[2], 1.0f}
                                                       : D3DXVECTOR4{1.0f, 1.0f, 1.0f, 1.0f});
  programs.SetVector(kKovanPFXNearFarFadeRegister, NearFarFade(particle));
  ForEachViewport(owner, [&](const Kovan_RenderCamera& camera) {
    // Leaves only this viewport's draw out; the loop goes on to the next one.
    if (FadedOut(owner, particle, camera)) return;
    const D3DXVECTOR4 offsetAndScale = Lanes(cameraRelative ? CameraPosition(camera) : Kovan_Vector3{}, sizeScale);
    Kovan_Vector3 x, y;
    Kovan_PFX_FastPathAxes(particle, ViewOf(owner, camera, colour), &x, &y);
    effect.SetVector("g_xPosOffsetAndSizeScale", offsetAndScale);
    effect.SetVector("g_xXDelta", Lanes(x, 0.0f));
    effect.SetVector("g_xYDelta", Lanes(y, 0.0f));
    programs.SetView();
    programs.SetVector(kKovanPFXXAxisRegister, Lanes(x, 0.0f));
    programs.SetVector(kKovanPFXYAxisRegister, Lanes(y, 0.0f));
    programs.SetVector(kKovanPFXOffsetAndScaleRegister, offsetAndScale);
    programs.SetVector(kKovanPFXCameraRegister, Lanes(CameraPosition(camera), 1.0f));
    // Four vertices and two triangles describe one quad; the stream frequencies set earlier
    // multiply it by the number of instances.
    effect.DrawIndexedAllPasses(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
  });
}

void DrawFast(Kovan_PFX_EffectBase& owner, uint32_t count, const Kovan_PFX_ParticleTemplate& particle,
              const float (&colour)[4], const Kovan_PFX_Instance* slice) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PFX_Instance* base = Kovan_PFX_GetInstanceBase();
  // Without a base there is nothing to measure the slice against, so the draw is dropped.
  if (device == nullptr || Objects().m_pxInstances == nullptr || base == nullptr) return;
  // The slice must point into the block that begins at base. A slice starting at record 250 gives
  // 250 * 80 = 20,000 bytes, which becomes the offset of stream 1.
  const UINT offset = static_cast<UINT>(slice - base) * sizeof(Kovan_PFX_Instance);
  // The first fast-path draw of the frame hands the buffer back to the device.
  Kovan_PFX_UnlockInstanceBuffer();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("PFX_FastPath", 0);
  if (effect == nullptr) return;
  // Effects drawn before the water surface add to its alpha alone.
  const bool group4 = (owner.GetFlags() & kKovanPFXGroup4) != 0;
  const int32_t blendPreset = group4 ? 5 : static_cast<int32_t>(particle.m_uBlendMode);
  Kovan_PC_GetRenderStates().SetBlendMode(blendPreset);
  if (group4) device->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteAlpha);
  SetFastPathParameters(*effect, owner, particle, colour, blendPreset);
  BindFastPathStreams(device, offset, count);
  DrawFastViewports(device, *effect, owner, particle, colour);
  if (group4) device->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteAll);
  Kovan_PC_GetRenderStates().SetBlendMode(1);
  // A frequency of 1 is the ordinary, non-instanced setting. Left as they were, the two streams
  // would make later draws instanced as well.
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetStreamSource(1, nullptr, 0, 0);
  // What draws next expects the fixed-function pipeline and no alpha test.
  Kovan_PC_SetFixedFunctionFVF(Kovan_PC_BatchFVF);
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  ResetSamplers(device, true);
}

// Heat haze draws in the deferred pass over a capture of the scene drawn so far.
void SetHeatHaze(Kovan_PC_Effect& effect, bool deferredPass) {
  if (!deferredPass) return;
  const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float height = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  effect.SetVector("g_xOneOverScreenDimensions",
                   D3DXVECTOR4{width > 0.0f ? 1.0f / width : 0.0f, height > 0.0f ? 1.0f / height : 0.0f, 0.0f, 0.0f});
  effect.SetTexture("g_xHeatHazeCaptureTexture", Kovan_PC_GetSceneCaptureTexture());
}

// Splits the particles into batches that fit the buffer: 600 of them are drawn as 256, 256 and 88.
// It runs once for each viewport because the vertices depend on the camera in the view. The caller
// has already made sure that the buffer exists.
void DrawSlowBatches(Kovan_PC_Effect& effect, const Kovan_PFX_Particle* particles, uint32_t n,
                     const Kovan_PFX_ParticleTemplate& particle, const Kovan_PFX_SlowView& view) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  IDirect3DVertexBuffer9* buffer = Objects().m_pxSlow;
  for (uint32_t first = 0; first < n; first += kKovanPFXSlowBatch) {
    const uint32_t batch = n - first < kKovanPFXSlowBatch ? n - first : kKovanPFXSlowBatch;
    void* data = nullptr;
    // Discarding gives each batch new memory, so the draw queued for the batch before keeps its
    // vertices. A failed lock gives up the remaining batches of this viewport.
    if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) return;
    const uint32_t written = Kovan_PFX_BuildSlowVertices(particle, particles + first, batch, view,
                                                         Kovan_Random_Global(), static_cast<Kovan_PFX_SlowVertex*>(data));
    buffer->Unlock();
    // The builder may write fewer particles than it was given, even none, and a draw of zero
    // triangles is avoided.
    if (written == 0) continue;
    device->SetStreamSource(0, buffer, 0, sizeof(Kovan_PFX_SlowVertex));
    // Each written particle is a quad of two triangles, so 10 particles make 20 triangles, or 60
    // vertices without an index buffer.
    effect.DrawAllPasses(D3DPT_TRIANGLELIST, 0, written * 2);
  }
}

void DrawSlow(Kovan_PFX_EffectBase& owner, const Kovan_PFX_Particle* particles, uint32_t n,
              const Kovan_PFX_ParticleTemplate& particle, const float (&colour)[4]) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  DeviceObjects& o = Objects();
  if (device == nullptr || o.m_pxSlow == nullptr) return;
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("PFX_SlowPath", 0);
  if (effect == nullptr) return;
  const bool deferredPass = Kovan_PFX_GetEffectTable().IsDeferredPass();
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  // Colour only, so the target's alpha keeps its value. The mask is not put back here; EndStates
  // opens all channels again at the end of the group.
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteRgb);
  device->SetRenderState(D3DRS_COLORWRITEENABLE1, 0);
  states.SetDepthFunc((owner.GetFlags() & kKovanPFXNoDepthTest) != 0 ? kDepthAlways : kDepthDefault);
  states.SetBlendMode(static_cast<int32_t>(particle.m_uBlendMode));
  // Only blend mode 0 writes depth. The other modes leave the depth buffer alone, so what is drawn
  // behind such particles later is not cut off by them.
  states.SetDepthWrite(particle.m_uBlendMode == 0);
  SetTexture(*effect, particle);
  SetHeatHaze(*effect, deferredPass);
  BindFog(*effect, particle, static_cast<int32_t>(particle.m_uBlendMode));
  device->SetVertexDeclaration(o.m_pxSlowDeclaration);
  const ParticlePrograms programs(device, Kovan_PFX_GetSlowVertexShader(), particle);
  ForEachViewport(owner, [&](const Kovan_RenderCamera& camera) {
    programs.SetView();
    DrawSlowBatches(*effect, particles, n, particle, ViewOf(owner, camera, colour));
  });
  device->SetStreamSource(0, nullptr, 0, 0);
  // Unbinds the capture that SetHeatHaze bound, so the effect does not hold on to it after the
  // draw.
  if (deferredPass) effect->SetTexture("g_xHeatHazeCaptureTexture", nullptr);
  states.SetDepthFunc(kDepthDefault);
  ResetSamplers(device, false);
  states.SetDepthWrite(false);
  states.SetBlendMode(1);
}

// The reference the cache held before a group pass, given back at its end.
int32_t g_iSavedAlphaReference = 0;

void BeginStates(int32_t group, bool deferredPass) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  device->SetRenderState(D3DRS_COLORWRITEENABLE1, 0);
  // A single slot keeps the value, so these passes must not nest: a second begin before the end
  // would save kAlphaReference over the real one.
  g_iSavedAlphaReference = states.m_iAlphaReference;
  states.m_iAlphaReference = kAlphaReference;
  states.SetAlphaTest(true);
  states.SetDepthTest(true);
  states.SetDepthWrite(false);
  states.SetCullMode(0);
  if (group == kSkyboxGroup) Kovan_PC_SetDepthRangeFar();
  // The rest is for the deferred pass. The scene is captured before any of this pass's particles
  // are drawn, so heat haze distorts a picture that does not contain them.
  if (!deferredPass) return;
  Kovan_PC_CaptureScene();
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_SetFullScreenViewport();
  states.SetBlendMode(1);
}

// Closes what BeginStates opened and must be called with the same group, or the far depth range
// would stay on after the camera-relative group.
void EndStates(int32_t group) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetDepthWrite(true);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteAll);
  device->SetRenderState(D3DRS_COLORWRITEENABLE1, kWriteAll);
  states.m_iAlphaReference = g_iSavedAlphaReference;
  states.SetAlphaTest(false);
  if (group == kSkyboxGroup) Kovan_PC_ResetDepthRangeMin();
}

}  // namespace

// Makes the three buffers as a set. The old set goes first, and the chain stops at the first
// failure, after which whatever was made is released again, so the buffers either all exist or are
// all null.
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

// The hooks are installed even when buffer creation fails afterwards; the draw functions then find
// null buffers and return. The slow buffer is tried only once the fast set exists.
bool Kovan_PFX_CreateRenderResources() {
  Kovan_PFX_RegisterFastPathSwitch();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  DeviceObjects& o = Objects();
  CreateDeclarations(device);
  Kovan_PFX_CreateShaders(device);
  // Guards against registering the device callbacks twice when this is called again without a
  // release in between.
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

// Runs the set-up backwards: the draw paths and instance storage are cleared before the buffers
// they would reach are freed.
void Kovan_PFX_ReleaseRenderResources() {
  Kovan_PFX_UnregisterFastPathSwitch();
  DeviceObjects& o = Objects();
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // The service slots are cleared only while they still hold this module's function, so hooks
  // installed by someone else are left in place.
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

// These getters add no reference, so callers must not release the result or keep it across a
// device reset, which replaces the buffers. Null means there is none at present.
IDirect3DVertexBuffer9* Kovan_PFX_GetInstanceBuffer() { return Objects().m_pxInstances; }
IDirect3DVertexBuffer9* Kovan_PFX_GetCornerBuffer() { return Objects().m_pxCorners; }
IDirect3DIndexBuffer9* Kovan_PFX_GetIndexBuffer() { return Objects().m_pxIndices; }
IDirect3DVertexBuffer9* Kovan_PFX_GetSlowPathBuffer() { return Objects().m_pxSlow; }
