/*
 * Holds the one object through which tests describe the machine, queue creation failures and read
 * back the draw log, with small functions that reset it, use up those failures and filter the log.
 */
#include "platform/gfx/Kovan_D3D9Control.h"

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxBands.h"

Kovan_GfxControl::Kovan_GfxControl() {
  bandThreads = static_cast<uint32_t>(Kovan_GfxBands_DefaultThreads());
  // A machine of the renderer's target class: shader model 3, four targets,
  // unrestricted texture sizes, anisotropic filtering.
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.TextureCaps = 0;
  caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
  caps.MaxAnisotropy = 16;
  caps.MaxTextureWidth = 8192;
  caps.MaxTextureHeight = 8192;
  caps.NumSimultaneousRTs = 4;
  caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
  caps.MaxVertexShaderConst = 256;
  caps.NumberOfAdaptersInGroup = 1;
  const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
  for (const auto& size : sizes) displayModes.push_back({size[0], size[1], 60, D3DFMT_X8R8G8B8});
}

Kovan_GfxControl& Kovan_Gfx_GetControl() {
  static Kovan_GfxControl control;
  return control;
}

// Assigns in place, so references to the control stay valid, while the log and queued failures are
// dropped. The device pointer is carried over because the reset does not end the device.
void Kovan_Gfx_ResetControl() {
  IDirect3DDevice9* device = Kovan_Gfx_GetControl().device;
  Kovan_Gfx_GetControl() = Kovan_GfxControl();
  Kovan_Gfx_GetControl().device = device;
}

bool Kovan_Gfx_TakeFailure(Kovan_GfxObjectKind kind) {
  uint32_t& count = Kovan_Gfx_GetControl().failNext[static_cast<uint32_t>(kind)];
  if (count == 0) return false;
  --count;
  return true;
}

// Replaces the pending count instead of adding to it: after a count of 2, two
// Kovan_Gfx_TakeFailure calls give true and the third false; 0 cancels.
void Kovan_Gfx_FailNext(Kovan_GfxObjectKind kind, uint32_t count) {
  Kovan_Gfx_GetControl().failNext[static_cast<uint32_t>(kind)] = count;
}

void Kovan_Gfx_MakeDeviceLost(IDirect3DDevice9* device, uint32_t lostPolls) {
  if (device != nullptr) device->MakeLost(lostPolls);
}

// The pointers lead into drawLog, in logged order, and go stale when the log grows or is reset.
std::vector<const Kovan_GfxDrawRecord*> Kovan_Gfx_Records(Kovan_GfxRecordKind kind) {
  std::vector<const Kovan_GfxDrawRecord*> records;
  for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog) {
    if (record.kind == kind) records.push_back(&record);
  }
  return records;
}
