// Static shapes drawn on the software device through the drawing the model layer installs:
// a shape of the registry with a render mesh (a quad facing the camera), placed and turned
// by its render object, lands where the object's placement and the view-projection put
// its corners, in the object's colour times its material's texture (the white default
// here); a view of id 999 draws nothing, and a shape without render data is not drawn.
// The shape's local bounds are those its details gave, and the ray test hits its volume.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/model/Kovan_ModelShapes.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "tests/physics/Kovan_ShapeTestSupport.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr uint32_t kShapeId = 0x5a4e0001;
constexpr uint32_t kClear = 0xFF000000;
constexpr uint32_t kTint = 0x40A060;
// The quad in the shape's frame, facing -z; the object turns it a quarter about z.
const float kCorners[4][3] = {{-1.5f, -0.5f, 0}, {1.5f, -0.5f, 0}, {1.5f, 0.5f, 0}, {-1.5f, 0.5f, 0}};
const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
const float kTurn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};  // local x to world y
const float kPlace[3] = {0.53f, 0.07f, 6.0f};  // no edge through a pixel centre

class ModelShapesTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_RenderInit();
    ASSERT_NE(Device(), nullptr);
    Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    for (float& axis : camera->m_afPosition) axis = 0.0f;
    camera->m_uViewId = 0;
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
    Kovan_ModelShapes_Install();
    ASSERT_TRUE(Kovan_Test_AddBoundsShape(kShapeId, {-1.5f, 1.5f, -0.5f, 0.5f, -0.1f, 0.1f}));
    MakeMesh();
    object_.ConstructWithShape(kShapeId);
    object_.m_uFlags = kKovanObjectSkipVisibility;
    object_.m_uTint = kTint;
    object_.SetTransform(kPlace, kTurn);
  }
  void TearDown() override {
    Kovan_RenderCamera_GetCurrent()->m_uViewId = 0;
    Kovan_PC_ShapeMeshClear();
    Kovan_ShapeRegistry_Clear();
    Kovan_ModelShapes_Remove();
    RenderFixture::TearDown();
  }

  // The quad's mesh for shape `id`, with `triangles` of its two triangles a layer; each further
  // layer is the quad again, half a unit further from the camera and drawn after it.
  void MakeMesh(uint32_t id = kShapeId, uint32_t triangles = 2, uint32_t layers = 1) {
    Kovan_PC_ShapeMesh* mesh = Kovan_PC_ShapeRenderData_FindOrAdd(id);
    ASSERT_NE(mesh, nullptr);
    mesh->m_bWideVertices = true;
    mesh->m_uVertexCount = 4 * layers;
    mesh->m_uIndexCount = 6 * layers;
    mesh->m_uTriangleCount = triangles * layers;
    std::vector<uint8_t> vertices(4 * layers * kKovanShapeVertexBytes, 0);
    std::vector<uint16_t> indices;
    for (uint32_t layer = 0; layer < layers; ++layer) {
      for (int v = 0; v < 4; ++v) {
        const float corner[3] = {kCorners[v][0], kCorners[v][1], kCorners[v][2] + 0.5f * static_cast<float>(layer)};
        std::memcpy(vertices.data() + (layer * 4 + v) * kKovanShapeVertexBytes, corner, 12);
      }
      for (const uint16_t index : kIndices) indices.push_back(static_cast<uint16_t>(index + layer * 4));
    }
    const UINT bytes = static_cast<UINT>(vertices.size());
    ASSERT_EQ(Device()->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_MANAGED, &mesh->m_pxVertices, nullptr), D3D_OK);
    FillDeviceBuffer(mesh->m_pxVertices, vertices.data(), bytes);
    const UINT indexBytes = static_cast<UINT>(indices.size() * sizeof(uint16_t));
    ASSERT_EQ(Device()->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &mesh->m_pxIndices, nullptr),
              D3D_OK);
    FillDeviceBuffer(mesh->m_pxIndices, indices.data(), indexBytes);
  }

  void Draw() {
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    Device()->BeginScene();
    object_.Draw(0);
    Device()->EndScene();
  }

  // The placed quad's pixels: centres strictly inside the projected corners.
  uint32_t ExpectedPixel(float x, float y) const {
    const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
    const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
    const float height = static_cast<float>(Kovan_PC_GetBackBufferHeight());
    float screen[4][2];
    for (int v = 0; v < 4; ++v) {
      float world[4] = {0, 0, 0, 1};
      for (int axis = 0; axis < 3; ++axis) {
        world[axis] = kPlace[axis];
        for (int k = 0; k < 3; ++k) world[axis] += kTurn[axis][k] * kCorners[v][k];
      }
      float clip[4];
      TransformRow(world, viewProjection.m, clip);
      screen[v][0] = (clip[0] / clip[3] * 0.5f + 0.5f) * width;
      screen[v][1] = (0.5f - clip[1] / clip[3] * 0.5f) * height;
    }
    int sign = 0;
    for (int v = 0; v < 4; ++v) {
      const float* a = screen[v];
      const float* b = screen[(v + 1) % 4];
      const float edge = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
      const int side = edge > 0 ? 1 : (edge < 0 ? -1 : 0);
      if (side == 0 || (sign != 0 && side != sign)) return kClear & 0x00FFFFFF;
      sign = side;
    }
    return kTint;
  }

  uint32_t CompareImage(uint32_t* covered) {
    uint32_t mismatched = 0;
    *covered = 0;
    for (int32_t y = 0; y < Kovan_PC_GetBackBufferHeight(); ++y) {
      for (int32_t x = 0; x < Kovan_PC_GetBackBufferWidth(); ++x) {
        const uint32_t expected = ExpectedPixel(static_cast<float>(x), static_cast<float>(y));
        *covered += expected == kTint ? 1 : 0;
        const uint32_t actual = PixelAt(x, y);
        if (actual != expected && ++mismatched <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << actual << " not " << expected;
      }
    }
    return mismatched;
  }

  Kovan_Render_ObjectInstance object_;
};

TEST_F(ModelShapesTest, AShapeLandsWherePlacementAndProjectionPutItInTheObjectsColour) {
  Draw();
  uint32_t covered = 0;
  EXPECT_EQ(CompareImage(&covered), 0u);
  EXPECT_GT(covered, 1000u);
}

TEST_F(ModelShapesTest, AViewOfId999OrAShapeWithoutRenderDataDrawsNothing) {
  Kovan_RenderCamera_GetCurrent()->m_uViewId = 999;
  object_.InvalidateVisibility();
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  Device()->BeginScene();
  object_.Draw(1);
  Device()->EndScene();
  EXPECT_EQ(PixelAt(Kovan_PC_GetBackBufferWidth() / 2, Kovan_PC_GetBackBufferHeight() / 2), kClear & 0x00FFFFFF);
  Kovan_RenderCamera_GetCurrent()->m_uViewId = 0;
  Kovan_ShapeRegistry_SetData(kShapeId, kKovanShapeNoRenderData, nullptr);
  Draw();
  EXPECT_EQ(PixelAt(Kovan_PC_GetBackBufferWidth() / 2, Kovan_PC_GetBackBufferHeight() / 2), kClear & 0x00FFFFFF);
}

// The shape's coarser level (here one of no triangles) is drawn once the view's scale times
// the camera's distance to the object reaches its switch distance.
TEST_F(ModelShapesTest, AFarEnoughViewDrawsTheShapesCoarserLevel) {
  constexpr uint32_t kCoarseId = kShapeId + 1;
  MakeMesh(kCoarseId, 0);
  auto* first = const_cast<Kovan_PC_ShapeMesh*>(Kovan_PC_ShapeMeshFind(kShapeId));
  auto* coarse = const_cast<Kovan_PC_ShapeMesh*>(Kovan_PC_ShapeMeshFind(kCoarseId));
  first->m_pxLinked = coarse;
  const float distance = std::sqrt(kPlace[0] * kPlace[0] + kPlace[1] * kPlace[1] + kPlace[2] * kPlace[2]);
  struct Case {
    float switchDistance, scale;
    bool coarseDrawn;
  };
  const Case cases[] = {{distance + 0.01f, 1.0f, false}, {distance - 0.01f, 1.0f, true},
                        {distance + 0.01f, 2.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "switch at " << c.switchDistance << ", scale " << c.scale);
    coarse->m_uFurtherWord = std::bit_cast<uint32_t>(c.switchDistance);
    Kovan_RenderCamera_GetCurrent()->m_fLodScale = c.scale;
    object_.InvalidateVisibility();
    Draw();
    if (c.coarseDrawn) {
      EXPECT_EQ(PixelAt(Kovan_PC_GetBackBufferWidth() / 2, Kovan_PC_GetBackBufferHeight() / 2),
                kClear & 0x00FFFFFF)
          << "the fine quad was drawn";
    } else {
      uint32_t covered = 0;
      EXPECT_EQ(CompareImage(&covered), 0u);
      EXPECT_GT(covered, 1000u);
    }
  }
  Kovan_RenderCamera_GetCurrent()->m_fLodScale = 1.0f;
}

TEST_F(ModelShapesTest, BoundsAndRayTestAreTheShapesVolumes) {
  // Turned a quarter about z, the x extent of 3 becomes the y extent.
  const float* bounds = object_.GetBounds();
  EXPECT_FLOAT_EQ(bounds[2], kPlace[1] - 1.5f);
  EXPECT_FLOAT_EQ(bounds[3], kPlace[1] + 1.5f);
  EXPECT_FLOAT_EQ(bounds[0], kPlace[0] - 0.5f);
  const Kovan_Collision_Ray across({kPlace[0], 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0, 20.0f);
  Kovan_Collision_RayResult hit;
  EXPECT_TRUE(object_.RayCast(kPlace, kTurn, across, &hit));
  const Kovan_Collision_Ray beside({kPlace[0] + 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0, 20.0f);
  Kovan_Collision_RayResult miss;
  EXPECT_FALSE(object_.RayCast(kPlace, kTurn, beside, &miss));
}

}  // namespace

// The sorted list draws every object in its first pass and the blended ones again in its second.
// A shape of two layers (the back one drawn last) in an additive material: drawn in the second
// pass only, each layer adding its tint to the black target where it shows; with
// the material's depth-first bit the back layer meets the front one's depths and adds nothing.
TEST_F(ModelShapesTest, ABlendedShapeDrawsInTheSecondPassAloneAndLaysItsDepthFirstWhenAsked) {
  constexpr uint32_t kLayeredId = kShapeId + 2;
  constexpr uint32_t kAdditive = 0x6d617401;
  MakeMesh(kLayeredId, 2, 2);
  auto* mesh = const_cast<Kovan_PC_ShapeMesh*>(Kovan_PC_ShapeMeshFind(kLayeredId));
  mesh->m_uMaterialHash = kAdditive;
  Kovan_RenderMaterial* material = Kovan_RenderMaterial_Create(kAdditive);
  ASSERT_NE(material, nullptr);
  material->m_iBlendMode = 1;  // source alpha / one
  ASSERT_TRUE(Kovan_Test_AddBoundsShape(kLayeredId, {-1.5f, 1.5f, -0.5f, 0.5f, -0.1f, 0.6f}));
  Kovan_Render_ObjectInstance layered;
  layered.ConstructWithShape(kLayeredId);
  layered.m_uFlags = kKovanObjectSkipVisibility;
  layered.m_uTint = kTint;
  layered.SetTransform(kPlace, kTurn);
  const auto expected = [](int32_t layersAdded) {
    uint32_t pixel = 0;
    for (int32_t shift : {16, 8, 0}) {
      const float channel = static_cast<float>((kTint >> shift) & 0xFF) / 255.0f;
      const float added = std::min(1.0f, channel * static_cast<float>(layersAdded));
      pixel |= static_cast<uint32_t>(std::lround(added * 255.0f)) << shift;
    }
    return pixel;
  };
  struct Case {
    uint32_t drawFlags;
    int32_t layersAdded;
  };
  for (const Case& c : {Case{0, 2}, Case{2, 1}}) {
    SCOPED_TRACE(testing::Message() << "draw flags " << c.drawFlags);
    material->m_uDrawFlags = c.drawFlags;
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    Device()->BeginScene();
    Kovan_Render_SortedList_Begin();
    layered.Draw(0);
    Kovan_Render_SortedList_Flush();
    // Between the layers, on the object's axis: a pixel both layers cover.
    const float between[4] = {kPlace[0], kPlace[1], kPlace[2] + 0.25f, 1.0f};
    float clip[4];
    TransformRow(between, Kovan_PC_GetViewProjectionMatrix().m, clip);
    const auto cx = static_cast<int32_t>((clip[0] / clip[3] * 0.5f + 0.5f) * Kovan_PC_GetBackBufferWidth());
    const auto cy = static_cast<int32_t>((0.5f - clip[1] / clip[3] * 0.5f) * Kovan_PC_GetBackBufferHeight());
    EXPECT_EQ(PixelAt(cx, cy), kClear & 0x00FFFFFF) << "drawn in the first pass";
    Kovan_Render_SortedList_DrawSecondPass();
    Device()->EndScene();
    const uint32_t got = PixelAt(cx, cy);
    const uint32_t want = expected(c.layersAdded);
    for (int32_t shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int32_t>((got >> shift) & 0xFF), static_cast<int32_t>((want >> shift) & 0xFF), 1)
          << std::hex << got << " not " << want;
  }
  Kovan_Render_SortedList_Reset();
  Kovan_RenderMaterial_Shutdown();
}
