#include "engine/render/Kovan_RenderDebugDraw.h"

#include <cmath>
#include <cstring>

#include "engine/app/log/Kovan_DebugPrint.h"
#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// Position, normal, colour and two texture coordinate pairs: 44 bytes.
struct SolidVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;
  float u0, v0, u1, v1;
};
static_assert(sizeof(SolidVertex) == 44);

constexpr DWORD kSolidFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;
constexpr int32_t kPolygonCombinePreset = 17;
constexpr int32_t kCullNone = 0, kCullClockwise = 1, kCullCounterClockwise = 2;
constexpr uint32_t kPanelTriangleCounter = 10;

bool g_bLineDeferral = true;
SolidVertex g_axPolygonVertices[kKovanDebugPolygonVertices];

SolidVertex MakeVertex(const float position[3], uint32_t colour) {
  SolidVertex vertex = {};
  vertex.x = position[0];
  vertex.y = position[1];
  vertex.z = position[2];
  vertex.colour = colour;
  return vertex;
}

// world = position + M x local, each world coordinate a row of M times the local point.
void ToWorld(const float position[3], const float m[3][3], const float local[3], float out[3]) {
  for (int row = 0; row < 3; ++row)
    out[row] = position[row] + m[row][0] * local[0] + m[row][1] * local[1] + m[row][2] * local[2];
}

void DrawBoxEdges(const Kovan_RenderDebugBounds& b, const float position[3], const float m[3][3],
                  uint32_t colour) {
  float corners[8][3];
  for (int i = 0; i < 8; ++i) {
    const float local[3] = {(i & 1) ? b.max[0] : b.min[0], (i & 2) ? b.max[1] : b.min[1],
                            (i & 4) ? b.max[2] : b.min[2]};
    ToWorld(position, m, local, corners[i]);
  }
  static constexpr int kEdges[12][2] = {{0, 2}, {2, 3}, {3, 1}, {1, 0}, {0, 4}, {2, 6},
                                        {3, 7}, {1, 5}, {4, 6}, {6, 7}, {7, 5}, {5, 4}};
  for (const auto& edge : kEdges) Kovan_Render_DrawDebugLine(corners[edge[0]], corners[edge[1]], colour);
}

// Unbinds the render targets from index 1 up for a fixed-function draw and puts them back.
class ExtraTargetsUnbound {
 public:
  explicit ExtraTargetsUnbound(IDirect3DDevice9* device) : m_pxDevice(device) {
    for (DWORD index = 1; index < 4; ++index) {
      device->GetRenderTarget(index, &m_apxTargets[index]);
      if (m_apxTargets[index] != nullptr) device->SetRenderTarget(index, nullptr);
    }
  }
  ~ExtraTargetsUnbound() {
    for (DWORD index = 1; index < 4; ++index) {
      if (m_apxTargets[index] == nullptr) continue;
      m_pxDevice->SetRenderTarget(index, m_apxTargets[index]);
      m_apxTargets[index]->Release();
    }
  }
  ExtraTargetsUnbound(const ExtraTargetsUnbound&) = delete;
  ExtraTargetsUnbound& operator=(const ExtraTargetsUnbound&) = delete;

 private:
  IDirect3DDevice9* m_pxDevice;
  IDirect3DSurface9* m_apxTargets[4] = {};
};

void SetIdentityWorld(IDirect3DDevice9* device) {
  D3DMATRIX identity = {};
  identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
  device->SetTransform(D3DTS_WORLD, &identity);
}

}  // namespace

void Kovan_Render_SetLineDeferral(bool deferred) { g_bLineDeferral = deferred; }
bool Kovan_Render_GetLineDeferral() { return g_bLineDeferral; }

void Kovan_Render_DrawDebugLine(const float start[3], const float end[3], uint32_t colour) {
  Kovan_PC_DebugLine3D line;
  Kovan_PC_DebugLine3D_Set(&line, start, end, colour, colour);
  if (g_bLineDeferral) {
    Kovan_PC_DebugLines_Add3D(line);
    return;
  }
  Kovan_PC_DebugVertex3D pair[2];
  Kovan_PC_DebugLine3D_ToVertices(line, pair);
  Kovan_PC_DrawLines3D(pair, 2);
}

void Kovan_Render_DrawLine(const float start[3], const float end[3], uint32_t colour) {
  const float from[3] = {start[0], start[1], start[2]};
  const float to[3] = {end[0], end[1], end[2]};
  Kovan_Render_DrawDebugLine(from, to, colour);
}

void Kovan_Render_DrawScreenLine(const float start[2], const float end[2], uint32_t colour) {
  Kovan_PC_DebugLine2D line;
  Kovan_PC_DebugLine2D_Set(&line, start, end, colour, colour);
  const uint32_t heads = Kovan_PC_DebugLines_Count2D();
  for (uint32_t head = 0; head < heads; ++head) Kovan_PC_DebugLines_Add2D(head, line);
}

void Kovan_Render_DrawScreenLineXY(float x0, float y0, float x1, float y1, uint32_t colour) {
  const float start[2] = {x0, y0};
  const float end[2] = {x1, y1};
  Kovan_Render_DrawScreenLine(start, end, colour);
}

void Kovan_Render_DrawDebugAxes(const float position[3], const float orientation[3][3], float length,
                                float alpha) {
  const uint32_t alphaByte =
      static_cast<uint32_t>(std::lround(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f));
  static constexpr uint32_t kAxisColours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  for (int axis = 0; axis < 3; ++axis) {
    const float end[3] = {position[0] + orientation[0][axis] * length,
                          position[1] + orientation[1][axis] * length,
                          position[2] + orientation[2][axis] * length};
    Kovan_Render_DrawDebugLine(position, end, (alphaByte << 24) | kAxisColours[axis]);
  }
}

void Kovan_Render_DrawDebugBox(const Kovan_RenderDebugBounds& b, const float position[3],
                               const float orientation[3][3], uint32_t colour) {
  for (int axis = 0; axis < 3; ++axis)
    if (b.min[axis] >= b.max[axis]) return;
  const float centre[3] = {position[0] + (b.min[0] + b.max[0]) * 0.5f,
                           position[1] + (b.min[1] + b.max[1]) * 0.5f,
                           position[2] + (b.min[2] + b.max[2]) * 0.5f};
  const float radius = std::sqrt(b.max[0] * b.max[0] + b.max[1] * b.max[1] + b.max[2] * b.max[2]);
  const int32_t previous = Kovan_RenderCamera_GetCurrentIndex();
  const int32_t views = Kovan_RenderCamera_GetViewCount();
  for (int32_t view = 0; view < views; ++view) {
    Kovan_RenderCamera_SelectViewport(view);
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    if (!camera->m_bEnabled || !Kovan_RenderCamera_SphereInFrustum(centre, radius)) continue;
    DrawBoxEdges(b, position, orientation, colour);
    break;
  }
  Kovan_RenderCamera_SelectViewport(previous);
}

bool Kovan_Render_DrawDebugPolygon(const float (*points)[3], uint32_t count, const uint32_t* colours,
                                   uint32_t colour, bool outline, bool cull) {
  if (count < 3 || count + 1 > kKovanDebugPolygonVertices) {
    Kovan_DebugPrintf("Debug polygon of %u points refused: 3 to %u are drawn\n", count,
                      kKovanDebugPolygonVertices - 1);
    return false;
  }
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i)
    g_axPolygonVertices[i] = MakeVertex(points[i], colours != nullptr ? colours[i] : colour);
  g_axPolygonVertices[count] = g_axPolygonVertices[0];

  ExtraTargetsUnbound unbound(device);
  Kovan_PC_SetFixedFunctionFVF(kSolidFvf);
  Kovan_PC_RequestTextureCombine(kPolygonCombinePreset);
  Kovan_PC_RequestBlendMode(1);
  Kovan_PC_GetRenderStates().SetDepthTest(true);
  Kovan_PC_RequestCullMode(cull ? kCullClockwise : kCullNone);
  if (outline) {
    device->DrawPrimitiveUP(D3DPT_LINESTRIP, count, g_axPolygonVertices, sizeof(SolidVertex));
  } else {
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, count == 4 ? 2 : 1, g_axPolygonVertices, sizeof(SolidVertex));
  }
  Kovan_PC_RequestCullMode(kCullCounterClockwise);
  return true;
}

void Kovan_Render_DrawPanel(const Kovan_RenderPanel& panel, uint32_t colour, int32_t textureSlot,
                            const float u[4], const float v[4], bool outline) {
  if (panel.width <= 0.0f || panel.height <= 0.0f) return;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  SolidVertex corners[4];
  for (int i = 0; i < 4; ++i) {
    const float w = (i & 1) ? panel.width : 0.0f;
    const float h = (i & 2) ? panel.height : 0.0f;
    const float position[3] = {panel.origin[0] + w * panel.orientation[0][0] + h * panel.orientation[0][1],
                               panel.origin[1] + w * panel.orientation[1][0] + h * panel.orientation[1][1],
                               panel.origin[2] + w * panel.orientation[2][0] + h * panel.orientation[2][1]};
    corners[i] = MakeVertex(position, colour);
    if (textureSlot != -1 && u != nullptr && v != nullptr) {
      corners[i].u0 = u[i];
      corners[i].v0 = v[i];
    }
  }
  static constexpr uint16_t kOutline[8] = {0, 2, 2, 3, 3, 1, 1, 0};
  static constexpr uint16_t kBothSides[12] = {0, 1, 2, 0, 2, 1, 1, 2, 3, 1, 3, 2};

  Kovan_PC_SetFixedFunctionFVF(kSolidFvf);
  Kovan_PC_RequestCullMode(kCullNone);
  Kovan_PC_RequestBlendMode(1);
  Kovan_PC_RequestTextureCombine(0);
  Kovan_PC_RequestTexture(0, textureSlot);
  Kovan_PC_RequestDepthWrite(false);
  SetIdentityWorld(device);
  device->DrawIndexedPrimitiveUP(outline ? D3DPT_LINELIST : D3DPT_TRIANGLELIST, 0, 4, 4,
                                 outline ? kOutline : kBothSides, D3DFMT_INDEX16, corners,
                                 sizeof(SolidVertex));
  Kovan_PC_RequestBlendMode(0);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_Render_FrameStats& stats = Kovan_Render_GetFrameStats();
  stats.m_auTriangles[kPanelTriangleCounter] += 4;
  stats.m_uTotalTriangles += 4;
}
