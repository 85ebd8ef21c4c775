#pragma once
// The test control surface of the software graphics device: what the machine reports
// (adapters, heads, display modes, capabilities, format and query support), faults to
// force (creation failures of any kind of object, device loss) and what the device did
// (the draw log of every clear and draw with the state that matters, state-set counts).
// One process-wide instance; Kovan_Gfx_ResetControl puts it back to its defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Types.h"

class IDirect3DBaseTexture9;
class IDirect3DSurface9;
class IDirect3DVertexShader9;
class IDirect3DPixelShader9;
class IDirect3DVertexDeclaration9;
class IDirect3DDevice9;

enum class Kovan_GfxObjectKind : uint32_t {
  Device,
  Texture,
  CubeTexture,
  VertexBuffer,
  IndexBuffer,
  RenderTargetSurface,
  DepthStencilSurface,
  OffscreenSurface,
  VertexDeclaration,
  VertexShader,
  PixelShader,
  Query,
  Effect,
  EffectPool,
  Count
};

// One parameter value as an effect had it when a pass drew.
struct Kovan_GfxLoggedParameter {
  std::string name;
  std::vector<float> values;  // bools and ints are converted to floats
  IDirect3DBaseTexture9* texture = nullptr;
};

// What an effect tells the device about the pass that is drawing.
struct Kovan_GfxEffectContext {
  std::string effect;
  std::string technique;
  uint32_t pass = 0;
  std::vector<Kovan_GfxLoggedParameter> parameters;
};

enum class Kovan_GfxRecordKind : uint32_t { Clear, Draw };

struct Kovan_GfxDrawRecord {
  Kovan_GfxRecordKind kind = Kovan_GfxRecordKind::Draw;
  uint32_t frame = 0;  // presents before this record
  // Clear
  DWORD clearFlags = 0;
  D3DCOLOR clearColour = 0;
  float clearDepth = 0.0f;
  DWORD clearStencil = 0;
  // Draw
  D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLELIST;
  UINT primitiveCount = 0;
  UINT vertexCount = 0;
  bool indexed = false;
  // Instances drawn: stream 0's count when its frequency is indexed data, else 1.
  UINT instanceCount = 1;
  // State
  IDirect3DSurface9* renderTargets[4] = {};
  IDirect3DSurface9* depthStencil = nullptr;
  IDirect3DBaseTexture9* textures[8] = {};
  DWORD zEnable = 0, zWrite = 0, zFunc = 0;
  DWORD alphaBlend = 0, srcBlend = 0, destBlend = 0;
  DWORD alphaTest = 0, cullMode = 0, colourWrite = 0, fillMode = 0;
  DWORD fvf = 0;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  std::vector<float> vertexConstants;  // the first Kovan_GfxControl::loggedConstants float4
  std::vector<float> pixelConstants;
  int vertexIntConstant0[4] = {};  // integer register i0
  BOOL pixelBoolConstants[Kovan_D3D_PixelBoolConstantCount] = {};  // b0 .. b15
  bool hasEffect = false;
  Kovan_GfxEffectContext effect;
  // The draw went through a shader that has no routine here, so it wrote nothing.
  bool missingRoutine = false;
};

// A sample count the machine can render with: CheckDeviceMultiSampleType answers yes for
// exactly these combinations (and always for D3DMULTISAMPLE_NONE).
struct Kovan_GfxMultisampleSupport {
  UINT adapter = 0;
  D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
  D3DFORMAT format = D3DFMT_X8R8G8B8;
  BOOL windowed = 0;
  D3DMULTISAMPLE_TYPE type = D3DMULTISAMPLE_NONE;
  DWORD qualityLevels = 1;
};

struct Kovan_GfxControl {
  // Machine
  UINT adapterCount = 1;
  UINT headsInGroup = 1;  // adapters in adapter 0's group
  D3DDISPLAYMODE desktopMode = {1920, 1080, 60, D3DFMT_X8R8G8B8};
  std::vector<D3DDISPLAYMODE> displayModes;  // of every adapter
  D3DCAPS9 caps;  // MaxAnisotropy is the machine's maximum anisotropy
  std::vector<Kovan_GfxMultisampleSupport> multisampling;
  // Format checks refused: CheckDeviceFormat answers NOTAVAILABLE for these formats.
  std::vector<D3DFORMAT> refusedFormats;
  // Render-target checks (usage D3DUSAGE_RENDERTARGET) answer yes only for the formats the
  // rasteriser writes (8-bit ARGB and XRGB, R32F); set, they answer yes for every format, as a
  // card with more float targets would (the rasteriser still leaves such targets untouched).
  bool answerEveryTargetFormat = false;
  // Queries CreateQuery refuses. Vertex statistics (type 6) are refused by default, as a retail
  // driver refuses them.
  std::vector<D3DQUERYTYPE> unsupportedQueries = {D3DQUERYTYPE_VERTEXSTATS};
  bool failDirect3DCreate = false;
  bool failDisplayModeQuery = false;
  // Faults: the next `count` creations of a kind fail (device creation counts each try).
  uint32_t failNext[static_cast<uint32_t>(Kovan_GfxObjectKind::Count)] = {};
  // Device creation refuses these behaviour flags (for example MIXED) and device types.
  DWORD refusedBehaviour = 0;
  std::vector<D3DDEVTYPE> refusedDeviceTypes;
  // The next `failResets` Reset calls fail with `failedResetResult` (the device then
  // waits for another reset); every call is counted.
  uint32_t failResets = 0;
  HRESULT failedResetResult = D3DERR_INVALIDCALL;
  uint32_t resetCalls = 0;
  // The rasteriser's reference path: every pixel shaded by interpreting the texture stages,
  // written by the one-pixel output stage, on the drawing thread alone. The other path
  // (rows sampled and combined whole, four-wide output, large draws in bands) is checked
  // against it: both write the same pixels.
  bool scalarOutput = false;
  // The row code's SSE2 variants even on a processor with AVX2 (read as a device is made).
  bool sse2Only = false;
  // Threads that draw bands of large draws beside the drawing thread (0: it draws alone; at
  // most kGfxBandsMostThreads are used). By default the environment's KOVAN_GFX_THREADS, else
  // one fewer than the processors.
  uint32_t bandThreads = 0;
  // Draw log: off unless a test reads it, since nothing empties it while a program runs.
  bool logDraws = false;
  uint32_t loggedConstants = 8;
  std::vector<Kovan_GfxDrawRecord> drawLog;
  uint64_t renderStateSets = 0;
  uint64_t samplerStateSets = 0;
  uint64_t textureStageStateSets = 0;
  uint64_t textureSets = 0;
  uint64_t shaderSets = 0;  // SetVertexShader and SetPixelShader calls
  // Draws dropped because a bound shader has no routine, and the shader names reported
  // (each once, in the order first met).
  uint64_t missingRoutineDraws = 0;
  std::vector<std::string> missingRoutineNames;
  uint64_t createdDevices = 0;
  std::vector<DWORD> creationBehaviours;  // behaviour flags of every creation try
  std::vector<D3DDEVTYPE> creationTypes;  // device type of every try
  // The device created last (null when none lives).
  IDirect3DDevice9* device = nullptr;

  Kovan_GfxControl();
};

Kovan_GfxControl& Kovan_Gfx_GetControl();
void Kovan_Gfx_ResetControl();

// True (and one fewer failure to come) when a creation of that kind is to fail.
bool Kovan_Gfx_TakeFailure(Kovan_GfxObjectKind kind);
void Kovan_Gfx_FailNext(Kovan_GfxObjectKind kind, uint32_t count);

// Makes the device lost: present and the cooperative-level test report DEVICELOST for
// `lostPolls` cooperative-level tests, then DEVICENOTRESET until a successful Reset.
void Kovan_Gfx_MakeDeviceLost(IDirect3DDevice9* device, uint32_t lostPolls);

// The records of the log of one kind.
std::vector<const Kovan_GfxDrawRecord*> Kovan_Gfx_Records(Kovan_GfxRecordKind kind);
