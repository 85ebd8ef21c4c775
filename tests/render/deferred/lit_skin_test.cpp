// A skin lit by a point light at 160 x 120 on the software device: a level square on one
// bone, tilted about the view axis by its bone over the fixture's floor, drawn by the
// skinned draw (its colour masked, so the frame shows what the light adds) and a point light
// drawn by the light runs' device side. Every pixel is compared with the image computed from
// the square's plane, its normal as the bone turns it (in the G-buffer's 8-bit steps) and its
// white albedo, and from the floor's, by docs/LIGHTING.md ("Light pass"), within one 8-bit
// step. A hierarchy with a material response mesh of its own is lit by that mesh's normals
// instead (its ranges drawn bone by bone, those of blended materials and of bones the pose
// lacks left out).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "tests/render/deferred/lit_view_fixture.h"
#include "tests/render/skin_model_fixture.h"

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr uint32_t kModelId = 0x51C1;
// The square's bone: turned by kTurn about z (the bone registers keep no z-z element to turn
// by), its centre at kCentre.
constexpr float kTurn = 0.6f, kHalfSide = 1.2f;
const Kovan_Vector3 kCentre{1.5f, -1.5f, 7.0f};
const Kovan_Vector3 kLightPosition{0.6f, -0.6f, 5.5f};
constexpr float kLightRadius = 4.5f;
const Kovan_Vector3 kLightColour{1.0f, 0.9f, 0.7f};

// The half float of -1.
constexpr uint16_t kHalfMinusOne = 0xBC00;

class LitSkinTest : public LitViewTest<kWidth, kHeight> {
 protected:
  void SetUp() override {
    LitViewTest::SetUp();
    Kovan_RenderCamera_InstallServices();  // the skin places itself by the device's view
    ASSERT_TRUE(MakeSquare());
  }

  // Four corners about the bone's joint facing -y, on bone 0 with full weight; both windings,
  // so one faces the view.
  static bool MakeSquare() {
    Kovan_PC_Model* model = Kovan_PC_ModelCreate(kModelId);
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    if (model == nullptr) return false;
    model->m_bFlag = true;
    model->m_bLoaded = true;
    model->m_uVertexCount = 4;
    model->m_uIndexCount = 12;
    const uint32_t record[6] = {0, 0, 12, 0, 0, 0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    model->m_auParts.assign(bytes, bytes + sizeof(record));
    std::vector<uint8_t> vertices(4 * kKovanModelVertexBytes, 0);
    const float corners[4][3] = {
        {-kHalfSide, 0, -kHalfSide}, {kHalfSide, 0, -kHalfSide}, {kHalfSide, 0, kHalfSide}, {-kHalfSide, 0, kHalfSide}};
    for (int v = 0; v < 4; ++v) {
      uint8_t* vertex = vertices.data() + v * kKovanModelVertexBytes;
      std::memcpy(vertex, corners[v], 12);
      const int16_t weight = 32767;
      std::memcpy(vertex + 16, &weight, 2);
      std::memcpy(vertex + 42, &kHalfMinusOne, 2);  // the normal's y
    }
    const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    return device->CreateVertexBuffer(static_cast<UINT>(vertices.size()), 0, 0, D3DPOOL_MANAGED,
                                      &model->m_pxVertices, nullptr) == D3D_OK &&
           FillSkinBuffer(model->m_pxVertices, vertices.data(), vertices.size()) &&
           device->CreateIndexBuffer(sizeof(indices), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &model->m_pxIndices,
                                     nullptr) == D3D_OK &&
           FillSkinBuffer(model->m_pxIndices, indices, sizeof(indices));
  }

  // The bone as a row-vector matrix: the turn about z, then the move to the centre.
  static void Bone(float out[4][4]) {
    const float c = std::cos(kTurn), s = std::sin(kTurn);
    const float bone[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {kCentre.x, kCentre.y, kCentre.z, 1}};
    std::memcpy(out, bone, sizeof(bone));
  }
  static Kovan_Vector3 PlaneNormal() { return {std::sin(kTurn), -std::cos(kTurn), 0.0f}; }
  // The normal the square is lit by: its mesh normal (sin lean, -cos lean, 0) turned by the bone.
  Kovan_Vector3 SquareNormal() const { return {std::sin(kTurn + m_fLean), -std::cos(kTurn + m_fLean), 0.0f}; }
  float m_fLean = 0.0f;

  void DrawFrame() const {
    Kovan_PC_Hierarchy_TakeResponseBoneCount();
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    BeginOpaqueScene();
    DrawFloor();
    Kovan_PC_ApplyCurrentView();
    float palette[1][4][4];
    Bone(palette[0]);
    Kovan_PC_AnimatedDraw draw;
    draw.m_pafPalette = palette;
    draw.m_uPaletteCount = 1;
    const Kovan_PC_SkinLevel level{kModelId, 1, nullptr, 0.0f, nullptr};
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    Kovan_PC_Skin_Draw(draw, level, false);
    Kovan_PC_EndDeferredPass();
    Kovan_Light light;
    light.m_xPosition = kLightPosition;
    light.m_fRadius = kLightRadius;
    light.m_xColour = kLightColour;
    light.m_uFlags = kKovanLightOn;
    Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, false),
                           Kovan_PhotonPass_LightConstants(light, 1.0f), Kovan_PhotonPass_PassNumber(light), false);
    device->EndScene();
  }

  // The normal n of a surface at p as the light pass reads it back: the side facing the eye,
  // its x and y as the scene set's half floats hold them, its z towards the eye from them
  // (docs/LIGHTING.md).
  static Kovan_Vector3 AsStored(const Kovan_Vector3& n, const Kovan_Vector3& p) {
    const Kovan_Vector3 facing = n.x * p.x + n.y * p.y + n.z * p.z > 0.0f ? n * -1.0f : n;
    auto half = [](float value) { return Kovan_Gfx_HalfToFloat(Kovan_Gfx_FloatToHalf(value)); };
    const float x = 2.0f * half(facing.x * 0.5f + 0.5f) - 1.0f;
    const float y = 2.0f * half(facing.y * 0.5f + 0.5f) - 1.0f;
    const Kovan_Vector3 stored{x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))};
    return stored * (1.0f / stored.Length());
  }

  float DepthAt(float z) const { return m_afProjection[2][2] + m_afProjection[3][2] / z; }

  // The surface the pixel shows is the one whose depth its stored depth matches; its point is
  // where the pixel's ray meets that surface's plane. `litSquare`: the light adds to the square there.
  uint32_t Expected(uint32_t x, uint32_t y, float depth, bool* litSquare) const {
    if (!(depth < 1.0f)) return 0;
    const Kovan_Vector3 ray{(static_cast<float>(x) / kWidth * 2.0f - 1.0f) / m_afProjection[0][0],
                            (1.0f - static_cast<float>(y) / kHeight * 2.0f) / m_afProjection[1][1], 1.0f};
    const Kovan_Vector3 n = PlaneNormal();
    const float along = (kCentre.x * n.x + kCentre.y * n.y + kCentre.z * n.z) / (ray.x * n.x + ray.y * n.y + ray.z * n.z);
    // The square's plane meets the floor's: on the square too, the point lies within its sides.
    const Kovan_Vector3 onPlane = ray * along - kCentre;
    const float across = onPlane.x * std::cos(kTurn) + onPlane.y * std::sin(kTurn);
    const bool square = std::fabs(depth - DepthAt(along)) < 1e-4f && std::fabs(across) <= kHalfSide + 0.05f &&
                        std::fabs(onPlane.z) <= kHalfSide + 0.05f;
    const Kovan_Vector3 p = ray * (square ? along : kFloorY / ray.y);
    const float base = square ? 0.0f : float{kFloorGrey};
    const float albedo = square ? 255.0f : float{kFloorGrey};
    const Kovan_Vector3 normal = AsStored(square ? SquareNormal() : Kovan_Vector3{0.0f, -1.0f, 0.0f}, p);
    const float term = std::max(0.0f, 1.0f - (kLightPosition - p).Length() / kLightRadius);
    *litSquare = square && term > 0.0f;
    const float rgb[3] = {kLightColour.x, kLightColour.y, kLightColour.z};
    uint32_t colour = 0;
    for (int32_t c = 0; c < 3; ++c)
      colour = colour << 8 | static_cast<uint32_t>(Lit(base, albedo, rgb[c], term, normal, p, kLightPosition));
    return colour;
  }

  // Every pixel of the frame against the image computed from the square and the floor.
  void ExpectTheComputedImage() const {
    const std::vector<float>& depths = Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth();
    uint32_t mismatched = 0, litSquare = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t drawn = Pixel(x, y);
        const float depth = depths[y * kWidth + x];
        bool lit = false;
        const uint32_t expected = Expected(x, y, depth, &lit);
        for (int32_t c = 0; c < 3; ++c) {
          const int32_t channel = static_cast<int32_t>((drawn >> (16 - 8 * c)) & 0xFF);
          const int32_t wanted = static_cast<int32_t>((expected >> (16 - 8 * c)) & 0xFF);
          if (std::abs(channel - wanted) > 1 && ++mismatched <= 5)
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << channel << ", not " << wanted;
        }
        if (lit) ++litSquare;
      }
    }
    EXPECT_EQ(mismatched, 0u);
    EXPECT_GT(litSquare, 200u);
  }
};

TEST_F(LitSkinTest, TheLightReachesTheSkinByItsTurnedNormal) {
  DrawFrame();
  ExpectTheComputedImage();
  EXPECT_EQ(Kovan_PC_Hierarchy_TakeResponseBoneCount(), 0) << "a skin without a response mesh of its own";
}

// The skin's square again, as the model's response mesh (68-byte vertices, triangle strips of
// both windings): on bone 0 with normals leaning by kLean, a copy of a blended material
// facing the eye and one on bone 1, which the one-bone pose lacks.
class ResponseMeshTest : public LitSkinTest {
 protected:
  static constexpr float kLean = -0.5f;
  static constexpr uint32_t kBlendedHash = 0xB1E2D;
  static constexpr uint32_t kVertexBytes = 68;

  void SetUp() override {
    LitSkinTest::SetUp();
    Kovan_RenderMaterial_Create(kBlendedHash)->m_iBlendMode = 2;
    ASSERT_TRUE(MakeResponseMesh());
    m_fLean = kLean;
  }
  void TearDown() override {
    Kovan_PC_NamedMeshClear();
    Kovan_RenderMaterial_Clear(true);
    LitSkinTest::TearDown();
  }

  static bool MakeResponseMesh() {
    Kovan_PC_NamedMesh* mesh = Kovan_PC_HierarchyRenderData_FindOrAdd(kModelId);
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    if (mesh == nullptr) return false;
    constexpr int32_t kCopies = 3;
    const float normals[kCopies][3] = {{std::sin(kLean), -std::cos(kLean), 0.0f}, {0, 0, -1}, {0, 0, -1}};
    const float corners[4][3] = {
        {-kHalfSide, 0, -kHalfSide}, {kHalfSide, 0, -kHalfSide}, {kHalfSide, 0, kHalfSide}, {-kHalfSide, 0, kHalfSide}};
    std::vector<uint8_t> vertices(kCopies * 4 * kVertexBytes, 0);
    std::vector<uint16_t> indices;
    const uint32_t materials[kCopies] = {0, kBlendedHash, 0};
    const uint16_t bones[kCopies] = {0, 0, 1};
    for (int32_t copy = 0; copy < kCopies; ++copy) {
      const auto first = static_cast<uint16_t>(copy * 4);
      for (int32_t v = 0; v < 4; ++v) {
        uint8_t* vertex = vertices.data() + (first + v) * kVertexBytes;
        std::memcpy(vertex, corners[v], 12);
        std::memcpy(vertex + 12, normals[copy], 12);
      }
      for (const uint16_t corner : {0, 1, 3, 2, 0, 3, 1, 2}) indices.push_back(static_cast<uint16_t>(first + corner));
      for (uint32_t winding = 0; winding < 2; ++winding) {
        Kovan_PC_NamedMeshRange range;
        range.m_auWords = {2, static_cast<uint32_t>(copy * 8 + winding * 4), materials[copy], 0, first, 4};
        range.m_uRangeId = bones[copy];
        mesh->m_axRanges.push_back(range);
      }
    }
    mesh->m_uVertexCount = kCopies * 4;
    mesh->m_uVertexBytes = kVertexBytes;
    mesh->m_uIndexCount = static_cast<uint32_t>(indices.size());
    mesh->m_bLoaded = true;
    return device->CreateVertexBuffer(static_cast<UINT>(vertices.size()), 0, 0, D3DPOOL_MANAGED,
                                      &mesh->m_pxVertices, nullptr) == D3D_OK &&
           FillSkinBuffer(mesh->m_pxVertices, vertices.data(), vertices.size()) &&
           device->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                     &mesh->m_pxIndices, nullptr) == D3D_OK &&
           FillSkinBuffer(mesh->m_pxIndices, indices.data(), indices.size() * 2);
  }
};

TEST_F(ResponseMeshTest, TheLightReachesAHierarchyByItsOwnResponseMeshBoneByBone) {
  EXPECT_EQ(Kovan_PC_HierarchyRenderData_FindOrAdd(kModelId), nullptr) << "the hierarchy has its entry";
  DrawFrame();
  ExpectTheComputedImage();
  EXPECT_EQ(Kovan_PC_Hierarchy_TakeResponseBoneCount(), 1);
}

}  // namespace
