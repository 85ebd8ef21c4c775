/*
 * Drives the renderer's life cycle and frame, mostly by calling its subsystems in a fixed order.
 * Start-up creates the device, then what is built on it, then runs the registered hooks; shutdown
 * runs the hooks first and destroys the device last. In between, a frame is opened, views and
 * passes switch targets, and batched quads are flushed before the frame is presented.
 */
#include "engine/render/Kovan_PC_Render.h"

#include <cstring>

#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_EnvWater.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "engine/render/lighting/Kovan_PC_EnvShadow.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "engine/render/lighting/Kovan_PC_HDR.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"

namespace {

constexpr float kDepthFar = 0.999f;
constexpr float kDepthNear = 0.001f;

// Runs a table in index order; the reference parameter accepts only arrays of exactly 16 hooks.
void RunHooks(void (*const (&hooks)[16])()) {
  for (auto hook : hooks) Kovan_PC_CallHook(hook);
}

}  // namespace

void Kovan_PC_RenderInit() {
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // Everything below needs the device, so a failure reports through the fatal hook and skips the
  // rest, init hooks included.
  if (!Kovan_PC_CreateDevice()) {
    Kovan_PC_CallHook(services.fatalDriverError);
    return;
  }
  Kovan_PC_Effect_CreateAll();
  Kovan_PC_Skin_CreateShaders();
  Kovan_PC_FlatEnvironment_Create();
  Kovan_PC_EnvShadow_Create();
  Kovan_PC_EnvWater_Create();
  Kovan_PC_Fog_Init();
  Kovan_PC_HDR_Init();
  Kovan_PC_MaterialShaders_RegisterRoutines();
  // Material clears empty the material pixel shaders with the materials.
  Kovan_RenderMaterial_SetShaderCacheClear(Kovan_PC_MaterialShaderCache_Clear);
  // A load redraws its progress screen as a frame of its own.
  Kovan_Resource_SetRenderFrameFunctions(Kovan_PC_BeginFrame, Kovan_PC_EndFrame);
  RunHooks(services.initHooks);
}

void Kovan_PC_RenderShutdown() {
  // Unhooked first, so a load during the teardown cannot open a frame.
  Kovan_Resource_SetRenderFrameFunctions(nullptr, nullptr);
  // The hooks run while the effects and the device still exist.
  RunHooks(Kovan_PC_GetRenderServices().shutdownHooks);
  // The fog's and the water's parameter sets are bound to effects: they go first, and the
  // HDR step with them.
  Kovan_PC_Fog_Shutdown();
  Kovan_PC_HDR_Shutdown();
  Kovan_PC_EnvWater_Release();
  Kovan_PC_Effect_DestroyAll();
  Kovan_PC_Skin_ReleaseShaders();
  Kovan_PC_EnvShadow_Release();
  Kovan_PC_FlatEnvironment_Release();
  Kovan_Env_FreeVisibility();
  Kovan_PC_MaterialShaderCache_Clear();
  // Removed so that a later material clear does not call into the renderer.
  Kovan_RenderMaterial_SetShaderCacheClear(nullptr);
  Kovan_PC_DestroyDevice();
}

void Kovan_PC_RenderReset() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // Drops only the video-memory copies; Direct3D reloads managed resources from system memory when
  // they are next used.
  if (device != nullptr) device->EvictManagedResources();
  Kovan_PC_Effect_ResetAll();
  Kovan_PC_Fog_Reset();
  Kovan_Env_FreeVisibility();
  RunHooks(Kovan_PC_GetRenderServices().resetHooks);
}

void Kovan_PC_BeginFrame() {
  if (Kovan_PC_GetD3DDevice() == nullptr) return;
  // A quad flush switches depth writes off and does not switch them back on, so each frame
  // requests its starting states anew.
  Kovan_PC_RequestBlendMode(0);
  Kovan_PC_RequestDepthFunc(0);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_DeviceBeginFrame();
  Kovan_PC_Effect_SetSharedConstants();
}

void Kovan_PC_EndFrame() {
  // Quads still batched belong to this frame and must be drawn before it is presented.
  if (Kovan_PC_GetD3DDevice() != nullptr) Kovan_PC_FlushAllBatches();
  Kovan_PC_Present();
}

void Kovan_PC_FlushBatches() {
  if (Kovan_PC_GetD3DDevice() != nullptr) Kovan_PC_FlushAllBatches();
}

void Kovan_PC_ApplyCurrentView() {
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.hasSeveralViews != nullptr && services.hasSeveralViews() &&
      Kovan_PC_GetD3DDevice() != nullptr) {
    // Waiting quads are drawn before the view changes, so they appear under the view they were
    // added in.
    Kovan_PC_FlushAllBatches();
  }
  Kovan_PC_ApplyView();
}

// Squeezes depth into the last thousandth of the range: 0.5 lands at 0.9995. The near variant uses
// the first thousandth, where 0.5 becomes 0.0005.
void Kovan_PC_SetDepthRangeFar() { Kovan_PC_SetDepthRange(kDepthFar, 1.0f); }
void Kovan_PC_ResetDepthRangeMin() { Kovan_PC_SetDepthRange(0.0f, 1.0f); }
void Kovan_PC_SetDepthRangeNear() { Kovan_PC_SetDepthRange(0.0f, kDepthNear); }
void Kovan_PC_ResetDepthRange() { Kovan_PC_SetDepthRange(0.0f, 1.0f); }

void Kovan_PC_ClearDepthStencil() { Kovan_PC_ClearFrameBuffers(); }

bool Kovan_PC_SetDisplayMode(uint32_t width, uint32_t height, bool fallBack) {
  return Kovan_PC_ApplyDisplaySettings(width, height, fallBack);
}

// A null effect selects the fixed-function path when the batch is drawn.
void Kovan_PC_DrawScreenQuad(const Kovan_Render_ScreenQuad& quad) { Kovan_PC_AddScreenQuad(quad, nullptr); }

void Kovan_PC_BeginDeferredPass() {
  // Off-screen targets are used only if a full-screen hook or the HDR step will read them;
  // otherwise the scene goes straight to the back buffer.
  if (Kovan_PC_GetRenderServices().renderFullScreenEffects != nullptr || Kovan_PC_HDR_TonesTheFrame()) {
    Kovan_PC_BeginDeferredTargets();
    return;
  }
  Kovan_PC_BeginBackBufferScene();
}

void Kovan_PC_EndDeferredPass() {
  // Asks whether drawing is redirected now instead of repeating the test made at the beginning, so
  // the back-buffer case ends nothing.
  if (Kovan_PC_IsRedirected()) Kovan_PC_EndDeferredTargets();
}

void Kovan_PC_RenderFullScreenEffects() {
  Kovan_PC_CallHook(Kovan_PC_GetRenderServices().renderFullScreenEffects);
}

void Kovan_PC_BeginSortedList() { Kovan_PC_CallHook(Kovan_PC_GetRenderServices().forgetModelRenderCache); }

void Kovan_PC_BeginSecondPass() {}

// The kind is the item's first four bytes, so item types passed here must start with it. Null
// gives 0, the same as a stored 0.
uint32_t Kovan_PC_GetRenderKind(const void* item) {
  if (item == nullptr) return 0;
  uint32_t kind = 0;
  std::memcpy(&kind, item, sizeof(kind));
  return kind;
}

float Kovan_PC_GetTextAspect() { return 1.0f; }
