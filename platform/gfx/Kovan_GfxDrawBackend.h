#pragma once
// A second drawer of the graphics device's work, for a graphics card. The device keeps
// every resource, state and rule as it always does; where a backend is attached, clears
// and draws are offered to it first (on the thread that owns the backend, in the caller's
// order), and what it declines the software rasteriser draws. A surface a backend drew
// into holds its newest pixels on the card until its memory is next touched: every
// access of the memory (IDirect3DSurface9's Bits, ReadBits, ReadPixel, Depth, Stencil,
// DecodedTexels, LockRect) reads them back first, so locks, copies, screenshots and the
// software rasteriser always see the frame as drawn.

#include <cstdint>
#include <string>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_GfxVertexSource;

class Kovan_GfxDrawBackend {
 public:
  virtual ~Kovan_GfxDrawBackend() = default;
  // True when the backend cleared the bound targets' viewport area; false leaves the
  // clear to the software device.
  virtual bool Clear(const IDirect3DDevice9::Pipeline& pipeline, DWORD flags, D3DCOLOR colour, float z,
                     DWORD stencil) = 0;
  // True when the backend drew the primitives of `order` (vertex indices into the
  // streams of `source`); false leaves them to the software rasteriser.
  virtual bool Draw(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                    D3DPRIMITIVETYPE type, const uint32_t* order, UINT count) = 0;
  // Copies the card's newer pixels of the surface into its memory.
  virtual void ReadBack(IDirect3DSurface9* surface) = 0;
  // The surface is going: its card copy goes with it.
  virtual void Forget(const IDirect3DSurface9* surface) = 0;
  // What draws, for the graphics options page and the logs.
  virtual std::string Name() const = 0;
};

// Attaches the backend (null detaches it). The caller keeps it and detaches it before it
// goes, once it has read back every surface whose newest pixels it holds.
void Kovan_Gfx_AttachBackend(Kovan_GfxDrawBackend* backend);
Kovan_GfxDrawBackend* Kovan_Gfx_AttachedBackend();
// The attached backend's name, or "software" without one.
std::string Kovan_Gfx_DrawingDeviceName();
