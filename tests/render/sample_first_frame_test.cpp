// The sample level's first frame on the software device: its look written by the same
// writers the sample content uses, loaded through the chunk loaders, and its two-bone
// model drawn in its bind pose under a fixed camera. The back buffer must equal the image
// computed here from the loaded model (its vertices projected by the view-projection the
// draw applied) and the loaded stone texture.

#include <cstring>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_SkinDraw.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render/physics/Kovan_Env_ModuleSet.h"
#include "tests/render/texture_fixture.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

// Draws the sample's two-bone model once and compares each pixel of the back buffer with an image
// worked out on the CPU. SetUp starts the renderer and the chunk loaders, LoadSampleLook writes
// and loads the content, and DrawFirstFrame clears and draws. ExpectedPixel then projects the
// loaded vertices with the matrix the draw left behind, so it has to run after the draw. The clear
// colour and the model distance are shared by both sides and must stay the same for both.
constexpr uint32_t kClear = 0xFF203040;
constexpr float kModelDistance = 6.0f;

// Gives twice the signed area of the triangle a, b, point, so the sign tells the side of the edge
// and zero means on it. For a = (0,0) and b = (4,0), the point (1,2) gives 8 and (1,-2) gives -8.
float Edge(const float a[2], const float b[2], float x, float y) {
  return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

class SampleFirstFrameTest : public TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    // The size has to be set before RenderInit, which creates the device with it. A small frame
    // keeps the per-pixel comparison cheap.
    Kovan_PC_GetGraphicsOptions().width = 96;
    Kovan_PC_GetGraphicsOptions().height = 64;
    Kovan_PC_RenderInit();
    ASSERT_NE(Device(), nullptr);
    Kovan_Resource_ResetDispatcher();
    Kovan_ChunkTypeTable_Restore();
    // Installed after the type table is restored, so that the restore cannot undo it.
    Kovan_PhysicsChunkLoaders_Install();
    Kovan_Scene_Init();
    Kovan_Env_ModuleSet_Init();
    Kovan_Material_Init();
    Kovan_Render_SetLoadLogQuiet(true);
    // Starts the count at zero, so that the check after loading speaks for this test's content
    // alone.
    Kovan_Render_ResetLoadLogCount();
    Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    // With the camera at the origin, the model's z offset is also its distance from the camera.
    for (float& axis : camera->m_afPosition) axis = 0.0f;
    camera->m_fLodScale = 1.0f;
  }
  void TearDown() override {
    Kovan_Env_ModuleSet_Shutdown();
    Kovan_Scene_Shutdown();
    Kovan_PolygonMeshes_Reset();
    Kovan_Material_Shutdown();
    Kovan_RenderMaterial_Shutdown();
    Kovan_ChunkTypeTable_Restore();
    Kovan_Resource_ResetDispatcher();
    Kovan_Render_SetLoadLogQuiet(false);
    TextureFixture::TearDown();
  }

  // The look as the sample level carries it, and the textures it names.
  void LoadSampleLook() {
    for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildTextures()) {
      std::string path = file.m_sPath;
      // The sample content names its files with backslashes; they become forward slashes for
      // writing to disk.
      for (char& c : path) c = c == '\\' ? '/' : c;
      WriteFile(path, file.m_xBytes);
    }
    Kovan_ChunkWriter chunks;
    Kovan_RenderSample_AddLook(chunks);
    WriteFile("look.pc", chunks.FinishContainer());
    ASSERT_TRUE(Kovan_Resource_LoadFilePlain("look.pc"));
    // Loading the look only leaves its textures pending, so the files written above are read here,
    // before the log count is checked.
    Kovan_Texture_LoadPending();
    ASSERT_EQ(Kovan_Render_GetLoadLogCount(), 0);
  }

  // Bind pose: both bones where the model puts them; the model stands in front of the camera.
  void DrawFirstFrame(const Kovan_PC_SkinLevel& level) {
    draw_.m_pxLevel = &level;
    // Row 3 of the world matrix holds the translation. Only z is written, and ExpectedPixel
    // likewise adds nothing but this distance to a vertex.
    draw_.m_afWorld[3][2] = kModelDistance;
    draw_.m_pafPalette = kBindPose;
    draw_.m_uPaletteCount = 2;
    // A count of 0 with no rectangles clears the whole target, and depth goes to 1.0, the far end,
    // so the model is not hidden by old values.
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    Device()->BeginScene();
    Kovan_PC_DrawAnimated(draw_, 1);
    Device()->EndScene();
  }

  // Pixel centres inside a projected triangle of the model take the stone texel.
  uint32_t ExpectedPixel(const Kovan_PC_Model& model, uint32_t stone, float x, float y) const {
    const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
    const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
    const float height = static_cast<float>(Kovan_PC_GetBackBufferHeight());
    const uint8_t* vertices = model.m_pxVertices->Data();
    const uint8_t* indexBytes = model.m_pxIndices->Data();
    for (uint32_t triangle = 0; triangle < model.m_uIndexCount / 3; ++triangle) {
      float screen[3][2];
      for (int corner = 0; corner < 3; ++corner) {
        uint16_t index = 0;
        // Indices are 16 bits wide, hence the factor 2: corner 1 of triangle 2 is index 7, at byte
        // 14. Copying avoids reading a wider type straight from a byte buffer.
        std::memcpy(&index, indexBytes + (triangle * 3 + corner) * 2, 2);
        float world[4] = {0, 0, kModelDistance, 1};
        float local[3];
        // The position is the first three floats of a vertex, whatever else the stride holds.
        std::memcpy(local, vertices + index * kKovanModelVertexBytes, sizeof(local));
        for (int axis = 0; axis < 3; ++axis) world[axis] += local[axis];
        float clip[4];
        // A row vector times the matrix, the Direct3D convention, so the translation in row 3 is
        // weighted by world[3], which is 1.
        for (int c = 0; c < 4; ++c)
          clip[c] = world[0] * viewProjection.m[0][c] + world[1] * viewProjection.m[1][c] +
                    world[2] * viewProjection.m[2][c] + world[3] * viewProjection.m[3][c];
        // After the divide, x runs from -1 to 1 and maps to 0 to 96, with 0 at 48. The y axis is
        // flipped, so 1 lands on row 0 and -1 on 64.
        screen[corner][0] = (clip[0] / clip[3] * 0.5f + 0.5f) * width;
        screen[corner][1] = (0.5f - clip[1] / clip[3] * 0.5f) * height;
      }
      const float e0 = Edge(screen[0], screen[1], x, y), e1 = Edge(screen[1], screen[2], x, y),
                  e2 = Edge(screen[2], screen[0], x, y);
      // Accepts both windings by asking for three equal signs. The comparisons are strict, so a
      // point exactly on an edge counts as outside and is expected to show the clear colour.
      if ((e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0)) return stone & 0x00FFFFFF;
    }
    return kClear & 0x00FFFFFF;
  }

  // Identity for both bones leaves the vertices where the model puts them, which is why
  // ExpectedPixel needs no skinning.
  static constexpr float kBindPose[2][4][4] = {
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
  };
  Kovan_PC_AnimatedDraw draw_;
};

TEST_F(SampleFirstFrameTest, TheSampleModelsFirstFrameIsTheComputedImage) {
  LoadSampleLook();
  const uint32_t modelId = Kovan_Hash_NameNoCase("SampleTwoBones");
  const Kovan_PC_Model* model = Kovan_PC_ModelFind(modelId);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->m_bLoaded);
  ASSERT_EQ(model->PartCount(), 2u);
  const Kovan_RenderMaterial* stoneMaterial = Kovan_RenderMaterial_Find(Kovan_PC_Skin_GetPart(*model, 0).m_uMaterialHash, false);
  ASSERT_NE(stoneMaterial, nullptr);
  const int32_t stoneSlot = stoneMaterial->m_aiTextureSlots[0];
  ASSERT_GE(stoneSlot, 0);
  IDirect3DSurface9* stoneLevel = LevelOf(stoneSlot, 0, 0);
  ASSERT_NE(stoneLevel, nullptr);
  const uint32_t stone = TexelOf(stoneLevel, 0, 0);
  // If the stone had the clear colour, an undrawn model could not be told from a drawn one.
  EXPECT_NE(stone & 0x00FFFFFF, kClear & 0x00FFFFFF);

  const Kovan_PC_SkinLevel level{modelId, 2, nullptr, 0.0f};
  DrawFirstFrame(level);
  uint32_t covered[2] = {}, mismatched = 0;  // left and right of the centre
  const int32_t width = Kovan_PC_GetBackBufferWidth(), height = Kovan_PC_GetBackBufferHeight();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Direct3D 9 puts pixel centres at whole coordinates, so x and y are passed without adding a
      // half.
      const uint32_t expected = ExpectedPixel(*model, stone, static_cast<float>(x), static_cast<float>(y));
      // Counts expected pixels, split at column 48, to show later that each half of the computed
      // image has something in it.
      if (expected != (kClear & 0x00FFFFFF)) ++covered[x < width / 2 ? 0 : 1];
      const uint32_t actual = PixelAt(x, y);
      // The counter only moves on a mismatch, and the short circuit limits the printed failures to
      // the first five while counting goes on.
      if (actual != expected && ++mismatched <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << actual << " not " << expected;
    }
  }
  EXPECT_EQ(mismatched, 0u);
  // Without these counts, a computed image with no model in it would match an empty frame and
  // pass.
  EXPECT_GT(covered[0], 100u);  // both quads show
  EXPECT_GT(covered[1], 100u);
}

}  // namespace
