/*
 * Draws the sky pass: Kovan_Sky_Render picks the procedural sky or DrawCube, then draws the sky
 * objects over it. DrawCube resolves face names into texture slots where any are marked to load,
 * sets states and parameters, and has DrawFaces issue one strip a face. The values go out twice,
 * as effect parameters and as vertex constants for SkyVertex. The state lives in one static
 * Skybox, whose m_xLastDraw both reports the draw and carries the colour and fog blend from
 * SetCubeParameters to DrawFaces, so those two must run in that order.
 */
#include "engine/fx/Kovan_Skybox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_ProceduralSky.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/fx/Kovan_Sky.h"
#include "engine/fx/Kovan_SkyObjects.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

constexpr char kVertexRoutine[] = "vs_skybox";
constexpr char kPixelRoutine[] = "ps_skybox";
// Vertex registers: the world-view-projection rows, the flip, the colour, the fog.
constexpr UINT kMatrixRegister = 0;
constexpr UINT kFlipRegister = 4;
constexpr UINT kColourRegister = 5;
constexpr UINT kFogRegister = 6;
constexpr float kDistanceBeyondFar = 500.0f;
constexpr float kByte = 1.0f / 255.0f;

// Twenty bytes with the texture coordinates at offset 12; the declaration made in
// Kovan_Skybox_Init relies on this layout.
struct CubeVertex {
  float m_afPosition[3];
  float m_afTexcoord[2];
};

// Four corners a face, each face a two-triangle strip.
constexpr CubeVertex kCube[24] = {
    {{-1, 1, -1}, {1, 0}},  {{1, 1, -1}, {0, 0}},  {{-1, 1, 1}, {1, 1}},  {{1, 1, 1}, {0, 1}},
    {{-1, -1, -1}, {1, 0}}, {{-1, 1, -1}, {1, 1}}, {{1, -1, -1}, {0, 0}}, {{1, 1, -1}, {0, 1}},
    {{-1, -1, 1}, {0, 0}},  {{-1, 1, 1}, {0, 1}},  {{1, -1, 1}, {1, 0}},  {{1, 1, 1}, {1, 1}},
    {{1, -1, -1}, {1, 0}},  {{1, -1, 1}, {0, 0}},  {{1, 1, -1}, {1, 1}},  {{1, 1, 1}, {0, 1}},
    {{-1, -1, -1}, {0, 0}}, {{-1, -1, 1}, {1, 0}}, {{-1, 1, -1}, {0, 1}}, {{-1, 1, 1}, {1, 1}},
    {{-1, -1, -1}, {1, 1}}, {{1, -1, -1}, {0, 1}}, {{-1, -1, 1}, {1, 0}}, {{1, -1, 1}, {0, 0}},
};

// A face slot is -2 until it is resolved, -1 when the face has no usable texture, and otherwise a
// texture slot. The declaration stays null until Kovan_Skybox_Init gets as far as making it, and
// while it is null the cube is not drawn.
struct Skybox {
  int32_t m_aiSlots[kKovanSkyBoxFaces] = {kKovanSkyFaceToLoad, kKovanSkyFaceToLoad, kKovanSkyFaceToLoad,
                                          kKovanSkyFaceToLoad, kKovanSkyFaceToLoad, kKovanSkyFaceToLoad};
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  Kovan_SFX_RoutinePair m_xPrograms;
  Kovan_SkyboxDraw m_xLastDraw{};
};

Skybox& TheSkybox() {
  static Skybox skybox;
  return skybox;
}

template <typename Resource>
void Release(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

void SkyVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  // The position is a row vector with w taken as 1, so the fourth row is added unscaled.
  const float* rows = constants + kMatrixRegister * 4;
  for (int c = 0; c < 4; ++c)
    out->position[c] = in.position[0] * rows[c] + in.position[1] * rows[4 + c] + in.position[2] * rows[8 + c] +
                       rows[12 + c];
  // A register holds four floats, so the flip is constants[16]. Flipping turns a v of 0.25 into
  // 0.75.
  const bool flip = constants[kFlipRegister * 4] != 0.0f;
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = flip ? 1.0f - in.texcoord[0][1] : in.texcoord[0][1];
  for (int c = 0; c < 4; ++c) {
    out->colour[0][c] = constants[kColourRegister * 4 + c];
    out->colour[1][c] = constants[kFogRegister * 4 + c];
  }
}

// The face's texel tinted by the sky colour, moved towards the fog colour by the fog's
// blend (colour 1's w).
void SkyPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float texel[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], texel);
  const float blend = in.colour[1][3];
  for (int c = 0; c < 3; ++c) {
    const float tinted = texel[c] * in.colour[0][c];
    // A tinted 0.2 with fog 0.6 and blend 0.25 gives 0.2 + 0.4 * 0.25 = 0.3; blend 0 leaves the
    // sky alone and 1 gives pure fog.
    out[c] = tinted + (in.colour[1][c] - tinted) * blend;
  }
  out[3] = 1.0f;
}

// SkyPixel a row at a time, the face's texels sampled across the row in one call.
void SkyRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  // The texels land in the output planes and are tinted there in place. Alpha is not sampled,
  // since the row is filled opaque at the end.
  float* const texels[4] = {out[0], out[1], out[2], nullptr};
  Kovan_Gfx_SampleFloats(pipeline, 0, row.texcoord[0], 0, 1, row.count, texels);
  const Kovan_GfxRowAttribute &tint = row.colour[0], &fog = row.colour[1];
  for (int c = 0; c < 3; ++c)
    for (int32_t i = 0; i < row.count; ++i) {
      const float tinted = out[c][i] * tint.At(c, i);
      out[c][i] = tinted + (fog.At(c, i) - tinted) * fog.At(3, i);
    }
  std::fill_n(out[3], row.count, 1.0f);
}

// Names the inputs SkyRow uses. Colour 0's fourth channel is left out because SkyRow never reads
// it; a new read there needs its bit here.
constexpr uint64_t kSkyRowReads = Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1) |
                                  Kovan_Gfx_ReadsColour(0, 0) | Kovan_Gfx_ReadsColour(0, 1) |
                                  Kovan_Gfx_ReadsColour(0, 2) | Kovan_Gfx_ReadsColour(1, 0) |
                                  Kovan_Gfx_ReadsColour(1, 1) | Kovan_Gfx_ReadsColour(1, 2) |
                                  Kovan_Gfx_ReadsColour(1, 3);

// SkyPixel as a graphics card shades it (Kovan_GfxGlsl.h).
const char* const kSkyGlsl = R"(
  vec3 tinted = texture(kSampler0, kTexcoord[0].xy).rgb * kColour[0].rgb;
  kOut = vec4(tinted + (kColour[1].rgb - tinted) * kColour[1].a, 1.0);)";

bool Loaded(int32_t slot) {
  // The sign test comes first because -1 and -2 are markers, not slots to look up.
  return slot >= 0 && Kovan_Texture_GetPoolTag(slot) != kKovanTextureTagFailed && Kovan_PC_GetTexture(slot) != nullptr;
}

// Registers every unresolved face, loads them together in one call, then turns failures into -1. A
// failed face is not tried again until Kovan_Skybox_ResetTextureSlots runs.
void LoadFaceTextures() {
  Skybox& s = TheSkybox();
  bool pending = false;
  for (int32_t face = 0; face < kKovanSkyBoxFaces; ++face) {
    if (s.m_aiSlots[face] != kKovanSkyFaceToLoad) continue;
    // The name already has the sharing flags applied. This is how face 0 gets name 5, since
    // Kovan_Skybox_FaceSource reports no sharing for it.
    const std::string& name = Kovan_Sky_FaceName(face);
    Kovan_TextureRegistration registration;
    registration.m_pName = name.c_str();
    registration.m_iPool = Kovan_Texture_GetCurrentPool();
    s.m_aiSlots[face] = name.empty() ? -1 : Kovan_Texture_Register(registration);
    pending = true;
  }
  // Once the faces are resolved, later draws stop here and load nothing.
  if (!pending) return;
  Kovan_Texture_LoadPending();
  for (int32_t& slot : s.m_aiSlots) {
    if (Loaded(slot)) continue;
    if (slot >= 0) Kovan_Texture_Release(slot);
    slot = -1;
  }
}

D3DXMATRIX WorldViewProjection(const Kovan_RenderCamera& camera) {
  D3DXMATRIX rotation, translation, world, out;
  D3DXMatrixRotationY(&rotation, Kovan_Sky_Get().m_fRotation);
  D3DXMatrixTranslation(&translation, camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]);
  // Rotation comes first, so the box turns about its own centre and is then moved onto the camera.
  // The other way round it would swing about the world's origin.
  D3DXMatrixMultiply(&world, &rotation, &translation);
  D3DXMatrixMultiply(&out, &world, &Kovan_PC_GetViewProjectionMatrix());
  return out;
}

// "SkyboxColour" takes the stored channels in reverse order.
void SetCubeParameters(Kovan_PC_Effect& effect, const D3DXMATRIX& matrix, const Kovan_RenderCamera& camera) {
  const float* colour = Kovan_Sky_Get().m_afColour;
  Kovan_SkyboxDraw& draw = TheSkybox().m_xLastDraw;
  // A stored {255, 0, 51} goes out as {0.2, 0, 1}.
  const float channels[4] = {colour[2] * kByte, colour[1] * kByte, colour[0] * kByte, 1.0f};
  std::memcpy(draw.m_afColour, channels, sizeof(channels));
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  // Without fog, or with zero density, the blend is 0 and the fog colour sent below has no effect.
  draw.m_fFogBlend = Kovan_Fog_IsEnabled() && fog.m_fDensity > 0.0f ? fog.m_fFactor : 0.0f;
  effect.SetVector("SkyboxColour", D3DXVECTOR4{channels[0], channels[1], channels[2], channels[3]});
  effect.SetVector("FogColour", D3DXVECTOR4{fog.m_afColour[0], fog.m_afColour[1], fog.m_afColour[2], 1.0f});
  effect.SetFloat("FogBlendFactor", draw.m_fFogBlend);
  effect.SetMatrix("g_xWorldViewProjMatrix", matrix);
  effect.SetFloat("g_xDistance", camera.m_fFarPlane + kDistanceBeyondFar);
}

void DrawFaces(IDirect3DDevice9* device, Kovan_PC_Effect& effect) {
  Skybox& s = TheSkybox();
  const float* sky = s.m_xLastDraw.m_afColour;
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  const float colour[4] = {sky[0], sky[1], sky[2], 1.0f};
  const float fogColour[4] = {fog.m_afColour[0], fog.m_afColour[1], fog.m_afColour[2], s.m_xLastDraw.m_fFogBlend};
  device->SetVertexShaderConstantF(kColourRegister, colour, 1);
  device->SetVertexShaderConstantF(kFogRegister, fogColour, 1);
  s.m_xLastDraw.m_iFaces = 0;
  for (int32_t face = 0; face < kKovanSkyBoxFaces; ++face) {
    const Kovan_SkyboxFaceSource source = Kovan_Skybox_FaceSource(face);
    // LoadFaceTextures has run by now, so this is a texture or -1, never -2. With sharing on, face
    // 2 reads slot 1 instead of its own.
    const int32_t slot = s.m_aiSlots[source.m_iName];
    const float flip[4] = {source.m_bFlipVertical ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    device->SetVertexShaderConstantF(kFlipRegister, flip, 1);
    effect.SetBool("FlipTextureVertical", source.m_bFlipVertical);
    // A face without a texture unbinds the previous face's, and is still drawn and counted.
    device->SetTexture(0, slot >= 0 ? Kovan_PC_GetTexture(slot) : nullptr);
    effect.BeginPass(0);
    // Four vertices make the two triangles: face 3 starts at vertex 12, the side at x = 1.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &kCube[4 * face], sizeof(CubeVertex));
    effect.EndPass();
    ++s.m_xLastDraw.m_iFaces;
  }
}

void DrawCube(IDirect3DDevice9* device, Kovan_PC_Effect& effect, const Kovan_RenderCamera& camera) {
  Skybox& s = TheSkybox();
  LoadFaceTextures();
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetDepthTest(true);
  // The box leaves no depth behind, so it cannot hide what is drawn after it.
  states.SetDepthWrite(false);
  const D3DXMATRIX matrix = WorldViewProjection(camera);
  SetCubeParameters(effect, matrix, camera);
  const Kovan_SFX_Programs programs(device, s.m_xPrograms);
  device->SetVertexDeclaration(s.m_pxDeclaration);
  device->SetVertexShaderConstantF(kMatrixRegister, &matrix.m[0][0], 4);
  // Clamping keeps filtering at a face's border from mixing in texels of the opposite border,
  // which would show as seams along the cube's edges.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  DrawFaces(device, effect);
  // Wrapping and depth writes are put back for later draws; the alpha test, cull mode and depth
  // test stay as set above.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  states.SetDepthWrite(true);
}

}  // namespace

Kovan_SkyboxFaceSource Kovan_Skybox_FaceSource(int32_t face) {
  const Kovan_SkySettings& sky = Kovan_Sky_Get();
  if (face == 2 && sky.m_bFace2UsesFace1) return {1, true};
  if (face == 4 && sky.m_bFace4UsesFace3) return {3, true};
  return {face, false};
}

void Kovan_Skybox_Init() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_Skybox_ResetTextureSlots();
  Kovan_ProceduralSky_Init();
  Kovan_Gfx_RegisterPixelGlsl(kPixelRoutine, kSkyGlsl);
  // Returning here leaves the declaration null, which makes Kovan_Sky_Render skip the cube.
  if (device == nullptr ||
      !Kovan_SFX_CreateRoutinePair(device, kVertexRoutine, SkyVertex, kPixelRoutine, SkyPixel, &TheSkybox().m_xPrograms))
    return;
  Kovan_Gfx_RegisterPixelRowRoutine(kPixelRoutine, SkyRow, kSkyRowReads);
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  Kovan_SFX_MakeDeclaration(elements, &TheSkybox().m_pxDeclaration);
}

void Kovan_Skybox_Shutdown() {
  Skybox& s = TheSkybox();
  Kovan_Skybox_ResetTextureSlots();
  Kovan_SFX_ReleaseDeclaration(&s.m_pxDeclaration);
  Kovan_SFX_ReleaseRoutinePair(&s.m_xPrograms);
  Kovan_ProceduralSky_Shutdown();
}

// The faces' textures stay registered: a face may share its texture with the level's look.
void Kovan_Skybox_ResetTextureSlots() {
  for (int32_t& slot : TheSkybox().m_aiSlots) slot = kKovanSkyFaceToLoad;
}

// Gives -2 for a face not resolved since the last reset, and -1 for a face out of range or without
// a texture.
int32_t Kovan_Skybox_GetFaceSlot(int32_t face) {
  return face >= 0 && face < kKovanSkyBoxFaces ? TheSkybox().m_aiSlots[face] : -1;
}

void Kovan_Sky_Render() {
  Kovan_SkyboxDraw& draw = TheSkybox().m_xLastDraw;
  // Cleared ahead of the early return, so a pass that draws no sky reports no faces. The colour
  // and fog blend keep the last cube's values.
  draw.m_iFaces = 0;
  draw.m_bProcedural = false;
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchSkybox)) return;
  // Taken after the switch test, so a change made while the sky is off stays flagged until the
  // pass runs again.
  if (Kovan_Sky_TakeDirty()) Kovan_Skybox_ResetTextureSlots();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Skybox"));
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const bool drawsSky = device != nullptr && effect != nullptr && effect->m_pxEffect != nullptr && camera != nullptr;
  Kovan_PC_ApplyCurrentView();
  // Set even when no sky can be drawn, because the sky objects below are drawn in any case.
  Kovan_PC_SetDepthRangeFar();
  if (drawsSky && Kovan_Sky_Get().m_bProcedural) {
    // The cube is not tried in the same frame, whatever this returns.
    draw.m_bProcedural = Kovan_ProceduralSky_Draw(*effect, *camera);
  } else if (drawsSky && TheSkybox().m_pxDeclaration != nullptr) {
    Kovan_PC_Effect_MakeCurrent(effect, 0);
    DrawCube(device, *effect, *camera);
    Kovan_PC_Effect_EndIfCurrent(effect);
  }
  Kovan_SkyObjects_DrawAll();
  Kovan_PC_ResetDepthRangeMin();
}

const Kovan_SkyboxDraw& Kovan_Skybox_GetLastDraw() { return TheSkybox().m_xLastDraw; }
