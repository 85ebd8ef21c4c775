#pragma once
// The software graphics device: the Direct3D object with its adapters and display modes,
// and the device with one swap chain per head, its resources, every render, sampler and
// texture-stage state, transforms, viewport, scissor, streams, shaders and constants.
// Draws are rasterised into the bound colour target (see Kovan_D3D9Raster) and recorded
// in the draw log of Kovan_D3D9Control. The cooperative-level model follows the
// platform: a lost device reports DEVICELOST, then DEVICENOTRESET, and Reset succeeds
// only once every default-pool resource has been released.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_D3D9Types.h"

struct Kovan_GfxVertexSource;

class IDirect3D9 {
 public:
  UINT AddRef();
  UINT Release();
  UINT GetAdapterCount();
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format);
  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode);
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT format);
  // D3D_OK when the control lists the combination (NONE always); `qualityLevels` may be null.
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multisample, DWORD* qualityLevels);
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                 D3DFORMAT targetFormat, D3DFORMAT depthFormat);
  // With ADAPTERGROUP_DEVICE `parameters` is an array of one record per head.
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

 private:
  friend IDirect3D9* Direct3DCreate9(UINT sdkVersion);
  IDirect3D9() = default;
  UINT m_uReferences = 1;
};

// Null when the SDK version is not 32 or the control refuses creation.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// Cooperative level of the device.
enum class Kovan_GfxDeviceState { Operational, Lost, NotReset };

class IDirect3DDevice9 {
 public:
  UINT AddRef();
  UINT Release();

  // Cooperative level, reset and present
  HRESULT TestCooperativeLevel();
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
  HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty);
  UINT GetNumberOfSwapChains();
  HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain);
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
  HRESULT GetDeviceCaps(D3DCAPS9* caps);
  HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode);
  HRESULT EvictManagedResources();
  // Each swap chain keeps its own ramp; an index past the swap chains is ignored.
  void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp);
  void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp);
  DWORD GammaFlags(UINT swapChain) const;

  // Resources
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void* shared);
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, void* shared);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, void* shared);
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, void* shared);
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                             DWORD quality, BOOL lockable, IDirect3DSurface9** surface, void* shared);
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multisample, DWORD quality, BOOL discard,
                                    IDirect3DSurface9** surface, void* shared);
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, void* shared);
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration);
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader);
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader);
  HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query);

  // Targets and copies
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface);
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                      const RECT* destRect, D3DTEXTUREFILTERTYPE filter);
  HRESULT GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* dest);
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR colour);

  // Frame and drawing
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT minIndex, UINT vertexCount,
                               UINT startIndex, UINT primitiveCount);
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                 const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                 UINT stride);

  // States
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value);
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value);
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
  HRESULT SetViewport(const D3DVIEWPORT9* viewport);
  HRESULT GetViewport(D3DVIEWPORT9* viewport);
  HRESULT SetScissorRect(const RECT* rect);
  HRESULT GetScissorRect(RECT* rect);
  HRESULT SetMaterial(const D3DMATERIAL9* material);
  HRESULT GetMaterial(D3DMATERIAL9* material);
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride);
  HRESULT SetStreamSourceFreq(UINT stream, UINT setting);
  HRESULT GetStreamSourceFreq(UINT stream, UINT* setting);
  HRESULT SetIndices(IDirect3DIndexBuffer9* indices);
  HRESULT GetIndices(IDirect3DIndexBuffer9** indices);
  HRESULT SetFVF(DWORD fvf);
  HRESULT GetFVF(DWORD* fvf);
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration);
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader);
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader);
  HRESULT SetVertexShaderConstantF(UINT first, const float* data, UINT count);
  HRESULT GetVertexShaderConstantF(UINT first, float* data, UINT count);
  HRESULT SetVertexShaderConstantI(UINT first, const int* data, UINT count);
  HRESULT GetVertexShaderConstantI(UINT first, int* data, UINT count);
  HRESULT SetPixelShaderConstantF(UINT first, const float* data, UINT count);
  HRESULT GetPixelShaderConstantF(UINT first, float* data, UINT count);
  // One BOOL a register (b0 .. b15), as the shaders branch on them.
  HRESULT SetPixelShaderConstantB(UINT first, const BOOL* data, UINT count);
  HRESULT GetPixelShaderConstantB(UINT first, BOOL* data, UINT count);
  HRESULT SetSoftwareVertexProcessing(BOOL software);
  BOOL GetSoftwareVertexProcessing();

  // Stand-in surface (not part of the platform interface): the effect layer, the
  // rasteriser and tests.
  Kovan_GfxDeviceState State() const { return m_eState; }
  void MakeLost(uint32_t lostPolls);
  UINT LiveDefaultPoolResources() const { return m_uDefaultPoolResources; }
  uint32_t FrameCount() const { return m_uFrames; }
  bool InScene() const { return m_bInScene; }
  DWORD BehaviourFlags() const { return m_uBehaviour; }
  D3DDEVTYPE DeviceType() const { return m_eType; }
  uint32_t EvictionCount() const { return m_uEvictions; }
  // The pass an effect is drawing (null: fixed function or plain shaders).
  void SetEffectContext(const Kovan_GfxEffectContext* context) { m_pxEffect = context; }
  // Occlusion queries count the pixels written between their begin and end.
  uint64_t PixelsWritten() const { return m_uPixelsWritten; }

  // Every state the rasteriser reads.
  struct Stream {
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    UINT frequency = 1;
  };
  struct Pipeline {
    std::array<DWORD, Kovan_D3D_RenderStateCount> renderStates{};
    std::array<std::array<DWORD, Kovan_D3D_SamplerStateCount>, Kovan_D3D_SamplerCount> samplerStates{};
    std::array<std::array<DWORD, Kovan_D3D_TextureStageStateCount>, 8> stageStates{};
    std::array<IDirect3DBaseTexture9*, Kovan_D3D_SamplerCount> textures{};
    std::array<IDirect3DSurface9*, Kovan_D3D_MaxRenderTargets> renderTargets{};
    IDirect3DSurface9* depthStencil = nullptr;
    D3DMATRIX world, view, projection;
    D3DVIEWPORT9 viewport;
    RECT scissor;
    D3DMATERIAL9 material;
    std::array<Stream, Kovan_D3D_MaxStreams> streams{};
    IDirect3DIndexBuffer9* indices = nullptr;
    DWORD fvf = 0;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    std::vector<float> vertexConstants = std::vector<float>(Kovan_D3D_VertexConstantCount * 4, 0.0f);
    std::vector<float> pixelConstants = std::vector<float>(Kovan_D3D_PixelConstantCount * 4, 0.0f);
    std::array<int, Kovan_D3D_VertexIntConstantCount * 4> vertexIntConstants{};
    std::array<BOOL, Kovan_D3D_PixelBoolConstantCount> pixelBoolConstants{};
    BOOL softwareVertexProcessing = 0;
  };
  const Pipeline& GetPipeline() const { return m_xPipeline; }

  // Resources tell the device when they come and go.
  void OnResourceCreated(D3DPOOL pool);
  void OnResourceDestroyed(const Kovan_D3D9Resource* resource, D3DPOOL pool);
  void AddPixelsWritten(uint64_t count) { m_uPixelsWritten += count; }
  // A frame is counted when head 0's swap chain presents.
  void OnSwapChainPresented(const IDirect3DSwapChain9* swapChain);

 private:
  friend class IDirect3D9;
  IDirect3DDevice9(IDirect3D9* direct3D, D3DDEVTYPE type, DWORD behaviour, const D3DCAPS9& caps,
                   const D3DPRESENT_PARAMETERS* parameters, UINT heads);
  ~IDirect3DDevice9();
  IDirect3DDevice9(const IDirect3DDevice9&) = delete;
  IDirect3DDevice9& operator=(const IDirect3DDevice9&) = delete;

  void ResetPipeline();
  // Loads the current effect pass's parameters into the registers the vertex and pixel
  // routines' tables name.
  void LoadEffectConstants();
  void BindImplicitTargets();
  bool IsDrawable() const;
  HRESULT Draw(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT vertexCount, UINT primitiveCount,
               const uint8_t* indices, D3DFORMAT indexFormat, const uint8_t* vertices, UINT vertexBytes,
               UINT stride, bool indexed);
  // The draw backend's, where one is attached and takes it; else the rasteriser's.
  void RasteriseOrHand(const Kovan_GfxVertexSource& source, D3DPRIMITIVETYPE type, const uint32_t* order,
                       UINT count);
  void DrawInstances(const Kovan_GfxVertexSource& streams, D3DPRIMITIVETYPE type, const uint32_t* order,
                     UINT count, bool indexed);
  void LogDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT vertexCount, bool indexed, bool missingRoutine);
  Kovan_GfxDrawRecord StateRecord(Kovan_GfxRecordKind kind) const;

  IDirect3D9* m_pxDirect3D;
  D3DDEVTYPE m_eType;
  DWORD m_uBehaviour;
  D3DCAPS9 m_xCaps;
  std::vector<IDirect3DSwapChain9*> m_apxSwapChains;
  IDirect3DSurface9* m_pxAutoDepth = nullptr;
  Pipeline m_xPipeline;
  struct GammaState {
    D3DGAMMARAMP ramp;
    DWORD flags = 0;
  };
  std::vector<GammaState> m_axGamma;  // one per swap chain
  const Kovan_GfxEffectContext* m_pxEffect = nullptr;
  Kovan_GfxDeviceState m_eState = Kovan_GfxDeviceState::Operational;
  uint32_t m_uLostPolls = 0;
  UINT m_uReferences = 1;
  UINT m_uDefaultPoolResources = 0;
  uint32_t m_uFrames = 0;
  uint32_t m_uEvictions = 0;
  uint64_t m_uPixelsWritten = 0;
  bool m_bInScene = false;
};
