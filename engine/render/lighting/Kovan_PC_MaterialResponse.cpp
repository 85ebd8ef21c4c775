/*
 * Draws material geometry into the normal-depth and albedo targets of the deferred set, going
 * through the geometry once for each target. Work comes in as a list of placed draws, as skinned
 * ranges between a begin and an end, or as a named mesh placed bone by bone. All three share
 * device objects made on first use, need target 0 to match the G-buffer's size, and draw inside a
 * GBufferScope that puts the caller's state back. The skinned path keeps its G-buffer in a
 * file-wide context, so its ranges draw nothing unless the begin succeeded. Releasing clears that
 * context too, and the next use makes the objects again.
 */
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Kovan_PC_BoundShaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_SkinDraw.h"
#include "engine/render/Kovan_PC_SkinRoutines.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr char kVertexRoutine[] = "vs_material_response";
constexpr char kNormalDepthRoutine[] = "ps_material_response_normal_depth";
constexpr char kAlbedoRoutine[] = "ps_material_response_albedo";

// Vertex registers: world x view x projection rows, then world x view's rows (the normal's
// turn, and the position's view depth in their third column).
constexpr uint32_t kClipRegister = 0;
// The clip matrix fills registers 0 to 3, so this one takes 4 to 7; SetPlacement uploads four rows
// to each.
constexpr uint32_t kViewRegister = 4;
// Pixel registers: the tint, (1 with a specular map, 1 / far plane, 0, 0).
constexpr uint32_t kTintRegister = 0;
constexpr uint32_t kSurfaceRegister = 1;
constexpr uint32_t kAlbedoStage = 0;
constexpr uint32_t kSpecularStage = 1;
constexpr int32_t kSpecularSlot = 2;
// The varying numbers are shared constants because the skinned vertex shader feeds the same two
// pixel shaders as ResponseVertex does; both must write the same slots.
constexpr int32_t kNormalVarying = kKovanMaterialResponseNormalVarying;
constexpr int32_t kDepthVarying = kKovanMaterialResponseDepthVarying;
constexpr int32_t kViewPositionVarying = kKovanMaterialResponseViewPositionVarying;

// Only the position, normal and first UV are declared. The stride comes from the draw or the mesh,
// so a vertex may hold other data as long as these three keep their offsets.
const D3DVERTEXELEMENT9 kVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, kKovanMaterialResponseNormalOffset, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL,
     0},
    {0, kKovanMaterialResponseUvOffset, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

// Created last in MakeDeviceObjects, so a non-null value means that the shaders and the skin
// declaration exist as well.
IDirect3DVertexDeclaration9* g_pxDeclaration = nullptr;
IDirect3DVertexShader9* g_pxVertexShader = nullptr;
IDirect3DVertexDeclaration9* g_pxSkinDeclaration = nullptr;
IDirect3DVertexShader9* g_pxSkinVertexShader = nullptr;
IDirect3DPixelShader9* g_apxPixelShaders[2] = {};

// A register is four floats in a flat array: register 4 starts at float 16.
const float* Register(const float* constants, uint32_t index) { return constants + index * 4; }

// Vectors are rows here: each output column sums the position's components times the matrix rows,
// with 1 for w, so the fourth row adds the translation.
void ResponseVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* p = in.position;
  for (int32_t column = 0; column < 4; ++column) {
    float sum = 0.0f;
    for (int32_t row = 0; row < 4; ++row)
      sum += (row < 3 ? p[row] : 1.0f) * Register(constants, kClipRegister + row)[column];
    out->position[column] = sum;
  }
  // Scaling the pull by w makes it a constant shift after the perspective divide, whatever the
  // distance: clip z 9 and w 10 end at 0.9 minus the pull.
  out->position[2] -= kKovanMaterialResponseDepthPull * out->position[3];
  // Only the upper three rows turn the normal, as a direction takes no translation. Its length is
  // left alone, because EncodeNormalDepth divides by it for each pixel.
  for (int32_t column = 0; column < 3; ++column) {
    float sum = 0.0f;
    for (int32_t row = 0; row < 3; ++row)
      sum += in.normal[row] * Register(constants, kViewRegister + row)[column];
    out->texcoord[kNormalVarying][column] = sum;
  }
  for (int32_t column = 0; column < 3; ++column) {
    float sum = Register(constants, kViewRegister + 3)[column];
    for (int32_t row = 0; row < 3; ++row) sum += p[row] * Register(constants, kViewRegister + row)[column];
    out->texcoord[kViewPositionVarying][column] = sum;
  }
  out->texcoord[kDepthVarying][0] = out->texcoord[kViewPositionVarying][2];
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = in.texcoord[0][1];
}

// The normal-depth texel from the pixel's view normal n, view position v, view depth and
// specular mask. A normal the vertices do not give (zero) faces the eye; a face seen from
// behind (the open, one-sided geometry draws both sides) takes the normal of the side seen.
void EncodeNormalDepth(const float n[3], const float v[3], float depth, float specular, float inverseFar,
                       float out[4]) {
  // Normalising and halving share one factor. The normal (0, 3, -4) has length 5 and scale 0.1,
  // which stores (0.5, 0.8); a zero normal keeps scale 0 and stores (0.5, 0.5), the encoding of a
  // normal along the view axis.
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  float scale = length > 0.0f ? 0.5f / length : 0.0f;
  // The eye is the origin of view space, so v points from the eye to the surface and a positive
  // dot product means the normal points away. With v = (0, 0, 10), the normal (0, 3, 4) gives 40,
  // is flipped and stores y as 0.2 instead of 0.8.
  if (n[0] * v[0] + n[1] * v[1] + n[2] * v[2] > 0.0f) scale = -scale;
  out[0] = n[0] * scale + 0.5f;
  out[1] = n[1] * scale + 0.5f;
  out[2] = specular;
  // Depth is stored as a fraction of the far plane: 250 with a far plane of 1000 gives 0.25, and
  // anything beyond the plane stays at 1.
  out[3] = std::clamp(depth * inverseFar, 0.0f, 1.0f);
}

void NormalDepthPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                      float out[4]) {
  const float* surface = Register(pipeline.pixelConstants.data(), kSurfaceRegister);
  float specular[4] = {};
  // Without a specular map the stage is not sampled and the mask stays 0.
  if (surface[0] != 0.0f)
    Kovan_Gfx_Sample(pipeline, kSpecularStage, in.texcoord[0][0], in.texcoord[0][1], specular);
  EncodeNormalDepth(in.texcoord[kNormalVarying], in.texcoord[kViewPositionVarying],
                    in.texcoord[kDepthVarying][0], specular[0], surface[1], out);
}

// Kovan_Gfx_UnpackColour's quotients (byte / 255), looked up.
constexpr std::array<float, 256> kUnitOfByte = [] {
  std::array<float, 256> values{};
  for (int32_t i = 0; i < 256; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
  return values;
}();

// The rows give the pixel routine's colours, a row's texels fetched at once.
void NormalDepthRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                    float* const out[4]) {
  // Kept per thread, so its storage is reused from row to row and threads shading at the same time
  // do not share it.
  thread_local std::vector<uint32_t> texels;
  const auto count = static_cast<size_t>(row.count);
  const float* surface = Register(pipeline.pixelConstants.data(), kSurfaceRegister);
  // The vector still holds the previous row's texels. Zeroing it gives a material without a
  // specular map a mask of 0, since the fetch below is then skipped.
  texels.assign(count, 0u);
  if (surface[0] != 0.0f)
    Kovan_Gfx_SampleWords(pipeline, kSpecularStage, row.texcoord[0], 0, 1, row.count, texels.data());
  const Kovan_GfxRowAttribute& normal = row.texcoord[kNormalVarying];
  const Kovan_GfxRowAttribute& view = row.texcoord[kViewPositionVarying];
  const Kovan_GfxRowAttribute& depth = row.texcoord[kDepthVarying];
  for (int32_t i = 0; i < row.count; ++i) {
    const float n[3] = {normal.At(0, i), normal.At(1, i), normal.At(2, i)};
    const float v[3] = {view.At(0, i), view.At(1, i), view.At(2, i)};
    float texel[4];
    EncodeNormalDepth(n, v, depth.At(0, i), kUnitOfByte[(texels[static_cast<size_t>(i)] >> 16) & 0xFF],
                      surface[1], texel);
    for (int32_t c = 0; c < 4; ++c) out[c][i] = texel[c];
  }
}

// A tint above 1 brightens but cannot overflow: texel 0.8 with tint 1.5 gives 1.2 and is cut to 1.
// The texel's own alpha is dropped.
void AlbedoPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Kovan_Gfx_Sample(pipeline, kAlbedoStage, in.texcoord[0][0], in.texcoord[0][1], out);
  const float* tint = Register(pipeline.pixelConstants.data(), kTintRegister);
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] = std::min(1.0f, out[channel] * tint[channel]);
  out[3] = 1.0f;
}

void AlbedoRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
               float* const out[4]) {
  thread_local std::vector<uint32_t> texels;
  // Resizing is enough here, unlike in NormalDepthRow, because the fetch runs for every row
  // whatever the material.
  texels.resize(static_cast<size_t>(row.count));
  Kovan_Gfx_SampleWords(pipeline, kAlbedoStage, row.texcoord[0], 0, 1, row.count, texels.data());
  const float* tint = Register(pipeline.pixelConstants.data(), kTintRegister);
  for (int32_t channel = 0; channel < 3; ++channel) {
    // Red, green and blue sit at shifts 16, 8 and 0: the word 0xFF804020 yields 0x80, 0x40 and
    // 0x20.
    const int32_t shift = 16 - 8 * channel;
    for (int32_t i = 0; i < row.count; ++i)
      out[channel][i] =
          std::min(1.0f, kUnitOfByte[(texels[static_cast<size_t>(i)] >> shift) & 0xFF] * tint[channel]);
  }
  std::fill(out[3], out[3] + row.count, 1.0f);
}

// The two pixel routines as a graphics card shades them (Kovan_GfxGlsl.h), in the same
// registers, stages and varyings.
std::string NormalDepthGlsl() {
  // Register, stage and varying numbers are spliced in from the constants that the C++ routines
  // use, so renumbering reaches both. The arithmetic is written twice, and a change in
  // EncodeNormalDepth has to be repeated here.
  const auto varying = [](int32_t index) { return "kTexcoord[" + std::to_string(index) + "]"; };
  return "  float specular = kC[" + std::to_string(kSurfaceRegister) + "].x != 0.0 ? texture(kSampler" +
         std::to_string(kSpecularStage) + ", kTexcoord[0].xy).r : 0.0;\n"
         "  vec3 n = " + varying(kNormalVarying) + ".xyz;\n"
         "  float size = length(n);\n"
         "  float scale = size > 0.0 ? 0.5 / size : 0.0;\n"
         "  if (dot(n, " + varying(kViewPositionVarying) + ".xyz) > 0.0) scale = -scale;\n"
         "  kOut = vec4(n.xy * scale + 0.5, specular, clamp(" + varying(kDepthVarying) + ".x * kC[" +
         std::to_string(kSurfaceRegister) + "].y, 0.0, 1.0));";
}

std::string AlbedoGlsl() {
  return "  vec4 texel = texture(kSampler" + std::to_string(kAlbedoStage) + ", kTexcoord[0].xy);\n"
         "  kOut = vec4(min(vec3(1.0), texel.rgb * kC[" + std::to_string(kTintRegister) + "].rgb), 1.0);";
}

// Makes everything the three drawing paths need, or nothing. It is called at the start of each
// path and returns at once when the objects exist.
bool MakeDeviceObjects(IDirect3DDevice9* device) {
  if (g_pxDeclaration != nullptr) return true;
  Kovan_Gfx_RegisterVertexRoutine(kVertexRoutine, ResponseVertex);
  Kovan_PC_MaterialResponse_RegisterRoutines();
  const char* pixelRoutines[2] = {kNormalDepthRoutine, kAlbedoRoutine};
  bool made =
      device->CreateVertexShader(Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kVertexRoutine).data(),
                                 &g_pxVertexShader) == D3D_OK;
  // The order of pixelRoutines fixes the shader indices, 0 for normal-depth and 1 for albedo,
  // which GBufferScope::Select relies on.
  for (int32_t i = 0; i < 2 && made; ++i)
    made = device->CreatePixelShader(Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), pixelRoutines[i]).data(),
                                     &g_apxPixelShaders[i]) == D3D_OK;
  Kovan_PC_SkinRoutines_Register();
  made = made &&
         device->CreateVertexShader(
             Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanSkinResponseVertexRoutine).data(),
             &g_pxSkinVertexShader) == D3D_OK &&
         device->CreateVertexDeclaration(Kovan_PC_SkinRoutines_ResponseDeclaration(), &g_pxSkinDeclaration) ==
             D3D_OK;
  if (made && device->CreateVertexDeclaration(kVertex, &g_pxDeclaration) == D3D_OK) return true;
  // A failure part-way frees what was made; g_pxDeclaration is still null, so the next call tries
  // again from the start.
  Kovan_PC_MaterialResponse_Release();
  return false;
}

// The scene set when its G-buffer can be drawn beside target 0.
const Kovan_PC_RenderTargetSet* GBufferSet(IDirect3DDevice9* device) {
  // The G-buffer targets are drawn with the depth surface, viewport and scissor that belong to the
  // current target 0. That is why a target 0 of another size, such as a half-size one, gives null
  // and the callers draw nothing.
  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  if (set == nullptr || set->m_uTargetCount <= kKovanGBufferAlbedoTarget ||
      set->m_apxSurfaces[kKovanGBufferNormalDepthTarget] == nullptr ||
      set->m_apxSurfaces[kKovanGBufferAlbedoTarget] == nullptr)
    return nullptr;
  IDirect3DSurface9* target = nullptr;
  if (FAILED(device->GetRenderTarget(0, &target))) return nullptr;
  D3DSURFACE_DESC desc{};
  const bool fits = SUCCEEDED(target->GetDesc(&desc)) && static_cast<int32_t>(desc.Width) == set->m_iWidth &&
                    static_cast<int32_t>(desc.Height) == set->m_iHeight;
  // GetRenderTarget added a reference, which is dropped here whether the sizes fit or not.
  target->Release();
  return fits ? set : nullptr;
}

// The current camera's matrices, as the passes that read the G-buffer see the scene.
struct View {
  D3DXMATRIX view, viewProjection;
};

View CurrentView() {
  View v;
  float view[4][4], projection[4][4];
  Kovan_RenderCamera_GetViewMatrix(view);
  Kovan_RenderCamera_GetProjection(projection);
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t column = 0; column < 4; ++column) v.view.m[row][column] = view[row][column];
  D3DXMATRIX projectionMatrix;
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t column = 0; column < 4; ++column) projectionMatrix.m[row][column] = projection[row][column];
  // With row vectors the view comes first and the projection second; SetPlacement then puts the
  // world matrix in front of both.
  D3DXMatrixMultiply(&v.viewProjection, &v.view, &projectionMatrix);
  return v;
}

void SetPlacement(IDirect3DDevice9* device, const View& view, const D3DMATRIX& world) {
  D3DXMATRIX placement, worldView, clip;
  static_cast<D3DMATRIX&>(placement) = world;
  D3DXMatrixMultiply(&worldView, &placement, &view.view);
  D3DXMatrixMultiply(&clip, &placement, &view.viewProjection);
  // The matrices go up without a transpose, since ResponseVertex reads each register as a matrix
  // row. Code that reads registers as columns would need them turned.
  device->SetVertexShaderConstantF(kClipRegister, &clip.m[0][0], 4);
  device->SetVertexShaderConstantF(kViewRegister, &worldView.m[0][0], 4);
}

// A null material requests slot -1 on both stages and turns the specular flag off. Slot 0 is a
// valid texture, so the flag tests for 0 or more rather than for non-zero.
void SetMaterial(IDirect3DDevice9* device, const Kovan_RenderMaterial* material, const float tint[4],
                 float inverseFar) {
  const int32_t specularSlot = material != nullptr ? material->m_aiTextureSlots[kSpecularSlot] : -1;
  Kovan_PC_RequestTexture(kAlbedoStage, material != nullptr ? material->m_aiTextureSlots[0] : -1);
  Kovan_PC_RequestTexture(kSpecularStage, specularSlot);
  device->SetPixelShaderConstantF(kTintRegister, tint, 1);
  const float surface[4] = {specularSlot >= 0 ? 1.0f : 0.0f, inverseFar, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kSurfaceRegister, surface, 1);
}

// Without a camera, or with a far plane of 0 or less, the result is 0, which avoids the division
// and makes each stored depth 0.
float InverseFarPlane() {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  return camera != nullptr && camera->m_fFarPlane > 0.0f ? 1.0f / camera->m_fFarPlane : 0.0f;
}

// What a G-buffer draw changes, put back when it ends: target 0, the viewport and scissor
// (which setting a target resets), the colour-write mask (the G-buffer takes all four
// channels whatever the colour draw writes), the bound shaders, the textures of stages 0 and 1 (a skin's
// next range still samples the material lookup there), and the cached blending, alpha test and
// depth writes. The normal-depth texture's alpha is a depth, which an alpha test would cut.
class GBufferScope {
 public:
  GBufferScope(IDirect3DDevice9* device, const Kovan_PC_RenderTargetSet& set)
      : m_pxDevice(device),
        m_xSet(set),
        m_xShaders(device),
        m_xPass(kKovanMaterialResponseEffect, Kovan_Render_SortedList_IsSecondPass() ? 1u : 0u, 0) {
    m_xPass.Begin();
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    // The cached values must be read before the three setters below change them, or the destructor
    // would put back the G-buffer's settings instead of the caller's.
    m_iBlend = states.m_iBlendPreset;
    m_bDepthWrite = states.m_bDepthWrite;
    m_bAlphaTest = states.m_bAlphaTest;
    states.SetAlphaTest(false);
    states.SetBlendMode(0);
    // The depth buffer is left as it was, so the second target's draws meet the same depths as the
    // first's.
    states.SetDepthWrite(false);
    device->GetRenderTarget(0, &m_pxColour);
    device->GetViewport(&m_xViewport);
    device->GetScissorRect(&m_xScissor);
    device->GetRenderState(D3DRS_COLORWRITEENABLE, &m_uColourWrite);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // The stage numbers also index the two-entry arrays, so both must stay below 2. GetTexture
    // adds a reference, which the destructor releases after binding the texture again.
    for (DWORD stage : {kAlbedoStage, kSpecularStage}) {
      device->GetTexture(stage, &m_apxTextures[stage]);
      m_aiTextureSlots[stage] = states.m_aiTextureSlot[stage];
    }
  }
  ~GBufferScope() {
    for (DWORD stage : {kAlbedoStage, kSpecularStage}) {
      m_pxDevice->SetTexture(stage, m_apxTextures[stage]);
      Kovan_PC_Release(m_apxTextures[stage]);
      // The texture was set on the device directly, so the cached slot goes back with it to keep
      // the two in agreement.
      Kovan_PC_GetRenderStates().m_aiTextureSlot[stage] = m_aiTextureSlots[stage];
    }
    // The target goes back first: setting it resets the viewport and scissor, which the next two
    // calls then restore.
    m_pxDevice->SetRenderTarget(0, m_pxColour);
    m_pxDevice->SetViewport(&m_xViewport);
    m_pxDevice->SetScissorRect(&m_xScissor);
    m_pxDevice->SetRenderState(D3DRS_COLORWRITEENABLE, m_uColourWrite);
    Kovan_PC_Release(m_pxColour);
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetBlendMode(m_iBlend);
    states.SetDepthWrite(m_bDepthWrite);
    states.SetAlphaTest(m_bAlphaTest);
  }
  // The scope owns references to the colour target and two textures; a copy would release them
  // twice.
  GBufferScope(const GBufferScope&) = delete;
  GBufferScope& operator=(const GBufferScope&) = delete;

  static constexpr int32_t kTargets = 2;
  // Target `index` of the G-buffer (normal-depth, then albedo) drawn, with its pixel shader.
  void Select(int32_t index) {
    // The order here must match g_apxPixelShaders, as one index picks both the surface and its
    // shader.
    const uint32_t targets[kTargets] = {kKovanGBufferNormalDepthTarget, kKovanGBufferAlbedoTarget};
    m_pxDevice->SetRenderTarget(0, m_xSet.m_apxSurfaces[targets[index]]);
    m_pxDevice->SetViewport(&m_xViewport);
    m_pxDevice->SetScissorRect(&m_xScissor);
    m_pxDevice->SetPixelShader(g_apxPixelShaders[index]);
  }

 private:
  IDirect3DDevice9* m_pxDevice;
  // Held by reference, so the set has to outlive the scope.
  const Kovan_PC_RenderTargetSet& m_xSet;
  // Declared before m_xPass, so the bound shaders are captured before the pass scope is built;
  // destruction runs the other way, with the pass scope going first.
  const Kovan_PC_BoundShaders m_xShaders;
  Kovan_PC_EffectPassScope m_xPass;  // the draws go through the object effect's pass
  int32_t m_iBlend = 0;
  bool m_bDepthWrite = false, m_bAlphaTest = false;
  DWORD m_uColourWrite = 0xF;
  IDirect3DSurface9* m_pxColour = nullptr;
  IDirect3DBaseTexture9* m_apxTextures[2] = {};
  int32_t m_aiTextureSlots[2] = {};
  D3DVIEWPORT9 m_xViewport{};
  RECT m_xScissor{};
};

// The hierarchy begun: its G-buffer and the far plane's inverse; null set when not begun.
struct HierarchyContext {
  // Borrowed from the deferred targets, not owned, and kept between calls until the hierarchy ends
  // or the objects are released.
  const Kovan_PC_RenderTargetSet* m_pxSet = nullptr;
  float m_fInverseFar = 0.0f;
};
HierarchyContext g_xHierarchy;
int32_t g_iResponseBones = 0;

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// One bone's ranges of the mesh (a linear scan, as each bone has a range or two).
void DrawBoneRanges(IDirect3DDevice9* device, const Kovan_PC_NamedMesh& mesh, uint32_t bone, float inverseFar) {
  for (const Kovan_PC_NamedMeshRange& range : mesh.m_axRanges) {
    if (range.Bone() != bone || range.PrimitiveCount() == 0) continue;
    const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(range.MaterialHash(), true);
    // Ranges that the colour pass does not draw are kept out of the G-buffer too.
    if (!Kovan_PC_SkinPart_DrawsInPass(material, Kovan_PC_SkinPass::kColour, false)) continue;
    SetMaterial(device, material, kWhite, inverseFar);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, range.MinVertex(), range.VertexCount(),
                                 range.StartIndex(), range.PrimitiveCount());
  }
}

}  // namespace

void Kovan_PC_MaterialResponse_RegisterRoutines() {
  Kovan_Gfx_RegisterPixelRoutine(kNormalDepthRoutine, NormalDepthPixel);
  Kovan_Gfx_RegisterPixelRoutine(kAlbedoRoutine, AlbedoPixel);
  // These masks name the texcoord components that each row routine reads. A new read in
  // NormalDepthRow or AlbedoRow needs its bit added here.
  constexpr uint64_t kUv = Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1);
  uint64_t surface = kUv | Kovan_Gfx_ReadsTexcoord(kDepthVarying, 0);
  for (int32_t c = 0; c < 3; ++c)
    surface |= Kovan_Gfx_ReadsTexcoord(kNormalVarying, c) | Kovan_Gfx_ReadsTexcoord(kViewPositionVarying, c);
  Kovan_Gfx_RegisterPixelRowRoutine(kNormalDepthRoutine, NormalDepthRow, surface);
  Kovan_Gfx_RegisterPixelRowRoutine(kAlbedoRoutine, AlbedoRow, kUv);
  Kovan_Gfx_RegisterPixelGlsl(kNormalDepthRoutine, NormalDepthGlsl());
  Kovan_Gfx_RegisterPixelGlsl(kAlbedoRoutine, AlbedoGlsl());
}

D3DMATRIX Kovan_PC_MaterialResponse_Identity() {
  D3DMATRIX identity{};
  for (int32_t i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  return identity;
}

// Targets are the outer loop, so ten draws cost twenty draw calls but only two changes of target.
// Nothing on the device is changed when the G-buffer is missing or does not fit.
void Kovan_PC_MaterialResponse_Write(const Kovan_PC_MaterialResponseDraw* draws, uint32_t count) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || count == 0 || !MakeDeviceObjects(device)) return;
  const Kovan_PC_RenderTargetSet* set = GBufferSet(device);
  if (set == nullptr) return;
  const float inverseFar = InverseFarPlane();
  const View view = CurrentView();
  GBufferScope scope(device, *set);
  device->SetVertexDeclaration(g_pxDeclaration);
  device->SetVertexShader(g_pxVertexShader);
  for (int32_t t = 0; t < GBufferScope::kTargets; ++t) {
    scope.Select(t);
    for (uint32_t i = 0; i < count; ++i) {
      const Kovan_PC_MaterialResponseDraw& draw = draws[i];
      // An incomplete entry is skipped and the rest of the list is still drawn.
      if (draw.m_pxVertices == nullptr || draw.m_pxIndices == nullptr || draw.m_uPrimitiveCount == 0)
        continue;
      SetPlacement(device, view, draw.m_xWorld);
      SetMaterial(device, draw.m_pxMaterial, draw.m_afTint, inverseFar);
      device->SetStreamSource(0, draw.m_pxVertices, 0, draw.m_uStride);
      device->SetIndices(draw.m_pxIndices);
      device->DrawIndexedPrimitive(draw.m_eType, draw.m_iBaseVertex, draw.m_uMinIndex, draw.m_uVertexCount, draw.m_uStartIndex,
                                   draw.m_uPrimitiveCount);
    }
  }
}

bool Kovan_PC_Hierarchy_BeginMaterialResponse(const float world[4][4]) {
  // Cleared before any check, so a failed begin cannot leave the previous hierarchy's set in place
  // for DrawBone.
  g_xHierarchy = {};
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || !MakeDeviceObjects(device)) return false;
  const Kovan_PC_RenderTargetSet* set = GBufferSet(device);
  if (set == nullptr) return false;
  D3DXMATRIX placement, worldView;
  std::copy(&world[0][0], &world[0][0] + 16, &placement.m[0][0]);
  const View view = CurrentView();
  D3DXMatrixMultiply(&worldView, &placement, &view.view);
  // World x view is the only vertex constant this path writes. It stays in its register for the
  // whole hierarchy, so nothing may overwrite it before the last range is drawn.
  device->SetVertexShaderConstantF(kKovanSkinWorldViewRegister, &worldView.m[0][0], 4);
  g_xHierarchy = {set, InverseFarPlane()};
  return true;
}

void Kovan_PC_Hierarchy_DrawBone(const Kovan_PC_HierarchyRange& range) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (g_xHierarchy.m_pxSet == nullptr || device == nullptr || range.m_uPrimitiveCount == 0) return;
  // The scope lasts for one range, so the caller's own state is back before its next draw. The
  // vertex stream and indices are not set here: the ones already bound are used.
  GBufferScope scope(device, *g_xHierarchy.m_pxSet);
  device->SetVertexDeclaration(g_pxSkinDeclaration);
  device->SetVertexShader(g_pxSkinVertexShader);
  for (int32_t t = 0; t < GBufferScope::kTargets; ++t) {
    scope.Select(t);
    SetMaterial(device, range.m_pxMaterial, kWhite, g_xHierarchy.m_fInverseFar);
    device->DrawIndexedPrimitive(range.m_eType, 0, 0, range.m_uVertexCount, range.m_uStartIndex,
                                 range.m_uPrimitiveCount);
  }
}

void Kovan_PC_Hierarchy_End() { g_xHierarchy = {}; }

// False means only that no mesh has this name. A mesh that is found but not loaded, null bones or
// an unusable G-buffer return true with nothing drawn.
bool Kovan_PC_Hierarchy_DrawResponseMesh(uint32_t nameHash, const D3DMATRIX* bones, uint32_t boneCount) {
  const Kovan_PC_NamedMesh* mesh = Kovan_PC_NamedMeshFind(nameHash);
  if (mesh == nullptr) return false;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || !mesh->m_bLoaded || mesh->m_pxVertices == nullptr || mesh->m_pxIndices == nullptr ||
      bones == nullptr || !MakeDeviceObjects(device))
    return true;
  const Kovan_PC_RenderTargetSet* set = GBufferSet(device);
  if (set == nullptr) return true;
  const float inverseFar = InverseFarPlane();
  const View view = CurrentView();
  GBufferScope scope(device, *set);
  device->SetVertexDeclaration(g_pxDeclaration);
  device->SetVertexShader(g_pxVertexShader);
  device->SetStreamSource(0, mesh->m_pxVertices, 0, mesh->m_uVertexBytes);
  device->SetIndices(mesh->m_pxIndices);
  for (int32_t t = 0; t < GBufferScope::kTargets; ++t) {
    scope.Select(t);
    // Each range follows a single bone without weighting, and bones must hold boneCount matrices.
    // Ranges of a bone at or above boneCount are not drawn.
    for (uint32_t bone = 0; bone < boneCount; ++bone) {
      SetPlacement(device, view, bones[bone]);
      DrawBoneRanges(device, *mesh, bone, inverseFar);
    }
  }
  // Counted once per call, not per target, and including bones without ranges; the early returns
  // add nothing.
  g_iResponseBones += static_cast<int32_t>(boneCount);
  return true;
}

// Reading the count resets it: after two meshes of 20 bones it returns 40, then 0.
int32_t Kovan_PC_Hierarchy_TakeResponseBoneCount() { return std::exchange(g_iResponseBones, 0); }

// Also runs after a failed creation, when some of the handles are still null. The registered
// routines are left in place.
void Kovan_PC_MaterialResponse_Release() {
  Kovan_PC_Release(g_pxDeclaration);
  Kovan_PC_Release(g_pxVertexShader);
  Kovan_PC_Release(g_pxSkinDeclaration);
  Kovan_PC_Release(g_pxSkinVertexShader);
  g_xHierarchy = {};
  for (IDirect3DPixelShader9*& shader : g_apxPixelShaders) Kovan_PC_Release(shader);
}
