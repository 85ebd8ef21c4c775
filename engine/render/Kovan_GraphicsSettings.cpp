/*
 * Holds the graphics settings and turns them into Direct3D 9 present parameters, display mode
 * lists, multisample answers and gamma ramps. One static state keeps the settings, the sizes
 * requested per adapter and the cached mode lists; the share that the device layer needs is copied
 * to its own record whenever a setter changes it. Kovan_GraphicsSettings_InstallServices hooks
 * this code into the device layer, which then asks for present parameters per head. For those, the
 * requested size is looked up, matched to a listed mode in full screen, and completed from the
 * settings.
 */
#include "engine/render/Kovan_GraphicsSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"

namespace {

struct Resolution {
  int32_t adapter;
  int32_t width;   // -1: the settings' width
  int32_t height;  // -1: the settings' height
};

// Windowed and full-screen sizes are kept apart, so a size set in one mode does not disturb the
// other. The map leaves its lists in place when another adapter is added, which keeps pointers
// handed out by Kovan_GraphicsSettings_GetDisplayModes valid.
struct State {
  Kovan_GraphicsSettings settings;
  std::vector<Resolution> windowed;
  std::vector<Resolution> fullScreen;
  std::map<int32_t, std::vector<Kovan_DisplayModeEntry>> displayModes;
};

State& GetState() {
  static State s_xState;
  return s_xState;
}

bool IsFullScreen() { return Kovan_Platform_GetWindowState().fullScreen; }

std::vector<Resolution>& CurrentResolutions() {
  return IsFullScreen() ? GetState().fullScreen : GetState().windowed;
}

int32_t ResolveAdapter(int32_t adapter) { return adapter < 0 ? GetState().settings.m_iAdapter : adapter; }

// The device layer reads its share of the settings through its own record.
void Publish() {
  const Kovan_GraphicsSettings& s = GetState().settings;
  Kovan_PC_GraphicsOptions& options = Kovan_PC_GetGraphicsOptions();
  // The settings are signed and the record is not: without the max, -1 would arrive as 4294967295.
  options.adapter = static_cast<uint32_t>(std::max(s.m_iAdapter, 0));
  options.deviceType = static_cast<D3DDEVTYPE>(s.m_iDeviceType);
  options.multiMonitor = s.m_bMultiMonitor;
  options.depthFormat = s.m_eDepthStencilFormat;
  options.fullScreenFormat = s.m_eDisplayModeFormat;
  options.anisotropy = s.m_iAnisotropy;
  options.trilinear = s.m_bTrilinear;
  options.multithreadedDevice = s.m_iMultithreadedDevice;
  options.width = static_cast<uint32_t>(std::max(s.m_iWidth, 0));
  options.height = static_cast<uint32_t>(std::max(s.m_iHeight, 0));
  options.refreshRate = static_cast<uint32_t>(std::max(s.m_iRefreshRate, 0));
}

void RequestedSize(int32_t adapter, int32_t* width, int32_t* height) {
  const Kovan_GraphicsSettings& s = GetState().settings;
  *width = s.m_iWidth;
  *height = s.m_iHeight;
  // The settings' size stands unless this adapter has an entry, and width and height are replaced
  // separately. Settings of 1280 x 720 with an entry of -1 x 600 give 1280 x 600.
  for (const Resolution& entry : CurrentResolutions()) {
    if (entry.adapter != adapter) continue;
    if (entry.width != -1) *width = entry.width;
    if (entry.height != -1) *height = entry.height;
    return;
  }
}

// The exact size when the adapter lists it, else the largest mode not above the request
// in either direction; 800 x 600 (mode fields 0) when none fits.
D3DDISPLAYMODE ChooseFullScreenMode(int32_t adapter, uint32_t width, uint32_t height) {
  D3DDISPLAYMODE best = {0, 0, 0, D3DFMT_UNKNOWN};
  const std::vector<Kovan_DisplayModeEntry>* modes = Kovan_GraphicsSettings_GetDisplayModes(adapter, false);
  if (modes != nullptr) {
    for (const Kovan_DisplayModeEntry& entry : *modes) {
      const D3DDISPLAYMODE& mode = entry.m_xMode;
      // The enumeration keeps one mode per size, so the first exact match is the sole one.
      if (mode.Width == width && mode.Height == height) return mode;
      // A candidate must be no smaller than the best so far in both directions. For a request of
      // 1366 x 768, neither 1280 x 720 nor 1024 x 768 replaces the other, and the one listed first
      // is kept.
      if (mode.Width <= width && mode.Height <= height && mode.Width >= best.Width && mode.Height >= best.Height)
        best = mode;
    }
  }
  // Listed modes are at least 640 x 480, so zeros here mean that nothing fitted or there was no
  // list.
  if (best.Width == 0 && best.Height == 0) {
    best.Width = 800;
    best.Height = 600;
  }
  return best;
}

// Without a Direct3D object the answer is D3DFMT_UNKNOWN, which Direct3D 9 takes in windowed mode
// as the current desktop format.
D3DFORMAT AdapterDesktopFormat(int32_t adapter) {
  IDirect3D9* direct3D = Kovan_PC_GetDirect3D();
  D3DDISPLAYMODE mode = {0, 0, 0, D3DFMT_UNKNOWN};
  if (direct3D != nullptr) direct3D->GetAdapterDisplayMode(static_cast<UINT>(adapter), &mode);
  return mode.Format;
}

bool IsListedFormat(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A2R10G10B10;
}

std::vector<Kovan_DisplayModeEntry> EnumerateModes(IDirect3D9* direct3D, int32_t adapter) {
  std::vector<Kovan_DisplayModeEntry> list;
  // The list belongs to the display format of this moment. Changing that setting later does not
  // drop a cached list; it has to be rebuilt or freed.
  const D3DFORMAT format = GetState().settings.m_eDisplayModeFormat;
  const UINT count = direct3D->GetAdapterModeCount(static_cast<UINT>(adapter), format);
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode;
    if (FAILED(direct3D->EnumAdapterModes(static_cast<UINT>(adapter), format, i, &mode))) continue;
    if (mode.Width < 640 || mode.Height < 480 || !IsListedFormat(mode.Format)) continue;
    // Modes that differ just in refresh rate share a size, and the first one enumerated stays.
    const bool listed = std::any_of(list.begin(), list.end(), [&mode](const Kovan_DisplayModeEntry& entry) {
      return entry.m_xMode.Width == mode.Width && entry.m_xMode.Height == mode.Height;
    });
    if (listed) continue;
    Kovan_DisplayModeEntry entry = {mode, {}};
    std::snprintf(entry.m_acText, 31, "%ix%i", static_cast<int>(mode.Width), static_cast<int>(mode.Height));
    // Inserting at the front reverses the order in which the adapter reports its modes.
    list.insert(list.begin(), entry);
  }
  return list;
}

// ---- The device layer's entries

bool FillHead(uint32_t head, D3DPRESENT_PARAMETERS* parameters) {
  // Windowed, only the first head has a window of its own to present into.
  if (head > 0 && !IsFullScreen()) return false;
  // Heads count on from the settings' adapter: with adapter 0, head 1 is adapter 1.
  return Kovan_GraphicsSettings_FillPresentParameters(parameters,
                                                      GetState().settings.m_iAdapter + static_cast<int32_t>(head));
}

void SetCurrentResolution(uint32_t width, uint32_t height) {
  // Here -1 means the settings' adapter, whereas in the call below it means the lists of all
  // adapters.
  Kovan_GraphicsSettings_SetResolution(static_cast<int32_t>(width), static_cast<int32_t>(height), -1);
}

void FreeAllDisplayModes() { Kovan_GraphicsSettings_FreeDisplayModes(-1); }

}  // namespace

// Hands out a copy; a change to it takes effect only when passed back to
// Kovan_GraphicsSettings_Set.
Kovan_GraphicsSettings Kovan_GraphicsSettings_Get() { return GetState().settings; }

// Stores and publishes the values but does not touch the device, so present parameters change at
// the next fill and device state at the next refresh.
void Kovan_GraphicsSettings_Set(const Kovan_GraphicsSettings& settings) {
  GetState().settings = settings;
  Publish();
}

// Also forgets the requested sizes and the mode lists, so pointers to those lists end here. The
// installed services stay.
void Kovan_GraphicsSettings_Reset() {
  GetState() = State();
  Publish();
}

void Kovan_GraphicsSettings_InstallServices() {
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  services.fillPresentParameters = FillHead;
  services.setResolution = SetCurrentResolution;
  services.registerGraphicsOptions = Kovan_GraphicsOptions_Register;
  services.freeDisplayModes = FreeAllDisplayModes;
  // Gives the device layer's record its first values without waiting for a setter.
  Publish();
}

// Frees the lists but leaves the settings and the published record as they are.
void Kovan_GraphicsSettings_Shutdown() {
  State& s = GetState();
  s.displayModes.clear();
  s.windowed.clear();
  s.fullScreen.clear();
}

// Fills the record from scratch for one adapter; false just for a null record. The window's
// present mode picks the branch, so it has to be settled before the call.
bool Kovan_GraphicsSettings_FillPresentParameters(D3DPRESENT_PARAMETERS* out, int32_t adapter) {
  if (out == nullptr) return false;
  const Kovan_GraphicsSettings& s = GetState().settings;
  int32_t width = 0, height = 0;
  RequestedSize(adapter, &width, &height);
  *out = D3DPRESENT_PARAMETERS();
  if (IsFullScreen()) {
    // A negative size becomes 0, which no mode fits, so full screen then falls back to 800 x 600.
    const D3DDISPLAYMODE mode =
        ChooseFullScreenMode(adapter, static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0)));
    out->BackBufferWidth = mode.Width;
    out->BackBufferHeight = mode.Height;
    out->Windowed = 0;
    out->FullScreen_RefreshRateInHz = mode.RefreshRate;
    out->PresentationInterval = s.m_uPresentationInterval;
    // The 800 x 600 fallback has no mode of its own: it presents in the settings' format.
    out->BackBufferFormat = mode.Format != D3DFMT_UNKNOWN ? mode.Format : s.m_eDisplayModeFormat;
  } else {
    // A 0 here lets Direct3D take that dimension from the window's client area.
    out->BackBufferWidth = static_cast<UINT>(std::max(width, 0));
    out->BackBufferHeight = static_cast<UINT>(std::max(height, 0));
    out->Windowed = 1;
    // Direct3D 9 demands a refresh rate of 0 for a windowed swap chain.
    out->FullScreen_RefreshRateInHz = 0;
    out->PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    out->BackBufferFormat =
        s.m_eDisplayModeFormat != D3DFMT_UNKNOWN ? s.m_eDisplayModeFormat : AdapterDesktopFormat(adapter);
  }
  out->SwapEffect = static_cast<D3DSWAPEFFECT>(s.m_iSwapEffect);
  out->BackBufferCount = static_cast<UINT>(std::max(s.m_iBackBufferCount, 0));
  // Read through the getters and not from the settings, because they return 0 for swap effects
  // that cannot be multisampled.
  out->MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(Kovan_GraphicsSettings_GetMultisampleType());
  out->MultiSampleQuality = static_cast<DWORD>(Kovan_GraphicsSettings_GetMultisampleQuality());
  // No depth surface comes with the device, so one has to be created and bound separately.
  out->EnableAutoDepthStencil = 0;
  out->Flags = 0;
  out->hDeviceWindow = reinterpret_cast<HWND>(Kovan_Platform_GetWindowHandle(0));
  return true;
}

// Records a wish for the current window mode; it is used at the next fill of the present
// parameters. A width or height of -1 goes back to the settings' value. Updating the entry in
// place keeps one per adapter, which the lookup in RequestedSize relies on.
void Kovan_GraphicsSettings_SetResolution(int32_t width, int32_t height, int32_t adapter) {
  adapter = ResolveAdapter(adapter);
  std::vector<Resolution>& list = CurrentResolutions();
  for (Resolution& entry : list) {
    if (entry.adapter != adapter) continue;
    entry.width = width;
    entry.height = height;
    return;
  }
  list.push_back({adapter, width, height});
}

// Enumerates on the first request and answers from the cache afterwards, even when the list is
// empty. The pointer is good until that adapter's list is rebuilt or freed, or until a reset or
// shutdown. Null means there is no Direct3D object.
const std::vector<Kovan_DisplayModeEntry>* Kovan_GraphicsSettings_GetDisplayModes(int32_t adapter, bool rebuild) {
  IDirect3D9* direct3D = Kovan_PC_GetDirect3D();
  if (direct3D == nullptr) return nullptr;
  adapter = ResolveAdapter(adapter);
  auto& lists = GetState().displayModes;
  if (rebuild) lists.erase(adapter);
  auto found = lists.find(adapter);
  if (found == lists.end()) found = lists.emplace(adapter, EnumerateModes(direct3D, adapter)).first;
  return &found->second;
}

void Kovan_GraphicsSettings_FreeDisplayModes(int32_t adapter) {
  auto& lists = GetState().displayModes;
  if (adapter < 0) {
    lists.clear();
  } else {
    lists.erase(adapter);
  }
}

uint32_t Kovan_GraphicsSettings_GetMaxAnisotropy() { return Kovan_PC_GetDeviceCaps().m_uMaxAnisotropy; }

// Direct3D 9 allows multisampling just with the discard swap effect, so the setting is hidden, not
// lost, under another one.
int32_t Kovan_GraphicsSettings_GetMultisampleType() {
  const Kovan_GraphicsSettings& s = GetState().settings;
  return s.m_iSwapEffect == D3DSWAPEFFECT_DISCARD ? s.m_iMultisampleType : 0;
}

int32_t Kovan_GraphicsSettings_GetMultisampleQuality() {
  const Kovan_GraphicsSettings& s = GetState().settings;
  return s.m_iSwapEffect == D3DSWAPEFFECT_DISCARD ? s.m_iMultisampleQuality : 0;
}

// Types 0, 2, 4, 6 and 8 are levels 0 to 4. An odd or larger type gives 5, which
// Kovan_GraphicsSettings_SetMultisampleLevel refuses. The swap effect plays no part here.
int32_t Kovan_GraphicsSettings_GetMultisampleLevel() {
  const int32_t type = GetState().settings.m_iMultisampleType;
  return type >= 0 && type <= 8 && type % 2 == 0 ? type / 2 : 5;
}

bool Kovan_GraphicsSettings_SetMultisampleLevel(int32_t level) {
  if (level < 0 || level > 4) return false;
  // Level 3 stores 6 samples. Nothing is published, since the device layer's record has no
  // multisample field.
  GetState().settings.m_iMultisampleType = level * 2;
  return true;
}

bool Kovan_GraphicsSettings_IsMultisampleLevelSupported(int32_t level) {
  if (level == 0) return true;
  if (level < 0 || level > 4) return false;
  IDirect3D9* direct3D = Kovan_PC_GetDirect3D();
  if (direct3D == nullptr) return false;
  const auto type = static_cast<D3DMULTISAMPLE_TYPE>(level * 2);
  // Colour and depth surfaces used together need the same sample type, so both formats must
  // support it. The query is for full screen on adapter 0.
  return SUCCEEDED(direct3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, type, nullptr)) &&
         SUCCEEDED(direct3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_D24S8, 0, type, nullptr));
}

void Kovan_GraphicsSettings_BuildGammaRamp(float x, D3DGAMMARAMP* ramp) {
  for (int i = 0; i < 256; ++i) {
    const float a = static_cast<float>(i) * 0.003921569f;
    // A curve from 0 to 1 bent by x: 0.5 gives a straight line, 0 gives a * a (darker) and 1 gives
    // 2a - a * a (brighter). The clamp matters for x outside 0 to 1: x = 2 at a = 0.5 gives 1.25,
    // which would not fit the 16-bit level.
    const float b = std::clamp(2.0f * a * (1.0f - a) * x + a * a, 0.0f, 1.0f);
    const auto level = static_cast<uint16_t>(b * 65535.0f);
    ramp->red[i] = ramp->green[i] = ramp->blue[i] = level;
  }
}

void Kovan_GraphicsSettings_SetGamma(float x) {
  D3DGAMMARAMP ramp;
  Kovan_GraphicsSettings_BuildGammaRamp(x, &ramp);
  // Without a device the ramp is dropped and just the setting remembers x, so the call has to be
  // repeated once a device exists.
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice()) device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
  GetState().settings.m_fGamma = x;
}

void Kovan_GraphicsSettings_SetTextureDetail(int32_t detail) { GetState().settings.m_iTextureDetail = detail; }

// Publishes without refreshing the device; the caller follows up with
// Kovan_PC_SetDefaultDeviceState, as Kovan_TextureOptions_Apply does.
void Kovan_GraphicsSettings_SetTrilinear(bool trilinear) {
  GetState().settings.m_bTrilinear = trilinear;
  Publish();
}

void Kovan_GraphicsSettings_SetAnisotropy(int32_t anisotropy) {
  // A value out of range is ignored and the old one stays, so callers clamp first.
  if (anisotropy < 0 || static_cast<uint32_t>(anisotropy) > Kovan_GraphicsSettings_GetMaxAnisotropy()) return;
  GetState().settings.m_iAnisotropy = anisotropy;
  // Published before the refresh, because the device layer reads its own record and would
  // otherwise set the old value again.
  Publish();
  Kovan_PC_SetDefaultDeviceState();
}

void Kovan_GraphicsSettings_SetShadowFiltering(bool filtering) { GetState().settings.m_bShadowFiltering = filtering; }

void Kovan_GraphicsSettings_SetMultiMonitor(bool multiMonitor) {
  GetState().settings.m_bMultiMonitor = multiMonitor;
  Publish();
}

bool Kovan_Direct3D_IsAvailable() {
  if (Kovan_PC_GetDirect3D() != nullptr) return true;
  // Creates an object purely to see whether that works and releases it at once, so the device
  // layer still has none afterwards.
  IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (direct3D == nullptr) return false;
  direct3D->Release();
  return true;
}
