#pragma once
// The resources of the software graphics device: surfaces with their own pixel memory,
// 2D and cube textures with mip levels, vertex and index buffers, vertex declarations,
// shaders with their routine names, queries and swap chains. Every resource holds a
// reference on its device (so the device outlives its resources, as with the platform's
// reference counting) and is counted by the device while it lives in the default pool,
// which is what decides whether a reset may go ahead.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Types.h"

class IDirect3DDevice9;

class Kovan_D3D9Resource {
 public:
  Kovan_D3D9Resource(const Kovan_D3D9Resource&) = delete;
  Kovan_D3D9Resource& operator=(const Kovan_D3D9Resource&) = delete;

  virtual UINT AddRef();
  // Deletes the object when the last reference goes; returns the references left.
  virtual UINT Release();
  HRESULT GetDevice(IDirect3DDevice9** device);
  D3DPOOL GetPool() const { return m_ePool; }
  UINT GetReferenceCount() const { return m_uReferences; }

 protected:
  // A standalone resource holds a reference on its device and, in the default pool, is
  // counted by it; an owned one (a texture level, a swap chain's buffer) lives and dies
  // with its owner and does neither.
  enum class Ownership { Standalone, Owned };
  Kovan_D3D9Resource(IDirect3DDevice9* device, D3DPOOL pool, Ownership ownership);
  virtual ~Kovan_D3D9Resource();

  IDirect3DDevice9* m_pxDevice;

 private:
  D3DPOOL m_ePool;
  Ownership m_eOwnership;
  UINT m_uReferences = 1;
};

// Bytes per pixel of an uncompressed format, 0 for block-compressed and unknown ones.
UINT Kovan_D3D9_BytesPerPixel(D3DFORMAT format);
// Bytes of one row (of pixels, or of 4x4 blocks for the DXT formats) at a width.
UINT Kovan_D3D9_RowPitch(D3DFORMAT format, UINT width);
// Rows of storage at a height (blocks count four pixel rows).
UINT Kovan_D3D9_RowCount(D3DFORMAT format, UINT height);
bool Kovan_D3D9_IsDepthFormat(D3DFORMAT format);

class IDirect3DSurface9 : public Kovan_D3D9Resource {
 public:
  // A surface inside a texture or a swap chain forwards its references to that owner.
  UINT AddRef() override;
  UINT Release() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc);
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();

  // The device and the rasteriser work on the memory directly. Handing out the memory for
  // writing (here or by a lock) drops the decoded copy below, which is made again when next
  // sampled.
  uint8_t* Bits() {
    FetchFromCard();
    ++m_uVersion;
    m_xDecoded.current = false;
    return m_axBits.data();
  }
  const uint8_t* ReadBits() const {
    FetchFromCard();
    return m_axBits.data();
  }
  UINT Pitch() const { return m_uPitch; }
  UINT Width() const { return m_xDesc.Width; }
  UINT Height() const { return m_xDesc.Height; }
  D3DFORMAT Format() const { return m_xDesc.Format; }
  bool IsLocked() const { return m_bLocked; }
  // Depth and stencil planes of a depth-stencil surface (empty for colour surfaces).
  std::vector<float>& Depth() {
    FetchFromCard();
    ++m_uVersion;
    return m_afDepth;
  }
  std::vector<uint8_t>& Stencil() {
    FetchFromCard();
    ++m_uVersion;
    return m_auStencil;
  }

  // For an attached draw backend (Kovan_GfxDrawBackend.h). It marks a surface it drew
  // into; the next access of the memory reads the pixels back. The version counts the
  // accesses that may change the memory, so that a card copy knows when it is stale. The
  // raw planes are the memory as it stands, neither fetched nor counted: the backend's
  // own uploads and read-backs.
  void MarkCardNewer() {
    m_bCardNewer = true;
    m_xDecoded.current = false;
  }
  bool IsCardNewer() const { return m_bCardNewer; }
  uint64_t Version() const { return m_uVersion; }
  uint8_t* RawBits() { return m_axBits.data(); }
  std::vector<float>& RawDepth() { return m_afDepth; }
  std::vector<uint8_t>& RawStencil() { return m_auStencil; }
  // ARGB of a pixel of an A8R8G8B8 or X8R8G8B8 surface, or of an A16B16G16R16F one as the
  // 8-bit samplers read it (0 outside or for other formats).
  uint32_t ReadPixel(UINT x, UINT y) const;

  // The level decoded to A8R8G8B8 words (tight rows), as the 8-bit samplers read it, and
  // whether every texel holds the same word. Made on first use after a change: the device
  // makes it on the thread that draws, before a draw's pixels are shared out, except for a
  // half-float level, which routines mostly read as it is stored; that one is made when an
  // 8-bit reader first asks, by one thread while the others wait.
  struct Decoded {
    std::vector<uint32_t> texels;
    bool uniform = false;
    std::atomic<bool> current = false;
  };
  const Decoded& DecodedTexels();

 private:
  friend class IDirect3DDevice9;
  friend class Kovan_D3D9TextureLevels;
  friend class IDirect3DSwapChain9;
  IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc, Kovan_D3D9Resource* owner);
  ~IDirect3DSurface9() override;
  void FetchFromCard() const;

  D3DSURFACE_DESC m_xDesc;
  Kovan_D3D9Resource* m_pxOwner;
  UINT m_uPitch;
  std::vector<uint8_t> m_axBits;
  std::vector<float> m_afDepth;
  std::vector<uint8_t> m_auStencil;
  Decoded m_xDecoded;
  std::mutex m_xDecoding;
  bool m_bLocked = false;
  mutable bool m_bCardNewer = false;
  uint64_t m_uVersion = 0;
};

class IDirect3DBaseTexture9 : public Kovan_D3D9Resource {
 public:
  virtual D3DRESOURCETYPE GetType() const = 0;
  virtual DWORD GetLevelCount() const = 0;
  // Level `level` of face `face` (0 for 2D textures); null when out of range.
  virtual IDirect3DSurface9* Level(UINT face, UINT level) = 0;
  // The most detailed level sampling uses (managed textures only, as on the platform;
  // others keep 0). Held below the level count; returns the previous value.
  DWORD SetLOD(DWORD lod);
  DWORD GetLOD() const { return m_uLod; }

 protected:
  using Kovan_D3D9Resource::Kovan_D3D9Resource;

 private:
  DWORD m_uLod = 0;
};

// The mip chain of one or six faces; shared by the 2D and the cube texture.
class Kovan_D3D9TextureLevels {
 public:
  Kovan_D3D9TextureLevels() = default;
  Kovan_D3D9TextureLevels(const Kovan_D3D9TextureLevels&) = delete;
  Kovan_D3D9TextureLevels& operator=(const Kovan_D3D9TextureLevels&) = delete;
  ~Kovan_D3D9TextureLevels();
  void Build(IDirect3DDevice9* device, Kovan_D3D9Resource* owner, UINT faces, UINT width, UINT height,
             UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  IDirect3DSurface9* Get(UINT face, UINT level);
  UINT LevelCount() const { return m_uLevels; }

 private:
  std::vector<IDirect3DSurface9*> m_apxSurfaces;
  UINT m_uLevels = 0;
};

// The number of mip levels a full chain of that size has.
UINT Kovan_D3D9_FullMipCount(UINT width, UINT height);

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() const override { return m_xLevels.LevelCount(); }
  IDirect3DSurface9* Level(UINT face, UINT level) override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(UINT level);

 private:
  friend class IDirect3DDevice9;
  IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                    D3DFORMAT format, D3DPOOL pool);
  ~IDirect3DTexture9() override = default;
  Kovan_D3D9TextureLevels m_xLevels;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
 public:
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_CUBETEXTURE; }
  DWORD GetLevelCount() const override { return m_xLevels.LevelCount(); }
  IDirect3DSurface9* Level(UINT face, UINT level) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level);

 private:
  friend class IDirect3DDevice9;
  IDirect3DCubeTexture9(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool);
  ~IDirect3DCubeTexture9() override = default;
  Kovan_D3D9TextureLevels m_xLevels;
};

// The memory and lock rules shared by vertex and index buffers.
class Kovan_D3D9Buffer : public Kovan_D3D9Resource {
 public:
  // Offset and size 0 lock the whole buffer; a range past the end is refused.
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  const uint8_t* Data() const { return m_axData.data(); }
  UINT Size() const { return static_cast<UINT>(m_axData.size()); }
  DWORD Usage() const { return m_uUsage; }
  bool IsLocked() const { return m_bLocked; }
  // The flags of the last lock (tests check DISCARD and NOOVERWRITE).
  DWORD LastLockFlags() const { return m_uLastLockFlags; }

 protected:
  Kovan_D3D9Buffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DPOOL pool);
  ~Kovan_D3D9Buffer() override = default;

 private:
  std::vector<uint8_t> m_axData;
  DWORD m_uUsage;
  DWORD m_uLastLockFlags = 0;
  bool m_bLocked = false;
};

class IDirect3DVertexBuffer9 : public Kovan_D3D9Buffer {
 public:
  DWORD FVF() const { return m_uFVF; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
      : Kovan_D3D9Buffer(device, length, usage, pool), m_uFVF(fvf) {}
  DWORD m_uFVF;
};

class IDirect3DIndexBuffer9 : public Kovan_D3D9Buffer {
 public:
  D3DFORMAT Format() const { return m_eFormat; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
      : Kovan_D3D9Buffer(device, length, usage, pool), m_eFormat(format) {}
  D3DFORMAT m_eFormat;
};

class IDirect3DVertexDeclaration9 : public Kovan_D3D9Resource {
 public:
  // The elements without the closing end element.
  const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_axElements; }
  // Copies the elements and the end element; with a null array, only the count.
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count);

 private:
  friend class IDirect3DDevice9;
  IDirect3DVertexDeclaration9(IDirect3DDevice9* device, std::vector<D3DVERTEXELEMENT9> elements)
      : Kovan_D3D9Resource(device, D3DPOOL_SCRATCH, Ownership::Standalone),
        m_axElements(std::move(elements)) {}
  std::vector<D3DVERTEXELEMENT9> m_axElements;
};

// A shader object: the version token and the name of the C++ routine that runs it
// (the compiled form the stand-in's assembler and compiler produce).
class Kovan_D3D9Shader : public Kovan_D3D9Resource {
 public:
  DWORD Version() const { return m_uVersion; }
  const std::string& RoutineName() const { return m_xRoutine; }

 protected:
  Kovan_D3D9Shader(IDirect3DDevice9* device, DWORD version, std::string routine)
      : Kovan_D3D9Resource(device, D3DPOOL_SCRATCH, Ownership::Standalone),
        m_uVersion(version),
        m_xRoutine(std::move(routine)) {}

 private:
  DWORD m_uVersion;
  std::string m_xRoutine;
};

class IDirect3DVertexShader9 : public Kovan_D3D9Shader {
 private:
  friend class IDirect3DDevice9;
  using Kovan_D3D9Shader::Kovan_D3D9Shader;
};

class IDirect3DPixelShader9 : public Kovan_D3D9Shader {
 private:
  friend class IDirect3DDevice9;
  using Kovan_D3D9Shader::Kovan_D3D9Shader;
};

// Event, occlusion and timestamp queries. An issued end makes the data available at the
// next GetData (event: TRUE, occlusion: pixels drawn since the begin, timestamp: frames).
class IDirect3DQuery9 : public Kovan_D3D9Resource {
 public:
  D3DQUERYTYPE GetType() const { return m_eType; }
  DWORD GetDataSize() const;
  HRESULT Issue(DWORD flags);
  HRESULT GetData(void* data, DWORD size, DWORD flags);

 private:
  friend class IDirect3DDevice9;
  IDirect3DQuery9(IDirect3DDevice9* device, D3DQUERYTYPE type)
      : Kovan_D3D9Resource(device, D3DPOOL_SCRATCH, Ownership::Standalone), m_eType(type) {}
  D3DQUERYTYPE m_eType;
  uint64_t m_uStart = 0;
  uint64_t m_uResult = 0;
  bool m_bIssued = false;
};

class IDirect3DSwapChain9 : public Kovan_D3D9Resource {
 public:
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
  HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* parameters);
  HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty, DWORD flags);
  IDirect3DSurface9* BackBuffer() { return m_pxBackBuffer; }
  const D3DPRESENT_PARAMETERS& Parameters() const { return m_xParameters; }
  uint32_t PresentCount() const { return m_uPresents; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DSwapChain9(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& parameters);
  ~IDirect3DSwapChain9() override;
  // The device keeps its swap chains across a reset and rebuilds the back buffer.
  void Rebuild(const D3DPRESENT_PARAMETERS& parameters);
  // Hands the back buffer to the present sink (Kovan_GfxPresentSink.h).
  void ShowInWindow(HWND window);
  D3DPRESENT_PARAMETERS m_xParameters;
  IDirect3DSurface9* m_pxBackBuffer = nullptr;
  uint32_t m_uPresents = 0;
};
