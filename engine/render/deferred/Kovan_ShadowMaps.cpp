#include "engine/render/deferred/Kovan_ShadowMaps.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_PC_BoundShaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_ScenePoint.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/lighting/Kovan_PC_EnvShadow.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"
#include "platform/gfx/Kovan_GfxVector.h"

namespace {

constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
// The shape meshes' wide vertices, position first.
constexpr uint32_t kWideVertexBytes = 68;
// The faces that look at the light are culled: only the far sides reach the map, so a lit
// face never meets its own depth. Seen through the shadow camera (its y negated) those are
// the counter-clockwise ones on this device, as the light volumes' windings are reversed too.
constexpr int32_t kCullLitFaces = 2;
constexpr int32_t kLessEqual = 0;
constexpr int32_t kOpaque = 0;

const D3DVERTEXELEMENT9 kPositionOnly[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};

// The maps' textures (depth textures, or float colour targets), and per map size the surface
// the device draws beside them (a colour target beside a depth texture, a depth surface beside a
// float map; the cube shares those of 512 texels).
struct Maps {
  Kovan_ShadowMapMode m_eMode = Kovan_ShadowMapMode::kDepthTexture;
  IDirect3DTexture9* m_apxDepth[kKovanShadowMapCount] = {};
  IDirect3DSurface9* m_apxColour[kKovanShadowMapSizes] = {};
  IDirect3DCubeTexture9* m_pxCube = nullptr;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  IDirect3DTexture9* m_pxKernel = nullptr;
};
int32_t g_iCubeDraws = 0;

// The shared cube's faces: 512 texels, each a quarter turn wide, looking along +x, -x, +y, -y, +z
// and -z; the second axis of each is +y (of the y faces, +z), the first completes a right-handed
// turn.
constexpr UINT kCubeFaceSize = kKovanShadowCubeSize;
constexpr float kCubeFaceFieldOfView = 1.5707964f;
constexpr float kCubeFaceAhead[kKovanCubeFaces][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                                      {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
Maps g_xMaps;

struct BiasBlocks {
  Kovan_ShadowBias m_xSkin;
  Kovan_ShadowBias m_xEnvironment;
  Kovan_ShadowBias m_xCube;
};
// The defaults of each mode: a float map holds the depth its caster's shader wrote, exactly, so
// its object casters need far less slope than a depth texture's.
constexpr BiasBlocks kDepthTextureBias{{0.06f, 0.001f, 0.001f}, {0.0f, 0.002f, 0.0f}, {0.001f, 0.001f, 0.01f}};
constexpr BiasBlocks kFloatBias{{0.001f, 0.0f, 0.0f}, {0.001f, 0.001f, 0.02f}, {0.001f, 0.001f, 0.01f}};
BiasBlocks g_xBias = kDepthTextureBias;

void RegisterBlock(const char16_t* const names[3], Kovan_ShadowBias& block) {
  float* const values[3] = {&block.m_fSlope, &block.m_fBias, &block.m_fDistance};
  for (int32_t i = 0; i < 3; ++i) Kovan_Console_RegisterFloatVar(names[i], values[i], 0.0f, 1.0f, 0, 0);
}

void RegisterBiasVariables() {
  static const char16_t* const kSkin[3] = {
      u"Render.Shadows.Bias.Skin_Slope", u"Render.Shadows.Bias.Skin_Bias", u"Render.Shadows.Bias.Skin_Dist"};
  static const char16_t* const kEnvironment[3] = {
      u"Render.Shadows.Bias.Env_Slope", u"Render.Shadows.Bias.Env_Bias", u"Render.Shadows.Bias.Env_Dist"};
  static const char16_t* const kCube[3] = {
      u"Render.Shadows.Bias.Cube_Slope", u"Render.Shadows.Bias.Cube_Bias", u"Render.Shadows.Bias.Cube_Dist"};
  if (Kovan_Console_FindVar(kSkin[0]) != nullptr) return;
  RegisterBlock(kSkin, g_xBias.m_xSkin);
  RegisterBlock(kEnvironment, g_xBias.m_xEnvironment);
  RegisterBlock(kCube, g_xBias.m_xCube);
}

const Kovan_ShadowBias& BiasOf(const Kovan_ShadowCaster& caster) {
  if (caster.IsCube()) return g_xBias.m_xCube;
  return caster.IsEnvironment() ? g_xBias.m_xEnvironment : g_xBias.m_xSkin;
}

float Darkness(const Kovan_ShadowCaster& caster) {
  return std::clamp(std::min(caster.m_fStrength, caster.m_fBaseStrength), 0.0f, 1.0f);
}

// The map's depth steps to the next texel across and down from the texel at (u, v).
struct DepthSteps {
  float m_fAcross;
  float m_fDown;
};

DepthSteps StepsAt(const Kovan_GfxDepthView& depths, float u, float v, float texel, float depth) {
  return {std::fabs(Kovan_Gfx_SampleDepthView(depths, u + texel, v) - depth),
          std::fabs(Kovan_Gfx_SampleDepthView(depths, u, v + texel) - depth)};
}

// The device rasterises a map at integer coordinates, so each texel holds the depth at its
// corner and a point sample reads it up to a whole texel before the point, further still for a
// filter tap beside the point. A caster's lit face that reaches the map (a skinned caster's, or
// an open one's) is off its own depth there by as much as its slope across that distance, which
// would stripe the face in its own shadow: the offset covers that distance exactly, whatever the
// bias variables hold.
float SamplingReach(float coordinate, float tap, UINT size, float step) {
  const float held = static_cast<float>(Kovan_Gfx_DepthTexelHolding(tap, size));
  return std::fabs(coordinate * static_cast<float>(size) - held) * step;
}

// The kernel's turn per map texel, 64 x 64 tiled over the map, as the bytes (sine, cosine) x 127
// + 127 of an angle drawn from a generator of its own (a fixed seed: the same kernels every run,
// and the game's random sequence is not moved by installing the maps).
constexpr int32_t kKernelTurns = 64;
constexpr uint32_t kKernelSeed = 0x5eed;
struct KernelBytes {
  uint8_t m_uSine;
  uint8_t m_uCosine;
};
const KernelBytes* KernelTable() {
  static const auto* const kBytes = [] {
    static KernelBytes bytes[kKernelTurns * kKernelTurns];
    Kovan_Random random;
    random.Seed(kKernelSeed);
    constexpr float kTwoPi = 6.2831853f;
    for (KernelBytes& entry : bytes) {
      const float angle = static_cast<float>(random.Next()) * 4.656613e-10f * kTwoPi;
      const auto byte = [](float value) { return static_cast<uint8_t>(static_cast<int32_t>(value * 127.0f + 127.0f)); };
      entry = {byte(std::sin(angle)), byte(std::cos(angle))};
    }
    return bytes;
  }();
  return kBytes;
}
struct KernelTurn {
  float m_fSine;
  float m_fCosine;
};
// The turn of map texel (x, y), sampled from the kernel texture on its stage (point sampled,
// level 0, at the centre of texel (x, y) modulo 64): blue holds the sine byte, green the cosine.
KernelTurn KernelTurnAt(const IDirect3DDevice9::Pipeline& pipeline, int32_t x, int32_t y) {
  const auto centre = [](int32_t texel) {
    return (static_cast<float>(texel & (kKernelTurns - 1)) + 0.5f) / static_cast<float>(kKernelTurns);
  };
  float colour[4];
  Kovan_Gfx_Sample(pipeline, kKovanShadowKernelStage, centre(x), centre(y), colour);
  const auto turn = [](float unit) { return (std::round(unit * 255.0f) - 127.0f) / 127.0f; };
  return {turn(colour[2]), turn(colour[1])};
}

// The table as a texture with its mip chain (each level's texel the first of its block: the
// turns are angles, which an average would shrink).
IDirect3DTexture9* MakeKernelTexture(IDirect3DDevice9* device) {
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(device->CreateTexture(kKernelTurns, kKernelTurns, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                   nullptr)))
    return nullptr;
  for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(level, &locked, nullptr, 0))) continue;
    const int32_t size = kKernelTurns >> level, step = 1 << level;
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size; ++x) {
        const KernelBytes& bytes = KernelTable()[y * step * kKernelTurns + x * step];
        uint8_t* texel = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
        texel[0] = bytes.m_uSine, texel[1] = bytes.m_uCosine, texel[2] = 0, texel[3] = 0;
      }
    texture->UnlockRect(level);
  }
  return texture;
}

// The filter's taps around the point, in units of its radius: the point itself and four on
// the circle, a quarter turn apart.
constexpr int32_t kFilterTaps = 5;
constexpr float kFilterKernel[kFilterTaps][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f},
                                                 {0.0f, -1.0f}};

void OnDeviceLost(void*) { Kovan_ShadowMaps_Release(); }

bool IsFloat() { return g_xMaps.m_eMode == Kovan_ShadowMapMode::kFloat; }

// How a map's texture is made in the current mode.
struct MapFormat {
  DWORD m_uUsage;
  D3DFORMAT m_eFormat;
};
MapFormat MapFormatOfMode() {
  return IsFloat() ? MapFormat{D3DUSAGE_RENDERTARGET, D3DFMT_R32F} : MapFormat{D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8};
}

// The surface of `size` texels drawn beside a map of that size (a colour target beside a depth
// texture, a depth surface beside a float map) and the position-only declaration, made when missing.
bool MakeSharedSurface(IDirect3DDevice9* device, UINT size, IDirect3DSurface9*& shared) {
  const HRESULT made =
      shared != nullptr ? D3D_OK
      : IsFloat() ? device->CreateDepthStencilSurface(size, size, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, false,
                                                      &shared, nullptr)
                  : device->CreateRenderTarget(size, size, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, false, &shared,
                                               nullptr);
  if (FAILED(made)) return false;
  return g_xMaps.m_pxDeclaration != nullptr ||
         SUCCEEDED(device->CreateVertexDeclaration(kPositionOnly, &g_xMaps.m_pxDeclaration));
}

// The texture of a map of `size` texels and what is drawn beside it, made when missing.
bool MakeObjects(IDirect3DDevice9* device, UINT size, IDirect3DTexture9*& map, IDirect3DSurface9*& shared) {
  const MapFormat format = MapFormatOfMode();
  if (map == nullptr &&
      FAILED(device->CreateTexture(size, size, 1, format.m_uUsage, format.m_eFormat, D3DPOOL_DEFAULT, &map, nullptr)))
    return false;
  return MakeSharedSurface(device, size, shared);
}

// The shared cube and what is drawn beside it, made when missing.
bool MakeCube(IDirect3DDevice9* device) {
  const MapFormat format = MapFormatOfMode();
  if (g_xMaps.m_pxCube == nullptr &&
      FAILED(device->CreateCubeTexture(kCubeFaceSize, 1, format.m_uUsage, format.m_eFormat, D3DPOOL_DEFAULT,
                                       &g_xMaps.m_pxCube, nullptr)))
    return false;
  return MakeSharedSurface(device, kCubeFaceSize, g_xMaps.m_apxColour[0]);
}

IDirect3DSurface9* LevelOf(IDirect3DTexture9* map) {
  IDirect3DSurface9* level = nullptr;
  return map != nullptr && SUCCEEDED(map->GetSurfaceLevel(0, &level)) ? level : nullptr;
}

IDirect3DSurface9*& ColourOf(const Kovan_ShadowTarget& target) {
  return g_xMaps.m_apxColour[target.m_iMap / kKovanShadowMapsPerSize];
}

D3DMATRIX ToDevice(const float m[4][4]) {
  D3DMATRIX out{};
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t column = 0; column < 4; ++column) out.m[row][column] = m[row][column];
  return out;
}

// The placement as a row-vector world matrix: the orientation's columns are its rows.
D3DMATRIX WorldOf(const Kovan_Render_ObjectInstance& object) {
  D3DMATRIX world{};
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) world.m[row][column] = object.m_afOrientation[column][row];
  for (int32_t axis = 0; axis < 3; ++axis) world.m[3][axis] = object.m_afPosition[axis];
  world.m[3][3] = 1.0f;
  return world;
}

void SetDepthOnlyStates() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetStencilTest(false);
  states.SetBlendMode(kOpaque);
  states.SetCullMode(kCullLitFaces);
  states.SetDepthTest(true);
  states.SetDepthWrite(true);
  states.SetDepthFunc(kLessEqual);
}

// The map's surfaces bound as the targets while the scope lasts: the targets, viewport and
// shaders it replaces are put back, and the view is the camera's again afterwards.
class MapTarget {
 public:
  MapTarget(IDirect3DDevice9* device, const Kovan_ShadowTarget& target)
      : MapTarget(device, LevelOf(Kovan_ShadowMaps_GetTexture(target.m_iMap)),
                  target.m_iMap >= 0 && target.m_iMap < kKovanShadowMapCount ? ColourOf(target) : nullptr) {}
  // `map`: a counted reference to the map's surface drawn into, which the scope releases; `shared`
  // the surface drawn beside it (a depth texture's colour target, a float map's depth surface).
  MapTarget(IDirect3DDevice9* device, IDirect3DSurface9* map, IDirect3DSurface9* shared)
      : m_pxDevice(device), m_xShaders(device), m_pxMap(map) {
    device->GetRenderTarget(0, &m_pxTarget);
    device->GetDepthStencilSurface(&m_pxDepth);
    device->GetViewport(&m_xViewport);
    if (shared == nullptr) Kovan_PC_Release(m_pxMap);
    if (m_pxMap == nullptr) return;
    device->SetRenderTarget(0, IsFloat() ? m_pxMap : shared);
    device->SetDepthStencilSurface(IsFloat() ? shared : m_pxMap);
  }
  ~MapTarget() {
    if (m_pxTarget != nullptr) m_pxDevice->SetRenderTarget(0, m_pxTarget);
    m_pxDevice->SetDepthStencilSurface(m_pxDepth);
    m_pxDevice->SetViewport(&m_xViewport);
    D3DMATRIX identity{};
    for (int32_t i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    m_pxDevice->SetTransform(D3DTS_WORLD, &identity);
    Kovan_PC_ApplyView();
    Kovan_PC_Release(m_pxTarget);
    Kovan_PC_Release(m_pxDepth);
    Kovan_PC_Release(m_pxMap);
  }
  MapTarget(const MapTarget&) = delete;
  MapTarget& operator=(const MapTarget&) = delete;
  bool IsBound() const { return m_pxMap != nullptr; }

 private:
  IDirect3DDevice9* m_pxDevice;
  Kovan_PC_BoundShaders m_xShaders;
  IDirect3DSurface9* m_pxTarget = nullptr;
  IDirect3DSurface9* m_pxDepth = nullptr;
  IDirect3DSurface9* m_pxMap = nullptr;
  D3DVIEWPORT9 m_xViewport{};
};

// Positions placed by `world` and seen through a shadow camera, by the fixed pipeline.
void SetCameraTransforms(IDirect3DDevice9* device, const float camera[4][4], const D3DMATRIX& world) {
  const D3DMATRIX viewProjection = ToDevice(camera);
  D3DMATRIX identity{};
  for (int32_t i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTransform(D3DTS_VIEW, &identity);
  device->SetTransform(D3DTS_PROJECTION, &viewProjection);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetVertexDeclaration(g_xMaps.m_pxDeclaration);
}

void DrawMesh(IDirect3DDevice9* device, const Kovan_PC_ShapeMesh& mesh, const Kovan_ShadowCaster& caster,
              const Kovan_Render_ObjectInstance& object, const Kovan_ShadowTarget& target) {
  const MapTarget bound(device, target);
  if (!bound.IsBound()) return;
  SetDepthOnlyStates();
  float camera[4][4];
  Kovan_ShadowMaps_CameraMatrix(caster, camera);
  const D3DMATRIX world = WorldOf(object);
  SetCameraTransforms(device, camera, world);
  // A float map holds the linear depth as its colour, which the fixed pipeline cannot write:
  // the environment's shadow programs write it, the object placed by its world matrix.
  if (IsFloat()) {
    float placed[4][4], worldRows[4][4];
    for (int32_t row = 0; row < 4; ++row)
      for (int32_t column = 0; column < 4; ++column) worldRows[row][column] = world.m[row][column];
    Kovan_ScenePoint_Multiply(worldRows, camera, placed);
    Kovan_PC_EnvShadow_BindDepthShaders(device, placed, caster.m_xFrustum.m_fFar);
  }
  device->SetStreamSource(0, mesh.m_pxVertices, 0, kWideVertexBytes);
  device->SetIndices(mesh.m_pxIndices);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mesh.m_uVertexCount, 0, mesh.m_uTriangleCount);
}

// The camera of cube face `face` at the caster's source, a quarter turn wide.
Kovan_PC_ShadowView CubeFaceView(const Kovan_ShadowCaster& caster, int32_t face) {
  const Kovan_Vector3 ahead{kCubeFaceAhead[face][0], kCubeFaceAhead[face][1], kCubeFaceAhead[face][2]};
  const Kovan_Vector3 up =
      ahead.y != 0.0f ? Kovan_Vector3{0.0f, 0.0f, 1.0f} : Kovan_Vector3{0.0f, 1.0f, 0.0f};
  const Kovan_Vector3 side = Kovan_Cross(up, ahead);
  const Kovan_Vector3 axes[3] = {side, up, ahead};
  Kovan_Matrix33 turn;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) turn.m[row][column] = (&axes[column].x)[row];
  const Kovan_Quaternion rotation = Kovan_Quaternion::FromMatrix33(turn);
  Kovan_PC_ShadowView view;
  view.m_afPosition[0] = caster.m_xSource.x, view.m_afPosition[1] = caster.m_xSource.y;
  view.m_afPosition[2] = caster.m_xSource.z;
  view.m_afRotation[0] = rotation.x, view.m_afRotation[1] = rotation.y;
  view.m_afRotation[2] = rotation.z, view.m_afRotation[3] = rotation.w;
  view.m_fFieldOfView = kCubeFaceFieldOfView;
  view.m_fNear = caster.m_xFrustum.m_fNear;
  view.m_fFar = caster.m_xFrustum.m_fFar;
  return view;
}

// The level's shadowing batches into the bound map, seen through the shadow view made the
// render camera for the draw; `cube` when the map is a face of the shared cube (the pass's
// technique).
void DrawEnvironmentSeenBy(IDirect3DDevice9* device, const Kovan_PC_ShadowView& view, bool cube) {
  if (!Kovan_PC_GetEnvironmentGeometry().m_bLoaded) return;
  SetDepthOnlyStates();
  float camera[4][4];
  Kovan_PC_ShadowViewProjection(view, kIdentity, camera);
  SetCameraTransforms(device, camera, Kovan_PC_MaterialResponse_Identity());
  const Kovan_PC_ShadowRenderCamera renderCamera(view);
  Kovan_PC_Env_RenderShadow(device, view.m_fNear, view.m_fFar, cube ? 1u : 0u);
}

// A float map starts each caster at the farthest depth, white in its one channel.
void ClearMap(IDirect3DDevice9* device) {
  if (IsFloat()) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFFFFFFFF, 1.0f, 0);
  } else {
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
}

}  // namespace

Kovan_ShadowMapMode Kovan_ShadowMaps_ChooseMode(IDirect3D9* direct3D, IDirect3DDevice9* device) {
  constexpr auto kVertexStatistics = static_cast<D3DQUERYTYPE>(6);
  if (direct3D == nullptr || device == nullptr) return Kovan_ShadowMapMode::kDepthTexture;
  const bool depthTextures = SUCCEEDED(direct3D->CheckDeviceFormat(
      0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D24S8));
  const bool vertexStatistics = SUCCEEDED(device->CreateQuery(kVertexStatistics, nullptr));
  if (depthTextures && !vertexStatistics) return Kovan_ShadowMapMode::kDepthTexture;
  const bool floatTargets = SUCCEEDED(direct3D->CheckDeviceFormat(
      0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F));
  return floatTargets || !depthTextures ? Kovan_ShadowMapMode::kFloat : Kovan_ShadowMapMode::kDepthTexture;
}

Kovan_ShadowMapMode Kovan_ShadowMaps_GetMode() { return g_xMaps.m_eMode; }

Kovan_ShadowBias Kovan_ShadowMaps_GetBias(Kovan_ShadowBiasKind kind) {
  switch (kind) {
    case Kovan_ShadowBiasKind::kEnvironment:
      return g_xBias.m_xEnvironment;
    case Kovan_ShadowBiasKind::kCube:
      return g_xBias.m_xCube;
    default:
      return g_xBias.m_xSkin;
  }
}

void Kovan_ShadowMaps_Install() {
  Kovan_ShadowMaps_Release();
  g_xMaps.m_eMode = Kovan_ShadowMaps_ChooseMode(Kovan_PC_GetDirect3D(), Kovan_PC_GetD3DDevice());
  g_xBias = IsFloat() ? kFloatBias : kDepthTextureBias;
  Kovan_ShadowDrawFunctions functions = Kovan_Shadow_GetDrawFunctions();
  functions.beginMap = Kovan_ShadowMaps_BeginMap;
  functions.drawEnvironment = Kovan_ShadowMaps_DrawEnvironment;
  functions.drawShape = Kovan_ShadowMaps_DrawShape;
  Kovan_Shadow_SetDrawFunctions(functions);
  Kovan_PC_AddDeviceLostCallback(OnDeviceLost, nullptr);
  RegisterBiasVariables();
}

void Kovan_ShadowMaps_Remove() {
  Kovan_PC_RemoveDeviceLostCallback(OnDeviceLost, nullptr);
  Kovan_ShadowDrawFunctions functions = Kovan_Shadow_GetDrawFunctions();
  functions.beginMap = nullptr;
  functions.drawEnvironment = nullptr;
  functions.drawShape = nullptr;
  Kovan_Shadow_SetDrawFunctions(functions);
  Kovan_ShadowMaps_Release();
}

void Kovan_ShadowMaps_Release() {
  Kovan_PC_Release(g_xMaps.m_pxKernel);
  for (IDirect3DTexture9*& texture : g_xMaps.m_apxDepth) Kovan_PC_Release(texture);
  Kovan_PC_Release(g_xMaps.m_pxCube);
  for (IDirect3DSurface9*& surface : g_xMaps.m_apxColour) Kovan_PC_Release(surface);
  Kovan_PC_Release(g_xMaps.m_pxDeclaration);
}

Kovan_PC_ShadowView Kovan_ShadowMaps_ViewOf(const Kovan_ShadowCaster& caster) {
  Kovan_PC_ShadowView view;
  const Kovan_Vector3& source = caster.m_xSource;
  const Kovan_Quaternion& turn = caster.m_xOrientation;
  const float position[3] = {source.x, source.y, source.z}, rotation[4] = {turn.x, turn.y, turn.z, turn.w};
  std::copy(position, position + 3, view.m_afPosition);
  std::copy(rotation, rotation + 4, view.m_afRotation);
  view.m_fFieldOfView = 2.0f * std::atan(caster.m_xFrustum.m_fSlopeY);
  view.m_fNear = caster.m_xFrustum.m_fNear;
  view.m_fFar = caster.m_xFrustum.m_fFar;
  return view;
}

void Kovan_ShadowMaps_CameraMatrix(const Kovan_ShadowCaster& caster, float out[4][4]) {
  Kovan_PC_ShadowViewProjection(Kovan_ShadowMaps_ViewOf(caster), kIdentity, out);
}

IDirect3DTexture9* Kovan_ShadowMaps_GetTexture(int32_t map) {
  return map >= 0 && map < kKovanShadowMapCount ? g_xMaps.m_apxDepth[map] : nullptr;
}

int32_t Kovan_ShadowMaps_CountTextures() {
  int32_t count = 0;
  for (const IDirect3DTexture9* texture : g_xMaps.m_apxDepth) count += texture != nullptr ? 1 : 0;
  return count;
}

void Kovan_ShadowMaps_DrawShape(Kovan_ShadowCaster& caster, Kovan_Render_ObjectInstance& object,
                                Kovan_ShadowTarget& target) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_ShapeMesh* mesh = Kovan_PC_ShapeMeshFind(object.GetModelId());
  if (device == nullptr || mesh == nullptr || !mesh->m_bWideVertices || mesh->m_pxVertices == nullptr ||
      mesh->m_pxIndices == nullptr || Kovan_ShadowMaps_GetTexture(target.m_iMap) == nullptr)
    return;
  // A material that casts no shadow (mode one, as the skin's shadow path reads it) leaves the map as cleared.
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(mesh->m_uMaterialHash, true);
  if (material != nullptr && material->TestModeOne()) return;
  DrawMesh(device, *mesh, caster, object, target);
}

void Kovan_ShadowMaps_DrawEnvironment(Kovan_ShadowCaster& caster, Kovan_ShadowTarget& target) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || Kovan_ShadowMaps_GetTexture(target.m_iMap) == nullptr) return;
  const MapTarget bound(device, target);
  if (bound.IsBound()) DrawEnvironmentSeenBy(device, Kovan_ShadowMaps_ViewOf(caster), false);
}

void Kovan_ShadowMaps_DrawCube(const Kovan_ShadowCaster& caster) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || !MakeCube(device)) return;
  ++g_iCubeDraws;
  for (int32_t face = 0; face < kKovanCubeFaces; ++face) {
    IDirect3DSurface9* surface = nullptr;
    g_xMaps.m_pxCube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface);
    const MapTarget bound(device, surface, g_xMaps.m_apxColour[0]);
    if (!bound.IsBound()) return;
    ClearMap(device);
    DrawEnvironmentSeenBy(device, CubeFaceView(caster, face), true);
  }
}

IDirect3DCubeTexture9* Kovan_ShadowMaps_GetCube() { return g_xMaps.m_pxCube; }

IDirect3DTexture9* Kovan_ShadowMaps_GetKernelTexture() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (g_xMaps.m_pxKernel == nullptr && device != nullptr) g_xMaps.m_pxKernel = MakeKernelTexture(device);
  return g_xMaps.m_pxKernel;
}

int32_t Kovan_ShadowMaps_TakeCubeDrawCount() { return std::exchange(g_iCubeDraws, 0); }

void Kovan_ShadowMaps_CubeFaceCamera(const Kovan_ShadowCaster& caster, int32_t face, float out[4][4]) {
  Kovan_PC_ShadowViewProjection(CubeFaceView(caster, face), kIdentity, out);
}

void Kovan_ShadowMaps_BeginMap(Kovan_ShadowCaster&, Kovan_ShadowTarget& target) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || target.m_iMap < 0 || target.m_iMap >= kKovanShadowMapCount ||
      !MakeObjects(device, static_cast<UINT>(target.m_iMapSize), g_xMaps.m_apxDepth[target.m_iMap], ColourOf(target)))
    return;
  const MapTarget bound(device, target);
  if (bound.IsBound()) ClearMap(device);
}

void Kovan_ShadowMaps_DrawObject(Kovan_ShadowCasterContext* context, Kovan_Render_ObjectInstance& object) {
  if (context != nullptr) Kovan_ShadowMaps_DrawShape(*context->m_pxCaster, object, *context->m_pxTarget);
}

void Kovan_ShadowMaps_DrawSkinned(Kovan_ShadowCasterContext* context, const Kovan_PC_AnimatedDraw& draw,
                                  bool) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || context == nullptr) return;
  const MapTarget bound(device, *context->m_pxTarget);
  if (bound.IsBound()) Kovan_PC_DrawAnimatedShadow(draw, Kovan_ShadowMaps_ViewOf(*context->m_pxCaster));
}

namespace {

// The filter's taps past the first, a lane each: their places are found, their depths fetched and
// compared with the point's side by side.
constexpr int32_t kRingTaps = kFilterTaps - 1;

// The taps around (u, v) the map shadows: each tap's depth, plus the reach of its sample from the
// point and the point's constant offset, against the point's depth z.
int32_t ShadowedRingTaps(const Kovan_ShadowMapRead& read, float u, float v, float radius, const KernelTurn& turn,
                         const DepthSteps& steps, float constant, float z) {
  float tu[kRingTaps], tv[kRingTaps], reach[kRingTaps], depth[kRingTaps];
  for (int32_t k = 0; k < kRingTaps; ++k) {
    const float a = kFilterKernel[k + 1][0], b = kFilterKernel[k + 1][1];
    tu[k] = u + (a * turn.m_fCosine - b * turn.m_fSine) * radius;
    tv[k] = v + (a * turn.m_fSine + b * turn.m_fCosine) * radius;
  }
  for (int32_t k = 0; k < kRingTaps; ++k)
    reach[k] = SamplingReach(u, tu[k], read.m_uSize, steps.m_fAcross) +
               SamplingReach(v, tv[k], read.m_uSize, steps.m_fDown);
  for (int32_t k = 0; k < kRingTaps; ++k) depth[k] = Kovan_Gfx_SampleDepthView(read.m_xDepths, tu[k], tv[k]);
  int32_t shadowed = 0;
  for (int32_t k = 0; k < kRingTaps; ++k) shadowed += depth[k] + reach[k] + constant < z ? 1 : 0;
  return shadowed;
}

const float* MapRegisters(const IDirect3DDevice9::Pipeline& pipeline, unsigned first, int32_t index) {
  return pipeline.pixelConstants.data() + (first + 1 + static_cast<unsigned>(index) * kKovanShadowMapRegistersPerMap) * 4;
}

}  // namespace

Kovan_ShadowMapRead Kovan_ShadowMaps_Read(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                          const float* map, uint32_t face) {
  Kovan_ShadowMapRead read;
  read.m_pfMap = map;
  if (stage < Kovan_D3D_SamplerCount && face < Kovan_Gfx_CubeFaces)
    read.m_xDepths = Kovan_Gfx_DepthViewOfStage(pipeline, stage, face);
  read.m_uSize = static_cast<UINT>(std::lround(1.0f / map[20]));
  return read;
}

float Kovan_ShadowMaps_ShadowOf(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_ShadowMapRead& read,
                                const float p[3]) {
  const float* map = read.m_pfMap;
  float clip[4];
  const float point[4] = {p[0], p[1], p[2], 1.0f};
  Kovan_ScenePoint_Transform(point, map, clip);
  if (!(clip[3] > 0.0f)) return 0.0f;
  // The three divisions side by side, each lane the quotient a lone division gives.
  const V4 divided = V4{clip[0], clip[1], clip[2], clip[3]} / Splat(clip[3]);
  const float x = divided[0], y = divided[1], projected = divided[2];
  if (!(x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f && projected >= 0.0f && projected <= 1.0f))
    return 0.0f;
  // A depth texture holds the depth test's z / w; a float map the linear depth z / far its
  // caster's programs wrote (far in the map's registers).
  const float far = map[23];
  const float z = far > 0.0f ? clip[2] / far : projected;
  const float u = x * 0.5f + 0.5f, v = 0.5f - y * 0.5f, *bias = map + 16, texel = map[20];
  const UINT size = read.m_uSize;
  const float depth = Kovan_Gfx_SampleDepthView(read.m_xDepths, u, v);
  const DepthSteps steps = StepsAt(read.m_xDepths, u, v, texel, depth);
  const float constant = bias[1] * std::max(steps.m_fAcross, steps.m_fDown) + bias[2] + bias[3] * z;
  const float radius = map[21] * texel;
  KernelTurn turn{0.0f, 1.0f};
  if (map[22] != 0.0f)
    turn = KernelTurnAt(pipeline, Kovan_Gfx_DepthTexelHolding(u, size), Kovan_Gfx_DepthTexelHolding(v, size));
  // The first tap is the point itself, its depth the one read above.
  const float a = kFilterKernel[0][0], b = kFilterKernel[0][1];
  const float tu = u + (a * turn.m_fCosine - b * turn.m_fSine) * radius;
  const float tv = v + (a * turn.m_fSine + b * turn.m_fCosine) * radius;
  const float reach = SamplingReach(u, tu, size, steps.m_fAcross) + SamplingReach(v, tv, size, steps.m_fDown);
  int32_t shadowed = depth + reach + constant < z ? 1 : 0;
  if (!(radius > 0.0f)) return static_cast<float>(shadowed);
  shadowed += ShadowedRingTaps(read, u, v, radius, turn, steps, constant, z);
  return static_cast<float>(shadowed) / static_cast<float>(kFilterTaps);
}

float Kovan_ShadowMaps_ShadowAt(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, const float* map,
                                const float p[3], uint32_t face) {
  return Kovan_ShadowMaps_ShadowOf(pipeline, Kovan_ShadowMaps_Read(pipeline, stage, map, face), p);
}

Kovan_ShadowMapsRead Kovan_ShadowMaps_ReadBound(const IDirect3DDevice9::Pipeline& pipeline, unsigned first) {
  Kovan_ShadowMapsRead maps;
  maps.m_iCount = std::clamp(static_cast<int32_t>(pipeline.pixelConstants[first * 4]), 0, kKovanShadowMapsPerPass);
  for (int32_t i = 0; i < maps.m_iCount; ++i)
    maps.m_axMaps[i] = Kovan_ShadowMaps_Read(pipeline, kKovanShadowMapFirstStage + static_cast<uint32_t>(i),
                                             MapRegisters(pipeline, first, i));
  return maps;
}

float Kovan_ShadowMaps_LightOf(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_ShadowMapsRead& maps,
                               const float p[3]) {
  float light = 1.0f;
  for (int32_t i = 0; i < maps.m_iCount; ++i)
    light *= 1.0f - maps.m_axMaps[i].m_pfMap[16] * Kovan_ShadowMaps_ShadowOf(pipeline, maps.m_axMaps[i], p);
  return light;
}

Kovan_ShadowMapsRead Kovan_ShadowMaps_ReadCube(const IDirect3DDevice9::Pipeline& pipeline, unsigned first) {
  Kovan_ShadowMapsRead cube;
  if (pipeline.pixelConstants[first * 4] == 0.0f) return cube;
  cube.m_iCount = kKovanCubeFaces;
  for (int32_t face = 0; face < kKovanCubeFaces; ++face)
    cube.m_axMaps[face] = Kovan_ShadowMaps_Read(pipeline, kKovanShadowCubeStage, MapRegisters(pipeline, first, face),
                                                static_cast<uint32_t>(face));
  return cube;
}

float Kovan_ShadowMaps_CubeLightOf(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_ShadowMapsRead& cube,
                                   const float p[3]) {
  if (cube.m_iCount == 0) return 1.0f;
  // The faces' views meet along their edges: a point there is read from each, taken once.
  float shadow = 0.0f;
  for (int32_t face = 0; face < cube.m_iCount; ++face)
    shadow = std::max(shadow, Kovan_ShadowMaps_ShadowOf(pipeline, cube.m_axMaps[face], p));
  return 1.0f - cube.m_axMaps[0].m_pfMap[16] * shadow;
}

float Kovan_ShadowMaps_FilterRadius(const Kovan_ShadowCaster& caster) {
  const float reach = Kovan_Shadow_GetVariables().m_fMaxFilterDistance - caster.m_fPriority;
  if (!Kovan_GraphicsOptions_Get().m_xShadow.m_bFiltering || !(reach > 0.0f)) return 0.0f;
  constexpr float kWidestTexels = 11.0f, kSoftnessScale = 0.2f;
  return std::clamp(reach * 0.25f, 0.0f, 1.0f) * kWidestTexels * caster.m_fSoftness * kSoftnessScale;
}

namespace {

// A map's registers as the passes read them: its camera's rows, (darkness, slope, bias,
// distance) and (1 / size, filter radius, noise turn, 0).
void SetMapRegisters(IDirect3DDevice9* device, unsigned first, const Kovan_ShadowCaster& caster,
                     const float camera[4][4], int32_t size) {
  float rows[kKovanShadowMapRegistersPerMap][4] = {};
  std::copy(&camera[0][0], &camera[0][0] + 16, &rows[0][0]);
  const Kovan_ShadowBias& bias = BiasOf(caster);
  rows[4][0] = Darkness(caster);
  rows[4][1] = bias.m_fSlope, rows[4][2] = bias.m_fBias, rows[4][3] = bias.m_fDistance;
  rows[5][0] = 1.0f / static_cast<float>(size);
  rows[5][1] = Kovan_ShadowMaps_FilterRadius(caster);
  rows[5][2] = (caster.m_uShadowFlags & kKovanShadowNoise) != 0 ? 1.0f : 0.0f;
  rows[5][3] = IsFloat() ? caster.m_xFrustum.m_fFar : 0.0f;
  device->SetPixelShaderConstantF(first, &rows[0][0], kKovanShadowMapRegistersPerMap);
}

}  // namespace

int32_t Kovan_ShadowMaps_Bind(IDirect3DDevice9* device, unsigned first, Kovan_ShadowCasterFilter filter,
                              const void* context, int32_t skip) {
  int32_t bound = 0;
  for (int32_t i = 0; i < Kovan_Shadow_CountTargets() && bound < kKovanShadowMapsPerPass; ++i) {
    const Kovan_ShadowTarget& target = Kovan_Shadow_GetTarget(i);
    IDirect3DTexture9* texture = Kovan_ShadowMaps_GetTexture(target.m_iMap);
    if (texture == nullptr || target.m_pxCaster == nullptr || !filter(*target.m_pxCaster, context)) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    float camera[4][4];
    Kovan_ShadowMaps_CameraMatrix(*target.m_pxCaster, camera);
    SetMapRegisters(device, first + 1 + static_cast<unsigned>(bound) * kKovanShadowMapRegistersPerMap,
                    *target.m_pxCaster, camera, target.m_iMapSize);
    device->SetTexture(kKovanShadowMapFirstStage + static_cast<uint32_t>(bound), texture);
    ++bound;
  }
  const float count[4] = {static_cast<float>(bound), 0.0f, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(first, count, 1);
  device->SetTexture(kKovanShadowKernelStage, Kovan_ShadowMaps_GetKernelTexture());
  return bound;
}

void Kovan_ShadowMaps_Unbind(IDirect3DDevice9* device, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    device->SetTexture(kKovanShadowMapFirstStage + static_cast<uint32_t>(i), nullptr);
  device->SetTexture(kKovanShadowKernelStage, nullptr);
}

float Kovan_ShadowMaps_LightAt(const IDirect3DDevice9::Pipeline& pipeline, unsigned first, const float p[3]) {
  return Kovan_ShadowMaps_LightOf(pipeline, Kovan_ShadowMaps_ReadBound(pipeline, first), p);
}

const Kovan_ShadowCaster* Kovan_ShadowMaps_FindCube(Kovan_ShadowCasterFilter filter, const void* context) {
  for (int32_t i = 0; i < Kovan_Shadow_CountTargets(); ++i) {
    const Kovan_ShadowCaster* caster = Kovan_Shadow_GetTarget(i).m_pxCaster;
    if (caster != nullptr && caster->IsCube() && filter(*caster, context)) return caster;
  }
  return nullptr;
}

void Kovan_ShadowMaps_BindCube(IDirect3DDevice9* device, unsigned first, const Kovan_ShadowCaster& caster) {
  for (int32_t face = 0; face < kKovanCubeFaces; ++face) {
    float camera[4][4];
    Kovan_ShadowMaps_CubeFaceCamera(caster, face, camera);
    SetMapRegisters(device, first + 1 + static_cast<unsigned>(face) * kKovanShadowMapRegistersPerMap, caster, camera,
                    static_cast<int32_t>(kCubeFaceSize));
  }
  device->SetTexture(kKovanShadowCubeStage, g_xMaps.m_pxCube);
  device->SetTexture(kKovanShadowKernelStage, Kovan_ShadowMaps_GetKernelTexture());
  const float bound[4] = {g_xMaps.m_pxCube != nullptr ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(first, bound, 1);
}

void Kovan_ShadowMaps_UnbindCube(IDirect3DDevice9* device) {
  device->SetTexture(kKovanShadowCubeStage, nullptr);
  device->SetTexture(kKovanShadowKernelStage, nullptr);
}

float Kovan_ShadowMaps_CubeLightAt(const IDirect3DDevice9::Pipeline& pipeline, unsigned first, const float p[3]) {
  return Kovan_ShadowMaps_CubeLightOf(pipeline, Kovan_ShadowMaps_ReadCube(pipeline, first), p);
}
