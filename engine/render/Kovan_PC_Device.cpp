/*
 * Owns the Direct3D 9 device and what hangs on it: swap chains, depth surface, scene targets,
 * captures, view matrices and callback lists, kept in one static DeviceState reached through
 * State(). Creation picks a device type, reads its caps and builds the resources that depend on
 * them. A frame runs from Kovan_PC_DeviceBeginFrame to Kovan_PC_Present, which notices a lost
 * device and resets it once the device allows that. A reset releases the default-pool resources,
 * resets, then rebuilds in a fixed order under the device lock. Other subsystems take part through
 * the render service hooks.
 */
#include "engine/render/Kovan_PC_Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/window/Kovan_WindowSystem.h"

// ---- Callback lists

template <typename Function>
bool Kovan_PC_DeviceCallbackList<Function>::Add(Function function, void* argument) {
  // Appending at the tail keeps the order of registration. Duplicates aren't checked: the same
  // function and argument added twice give two nodes, and Remove takes out one per call. False
  // means the allocation failed and the list is unchanged.
  auto* node = static_cast<Node*>(Kovan_AlignedAlloc16(sizeof(Node)));
  if (node == nullptr) return false;
  *node = {nullptr, m_pxTail, function, argument};
  if (m_pxTail != nullptr) {
    m_pxTail->m_pxNext = node;
  } else {
    m_pxHead = node;
  }
  m_pxTail = node;
  ++m_iCount;
  return true;
}

template <typename Function>
void Kovan_PC_DeviceCallbackList<Function>::Remove(Function function, void* argument) {
  for (Node* node = m_pxHead; node != nullptr; node = node->m_pxNext) {
    // Function and argument must both match, so one function can serve several objects. The two
    // assignments below relink the neighbours, with the list's head or tail standing in where the
    // node has none. A pair that isn't listed changes nothing.
    if (node->m_pfnFunction != function || node->m_pArgument != argument) continue;
    (node->m_pxPrevious != nullptr ? node->m_pxPrevious->m_pxNext : m_pxHead) = node->m_pxNext;
    (node->m_pxNext != nullptr ? node->m_pxNext->m_pxPrevious : m_pxTail) = node->m_pxPrevious;
    Kovan_AlignedFree16(node);
    --m_iCount;
    // The return is needed: node is freed by now, and the loop's step would read its m_pxNext.
    return;
  }
}

template <typename Function>
void Kovan_PC_DeviceCallbackList<Function>::Clear() {
  while (m_pxHead != nullptr) {
    Node* next = m_pxHead->m_pxNext;
    Kovan_AlignedFree16(m_pxHead);
    m_pxHead = next;
  }
  m_pxTail = nullptr;
  m_iCount = 0;
}

// The member functions are defined in this source file, so other sources can link to the list
// types instantiated here; a new callback type needs its own line.
template class Kovan_PC_DeviceCallbackList<Kovan_PC_DeviceLostFn>;
template class Kovan_PC_DeviceCallbackList<Kovan_PC_DeviceResetFn>;

namespace {

// A render-target texture, its top surface and the size it was made at. valid says that the pixels
// can be used, which is a separate matter from the texture existing.
struct SceneCapture {
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* surface = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  bool stale = false;
  bool valid = false;
};

// parameters and swapChains are indexed by head, head 0 being the main window. currentHead is the
// head whose back buffer was bound last, or -1 when that isn't known. While redirected is set,
// drawing goes to another target and Kovan_PC_SelectHeadIfNeeded leaves it bound.
struct DeviceState {
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
  D3DDISPLAYMODE desktopMode;
  uint32_t headCount = 1;
  std::vector<D3DPRESENT_PARAMETERS> parameters;
  std::vector<IDirect3DSwapChain9*> swapChains;
  IDirect3DSurface9* depthStencil = nullptr;
  int32_t currentHead = -1;
  bool redirected = false;
  bool ready = false;
  bool sceneOpen = false;
  bool deviceLost = false;
  bool lostInBackground = false;  // made lost by a deactivation in full screen
  bool clearColourRequested = false;
  bool depthHasStencil = false;
  int32_t width = 0;
  int32_t height = 0;
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;
  D3DXMATRIX view, projection, viewProjection;
  float minDepth = 0.0f;
  float maxDepth = 1.0f;
  // Scales the near plane for decals. Moving it out lowers the depth of a given point: with near
  // 0.1 and far 1000, distance 10 has depth 0.99010; with near 0.1002 it has 0.99008, so a decal
  // wins over the surface it lies on.
  float decalNearMultiplier = 1.002f;
  bool decalProjection = false;
  bool useGammaCorrection = true;
  IDirect3DTexture9* defaultTexture = nullptr;
  IDirect3DVertexDeclaration9* quadDeclaration = nullptr;
  IDirect3DVertexBuffer9* quadBuffer = nullptr;
  Kovan_PC_RenderTargetSet* deferred = nullptr;
  Kovan_PC_DeviceCallbackList<Kovan_PC_DeviceLostFn> lostList;
  Kovan_PC_DeviceCallbackList<Kovan_PC_DeviceResetFn> resetList;
  SceneCapture captures[2];
  SceneCapture held;  // a whole frame kept to be shown again (Kovan_PC_HoldFrame)
  float desktopViewport[4] = {};
  bool desktopViewportSet = false;
  Kovan_PC_DeviceCaps caps;
  D3DCAPS9 d3dCaps;
  Kovan_Mutex lock;
};

DeviceState& State() {
  // Built on first use, so a call during static initialisation also finds a constructed state. Its
  // address is fixed, which the console variables pointing at its fields rely on.
  static DeviceState state;
  return state;
}

int32_t RoundToInt(float value) { return static_cast<int32_t>(std::lround(value)); }

float Version(DWORD token) {
  // Major 1 and minor 4 give 1.4. A minor of 0 adds exactly nothing, so the comparison with 1.0f
  // in ReadCaps is exact for version 1.0.
  return static_cast<float>(D3DSHADER_VERSION_MAJOR(token)) +
         0.1f * static_cast<float>(D3DSHADER_VERSION_MINOR(token));
}

void Fatal(const char* text) {
  // The platform raised this as an exception with no recovery; here the process ends.
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ) {
  IDirect3DDevice9* device = State().device;
  if (device == nullptr) return;
  // The viewport's fields are unsigned, and a negative number would wrap to a huge one. Each field
  // is clamped to 0 on its own: x -80 becomes 0 and the width is unchanged.
  const D3DVIEWPORT9 viewport = {static_cast<DWORD>(std::max(x, 0)),
                                 static_cast<DWORD>(std::max(y, 0)),
                                 static_cast<DWORD>(std::max(width, 0)),
                                 static_cast<DWORD>(std::max(height, 0)),
                                 minZ,
                                 maxZ};
  device->SetViewport(&viewport);
}

void ReadCaps() {
  DeviceState& s = State();
  // Needs the device, its final type and the desktop format, so it runs after TryCreate. Later
  // steps lean on the results: the depth texture bits choose the kind of scene set, and the target
  // count bounds Kovan_PC_ClearRenderTargetsFrom.
  s.device->GetDeviceCaps(&s.d3dCaps);
  const D3DCAPS9& c = s.d3dCaps;
  Kovan_PC_DeviceCaps& caps = s.caps;
  caps.m_fVertexShaderVersion = Version(c.VertexShaderVersion);
  caps.m_bHasVertexShaders = D3DSHADER_VERSION_MAJOR(c.VertexShaderVersion) >= 1;
  caps.m_fPixelShaderVersion = Version(c.PixelShaderVersion);
  caps.m_bPixelShadersAbove10 = caps.m_fPixelShaderVersion > 1.0f;
  caps.m_bHardwareTransformAndLight = (c.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
  caps.m_uMaxAnisotropy = c.MaxAnisotropy >= 2 ? c.MaxAnisotropy : 0;
  caps.m_uSimultaneousRenderTargets = c.NumSimultaneousRTs;
  const bool depthTexture = SUCCEEDED(
      s.direct3D->CheckDeviceFormat(Kovan_PC_GetGraphicsOptions().adapter, s.deviceType, s.desktopMode.Format,
                                    D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D24S8));
  caps.m_uDepthTextureBits = depthTexture ? 24 : 0;
  // D3D9 states this as a restriction: without POW2, texture sizes are free; POW2 together with
  // NONPOW2CONDITIONAL allows other sizes under certain conditions.
  caps.m_bNonPowerOfTwo = (c.TextureCaps & D3DPTEXTURECAPS_POW2) == 0;
  caps.m_bConditionalNonPowerOfTwo = (c.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
}

// Step 8 of creation, also used after every reset.
bool CreateDepthStencil() {
  DeviceState& s = State();
  Kovan_PC_Release(s.depthStencil);
  // The surface is bound with head 0 alone, so it takes that head's size. Its multisampling has to
  // equal the back buffer's, as D3D9 demands of a target and a depth surface used together.
  const D3DPRESENT_PARAMETERS& head0 = s.parameters[0];
  if (FAILED(s.device->CreateDepthStencilSurface(
          head0.BackBufferWidth, head0.BackBufferHeight, Kovan_PC_GetGraphicsOptions().depthFormat,
          head0.MultiSampleType, head0.MultiSampleQuality, 0, &s.depthStencil, nullptr))) {
    return false;
  }
  s.device->SetDepthStencilSurface(s.depthStencil);
  return true;
}

void UpdateScreenSize() {
  DeviceState& s = State();
  s.width = static_cast<int32_t>(s.parameters[0].BackBufferWidth);
  s.height = static_cast<int32_t>(s.parameters[0].BackBufferHeight);
  s.halfWidth = static_cast<float>(s.width / 2);
  s.halfHeight = static_cast<float>(s.height / 2);
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // The virtual screen is 1280 wide and has the back buffer's shape: 1920 x 1080 gives 1280 x 720.
  // The width test also guards the division.
  if (services.setVirtualScreenSize != nullptr && s.width > 0) {
    services.setVirtualScreenSize(1280.0f,
                                  1280.0f * static_cast<float>(s.height) / static_cast<float>(s.width));
  }
}

bool FillHeadDefault(uint32_t head, D3DPRESENT_PARAMETERS* p) {
  const Kovan_PC_GraphicsOptions& options = Kovan_PC_GetGraphicsOptions();
  const bool fullScreen = Kovan_Platform_GetWindowState().fullScreen;
  // Further heads exist in full screen alone; false makes Kovan_PC_FillPresentParameters stop
  // here.
  if (head > 0 && !fullScreen) return false;
  p->BackBufferWidth = options.width;
  p->BackBufferHeight = options.height;
  // A window takes the desktop's format and, further down, a refresh rate of 0, which D3D9
  // requires for windowed devices; full screen takes both from the options.
  p->BackBufferFormat = fullScreen ? options.fullScreenFormat : State().desktopMode.Format;
  p->BackBufferCount = 1;
  p->SwapEffect = D3DSWAPEFFECT_DISCARD;
  p->Windowed = fullScreen ? 0 : 1;
  p->FullScreen_RefreshRateInHz = fullScreen ? options.refreshRate : 0;
  p->PresentationInterval = fullScreen ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_DEFAULT;
  return true;
}

void CreateDefaultTexture() {
  DeviceState& s = State();
  Kovan_PC_Release(s.defaultTexture);
  // Managed resources survive a reset, so this texture is made once with the device and the reset
  // path doesn't touch it.
  if (FAILED(s.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &s.defaultTexture,
                                     nullptr))) {
    Kovan_PC_Release(s.defaultTexture);
    return;
  }
  D3DLOCKED_RECT locked;
  if (FAILED(s.defaultTexture->LockRect(0, &locked, nullptr, 0))) {
    Kovan_PC_Release(s.defaultTexture);
    return;
  }
  // Four pixels of four bytes make 16 bytes a row, and 0xFF throughout is opaque white. Rows are
  // stepped by Pitch, which may be larger than 16.
  for (int row = 0; row < 4; ++row)
    std::memset(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, 0xFF, 16);
  s.defaultTexture->UnlockRect(0);
}

void CreateFullScreenQuad() {
  DeviceState& s = State();
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_SHORT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      D3DDECL_END,
  };
  s.device->CreateVertexDeclaration(elements, &s.quadDeclaration);
  if (FAILED(
          s.device->CreateVertexBuffer(16, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &s.quadBuffer, nullptr))) {
    return;
  }
  void* data = nullptr;
  if (FAILED(s.quadBuffer->Lock(0, 0, &data, 0))) return;
  // The corners of clip space, clockwise from the top left, as pairs of 16-bit numbers: 4 x 2 x 2
  // = 16 bytes, the size of the buffer.
  const int16_t corners[8] = {-1, 1, 1, 1, 1, -1, -1, -1};
  uint8_t* out = static_cast<uint8_t*>(data);
  for (int i = 0; i < 8; ++i) {
    // Stored low byte first: -1 becomes FF FF and 1 becomes 01 00.
    out[i * 2] = static_cast<uint8_t>(static_cast<uint16_t>(corners[i]));
    out[i * 2 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(corners[i]) >> 8);
  }
  s.quadBuffer->Unlock();
}

// The scene set is drawn into, so a format the device cannot render to gives way to 8-bit.
D3DFORMAT DrawableSceneFormat(D3DFORMAT wanted) {
  DeviceState& s = State();
  if (wanted == D3DFMT_A8R8G8B8) return wanted;
  const HRESULT answer =
      s.direct3D->CheckDeviceFormat(Kovan_PC_GetGraphicsOptions().adapter, s.deviceType, s.desktopMode.Format,
                                    D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, wanted);
  return SUCCEEDED(answer) ? wanted : D3DFMT_A8R8G8B8;
}

// The scene's depths go to a texture of the set's own where the device makes one, so that
// the passes after the scene can read them; else the set tests against the device's depth.
void CreateDeferredTargets(D3DFORMAT wanted) {
  DeviceState& s = State();
  // The old set goes first, so the console commands can change the format of a running device.
  // ReadCaps must have run, as its depth texture bits decide which kind is tried.
  Kovan_PC_RenderTargetSet_Destroy(s.deferred);
  const D3DFORMAT format = DrawableSceneFormat(wanted);
  s.deferred = nullptr;
  if (s.caps.m_uDepthTextureBits == 24)
    s.deferred = Kovan_PC_RenderTargetSet_CreateWithDepthTexture(1.0f, 1.0f, format, D3DFMT_D24S8, true, 3);
  if (s.deferred == nullptr)
    s.deferred = Kovan_PC_RenderTargetSet_Create(1.0f, 1.0f, format, D3DFMT_UNKNOWN, true, 3, true);
}

// The console takes a plain function, so the format is a template argument and each format gets
// its own command. With help set it just prints. Without a device it does nothing, and a format
// that can't be drawn to still ends as 8-bit.
template <D3DFORMAT Format>
bool DeferredFormatCommand(bool help) {
  static const char* const kHelp =
      Format == D3DFMT_A32B32G32R32F   ? "Create deferred render targets using F32 format"
      : Format == D3DFMT_A16B16G16R16F ? "Create deferred render targets using F16 format"
                                       : "Create deferred render targets using I8 format";
  if (help) {
    Kovan_Console_PrintfA("%s\n", kHelp);
    return true;
  }
  if (State().device != nullptr) CreateDeferredTargets(Format);
  return true;
}

void RegisterConsoleEntries() {
  DeviceState& s = State();
  Kovan_Console_RegisterCommandNoArg(
      {u"Render.Deferred.SetBufferF32", DeferredFormatCommand<D3DFMT_A32B32G32R32F>, 0, 0});
  Kovan_Console_RegisterCommandNoArg(
      {u"Render.Deferred.SetBufferF16", DeferredFormatCommand<D3DFMT_A16B16G16R16F>, 0, 0});
  Kovan_Console_RegisterCommandNoArg(
      {u"Render.Deferred.SetBufferI8", DeferredFormatCommand<D3DFMT_A8R8G8B8>, 0, 0});
  // The console gets the address of the field itself, so a new value shows at the next
  // Kovan_PC_ApplyView made with decal projection on.
  Kovan_Console_RegisterFloatVar(u"Render.Decals.ZNearOffsetMult", &s.decalNearMultiplier, 0.8f, 1.2f, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.UseGammaCorrection", &s.useGammaCorrection, 0, 0);
}

bool TryCreate(UINT adapter, D3DDEVTYPE type, DWORD behaviour) {
  DeviceState& s = State();
  HWND focus = reinterpret_cast<HWND>(Kovan_Platform_GetWindowHandle(0));
  // For an adapter-group device D3D9 reads one parameter block per head from this array, hence its
  // headCount entries. The type is stored on success alone, so later format checks ask about the
  // device actually in use.
  if (FAILED(s.direct3D->CreateDevice(adapter, type, focus, behaviour, s.parameters.data(), &s.device)))
    return false;
  s.deviceType = type;
  return true;
}

bool FetchSwapChains() {
  DeviceState& s = State();
  const UINT count = s.device->GetNumberOfSwapChains();
  s.swapChains.assign(count, nullptr);
  for (UINT i = 0; i < count; ++i) {
    // GetSwapChain adds a reference, which Kovan_PC_DestroyDevice gives back before it releases
    // the device.
    if (FAILED(s.device->GetSwapChain(i, &s.swapChains[i])) || s.swapChains[i] == nullptr) return false;
  }
  return true;
}

int CountPresentationTargets() { return static_cast<int>(State().swapChains.size()); }
bool DeviceExists() { return State().device != nullptr; }

// Cooperative-level tests that report a device lost in the background: more than any
// stay there will use; reactivation ends it.
constexpr uint32_t kLostUntilReactivated = 0xFFFFFFFF;

// A full-screen device loses the display while the program is in the background, as a
// real one does: it stays lost (presents fail, a reset is refused) until the main window
// is active again, and from then on the next frame can reset it. A windowed device
// keeps working in the background.
void OnApplicationActivated(bool active) {
  DeviceState& s = State();
  if (s.device == nullptr || s.parameters.empty()) return;
  if (!active && s.parameters[0].Windowed == 0) {
    Kovan_Gfx_MakeDeviceLost(s.device, kLostUntilReactivated);
    // Marks the loss as made here, so that a later activation ends this loss and not one with
    // another cause. Kovan_PC_Present learns of it through its failing presents.
    s.lostInBackground = true;
  } else if (active && s.lostInBackground) {
    Kovan_Gfx_MakeDeviceLost(s.device, 0);
    s.lostInBackground = false;
  }
}

// Rewrites the parameters to a safe mode near 640 x 480 (the reset's fallback); false
// when no display mode fits.
bool ChooseFallbackMode() {
  DeviceState& s = State();
  const bool fullScreen = s.parameters[0].Windowed == 0;
  for (D3DPRESENT_PARAMETERS& p : s.parameters) {
    if (fullScreen) {
      p.Windowed = 0;
      p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
      p.BackBufferFormat = Kovan_PC_GetGraphicsOptions().fullScreenFormat;
    }
    // A refresh rate of 0 leaves the choice to the adapter. Multisampling goes off too, so neither
    // can be the reason for another refusal.
    p.FullScreen_RefreshRateInHz = 0;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.MultiSampleQuality = 0;
  }
  if (!fullScreen) {
    s.parameters[0].Windowed = 1;
    s.parameters[0].PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    s.parameters[0].BackBufferFormat = s.desktopMode.Format;
  }
  float best = 1e30f;
  D3DDISPLAYMODE chosen;
  bool found = false;
  const UINT count = s.direct3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode;
    if (FAILED(s.direct3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode)) ||
        mode.Format != s.parameters[0].BackBufferFormat) {
      continue;
    }
    // The factors are 1/640 and 1/480, so the score adds up relative differences: 640 x 480 scores
    // 0, 800 x 600 scores 0.25 + 0.25 = 0.5 and 1024 x 768 scores 1.2.
    const float score = std::fabs(static_cast<float>(mode.Width) - 640.0f) * 0.0015625f +
                        std::fabs(static_cast<float>(mode.Height) - 480.0f) * 0.0020833334f;
    // Strictly less, so among modes of equal size, such as several refresh rates, the first one
    // listed is kept.
    if (score < best) {
      best = score;
      chosen = mode;
      found = true;
    }
  }
  if (!found) return false;
  for (D3DPRESENT_PARAMETERS& p : s.parameters) {
    p.BackBufferWidth = chosen.Width;
    p.BackBufferHeight = chosen.Height;
  }
  return true;
}

void ReleaseForReset() {
  DeviceState& s = State();
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // D3D9 refuses a reset while default-pool resources are alive. A new resource of that kind needs
  // a release on this path and either a rebuild in RecreateAfterReset or, like the captures and
  // the held frame, creation on demand.
  Kovan_PC_CallHook(services.pfxReleaseRenderTargets);
  Kovan_PC_ReleaseSceneCaptures();
  Kovan_PC_ReleaseHeldFrame();
  Kovan_PC_CallHook(services.lightingReleaseObjectTable);
  Kovan_PC_RenderTargetSet_ReleaseAll();
  Kovan_PC_CallHook(services.foliageReleaseBuffers);
  Kovan_PC_CallHook(services.pfxReleaseBuffers);
  s.lostList.ForEach([](Kovan_PC_DeviceLostFn function, void* argument) { function(argument); });
  // Unbound first, because the device holds its own reference to the bound surface and the release
  // alone would not free it.
  s.device->SetDepthStencilSurface(nullptr);
  Kovan_PC_Release(s.depthStencil);
}

void RecreateAfterReset() {
  DeviceState& s = State();
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // The depth surface and screen size come first, so the hooks, targets and callbacks that follow
  // see the new size. The reset callbacks run once the render target sets have been through their
  // rebuild.
  CreateDepthStencil();
  UpdateScreenSize();
  Kovan_PC_CallHook(services.pfxCreateBuffers);
  Kovan_PC_CallHook(services.foliageRecreateBuffers);
  Kovan_PC_CallHook(services.foliageBuildIndexTable);
  Kovan_PC_RenderTargetSet_RecreateAll();
  Kovan_PC_CallHook(services.pfxRecreateRenderTargets);
  Kovan_PC_CallHook(services.updateFogTexture);
  s.resetList.ForEach([](Kovan_PC_DeviceResetFn function, void* argument) { function(argument); });
  // A reset puts the device's states back to D3D9's defaults, so the engine's own are set again
  // here.
  Kovan_PC_SetDefaultDeviceState();
  Kovan_PC_CreateQuadBatches();
  Kovan_PC_CallHook(services.debugLinesReset);
  Kovan_PC_Effect_OnDeviceReset();
  if (s.parameters[0].Windowed != 0) Kovan_Platform_ResizeClient(s.width, s.height);
}

// Waits until the device can be reset and resets it with the current parameters.
void WaitAndReset() {
  DeviceState& s = State();
  // A device that tests well passes straight through, as after a successful
  // ResetWithNewParameters. While it reports D3DERR_DEVICELOST the loop keeps asking; at
  // D3DERR_DEVICENOTRESET it resets, and a refusal then ends the process.
  for (HRESULT level = s.device->TestCooperativeLevel(); FAILED(level);
       level = s.device->TestCooperativeLevel()) {
    if (level == D3DERR_DEVICENOTRESET && FAILED(s.device->Reset(s.parameters.data())))
      Fatal("D3D Reset Failed");
  }
}

// Reset with new parameters; false when it and the polling after it fail.
bool ResetWithNewParameters() {
  DeviceState& s = State();
  if (SUCCEEDED(s.device->Reset(s.parameters.data()))) return true;
  for (HRESULT level = s.device->TestCooperativeLevel(); FAILED(level);
       level = s.device->TestCooperativeLevel()) {
    // Waiting does not cure a driver error, so the caller is told at once. A device that can be
    // reset gets one more try, whose result is the answer.
    if (level == D3DERR_DRIVERINTERNALERROR) return false;
    if (level == D3DERR_DEVICENOTRESET) return SUCCEEDED(s.device->Reset(s.parameters.data()));
  }
  return true;
}

}  // namespace

// ---- Lifetime

void Kovan_PC_CreateDirect3D() {
  // Does nothing once the object exists, so the display-mode functions can call it before there is
  // a device.
  if (State().direct3D == nullptr) State().direct3D = Direct3DCreate9(D3D_SDK_VERSION);
}

void Kovan_PC_FillPresentParameters() {
  DeviceState& s = State();
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  for (uint32_t head = 0; head < s.parameters.size(); ++head) {
    D3DPRESENT_PARAMETERS& p = s.parameters[head];
    const bool filled = services.fillPresentParameters != nullptr ? services.fillPresentParameters(head, &p)
                                                                  : FillHeadDefault(head, &p);
    // Stops at the first head that isn't filled, which leaves that head and those after it without
    // the common fields below.
    if (!filled) break;
    // Automatic depth is off because CreateDepthStencil makes the surface itself.
    p.EnableAutoDepthStencil = 0;
    p.Flags = 0;
    p.hDeviceWindow = reinterpret_cast<HWND>(Kovan_Platform_GetWindowHandle(static_cast<int>(head)));
  }
}

bool Kovan_PC_CreateDevice() {
  DeviceState& s = State();
  const Kovan_PC_GraphicsOptions& options = Kovan_PC_GetGraphicsOptions();
  RegisterConsoleEntries();
  Kovan_PC_CreateDirect3D();
  if (s.direct3D == nullptr) return false;
  if (FAILED(s.direct3D->GetAdapterDisplayMode(options.adapter, &s.desktopMode))) return false;
  D3DCAPS9 caps;
  if (FAILED(s.direct3D->GetDeviceCaps(options.adapter, options.deviceType, &caps))) return false;
  // One device spans several monitors when the adapter has a group, the program is in full screen
  // and the options ask for it. The head count is settled here: a later change of settings refills
  // the parameters but keeps their number.
  const bool groupDevice =
      caps.NumberOfAdaptersInGroup > 1 && Kovan_Platform_GetWindowState().fullScreen && options.multiMonitor;
  s.headCount = groupDevice ? caps.NumberOfAdaptersInGroup : 1;
  s.parameters.assign(s.headCount, D3DPRESENT_PARAMETERS());
  Kovan_PC_FillPresentParameters();
  s.depthHasStencil = true;
  DWORD behaviour = options.multithreadedDevice == 1 ? D3DCREATE_MULTITHREADED : 0;
  if (groupDevice) behaviour |= D3DCREATE_ADAPTERGROUP_DEVICE;
  // Tries mixed vertex processing, then software vertex processing, then the reference device.
  // Short-circuit evaluation stops at the first that works.
  if (!TryCreate(options.adapter, options.deviceType, behaviour | D3DCREATE_MIXED_VERTEXPROCESSING) &&
      !TryCreate(options.adapter, options.deviceType, behaviour | D3DCREATE_SOFTWARE_VERTEXPROCESSING) &&
      !TryCreate(options.adapter, D3DDEVTYPE_REF, behaviour | D3DCREATE_SOFTWARE_VERTEXPROCESSING)) {
    return false;
  }
  if (!FetchSwapChains() || !CreateDepthStencil()) return false;
  s.ready = true;
  // The caps have to be read before the default states, which use the filter caps, and before the
  // scene set, which uses the depth texture bits.
  ReadCaps();
  // Lets the window code ask about the device and report activation; Kovan_PC_DestroyDevice clears
  // the link again.
  Kovan_Platform_SetDeviceLink({CountPresentationTargets, DeviceExists, OnApplicationActivated});
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  Kovan_PC_CreateQuadBatches();
  Kovan_PC_CallHook(services.debugLinesCreate);
  Kovan_PC_InitBuiltinShaders();
  UpdateScreenSize();
  Kovan_PC_SetDefaultDeviceState();
  s.device->EvictManagedResources();
  Kovan_PC_CallHook(services.lightingClearObjectTable);
  CreateDefaultTexture();
  CreateDeferredTargets(D3DFMT_A16B16G16R16F);
  if (s.parameters[0].Windowed != 0) Kovan_Platform_ResizeClient(s.width, s.height);
  CreateFullScreenQuad();
  Kovan_PC_CallHook(services.registerGraphicsOptions);
  return true;
}

void Kovan_PC_DestroyDevice() {
  DeviceState& s = State();
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  Kovan_PC_Release(s.quadDeclaration);
  Kovan_PC_Release(s.quadBuffer);
  Kovan_PC_RenderTargetSet_Destroy(s.deferred);
  s.deferred = nullptr;
  Kovan_PC_Release(s.defaultTexture);
  Kovan_PC_RenderTargetSet_DestroyAll();
  Kovan_PC_CallHook(services.lightingShutdownObjects);
  Kovan_PC_ShutdownBuiltinShaders();
  if (s.device != nullptr) s.device->EvictManagedResources();
  Kovan_PC_DestroyQuadBatches();
  Kovan_PC_CallHook(services.debugLinesDestroy);
  Kovan_PC_CallHook(services.freeDisplayModes);
  Kovan_PC_ReleaseSceneCaptures();
  Kovan_PC_ReleaseHeldFrame();
  // The swap chains go before the device, and the device before the Direct3D object that made it.
  for (IDirect3DSwapChain9*& swapChain : s.swapChains) Kovan_PC_Release(swapChain);
  s.swapChains.clear();
  Kovan_PC_Release(s.depthStencil);
  Kovan_PC_Release(s.device);
  Kovan_PC_Release(s.direct3D);
  // These return to their starting values, so that a device can be created again. The callback
  // lists are left as they are, so registered functions also serve the next device.
  s.parameters.clear();
  s.ready = false;
  s.currentHead = -1;
  s.sceneOpen = false;
  s.deviceLost = false;
  s.lostInBackground = false;
  Kovan_Platform_SetDeviceLink({});
}

bool Kovan_PC_ResetDevice(bool applyNewParameters, bool fallBackOnFailure) {
  DeviceState& s = State();
  if (s.device == nullptr) return false;
  // Asks for the default texture on the stages, so that they stop pointing at render targets about
  // to be released.
  for (int32_t stage = 0; stage < Kovan_PC_StageCount; ++stage)
    Kovan_PC_RequestTexture(stage, Kovan_PC_TextureDefault);
  Kovan_PC_RestoreHead0();
  Kovan_PC_ReleaseQuadBatches();
  Kovan_Mutex& lock = Kovan_PC_GetDeviceLock();
  // Held from the first release to the last rebuild, so a thread that takes Kovan_PC_GetDeviceLock
  // before using device resources does not meet them half gone. The early return below has to
  // unlock as well.
  lock.Lock();
  ReleaseForReset();
  // A lockable back buffer would need dialog-box mode turned off here; this device has no
  // dialog-box mode, so there is nothing to do.
  bool result = true;
  // With applyNewParameters false this step is passed over, and WaitAndReset resets a lost device
  // with the parameters it already had.
  if (applyNewParameters && !ResetWithNewParameters()) {
    if (!fallBackOnFailure) {
      lock.Unlock();
      return false;
    }
    result = false;
    // The outcome isn't tested here, as WaitAndReset asks for the device's state next and resets
    // again if needed. The function still returns false, which here means that the device runs,
    // but not in the mode asked for.
    if (ChooseFallbackMode()) s.device->Reset(s.parameters.data());
  }
  WaitAndReset();
  RecreateAfterReset();
  lock.Unlock();
  return result;
}

bool Kovan_PC_ApplyDisplaySettings(uint32_t width, uint32_t height, bool fallBack) {
  DeviceState& s = State();
  if (s.device == nullptr) return false;
  s.device->EvictManagedResources();
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // The new size has to be stored before the parameters are refilled, since FillHeadDefault reads
  // it from the options, and the refill has to come before the reset that uses it.
  if (services.setResolution != nullptr) {
    services.setResolution(width, height);
  } else {
    Kovan_PC_GetGraphicsOptions().width = width;
    Kovan_PC_GetGraphicsOptions().height = height;
  }
  Kovan_PC_FillPresentParameters();
  return Kovan_PC_ResetDevice(true, fallBack);
}

bool Kovan_PC_IsDeviceReady() { return State().ready; }

void Kovan_PC_AddDeviceLostCallback(Kovan_PC_DeviceLostFn function, void* argument) {
  State().lostList.Add(function, argument);
}
void Kovan_PC_RemoveDeviceLostCallback(Kovan_PC_DeviceLostFn function, void* argument) {
  State().lostList.Remove(function, argument);
}
void Kovan_PC_AddDeviceResetCallback(Kovan_PC_DeviceResetFn function, void* argument) {
  State().resetList.Add(function, argument);
}
void Kovan_PC_RemoveDeviceResetCallback(Kovan_PC_DeviceResetFn function, void* argument) {
  State().resetList.Remove(function, argument);
}

Kovan_Mutex& Kovan_PC_GetDeviceLock() { return State().lock; }

// ---- Frame

void Kovan_PC_DeviceBeginFrame() {
  DeviceState& s = State();
  if (s.device == nullptr) return;
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  s.currentHead = -1;
  Kovan_PC_SelectHead(0);
  // Kovan_PC_SelectHead may have applied a desktop viewport. D3D9 clears within the viewport, so
  // it is widened to the whole back buffer first.
  SetViewport(0, 0, s.width, s.height, 0.0f, 1.0f);
  // Has to come before Kovan_PC_ClearFrameBuffers, which uses the request up.
  s.clearColourRequested = true;
  s.device->BeginScene();
  s.sceneOpen = true;
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_ClearFrameBuffers();
  for (uint32_t head = 1; head < s.swapChains.size(); ++head) {
    // The clear above reached head 0 alone. The others are bound without a depth surface, so just
    // their colour is cleared, to black.
    Kovan_PC_SelectHeadIfNeeded(static_cast<int32_t>(head));
    s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  }
  Kovan_PC_RestoreHead0();
  s.device->SetRenderState(D3DRS_AMBIENT, 0);
  D3DMATERIAL9 material;
  material.Diffuse = {0.5f, 0.5f, 0.5f, 0.5f};
  material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  material.Emissive = {0.5f, 0.5f, 0.5f, 0.5f};
  s.device->SetMaterial(&material);
  s.device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
  s.device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  // Emissive light is taken from the vertex colour, while ambient and diffuse come from the
  // material set above.
  s.device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1);
  D3DCOLOR fogColour = 0;
  float fogNear = 0.0f;
  float fogFar = 0.0f;
  if (services.getFog != nullptr && services.getFog(&fogColour, &fogNear, &fogFar)) {
    DWORD nearBits = 0;
    DWORD farBits = 0;
    // SetRenderState takes a DWORD, but the fog distances must arrive as the bits of a float: 1.0f
    // goes in as 0x3F800000, where a conversion would pass 1.
    std::memcpy(&nearBits, &fogNear, sizeof(nearBits));
    std::memcpy(&farBits, &fogFar, sizeof(farBits));
    s.device->SetRenderState(D3DRS_FOGENABLE, 1);
    s.device->SetRenderState(D3DRS_FOGCOLOR, fogColour);
    s.device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    s.device->SetRenderState(D3DRS_FOGSTART, nearBits);
    s.device->SetRenderState(D3DRS_FOGEND, farBits);
    // Fog stays off with its colour and range loaded, so a pass that wants it has just to enable
    // it.
    s.device->SetRenderState(D3DRS_FOGENABLE, 0);
  } else {
    s.device->SetRenderState(D3DRS_FOGENABLE, 0);
    s.device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
  }
}

bool Kovan_PC_Present() {
  DeviceState& s = State();
  if (s.device == nullptr) return false;
  Kovan_PC_RestoreHead0();
  // The scene is closed before the presents, as D3D9 does not present a target that is still
  // inside an open scene.
  s.device->EndScene();
  s.sceneOpen = false;
  for (IDirect3DSwapChain9* swapChain : s.swapChains) {
    if (swapChain->Present(nullptr, nullptr, nullptr, nullptr, 0) == D3DERR_DEVICELOST) s.deviceLost = true;
  }
  // The flag stays set over the frames in which the device is lost and can't be reset yet. Once it
  // reports D3DERR_DEVICENOTRESET, the reset runs with the old parameters. True is returned for a
  // lost device too; false means that there is none.
  if (s.deviceLost && s.device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) {
    Kovan_PC_ResetDevice(false, true);
    s.deviceLost = false;
  }
  return true;
}

void Kovan_PC_FlushAllBatches() {
  DeviceState& s = State();
  Kovan_PC_FlushQuadBatches();
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.flushLineBatches != nullptr) {
    for (uint32_t head = 0; head < s.swapChains.size(); ++head) {
      // Selects nothing while redirected, so the heads' lines then go to the target already bound.
      // The quads have been flushed by now, which puts the lines after them.
      Kovan_PC_SelectHeadIfNeeded(static_cast<int32_t>(head));
      services.flushLineBatches(head);
    }
  }
  if (s.currentHead > 0 && !s.redirected) Kovan_PC_SelectHead(0);
}

void Kovan_PC_SelectHead(int32_t head) {
  DeviceState& s = State();
  // A bad index, an absent swap chain or a failed GetBackBuffer leaves both the bound target and
  // currentHead as they were.
  if (s.device == nullptr || head < 0 || static_cast<uint32_t>(head) >= s.swapChains.size() ||
      s.swapChains[head] == nullptr) {
    return;
  }
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(s.swapChains[head]->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return;
  s.device->SetRenderTarget(0, backBuffer);
  // The device keeps its own reference to the bound target, so the one from GetBackBuffer is given
  // back.
  backBuffer->Release();
  Kovan_PC_ClearRenderTargetsFrom(1);
  s.device->SetDepthStencilSurface(head == 0 ? s.depthStencil : nullptr);
  s.currentHead = head;
  // Binding target 0 resets the viewport to the whole surface, so a desktop viewport is applied
  // again, shifted to this head: desktop x 2020 on a head that starts at 1920 becomes 100.
  if (s.desktopViewportSet) {
    const Kovan_PC_HeadRect rect = Kovan_PC_GetHeadRect(head);
    SetViewport(RoundToInt(s.desktopViewport[0] - rect.left), RoundToInt(s.desktopViewport[1] - rect.top),
                RoundToInt(s.desktopViewport[2]), RoundToInt(s.desktopViewport[3]), 0.0f, 1.0f);
  }
}

void Kovan_PC_SelectHeadIfNeeded(int32_t head) {
  // Binds on a change of head alone, and respects redirected, which a direct Kovan_PC_SelectHead
  // does not.
  if (!State().redirected && State().currentHead != head) Kovan_PC_SelectHead(head);
}

void Kovan_PC_RestoreHead0() { Kovan_PC_SelectHeadIfNeeded(0); }
// With -1 stored, the next Kovan_PC_SelectHeadIfNeeded binds its head again even if that was the
// last one. Code that binds a target of its own needs this.
void Kovan_PC_ForgetCurrentHead() { State().currentHead = -1; }
int32_t Kovan_PC_GetCurrentHead() { return State().currentHead; }

Kovan_PC_HeadRect Kovan_PC_GetHeadRect(int32_t head) {
  DeviceState& s = State();
  // swapChains is empty without a device, and headCount is the size of parameters, which is
  // indexed below; an index outside either gives the default rectangle.
  if (head < 0 || static_cast<uint32_t>(head) >= s.swapChains.size() ||
      static_cast<uint32_t>(head) >= s.headCount) {
    return {};
  }
  const D3DPRESENT_PARAMETERS& p = s.parameters[head];
  const float width = static_cast<float>(p.BackBufferWidth);
  const float height = static_cast<float>(p.BackBufferHeight);
  if (p.Windowed != 0) return {0.0f, 0.0f, width, height};
  auto monitorRect = [](int32_t index) {
    Kovan_Wnd_Rect rect;
    Kovan_Wnd_GetWindowRect(Kovan_Platform_GetWindowHandle(index), &rect);
    return Kovan_PC_HeadRect{static_cast<float>(rect.left), static_cast<float>(rect.top),
                             static_cast<float>(rect.right), static_cast<float>(rect.bottom)};
  };
  const Kovan_PC_HeadRect r0 = monitorRect(0);
  if (head == 0) return r0;
  const Kovan_PC_HeadRect ri = monitorRect(head);
  // Full-screen heads are laid edge to edge with head 0, keeping the direction between their
  // centres. With two heads 1920 wide, at 0 and 2020, the centres are 960 and 2980, so dx is 2020;
  // spacing is (1920 + 1920) / 2 = 1920, and head 1 becomes 1920 to 3840, without the gap of 100.
  const float c0x = (r0.left + r0.right) * 0.5f;
  const float c0y = (r0.top + r0.bottom) * 0.5f;
  float dx = (ri.left + ri.right) * 0.5f - c0x;
  float dy = (ri.top + ri.bottom) * 0.5f - c0y;
  // A head straight above or below has dx 0 and keeps its real offset; dividing by dx would fail
  // for it.
  if (dx != 0.0f) {
    const float spacing = (std::fabs(r0.right - r0.left) + width) * 0.5f;
    // Uses the old dx, so it has to come before dx is replaced.
    dy = spacing * dy / std::fabs(dx);
    dx = dx > 0.0f ? spacing : -spacing;
  }
  const float cx = c0x + dx;
  const float cy = c0y + dy;
  return {cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
}

void Kovan_PC_ApplyView() {
  DeviceState& s = State();
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  Kovan_PC_CameraView camera;
  if (services.getCurrentCamera != nullptr) services.getCurrentCamera(&camera);
  if (s.device != nullptr) {
    // The camera gives its part of the screen in fractions: offset 0.5 and scale 0.5 at a width of
    // 1920 give x 960 and width 960. The matrices below are built without a device too, so their
    // getters still answer.
    SetViewport(RoundToInt(static_cast<float>(s.width) * camera.offsetX),
                RoundToInt(static_cast<float>(s.height) * camera.offsetY),
                RoundToInt(static_cast<float>(s.width) * camera.scaleX),
                RoundToInt(static_cast<float>(s.height) * camera.scaleY), s.minDepth, s.maxDepth);
  }
  float ox = 0.0f;
  float oy = 0.0f;
  if (services.getSubPixelOffset != nullptr) services.getSubPixelOffset(&ox, &oy);
  // At least 1, so a screen size of 0 doesn't cause a division by zero.
  const float halfW = static_cast<float>(std::max(s.width / 2, 1));
  const float halfH = static_cast<float>(std::max(s.height / 2, 1));
  D3DXMATRIX offset;
  // Clip space is 2 units across, so a pixel is 1 / half the size: half a pixel at width 1920 is
  // 0.5 / 960. Screen y runs down and clip y runs up, hence the minus.
  D3DXMatrixTranslation(&offset, ox / halfW, -(oy / halfH), 0.0f);
  D3DXMATRIX translation, rotation, view;
  D3DXMatrixTranslation(&translation, -camera.position[0], -camera.position[1], -camera.position[2]);
  D3DXMatrixIdentity(&rotation);
  // The columns of orientation are the camera's axes, so a row vector multiplied by this matrix
  // lands in view space. The second column is negated because it points opposite to the upward y
  // of D3D's view space.
  for (int r = 0; r < 3; ++r) {
    rotation.m[r][0] = camera.orientation[r][0];
    rotation.m[r][1] = -camera.orientation[r][1];
    rotation.m[r][2] = camera.orientation[r][2];
  }
  D3DXMatrixMultiply(&view, &translation, &rotation);
  const float nearPlane = camera.nearPlane * (s.decalProjection ? s.decalNearMultiplier : 1.0f);
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, 2.0f * camera.verticalHalfAngle, camera.aspect, nearPlane,
                             camera.farPlane);
  // Done before the sub-pixel shift is multiplied in, so mirroring does not turn the shift round.
  if (services.isMirrored != nullptr && services.isMirrored()) projection.m[0][0] = -projection.m[0][0];
  // Placed after the projection, the translation adds the shift times w; the divide by w then
  // makes it the same distance on screen at each depth.
  D3DXMatrixMultiply(&projection, &projection, &offset);
  if (s.device != nullptr) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    s.device->SetTransform(D3DTS_WORLD, &identity);
  }
  Kovan_PC_SetViewProjection(view, projection);
}

void Kovan_PC_SetViewProjection(const D3DXMATRIX& view, const D3DXMATRIX& projection) {
  DeviceState& s = State();
  s.view = view;
  s.projection = projection;
  // Row-vector order: a point goes through the view first, then the projection. The three matrices
  // are stored even when there is no device.
  D3DXMatrixMultiply(&s.viewProjection, &view, &projection);
  if (s.device == nullptr) return;
  s.device->SetTransform(D3DTS_VIEW, &view);
  s.device->SetTransform(D3DTS_PROJECTION, &projection);
}

void Kovan_PC_SetFullScreenViewport() {
  SetViewport(0, 0, State().width, State().height, 0.0f, 1.0f);
  // Otherwise the next Kovan_PC_SelectHead would bring the desktop viewport back.
  State().desktopViewportSet = false;
}

void Kovan_PC_SetDesktopViewport(float x, float y, float width, float height) {
  DeviceState& s = State();
  s.desktopViewport[0] = x;
  s.desktopViewport[1] = y;
  s.desktopViewport[2] = width;
  s.desktopViewport[3] = height;
  s.desktopViewportSet = true;
  // The rectangle is kept in desktop units and converted for the current head, with head 0
  // standing in when none is known. Kovan_PC_SelectHead converts it again for the head it binds.
  const Kovan_PC_HeadRect rect = Kovan_PC_GetHeadRect(std::max(s.currentHead, 0));
  SetViewport(RoundToInt(x - rect.left), RoundToInt(y - rect.top), RoundToInt(width), RoundToInt(height),
              0.0f, 1.0f);
}

bool Kovan_PC_GetDesktopViewport(float* x, float* y, float* width, float* height) {
  const DeviceState& s = State();
  // Null outputs are skipped. The stored numbers are written even when the result is false, so the
  // result has to be checked before they are used.
  if (x != nullptr) *x = s.desktopViewport[0];
  if (y != nullptr) *y = s.desktopViewport[1];
  if (width != nullptr) *width = s.desktopViewport[2];
  if (height != nullptr) *height = s.desktopViewport[3];
  return s.desktopViewportSet;
}

void Kovan_PC_ClearFrameBuffers() {
  DeviceState& s = State();
  if (s.device == nullptr) return;
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  const bool wireframe = services.isWireframe != nullptr && services.isWireframe();
  // D3D9 rejects a stencil clear without a stencil buffer, so the flag is added where there is
  // one.
  DWORD flags = D3DCLEAR_ZBUFFER | (s.depthHasStencil ? D3DCLEAR_STENCIL : 0);
  // Wireframe leaves the pixels between the edges untouched, and they would keep old colours. The
  // request makes this happen at the first clear of a frame and not at later ones.
  if (s.clearColourRequested && wireframe) flags |= D3DCLEAR_TARGET;
  s.clearColourRequested = false;
  s.device->Clear(0, nullptr, flags, 0, 1.0f, 0);
}

void Kovan_PC_SetDefaultDeviceState() {
  DeviceState& s = State();
  IDirect3DDevice9* device = s.device;
  if (device == nullptr) return;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  device->SetRenderState(D3DRS_CLIPPING, 1);
  if (states.m_iCullMode != 0) states.SetCullMode(0);
  device->SetRenderState(D3DRS_SPECULARENABLE, 0);
  if (states.m_bAlphaTest || states.m_iAlphaReference != 10) {
    states.m_iAlphaReference = 10;
    states.SetAlphaTest(false);
  }
  states.Reset();
  device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
  const Kovan_PC_GraphicsOptions& options = Kovan_PC_GetGraphicsOptions();
  for (DWORD sampler = 0; sampler < 2; ++sampler) {
    device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    if (options.anisotropy > 1) {
      // Each filter turns anisotropic where the caps offer it and otherwise stays linear as set
      // above.
      if ((s.d3dCaps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0) {
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
      }
      if ((s.d3dCaps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0) {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
      }
      device->SetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, static_cast<DWORD>(options.anisotropy));
    }
  }
  device->SetSamplerState(2, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  for (DWORD sampler = 0; sampler < 2; ++sampler) {
    device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, options.trilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
  }
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

void Kovan_PC_BuildWorldMatrix(D3DXMATRIX* out, const float orientation[9], const float position[3],
                               bool rowVectors) {
  D3DXMatrixIdentity(out);
  for (int r = 0; r < 3; ++r) {
    // The two layouts are transposes of each other: orientation[1] lands in m[1][0] for row
    // vectors and in m[0][1] otherwise, and the position fills the last row or the last column.
    // D3D9's fixed-function transforms take the row-vector form.
    for (int c = 0; c < 3; ++c) out->m[r][c] = rowVectors ? orientation[c * 3 + r] : orientation[r * 3 + c];
  }
  for (int i = 0; i < 3; ++i) {
    if (rowVectors) {
      out->m[3][i] = position[i];
    } else {
      out->m[i][3] = position[i];
    }
  }
}

void Kovan_PC_SetRedirected(bool redirected) { State().redirected = redirected; }
bool Kovan_PC_IsRedirected() { return State().redirected; }

void Kovan_PC_SetDepthRange(float minimum, float maximum) {
  State().minDepth = minimum;
  State().maxDepth = maximum;
  // The depth range is part of the viewport, so the view is applied at once. Full-screen and
  // desktop viewports use 0 to 1 instead, until the next Kovan_PC_ApplyView.
  Kovan_PC_ApplyView();
}

// ---- Textures, targets and captures

IDirect3DBaseTexture9* Kovan_PC_GetTexture(int32_t slot) {
  // A negative slot stands for no texture and gives null. For other slots a streamed texture goes
  // before a loaded one, and the white default fills in when neither is there.
  if (slot < 0) return nullptr;
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.getStreamedTexture != nullptr) {
    if (IDirect3DBaseTexture9* streamed = services.getStreamedTexture(slot)) return streamed;
  }
  if (services.getLoadedTexture != nullptr) {
    if (IDirect3DBaseTexture9* loaded = services.getLoadedTexture(slot)) return loaded;
  }
  return State().defaultTexture;
}

IDirect3DBaseTexture9* Kovan_PC_GetDefaultTexture() { return State().defaultTexture; }

void Kovan_PC_ClearRenderTargetsFrom(uint32_t first) {
  DeviceState& s = State();
  if (s.device == nullptr) return;
  // Starts at 1 at the lowest, because D3D9 does not accept a null target 0.
  for (uint32_t i = std::max(first, 1u); i < s.caps.m_uSimultaneousRenderTargets; ++i)
    s.device->SetRenderTarget(i, nullptr);
}

namespace {
// The scene set's textures past the first (the G-buffer the objects write) start each scene
// empty, so the light pass can tell a pixel no object wrote. The device clears target 0 only,
// so each is cleared as target 0 in turn.
void ClearGBuffer(IDirect3DDevice9* device, const Kovan_PC_RenderTargetSet& set) {
  IDirect3DSurface9* colour = nullptr;
  if (FAILED(device->GetRenderTarget(0, &colour))) return;
  D3DVIEWPORT9 viewport{};
  // Binding target 0 resets the viewport, which lets the clears cover the whole of each surface.
  // For the same reason the saved viewport is put back after the target, not before it.
  device->GetViewport(&viewport);
  for (uint32_t i = 1; i < set.m_uTargetCount; ++i) {
    if (set.m_apxSurfaces[i] == nullptr) continue;
    device->SetRenderTarget(0, set.m_apxSurfaces[i]);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  }
  device->SetRenderTarget(0, colour);
  device->SetViewport(&viewport);
  colour->Release();
}
}  // namespace

void Kovan_PC_BeginDeferredTargets() {
  DeviceState& s = State();
  if (s.deferred == nullptr || s.device == nullptr) return;
  s.deferred->Bind();
  s.device->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
  s.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
  ClearGBuffer(s.device, *s.deferred);
  // From here Kovan_PC_SelectHeadIfNeeded does nothing, so batch flushes stay in the scene set.
  // Kovan_PC_EndDeferredTargets leaves the flag on; Kovan_PC_SetRedirected(false) turns it off.
  s.redirected = true;
}

void Kovan_PC_EndDeferredTargets() {
  DeviceState& s = State();
  if (s.deferred == nullptr) return;
  // Binds the set again and then drops the targets past the first, so that later passes draw
  // colour alone and the G-buffer textures are free to be read.
  s.deferred->Bind();
  Kovan_PC_ClearRenderTargetsFrom(1);
}

Kovan_PC_RenderTargetSet* Kovan_PC_GetDeferredTargets() { return State().deferred; }

IDirect3DTexture9* Kovan_PC_GetSceneDepthTexture() {
  // Null when the scene set tests against the device's own depth, so callers must be ready to have
  // no depths to read.
  return State().deferred != nullptr ? State().deferred->m_pxDepthTexture : nullptr;
}

namespace {
// Whether the current target 0 is the scene set's size (a head of another size keeps its own depth).
bool TargetFitsSceneSet(const Kovan_PC_RenderTargetSet& set) {
  IDirect3DSurface9* target = nullptr;
  if (FAILED(State().device->GetRenderTarget(0, &target))) return false;
  D3DSURFACE_DESC desc{};
  const bool fits = SUCCEEDED(target->GetDesc(&desc)) && static_cast<int32_t>(desc.Width) == set.m_iWidth &&
                    static_cast<int32_t>(desc.Height) == set.m_iHeight;
  target->Release();
  return fits;
}
}  // namespace

void Kovan_PC_BeginBackBufferScene() {
  DeviceState& s = State();
  if (s.device == nullptr) return;
  // With a back buffer of the same size, depth goes to the scene set's texture even without
  // redirection, so later passes can read it. The next Kovan_PC_SelectHead of head 0 binds the
  // device's own depth surface again.
  if (s.deferred != nullptr && s.deferred->m_pxDepthTexture != nullptr && TargetFitsSceneSet(*s.deferred))
    s.device->SetDepthStencilSurface(s.deferred->m_pxDepthStencil);
  s.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
  if (s.deferred != nullptr) ClearGBuffer(s.device, *s.deferred);
}

namespace {
SceneCapture& ActiveCapture() {
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // The first capture is used when the service isn't installed. The capture queries below come
  // through here, so their answers follow the selection of the moment.
  const bool second = services.isSceneCaptureSelected != nullptr && services.isSceneCaptureSelected();
  return State().captures[second ? 1 : 0];
}

bool CreateSceneCaptures() {
  DeviceState& s = State();
  Kovan_PC_ReleaseSceneCaptures();
  D3DFORMAT first = s.parameters.empty() ? D3DFMT_A8R8G8B8 : s.parameters[0].BackBufferFormat;
  if (first == D3DFMT_X8R8G8B8) first = D3DFMT_A8R8G8B8;
  // The second capture is 16-bit float, which keeps colour values above 1. Both are made together
  // at the screen size, so a size change found through one renews the other as well.
  const D3DFORMAT formats[2] = {first, D3DFMT_A16B16G16R16F};
  for (int i = 0; i < 2; ++i) {
    SceneCapture& capture = s.captures[i];
    if (FAILED(s.device->CreateTexture(static_cast<UINT>(s.width), static_cast<UINT>(s.height), 1,
                                       D3DUSAGE_RENDERTARGET, formats[i], D3DPOOL_DEFAULT, &capture.texture,
                                       nullptr)) ||
        FAILED(capture.texture->GetSurfaceLevel(0, &capture.surface))) {
      return false;
    }
    capture.width = s.width;
    capture.height = s.height;
  }
  return true;
}
}  // namespace

IDirect3DTexture9* Kovan_PC_GetSceneCaptureTexture() { return ActiveCapture().texture; }
IDirect3DSurface9* Kovan_PC_GetSceneCaptureSurface() { return ActiveCapture().surface; }
bool Kovan_PC_SceneCaptureExists() { return ActiveCapture().texture != nullptr; }
bool Kovan_PC_IsSceneCaptureValid() { return ActiveCapture().valid; }

void Kovan_PC_InvalidateSceneCaptures() {
  // The textures are kept, so a new frame makes the old pixels invalid without allocating
  // anything.
  for (SceneCapture& capture : State().captures) capture.valid = false;
}

void Kovan_PC_CaptureScene() {
  DeviceState& s = State();
  if (s.device == nullptr) return;
  SceneCapture& capture = ActiveCapture();
  capture.stale = true;
  // A release leaves the recorded size in place, so the size alone can't show that the texture is
  // gone.
  if (capture.width != s.width || capture.height != s.height || capture.texture == nullptr) {
    if (!CreateSceneCaptures()) return;
  }
  IDirect3DSurface9* target = nullptr;
  if (FAILED(s.device->GetRenderTarget(0, &target))) return;
  // Copied before the flush below, so quads and lines still waiting in the batches are not in the
  // capture.
  const HRESULT copied = s.device->StretchRect(target, nullptr, capture.surface, nullptr, D3DTEXF_NONE);
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.hasSeveralViews != nullptr && services.hasSeveralViews()) Kovan_PC_FlushAllBatches();
  Kovan_PC_ApplyView();
  target->Release();
  // After a failed copy valid keeps its value, which is false unless an earlier capture in this
  // frame succeeded.
  if (SUCCEEDED(copied)) {
    capture.valid = true;
    capture.stale = false;
  }
}

void Kovan_PC_ReleaseSceneCaptures() {
  for (SceneCapture& capture : State().captures) {
    Kovan_PC_Release(capture.surface);
    Kovan_PC_Release(capture.texture);
    capture.valid = false;
  }
}

namespace {
// Copies between the back buffer (what is presented) and the held frame, either way; the
// view is set again after, as a capture leaves it.
bool CopyHeldFrame(bool toHeld) {
  DeviceState& s = State();
  IDirect3DSurface9* target = nullptr;
  // Takes the device's back buffer and not the bound target, so redirected drawing does not change
  // which picture is copied.
  if (FAILED(s.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target))) return false;
  const HRESULT copied = toHeld ? s.device->StretchRect(target, nullptr, s.held.surface, nullptr, D3DTEXF_NONE)
                                : s.device->StretchRect(s.held.surface, nullptr, target, nullptr, D3DTEXF_NONE);
  Kovan_PC_ApplyView();
  target->Release();
  return SUCCEEDED(copied);
}
}  // namespace

bool Kovan_PC_HoldFrame() {
  DeviceState& s = State();
  if (s.device == nullptr) return false;
  // The texture is reused while the screen size stays the same. A reset releases it, and the next
  // hold makes a new one here.
  if (s.held.width != s.width || s.held.height != s.height || s.held.texture == nullptr) {
    Kovan_PC_ReleaseHeldFrame();
    // A render-target texture has an alpha channel where the back buffer may have none, as
    // the scene captures have.
    D3DFORMAT format = s.parameters.empty() ? D3DFMT_A8R8G8B8 : s.parameters[0].BackBufferFormat;
    if (format == D3DFMT_X8R8G8B8) format = D3DFMT_A8R8G8B8;
    if (FAILED(s.device->CreateTexture(static_cast<UINT>(s.width), static_cast<UINT>(s.height), 1,
                                       D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &s.held.texture, nullptr)) ||
        FAILED(s.held.texture->GetSurfaceLevel(0, &s.held.surface))) {
      // The texture may have been made without its surface, so what exists is let go and the next
      // call starts afresh.
      Kovan_PC_ReleaseHeldFrame();
      return false;
    }
    s.held.width = s.width;
    s.held.height = s.height;
  }
  s.held.valid = CopyHeldFrame(true);
  return s.held.valid;
}

bool Kovan_PC_HasHeldFrame() {
  const DeviceState& s = State();
  // A frame of another size would be stretched when shown, so it counts as absent after the screen
  // size changes.
  return s.device != nullptr && s.held.valid && s.held.width == s.width && s.held.height == s.height;
}

bool Kovan_PC_ShowHeldFrame() { return Kovan_PC_HasHeldFrame() && CopyHeldFrame(false); }

void Kovan_PC_ReleaseHeldFrame() {
  DeviceState& s = State();
  Kovan_PC_Release(s.held.surface);
  Kovan_PC_Release(s.held.texture);
  // Clears the size and valid as well, so Kovan_PC_HasHeldFrame answers false until the next
  // successful hold.
  s.held = SceneCapture{};
}

// ---- Display modes

uint32_t Kovan_PC_GetDisplayModeCount() {
  Kovan_PC_CreateDirect3D();
  // Counts the same list that Kovan_PC_GetDisplayMode indexes, so valid indices run from 0 to this
  // count less one.
  return State().direct3D != nullptr ? State().direct3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8) : 0;
}

D3DDISPLAYMODE* Kovan_PC_GetDisplayMode(D3DDISPLAYMODE* mode, uint32_t index) {
  Kovan_PC_CreateDirect3D();
  // A failure shows as a default mode and not as a null result, so mode has to point at real
  // storage.
  if (State().direct3D == nullptr ||
      FAILED(State().direct3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, index, mode))) {
    *mode = D3DDISPLAYMODE();
  }
  return mode;
}

bool Kovan_PC_IsDisplayModeAvailable(uint32_t width, uint32_t height, D3DFORMAT format,
                                     uint32_t refreshRate) {
  const uint32_t count = Kovan_PC_GetDisplayModeCount();
  for (uint32_t i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode;
    Kovan_PC_GetDisplayMode(&mode, i);
    // D3DFMT_UNKNOWN and a rate of 0 act as wildcards: 1920 x 1080 with both accepts that size at
    // whatever rate, while a rate of 60 needs a mode that reports exactly 60.
    if (mode.Width == width && mode.Height == height && (format == D3DFMT_UNKNOWN || mode.Format == format) &&
        (refreshRate == 0 || mode.RefreshRate == refreshRate)) {
      return true;
    }
  }
  return false;
}

// ---- Globals

IDirect3D9* Kovan_PC_GetDirect3D() { return State().direct3D; }
// Borrowed, as with the other interface getters here: no reference is added, so the caller must
// not release it.
IDirect3DDevice9* Kovan_PC_GetD3DDevice() { return State().device; }
const Kovan_PC_DeviceCaps& Kovan_PC_GetDeviceCaps() { return State().caps; }
// Starts at 1, so it is 1 before a device exists, when the swap chain count is still 0.
uint32_t Kovan_PC_GetHeadCount() { return State().headCount; }
uint32_t Kovan_PC_GetSwapChainCount() { return static_cast<uint32_t>(State().swapChains.size()); }
const D3DPRESENT_PARAMETERS* Kovan_PC_GetPresentParameters(uint32_t head) {
  // Points into a vector that creation refills and destruction clears, so the pointer must not be
  // kept across either.
  return head < State().parameters.size() ? &State().parameters[head] : nullptr;
}
IDirect3DSurface9* Kovan_PC_GetDepthStencilSurface() { return State().depthStencil; }
IDirect3DVertexBuffer9* Kovan_PC_GetFullScreenQuad() { return State().quadBuffer; }
IDirect3DVertexDeclaration9* Kovan_PC_GetFullScreenQuadDeclaration() { return State().quadDeclaration; }
int32_t Kovan_PC_GetBackBufferWidth() { return State().width; }
int32_t Kovan_PC_GetBackBufferHeight() { return State().height; }
float Kovan_PC_GetHalfWidth() { return State().halfWidth; }
float Kovan_PC_GetHalfHeight() { return State().halfHeight; }
D3DDEVTYPE Kovan_PC_GetDeviceType() { return State().deviceType; }
bool Kovan_PC_UseGammaCorrection() { return State().useGammaCorrection; }
// True from a present that reports the loss until the reset that follows it has finished.
bool Kovan_PC_IsDeviceLostFlagSet() { return State().deviceLost; }
const D3DXMATRIX& Kovan_PC_GetViewMatrix() { return State().view; }
const D3DXMATRIX& Kovan_PC_GetProjectionMatrix() { return State().projection; }
const D3DXMATRIX& Kovan_PC_GetViewProjectionMatrix() { return State().viewProjection; }
// Takes effect at the next Kovan_PC_ApplyView, which builds the projection.
void Kovan_PC_SetDecalProjection(bool on) { State().decalProjection = on; }
