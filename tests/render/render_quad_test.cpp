// Screen-quad batches: batch choice, flushing, and the pixels they leave through the
// whole path (batch, state cache, device, rasteriser).

#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "tests/render/render_fixture.h"
#include "tools/effects/Kovan_EffectFormWriter.h"

namespace {

// Corners run clockwise from the top left, with u at 1 on the right-hand pair and v at 1 on the
// lower pair. The far edges are exclusive: a quad from (4, 4) to (12, 10) covers columns 4 to 11
// and rows 4 to 9. The default slot of -1 draws the plain colour.
Kovan_Render_ScreenQuad MakeQuad(float x0, float y0, float x1, float y1, uint32_t colour, int32_t slot = -1) {
  Kovan_Render_ScreenQuad quad;
  const float xs[4] = {x0, x1, x1, x0};
  const float ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) {
    // Corners on pixel edges (D3D9 samples at pixel centres on whole numbers).
    quad.corners[i] = {xs[i] - 0.5f, ys[i] - 0.5f, i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f,
                       colour};
  }
  quad.textureSlot = slot;
  return quad;
}

class QuadTest : public RenderFixture {
 protected:
  // Leaves a frame open with an empty draw log, so the draws a case counts are its own.
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 32;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
    Kovan_PC_BeginFrame();
    Kovan_Gfx_GetControl().drawLog.clear();
  }
  static size_t Draws() { return Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw).size(); }
  // The count is not needed, so null is passed for it. Batches are taken in the order in which new
  // states arrive, so a case's first quad lands in entry 0.
  static Kovan_PC_QuadBatch* Batches() { return Kovan_PC_GetQuadBatches(nullptr); }
};

TEST_F(QuadTest, ColouredQuadReadsBackAsPixels) {
  Kovan_PC_DrawScreenQuad(MakeQuad(4, 4, 12, 10, 0xFFFF8000));
  Kovan_PC_FlushBatches();
  EXPECT_EQ(PixelAt(4, 4), 0xFF8000u);
  EXPECT_EQ(PixelAt(11, 9), 0xFF8000u);
  // Column 12 and column 3 are the first ones outside the quad; a half-pixel slip in the corners
  // would colour one of them.
  EXPECT_EQ(PixelAt(12, 9), 0x000000u);
  EXPECT_EQ(PixelAt(3, 4), 0x000000u);
}

// At namespace scope so that the capture-less texture lookups in the cases below can reach it.
IDirect3DTexture9* g_pxTexture = nullptr;

TEST_F(QuadTest, TexturedQuadSamplesItsSlot) {
  ASSERT_EQ(Device()->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_pxTexture, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  g_pxTexture->LockRect(0, &locked, nullptr, 0);
  const uint8_t texel[4] = {0xFF, 0x00, 0x00, 0xFF};  // blue
  std::memcpy(locked.pBits, texel, 4);
  g_pxTexture->UnlockRect(0);
  // Slot numbers become textures through this service. The fixture's TearDown resets the services,
  // so the replacement lasts for one case.
  Kovan_PC_GetRenderServices().getLoadedTexture = [](int32_t slot) -> IDirect3DBaseTexture9* {
    return slot == 3 ? g_pxTexture : nullptr;
  };
  Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 4, 4, 0xFFFFFFFF, 3));
  Kovan_PC_FlushBatches();
  EXPECT_EQ(PixelAt(1, 1), 0x0000FFu);
  // Released after the flush, because the queued quad looks its texture up when it is drawn, not
  // when it is added.
  g_pxTexture->Release();
  g_pxTexture = nullptr;
}

// A fade or a bar drawn through the shared quad after a textured, opaque caller left its
// texture, coordinates and blend there: the rectangle is its own colour blended by its alpha.
TEST_F(QuadTest, FlatRectIgnoresWhatTheSharedQuadsLastCallerLeft) {
  ASSERT_EQ(Device()->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_pxTexture, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  g_pxTexture->LockRect(0, &locked, nullptr, 0);
  const uint8_t texel[4] = {0x00, 0x00, 0x00, 0x00};  // black, transparent
  std::memcpy(locked.pBits, texel, 4);
  g_pxTexture->UnlockRect(0);
  Kovan_PC_GetRenderServices().getLoadedTexture = [](int32_t slot) -> IDirect3DBaseTexture9* {
    return slot == 3 ? g_pxTexture : nullptr;
  };
  // An opaque blue ground, so the result shows whether the rectangle was really blended.
  Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 8, 8, 0xFF0000FF));
  Kovan_Render_ScreenQuad& shared = Kovan_Render_GetSharedScreenQuad();
  shared.textureSlot = 3;
  shared.blendPreset = 0;
  shared.SetUVRect(0.25f, 0.25f, 0.0f, 0.0f);
  Kovan_Render_DrawFlatRect(-0.5f, -0.5f, 8.0f, 8.0f, 0x80FF0000);
  Kovan_PC_FlushBatches();
  // Alpha 0x80 is 128 of 255: red becomes 128 (0x80), and the blue below keeps 127 (0x7F). Had the
  // transparent black texel or the opaque preset been used, the pixel would differ.
  EXPECT_EQ(PixelAt(2, 2), 0x80007Fu);
  EXPECT_EQ(shared.corners[0].colour, 0xFFFFFFFFu);
  // The shared quad outlives the case, so its defaults are put back before the texture goes.
  shared = Kovan_Render_ScreenQuad{};
  g_pxTexture->Release();
  g_pxTexture = nullptr;
}

// The two quads differ in blend preset, so the flush has to keep their order. Were the opaque one
// drawn last, the pixel would be plain blue instead of 0x80007F.
TEST_F(QuadTest, AlphaBlendedQuadOverAnOpaqueOne) {
  Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 8, 8, 0xFF0000FF));
  Kovan_Render_ScreenQuad blended = MakeQuad(0, 0, 8, 8, 0x80FF0000);
  blended.blendPreset = 1;
  Kovan_PC_DrawScreenQuad(blended);
  Kovan_PC_FlushBatches();
  EXPECT_EQ(PixelAt(2, 2), 0x80007Fu);
}

TEST_F(QuadTest, FullBatchFlushesRightAfterItsLastQuad) {
  // Stops one quad short of a full batch, where nothing may have been drawn yet. The next quad
  // fills it and triggers the draw at once: 256 quads of two triangles make 512 primitives.
  for (uint32_t i = 0; i < Kovan_PC_BatchQuads - 1; ++i)
    Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 1, 1, 0xFFFFFFFF));
  EXPECT_EQ(Draws(), 0u);
  Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 1, 1, 0xFFFFFFFF));
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw)[0]->primitiveCount, 512u);
  EXPECT_EQ(Batches()[0].m_uVertexCount, 0u);
  Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 1, 1, 0xFFFFFFFF));
  EXPECT_EQ(Batches()[0].m_uVertexCount, 4u);
}

TEST_F(QuadTest, NinthStateFlushesTheFullestBatchAndReusesIt) {
  // Slot 0 gets one quad, slot 1 two, and so on up to eight for slot 7. The uneven filling leaves
  // no doubt about which batch is the fullest when a ninth state needs room.
  for (int32_t slot = 0; slot < 8; ++slot) {
    for (int32_t n = 0; n <= slot; ++n) Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 1, 1, 0xFFFFFFFF, slot));
  }
  EXPECT_EQ(Draws(), 0u);
  Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 1, 1, 0xFFFFFFFF, 8));
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw)[0]->primitiveCount, 16u);  // slot 7's eight quads
  // The emptied entry is taken over at once by the new state and holds its single quad.
  EXPECT_EQ(Batches()[7].m_iTextureSlot, 8);
  EXPECT_EQ(Batches()[7].m_uVertexCount, 4u);
}

TEST_F(QuadTest, CornersTakeColourZeroUnlessPerCornerColoursAreOn) {
  Kovan_Render_ScreenQuad quad = MakeQuad(0, 0, 1, 1, 0xFF111111);
  quad.corners[2].colour = 0xFF222222;
  Kovan_PC_DrawScreenQuad(quad);
  auto colourOf = [](uint32_t vertex) {
    // Reads the vertices while the batch is still locked, before any flush. The colour starts 16
    // bytes into each vertex, lowest byte first, and is put together byte by byte.
    const uint8_t* p = Batches()[0].m_pLockedVertices + vertex * Kovan_PC_BatchVertexBytes + 16;
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
  };
  EXPECT_EQ(colourOf(2), 0xFF111111u);
  quad.perCornerColour = true;
  Kovan_PC_DrawScreenQuad(quad);
  // The second quad occupies vertices 4 to 7, so its corner 2 is vertex 6.
  EXPECT_EQ(colourOf(6), 0xFF222222u);
}

TEST_F(QuadTest, SlotMinusTwoKeepsTheBoundTexture) {
  Kovan_PC_RequestTexture(0, 5);
  IDirect3DBaseTexture9* bound = Device()->GetPipeline().textures[0];
  Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 1, 1, 0xFFFFFFFF, -2));
  Kovan_PC_FlushBatches();
  EXPECT_EQ(Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw)[0]->textures[0], bound);
  // The batch ran without choosing a texture of its own, and the cache afterwards marks stage 0 as
  // stale instead of still naming slot 5.
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_aiTextureSlot[0], Kovan_PC_TextureStale);
}

TEST_F(QuadTest, EffectBatchDrawsEveryPassWithTheQuadDeclaration) {
  // The built-in effects have one pass each; this one has two.
  Kovan_GfxEffectForm form;
  // A form with one texture parameter and one technique of two passes, written out as a blob and
  // loaded through the same class as other effects.
  form.parameters = {Kovan_EffectForm_Texture("g_xTexture")};
  form.techniques = {Kovan_EffectForm_Technique("Main", 2)};
  const std::vector<uint8_t> blob = Kovan_EffectForm_Write(form);
  Kovan_PC_Effect* effect = Kovan_PC_Effect_CreateFromBlob(Kovan_Hash_NameNoCase("TwoPass"), blob.data(),
                                                           static_cast<uint32_t>(blob.size()));
  ASSERT_NE(effect, nullptr);
  Kovan_PC_AddScreenQuad(MakeQuad(0, 0, 4, 4, 0xFFFFFFFF, 2), effect);
  Kovan_PC_FlushBatches();
  const auto draws = Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw);
  // One queued quad gives one draw for each pass, numbered from 0, so the second record carries
  // pass 1.
  ASSERT_EQ(draws.size(), 2u);  // two passes
  EXPECT_TRUE(draws[0]->hasEffect);
  EXPECT_EQ(draws[0]->effect.technique, "Main");
  EXPECT_EQ(draws[1]->effect.pass, 1u);
  EXPECT_EQ(draws[0]->declaration->Elements().size(), 3u);
  EXPECT_EQ(PixelAt(1, 1), 0x000000u);  // effect shading is recorded, not computed
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_aiTextureSlot[3], Kovan_PC_TextureStale);
}

TEST_F(QuadTest, FailedLockDropsTheQuad) {
  Kovan_PC_ReleaseQuadBatches();  // no buffers: every lock fails
  Kovan_PC_DrawScreenQuad(MakeQuad(0, 0, 1, 1, 0xFFFFFFFF));
  // The vertex count must stay at zero when the lock fails; otherwise the flush below would draw
  // vertices that were never written.
  EXPECT_EQ(Batches()[0].m_uVertexCount, 0u);
  Kovan_PC_FlushBatches();
  EXPECT_EQ(Draws(), 0u);
  // Puts the buffers back, so TearDown finds the batches as SetUp left them.
  Kovan_PC_CreateQuadBatches();
}

}  // namespace
