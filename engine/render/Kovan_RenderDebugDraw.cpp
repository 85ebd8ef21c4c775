#include "engine/render/Kovan_RenderDebugDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/log/Kovan_DebugPrint.h"
#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Texture.h"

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

// Position, colour, texture coordinates: 24 bytes.
struct SphereVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SphereVertex) == 24);
constexpr DWORD kSphereFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr int32_t kSphereBlendPreset = 5;
constexpr int kSphereRings = 6;
constexpr int kSphereSegments = 6;
constexpr float kPi = 3.14159265f;
constexpr float kHalfDegreeInRadians = 0.008726646f;
constexpr float kBillboardFixedDistance = 20.0f;
constexpr float kBillboardGrowth = 0.05f;
constexpr int32_t kPolygonCombinePreset = 17;
constexpr int32_t kCullNone = 0, kCullClockwise = 1, kCullCounterClockwise = 2;
constexpr uint32_t kPanelTriangleCounter = 10;

bool g_bLineDeferral = true;
SolidVertex g_axPolygonVertices[kKovanDebugPolygonVertices];
int32_t g_iFogTextureSlot = 0;  // 0 or below: not registered (yet)

struct UnitSphere {
  float positions[kKovanUnitSphereVertices][3];
  float texcoords[kKovanUnitSphereVertices][2];
  uint16_t indices[kKovanUnitSphereTriangles * 3];

  UnitSphere() {
    uint32_t vertex = 0;
    auto add = [&](float latitude, float longitude) {
      positions[vertex][0] = std::sin(latitude) * std::cos(longitude);
      positions[vertex][1] = std::cos(latitude);
      positions[vertex][2] = std::sin(latitude) * std::sin(longitude);
      texcoords[vertex][0] = longitude / (2.0f * kPi);
      texcoords[vertex][1] = latitude / kPi;
      ++vertex;
    };
    add(0.0f, 0.0f);
    for (int ring = 1; ring <= kSphereRings; ++ring)
      for (int segment = 0; segment < kSphereSegments; ++segment)
        add(kPi * ring / (kSphereRings + 1), 2.0f * kPi * segment / kSphereSegments);
    add(kPi, 0.0f);
    const auto ringVertex = [](int ring, int segment) {
      return static_cast<uint16_t>(1 + (ring - 1) * kSphereSegments + segment % kSphereSegments);
    };
    constexpr uint16_t kBottom = kKovanUnitSphereVertices - 1;
    uint32_t index = 0;
    auto triangle = [&](uint16_t a, uint16_t b, uint16_t c) {
      indices[index++] = a;
      indices[index++] = b;
      indices[index++] = c;
    };
    for (int segment = 0; segment < kSphereSegments; ++segment) {
      triangle(0, ringVertex(1, segment + 1), ringVertex(1, segment));
      for (int ring = 1; ring < kSphereRings; ++ring) {
        triangle(ringVertex(ring, segment), ringVertex(ring, segment + 1), ringVertex(ring + 1, segment));
        triangle(ringVertex(ring, segment + 1), ringVertex(ring + 1, segment + 1), ringVertex(ring + 1, segment));
      }
      triangle(kBottom, ringVertex(kSphereRings, segment), ringVertex(kSphereRings, segment + 1));
    }
  }
};

const UnitSphere& GetUnitSphere() {
  static const UnitSphere s_xSphere;
  return s_xSphere;
}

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

bool IsEmptyBox(const Kovan_RenderDebugBounds& b) {
  for (int axis = 0; axis < 3; ++axis)
    if (b.min[axis] >= b.max[axis]) return true;
  return false;
}

int32_t FogTexture() {
  if (g_iFogTextureSlot <= 0) {
    Kovan_TextureRegistration registration;
    registration.m_pName = "\\tools\\fog.bmp";
    registration.m_iPool = kKovanTexturePoolPermanent;
    g_iFogTextureSlot = Kovan_Texture_Register(registration);
    Kovan_Texture_LoadPending();
  }
  return g_iFogTextureSlot;
}

// The states the solid shapes share: the 44-byte vertices, no culling, blend preset 1,
// combine preset 0, the texture, no depth writes, the identity world matrix.
void SetSolidStates(IDirect3DDevice9* device, int32_t textureSlot) {
  Kovan_PC_SetFixedFunctionFVF(kSolidFvf);
  Kovan_PC_RequestCullMode(kCullNone);
  Kovan_PC_RequestBlendMode(1);
  Kovan_PC_RequestTextureCombine(0);
  Kovan_PC_RequestTexture(0, textureSlot);
  Kovan_PC_RequestDepthWrite(false);
  SetIdentityWorld(device);
}

void RestoreSolidStates() {
  Kovan_PC_RequestBlendMode(0);
  Kovan_PC_RequestDepthWrite(true);
}

// Draws the unit sphere's triangles over the vertices (already scaled and placed by the
// world matrix) in the sphere states.
void DrawSphereMesh(IDirect3DDevice9* device, const SphereVertex* vertices, const D3DXMATRIX& world) {
  Kovan_PC_SetFixedFunctionFVF(kSphereFvf);
  Kovan_PC_RequestCullMode(kCullNone);
  Kovan_PC_RequestTextureCombine(0);
  Kovan_PC_RequestBlendMode(kSphereBlendPreset);
  Kovan_PC_RequestTexture(0, FogTexture());
  Kovan_PC_GetRenderStates().SetDepthTest(true);
  Kovan_PC_RequestDepthWrite(false);
  device->SetTransform(D3DTS_WORLD, &world);
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kKovanUnitSphereVertices, kKovanUnitSphereTriangles,
                                 GetUnitSphere().indices, D3DFMT_INDEX16, vertices, sizeof(SphereVertex));
  SetIdentityWorld(device);
  RestoreSolidStates();
}

// Scale by the radius, then move to the position.
D3DXMATRIX ScaleAndMove(float radius, const float position[3]) {
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  world.m[0][0] = world.m[1][1] = world.m[2][2] = radius;
  world.m[3][0] = position[0];
  world.m[3][1] = position[1];
  world.m[3][2] = position[2];
  return world;
}

SphereVertex UnitSphereVertex(uint32_t i, const float offset[3], uint32_t colour) {
  const UnitSphere& sphere = GetUnitSphere();
  return {sphere.positions[i][0] + offset[0], sphere.positions[i][1] + offset[1],
          sphere.positions[i][2] + offset[2], colour, sphere.texcoords[i][0], sphere.texcoords[i][1]};
}

}  // namespace

const float (*Kovan_Render_GetUnitSphereVertices())[3] { return GetUnitSphere().positions; }
const uint16_t* Kovan_Render_GetUnitSphereIndices() { return GetUnitSphere().indices; }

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
  if (IsEmptyBox(b)) return;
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

  SetSolidStates(device, textureSlot);
  device->DrawIndexedPrimitiveUP(outline ? D3DPT_LINELIST : D3DPT_TRIANGLELIST, 0, 4, 4,
                                 outline ? kOutline : kBothSides, D3DFMT_INDEX16, corners,
                                 sizeof(SolidVertex));
  RestoreSolidStates();
  Kovan_Render_FrameStats& stats = Kovan_Render_GetFrameStats();
  stats.m_auTriangles[kPanelTriangleCounter] += 4;
  stats.m_uTotalTriangles += 4;
}

uint32_t Kovan_Render_DebugSphereColour(const float vertex[3], const float direction[3], float coneDegrees,
                                        uint32_t colour) {
  if (direction == nullptr || coneDegrees == 360.0f) return colour;
  const float k = vertex[0] * direction[0] + vertex[1] * direction[1] + vertex[2] * direction[2] -
                  std::cos(coneDegrees * kHalfDegreeInRadians);
  if (!(k > 0.0f)) return 0x1FFF0000;
  return (std::min(63u, static_cast<uint32_t>(k * 256.0f)) << 24) | 0xFFFFFF;
}

void Kovan_Render_DrawDebugSphere(const float centre[3], float radius, const float direction[3],
                                  float coneDegrees, uint32_t colour) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  const float none[3] = {0, 0, 0};
  SphereVertex vertices[kKovanUnitSphereVertices];
  for (uint32_t i = 0; i < kKovanUnitSphereVertices; ++i) {
    const uint32_t vertexColour =
        Kovan_Render_DebugSphereColour(GetUnitSphere().positions[i], direction, coneDegrees, colour);
    vertices[i] = UnitSphereVertex(i, none, vertexColour);
  }
  DrawSphereMesh(device, vertices, ScaleAndMove(radius, centre));
}

void Kovan_Render_DrawDebugSphere(const float centre[3], float radius, const float direction[3],
                                  float coneDegrees) {
  Kovan_Render_DrawDebugSphere(centre, radius, direction, coneDegrees, 0x1FFFFFFF);
}

void Kovan_Render_DrawDebugSphere(const float centre[3], float radius, uint32_t colour) {
  Kovan_Render_DrawDebugSphere(centre, radius, nullptr, 360.0f, colour);
}

void Kovan_Render_DrawDebugCapsule(const float start[3], const float end[3], float radius, uint32_t colour) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || !(radius > 0.0f)) return;
  // In the unit sphere's space, before the scale by the radius.
  const float reach[3] = {(end[0] - start[0]) / radius, (end[1] - start[1]) / radius,
                          (end[2] - start[2]) / radius};
  const float none[3] = {0, 0, 0};
  SphereVertex vertices[kKovanUnitSphereVertices];
  for (uint32_t i = 0; i < kKovanUnitSphereVertices; ++i) {
    const float* v = GetUnitSphere().positions[i];
    const bool far = v[0] * reach[0] + v[1] * reach[1] + v[2] * reach[2] > 0.0f;
    vertices[i] = UnitSphereVertex(i, far ? reach : none, colour);
  }
  DrawSphereMesh(device, vertices, ScaleAndMove(radius, start));
}

void Kovan_Render_DrawDebugBillboard(const float position[3], int32_t textureSlot, float size, uint32_t colour) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const float d[3] = {position[0] - camera->m_afPosition[0], position[1] - camera->m_afPosition[1],
                      position[2] - camera->m_afPosition[2]};
  const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (distance > kBillboardFixedDistance) size *= distance * kBillboardGrowth;
  const float(&m)[3][3] = camera->m_afOrientation;
  static constexpr float kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  SolidVertex corners[4];
  for (int i = 0; i < 4; ++i) {
    float corner[3];
    for (int row = 0; row < 3; ++row)
      corner[row] = position[row] + (m[row][0] * kSigns[i][0] + m[row][1] * kSigns[i][1]) * size;
    corners[i] = MakeVertex(corner, colour);
    corners[i].u0 = (kSigns[i][0] + 1.0f) * 0.5f;
    corners[i].v0 = (1.0f - kSigns[i][1]) * 0.5f;
  }
  SetSolidStates(device, textureSlot);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(SolidVertex));
  RestoreSolidStates();
}

void Kovan_Render_DrawDebugTriangle(const float (*points)[3], const uint32_t colours[3], bool outline) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  SolidVertex vertices[4];
  for (int i = 0; i < 3; ++i) vertices[i] = MakeVertex(points[i], colours[i]);
  vertices[3] = vertices[0];
  SetSolidStates(device, -1);
  if (outline) {
    device->DrawPrimitiveUP(D3DPT_LINESTRIP, 3, vertices, sizeof(SolidVertex));
  } else {
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(SolidVertex));
  }
  RestoreSolidStates();
  Kovan_Render_GetFrameStats().m_uTotalTriangles += 1;
}

void Kovan_Render_DrawDebugSolidBox(const Kovan_RenderDebugBounds& b, const float position[3],
                                    const float orientation[3][3], uint32_t colour, bool outline,
                                    uint32_t faceMode, uint32_t secondColour) {
  if (IsEmptyBox(b)) return;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  // Corner i takes max x with bit 0, max y with bit 1, max z with bit 2; corners 8..15
  // repeat them in the second colour.
  SolidVertex corners[16];
  for (int i = 0; i < 16; ++i) {
    const float local[3] = {(i & 1) ? b.max[0] : b.min[0], (i & 2) ? b.max[1] : b.min[1],
                            (i & 4) ? b.max[2] : b.min[2]};
    corners[i] = MakeVertex(local, i < 8 ? colour : secondColour);
  }
  const bool secondFace = faceMode <= 5;
  static constexpr uint16_t kEdges[24] = {0, 2, 2, 3, 3, 1, 1, 0, 0, 4, 2, 6, 3, 7, 1, 5, 4, 6, 6, 7, 7, 5, 5, 4};
  // Two triangles per face, faces -x, +x, -y, +y, -z, +z.
  static constexpr uint16_t kFaces[6][6] = {{0, 4, 6, 0, 6, 2}, {1, 3, 7, 1, 7, 5}, {0, 1, 5, 0, 5, 4},
                                            {2, 6, 7, 2, 7, 3}, {0, 2, 3, 0, 3, 1}, {4, 5, 7, 4, 7, 6}};
  uint16_t faces[36];
  for (uint32_t face = 0; face < 6; ++face)
    for (int i = 0; i < 6; ++i)
      faces[face * 6 + i] = static_cast<uint16_t>(kFaces[face][i] + (secondFace && face == faceMode ? 8 : 0));
  D3DXMATRIX world;
  Kovan_PC_BuildWorldMatrix(&world, &orientation[0][0], position, true);
  SetSolidStates(device, -1);
  device->SetTransform(D3DTS_WORLD, &world);
  const UINT vertexCount = secondFace ? 16 : 8;
  if (outline) {
    device->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, vertexCount, 12, kEdges, D3DFMT_INDEX16, corners,
                                   sizeof(SolidVertex));
  } else {
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, 12, faces, D3DFMT_INDEX16, corners,
                                   sizeof(SolidVertex));
  }
  SetIdentityWorld(device);
  RestoreSolidStates();
}
