/*
 * Builds a textured cylinder once and draws it around the camera of each view that asks for it.
 * One shared Ring object holds the buffers, the shader routines and a CPU copy of the mesh.
 * RegisterEffect has to come before Create, which looks the effect up by name, and Draw does
 * nothing until Create has succeeded. For each view Draw writes that view's alpha into the CPU
 * mesh, uploads it, places the ring at the camera and issues one strip. Radius, heights, segments
 * and texture scales are read only by Create, while the textures and the scroll position are read
 * at each Draw.
 */
#include "game/objects/BH_WeatherRing.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Texture.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

constexpr char kEffectName[] = "WeatherEffect";
constexpr char kVertexRoutine[] = "vs_weather_ring";
constexpr char kPixelRoutine[] = "ps_weather_ring";
// Vertex registers: the view-projection rows with the ring's placement, then (scroll
// position, cross-fade).
constexpr UINT kMatrixRegister = 0;
// Follows the four matrix rows in registers 0 to 3. In RingVertex's flat array the scroll position
// is therefore constant 16 and the cross-fade constant 17.
constexpr UINT kScrollRegister = 4;
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kColumnVertices = 4;

// The pointers are references this object owns and BH_WeatherRing_Release gives up. The ready flag
// is set only when every part exists, so Draw can test that one flag instead of each pointer.
struct Ring {
  IDirect3DVertexBuffer9* m_pxVertices = nullptr;
  IDirect3DIndexBuffer9* m_pxIndices = nullptr;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  Kovan_SFX_RoutinePair m_xPrograms;
  std::vector<BH_WeatherRingVertex> m_axMesh;  // the buffer's contents, the alpha rewritten per view
  uint32_t m_uIndexCount = 0;
  bool m_bReady = false;
};

Ring& TheRing() {
  static Ring ring;
  return ring;
}

template <typename Resource>
void Release(Resource*& resource) {
  // Clearing the pointer lets this run again on an empty or half-made ring, as Create does both at
  // its start and after a failure.
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

void RingVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* rows = constants + kMatrixRegister * 4;
  // Row vector times matrix with w taken as 1, so constants 12 to 15 are added as the translation
  // row.
  for (int c = 0; c < 4; ++c)
    out->position[c] = in.position[0] * rows[c] + in.position[1] * rows[4 + c] + in.position[2] * rows[8 + c] +
                       rows[12 + c];
  for (int c = 0; c < 4; ++c) out->colour[0][c] = in.colour[0][c];
  out->texcoord[0][0] = in.texcoord[0][0];
  // Scrolling shifts only v, so the mesh stays unchanged while the texture moves along the ring's
  // height.
  out->texcoord[0][1] = in.texcoord[0][1] + constants[kScrollRegister * 4];
  // The cross-fade is the same at each vertex, so interpolation hands each pixel the plain value.
  out->texcoord[1][0] = constants[kScrollRegister * 4 + 1];
}

// The current texture's texel, moved from the previous one's by the cross-fade, its alpha
// times the vertex's.
void RingPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float u = in.texcoord[0][0], v = in.texcoord[0][1], fade = in.texcoord[1][0];
  float current[4];
  Kovan_Gfx_Sample(pipeline, 0, u, v, current);
  // At 1 the previous texture has no share and stage 1 is not sampled; Draw binds no texture there
  // in that case. With fade 0.25, previous 0.2 and current 0.6 the result is 0.2 + 0.4 x 0.25 =
  // 0.3.
  if (fade < 1.0f) {
    float previous[4];
    Kovan_Gfx_Sample(pipeline, 1, u, v, previous);
    for (int c = 0; c < 4; ++c) current[c] = previous[c] + (current[c] - previous[c]) * fade;
  }
  for (int c = 0; c < 3; ++c) out[c] = current[c] * in.colour[0][c];
  out[3] = current[3] * in.colour[0][3];
}

// RingPixel a row at a time: the current texture across the row in one call, the previous
// one only for a row the cross-fade has not finished on.
void RingRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  const Kovan_GfxRowAttribute &fade = row.texcoord[1], &colour = row.colour[0];
  // The output channels first hold the current texture and are then mixed and tinted in place, in
  // the same order as in RingPixel. The two routines and the GLSL text have to give the same
  // picture, so a change to one belongs in all three.
  Kovan_Gfx_SampleFloats(pipeline, 0, row.texcoord[0], 0, 1, row.count, out);
  bool fading = false;
  for (int32_t i = 0; i < row.count && !fading; ++i) fading = fade.At(0, i) < 1.0f;
  if (fading) {
    // One buffer per thread keeps its capacity between rows and is not shared between threads
    // shading at the same time.
    thread_local std::vector<float> previous[4];
    float* previousChannels[4];
    for (int c = 0; c < 4; ++c) {
      previous[c].resize(static_cast<size_t>(row.count));
      previousChannels[c] = previous[c].data();
    }
    Kovan_Gfx_SampleFloats(pipeline, 1, row.texcoord[0], 0, 1, row.count, previousChannels);
    for (int c = 0; c < 4; ++c)
      for (int32_t i = 0; i < row.count; ++i)
        if (fade.At(0, i) < 1.0f)
          out[c][i] = previousChannels[c][i] + (out[c][i] - previousChannels[c][i]) * fade.At(0, i);
  }
  for (int c = 0; c < 4; ++c)
    for (int32_t i = 0; i < row.count; ++i) out[c][i] *= colour.At(c, i);
}

// Lists the interpolated values RingRow reads: u and v, the cross-fade, and four colour channels.
// It has to be kept in step with that routine.
constexpr uint64_t kRingRowReads = Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1) |
                                   Kovan_Gfx_ReadsTexcoord(1, 0) | Kovan_Gfx_ReadsColour(0, 0) |
                                   Kovan_Gfx_ReadsColour(0, 1) | Kovan_Gfx_ReadsColour(0, 2) |
                                   Kovan_Gfx_ReadsColour(0, 3);

// RingPixel as a graphics card shades it (Kovan_GfxGlsl.h).
const char* const kRingGlsl = R"(
  vec2 uv = kTexcoord[0].xy;
  float fade = kTexcoord[1].x;
  vec4 current = texture(kSampler0, uv);
  if (fade < 1.0) current = mix(texture(kSampler1, uv), current, fade);
  kOut = current * kColour[0];)";

// Three bands a column (0-1, 1-2, 2-3) as one strip, joined by repeating the last index
// of a band and the first of the next.
std::vector<uint16_t> StripIndices(uint32_t segments) {
  std::vector<uint16_t> indices;
  for (uint32_t band = 0; band < 3; ++band) {
    // For one segment the strip is 0 1 4 5, then 5 1, then 1 2 5 6, then 6 2, then 2 3 6 7. That
    // is 16 indices and 14 triangles, of which the 8 around the joins have no area and draw
    // nothing.
    if (band > 0) {
      indices.push_back(indices.back());
      indices.push_back(static_cast<uint16_t>(band));
    }
    for (uint32_t column = 0; column <= segments; ++column) {
      indices.push_back(static_cast<uint16_t>(kColumnVertices * column + band));
      indices.push_back(static_cast<uint16_t>(kColumnVertices * column + band + 1));
    }
  }
  return indices;
}

// The buffer takes the items, whole.
template <typename Buffer, typename Item>
bool Upload(Buffer* buffer, const std::vector<Item>& items) {
  void* data = nullptr;
  // Offset and size 0 lock the whole buffer. The copy relies on the buffer having been created
  // with exactly the byte size of these items.
  if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) return false;
  std::memcpy(data, items.data(), items.size() * sizeof(Item));
  buffer->Unlock();
  return true;
}

// Position, colour and texture coordinate: 36 bytes.
bool MakeDeclaration() {
  // The offsets mirror BH_WeatherRingVertex: three floats end at byte 12, four more at 28 and two
  // more at 36. A change to that struct has to be made here too.
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  Kovan_SFX_MakeDeclaration(elements, &TheRing().m_pxDeclaration);
  return TheRing().m_pxDeclaration != nullptr;
}

// The middle two vertices of every column take the view's alpha (rounded to 1/255).
void SetBandAlpha(float alpha) {
  // For example 0.25 x 255 = 63.75 rounds to 64, which gives about 0.251.
  const float rounded = std::round(alpha * 255.0f) / 255.0f;
  std::vector<BH_WeatherRingVertex>& mesh = TheRing().m_axMesh;
  for (size_t column = 0; column < mesh.size(); column += kColumnVertices) {
    mesh[column + 1].m_afColour[3] = rounded;
    mesh[column + 2].m_afColour[3] = rounded;
  }
}

IDirect3DBaseTexture9* TextureOf(const BH_WeatherRingSettings& settings, uint32_t index) {
  // The index can come straight from a weather message, so it is checked here before it reaches
  // the array; hash 0 marks an empty slot.
  if (index >= std::size(settings.m_auTextures) || settings.m_auTextures[index] == 0) return nullptr;
  return Kovan_PC_GetTexture(Kovan_Texture_FindByHash(settings.m_auTextures[index]));
}

D3DXMATRIX PlacedViewProjection(const Kovan_RenderCamera& camera, float ringOffset) {
  D3DXMATRIX translation, out;
  // Only the camera's position is used, so the ring moves with the camera but does not turn with
  // it. The translation is the left factor because vertices are row vectors and have to be moved
  // before they are projected.
  D3DXMatrixTranslation(&translation, camera.m_afPosition[0], camera.m_afPosition[1] + ringOffset,
                        camera.m_afPosition[2]);
  D3DXMatrixMultiply(&out, &translation, &Kovan_PC_GetViewProjectionMatrix());
  return out;
}

// Translucent over the scene: read the depth, never write it, both faces; the states
// before are given back, and the two stages the ring binds itself are marked stale for
// the texture cache.
class RingStates {
 public:
  // The copy is taken in the initialiser list, before the body changes the live states.
  RingStates() : m_xSaved(Kovan_PC_GetRenderStates()) {
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetAlphaTest(false);
    states.SetCullMode(0);
    states.SetDepthTest(true);
    states.SetDepthWrite(false);
    states.SetBlendMode(kAlphaBlend);
  }
  ~RingStates() {
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetAlphaTest(m_xSaved.m_bAlphaTest);
    states.SetCullMode(m_xSaved.m_iCullMode);
    states.SetDepthTest(m_xSaved.m_bDepthTest);
    states.SetDepthWrite(m_xSaved.m_bDepthWrite);
    states.SetBlendMode(m_xSaved.m_iBlendPreset);
    // Restored after the blend mode, so the saved flag stands whatever the mode's setter does to
    // it.
    states.SetAlphaBlend(m_xSaved.m_bAlphaBlend);
    states.m_aiTextureSlot[0] = Kovan_PC_TextureStale;
    states.m_aiTextureSlot[1] = Kovan_PC_TextureStale;
  }
  RingStates(const RingStates&) = delete;
  RingStates& operator=(const RingStates&) = delete;

 private:
  const Kovan_PC_RenderStates m_xSaved;
};

}  // namespace

bool BH_WeatherRing_BuildMesh(const BH_WeatherRingSettings& settings, std::vector<BH_WeatherRingVertex>* vertices,
                              std::vector<uint16_t>* indices) {
  vertices->clear();
  indices->clear();
  const uint32_t segments = settings.m_uSegments;
  // With the limit of 4096 segments the highest vertex index is 4 x 4097 - 1 = 16387, which fits
  // the 16-bit indices. The outputs are already cleared, so a refusal leaves both empty.
  if (segments == 0 || segments > kBHWeatherRingMostSegments) return false;
  // From top to origin; the default heights 1, 5 and 10 give -10, -5, -1 and 0.
  const float heights[kColumnVertices] = {-settings.m_fHeight3, settings.m_fHeight2 - settings.m_fHeight3,
                                          -settings.m_fHeight1, 0.0f};
  const float alphas[kColumnVertices] = {0.0f, 1.0f, 1.0f, 1.0f};
  // The last column stands where the first does but has u at its full value instead of 0, which
  // closes the texture at the seam. A whole number of repeats makes the two edges meet. The
  // default 16 segments give 17 columns, 68 vertices and 106 indices.
  for (uint32_t column = 0; column <= segments; ++column) {
    const float u = static_cast<float>(column) / static_cast<float>(segments);
    const float angle = 2.0f * std::numbers::pi_v<float> * u;
    for (int32_t row = 0; row < kColumnVertices; ++row) {
      const float y = heights[row];
      // At u = 0.25 the angle is a quarter turn, so x is the radius and z about 0. With the
      // default scale 0.25, v runs from -2.5 at the top to 0 at the origin.
      vertices->push_back({{settings.m_fRadius * std::sin(angle), y, settings.m_fRadius * std::cos(angle)},
                           {1.0f, 1.0f, 1.0f, alphas[row]},
                           {static_cast<float>(settings.m_uURepeat) * u, y * settings.m_fVScale}});
    }
  }
  *indices = StripIndices(segments);
  return true;
}

bool BH_WeatherRing_Create(const BH_WeatherRingSettings& settings) {
  // Frees the previous ring first, so calling this again replaces it and does not leak its
  // buffers.
  BH_WeatherRing_Release();
  Ring& ring = TheRing();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(kEffectName));
  std::vector<uint16_t> indices;
  if (device == nullptr || effect == nullptr || !BH_WeatherRing_BuildMesh(settings, &ring.m_axMesh, &indices))
    return false;
  Kovan_Gfx_RegisterPixelGlsl(kPixelRoutine, kRingGlsl);
  const UINT vertexBytes = static_cast<UINT>(ring.m_axMesh.size() * sizeof(BH_WeatherRingVertex));
  const UINT indexBytes = static_cast<UINT>(indices.size() * sizeof(uint16_t));
  // The chain stops at the first step that fails, and the release below then frees whatever the
  // earlier steps made.
  const bool made =
      SUCCEEDED(device->CreateVertexBuffer(vertexBytes, 0, 0, D3DPOOL_MANAGED, &ring.m_pxVertices, nullptr)) &&
      SUCCEEDED(device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                          &ring.m_pxIndices, nullptr)) &&
      MakeDeclaration() &&
      Kovan_SFX_CreateRoutinePair(device, kVertexRoutine, RingVertex, kPixelRoutine, RingPixel, &ring.m_xPrograms) &&
      Upload(ring.m_pxVertices, ring.m_axMesh) && Upload(ring.m_pxIndices, indices);
  if (!made) {
    BH_WeatherRing_Release();
    return false;
  }
  Kovan_Gfx_RegisterPixelRowRoutine(kPixelRoutine, RingRow, kRingRowReads);
  ring.m_uIndexCount = static_cast<uint32_t>(indices.size());
  // Set last, once the buffers are filled and the index count is known.
  ring.m_bReady = true;
  return true;
}

void BH_WeatherRing_Release() {
  Ring& ring = TheRing();
  Release(ring.m_pxVertices);
  Release(ring.m_pxIndices);
  Kovan_SFX_ReleaseDeclaration(&ring.m_pxDeclaration);
  Kovan_SFX_ReleaseRoutinePair(&ring.m_xPrograms);
  ring.m_axMesh.clear();
  ring.m_uIndexCount = 0;
  ring.m_bReady = false;
}

bool BH_WeatherRing_IsReady() { return TheRing().m_bReady; }

int32_t BH_WeatherRing_Draw(const BH_WeatherRingSettings& settings, const BH_WeatherRingDraw& draw) {
  Ring& ring = TheRing();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(kEffectName));
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // Without a ready ring no state has been touched yet, so nothing needs restoring.
  if (!ring.m_bReady || effect == nullptr || device == nullptr) return 0;
  IDirect3DBaseTexture9* current = TextureOf(settings, settings.m_uTexture);
  effect->SetTexture("ColourTexture", current);
  effect->SetFloat("g_fCurrentScrollPosition", settings.m_fScrollPosition);
  effect->SetFloat("g_fCrossFade", draw.m_fCrossFade);
  IDirect3DBaseTexture9* previous = nullptr;
  // At 1 the previous texture is not looked up and stage 1 is bound to null below.
  if (draw.m_fCrossFade != 1.0f) {
    previous = TextureOf(settings, settings.m_uPreviousTexture);
    effect->SetTexture("PreviousTexture", previous);
  }
  // Lives until the function returns, so the saved states come back after the last view is drawn.
  const RingStates states;
  const Kovan_SFX_Programs programs(device, ring.m_xPrograms);
  device->SetVertexDeclaration(ring.m_pxDeclaration);
  device->SetStreamSource(0, ring.m_pxVertices, 0, sizeof(BH_WeatherRingVertex));
  device->SetIndices(ring.m_pxIndices);
  device->SetTexture(0, current);
  device->SetTexture(1, previous);
  // The order of x and y has to match what RingVertex reads from this register.
  const float scroll[4] = {settings.m_fScrollPosition, draw.m_fCrossFade, 0.0f, 0.0f};
  device->SetVertexShaderConstantF(kScrollRegister, scroll, 1);
  Kovan_PC_Effect_MakeCurrent(effect, 0);
  int32_t drawn = 0;
  const UINT vertexCount = static_cast<UINT>(ring.m_axMesh.size());
  Kovan_SFX_ForEachView([&](int32_t view, const Kovan_RenderCamera& camera) {
    // The first test keeps the index inside the alpha array. The second is written as a negation
    // so that a NaN alpha is skipped as well.
    if (view >= kBHWeatherRingViews || !(draw.m_afAlpha[view] > 0.0f)) return;
    // The views share one vertex buffer, so the alpha is rewritten and uploaded before each view's
    // draw. If the upload fails the view is skipped and not counted.
    SetBandAlpha(draw.m_afAlpha[view]);
    if (!Upload(ring.m_pxVertices, ring.m_axMesh)) return;
    const D3DXMATRIX matrix = PlacedViewProjection(camera, draw.m_fRingOffset);
    effect->SetMatrix("g_xViewProjectionMatrix", matrix);
    device->SetVertexShaderConstantF(kMatrixRegister, &matrix.m[0][0], 4);
    effect->BeginPass(0);
    // A strip of n indices makes n - 2 triangles, 104 for the default 106.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, vertexCount, 0, ring.m_uIndexCount - 2);
    effect->EndPass();
    ++drawn;
  });
  Kovan_PC_Effect_EndIfCurrent(effect);
  return drawn;
}

void BH_WeatherRing_RegisterEffect() {
  // Static, because its address is handed to the registration and has to stay valid after this
  // returns. A blob that was found also marks the work as done; if none was found, the next call
  // looks again.
  static Kovan_PC_EffectRegistration registration{nullptr, kEffectName, nullptr, 0};
  if (registration.m_pBlob != nullptr) return;
  registration.m_pBlob = Kovan_PC_Effect_FindBuiltinForm(kEffectName, &registration.m_uBlobSize);
  if (registration.m_pBlob != nullptr) Kovan_PC_Effect_Register(&registration);
}
