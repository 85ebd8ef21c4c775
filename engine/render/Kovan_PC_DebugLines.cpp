/*
 * Collects debug lines as vertex pairs in fixed-size batches and draws them as D3D9 line lists. An
 * added line becomes two coloured vertices, screen lines being shifted into their head's own
 * coordinates first, and waits in g_ax2D or g_ax3D until the batch is full or the frame flushes
 * it. Both kinds share the templates Make, AddPair, FlushBatch and DrawLines and differ in vertex
 * type and FVF. The device code reaches create, reset, destroy and flush through the render
 * services.
 */
#include "engine/render/Kovan_PC_DebugLines.h"

#include <algorithm>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"

namespace {

constexpr float kPretransformedRhw = 1000000.0f;
constexpr int32_t kLineCombinePreset = 17;

template <typename Vertex>
struct Batch {
  uint32_t head = 0;
  uint32_t used = 0;
  uint32_t batches = 0;
  std::vector<Vertex> vertices;
};

std::vector<Batch<Kovan_PC_DebugVertex2D>> g_ax2D;
std::vector<Batch<Kovan_PC_DebugVertex3D>> g_ax3D;

uint32_t Wanted2D() { return std::min(Kovan_PC_GetHeadCount(), kKovanDebugLine2DBatches); }
uint32_t Wanted3D() { return std::min(Kovan_PC_GetHeadCount(), 1u); }

template <typename Vertex>
void Make(std::vector<Batch<Vertex>>& batches, uint32_t count) {
  batches.assign(count, {});
  for (uint32_t i = 0; i < count; ++i) {
    batches[i].head = i;
    batches[i].vertices.resize(kKovanDebugLineVertices);
  }
}

// Saves the targets, switches sRGB writes off and sets the line states; Restore undoes it.
struct LineStates {
  // GetRenderTarget adds a reference to the surface it returns, so a Restore must follow each
  // Prepare to release these. A null entry marks a slot that had no target.
  IDirect3DSurface9* targets[4] = {};
  DWORD srgb = 0;

  void Prepare(IDirect3DDevice9* device, DWORD fvf) {
    for (DWORD index = 1; index < 4; ++index) {
      device->GetRenderTarget(index, &targets[index]);
      if (targets[index] != nullptr) device->SetRenderTarget(index, nullptr);
    }
    device->GetRenderState(D3DRS_SRGBWRITEENABLE, &srgb);
    device->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
    Kovan_PC_SetFixedFunctionFVF(fvf);
    Kovan_PC_RequestTextureCombine(kLineCombinePreset);
    Kovan_PC_RequestBlendMode(1);
    Kovan_PC_RequestDepthFunc(D3DCMP_LESSEQUAL);
  }
  void Restore(IDirect3DDevice9* device) {
    for (DWORD index = 1; index < 4; ++index) {
      if (targets[index] == nullptr) continue;
      device->SetRenderTarget(index, targets[index]);
      targets[index]->Release();
    }
    // The targets and the sRGB flag are put back; the vertex format, combine, blend and depth
    // requests stay as Prepare left them, so later drawing has to request its own.
    device->SetRenderState(D3DRS_SRGBWRITEENABLE, srgb);
  }
};

template <typename Vertex>
void DrawLines(const Vertex* vertices, uint32_t count, DWORD fvf) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // A line needs two vertices, and count / 2 lines are drawn: 7 vertices give 3 lines and the last
  // vertex is ignored.
  if (device == nullptr || count < 2) return;
  LineStates states;
  states.Prepare(device, fvf);
  device->DrawPrimitiveUP(D3DPT_LINELIST, count / 2, vertices, sizeof(Vertex));
  states.Restore(device);
}

template <typename Vertex>
void FlushBatch(Batch<Vertex>& batch, DWORD fvf) {
  if (batch.used == 0) return;
  DrawLines(batch.vertices.data(), batch.used, fvf);
  // Emptied even when DrawLines found no device, so lines that could not be drawn are dropped and
  // the batch has room again.
  batch.used = 0;
  ++batch.batches;
}

template <typename Vertex>
bool AddPair(Batch<Vertex>& batch, const Vertex pair[2], DWORD fvf) {
  // A batch of 1024 vertices holds 512 lines. The 513th finds 1024 + 2 > 1024, has the batch drawn
  // and starts again at index 0.
  if (batch.used + 2 > batch.vertices.size()) FlushBatch(batch, fvf);
  batch.vertices[batch.used++] = pair[0];
  batch.vertices[batch.used++] = pair[1];
  return true;
}

constexpr DWORD kFvf2D = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kFvf3D = D3DFVF_XYZ | D3DFVF_DIFFUSE;

}  // namespace

void Kovan_PC_DebugLines_Create() {
  Make(g_ax2D, Wanted2D());
  Make(g_ax3D, Wanted3D());
}

void Kovan_PC_DebugLines_Destroy() {
  g_ax2D.clear();
  g_ax3D.clear();
}

void Kovan_PC_DebugLines_Recreate() {
  Kovan_PC_DebugLines_Destroy();
  Kovan_PC_DebugLines_Create();
}

void Kovan_PC_DebugLines_Reset() {
  // A changed head count needs a different number of batches; otherwise emptying them is enough.
  // Lines still waiting are lost either way.
  if (g_ax2D.size() != Wanted2D() || g_ax3D.size() != Wanted3D()) {
    Kovan_PC_DebugLines_Recreate();
    return;
  }
  for (auto& batch : g_ax2D) batch.used = 0;
  for (auto& batch : g_ax3D) batch.used = 0;
}

uint32_t Kovan_PC_DebugLines_Count2D() { return static_cast<uint32_t>(g_ax2D.size()); }
uint32_t Kovan_PC_DebugLines_Count3D() { return static_cast<uint32_t>(g_ax3D.size()); }
uint32_t Kovan_PC_DebugLines_Used2D(uint32_t head) { return head < g_ax2D.size() ? g_ax2D[head].used : 0; }
uint32_t Kovan_PC_DebugLines_Used3D() { return g_ax3D.empty() ? 0 : g_ax3D[0].used; }

void Kovan_PC_DebugLine2D_Set(Kovan_PC_DebugLine2D* line, const float start[2], const float end[2],
                              uint32_t startColour, uint32_t endColour) {
  *line = {{start[0], start[1]}, {end[0], end[1]}, startColour, endColour};
}

void Kovan_PC_DebugLine2D_ToVertices(const Kovan_PC_DebugLine2D& line, Kovan_PC_DebugVertex2D out[2], float originX,
                                     float originY) {
  // Turns desktop into head coordinates: on a head whose left edge is at 1920, x 2000 becomes 80.
  // XYZRHW vertices skip the transform, and z 0 is the nearest depth, so the less-or-equal test
  // lets the line through.
  out[0] = {line.start[0] - originX, line.start[1] - originY, 0.0f, kPretransformedRhw, line.startColour};
  out[1] = {line.end[0] - originX, line.end[1] - originY, 0.0f, kPretransformedRhw, line.endColour};
}

void Kovan_PC_DebugLine3D_Set(Kovan_PC_DebugLine3D* line, const float start[3], const float end[3],
                              uint32_t startColour, uint32_t endColour) {
  *line = {{start[0], start[1], start[2]}, {end[0], end[1], end[2]}, startColour, endColour};
}

void Kovan_PC_DebugLine3D_ToVertices(const Kovan_PC_DebugLine3D& line, Kovan_PC_DebugVertex3D out[2]) {
  out[0] = {line.start[0], line.start[1], line.start[2], line.startColour};
  out[1] = {line.end[0], line.end[1], line.end[2], line.endColour};
}

bool Kovan_PC_DebugLines_Add2D(uint32_t head, const Kovan_PC_DebugLine2D& line) {
  if (head >= g_ax2D.size()) return false;
  const Kovan_PC_HeadRect rect = Kovan_PC_GetHeadRect(static_cast<int32_t>(head));
  Kovan_PC_DebugVertex2D pair[2];
  Kovan_PC_DebugLine2D_ToVertices(line, pair, rect.left, rect.top);
  return AddPair(g_ax2D[head], pair, kFvf2D);
}

bool Kovan_PC_DebugLines_Add3D(const Kovan_PC_DebugLine3D& line) {
  if (g_ax3D.empty()) return false;
  Kovan_PC_DebugVertex3D pair[2];
  Kovan_PC_DebugLine3D_ToVertices(line, pair);
  return AddPair(g_ax3D[0], pair, kFvf3D);
}

void Kovan_PC_DebugLines_Flush(uint32_t head) {
  if (head < g_ax2D.size()) FlushBatch(g_ax2D[head], kFvf2D);
  // World lines are tested against depth, and Kovan_PC_SelectHead binds a depth surface for head 0
  // alone, so the single 3D batch goes out with that head, after its screen lines.
  if (head == 0 && !g_ax3D.empty()) FlushBatch(g_ax3D[0], kFvf3D);
}

void Kovan_PC_DrawLines2D(const Kovan_PC_DebugVertex2D* vertices, uint32_t count) {
  DrawLines(vertices, count, kFvf2D);
}
void Kovan_PC_DrawLines3D(const Kovan_PC_DebugVertex3D* vertices, uint32_t count) {
  DrawLines(vertices, count, kFvf3D);
}

void Kovan_PC_DebugLines_InstallServices() {
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  services.debugLinesCreate = Kovan_PC_DebugLines_Create;
  services.debugLinesReset = Kovan_PC_DebugLines_Reset;
  services.debugLinesDestroy = Kovan_PC_DebugLines_Destroy;
  services.flushLineBatches = Kovan_PC_DebugLines_Flush;
}
