/*
 * Stores the device's surfaces, textures, buffers, queries and swap chain in ordinary memory,
 * behind the Direct3D 9 interfaces. A texture builds its surfaces through one shared level
 * container, and those surfaces pass reference counting up to the texture, so a level and its
 * texture live and die together. Texel bits pass from LockRect to the readers: locking drops the
 * decoded copy, and DecodedTexels rebuilds it on demand. Where a draw backend holds newer pixels,
 * lock and read paths first pull them back through FetchFromCard. Buffers and surfaces follow a
 * strict lock, then unlock order, and queries need Issue with the end flag before GetData yields a
 * result.
 */
#include "platform/gfx/Kovan_D3D9Resources.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "platform/gfx/Kovan_GfxPresentSink.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"
#include "platform/process/Kovan_ProcessSignals.h"

Kovan_D3D9Resource::Kovan_D3D9Resource(IDirect3DDevice9* device, D3DPOOL pool, Ownership ownership)
    : m_pxDevice(device), m_ePool(pool), m_eOwnership(ownership) {
  // An owned resource takes no device reference and is not reported to the device; its owner
  // answers for it. The destructor tests the same flag, so the two stay balanced.
  if (m_eOwnership == Ownership::Owned) return;
  m_pxDevice->AddRef();
  m_pxDevice->OnResourceCreated(pool);
}

Kovan_D3D9Resource::~Kovan_D3D9Resource() {
  if (m_eOwnership == Ownership::Owned) return;
  // The device is told first, because the Release after it may drop the last reference and destroy
  // the device.
  m_pxDevice->OnResourceDestroyed(this, m_ePool);
  m_pxDevice->Release();
}

UINT Kovan_D3D9Resource::AddRef() { return ++m_uReferences; }

// The count is kept in a local because the object, and its counter with it, may be gone after the
// delete.
UINT Kovan_D3D9Resource::Release() {
  const UINT left = --m_uReferences;
  if (left == 0) delete this;
  return left;
}

HRESULT Kovan_D3D9Resource::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  // The caller gets its own reference and has to release it.
  m_pxDevice->AddRef();
  *device = m_pxDevice;
  return D3D_OK;
}

// Gives 0 for block-compressed formats and for formats not listed. LockRect relies on that 0 to
// recognise block layouts, so giving a compressed format a size here would break its offsets.
UINT Kovan_D3D9_BytesPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8:
    case D3DFMT_L8:
      return 1;
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_D16:
    case D3DFMT_R16F:
    case D3DFMT_INDEX16:
      return 2;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_INDEX32:
      return 4;
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
      return 8;
    case D3DFMT_A32B32G32R32F:
      return 16;
    default:
      return 0;
  }
}

namespace {
// Bytes of one 4x4 texel block, or 0 when the format is not stored in blocks.
UINT BlockBytes(D3DFORMAT format) {
  if (format == D3DFMT_DXT1) return 8;
  if (format == D3DFMT_DXT3 || format == D3DFMT_DXT5) return 16;
  return 0;
}
}  // namespace

// Rows are tightly packed, with no alignment padding: an R8G8B8 row of 5 pixels takes 15 bytes.
// Block formats round up to whole blocks, so a DXT1 row of 5 texels takes (5 + 3) / 4 = 2 blocks,
// 16 bytes. The minimum of one block holds even for width 0, which LockRect has to allow for.
UINT Kovan_D3D9_RowPitch(D3DFORMAT format, UINT width) {
  const UINT block = BlockBytes(format);
  if (block != 0) return std::max(1u, (width + 3) / 4) * block;
  return width * Kovan_D3D9_BytesPerPixel(format);
}

// Counts stored rows, not pixel rows: a DXT level 8 texels high has 2. Pitch times this count is
// the size of a surface's storage.
UINT Kovan_D3D9_RowCount(D3DFORMAT format, UINT height) {
  return BlockBytes(format) != 0 ? std::max(1u, (height + 3) / 4) : height;
}

bool Kovan_D3D9_IsDepthFormat(D3DFORMAT format) {
  return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D32;
}

DWORD IDirect3DBaseTexture9::SetLOD(DWORD lod) {
  const DWORD previous = m_uLod;
  // Only managed textures keep a level of detail; for other pools the call changes nothing and
  // returns 0.
  if (GetPool() != D3DPOOL_MANAGED) return 0;
  const DWORD levels = GetLevelCount();
  // Clamped to the last level: asking for 5 on a texture of 4 levels stores 3. The test for 0
  // levels keeps `levels - 1` from wrapping round.
  m_uLod = levels == 0 ? 0 : std::min<DWORD>(lod, levels - 1);
  return previous;
}

// Levels down to and including 1x1, halving with rounding down and holding the shorter side at 1:
// 5x3, 2x1, 1x1 gives 3.
UINT Kovan_D3D9_FullMipCount(UINT width, UINT height) {
  UINT levels = 1;
  while (width > 1 || height > 1) {
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
    ++levels;
  }
  return levels;
}

// ---- Surfaces

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc,
                                     Kovan_D3D9Resource* owner)
    : Kovan_D3D9Resource(device, desc.Pool, owner != nullptr ? Ownership::Owned : Ownership::Standalone),
      m_xDesc(desc),
      m_pxOwner(owner),
      m_uPitch(Kovan_D3D9_RowPitch(desc.Format, desc.Width)) {
  // A depth surface keeps one float depth and one stencil value per pixel beside its raw bits.
  // They start at 1.0, the far end of the depth range, and 0.
  const size_t pixels = static_cast<size_t>(desc.Width) * desc.Height;
  if (Kovan_D3D9_IsDepthFormat(desc.Format)) {
    m_afDepth.assign(pixels, 1.0f);
    m_auStencil.assign(pixels, 0);
  }
  m_axBits.assign(static_cast<size_t>(m_uPitch) * Kovan_D3D9_RowCount(desc.Format, desc.Height), 0);
}

// A surface with an owner has no life of its own: its references count on the owner, so holding a
// mip level keeps the whole texture alive. Release must forward in the same way, or the counts
// would drift apart.
UINT IDirect3DSurface9::AddRef() {
  return m_pxOwner != nullptr ? m_pxOwner->AddRef() : Kovan_D3D9Resource::AddRef();
}

UINT IDirect3DSurface9::Release() {
  return m_pxOwner != nullptr ? m_pxOwner->Release() : Kovan_D3D9Resource::Release();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = m_xDesc;
  return D3D_OK;
}

IDirect3DSurface9::~IDirect3DSurface9() {
  // The backend may know the surface by its address, so it is told before that address can be
  // reused.
  if (Kovan_GfxDrawBackend* backend = Kovan_Gfx_AttachedBackend()) backend->Forget(this);
}

// Brings the bits up to date when the backend's copy is the newer one. It is const because plain
// readers such as ReadPixel need it too.
void IDirect3DSurface9::FetchFromCard() const {
  if (!m_bCardNewer) return;
  // Cleared before the read-back, so that a ReadBack which comes round to this function again
  // returns at once instead of recursing.
  m_bCardNewer = false;
  Kovan_GfxDrawBackend* backend = Kovan_Gfx_AttachedBackend();
  if (backend != nullptr) backend->ReadBack(const_cast<IDirect3DSurface9*>(this));
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  // One lock at a time: a second LockRect fails until UnlockRect is called.
  if (locked == nullptr || m_bLocked) return D3DERR_INVALIDCALL;
  // Must come before the pointer is handed out. A partial write would otherwise land on stale
  // bits, and a later read-back could overwrite it.
  FetchFromCard();
  ++m_uVersion;
  UINT x = 0;
  UINT y = 0;
  if (rect != nullptr) {
    // The rectangle must be non-empty and lie wholly inside the surface; right and bottom are
    // exclusive, so they may equal the width and height.
    const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right &&
                        rect->top < rect->bottom && static_cast<UINT>(rect->right) <= m_xDesc.Width &&
                        static_cast<UINT>(rect->bottom) <= m_xDesc.Height;
    if (!inside) return D3DERR_INVALIDCALL;
    x = static_cast<UINT>(rect->left);
    y = static_cast<UINT>(rect->top);
  }
  // The pitch of a row x pixels wide is also the byte offset of column x, and the row count of
  // height y is the index of row y. In DXT1, x = 8 and y = 4 give 16 bytes into block row 1. At x
  // = 0 or y = 0 the minimum of one block would skip a block, so the address below uses 0 there
  // for block formats.
  const UINT rowBytes = Kovan_D3D9_RowPitch(m_xDesc.Format, x);
  const UINT row = Kovan_D3D9_RowCount(m_xDesc.Format, y);
  const bool blocks = Kovan_D3D9_BytesPerPixel(m_xDesc.Format) == 0;
  m_xDecoded.current = false;
  locked->Pitch = static_cast<int32_t>(m_uPitch);
  locked->pBits = m_axBits.data() + static_cast<size_t>(blocks && y == 0 ? 0 : row) * m_uPitch +
                  (blocks && x == 0 ? 0 : rowBytes);
  m_bLocked = true;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!m_bLocked) return D3DERR_INVALIDCALL;
  m_bLocked = false;
  // Dropped a second time because a decode made while the surface was locked may have caught
  // half-written texels.
  m_xDecoded.current = false;
  return D3D_OK;
}

uint32_t IDirect3DSurface9::ReadPixel(UINT x, UINT y) const {
  // Gives 0 outside the surface and for formats other than the two 8-bit targets and the
  // half-float one, so 0 does not prove a black pixel.
  if (x >= m_xDesc.Width || y >= m_xDesc.Height) return 0;
  FetchFromCard();
  if (m_xDesc.Format == D3DFMT_A16B16G16R16F)
    return Kovan_Gfx_HalfTexelWord(m_axBits.data() + static_cast<size_t>(y) * m_uPitch +
                                   static_cast<size_t>(x) * kKovanGfxHalfTexelBytes);
  if (m_xDesc.Format != D3DFMT_A8R8G8B8 && m_xDesc.Format != D3DFMT_X8R8G8B8) return 0;
  // Bytes lie blue, green, red, alpha: 10 20 30 FF in hex reads as 0xFF302010. The top byte of an
  // X8R8G8B8 pixel comes back as stored, whereas DecodedTexels forces it opaque.
  const uint8_t* p = m_axBits.data() + static_cast<size_t>(y) * m_uPitch + static_cast<size_t>(x) * 4;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

const IDirect3DSurface9::Decoded& IDirect3DSurface9::DecodedTexels() {
  FetchFromCard();
  // Double-checked: the acquire load pairs with the release store at the end, so a thread that
  // sees the flag set also sees the finished texels. The second test, under the mutex, keeps
  // threads that waited from decoding again.
  if (m_xDecoded.current.load(std::memory_order_acquire)) return m_xDecoded;
  const std::lock_guard<std::mutex> decoding(m_xDecoding);
  if (m_xDecoded.current.load(std::memory_order_relaxed)) return m_xDecoded;
  const UINT width = m_xDesc.Width, height = m_xDesc.Height;
  m_xDecoded.texels.resize(static_cast<size_t>(width) * height);
  for (UINT y = 0; y < height; ++y) {
    uint32_t* row = m_xDecoded.texels.data() + static_cast<size_t>(y) * width;
    const uint8_t* bits = m_axBits.data() + static_cast<size_t>(y) * m_uPitch;
    // The targets' formats, sampled again after every pass that draws them, hold their words
    // as they are (the fetch's, row by row).
    if (m_xDesc.Format == D3DFMT_A8R8G8B8 || m_xDesc.Format == D3DFMT_X8R8G8B8) {
      std::memcpy(row, bits, static_cast<size_t>(width) * sizeof(uint32_t));
      if (m_xDesc.Format == D3DFMT_X8R8G8B8)
        for (UINT x = 0; x < width; ++x) row[x] |= 0xFF000000u;
      continue;
    }
    for (UINT x = 0; x < width; ++x) row[x] = Kovan_GfxTexel_Fetch(m_xDesc.Format, m_axBits.data(), m_uPitch, x, y);
  }
  const std::vector<uint32_t>& texels = m_xDecoded.texels;
  // True when every texel has the same word; it also holds for a surface without texels, where the
  // predicate never runs.
  m_xDecoded.uniform =
      std::all_of(texels.begin(), texels.end(), [&](uint32_t t) { return t == texels.front(); });
  // Must stay the last write, since readers use the texels without the mutex once they see it.
  m_xDecoded.current.store(true, std::memory_order_release);
  return m_xDecoded;
}

// ---- Textures

Kovan_D3D9TextureLevels::~Kovan_D3D9TextureLevels() {
  // Deletes directly rather than through Release, which would forward to the owner that is being
  // destroyed.
  for (IDirect3DSurface9* surface : m_apxSurfaces) delete surface;
}

// Surfaces are stored face by face, each face's levels from largest to smallest, the order Get's
// index relies on. `levels` is taken as given, so the caller must already have settled the count;
// sizes stop shrinking at 1.
void Kovan_D3D9TextureLevels::Build(IDirect3DDevice9* device, Kovan_D3D9Resource* owner, UINT faces,
                                    UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                    D3DPOOL pool) {
  m_uLevels = levels;
  for (UINT face = 0; face < faces; ++face) {
    UINT w = width;
    UINT h = height;
    for (UINT level = 0; level < levels; ++level) {
      D3DSURFACE_DESC desc;
      desc.Format = format;
      desc.Usage = usage;
      desc.Pool = pool;
      desc.Width = w;
      desc.Height = h;
      m_apxSurfaces.push_back(new IDirect3DSurface9(device, desc, owner));
      w = std::max(1u, w / 2);
      h = std::max(1u, h / 2);
    }
  }
}

IDirect3DSurface9* Kovan_D3D9TextureLevels::Get(UINT face, UINT level) {
  const size_t index = static_cast<size_t>(face) * m_uLevels + level;
  // With 3 levels, face 2 level 1 is entry 7. The level needs its own test: level 3 of face 0
  // would otherwise land on level 0 of face 1.
  if (level >= m_uLevels || index >= m_apxSurfaces.size()) return nullptr;
  return m_apxSurfaces[index];
}

namespace {
// GetSurfaceLevel and its cube twin hand out a referenced level.
HRESULT HandOut(IDirect3DSurface9* level, IDirect3DSurface9** out) {
  if (out == nullptr || level == nullptr) return D3DERR_INVALIDCALL;
  // For a texture's level this raises the texture's count, so the caller's Release on the surface
  // gives back a reference to the texture.
  level->AddRef();
  *out = level;
  return D3D_OK;
}

// Turns the null that Get returns for a bad face or level into an error code, so the texture
// methods need no check of their own.
HRESULT LockLevel(IDirect3DSurface9* level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return level == nullptr ? D3DERR_INVALIDCALL : level->LockRect(locked, rect, flags);
}

HRESULT UnlockLevel(IDirect3DSurface9* level) {
  return level == nullptr ? D3DERR_INVALIDCALL : level->UnlockRect();
}
}  // namespace

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(device, pool, Ownership::Standalone) {
  m_xLevels.Build(device, this, 1, width, height, levels, usage, format, pool);
}

IDirect3DSurface9* IDirect3DTexture9::Level(UINT face, UINT level) {
  return face == 0 ? m_xLevels.Get(0, level) : nullptr;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  IDirect3DSurface9* surface = m_xLevels.Get(0, level);
  return surface == nullptr ? D3DERR_INVALIDCALL : surface->GetDesc(desc);
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  return HandOut(m_xLevels.Get(0, level), surface);
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return LockLevel(m_xLevels.Get(0, level), locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) { return UnlockLevel(m_xLevels.Get(0, level)); }

IDirect3DCubeTexture9::IDirect3DCubeTexture9(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(device, pool, Ownership::Standalone) {
  m_xLevels.Build(device, this, 6, edge, edge, levels, usage, format, pool);
}

IDirect3DSurface9* IDirect3DCubeTexture9::Level(UINT face, UINT level) {
  return face < 6 ? m_xLevels.Get(face, level) : nullptr;
}

HRESULT IDirect3DCubeTexture9::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                                 IDirect3DSurface9** surface) {
  return HandOut(Level(face, level), surface);
}

HRESULT IDirect3DCubeTexture9::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                                        const RECT* rect, DWORD flags) {
  return LockLevel(Level(face, level), locked, rect, flags);
}

HRESULT IDirect3DCubeTexture9::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  return UnlockLevel(Level(face, level));
}

// ---- Buffers

Kovan_D3D9Buffer::Kovan_D3D9Buffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DPOOL pool)
    : Kovan_D3D9Resource(device, pool, Ownership::Standalone), m_axData(length, 0), m_uUsage(usage) {}

HRESULT Kovan_D3D9Buffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (data == nullptr || m_bLocked) return D3DERR_INVALIDCALL;
  const UINT total = Size();
  // Testing the offset first keeps `total - offset` from wrapping, and subtracting avoids an
  // overflow in offset + size. In a buffer of 100 bytes, offset 60 takes size 40 but not 41. Size
  // 0 passes with any offset up to the end.
  if (offset > total || (size != 0 && size > total - offset)) return D3DERR_INVALIDCALL;
  m_bLocked = true;
  m_uLastLockFlags = flags;
  *data = m_axData.data() + offset;
  return D3D_OK;
}

HRESULT Kovan_D3D9Buffer::Unlock() {
  if (!m_bLocked) return D3DERR_INVALIDCALL;
  m_bLocked = false;
  return D3D_OK;
}

// ---- Declarations

HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
  if (count == nullptr) return D3DERR_INVALIDCALL;
  // One more than the stored elements, for the end marker. Passing null elements asks for the
  // count alone; otherwise the array must have room for this many.
  const UINT total = static_cast<UINT>(m_axElements.size()) + 1;
  if (elements != nullptr) {
    std::copy(m_axElements.begin(), m_axElements.end(), elements);
    elements[total - 1] = D3DDECL_END;
  }
  *count = total;
  return D3D_OK;
}

// ---- Queries

DWORD IDirect3DQuery9::GetDataSize() const {
  switch (m_eType) {
    case D3DQUERYTYPE_EVENT:
      return sizeof(BOOL);
    case D3DQUERYTYPE_OCCLUSION:
      return sizeof(DWORD);
    default:
      return sizeof(uint64_t);
  }
}

HRESULT IDirect3DQuery9::Issue(DWORD flags) {
  if ((flags & D3DISSUE_BEGIN) != 0) {
    // An occlusion query remembers the device's running pixel count here and subtracts it at the
    // end: 1000 at the start and 1250 at the end give 250. Beginning also withdraws an earlier
    // result, so GetData returns S_FALSE until the next end.
    m_uStart = m_eType == D3DQUERYTYPE_OCCLUSION ? m_pxDevice->PixelsWritten() : 0;
    m_bIssued = false;
  }
  if ((flags & D3DISSUE_END) != 0) {
    if (m_eType == D3DQUERYTYPE_OCCLUSION) m_uResult = m_pxDevice->PixelsWritten() - m_uStart;
    if (m_eType == D3DQUERYTYPE_EVENT) m_uResult = 1;
    if (m_eType == D3DQUERYTYPE_TIMESTAMP) m_uResult = m_pxDevice->FrameCount();
    m_bIssued = true;
  }
  return D3D_OK;
}

HRESULT IDirect3DQuery9::GetData(void* data, DWORD size, DWORD) {
  if (m_pxDevice->State() != Kovan_GfxDeviceState::Operational) return D3DERR_DEVICELOST;
  // S_FALSE means not ready. Once ended, a call with no buffer or size 0 just reports S_OK, which
  // lets a caller poll.
  if (!m_bIssued) return S_FALSE;
  if (data == nullptr || size == 0) return S_OK;
  if (size < GetDataSize()) return D3DERR_INVALIDCALL;
  // Little-endian device words, written byte by byte into the caller's buffer.
  uint8_t* out = static_cast<uint8_t*>(data);
  // Writes only as many low bytes as the query type has: an occlusion result of 0x1234 becomes 34
  // 12 00 00.
  for (DWORD i = 0; i < GetDataSize(); ++i) out[i] = static_cast<uint8_t>(m_uResult >> (8 * i));
  return S_OK;
}

// ---- Swap chains

IDirect3DSwapChain9::IDirect3DSwapChain9(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& parameters)
    : Kovan_D3D9Resource(device, D3DPOOL_DEFAULT, Ownership::Owned) {
  Rebuild(parameters);
}

IDirect3DSwapChain9::~IDirect3DSwapChain9() { delete m_pxBackBuffer; }

void IDirect3DSwapChain9::Rebuild(const D3DPRESENT_PARAMETERS& parameters) {
  delete m_pxBackBuffer;
  // The stored parameters are then corrected to what was really built, so GetPresentParameters
  // reports the actual back buffer: size 0 becomes 1, and an unknown format becomes X8R8G8B8.
  m_xParameters = parameters;
  D3DSURFACE_DESC desc;
  desc.Format = parameters.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : parameters.BackBufferFormat;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.MultiSampleType = parameters.MultiSampleType;
  desc.MultiSampleQuality = parameters.MultiSampleQuality;
  desc.Width = std::max(1u, parameters.BackBufferWidth);
  desc.Height = std::max(1u, parameters.BackBufferHeight);
  m_xParameters.BackBufferWidth = desc.Width;
  m_xParameters.BackBufferHeight = desc.Height;
  m_xParameters.BackBufferFormat = desc.Format;
  // Owned by the chain, so references taken on the back buffer count on the chain.
  m_pxBackBuffer = new IDirect3DSurface9(m_pxDevice, desc, this);
}

HRESULT IDirect3DSwapChain9::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
  // The chain has a single back buffer, so only index 0 exists.
  if (index != 0) return D3DERR_INVALIDCALL;
  return HandOut(m_pxBackBuffer, surface);
}

HRESULT IDirect3DSwapChain9::GetPresentParameters(D3DPRESENT_PARAMETERS* parameters) {
  if (parameters == nullptr) return D3DERR_INVALIDCALL;
  *parameters = m_xParameters;
  return D3D_OK;
}

HRESULT IDirect3DSwapChain9::Present(const RECT*, const RECT*, HWND window, const void*, DWORD) {
  if (m_pxDevice->State() != Kovan_GfxDeviceState::Operational) return D3DERR_DEVICELOST;
  // A frame the quit request cut short (its draws are not rasterised) is not shown: the
  // window keeps the last whole one.
  if (Kovan_Process_IsQuitRequested()) return D3D_OK;
  ++m_uPresents;
  m_pxDevice->OnSwapChainPresented(this);
  ShowInWindow(window);
  return D3D_OK;
}

void IDirect3DSwapChain9::ShowInWindow(HWND window) {
  const D3DFORMAT format = m_pxBackBuffer->m_xDesc.Format;
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return;  // nothing else is shown
  Kovan_GfxPresentedFrame frame;
  // The window passed to Present wins; without one the frame goes to the window from the present
  // parameters.
  frame.window = window != nullptr ? window : m_xParameters.hDeviceWindow;
  frame.pixels = m_pxBackBuffer->Bits();
  frame.width = m_pxBackBuffer->m_xDesc.Width;
  frame.height = m_pxBackBuffer->m_xDesc.Height;
  frame.pitch = m_pxBackBuffer->Pitch();
  // Every interval except the immediate one, the default included, asks to wait for the vertical
  // blank.
  frame.waitForVerticalBlank = m_xParameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
  Kovan_Gfx_PresentToSink(frame);
}
