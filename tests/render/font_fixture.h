#pragma once
// Fonts from the font builder over a fresh software device: a font's pages are written
// under "Graphics", its FONT and FNTK chunks loaded through the dispatcher, and its page
// textures loaded, so text can be measured, laid out and drawn into pixels.

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/locale/Kovan_Language.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/files/text/Kovan_FontChunks.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_FontDraw.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "tests/render/texture_fixture.h"
#include "tools/fonts/Kovan_FontBuilder.h"

// The first batch's quads as they were added: x, y and colour of each quad's corner 0.
struct BatchQuad {
  float x, y;
  uint32_t colour;
};
inline std::vector<BatchQuad> FirstBatchQuads() {
  uint32_t count = 0;
  const Kovan_PC_QuadBatch& batch = Kovan_PC_GetQuadBatches(&count)[0];
  std::vector<BatchQuad> quads;
  for (uint32_t vertex = 0; vertex < batch.m_uVertexCount; vertex += 4) {
    const uint8_t* bytes = batch.m_pLockedVertices + static_cast<size_t>(vertex) * Kovan_PC_BatchVertexBytes;
    BatchQuad quad;
    std::memcpy(&quad.x, bytes, 4);
    std::memcpy(&quad.y, bytes + 4, 4);
    std::memcpy(&quad.colour, bytes + 16, 4);
    quads.push_back(quad);
  }
  return quads;
}

class FontFixture : public TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    Kovan_Resource_ResetDispatcher();
    Kovan_ChunkTypeTable_Restore();
    Kovan_FontChunks_SetTextureFunctions({Kovan_Texture_FindByHash, [](const char* name) {
                                            Kovan_TextureRegistration registration;
                                            registration.m_pName = name;
                                            registration.m_iPool = Kovan_Texture_GetCurrentPool();
                                            return Kovan_Texture_Register(registration);
                                          }});
    Kovan_Font_SetTextHooks({});
    Kovan_Language_SetCurrent(0);
    Kovan_Font_UnloadAll();  // whatever an earlier test left in the table
  }
  void TearDown() override {
    Kovan_Font_UnloadAll();
    Kovan_Font_SetTextHooks({});
    Kovan_Font_SetBlendMode(1);
    Kovan_Language_SetCurrent(0);
    Kovan_FontChunks_SetTextureFunctions({nullptr, nullptr});
    Kovan_ChunkTypeTable_Restore();
    Kovan_Resource_ResetDispatcher();
    TextureFixture::TearDown();
  }

  // Writes the build's pages and chunks (as `file`) and loads them; the font's index.
  int32_t Load(const Kovan_FontBuild& build, const std::string& file = "font.kvr") {
    for (const auto& [path, bytes] : Kovan_FontBuilder_PageFiles(build)) {
      std::string relative = path;
      for (char& c : relative)
        if (c == '\\') c = '/';
      WriteFile(relative, bytes);
    }
    Kovan_ChunkWriter chunks;
    Kovan_FontBuilder_AddChunks(chunks, build);
    WriteFile(file, chunks.FinishContainer());
    if (!Kovan_Resource_LoadFilePlain(file.c_str())) return -1;
    Kovan_Texture_LoadPending();
    return Kovan_Font_GetCurrentIndex();
  }

  // A font of printable ASCII, every glyph 10 wide except the blank and '-' (5 each).
  static Kovan_FontDesign LayoutDesign() {
    Kovan_FontDesign design;
    design.m_sName = "Layout";
    design.m_uHeight = 14;
    design.m_uPageWidth = 256;
    design.m_uPageHeight = 128;
    Kovan_FontDesignPage page = Kovan_FontBuilder_Range(u' ', u'~', 10);
    for (Kovan_FontDesignGlyph& glyph : page.m_axGlyphs)
      if (glyph.m_uCharacter == u' ' || glyph.m_uCharacter == u'-') glyph.m_uWidth = 5;
    design.m_axPages = {page};
    design.m_axKerning = {{u'A', u'V', -3}};
    return design;
  }

  void BeginFrame(uint32_t clearColour) {
    Kovan_PC_BeginFrame();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, clearColour, 1.0f, 0);
  }

  static std::u16string Chars(const char16_t* begin, const char16_t* end) { return std::u16string(begin, end); }
};
