/*
 * Blurs the picture for the two blur elements of the full-screen effects. TentBlur borrows a
 * pooled target, builds a kernel on the CPU and runs HorizontalPass from the scene capture into
 * that target; a second pass then brings the result back with vertical taps, either over the
 * picture or where a depth test lets it through. One Mesh is shared by both passes: HorizontalPass
 * leaves it refilled with the vertical coordinates and the target bound on the four stages, so the
 * second pass has to follow it directly. The shader routines exist per pixel and per row and must
 * give the same sums.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxVector.h"

namespace {

constexpr int32_t kFourTapVertexShader = 37;
constexpr int32_t kFourTapPixelShader = 23;
constexpr int32_t kCombineOneTexture = 8;
constexpr int32_t kBlendOpaque = 0;
constexpr int32_t kBlendAddUp = 13;  // one / one
constexpr uint32_t kStages = 4;
constexpr uint32_t kFineRadius = 7;
constexpr int32_t kDepthLessEqual = 0;
constexpr int32_t kDepthGreater = 3;

// Position, four tap coordinates, the four tap weights (the declaration of vertex row 37).
struct TapVertex {
  float x, y, z;
  float uv[kStages][2];
  float weights[kStages];
};

struct Corner {
  float x, y, u, v;
};
// From the top left round to the bottom left: y points up in clip space while v grows downwards,
// so y = 1 goes with v = 0.
constexpr Corner kCorners[4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
constexpr uint16_t kQuadIndices[6] = {0, 1, 3, 1, 3, 2};

// Vertex 37: position and coordinates through; weights (w0, w1, w2, w3) out as colour 0 =
// (w0, w0, w0, w1) and colour 1 = (w2, w2, w2, w3).
void FourTapVertex(const Kovan_GfxVertexInput& in, const float*, Kovan_GfxVertexOutput* out) {
  std::copy(in.position, in.position + 3, out->position);
  out->position[3] = 1.0f;
  for (uint32_t k = 0; k < kStages; ++k) std::copy(in.texcoord[k], in.texcoord[k] + 4, out->texcoord[k]);
  // The weights follow the four tap coordinates in the vertex, so they arrive as texture
  // coordinate set 4.
  const float* w = in.texcoord[kStages];
  // Four weights fit into two colours because each colour carries one weight in its rgb and
  // another in its alpha. All corners of a quad hold the same weights, so interpolation leaves
  // them unchanged.
  for (int32_t i = 0; i < 3; ++i) {
    out->colour[0][i] = w[0];
    out->colour[1][i] = w[2];
  }
  out->colour[0][3] = w[1];
  out->colour[1][3] = w[3];
}

// Pixel 23: t0 colour0.rgb + t1 colour0.a + t2 colour1.rgb + t3 colour1.a; alpha c0.a.
void FourTapPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float t[kStages][4];
  for (uint32_t k = 0; k < kStages; ++k)
    Kovan_Gfx_Sample(pipeline, k, in.texcoord[k][0], in.texcoord[k][1], t[k]);
  const float(&c)[2][4] = in.colour;
  for (int32_t i = 0; i < 3; ++i)
    out[i] =
        std::clamp(t[0][i] * c[0][i] + t[1][i] * c[0][3] + t[2][i] * c[1][i] + t[3][i] * c[1][3], 0.0f, 1.0f);
  // HorizontalPass loads c0 as (0, 0, 0, 1), which makes the output opaque in both passes.
  out[3] = pipeline.pixelConstants[3];
}

// std::clamp(value, 0, 1) in each lane, NaN kept as it keeps it.
V4 ClampUnit(V4 value) {
  const V4 zero = Splat(0.0f), one = Splat(1.0f);
  // A comparison with NaN is false, so both selections keep the lane's own value. Swapping the
  // operands would turn NaN into a bound and part from the scalar loop in FourTapRow.
  const V4 low = value < zero ? zero : value;
  return one < low ? one : low;
}

// FourTapPixel a row at a time: each stage's taps sampled across the row in one call (a
// half-float picture's floats as stored), the sums made a channel at a time in the same
// order, four pixels side by side while the weights hold over the row (the quad's usual
// case).
void FourTapRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                float* const out[4]) {
  // Kept per thread, so the buffers are reused from row to row and threads do not share them.
  thread_local std::vector<float> taps[kStages][3];
  const auto count = static_cast<size_t>(row.count);
  for (uint32_t k = 0; k < kStages; ++k) {
    float* channels[4] = {};  // the taps' alpha is not used
    for (int32_t c = 0; c < 3; ++c) {
      taps[k][c].resize(count);
      channels[c] = taps[k][c].data();
    }
    Kovan_Gfx_SampleFloats(pipeline, k, row.texcoord[k], 0, 1, row.count, channels);
  }
  const Kovan_GfxRowAttribute &first = row.colour[0], &second = row.colour[1];
  // A zero step means that the attribute does not change along the row, so its value at pixel 0
  // holds for all of them.
  const bool steadyWeights = first.step == 0 && second.step == 0;
  for (int32_t channel = 0; channel < 3; ++channel) {
    const float *t0 = taps[0][channel].data(), *t1 = taps[1][channel].data();
    const float *t2 = taps[2][channel].data(), *t3 = taps[3][channel].data();
    int32_t i = 0;
    if (steadyWeights) {
      const V4 w0 = Splat(first.At(channel, 0)), w1 = Splat(first.At(3, 0));
      const V4 w2 = Splat(second.At(channel, 0)), w3 = Splat(second.At(3, 0));
      const float* const stage[kStages] = {t0, t1, t2, t3};
      // With 10 pixels this loop does 0 to 3 and 4 to 7 and leaves i at 8. The memcpy calls load
      // and store without asking for aligned buffers.
      for (; i + 4 <= row.count; i += 4) {
        V4 tap[kStages];
        for (uint32_t k = 0; k < kStages; ++k) std::memcpy(&tap[k], stage[k] + i, sizeof(V4));
        const V4 sum = ClampUnit(tap[0] * w0 + tap[1] * w1 + tap[2] * w2 + tap[3] * w3);
        std::memcpy(out[channel] + i, &sum, sizeof(V4));
      }
    }
    // Finishes the pixels left after the groups of four, 8 and 9 in a row of 10, or does the whole
    // row when the weights vary.
    for (; i < row.count; ++i) {
      out[channel][i] = std::clamp(t0[i] * first.At(channel, i) + t1[i] * first.At(3, i) +
                                       t2[i] * second.At(channel, i) + t3[i] * second.At(3, i),
                                   0.0f, 1.0f);
    }
  }
  std::fill_n(out[3], row.count, pipeline.pixelConstants[3]);
}

// The mask of inputs FourTapRow uses: u and v of the four tap sets and all channels of both
// colours. It is handed over when the row routine is registered, so it has to grow with any
// further input the routine reads.
uint64_t FourTapReads() {
  uint64_t reads = 0;
  for (int set = 0; set < static_cast<int>(kStages); ++set)
    reads |= Kovan_Gfx_ReadsTexcoord(set, 0) | Kovan_Gfx_ReadsTexcoord(set, 1);
  for (int k = 0; k < 2; ++k)
    for (int c = 0; c < 4; ++c) reads |= Kovan_Gfx_ReadsColour(k, c);
  return reads;
}

// Horizontal taps read the picture (W x H); vertical taps read the target (tw x th).
struct TapMapping {
  bool vertical;
  float width, height;  // the picture
  float targetWidth, targetHeight;
};

void TapCoordinates(const TapMapping& m, const Corner& corner, float offset, float uv[2]) {
  if (m.vertical) {
    // The picture fills just the top left width x height texels of a target that may be larger, so
    // the corner is scaled to picture texels before dividing by the target's size. With a picture
    // 1280 wide in a target 2048 wide, the right edge lands at 1280.5 / 2048. The half texel lines
    // pixel centres up with texel centres.
    uv[0] = (corner.u * m.width + 0.5f) / m.targetWidth;
    uv[1] = (corner.v * m.height + offset + 0.5f) / m.targetHeight;
  } else {
    uv[0] = (offset + 0.5f) / m.width + corner.u;
    uv[1] = 0.5f / m.height + corner.v;
  }
}

void BuildMesh(const Kovan_PC_Fsfx_BlurKernel& kernel, const TapMapping& mapping,
               std::vector<TapVertex>& vertices, std::vector<uint16_t>& indices) {
  vertices.clear();
  indices.clear();
  for (uint32_t group = 0; group < kernel.Groups(); ++group) {
    // Indices are relative to the quad, so they are shifted by the vertices already there: the
    // second group starts at 4 and gets 4, 5, 7, 5, 7, 6.
    const uint16_t first = static_cast<uint16_t>(vertices.size());
    for (const Corner& corner : kCorners) {
      TapVertex vertex{corner.x, corner.y, 0.0f, {}, {}};
      for (uint32_t k = 0; k < kStages; ++k) {
        // Stays within bounds in the last group because the kernel pads its entries to a multiple
        // of four; the padding has weight 0 and adds nothing.
        const Kovan_PC_Fsfx_BlurTap& tap = kernel.entries[group * kStages + k];
        TapCoordinates(mapping, corner, tap.offset, vertex.uv[k]);
        vertex.weights[k] = tap.weight;
      }
      vertices.push_back(vertex);
    }
    for (uint16_t index : kQuadIndices) indices.push_back(static_cast<uint16_t>(first + index));
  }
}

// Groups from `firstGroup` on.
void Draw(IDirect3DDevice9* device, const std::vector<TapVertex>& vertices,
          const std::vector<uint16_t>& indices, uint32_t firstGroup = 0) {
  // Six indices make a group. The indices count from the start of the vertex array, so skipping
  // groups moves the index pointer but still passes all the vertices.
  const size_t first = firstGroup * std::size(kQuadIndices);
  if (first >= indices.size()) return;
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                 static_cast<UINT>((indices.size() - first) / 3), indices.data() + first,
                                 D3DFMT_INDEX16, vertices.data(), sizeof(TapVertex));
}

void BindOnStages(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture) {
  for (uint32_t stage = 0; stage < kStages; ++stage) device->SetTexture(stage, texture);
}

void SetBlurStates(IDirect3DDevice9* device, uint32_t groups) {
  Kovan_PC_RequestTextureCombine(kCombineOneTexture);
  // A wide kernel is a sum over several quads, so they are added onto a cleared target; a single
  // quad holds the whole sum and can simply overwrite.
  Kovan_PC_RequestBlendMode(groups > 1 ? kBlendAddUp : kBlendOpaque);
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  Kovan_PC_RequestDepthWrite(false);
}

struct Mesh {
  std::vector<TapVertex> vertices;
  std::vector<uint16_t> indices;
};

// The first pass, horizontally from the picture into the target; afterwards the picture's
// target is back, the target on the stages and the mesh holds the vertical coordinates.
void HorizontalPass(IDirect3DDevice9* device, const Kovan_PC_Fsfx_BlurKernel& kernel,
                    Kovan_PC_RenderTargetSet& target, Mesh& mesh) {
  const TapMapping horizontal{false, static_cast<float>(Kovan_PC_GetBackBufferWidth()),
                              static_cast<float>(Kovan_PC_GetBackBufferHeight()),
                              static_cast<float>(target.m_iWidth), static_cast<float>(target.m_iHeight)};
  TapMapping vertical = horizontal;
  vertical.vertical = true;
  BuildMesh(kernel, horizontal, mesh.vertices, mesh.indices);
  // Has to remember the current targets before any of them is changed below.
  Kovan_PC_FsfxRememberedTargets screen(device);
  Kovan_PC_SetVertexShader(kFourTapVertexShader);
  Kovan_PC_SetPixelShader(kFourTapPixelShader);
  const float opaque[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  device->SetPixelShaderConstantF(0, opaque, 1);
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
  device->SetRenderTarget(0, target.m_apxSurfaces[0]);
  // Leaves the blur target as the sole output, with no depth surface, since this pass does no
  // depth test.
  for (DWORD other = 1; other < 4; ++other) device->SetRenderTarget(other, nullptr);
  device->SetDepthStencilSurface(nullptr);
  // Comes after SetRenderTarget, which in Direct3D 9 resets the viewport to the whole target. It
  // limits drawing to the picture's size, the area TapCoordinates assumes for the vertical taps.
  const D3DVIEWPORT9 viewport{
      0, 0, static_cast<DWORD>(horizontal.width), static_cast<DWORD>(horizontal.height), 0.0f, 1.0f};
  device->SetViewport(&viewport);
  // Pooled targets can hold earlier contents, and added quads need to start from zero.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  BindOnStages(device, Kovan_PC_GetSceneCaptureTexture());
  Draw(device, mesh.vertices, mesh.indices);

  screen.Restore();
  // The target may be read once Restore has taken it off the output; a texture must not be sampled
  // while it is being rendered to.
  BindOnStages(device, target.m_apxTextures[0]);
  // The horizontal vertices can be overwritten here because a DrawIndexedPrimitiveUP call is
  // finished with the caller's arrays when it returns.
  BuildMesh(kernel, vertical, mesh.vertices, mesh.indices);
  Kovan_PC_SetFullScreenViewport();
}

// The full blur's second pass replaces the picture inside the region.
void FullVerticalPass(IDirect3DDevice9* device, const Mesh& mesh) {
  // Black is the start of the sum when several groups are added, so the clear has to come before
  // the quads.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  Kovan_Fsfx_ReapplyScissorRegion();
  Draw(device, mesh.vertices, mesh.indices);
}

// The depth-limited blur's second pass: the blurred quads at the limit's depth, tested against
// the scene's depth (`depthFunction` a preset), the first group opaque and the rest added.
void DepthLimitedPass(IDirect3DDevice9* device, Mesh& mesh, float limit, int32_t depthFunction) {
  D3DMATRIX projection;
  device->GetTransform(D3DTS_PROJECTION, &projection);
  // Transforms the view-space point (0, 0, limit, 1) by the projection with row vectors; z / w is
  // the depth the scene would have at that distance. The quads skip the projection, so they need
  // this value directly, and a w of 0 falls back to plain z.
  const float z = limit * projection.m[2][2] + projection.m[3][2];
  const float w = limit * projection.m[2][3] + projection.m[3][3];
  for (TapVertex& vertex : mesh.vertices) vertex.z = w != 0.0f ? z / w : z;
  Kovan_PC_RequestDepthFunc(depthFunction);
  Kovan_PC_RequestBlendMode(kBlendOpaque);
  Kovan_Fsfx_ReapplyScissorRegion();
  // Two triangles, the first group alone. It overwrites the picture where the depth test passes,
  // and pixels that fail keep the unblurred picture, which is why there is no clear here.
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(mesh.vertices.size()), 2,
                                 mesh.indices.data(), D3DFMT_INDEX16, mesh.vertices.data(),
                                 sizeof(TapVertex));
  // The other groups add to the first. They pass at the same pixels because all quads share one z
  // and depth writing is off.
  Kovan_PC_RequestBlendMode(kBlendAddUp);
  Draw(device, mesh.vertices, mesh.indices, 1);
}

void DepthLimitedPasses(IDirect3DDevice9* device, const Kovan_Fsfx_Element_DepthBlur& blur, Mesh& mesh) {
  device->SetRenderState(D3DRS_ZENABLE, 1);
  // If the first quad wrote its depth, the later groups would be tested against it instead of the
  // scene, and with the greater test they would fail at equal depth.
  Kovan_PC_RequestDepthWrite(false);
  // The quad passes where it lies deeper than the scene, so what is nearer than this limit gets
  // blurred. A limit of 0 or less switches the pass off.
  if (blur.m_fNearDepth > 0.0f) DepthLimitedPass(device, mesh, blur.m_fNearDepth, kDepthGreater);
  // The opposite test blurs what lies at or beyond the far limit. The vertices' z is written
  // afresh, so nothing carries over from the near pass.
  if (blur.m_fFarDepth > 0.0f) DepthLimitedPass(device, mesh, blur.m_fFarDepth, kDepthLessEqual);
  Kovan_PC_RequestDepthWrite(true);
}

// The shared steps of both tent blurs around their second pass.
template <typename SecondPass>
void TentBlur(float weight, float strength, float radius, SecondPass secondPass) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // Leaves before a target is acquired, so there is nothing to hand back.
  if (device == nullptr || weight <= 0.0f) return;
  Kovan_PC_RenderTargetSet* target =
      Kovan_PC_RenderTargetSet_Acquire(1.0f, 1.0f, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, true, 1, true);
  if (target == nullptr) return;
  const Kovan_PC_Fsfx_BlurKernel kernel =
      Kovan_PC_Fsfx_BuildBlurKernel(Kovan_PC_Fsfx_BlurRadius(weight, strength, radius, target->m_iWidth));
  // A radius below 1 gives a single tap of weight 1, which would just copy the picture, so the
  // drawing is skipped.
  if (kernel.taps >= 2) {
    SetBlurStates(device, kernel.Groups());
    {
      Kovan_PC_FsfxBorrowedStages stages(device, kStages);
      if (!Kovan_PC_IsSceneCaptureValid()) Kovan_PC_CaptureScene();
      Mesh mesh;
      HorizontalPass(device, kernel, *target, mesh);
      secondPass(device, mesh);
    }
    // The borrowed stages are given back at the end of the block above, before the shared state is
    // put in order. Depth testing and its function are reset because the second pass may have left
    // the greater test set.
    device->SetRenderState(D3DRS_ZENABLE, 1);
    Kovan_PC_SetPixelShader(-1);
    Kovan_PC_RequestDepthFunc(kDepthLessEqual);
    Kovan_PC_MarkTexturesStale();
    // The picture has changed, so a later pass must capture it again instead of reading the
    // unblurred one.
    Kovan_PC_InvalidateSceneCaptures();
    Kovan_PC_ApplyCurrentView();
    // HorizontalPass switched sRGB writing off, and it stays off through the second pass until
    // here.
    device->SetRenderState(D3DRS_SRGBWRITEENABLE, Kovan_PC_UseGammaCorrection() ? 1 : 0);
  }
  // Reached with or without drawing; otherwise the target would stay marked as taken.
  target->m_bInUse = false;
}

void Blur(const Kovan_Fsfx_Element& element, float weight) {
  const auto& blur = static_cast<const Kovan_Fsfx_Element_Blur&>(element);
  TentBlur(weight, blur.m_fStrength, blur.m_fRadius, FullVerticalPass);
}

void DepthBlur(const Kovan_Fsfx_Element& element, float weight) {
  const auto& blur = static_cast<const Kovan_Fsfx_Element_DepthBlur&>(element);
  TentBlur(weight, blur.m_fStrength, blur.m_fRadius,
           [&blur](IDirect3DDevice9* device, Mesh& mesh) { DepthLimitedPasses(device, blur, mesh); });
}

}  // namespace

// Example for radius 4: n = 4 gives 5 taps at offsets -2 to 2 with weights 0.5, 0.75, 1, 0.75,
// 0.5. Their sum is 3.5, so the centre ends as 0.286, and 8 entries are stored for 2 groups.
Kovan_PC_Fsfx_BlurKernel Kovan_PC_Fsfx_BuildBlurKernel(float radius) {
  const uint32_t n = radius > 0.0f ? static_cast<uint32_t>(radius) : 0u;
  const bool fine = n <= kFineRadius;
  const uint32_t base = fine ? 0 : 1;
  const uint32_t step = fine ? 1 : 2;
  const float firstOffset = fine ? 0.0f : 0.5f;
  const float spacing = fine ? 1.0f : 2.0f;
  Kovan_PC_Fsfx_BlurKernel kernel;
  // For radius 8 this is 7 / 2 * 2 + 1 = 7 taps at offsets -5.5 to 6.5. The integer division comes
  // first and rounds down.
  kernel.taps = (n - base) / step * step + 1;
  // Makes the count odd so that one tap is the centre. Only the fine case can be even: radius 5
  // gives 6, raised to 7.
  if (kernel.taps % 2 == 0) ++kernel.taps;
  kernel.entries.assign(kernel.Groups() * kStages, {});
  const uint32_t centre = kernel.taps / 2;
  float sum = 0.0f;
  for (uint32_t i = 0; i < kernel.taps; ++i) {
    const float steps = static_cast<float>(static_cast<int32_t>(i) - static_cast<int32_t>(centre));
    Kovan_PC_Fsfx_BlurTap& tap = kernel.entries[i];
    tap.offset = firstOffset + steps * spacing;
    // The centre is handled apart so that a radius of 0 is not divided by. Elsewhere the weight
    // falls linearly and does not go below 0 at the outermost tap.
    tap.weight = steps == 0.0f ? 1.0f : 1.0f - std::fabs(steps) * spacing / radius;
    sum += tap.weight;
  }
  for (uint32_t i = 0; i < kernel.taps; ++i) kernel.entries[i].weight /= sum;
  return kernel;
}

// Strength is a percentage. Weight 1, strength 100 and radius 8 give 4 texels at a width of 512
// and 15 at 1920.
float Kovan_PC_Fsfx_BlurRadius(float weight, float strength, float radius, int32_t targetWidth) {
  return weight * strength * 0.01f * radius * 0.5f * static_cast<float>(targetWidth) / 512.0f;
}

void Kovan_PC_Fsfx_InstallBlurPass() {
  Kovan_Gfx_RegisterVertexRoutine("vs_blur_weights", FourTapVertex);
  Kovan_Gfx_RegisterPixelRoutine("ps_blur4", FourTapPixel);
  Kovan_Gfx_RegisterPixelRowRoutine("ps_blur4", FourTapRow, FourTapReads());
  Kovan_Fsfx_SetPass(kKovanFsfxBlur, Blur);
  Kovan_Fsfx_SetPass(kKovanFsfxDepthBlur, DepthBlur);
}

// The shader routines stay registered; just the two pass entries are cleared.
void Kovan_PC_Fsfx_RemoveBlurPass() {
  Kovan_Fsfx_SetPass(kKovanFsfxBlur, nullptr);
  Kovan_Fsfx_SetPass(kKovanFsfxDepthBlur, nullptr);
}
