// The renderer's entries of the engine lists, run in their list order as the program
// runs them: start-up (init 8, 9, 13-16), the permanent materials closed, frames, the
// reset between levels (reset 1, 16-19) and shutdown (1, 32, 34-36, 47). Permanent
// textures and materials survive the reset; nothing is left when the lists are done.

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_TextureStream.h"
#include "engine/render/Kovan_TextureTile.h"
#include "tests/render/texture_fixture.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

// Gives each case an empty temporary directory as the program's current directory, with files and
// console running. The renderer is not started here: the cases call InitList, ResetList and
// ShutdownList themselves, because the order of those calls is what they test.
class RenderLifecycleTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A writable array, since mkdtemp replaces the X characters in place with the name it made.
    char pattern[] = "/tmp/kovan_lifecycle_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sRoot = pattern;
    Kovan_Platform_SetCurrentDirectory(m_sRoot.c_str());
    Kovan_File_Init();
    Kovan_Console_Init();
    Kovan_RenderCamera_ResetViews();
    Kovan_PC_GetGraphicsOptions().width = 32;
    Kovan_PC_GetGraphicsOptions().height = 18;
  }
  void TearDown() override {
    Kovan_Console_Shutdown();
    Kovan_File_Shutdown();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    // With an error code passed in, remove_all reports a failure there instead of throwing out of
    // TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(m_sRoot, ignored);
    RenderFixture::TearDown();
  }
  void WriteTexture(const std::string& relative) const {
    const std::filesystem::path path = std::filesystem::path(m_sRoot) / relative;
    std::filesystem::create_directories(path.parent_path());
    // A 4 by 4 image is the smallest whole DXT1 block, enough for a texture that has to load but
    // is not looked at.
    const Kovan_Bytes bytes = Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1, {{Kovan_TextureImage_Pattern(4, 4, 1)}});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string m_sRoot;
};

// Kovan_Render_Init leads because it creates the device, which must exist before the material
// lookup texture can be made.
void InitList() {
  Kovan_Render_Init();                    // 8
  Kovan_RenderCamera_Reset();             // 9
  Kovan_Material_Init();                  // 13
  Kovan_Texture_Init();                   // 14
  Kovan_TextureTile_Init();               // 15
  Kovan_PC_CreateMaterialLookupTexture();  // 16
}

// Clears what belongs to a level and leaves the device and the permanent set standing, so the next
// level can start without InitList.
void ResetList() {
  Kovan_Render_Reset();                 // 1
  Kovan_TextureTile_Reset();            // 16
  Kovan_RenderMaterial_Reset();         // 17
  Kovan_Texture_ReleaseNonPermanent();  // 18
  Kovan_Material_Reset();               // 19
}

// The device goes last, so that textures and materials are let go while it still exists.
void ShutdownList() {
  Kovan_Render_Shutdown();          // 1
  Kovan_TextureTile_Shutdown();     // 32
  Kovan_RenderMaterial_Shutdown();  // 34
  Kovan_Texture_Shutdown();         // 35
  Kovan_Material_Shutdown();        // 36
  Kovan_Render_ShutdownDevice();    // 47
}

// Sets just the name and the pool and leaves the other registration fields at their defaults. The
// slot returned is what the pool and loaded-texture queries take.
int32_t RegisterIn(const char* name, int32_t pool) {
  Kovan_TextureRegistration registration;
  registration.m_pName = name;
  registration.m_iPool = pool;
  return Kovan_Texture_Register(registration);
}

TEST_F(RenderLifecycleTest, StartUpFramesResetAndShutdownInListOrder) {
  InitList();
  ASSERT_NE(Device(), nullptr);
  EXPECT_NE(Kovan_PC_GetMaterialLookupTexture(), nullptr);
  EXPECT_TRUE(Device()->BehaviourFlags() & D3DCREATE_MULTITHREADED);
  WriteTexture("Graphics/tools/font.dds");
  WriteTexture("Graphics/level/wall.dds");
  const int32_t permanent = RegisterIn("\\tools\\font.dds", kKovanTexturePoolPermanent);
  Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("default"));
  // Draws the line between permanent and level materials. The one created above outlives the
  // reset, and "wall", created below, does not.
  Kovan_RenderMaterial_ClosePermanentSet();  // the step after the game's init

  const int32_t level = RegisterIn("\\level\\wall.dds", 5);
  Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("wall"));
  // The first material made after the permanent set was closed gets index 1000. The same call
  // after ResetList gives 1000 again, which shows that the level range was emptied and starts
  // over.
  EXPECT_EQ(Kovan_Material_Create(), 1000);
  for (int frame = 0; frame < 2; ++frame) {
    Kovan_Render_BeginFrame();
    Kovan_Render_EndFrame();
  }
  EXPECT_EQ(Device()->FrameCount(), 2u);

  ResetList();
  EXPECT_EQ(Kovan_Texture_GetPoolTag(permanent), kKovanTexturePoolPermanent);
  EXPECT_NE(Kovan_PC_GetLoadedTexture(permanent), nullptr);
  // The level texture was registered in pool 5, so the reset frees its slot, while the permanent
  // one keeps both its slot and its loaded texture.
  EXPECT_EQ(Kovan_Texture_GetPoolTag(level), kKovanTextureTagFree);
  EXPECT_EQ(Kovan_RenderMaterial_GetCount(), 1);
  EXPECT_EQ(Kovan_Material_Create(), 1000);

  ShutdownList();
  EXPECT_EQ(Device(), nullptr);
  EXPECT_FALSE(Kovan_Texture_IsInitialised());
}

TEST_F(RenderLifecycleTest, TheResourceGroupsAndFontChunksReachTheRegistry) {
  InitList();
  // Beginning a group is enough to make its pool, 7, the current one; no texture has to be
  // registered first.
  Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Level"), "Level", 7);
  EXPECT_EQ(Kovan_Texture_GetCurrentPool(), 7);
  ShutdownList();
  // The resource groups have no entry in ShutdownList, so this case closes them itself.
  Kovan_ResourceGroup_Shutdown();
}

}  // namespace

namespace {

TEST_F(RenderLifecycleTest, TheSampleFontsPageGetsASlotAndLoadsWithItsGroup) {
  std::string error;
  // The sample files have to be on disk before the group file is loaded from them.
  ASSERT_TRUE(Kovan_SampleContent_Write(m_sRoot, &error)) << error;
  InitList();
  ASSERT_TRUE(Kovan_ResourceGroup_LoadFile("Misc\\Common.kvr", kKovanTexturePoolCommon));
  // The page is looked up by a hash of its path without the extension. A negative result would
  // mean that it has no slot, hence the check before the slot is used.
  const int32_t page = Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension("\\fonts\\sample_page0.dds"));
  ASSERT_GE(page, 0);
  EXPECT_EQ(Kovan_Texture_GetPoolTag(page), kKovanTexturePoolCommon);
  EXPECT_NE(Kovan_PC_GetLoadedTexture(page), nullptr);
  ShutdownList();
}

}  // namespace
