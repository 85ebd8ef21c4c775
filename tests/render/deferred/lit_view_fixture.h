#pragma once
// What the light pass's pixel tests start: the deferred fixture's camera (at the origin,
// looking along +z) over a software device of the given size, its aspect that of the target,
// near and far planes 1 and 100, and the camera's projection to compute references from;
// flat quads of world corners drawn straight into the scene set, pre-transformed, among them
// a grey floor 2 below the camera (the world's y grows downwards) from 3 to 30 ahead. Each
// quad also writes the G-buffer (its colour as albedo, its plane's normal, no specular map)
// as the objects' material response does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "tests/render/deferred/deferred_fixture.h"
#include "tests/render/lighting_fixture.h"

template <uint32_t Width, uint32_t Height>
class LitViewTest : public DeferredTest {
 protected:
  void SetUp() override {
    DeferredTest::SetUp();
    LightingTest_StartDevice(Width, Height);
    Kovan_RenderCamera_SetAspectRatio(static_cast<float>(Width) / static_cast<float>(Height));
    Kovan_RenderCamera_SetNearPlane(1.0f);
    Kovan_RenderCamera_SetFarPlane(100.0f);
    Kovan_RenderCamera_GetProjection(m_afProjection);
  }
  void TearDown() override {
    LightingTest_StopDevice();
    DeferredTest::TearDown();
  }

  struct Screen {
    float x, y, z;
  };
  Screen Project(float x, float y, float z) const {
    const float ndcX = x * m_afProjection[0][0] / z, ndcY = y * m_afProjection[1][1] / z;
    return {(ndcX + 1.0f) * 0.5f * Width, (1.0f - ndcY) * 0.5f * Height,
            m_afProjection[2][2] + m_afProjection[3][2] / z};
  }

  // The back buffer's pixel (0xAARRGGBB).
  static uint32_t Pixel(uint32_t x, uint32_t y) {
    IDirect3DSurface9* backBuffer = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    const uint32_t pixel = backBuffer->ReadPixel(x, y);
    backBuffer->Release();
    return pixel;
  }

  // A scene and the scene set's pass begun for opaque pre-transformed quads.
  static void BeginOpaqueScene() {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    device->BeginScene();
    Kovan_PC_BeginDeferredPass();
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetDepthTest(true);
    states.SetDepthWrite(true);
    states.SetDepthFunc(0);
    states.SetBlendMode(0);
    states.SetCullMode(0);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  }

  static constexpr float kFloorY = 2.0f, kFloorNear = 3.0f, kFloorFar = 30.0f, kFloorHalfWidth = 8.0f;
  static constexpr uint32_t kFloorGrey = 0x60;
  void DrawFloor() const {
    const float floor[4][3] = {{-kFloorHalfWidth, kFloorY, kFloorNear},
                               {kFloorHalfWidth, kFloorY, kFloorNear},
                               {kFloorHalfWidth, kFloorY, kFloorFar},
                               {-kFloorHalfWidth, kFloorY, kFloorFar}};
    DrawQuad(floor, 0xFF000000u | kFloorGrey << 16 | kFloorGrey << 8 | kFloorGrey);
  }

  // The floor point through pixel (x, y)'s centre; false above the horizon or off the floor.
  bool FloorPoint(uint32_t x, uint32_t y, Kovan_Vector3* p) const {
    const float dirX = (static_cast<float>(x) / Width * 2.0f - 1.0f) / m_afProjection[0][0];
    const float dirY = (1.0f - static_cast<float>(y) / Height * 2.0f) / m_afProjection[1][1];
    if (!(dirY > 0.0f)) return false;
    const float z = kFloorY / dirY;
    *p = {dirX * z, kFloorY, z};
    return z >= kFloorNear && z <= kFloorFar && std::fabs(p->x) <= kFloorHalfWidth;
  }

  // A flat quad of world corners, their depths interpolated across the screen (a plane's
  // depth is affine there).
  void DrawQuad(const float corners[4][3], D3DCOLOR colour) const {
    struct Vertex {
      float x, y, z, rhw;
      D3DCOLOR colour;
    };
    Vertex quad[4];
    for (int32_t i = 0; i < 4; ++i) {
      const Screen s = Project(corners[i][0], corners[i][1], corners[i][2]);
      quad[i] = {s.x, s.y, s.z, 1.0f, colour};
    }
    Kovan_PC_GetD3DDevice()->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    WriteSurface(corners, colour);
  }

  // The world point that screen point (x, y) of the target shows at view depth z.
  Kovan_Vector3 Unproject(float x, float y, float z) const {
    return {(x / Width * 2.0f - 1.0f) * z / m_afProjection[0][0],
            (1.0f - y / Height * 2.0f) * z / m_afProjection[1][1], z};
  }

  // The quad of world corners written into the G-buffer: albedo `colour`, the normal of its
  // plane (either side; the seen side is kept).
  static void WriteSurface(const float corners[4][3], D3DCOLOR colour) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    const Kovan_Vector3 a{corners[0][0], corners[0][1], corners[0][2]};
    const Kovan_Vector3 b{corners[1][0], corners[1][1], corners[1][2]};
    const Kovan_Vector3 d{corners[3][0], corners[3][1], corners[3][2]};
    const Kovan_Vector3 normal = Normal(a, b, d);
    struct Vertex {
      float position[3], normal[3], uv[2];
    };
    Vertex vertices[4];
    for (int32_t i = 0; i < 4; ++i)
      vertices[i] = {
          {corners[i][0], corners[i][1], corners[i][2]}, {normal.x, normal.y, normal.z}, {0.0f, 0.0f}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof(vertices), 0, 0, D3DPOOL_MANAGED, &vertexBuffer, nullptr),
              D3D_OK);
    ASSERT_EQ(
        device->CreateIndexBuffer(sizeof(indices), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer, nullptr),
        D3D_OK);
    void* bytes = nullptr;
    vertexBuffer->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, vertices, sizeof(vertices));
    vertexBuffer->Unlock();
    indexBuffer->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, indices, sizeof(indices));
    indexBuffer->Unlock();
    Kovan_PC_MaterialResponseDraw draw;
    draw.m_pxVertices = vertexBuffer;
    draw.m_uStride = sizeof(Vertex);
    draw.m_pxIndices = indexBuffer;
    draw.m_uVertexCount = 4;
    draw.m_uPrimitiveCount = 2;
    draw.m_xWorld = Kovan_PC_MaterialResponse_Identity();
    for (int32_t channel = 0; channel < 3; ++channel)
      draw.m_afTint[channel] = static_cast<float>((colour >> (16 - 8 * channel)) & 0xFF) / 255.0f;
    Kovan_PC_MaterialResponse_Write(&draw, 1);
    vertexBuffer->Release();
    indexBuffer->Release();
  }

  // The unit normal of the plane through a, b and d.
  static Kovan_Vector3 Normal(const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& d) {
    const Kovan_Vector3 u = b - a, v = d - a;
    const Kovan_Vector3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return n * (1.0f / n.Length());
  }

  // A light's addition to a channel of `base` at a surface point p of albedo `albedo` (0..255)
  // and unit normal n (either side: the side facing the eye at the origin) for a light term
  // t and light colour c: base + round(255 min(1, c t albedo / 255 max(0, n . l))),
  // held to 255 (docs/LIGHTING.md, "Light pass"; no specular map).
  static float Lit(float base, float albedo, float c, float t, const Kovan_Vector3& n, const Kovan_Vector3& p,
                   const Kovan_Vector3& light) {
    const Kovan_Vector3 facing = n.x * p.x + n.y * p.y + n.z * p.z > 0.0f ? n * -1.0f : n;
    Kovan_Vector3 l = light - p;
    l = l * (1.0f / l.Length());
    const float diffuse = std::max(0.0f, facing.x * l.x + facing.y * l.y + facing.z * l.z);
    return std::min(255.0f, base + std::round(255.0f * std::min(1.0f, c * t * albedo / 255.0f * diffuse)));
  }

  // States a pass must set back, each first put elsewhere through the state cache: no culling,
  // no depth test, greater, no depth writes, added blending, alpha testing against 0, sampler 0
  // filtering by points, sRGB reads on every sampler.
  static void MoveStatesAway() {
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetCullMode(Kovan_PC_CullNone);
    states.SetDepthTest(false);
    states.SetDepthFunc(3);
    states.SetDepthWrite(false);
    states.SetBlendMode(13);
    states.SetAlphaTestRef(true, 0);
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    for (DWORD sampler = 0; sampler < 16; ++sampler) device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 1);
  }

  struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
    const char* what;
  };
  static void ExpectRenderStates(std::initializer_list<RenderStateValue> expected) {
    for (const RenderStateValue& e : expected) {
      DWORD value = ~e.value;
      ASSERT_EQ(Kovan_PC_GetD3DDevice()->GetRenderState(e.state, &value), D3D_OK) << e.what;
      EXPECT_EQ(value, e.value) << e.what;
    }
  }

  // The scene's depth tests and culling a light or projector pass leaves, on the device and in
  // the state cache the next pass compares with: back faces (clockwise on screen) culled, depth
  // test on with less-or-equal.
  static void ExpectTheScenesTests() {
    ExpectRenderStates({{D3DRS_CULLMODE, D3DCULL_CW, "culling"},
                        {D3DRS_ZENABLE, D3DZB_TRUE, "depth test"},
                        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, "depth function"}});
    const Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    EXPECT_EQ(states.m_iCullMode, Kovan_PC_CullClockwise);
    EXPECT_TRUE(states.m_bDepthTest);
    EXPECT_EQ(states.m_iDepthFunc, 0);
  }

  float m_afProjection[4][4] = {};
};
