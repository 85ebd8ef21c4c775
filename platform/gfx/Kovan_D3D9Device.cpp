/*
 * Implements a Direct3D 9 object and device in software, steered by one shared control block that
 * supplies the adapters, caps and forced failures and collects counters and a draw log. State
 * setters write into a single pipeline structure, which each draw reads as it stands at that
 * moment. The four draw entry points check their own arguments, then meet in Draw, which resolves
 * indices and vertex streams, expands instances and gives the result to an attached backend or
 * else to the software rasteriser. Bindings are bare pointers, so a dying resource has to report
 * itself to be unbound. A cooperative-level state decides whether work is carried out or merely
 * accepted, and a successful Reset rebuilds the swap chains before the pipeline defaults.
 */
#include "platform/gfx/Kovan_D3D9Device.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxDeviceThreads.h"
#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx/Kovan_GfxMerge.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "platform/gfx/Kovan_GfxVectorChoice.h"
#include "platform/process/Kovan_ProcessSignals.h"

namespace {

// Upper bound for vertex and index buffers, 268435456 bytes. It keeps buffer sizes, and offsets
// inside them, well within the range of a UINT.
constexpr UINT kMaxBufferBytes = 256u * 1024u * 1024u;

D3DMATRIX Identity() {
  D3DMATRIX matrix;
  for (int i = 0; i < 4; ++i) matrix.m[i][i] = 1.0f;
  return matrix;
}

// Render states are stored as DWORDs, so a float state is kept as its bit pattern and not as a
// converted number: 1.0f becomes 0x3F800000. memcpy is the well-defined way to reinterpret the
// bits.
DWORD FloatBits(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Hands a referenced object out through an out pointer.
template <typename Object>
HRESULT HandOut(Object* object, Object** out) {
  // A null object is not an error here: the caller's pointer becomes null and the result is still
  // D3D_OK. Getters that must answer D3DERR_NOTFOUND for an empty binding test for it before
  // calling this. The added reference belongs to the caller, who has to release it.
  if (out == nullptr) return D3DERR_INVALIDCALL;
  if (object != nullptr) object->AddRef();
  *out = object;
  return D3D_OK;
}

// The creation rule shared by every resource: an out pointer, the control's forced
// failures, then the object itself.
template <typename Object, typename Make>
HRESULT CreateObject(Kovan_GfxObjectKind kind, Object** out, Make make) {
  // A null out pointer is refused before the forced failures are consulted, so a malformed call
  // does not use one up. Past this point the out pointer is cleared first, which means a failed
  // creation leaves the caller with null and not with a stale pointer.
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (Kovan_Gfx_TakeFailure(kind)) return D3DERR_OUTOFVIDEOMEMORY;
  *out = make();
  return *out != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

// A zero side is refused as well as one over the caps, so code behind the creation calls can count
// on at least one pixel in each direction.
bool FitsTextureLimits(UINT width, UINT height, const D3DCAPS9& caps) {
  return width > 0 && height > 0 && width <= caps.MaxTextureWidth && height <= caps.MaxTextureHeight;
}

// Index count of a draw of `primitives` primitives.
UINT IndexCount(D3DPRIMITIVETYPE type, UINT primitives) {
  // Strips and fans add a constant to the count, so without this test a strip of no primitives
  // would ask for 2 indices. For 5 triangles a list needs 15 indices, while a strip or fan needs
  // 7.
  if (primitives == 0) return 0;
  switch (type) {
    case D3DPT_POINTLIST:
      return primitives;
    case D3DPT_LINELIST:
      return primitives * 2;
    case D3DPT_LINESTRIP:
      return primitives + 1;
    case D3DPT_TRIANGLELIST:
      return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return primitives + 2;
  }
  // A primitive type outside the list counts as no indices, so the draw goes on with an empty
  // index list.
  return 0;
}

// These are the colour formats CopyPixels has a conversion for. A format added here needs a
// matching branch there, since that code treats whatever is not half-float as a 4-byte colour
// word.
bool IsConvertibleColour(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A16B16G16R16F;
}

// Whether StretchRect copies between the two formats: bytes as they are between formats of
// one size, else converted between 8-bit and half-float colour.
bool CanCopyBetween(D3DFORMAT source, D3DFORMAT dest) {
  // The test against 0 matters: two formats without a whole number of bytes per pixel would
  // otherwise compare equal at 0 and be taken for copyable.
  const UINT bytes = Kovan_D3D9_BytesPerPixel(source);
  if (bytes != 0 && bytes == Kovan_D3D9_BytesPerPixel(dest)) return true;
  return IsConvertibleColour(source) && IsConvertibleColour(dest);
}

// Copies the pixels of `from` to `to`, each through `copy(source pixel, dest pixel)`.
template <typename Copy>
void CopyPixelsWith(IDirect3DSurface9* source, const RECT& from, IDirect3DSurface9* dest, const RECT& to,
                    Copy copy) {
  // Source and destination steps are kept apart because a conversion changes the pixel size, for
  // instance 4 bytes in and 8 bytes out.
  const size_t bytes = Kovan_D3D9_BytesPerPixel(source->Format());
  const size_t destBytes = Kovan_D3D9_BytesPerPixel(dest->Format());
  const int32_t width = to.right - to.left;
  const int32_t height = to.bottom - to.top;
  for (int32_t y = 0; y < height; ++y) {
    // Nearest-pixel scaling with integer division that rounds down. From a source 4 rows high to a
    // destination of 2, y = 1 gives 1 * 4 / 2 = row 2. As y stays below height, the result stays
    // below from.bottom. An empty destination never enters the loop, so there is no division by
    // zero.
    const int32_t sy = from.top + y * (from.bottom - from.top) / height;
    uint8_t* row = dest->Bits() + static_cast<size_t>(to.top + y) * dest->Pitch() + static_cast<size_t>(to.left) * destBytes;
    const uint8_t* sourceRow = source->ReadBits() + static_cast<size_t>(sy) * source->Pitch();
    for (int32_t x = 0; x < width; ++x) {
      const int32_t sx = from.left + x * (from.right - from.left) / width;
      copy(sourceRow + static_cast<size_t>(sx) * bytes, row + static_cast<size_t>(x) * destBytes);
    }
  }
}

// A copy as wide as its source: each row's bytes at once.
void CopyRows(IDirect3DSurface9* source, const RECT& from, IDirect3DSurface9* dest, const RECT& to, size_t bytes) {
  // Only the widths have to agree for this path. The height may still differ, so rows are picked
  // by the same rounding as in CopyPixelsWith and may be repeated or skipped.
  const int32_t height = to.bottom - to.top;
  const size_t rowBytes = static_cast<size_t>(to.right - to.left) * bytes;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t sy = from.top + y * (from.bottom - from.top) / height;
    // memcpy requires that the two ranges do not overlap. StretchRect refuses a copy from a
    // surface to itself, which keeps this true.
    std::memcpy(dest->Bits() + static_cast<size_t>(to.top + y) * dest->Pitch() + static_cast<size_t>(to.left) * bytes,
                source->ReadBits() + static_cast<size_t>(sy) * source->Pitch() + static_cast<size_t>(from.left) * bytes,
                rowBytes);
  }
}

// Pixels are copied as they are between formats of one size; between 8-bit and half-float
// colour they are converted, the halves to 8 bits as the 8-bit samplers read them.
void CopyPixels(IDirect3DSurface9* source, const RECT& from, IDirect3DSurface9* dest, const RECT& to) {
  const D3DFORMAT format = source->Format();
  const size_t bytes = Kovan_D3D9_BytesPerPixel(format);
  // Equal pixel size means no conversion, even when the formats differ: the bits go over
  // unchanged. Equal widths take the row copy, and a scaled width falls back to one memcpy per
  // pixel.
  if (bytes == Kovan_D3D9_BytesPerPixel(dest->Format())) {
    if (from.right - from.left == to.right - to.left) return CopyRows(source, from, dest, to, bytes);
    return CopyPixelsWith(source, from, dest, to, [bytes](const uint8_t* at, uint8_t* out) { std::memcpy(out, at, bytes); });
  }
  // Past the equal-size case, a half-float source can only be going to one of the 4-byte colours,
  // because StretchRect has already asked CanCopyBetween. That is why a fixed 4-byte word is
  // written here.
  if (format == D3DFMT_A16B16G16R16F) {
    return CopyPixelsWith(source, from, dest, to, [](const uint8_t* at, uint8_t* out) {
      const uint32_t word = Kovan_Gfx_HalfTexelWord(at);
      std::memcpy(out, &word, sizeof(word));
    });
  }
  // The top byte of an X8R8G8B8 pixel carries no meaning, but the half-float destination has a
  // real alpha channel. Setting the byte to 0xFF makes such pixels arrive opaque, whatever the
  // byte held: 0x00102030 is read as 0xFF102030. An A8R8G8B8 source keeps its own alpha.
  const uint32_t opaque = format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
  CopyPixelsWith(source, from, dest, to, [opaque](const uint8_t* at, uint8_t* out) {
    uint32_t word = 0;
    std::memcpy(&word, at, sizeof(word));
    float rgba[4];
    Kovan_Gfx_UnpackColour(word | opaque, rgba);
    Kovan_Gfx_WriteHalfTexel(out, rgba);
  });
}

// Edges are half-open, right and bottom lying one past the last pixel, as the other rectangle
// helpers here expect.
RECT WholeSurface(const IDirect3DSurface9* surface) {
  return {0, 0, static_cast<int32_t>(surface->Width()), static_cast<int32_t>(surface->Height())};
}

// Rejects empty and inverted rectangles too, so a copy or fill that passes has at least one pixel.
// The signed tests come first for a reason: left >= 0 with left < right proves right positive
// before it is cast to UINT, where a negative value would turn into a huge one.
bool InsideSurface(const RECT& rect, const IDirect3DSurface9* surface) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         static_cast<UINT>(rect.right) <= surface->Width() &&
         static_cast<UINT>(rect.bottom) <= surface->Height();
}

// Repeats the first `unit` bytes of `bytes` over all of them by doubling copies, which run
// at the speed of memcpy where a loop of stores would go value by value.
void RepeatPattern(uint8_t* bytes, size_t unit, size_t size) {
  // Each round copies what is already filled, so the filled part doubles. With unit 4 and size 20
  // the rounds copy 4, then 8, then the last 4 bytes. A copy is never longer than the filled part,
  // so source and destination do not overlap. The unit must not be 0, or the loop would never
  // advance.
  for (size_t done = unit; done < size; done *= 2) std::memcpy(bytes + done, bytes, std::min(done, size - done));
}

// A pixel of the colour in a colour target's format: the little-endian bytes of a 4-byte
// format, for an R32F target the float of its red channel, for an A16B16G16R16F target the
// halves of its four channels (each channel / 255, so opaque white clears to ones). The
// result is the pixel's size in bytes, 0 for a format the device cannot fill.
size_t FillPixel(D3DFORMAT format, D3DCOLOR colour, uint8_t pixel[kKovanGfxHalfTexelBytes]) {
  // Picks one channel out of a D3DCOLOR, laid out as 0xAARRGGBB, and scales it to 0..1. A byte of
  // 0x80 gives 128 / 255, about 0.502.
  auto unit = [colour](int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; };
  if (format == D3DFMT_A16B16G16R16F) {
    const float rgba[4] = {unit(16), unit(8), unit(0), unit(24)};
    Kovan_Gfx_WriteHalfTexel(pixel, rgba);
    return kKovanGfxHalfTexelBytes;
  }
  // Half-float targets have been dealt with above, so the rest of the function may assume a 4-byte
  // pixel. A result of 0 tells FillColour to leave the surface alone.
  if (Kovan_D3D9_BytesPerPixel(format) != 4) return 0;
  uint32_t word = colour;
  if (format == D3DFMT_R32F) {
    const float red = unit(16);
    std::memcpy(&word, &red, sizeof(word));
  }
  // Bytes are taken out by shifting, which gives little-endian order on any host: 0xFF8040C0 is
  // stored as C0 40 80 FF.
  for (int b = 0; b < 4; ++b) pixel[b] = static_cast<uint8_t>(word >> (8 * b));
  return 4;
}

// The rectangle must already lie inside the surface, as nothing is clipped here. ColorFill checks
// this with InsideSurface, and Clear passes the area it got from Kovan_Gfx_ViewportArea.
void FillColour(IDirect3DSurface9* surface, const RECT& rect, D3DCOLOR colour) {
  uint8_t pixel[kKovanGfxHalfTexelBytes];
  const size_t size = FillPixel(surface->Format(), colour, pixel);
  // An empty rectangle has to leave early: the code below writes the first pixel unconditionally.
  // The size test also keeps a zero unit away from RepeatPattern.
  if (size == 0 || rect.left >= rect.right || rect.top >= rect.bottom) return;
  // The first row is laid out pixel by pixel; the others are copies of it.
  const size_t start = static_cast<size_t>(rect.left) * size;
  const size_t bytes = static_cast<size_t>(rect.right - rect.left) * size;
  uint8_t* first = surface->Bits() + static_cast<size_t>(rect.top) * surface->Pitch() + start;
  std::memcpy(first, pixel, size);
  RepeatPattern(first, size, bytes);
  // Rows are copied one at a time because the pitch steps over the whole surface width, while only
  // the part inside the rectangle may change.
  for (int32_t y = rect.top + 1; y < rect.bottom; ++y) {
    std::memcpy(surface->Bits() + static_cast<size_t>(y) * surface->Pitch() + start, first, bytes);
  }
}

// Covers the whole plane with one value. The plane may be empty, in which case there is no first
// element to seed the pattern from.
void FillDepth(std::vector<float>& depth, float z) {
  if (depth.empty()) return;
  depth[0] = z;
  RepeatPattern(reinterpret_cast<uint8_t*>(depth.data()), sizeof(float), depth.size() * sizeof(float));
}

// A shader without a routine would vanish from the picture without a word: say so once per
// name, and count every draw it drops.
void NoteMissingRoutine(const std::string& name) {
  // The counter rises on every dropped draw, whereas the name list keeps one entry per shader. The
  // list doubles as the record of what has already been reported, so emptying it lets the error be
  // logged again.
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  ++control.missingRoutineDraws;
  auto& names = control.missingRoutineNames;
  if (std::find(names.begin(), names.end(), name) != names.end()) return;
  names.push_back(name);
  Kovan_GfxLog_Error("no routine for shader \"" + name + "\": its draws write nothing");
}

}  // namespace

// ---- The Direct3D object

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  // A wrong SDK version gives null, as on the platform. The control can force the same answer, so
  // callers can be taken through their no-Direct3D path.
  if (sdkVersion != D3D_SDK_VERSION || Kovan_Gfx_GetControl().failDirect3DCreate) return nullptr;
  return new IDirect3D9();
}

UINT IDirect3D9::AddRef() { return ++m_uReferences; }

UINT IDirect3D9::Release() {
  // The count is kept in a local because the member no longer exists once the object has deleted
  // itself.
  const UINT left = --m_uReferences;
  if (left == 0) delete this;
  return left;
}

UINT IDirect3D9::GetAdapterCount() { return Kovan_Gfx_GetControl().adapterCount; }

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  const Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  if (mode == nullptr || adapter >= control.adapterCount || control.failDisplayModeQuery)
    return D3DERR_INVALIDCALL;
  *mode = control.desktopMode;
  return D3D_OK;
}

// Counts only modes of the asked format. EnumAdapterModes uses the same filter, so indices from 0
// up to this count less one are the valid ones there.
UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
  const Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  if (adapter >= control.adapterCount) return 0;
  return static_cast<UINT>(
      std::count_if(control.displayModes.begin(), control.displayModes.end(),
                    [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; }));
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) {
  const Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  if (mode == nullptr || adapter >= control.adapterCount) return D3DERR_INVALIDCALL;
  for (const D3DDISPLAYMODE& candidate : control.displayModes) {
    if (candidate.Format != format) continue;
    // The index counts matching modes, not positions in the list. With modes of formats A, B, A
    // and a request for index 1 of A, the first entry lowers the index to 0, the second is skipped
    // and the third is returned. Running off the end is an invalid call, which is how a caller may
    // find the end of the list.
    if (index-- == 0) {
      *mode = candidate;
      return D3D_OK;
    }
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  const Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  if (caps == nullptr || adapter >= control.adapterCount) return D3DERR_INVALIDCALL;
  *caps = control.caps;
  caps->DeviceType = type;
  caps->AdapterOrdinal = adapter;
  // In Direct3D 9 the master adapter of a group reports how many heads the group has, and the
  // others report 0. Here adapter 0 is the master.
  caps->NumberOfAdaptersInGroup = adapter == 0 ? control.headsInGroup : 0;
  return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                                      D3DFORMAT format) {
  const Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  if (adapter >= control.adapterCount) return D3DERR_INVALIDCALL;
  // The refusal list applies to every usage. A render target must in addition be a format the
  // rasteriser can write, unless the control asks for every target format to be answered. Other
  // usages, depth included, depend on the list alone.
  const bool refused = std::find(control.refusedFormats.begin(), control.refusedFormats.end(), format) !=
                       control.refusedFormats.end();
  const bool undrawable = (usage & D3DUSAGE_RENDERTARGET) != 0 && !control.answerEveryTargetFormat &&
                          !Kovan_Gfx_WritesTargetFormat(format);
  return refused || undrawable ? D3DERR_NOTAVAILABLE : D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                               D3DMULTISAMPLE_TYPE multisample, DWORD* qualityLevels) {
  const Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  if (adapter >= control.adapterCount) return D3DERR_INVALIDCALL;
  // Cleared up front so that an unsupported type leaves 0 quality levels and not whatever the
  // caller had there.
  if (qualityLevels != nullptr) *qualityLevels = 0;
  // Rendering without multisampling is granted on any valid adapter with one quality level,
  // without looking at the support table.
  if (multisample == D3DMULTISAMPLE_NONE) {
    if (qualityLevels != nullptr) *qualityLevels = 1;
    return D3D_OK;
  }
  for (const Kovan_GfxMultisampleSupport& support : control.multisampling) {
    // All five properties must match. The windowed flags are compared as truth values since a BOOL
    // may hold any non-zero number: 1 and 2 both mean windowed.
    if (support.adapter != adapter || support.deviceType != type || support.format != format ||
        (support.windowed != 0) != (windowed != 0) || support.type != multisample)
      continue;
    if (qualityLevels != nullptr) *qualityLevels = support.qualityLevels;
    return D3D_OK;
  }
  return D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT,
                                           D3DFORMAT depthFormat) {
  // The depth format alone decides, so the answer is D3DERR_NOTAVAILABLE exactly when that format
  // is on the refusal list. The usage is not a render target, which keeps the target-format test
  // in CheckDeviceFormat out of it.
  return CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                           depthFormat);
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviour,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  // Recorded before any check, so attempts that are refused below appear in the lists as well.
  control.creationBehaviours.push_back(behaviour);
  control.creationTypes.push_back(type);
  if (device == nullptr || parameters == nullptr || adapter >= control.adapterCount)
    return D3DERR_INVALIDCALL;
  *device = nullptr;
  const bool refusedType = std::find(control.refusedDeviceTypes.begin(), control.refusedDeviceTypes.end(),
                                     type) != control.refusedDeviceTypes.end();
  // One forbidden behaviour bit is enough to refuse. The forced failure stands last in the
  // condition, so it is consulted only when neither the behaviour nor the device type has already
  // caused the refusal.
  if ((behaviour & control.refusedBehaviour) != 0 || refusedType ||
      Kovan_Gfx_TakeFailure(Kovan_GfxObjectKind::Device)) {
    return D3DERR_NOTAVAILABLE;
  }
  // Only an adapter-group device gets several heads, and then the parameters argument must point
  // to an array with one entry per head, because the constructor reads parameters[head]. A
  // configured group size of 0 still yields one head.
  const UINT heads =
      (behaviour & D3DCREATE_ADAPTERGROUP_DEVICE) != 0 ? std::max(1u, control.headsInGroup) : 1;
  D3DCAPS9 caps;
  GetDeviceCaps(adapter, type, &caps);
  // The vector path is chosen ahead of the device itself, so the choice is in place before
  // anything can be drawn with it.
  Kovan_GfxVectors_Choose(control.sse2Only);
  *device = new IDirect3DDevice9(this, type, behaviour, caps, parameters, heads);
  ++control.createdDevices;
  // A plain pointer without a reference. The device's destructor clears it, provided it still
  // points to that device.
  control.device = *device;
  return D3D_OK;
}

// ---- The device

IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* direct3D, D3DDEVTYPE type, DWORD behaviour,
                                   const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS* parameters, UINT heads)
    : m_pxDirect3D(direct3D), m_eType(type), m_uBehaviour(behaviour), m_xCaps(caps) {
  // The device keeps its parent alive through this reference and gives it back as the last step of
  // the destructor.
  m_pxDirect3D->AddRef();
  for (UINT head = 0; head < heads; ++head)
    m_apxSwapChains.push_back(new IDirect3DSwapChain9(this, parameters[head]));
  GammaState identity;
  for (int i = 0; i < 256; ++i) {
    // Multiplying by 257 spreads 8 bits over 16 exactly: 0 stays 0, 128 becomes 32896 and 255
    // becomes 65535. The result is a straight ramp that leaves colours unchanged.
    const uint16_t level = static_cast<uint16_t>(i * 257);
    identity.ramp.red[i] = identity.ramp.green[i] = identity.ramp.blue[i] = level;
  }
  m_axGamma.assign(heads, identity);
  // Has to come after the swap chains exist, because the defaults end by binding the back buffer
  // of chain 0.
  ResetPipeline();
}

IDirect3DDevice9::~IDirect3DDevice9() {
  Kovan_GfxDeviceThreads_Forget(this);
  for (IDirect3DSwapChain9* swapChain : m_apxSwapChains) delete swapChain;
  // Another device may have been created since and taken this place, so the pointer is cleared
  // only when it is this device's own.
  if (Kovan_Gfx_GetControl().device == this) Kovan_Gfx_GetControl().device = nullptr;
  m_pxDirect3D->Release();
}

UINT IDirect3DDevice9::AddRef() { return ++m_uReferences; }

UINT IDirect3DDevice9::Release() {
  const UINT left = --m_uReferences;
  if (left == 0) delete this;
  return left;
}

void IDirect3DDevice9::ResetPipeline() {
  Pipeline& p = m_xPipeline;
  // Starting from a fresh Pipeline drops every binding and constant of the previous one. States
  // not named below keep the value Pipeline() gives them, so a state with some other Direct3D
  // default has to be added to the list.
  p = Pipeline();
  auto& rs = p.renderStates;
  rs[D3DRS_ZENABLE] = D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = 2;  // Gouraud
  rs[D3DRS_ZWRITEENABLE] = 1;
  rs[D3DRS_LASTPIXEL] = 1;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = 1;  // keep
  rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[D3DRS_CLIPPING] = 1;
  rs[D3DRS_LIGHTING] = 1;
  rs[D3DRS_COLORVERTEX] = 1;
  rs[D3DRS_LOCALVIEWER] = 1;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  // These four states hold floats, so they are stored as bits. A plain assignment of 1.0f to a
  // DWORD would store the integer 1, which reads back as a tiny float.
  rs[D3DRS_FOGSTART] = FloatBits(0.0f);
  rs[D3DRS_FOGEND] = FloatBits(1.0f);
  rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
  rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
  rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
  rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
  rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
      rs[D3DRS_COLORWRITEENABLE3] = 0xF;
  rs[D3DRS_BLENDOP] = rs[D3DRS_BLENDOPALPHA] = 1;  // add
  rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
  rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  // Each sampler begins with wrapped addressing and point filtering. Linear filtering has to be
  // asked for through SetSamplerState.
  for (auto& sampler : p.samplerStates) {
    sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MAXANISOTROPY] = 1;
  }
  // Stage 0 multiplies the texture with the current colour and takes alpha from the texture, and
  // the later stages are off. Each stage reads the texture coordinate set of its own number, so
  // stage 3 reads set 3 unless told otherwise.
  for (DWORD stage = 0; stage < p.stageStates.size(); ++stage) {
    auto& s = p.stageStates[stage];
    s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    s[D3DTSS_COLORARG0] = s[D3DTSS_ALPHAARG0] = s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    s[D3DTSS_TEXCOORDINDEX] = stage;
  }
  p.world = p.view = p.projection = Identity();
  // Comes last, as the assignment of a fresh Pipeline above would wipe out the targets, viewport
  // and scissor set here.
  BindImplicitTargets();
}

void IDirect3DDevice9::BindImplicitTargets() {
  // Chain 0 supplies the default target even when the device has several heads. No depth surface
  // is bound, in step with ZENABLE starting as D3DZB_FALSE, so a caller who wants depth must bind
  // a surface after creation and again after every Reset.
  IDirect3DSurface9* backBuffer = m_apxSwapChains[0]->BackBuffer();
  m_xPipeline.renderTargets = {};
  m_xPipeline.renderTargets[0] = backBuffer;
  m_xPipeline.depthStencil = nullptr;
  m_xPipeline.viewport = {0, 0, backBuffer->Width(), backBuffer->Height(), 0.0f, 1.0f};
  m_xPipeline.scissor = WholeSurface(backBuffer);
}

// ---- Cooperative level

void IDirect3DDevice9::MakeLost(uint32_t lostPolls) {
  m_eState = Kovan_GfxDeviceState::Lost;
  // This is the number of TestCooperativeLevel calls that will still answer D3DERR_DEVICELOST.
  // With 2, the first two polls report lost and the third reports D3DERR_DEVICENOTRESET.
  m_uLostPolls = lostPolls;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
  // Polling is what moves a lost device forward: no other method here takes it from Lost to
  // NotReset. From NotReset it leaves only through a successful Reset, so a caller must poll first
  // and then reset.
  if (m_eState == Kovan_GfxDeviceState::Lost) {
    if (m_uLostPolls == 0) {
      m_eState = Kovan_GfxDeviceState::NotReset;
    } else {
      --m_uLostPolls;
      return D3DERR_DEVICELOST;
    }
  }
  return m_eState == Kovan_GfxDeviceState::NotReset ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (parameters == nullptr) return D3DERR_INVALIDCALL;
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  ++control.resetCalls;
  // A device that is still lost is turned away before the forced failures are looked at, so none
  // of them is spent on it.
  if (m_eState == Kovan_GfxDeviceState::Lost) return D3DERR_DEVICELOST;
  // As on the platform, a refused reset leaves the device waiting for another.
  const bool forced = control.failResets > 0;
  // Live D3DPOOL_DEFAULT resources block a reset, which is the platform's rule, so callers must
  // release them beforehand. A forced failure takes precedence over that reason and returns the
  // result set in the control. Either way the device drops to NotReset, even if it was
  // operational.
  if (forced || m_uDefaultPoolResources != 0) {
    if (forced) --control.failResets;
    m_eState = Kovan_GfxDeviceState::NotReset;
    return forced ? control.failedResetResult : D3DERR_INVALIDCALL;
  }
  // As in CreateDevice, the parameters are an array with one entry per head. The chains are
  // rebuilt before ResetPipeline runs, so that the new back buffer gets bound and sizes the
  // viewport. Every state set earlier is lost, and the caller has to set it again.
  for (size_t head = 0; head < m_apxSwapChains.size(); ++head)
    m_apxSwapChains[head]->Rebuild(parameters[head]);
  ResetPipeline();
  m_bInScene = false;
  m_eState = Kovan_GfxDeviceState::Operational;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) {
  // Anything other than an operational device answers lost, including one that is merely waiting
  // for a reset. TestCooperativeLevel tells the two apart.
  if (m_eState != Kovan_GfxDeviceState::Operational) return D3DERR_DEVICELOST;
  for (IDirect3DSwapChain9* swapChain : m_apxSwapChains) swapChain->Present(source, dest, window, dirty, 0);
  return D3D_OK;
}

void IDirect3DDevice9::OnSwapChainPresented(const IDirect3DSwapChain9* swapChain) {
  // The frame number follows chain 0 alone, so a device with two heads does not count two frames
  // for one Present. Draw and clear records carry this number.
  if (swapChain == m_apxSwapChains[0]) ++m_uFrames;
}

UINT IDirect3DDevice9::GetNumberOfSwapChains() { return static_cast<UINT>(m_apxSwapChains.size()); }

HRESULT IDirect3DDevice9::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) {
  if (index >= m_apxSwapChains.size()) return D3DERR_INVALIDCALL;
  // The caller receives a reference of its own and must release it.
  return HandOut(m_apxSwapChains[index], swapChain);
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface9** surface) {
  if (swapChain >= m_apxSwapChains.size()) return D3DERR_INVALIDCALL;
  return m_apxSwapChains[swapChain]->GetBackBuffer(index, type, surface);
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
  if (caps == nullptr) return D3DERR_INVALIDCALL;
  *caps = m_xCaps;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  if (mode == nullptr || swapChain >= m_apxSwapChains.size()) return D3DERR_INVALIDCALL;
  // The mode is put together from the chain's presentation parameters, so it describes the back
  // buffer and not the desktop mode the adapter reports.
  const D3DPRESENT_PARAMETERS& parameters = m_apxSwapChains[swapChain]->Parameters();
  *mode = {parameters.BackBufferWidth, parameters.BackBufferHeight, parameters.FullScreen_RefreshRateInHz,
           parameters.BackBufferFormat};
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EvictManagedResources() {
  // Nothing is evicted. The call is only counted, so that it can be observed.
  ++m_uEvictions;
  return D3D_OK;
}

void IDirect3DDevice9::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) {
  // The method returns nothing, so a null ramp or an unknown chain is ignored without a sign. Ramp
  // and flags are kept per head, to be read back through GetGammaRamp and GammaFlags.
  if (ramp == nullptr || swapChain >= m_axGamma.size()) return;
  m_axGamma[swapChain].ramp = *ramp;
  m_axGamma[swapChain].flags = flags;
}

void IDirect3DDevice9::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) {
  if (ramp != nullptr && swapChain < m_axGamma.size()) *ramp = m_axGamma[swapChain].ramp;
}

DWORD IDirect3DDevice9::GammaFlags(UINT swapChain) const {
  return swapChain < m_axGamma.size() ? m_axGamma[swapChain].flags : 0;
}

// ---- Resources

void IDirect3DDevice9::OnResourceCreated(D3DPOOL pool) {
  // The count pairs with OnResourceDestroyed and is what Reset consults. Resources of other pools
  // survive a reset and are not counted.
  if (pool == D3DPOOL_DEFAULT) ++m_uDefaultPoolResources;
}

// The setters take no references, so this is the place that keeps the pipeline free of dangling
// pointers. Any new binding added to Pipeline needs a line here too. The pool comes in as an
// argument and must be the one given to OnResourceCreated, or the count that Reset relies on
// drifts.
void IDirect3DDevice9::OnResourceDestroyed(const Kovan_D3D9Resource* resource, D3DPOOL pool) {
  if (pool == D3DPOOL_DEFAULT && m_uDefaultPoolResources > 0) --m_uDefaultPoolResources;
  // A released object must never stay bound: forget every binding of it.
  Pipeline& p = m_xPipeline;
  // Compares raw addresses through void pointers. That matches only while the Kovan_D3D9Resource
  // part sits at the very start of the bound object, a condition the static_cast comparisons below
  // do not have.
  auto forget = [resource](auto*& binding) {
    if (static_cast<const void*>(binding) == static_cast<const void*>(resource)) binding = nullptr;
  };
  for (auto*& texture : p.textures) {
    if (texture != nullptr && static_cast<const Kovan_D3D9Resource*>(texture) == resource) texture = nullptr;
  }
  for (auto*& target : p.renderTargets) {
    if (target != nullptr && static_cast<const Kovan_D3D9Resource*>(target) == resource) target = nullptr;
  }
  if (p.depthStencil != nullptr && static_cast<const Kovan_D3D9Resource*>(p.depthStencil) == resource) {
    p.depthStencil = nullptr;
  }
  // Assigning an empty Stream resets offset, stride and frequency along with the buffer, so the
  // stream also loses its instancing setting. One buffer may feed several streams, which is why
  // the loop does not stop at the first match.
  for (Stream& stream : p.streams) {
    if (stream.buffer != nullptr && static_cast<const Kovan_D3D9Resource*>(stream.buffer) == resource)
      stream = {};
  }
  forget(p.indices);
  forget(p.declaration);
  forget(p.vertexShader);
  forget(p.pixelShader);
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, void*) {
  // A row pitch of 0 is the sign that the format cannot be stored at this width.
  if (!FitsTextureLimits(width, height, m_xCaps) || Kovan_D3D9_RowPitch(format, width) == 0) {
    return D3DERR_INVALIDCALL;
  }
  // In Direct3D 9, textures that are rendered to must live in the default pool. As a consequence
  // they have to be released before a Reset.
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0 && pool != D3DPOOL_DEFAULT) {
    return D3DERR_INVALIDCALL;
  }
  const UINT full = Kovan_D3D9_FullMipCount(width, height);
  // A request for 0 levels means the full chain, and one for more than the full chain is cut down
  // to it. For a 256 x 64 texture the full chain runs 256, 128 and so on down to 1, which makes 9
  // levels, so 0, 9 and 12 all ask for the same thing.
  const UINT count = levels == 0 || levels > full ? full : levels;
  return CreateObject(Kovan_GfxObjectKind::Texture, texture,
                      [&] { return new IDirect3DTexture9(this, width, height, count, usage, format, pool); });
}

HRESULT IDirect3DDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DCubeTexture9** texture, void*) {
  // A cube face is square, so the one edge is checked against both the width and the height limit.
  if (!FitsTextureLimits(edge, edge, m_xCaps) || Kovan_D3D9_RowPitch(format, edge) == 0)
    return D3DERR_INVALIDCALL;
  const UINT full = Kovan_D3D9_FullMipCount(edge, edge);
  const UINT count = levels == 0 || levels > full ? full : levels;
  return CreateObject(Kovan_GfxObjectKind::CubeTexture, texture,
                      [&] { return new IDirect3DCubeTexture9(this, edge, count, usage, format, pool); });
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, void*) {
  if (length == 0 || length > kMaxBufferBytes) return D3DERR_INVALIDCALL;
  return CreateObject(Kovan_GfxObjectKind::VertexBuffer, buffer,
                      [&] { return new IDirect3DVertexBuffer9(this, length, usage, fvf, pool); });
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, void*) {
  // Only the two index formats pass, which lets DrawIndexedPrimitive treat whatever is not 32-bit
  // as 16-bit.
  if (length == 0 || length > kMaxBufferBytes || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  return CreateObject(Kovan_GfxObjectKind::IndexBuffer, buffer,
                      [&] { return new IDirect3DIndexBuffer9(this, length, usage, format, pool); });
}

namespace {
D3DSURFACE_DESC SurfaceDesc(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                            D3DMULTISAMPLE_TYPE multisample, DWORD quality) {
  D3DSURFACE_DESC desc;
  desc.Width = width;
  desc.Height = height;
  desc.Format = format;
  desc.Usage = usage;
  desc.Pool = pool;
  desc.MultiSampleType = multisample;
  desc.MultiSampleQuality = quality;
  return desc;
}
}  // namespace

HRESULT IDirect3DDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                             D3DMULTISAMPLE_TYPE multisample, DWORD quality, BOOL,
                                             IDirect3DSurface9** surface, void*) {
  // A target needs a whole number of bytes per pixel because fills and copies address single
  // pixels, so the test is stricter in kind than the pitch test used for textures. The surface
  // goes into D3DPOOL_DEFAULT, the pool whose live objects make Reset refuse.
  if (!FitsTextureLimits(width, height, m_xCaps) || Kovan_D3D9_BytesPerPixel(format) == 0)
    return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC desc =
      SurfaceDesc(width, height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multisample, quality);
  return CreateObject(Kovan_GfxObjectKind::RenderTargetSurface, surface,
                      [&] { return new IDirect3DSurface9(this, desc, nullptr); });
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                    D3DMULTISAMPLE_TYPE multisample, DWORD quality, BOOL,
                                                    IDirect3DSurface9** surface, void*) {
  // Only depth formats are accepted here. Like render targets, these surfaces belong to the
  // default pool.
  if (!FitsTextureLimits(width, height, m_xCaps) || !Kovan_D3D9_IsDepthFormat(format))
    return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC desc =
      SurfaceDesc(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multisample, quality);
  return CreateObject(Kovan_GfxObjectKind::DepthStencilSurface, surface,
                      [&] { return new IDirect3DSurface9(this, desc, nullptr); });
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, void*) {
  if (!FitsTextureLimits(width, height, m_xCaps) || Kovan_D3D9_RowPitch(format, width) == 0) {
    return D3DERR_INVALIDCALL;
  }
  // With no usage flags and the pool chosen by the caller, this also makes surfaces that outlive a
  // reset, such as a system-memory destination for GetRenderTargetData.
  const D3DSURFACE_DESC desc = SurfaceDesc(width, height, format, 0, pool, D3DMULTISAMPLE_NONE, 0);
  return CreateObject(Kovan_GfxObjectKind::OffscreenSurface, surface,
                      [&] { return new IDirect3DSurface9(this, desc, nullptr); });
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** declaration) {
  if (elements == nullptr) return D3DERR_INVALIDCALL;
  std::vector<D3DVERTEXELEMENT9> list;
  // The array carries no length and ends at an element whose stream is 0xFF. Reaching the maximum
  // count without that end is refused, so the scan stays bounded; exactly the maximum followed by
  // the end mark is accepted. Stream numbers are checked here because they index the fixed stream
  // array of the pipeline.
  for (uint32_t i = 0; elements[i].Stream != 0xFF; ++i) {
    if (i == Kovan_D3D_MaxDeclElements || elements[i].Stream >= Kovan_D3D_MaxStreams ||
        elements[i].Type >= D3DDECLTYPE_UNUSED) {
      return D3DERR_INVALIDCALL;
    }
    list.push_back(elements[i]);
  }
  return CreateObject(Kovan_GfxObjectKind::VertexDeclaration, declaration,
                      [&] { return new IDirect3DVertexDeclaration9(this, std::move(list)); });
}

HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  DWORD version = 0;
  std::string routine;
  // The upper half of a Direct3D 9 version token tells the shader kind: 0xFFFE for vertex, 0xFFFF
  // for pixel. A vs_3_0 token is 0xFFFE0300, so bytecode handed to the wrong creation call is
  // refused. What is kept is the version and a routine name, which is used later to find the
  // constant table.
  if (!Kovan_GfxShaderForm_Read(function, &version, &routine) || (version >> 16) != 0xFFFE)
    return D3DERR_INVALIDCALL;
  return CreateObject(Kovan_GfxObjectKind::VertexShader, shader,
                      [&] { return new IDirect3DVertexShader9(this, version, routine); });
}

HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  DWORD version = 0;
  std::string routine;
  if (!Kovan_GfxShaderForm_Read(function, &version, &routine) || (version >> 16) != 0xFFFF)
    return D3DERR_INVALIDCALL;
  // Both numbers start with 0xFFFF, so comparing them whole compares major, then minor version. A
  // 3.0 shader, 0xFFFF0300, is refused on a device whose caps say 0xFFFF0200.
  if (version > m_xCaps.PixelShaderVersion) return D3DERR_INVALIDCALL;
  return CreateObject(Kovan_GfxObjectKind::PixelShader, shader,
                      [&] { return new IDirect3DPixelShader9(this, version, routine); });
}

HRESULT IDirect3DDevice9::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
  const auto& unsupported = Kovan_Gfx_GetControl().unsupportedQueries;
  // Tested before the null pointer below, so that asking with a null query gives the true answer
  // for the type.
  if (std::find(unsupported.begin(), unsupported.end(), type) != unsupported.end())
    return D3DERR_NOTAVAILABLE;
  if (query == nullptr) return D3D_OK;  // the platform's way of asking whether a type is supported
  return CreateObject(Kovan_GfxObjectKind::Query, query, [&] { return new IDirect3DQuery9(this, type); });
}

// ---- Targets and copies

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  // Two limits apply: what the caps promise, and the length of the array written to below.
  if (index >= m_xCaps.NumSimultaneousRTs || index >= Kovan_D3D_MaxRenderTargets) return D3DERR_INVALIDCALL;
  // Target 0 must always be set through this call, whereas null on a higher index unbinds that
  // target.
  if (index == 0 && surface == nullptr) return D3DERR_INVALIDCALL;
  m_xPipeline.renderTargets[index] = surface;
  if (index == 0) {
    // Setting target 0 resets the viewport and scissor to the whole target.
    m_xPipeline.viewport = {0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    m_xPipeline.scissor = WholeSurface(surface);
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (index >= Kovan_D3D_MaxRenderTargets) return D3DERR_INVALIDCALL;
  // An unbound target reports D3DERR_NOTFOUND with a null result. A null out pointer skips this
  // block and is refused by HandOut.
  if (surface != nullptr && m_xPipeline.renderTargets[index] == nullptr) {
    *surface = nullptr;
    return D3DERR_NOTFOUND;
  }
  return HandOut(m_xPipeline.renderTargets[index], surface);
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  // Null is allowed and unbinds depth. Unlike target 0, this leaves viewport and scissor as they
  // are.
  m_xPipeline.depthStencil = surface;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (surface != nullptr && m_xPipeline.depthStencil == nullptr) {
    *surface = nullptr;
    return D3DERR_NOTFOUND;
  }
  return HandOut(m_xPipeline.depthStencil, surface);
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                                      IDirect3DSurface9* dest, const RECT* destRect, D3DTEXTUREFILTERTYPE) {
  if (source == nullptr || dest == nullptr || source == dest) return D3DERR_INVALIDCALL;
  // Rectangles left out stand for the whole surface. Both are checked after this substitution, and
  // the copy helpers clip nothing and depend on that check.
  const RECT from = sourceRect != nullptr ? *sourceRect : WholeSurface(source);
  const RECT to = destRect != nullptr ? *destRect : WholeSurface(dest);
  if (!InsideSurface(from, source) || !InsideSurface(to, dest)) return D3DERR_INVALIDCALL;
  if (!CanCopyBetween(source->Format(), dest->Format())) return D3DERR_INVALIDCALL;
  // Arguments are judged in every device state, but pixels move only on an operational device. On
  // a lost one the call still succeeds, as drawing does. The filter argument has no effect:
  // scaling takes the nearest pixel.
  if (m_eState == Kovan_GfxDeviceState::Operational) CopyPixels(source, from, dest, to);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* dest) {
  // Size and format must agree exactly because the pixels are moved as one block, with the byte
  // count taken from the target's pitch and height. The copy relies on both surfaces having the
  // same pitch.
  if (target == nullptr || dest == nullptr || target->Width() != dest->Width() ||
      target->Height() != dest->Height() || target->Format() != dest->Format()) {
    return D3DERR_INVALIDCALL;
  }
  // Unlike StretchRect, this reports the loss, since a caller is about to read the destination and
  // must not take old contents for new ones.
  if (m_eState != Kovan_GfxDeviceState::Operational) return D3DERR_DEVICELOST;
  std::memcpy(dest->Bits(), target->ReadBits(), static_cast<size_t>(target->Pitch()) * target->Height());
  return D3D_OK;
}

HRESULT IDirect3DDevice9::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR colour) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  const RECT area = rect != nullptr ? *rect : WholeSurface(surface);
  if (!InsideSurface(area, surface)) return D3DERR_INVALIDCALL;
  FillColour(surface, area, colour);
  return D3D_OK;
}

// ---- Frame and drawing

HRESULT IDirect3DDevice9::BeginScene() {
  // Scenes do not nest. Draw refuses to run outside a scene, and Reset closes one that was left
  // open.
  if (m_bInScene) return D3DERR_INVALIDCALL;
  m_bInScene = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!m_bInScene) return D3DERR_INVALIDCALL;
  m_bInScene = false;
  return D3D_OK;
}

Kovan_GfxDrawRecord IDirect3DDevice9::StateRecord(Kovan_GfxRecordKind kind) const {
  const Pipeline& p = m_xPipeline;
  // A snapshot of the pipeline shared by draw and clear records. The surfaces, textures and
  // shaders are noted without taking references, so a record may outlive them: the pointers serve
  // to tell objects apart and must not be followed later.
  Kovan_GfxDrawRecord record;
  record.kind = kind;
  record.frame = m_uFrames;
  std::copy(p.renderTargets.begin(), p.renderTargets.end(), record.renderTargets);
  record.depthStencil = p.depthStencil;
  // Only the first 8 texture stages are recorded, though the pipeline has room for as many as
  // there are samplers.
  std::copy(p.textures.begin(), p.textures.begin() + 8, record.textures);
  record.zEnable = p.renderStates[D3DRS_ZENABLE];
  record.zWrite = p.renderStates[D3DRS_ZWRITEENABLE];
  record.zFunc = p.renderStates[D3DRS_ZFUNC];
  record.alphaBlend = p.renderStates[D3DRS_ALPHABLENDENABLE];
  record.srcBlend = p.renderStates[D3DRS_SRCBLEND];
  record.destBlend = p.renderStates[D3DRS_DESTBLEND];
  record.alphaTest = p.renderStates[D3DRS_ALPHATESTENABLE];
  record.cullMode = p.renderStates[D3DRS_CULLMODE];
  record.colourWrite = p.renderStates[D3DRS_COLORWRITEENABLE];
  record.fillMode = p.renderStates[D3DRS_FILLMODE];
  record.fvf = p.fvf;
  record.declaration = p.declaration;
  record.vertexShader = p.vertexShader;
  record.pixelShader = p.pixelShader;
  return record;
}

void IDirect3DDevice9::LogDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT vertexCount, bool indexed,
                               bool missingRoutine) {
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  // Leaving here keeps the cost of building a record, constants included, away from runs that do
  // not log.
  if (!control.logDraws) return;
  Kovan_GfxDrawRecord record = StateRecord(Kovan_GfxRecordKind::Draw);
  record.primitive = type;
  record.primitiveCount = primitiveCount;
  record.vertexCount = vertexCount;
  record.indexed = indexed;
  record.missingRoutine = missingRoutine;
  const UINT geometry = m_xPipeline.streams[0].frequency;
  // The low bits of the frequency hold the instance count once the flag is removed. A frequency of
  // D3DSTREAMSOURCE_INDEXEDDATA | 5 is logged as 5 instances.
  if ((geometry & D3DSTREAMSOURCE_INDEXEDDATA) != 0) record.instanceCount = geometry & ~D3DSTREAMSOURCE_INDEXEDDATA;
  // A register is 4 floats, so logging 8 constants copies 32 floats. The same length is used for
  // both register files and is capped by the pixel file's size, so the vertex file must be at
  // least that large.
  const size_t floats =
      static_cast<size_t>(std::min<uint32_t>(control.loggedConstants, Kovan_D3D_PixelConstantCount)) * 4;
  record.vertexConstants.assign(m_xPipeline.vertexConstants.begin(),
                                m_xPipeline.vertexConstants.begin() + floats);
  record.pixelConstants.assign(m_xPipeline.pixelConstants.begin(),
                               m_xPipeline.pixelConstants.begin() + floats);
  // Four integers make up one register, so only integer register 0 is logged.
  std::copy(m_xPipeline.vertexIntConstants.begin(), m_xPipeline.vertexIntConstants.begin() + 4,
            record.vertexIntConstant0);
  std::copy(m_xPipeline.pixelBoolConstants.begin(), m_xPipeline.pixelBoolConstants.end(),
            record.pixelBoolConstants);
  if (m_pxEffect != nullptr) {
    record.hasEffect = true;
    record.effect = *m_pxEffect;
  }
  control.drawLog.push_back(std::move(record));
}

HRESULT IDirect3DDevice9::Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  // Logged before the device state is examined, so clears issued while the device is lost show up
  // in the log too.
  if (control.logDraws) {
    Kovan_GfxDrawRecord record = StateRecord(Kovan_GfxRecordKind::Clear);
    record.clearFlags = flags;
    record.clearColour = colour;
    record.clearDepth = z;
    record.clearStencil = stencil;
    control.drawLog.push_back(std::move(record));
  }
  if (m_eState != Kovan_GfxDeviceState::Operational) return D3D_OK;
  Kovan_GfxDrawBackend* backend = Kovan_Gfx_AttachedBackend();
  // A backend that returns true has done the whole clear. With false, or with no backend, the
  // software path below runs.
  if (backend != nullptr && backend->Clear(m_xPipeline, flags, colour, z, stencil)) return D3D_OK;
  IDirect3DSurface9* target = m_xPipeline.renderTargets[0];
  Kovan_GfxRect area;
  // Colour is filled only where the viewport meets target 0, and not at all if there is no such
  // area. The higher targets are left untouched by this path.
  if ((flags & D3DCLEAR_TARGET) != 0 && target != nullptr && Kovan_Gfx_ViewportArea(m_xPipeline, *target, &area))
    FillColour(target, {area.left, area.top, area.right, area.bottom}, colour);
  IDirect3DSurface9* depth = m_xPipeline.depthStencil;
  if (depth == nullptr) return D3D_OK;
  if ((flags & D3DCLEAR_ZBUFFER) != 0) FillDepth(depth->Depth(), z);
  if ((flags & D3DCLEAR_STENCIL) != 0) {
    // Stencil values are one byte, so the cast keeps the low 8 bits: 0x1FF clears to 0xFF.
    std::fill(depth->Stencil().begin(), depth->Stencil().end(), static_cast<uint8_t>(stencil));
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Draw(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT vertexCount,
                               UINT primitiveCount, const uint8_t* indices, D3DFORMAT indexFormat,
                               const uint8_t* vertices, UINT vertexBytes, UINT stride, bool indexed) {
  if (!m_bInScene) return D3DERR_INVALIDCALL;
  // A lost device accepts draws and does nothing; effect passes are recorded only,
  // unless the pass bound programs of its own. Once the process is asked to quit nothing
  // more is rasterised either: no later frame is shown, and the rest of a level frame
  // (seconds of drawing on a loaded machine) would only hold the ordered shutdown back.
  const bool rasterises = m_eState == Kovan_GfxDeviceState::Operational && !Kovan_Process_IsQuitRequested() &&
                          (m_pxEffect == nullptr || m_xPipeline.vertexShader != nullptr);
  // Routines are looked up only for draws that would really run, so a draw on a lost device never
  // counts towards missingRoutineDraws.
  const std::string* missing = rasterises ? Kovan_Gfx_MissingRoutine(m_xPipeline) : nullptr;
  // Has to come before LogDraw, so that the record shows the constants the draw will use and not
  // those left by the previous pass.
  if (rasterises) LoadEffectConstants();
  LogDraw(type, primitiveCount, vertexCount, indexed, missing != nullptr);
  if (missing != nullptr) NoteMissingRoutine(*missing);
  // A dropped draw is still a success to the caller. Its traces are the log record and, where no
  // routine was found, the counter and error from NoteMissingRoutine.
  if (!rasterises || missing != nullptr) return D3D_OK;
  const UINT count = IndexCount(type, primitiveCount);
  std::vector<uint32_t> order(count);
  for (UINT i = 0; i < count; ++i) {
    // The sum is done in 64 bits because baseVertex is signed and an index may use all 32 bits.
    // Without an index list the vertices are simply numbered 0, 1, 2 and so on from baseVertex.
    int64_t index = i;
    if (indices != nullptr) {
      // Indices are put together byte by byte, so the caller's pointer needs no alignment. The top
      // byte is made unsigned before the shift, which keeps an index of 0x80000000 or more
      // positive when it is widened.
      index =
          indexFormat == D3DFMT_INDEX32
              ? static_cast<int64_t>(indices[i * 4] | (indices[i * 4 + 1] << 8) | (indices[i * 4 + 2] << 16) |
                                     (static_cast<uint32_t>(indices[i * 4 + 3]) << 24))
              : static_cast<int64_t>(indices[i * 2] | (indices[i * 2 + 1] << 8));
    }
    index += baseVertex;
    // A base of -4 with index 3 gives -1 and is refused. The whole list is resolved before the
    // first triangle is drawn, so a bad index never leaves half a draw behind.
    if (index < 0) return D3DERR_INVALIDCALL;
    order[i] = static_cast<uint32_t>(index);
  }
  Kovan_GfxVertexSource source;
  // Vertices passed by pointer take the place of stream 0 and leave the other streams empty. This
  // path goes straight to rasterising, so instancing settings have no influence on it.
  if (vertices != nullptr) {
    source.data[0] = vertices;
    source.bytes[0] = vertexBytes;
    source.stride[0] = stride;
    RasteriseOrHand(source, type, order.data(), count);
    return D3D_OK;
  }
  for (UINT s = 0; s < Kovan_D3D_MaxStreams; ++s) {
    const Stream& stream = m_xPipeline.streams[s];
    // Streams without a buffer, or with an offset past its end, stay empty in the source. An
    // offset equal to the size is let through and gives 0 readable bytes, and the subtraction
    // below cannot wrap.
    if (stream.buffer == nullptr || stream.offset > stream.buffer->Size()) continue;
    source.data[s] = stream.buffer->Data() + stream.offset;
    source.bytes[s] = stream.buffer->Size() - stream.offset;
    source.stride[s] = stream.stride;
  }
  DrawInstances(source, type, order.data(), count, indexed);
  return D3D_OK;
}

namespace {

// Each parameter of the table that the pass has, copied into the registers from its first on.
void LoadBoundParameters(const Kovan_GfxEffectContext& effect, const std::vector<Kovan_GfxConstantBinding>& table,
                         std::vector<float>* registers) {
  for (const Kovan_GfxConstantBinding& binding : table) {
    const auto parameter = std::find_if(effect.parameters.begin(), effect.parameters.end(),
                                        [&](const Kovan_GfxLoggedParameter& p) { return p.name == binding.parameter; });
    // A parameter the pass does not have leaves its registers as they were, whether set by the
    // application or by an earlier pass.
    if (parameter == effect.parameters.end()) continue;
    const size_t first = static_cast<size_t>(binding.first) * 4;
    if (first >= registers->size()) continue;
    // Registers hold 4 floats each, and a parameter that runs past the end is cut short. With 1024
    // floats, a 16-float matrix bound at register 254 starts at float 1016, and only its first 8
    // values are copied.
    const size_t count = std::min(parameter->values.size(), registers->size() - first);
    std::copy_n(parameter->values.begin(), count, registers->begin() + static_cast<std::ptrdiff_t>(first));
  }
}

}  // namespace

void IDirect3DDevice9::LoadEffectConstants() {
  // Bridges effect parameters, known by name, to the numbered registers that shader routines read.
  // The tables are looked up by routine name, separately for each shader. The values are written
  // into the pipeline itself, so they replace what the constant setters stored there and remain
  // after the draw.
  if (m_pxEffect == nullptr) return;
  const std::vector<Kovan_GfxConstantBinding>* vertex =
      m_xPipeline.vertexShader != nullptr ? Kovan_Gfx_FindVertexConstants(m_xPipeline.vertexShader->RoutineName())
                                          : nullptr;
  if (vertex != nullptr) LoadBoundParameters(*m_pxEffect, *vertex, &m_xPipeline.vertexConstants);
  const std::vector<Kovan_GfxConstantBinding>* pixel =
      m_xPipeline.pixelShader != nullptr ? Kovan_Gfx_FindPixelConstants(m_xPipeline.pixelShader->RoutineName())
                                         : nullptr;
  if (pixel != nullptr) LoadBoundParameters(*m_pxEffect, *pixel, &m_xPipeline.pixelConstants);
}

// With stream 0's frequency set to indexed data the geometry is drawn once an instance,
// and every instance-data stream hands each instance its own element (read at any
// vertex index: a stride of 0 from the instance's element). Without it, one draw.
void IDirect3DDevice9::DrawInstances(const Kovan_GfxVertexSource& streams, D3DPRIMITIVETYPE type,
                                     const uint32_t* order, UINT count, bool indexed) {
  const UINT geometry = m_xPipeline.streams[0].frequency;
  // Instancing needs an index list as well as the flag. A non-indexed draw with the flag still set
  // on stream 0 is drawn once.
  const bool instanced = indexed && (geometry & D3DSTREAMSOURCE_INDEXEDDATA) != 0;
  const UINT instances = instanced ? geometry & ~D3DSTREAMSOURCE_INDEXEDDATA : 1;
  // A working copy: streams that are not per instance keep the same data every time round, and the
  // per-instance ones are recomputed from the untouched original.
  Kovan_GfxVertexSource source = streams;
  for (UINT instance = 0; instance < instances; ++instance) {
    // Stream 0 is left out because its frequency carries the instance count. The instanced flag in
    // the condition skips the loop entirely for ordinary draws.
    for (UINT s = 1; s < Kovan_D3D_MaxStreams && instanced; ++s) {
      if ((m_xPipeline.streams[s].frequency & D3DSTREAMSOURCE_INSTANCEDATA) == 0 || streams.data[s] == nullptr) continue;
      // Multiplied in 64 bits so that a large instance number cannot wrap back into the buffer.
      // With 40 bytes and a stride of 16, instance 2 skips 32 and has 8 bytes left, while instance
      // 3 would skip 48 and gets an empty stream instead.
      const uint64_t skip = static_cast<uint64_t>(instance) * streams.stride[s];
      source.data[s] = skip <= streams.bytes[s] ? streams.data[s] + skip : nullptr;
      source.bytes[s] = skip <= streams.bytes[s] ? streams.bytes[s] - static_cast<UINT>(skip) : 0;
      // A stride of 0 makes every vertex index read the same element, the one belonging to this
      // instance.
      source.stride[s] = 0;
    }
    RasteriseOrHand(source, type, order, count);
  }
}

void IDirect3DDevice9::RasteriseOrHand(const Kovan_GfxVertexSource& source, D3DPRIMITIVETYPE type,
                                       const uint32_t* order, UINT count) {
  Kovan_GfxDrawBackend* backend = Kovan_Gfx_AttachedBackend();
  // The backend may decline a draw by returning false, and the software rasteriser then takes it.
  // Only that path adds to m_uPixelsWritten, so the count says nothing about draws a backend
  // accepted.
  if (backend != nullptr && backend->Draw(m_xPipeline, source, type, order, count)) return;
  m_uPixelsWritten += Kovan_Gfx_Rasterise(m_xPipeline, source, type, order, count);
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  // Travels through Draw without an index list, so startVertex serves as the base: start 10 with 2
  // listed triangles reads vertices 10 to 15.
  return Draw(type, static_cast<int32_t>(startVertex), IndexCount(type, primitiveCount), primitiveCount,
              nullptr, D3DFMT_INDEX16, nullptr, 0, 0, false);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT,
                                               UINT vertexCount, UINT startIndex, UINT primitiveCount) {
  IDirect3DIndexBuffer9* buffer = m_xPipeline.indices;
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  const UINT size = buffer->Format() == D3DFMT_INDEX32 ? 4 : 2;
  // Computed in 64 bits so that a large startIndex cannot wrap below the buffer size. Starting at
  // index 30, 4 listed triangles with 16-bit indices need (30 + 12) * 2 = 84 bytes. Only the reach
  // into the index buffer is checked here; the extent of the vertex data goes along in the
  // source's byte counts.
  const uint64_t end = (static_cast<uint64_t>(startIndex) + IndexCount(type, primitiveCount)) * size;
  if (end > buffer->Size()) return D3DERR_INVALIDCALL;
  return Draw(type, baseVertex, vertexCount, primitiveCount,
              buffer->Data() + static_cast<size_t>(startIndex) * size, buffer->Format(), nullptr, 0, 0, true);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride) {
  // The vertices are read during this call and the pointer is not stored, so the caller may reuse
  // the memory as soon as it returns.
  if (vertices == nullptr || stride == 0) return D3DERR_INVALIDCALL;
  const UINT count = IndexCount(type, primitiveCount);
  return Draw(type, 0, count, primitiveCount, nullptr, D3DFMT_INDEX16, static_cast<const uint8_t*>(vertices),
              count * stride, stride, false);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT, UINT vertexCount,
                                                 UINT primitiveCount, const void* indices,
                                                 D3DFORMAT indexFormat, const void* vertices, UINT stride) {
  if (vertices == nullptr || indices == nullptr || stride == 0) return D3DERR_INVALIDCALL;
  return Draw(type, 0, vertexCount, primitiveCount, static_cast<const uint8_t*>(indices), indexFormat,
              static_cast<const uint8_t*>(vertices), vertexCount * stride, stride, true);
}

// ---- States

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= Kovan_D3D_RenderStateCount) return D3DERR_INVALIDCALL;
  // Counts accepted calls, including those that set the value already in place. Refused calls have
  // returned before this, and the other counting setters work the same way.
  ++Kovan_Gfx_GetControl().renderStateSets;
  m_xPipeline.renderStates[state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= Kovan_D3D_RenderStateCount || value == nullptr) return D3DERR_INVALIDCALL;
  *value = m_xPipeline.renderStates[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) {
  // Sampler and state index a two-dimensional table, so both must be in range before the write.
  if (sampler >= Kovan_D3D_SamplerCount || state >= Kovan_D3D_SamplerStateCount) return D3DERR_INVALIDCALL;
  ++Kovan_Gfx_GetControl().samplerStateSets;
  m_xPipeline.samplerStates[sampler][state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value) {
  if (sampler >= Kovan_D3D_SamplerCount || state >= Kovan_D3D_SamplerStateCount || value == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *value = m_xPipeline.samplerStates[sampler][state];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
  // Stages have their own count, taken from the table itself, apart from the number of samplers.
  if (stage >= m_xPipeline.stageStates.size() || state >= Kovan_D3D_TextureStageStateCount)
    return D3DERR_INVALIDCALL;
  ++Kovan_Gfx_GetControl().textureStageStateSets;
  m_xPipeline.stageStates[stage][state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) {
  if (stage >= m_xPipeline.stageStates.size() || state >= Kovan_D3D_TextureStageStateCount ||
      value == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *value = m_xPipeline.stageStates[stage][state];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  if (stage >= Kovan_D3D_SamplerCount) return D3DERR_INVALIDCALL;
  ++Kovan_Gfx_GetControl().textureSets;
  // No reference is taken, so binding a texture does not keep it alive. If it is destroyed while
  // bound, OnResourceDestroyed empties the slot.
  m_xPipeline.textures[stage] = texture;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (stage >= Kovan_D3D_SamplerCount) return D3DERR_INVALIDCALL;
  // An empty stage gives null and D3D_OK, unlike the target getters, which report D3DERR_NOTFOUND.
  return HandOut(m_xPipeline.textures[stage], texture);
}

namespace {
D3DMATRIX* TransformSlot(IDirect3DDevice9::Pipeline& pipeline, D3DTRANSFORMSTATETYPE state) {
  switch (state) {
    case D3DTS_WORLD:
      return &pipeline.world;
    case D3DTS_VIEW:
      return &pipeline.view;
    case D3DTS_PROJECTION:
      return &pipeline.projection;
    // Null marks a transform that has no storage. SetTransform drops such a matrix and still
    // succeeds, and GetTransform answers identity, so a texture transform does not read back as it
    // was set.
    default:
      return nullptr;
  }
}
}  // namespace

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  D3DMATRIX* slot = TransformSlot(m_xPipeline, state);
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  if (slot != nullptr) *slot = *matrix;  // texture transforms are accepted and not used
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  D3DMATRIX* slot = TransformSlot(m_xPipeline, state);
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  *matrix = slot != nullptr ? *slot : Identity();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  // Stored as given. Setting target 0 later overwrites it, so a caller that changes targets must
  // set its viewport and scissor afterwards.
  m_xPipeline.viewport = *viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  *viewport = m_xPipeline.viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect) {
  if (rect == nullptr) return D3DERR_INVALIDCALL;
  m_xPipeline.scissor = *rect;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect) {
  if (rect == nullptr) return D3DERR_INVALIDCALL;
  *rect = m_xPipeline.scissor;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material) {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  m_xPipeline.material = *material;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material) {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  *material = m_xPipeline.material;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                          UINT stride) {
  if (stream >= Kovan_D3D_MaxStreams) return D3DERR_INVALIDCALL;
  // The frequency is deliberately not part of this call: it stays as SetStreamSourceFreq left it,
  // even when another buffer is bound. After an instanced draw the caller has to set it back to 1.
  Stream& bound = m_xPipeline.streams[stream];
  bound.buffer = buffer;
  bound.offset = offset;
  bound.stride = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSourceFreq(UINT stream, UINT setting) {
  // A frequency of 0 is refused. A value of 1 is the ordinary setting, and the flagged values are
  // read by DrawInstances.
  if (stream >= Kovan_D3D_MaxStreams || setting == 0) return D3DERR_INVALIDCALL;
  m_xPipeline.streams[stream].frequency = setting;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSourceFreq(UINT stream, UINT* setting) {
  if (stream >= Kovan_D3D_MaxStreams || setting == nullptr) return D3DERR_INVALIDCALL;
  *setting = m_xPipeline.streams[stream].frequency;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                          UINT* stride) {
  if (stream >= Kovan_D3D_MaxStreams || offset == nullptr || stride == nullptr) return D3DERR_INVALIDCALL;
  *offset = m_xPipeline.streams[stream].offset;
  *stride = m_xPipeline.streams[stream].stride;
  // Offset and stride have already been written by now, so they are filled in even if HandOut then
  // refuses a null buffer pointer.
  return HandOut(m_xPipeline.streams[stream].buffer, buffer);
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* indices) {
  m_xPipeline.indices = indices;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** indices) {
  return HandOut(m_xPipeline.indices, indices);
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
  // Setting a flexible vertex format replaces the declaration, as on the platform.
  m_xPipeline.fvf = fvf;
  m_xPipeline.declaration = nullptr;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf) {
  if (fvf == nullptr) return D3DERR_INVALIDCALL;
  *fvf = m_xPipeline.fvf;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  m_xPipeline.declaration = declaration;
  // Format code and declaration exclude each other: a real declaration clears the code, and SetFVF
  // clears the declaration. Binding null leaves the code alone, so a format set before stays in
  // force.
  if (declaration != nullptr) m_xPipeline.fvf = 0;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
  return HandOut(m_xPipeline.declaration, declaration);
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
  // Vertex and pixel shaders share this one counter.
  ++Kovan_Gfx_GetControl().shaderSets;
  m_xPipeline.vertexShader = shader;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexShader(IDirect3DVertexShader9** shader) {
  return HandOut(m_xPipeline.vertexShader, shader);
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader) {
  ++Kovan_Gfx_GetControl().shaderSets;
  m_xPipeline.pixelShader = shader;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetPixelShader(IDirect3DPixelShader9** shader) {
  return HandOut(m_xPipeline.pixelShader, shader);
}

namespace {
template <typename Registers>
HRESULT CopyConstants(Registers& registers, UINT first, const typename Registers::value_type* data, UINT count,
                      bool store, typename Registers::value_type* out) {
  // Serves both directions: store decides which of the two pointers must be valid, and the other
  // is ignored. The range is counted in registers of 4 values, so with 1024 values, first 250
  // takes a count of 6 but not 7. The 64-bit sum stops a first of 0xFFFFFFFF with count 2 from
  // wrapping to 1 and passing.
  if ((store ? data == nullptr : out == nullptr) ||
      static_cast<uint64_t>(first) + count > registers.size() / 4) {
    return D3DERR_INVALIDCALL;
  }
  auto* slot = registers.data() + static_cast<size_t>(first) * 4;
  if (store) {
    std::copy(data, data + static_cast<size_t>(count) * 4, slot);
  } else {
    std::copy(slot, slot + static_cast<size_t>(count) * 4, out);
  }
  return D3D_OK;
}
}  // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT first, const float* data, UINT count) {
  return CopyConstants(m_xPipeline.vertexConstants, first, data, count, true, nullptr);
}

HRESULT IDirect3DDevice9::GetVertexShaderConstantF(UINT first, float* data, UINT count) {
  return CopyConstants(m_xPipeline.vertexConstants, first, nullptr, count, false, data);
}

HRESULT IDirect3DDevice9::SetVertexShaderConstantI(UINT first, const int* data, UINT count) {
  return CopyConstants(m_xPipeline.vertexIntConstants, first, data, count, true, nullptr);
}

HRESULT IDirect3DDevice9::GetVertexShaderConstantI(UINT first, int* data, UINT count) {
  return CopyConstants(m_xPipeline.vertexIntConstants, first, nullptr, count, false, data);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT first, const float* data, UINT count) {
  return CopyConstants(m_xPipeline.pixelConstants, first, data, count, true, nullptr);
}

HRESULT IDirect3DDevice9::GetPixelShaderConstantF(UINT first, float* data, UINT count) {
  return CopyConstants(m_xPipeline.pixelConstants, first, nullptr, count, false, data);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantB(UINT first, const BOOL* data, UINT count) {
  // Boolean registers hold a single value each, so first and count index the array directly,
  // without the factor of 4 used for float and integer constants.
  std::array<BOOL, Kovan_D3D_PixelBoolConstantCount>& registers = m_xPipeline.pixelBoolConstants;
  if (data == nullptr || static_cast<uint64_t>(first) + count > registers.size()) return D3DERR_INVALIDCALL;
  // A shader tests a boolean register for zero, so any non-zero value reads as TRUE.
  for (UINT i = 0; i < count; ++i) registers[first + i] = data[i] != 0 ? 1 : 0;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetPixelShaderConstantB(UINT first, BOOL* data, UINT count) {
  const std::array<BOOL, Kovan_D3D_PixelBoolConstantCount>& registers = m_xPipeline.pixelBoolConstants;
  if (data == nullptr || static_cast<uint64_t>(first) + count > registers.size()) return D3DERR_INVALIDCALL;
  // Values come back normalised: a register set with 5 reads as 1.
  std::copy(registers.begin() + first, registers.begin() + first + count, data);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSoftwareVertexProcessing(BOOL software) {
  // Only a mixed device may switch.
  if ((m_uBehaviour & D3DCREATE_MIXED_VERTEXPROCESSING) == 0) return D3DERR_INVALIDCALL;
  // Kept in the pipeline, so a Reset brings it back to the default along with the other states.
  m_xPipeline.softwareVertexProcessing = software;
  return D3D_OK;
}

BOOL IDirect3DDevice9::GetSoftwareVertexProcessing() { return m_xPipeline.softwareVertexProcessing; }
