#pragma once
// Textures over a fresh software device and a temporary content root: the registry is
// started, writer fixtures are written under "Graphics", and a slot can be drawn over the
// whole back buffer to compare its pixels with the image the writer was given.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/Kovan_File.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_Texture.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"
#include "tests/render/render_fixture.h"
#include "tools/textures/Kovan_TextureWriter.h"

class TextureFixture : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    char pattern[] = "/tmp/kovan_textures_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sRoot = pattern;
    Kovan_Platform_SetCurrentDirectory(m_sRoot.c_str());
    Kovan_File_Init();
    Kovan_Texture_Init();
    Kovan_PC_InstallTextureServices();
  }
  void TearDown() override {
    Kovan_Texture_Shutdown();
    Kovan_Texture_SetDetailRule(nullptr);
    for (int32_t index = 0; index < kKovanFileSlots; ++index) Kovan_File_Close(index);
    Kovan_File_Shutdown();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_sRoot, ignored);
    RenderFixture::TearDown();
  }

  void CreateDevice(uint32_t width, uint32_t height) {
    Kovan_PC_GetGraphicsOptions().width = width;
    Kovan_PC_GetGraphicsOptions().height = height;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
  }

  // Writes content file `relative` ('/' separated) under the root.
  void WriteFile(const std::string& relative, const Kovan_Bytes& bytes) const {
    const std::filesystem::path path = std::filesystem::path(m_sRoot) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  static int32_t Register(const char* name, int32_t pool = kKovanTexturePoolDefault, bool* isNew = nullptr) {
    Kovan_TextureRegistration registration;
    registration.m_pName = name;
    registration.m_iPool = pool;
    registration.m_pbIsNew = isNew;
    return Kovan_Texture_Register(registration);
  }

  // Draws the slot over the whole back buffer, one texel per pixel.
  void DrawFullScreen(int32_t slot, uint32_t width, uint32_t height) {
    Kovan_PC_BeginFrame();
    Kovan_Render_ScreenQuad quad;
    const float xs[4] = {0, static_cast<float>(width), static_cast<float>(width), 0};
    const float ys[4] = {0, 0, static_cast<float>(height), static_cast<float>(height)};
    for (int i = 0; i < 4; ++i)
      quad.corners[i] = {xs[i] - 0.5f, ys[i] - 0.5f, i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f,
                         0xFFFFFFFF};
    quad.textureSlot = slot;
    Kovan_PC_DrawScreenQuad(quad);
    Kovan_PC_FlushBatches();
  }

  static IDirect3DSurface9* LevelOf(int32_t slot, uint32_t face, uint32_t level) {
    IDirect3DBaseTexture9* texture = Kovan_PC_GetLoadedTexture(slot);
    return texture != nullptr ? texture->Level(face, level) : nullptr;
  }
  static uint32_t TexelOf(IDirect3DSurface9* level, uint32_t x, uint32_t y) {
    return Kovan_GfxTexel_Fetch(level->Format(), level->Bits(), level->Pitch(), x, y);
  }

  std::string m_sRoot;
};
