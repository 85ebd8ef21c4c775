// The texture registry: one slot per name whatever its extension and separators, the
// 850-slot limit, pool tags and releases by pool, missing files, the format and mip
// rules of loose and container textures, and slots outside 0..849.

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/texture_fixture.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

using TextureRegistryTest = TextureFixture;

// One 4 x 4 block in 136 bytes. Its DXT1 format is neither of those that loose files are converted
// to, so a test can tell whether a conversion took place.
Kovan_Bytes SmallDds() { return Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1, {{Kovan_TextureImage_Pattern(4, 4, 1)}}); }

// Letter case is ignored too. The slot keeps the spelling it was first registered with, while
// lookups go through the hash of the name without its extension.
TEST_F(TextureRegistryTest, ExtensionAndSeparatorsDoNotMakeANewName) {
  bool isNew = false;
  const int32_t slot = Register("Foo\\Bar.tga", kKovanTexturePoolDefault, &isNew);
  EXPECT_EQ(slot, 0);
  EXPECT_TRUE(isNew);
  EXPECT_EQ(Register("foo/bar.dds", kKovanTexturePoolDefault, &isNew), slot);
  EXPECT_FALSE(isNew);
  EXPECT_EQ(Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension("FOO/BAR")), slot);
  EXPECT_STREQ(Kovan_Texture_GetName(slot)->Text(), "Foo\\Bar.tga");
  EXPECT_EQ(Kovan_Texture_GetNameHash(slot), Kovan_Hash_NameNoExtension("foo/bar"));
  EXPECT_EQ(Kovan_Texture_GetRegisteredCount(), 1);
  // An empty or null name is refused with -1 and takes no slot.
  EXPECT_EQ(Register(""), -1);
  EXPECT_EQ(Register(nullptr), -1);
}

// Names t0 to t849 fill the slots in ascending order, and no files are written because only the
// bookkeeping is under test.
TEST_F(TextureRegistryTest, TheEightHundredFiftyFirstNameIsRefusedAndAFreedSlotComesBackFirst) {
  for (int32_t i = 0; i < kKovanTextureSlots; ++i)
    ASSERT_EQ(Register(("t" + std::to_string(i)).c_str()), i);
  EXPECT_EQ(Register("one too many"), -1);
  EXPECT_EQ(Kovan_Texture_GetLastRegistered(), 849);
  // Slot 417 is not the last registered one, so that record stays at 849 until the name "late"
  // takes the freed slot.
  Kovan_Texture_Release(417);
  EXPECT_EQ(Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension("t417")), -1);
  EXPECT_EQ(Kovan_Texture_GetLastRegistered(), 849);
  EXPECT_EQ(Register("late"), 417);
  // Now 417 is the last registered slot, and releasing it resets the record to -1 instead of
  // falling back to an earlier slot.
  Kovan_Texture_Release(417);
  EXPECT_EQ(Kovan_Texture_GetLastRegistered(), -1);
}

// A registration normally waits with the registered tag until something loads it. Asking for a
// pool other than the current one first loads what is waiting, then loads the new texture under
// its own pool and restores the current pool, so b carries its tag 5 as soon as Register returns.
TEST_F(TextureRegistryTest, SlotsAreTaggedWithThePoolCurrentWhenTheyLoad) {
  WriteFile("Graphics/a.dds", SmallDds());
  WriteFile("Graphics/b.dds", SmallDds());
  const int32_t a = Register("\\a.dds");
  EXPECT_EQ(Kovan_Texture_GetPoolTag(a), kKovanTextureTagRegistered);
  const int32_t b = Register("\\b.dds", 5);  // flushes a under pool 3 first
  EXPECT_EQ(Kovan_Texture_GetPoolTag(a), kKovanTexturePoolDefault);
  EXPECT_EQ(Kovan_Texture_GetPoolTag(b), 5);
  EXPECT_EQ(Kovan_Texture_GetCurrentPool(), kKovanTexturePoolDefault);
}

// Four slots in four states meet the reset: permanent, loaded in the default pool, failed, and
// still waiting to load. The last two kinds have no texture, yet only the failed one is kept.
TEST_F(TextureRegistryTest, ResetKeepsPermanentAndFailedSlots) {
  WriteFile("Graphics/perm.dds", SmallDds());
  WriteFile("Graphics/level.dds", SmallDds());
  const int32_t permanent = Register("\\perm.dds", kKovanTexturePoolPermanent);
  const int32_t level = Register("\\level.dds");
  const int32_t missing = Register("\\missing.tga");
  Kovan_Texture_LoadPending();
  // Registered after the load, so this slot is still waiting when the reset comes.
  const int32_t unloaded = Register("\\unloaded.tga");
  // Two entries make index 1 the last valid one. The name stored there is already registered, so
  // the table must receive the existing slot.
  Kovan_Texture_SetLevelTableSize(2);
  Kovan_Texture_RegisterLevelTexture("\\level.dds", 1);
  ASSERT_EQ(Kovan_Texture_GetLevelTexture(1), level);
  EXPECT_EQ(Kovan_Texture_GetPoolTag(missing), kKovanTextureTagFailed);
  Kovan_Texture_ReleaseNonPermanent();
  EXPECT_EQ(Kovan_Texture_GetPoolTag(permanent), kKovanTexturePoolPermanent);
  EXPECT_EQ(Kovan_Texture_GetPoolTag(missing), kKovanTextureTagFailed);
  EXPECT_EQ(Kovan_Texture_GetPoolTag(level), kKovanTextureTagFree);
  EXPECT_EQ(Kovan_Texture_GetPoolTag(unloaded), kKovanTextureTagFree);
  // The level table must not keep pointing at a freed slot, which a later name could take over.
  EXPECT_EQ(Kovan_Texture_GetLevelTexture(1), -1);
  Kovan_Texture_ReleasePool(kKovanTexturePoolPermanent);
  EXPECT_EQ(Kovan_Texture_GetPoolTag(permanent), kKovanTextureTagFree);
  EXPECT_EQ(Kovan_Texture_GetRegisteredCount(), 1);  // the failed one
}

// The failed tag stays with the slot, so later loads pass over it even when the file has since
// appeared.
TEST_F(TextureRegistryTest, AMissingFileFailsOnceAndIsNotSoughtAgain) {
  CreateDevice(4, 4);
  const int32_t slot = Register("\\later.tga");
  Kovan_Texture_LoadPending();
  EXPECT_EQ(Kovan_Texture_GetPoolTag(slot), kKovanTextureTagFailed);
  WriteFile("Graphics/later.dds", SmallDds());
  // Gives the second load real work, so the failed slot is passed over by a load that does run.
  Register("\\other.tga");  // something pending again
  Kovan_Texture_LoadPending();
  EXPECT_EQ(Kovan_Texture_GetPoolTag(slot), kKovanTextureTagFailed);
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(slot), nullptr);
  EXPECT_EQ(Kovan_PC_GetTexture(slot), Kovan_PC_GetDefaultTexture());
  Kovan_PC_ReloadTexture(slot);  // an explicit reload does look again
  EXPECT_NE(Kovan_PC_GetLoadedTexture(slot), nullptr);
}

// All three textures come from the same DXT1 bytes, so the format found on level 0 shows which
// rule was applied.
TEST_F(TextureRegistryTest, LooseFilesAreArgbUnderExpAndDxt3ElseWhileContainersKeepTheirFormat) {
  CreateDevice(4, 4);
  WriteFile("Graphics/exp/x.dds", SmallDds());
  WriteFile("Graphics/plain/x.dds", SmallDds());
  const int32_t exp = Register("\\exp\\x.tga");
  const int32_t plain = Register("\\plain\\x.tga");
  Kovan_Texture_LoadPending();
  EXPECT_EQ(LevelOf(exp, 0, 0)->Format(), D3DFMT_A8R8G8B8);
  EXPECT_EQ(LevelOf(plain, 0, 0)->Format(), D3DFMT_DXT3);

  // Seven bytes of filler put the DDS at an odd offset, so the stream load has to start from the
  // file's position and not from its beginning.
  Kovan_Bytes container = {1, 2, 3, 4, 5, 6, 7};
  const Kovan_Bytes dds = SmallDds();
  container.insert(container.end(), dds.begin(), dds.end());
  WriteFile("inside.bin", container);
  const int32_t file = Kovan_File_OpenRaw("inside.bin");
  ASSERT_GE(file, 0);
  ASSERT_TRUE(Kovan_File_Seek(file, 7));
  const int32_t inside = Register("\\inside.tga");
  // The container holds 7 + 136 = 143 bytes, and 137 from position 7 would end at 144. The request
  // is refused before any read, so the next call can start from the same position.
  EXPECT_FALSE(Kovan_PC_LoadTextureFromStream(file, static_cast<uint32_t>(dds.size() + 1), inside));
  EXPECT_EQ(Kovan_File_GetPosition(file), 7u);  // nothing was read
  EXPECT_TRUE(Kovan_PC_LoadTextureFromStream(file, static_cast<uint32_t>(dds.size()), inside));
  EXPECT_EQ(LevelOf(inside, 0, 0)->Format(), D3DFMT_DXT1);
  Kovan_File_Close(file);
}

// The DDS stores all five levels and is cut to one by its flag; the BMP stores one image and is
// completed to five.
TEST_F(TextureRegistryTest, SingleMipFlagAndFullChainsForOtherFiles) {
  CreateDevice(4, 4);
  WriteFile("Graphics/exp/one.dds", Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8,
                                                          {Kovan_DdsWriter_PatternChain(16, 16, 5, 1)}));
  WriteFile("Graphics/exp/two.bmp", Kovan_BmpWriter_Write(Kovan_TextureImage_Pattern(16, 16, 1), 24, true));
  const int32_t single = Register("\\exp\\one.tga");
  // The flag has to be set between registering and loading, because the level count is settled
  // when the texture is made.
  Kovan_Texture_OrFlags(single, kKovanTextureFlagSingleMip);
  const int32_t chain = Register("\\exp\\two.bmp");
  Kovan_Texture_LoadPending();
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(single)->GetLevelCount(), 1u);
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(chain)->GetLevelCount(), 5u);
}

// The matching texture keeps the smallest 8 of its 11 levels: the first three are skipped, so the
// top one is 1024 / 8 = 128 wide. The same file under another folder keeps all 11.
TEST_F(TextureRegistryTest, TheDetailRuleSkipsLeadingLevelsOfAMatchingDds) {
  CreateDevice(4, 4);
  // The rule is shared by the whole registry and would outlast this test if the fixture did not
  // clear it on the way out. It is also written to accept a null name.
  Kovan_Texture_SetDetailRule([](Kovan_TextureDetail* out, const Kovan_String* name, uint32_t) {
    out->m_bMatched = name != nullptr && std::string(name->TextOrEmpty()).find("environments") != std::string::npos;
    out->m_iLevels = out->m_bMatched ? 8 : 100;
  });
  const Kovan_Bytes file = Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1, {Kovan_DdsWriter_PatternChain(1024, 1024, 11, 3)});
  WriteFile("Graphics/environments/rock.dds", file);
  WriteFile("Graphics/objects/rock.dds", file);
  const int32_t matched = Register("\\environments\\rock.dds");
  const int32_t other = Register("\\objects\\rock.dds");
  Kovan_Texture_LoadPending();
  D3DSURFACE_DESC desc;
  auto* texture = static_cast<IDirect3DTexture9*>(Kovan_PC_GetLoadedTexture(matched));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetLevelCount(), 8u);
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 128u);
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(other)->GetLevelCount(), 11u);
}

// Covers both sides of the table, including 850, the first index past its end. Queries must give
// their neutral answers; the calls that change a slot have no result to check and need only
// return.
TEST_F(TextureRegistryTest, SlotsOutsideTheTableAreRefusedEverywhere) {
  CreateDevice(4, 4);
  for (int32_t slot : {-7, -1, kKovanTextureSlots, 100000}) {
    EXPECT_EQ(Kovan_Texture_GetName(slot), nullptr);
    EXPECT_EQ(Kovan_Texture_GetNameHash(slot), 0u);
    EXPECT_EQ(Kovan_Texture_GetPoolTag(slot), kKovanTextureTagFree);
    EXPECT_EQ(Kovan_Texture_GetFlags(slot), 0u);
    EXPECT_EQ(Kovan_PC_GetLoadedTexture(slot), nullptr);
    EXPECT_FALSE(Kovan_PC_IsCubeTexture(slot));
    Kovan_Texture_Release(slot);
    Kovan_Texture_OrFlags(slot, 1);
    Kovan_PC_ReloadTexture(slot);
  }
  // Three entries make 0 to 2 valid, so 3 and -1 are the nearest indices outside.
  Kovan_Texture_SetLevelTableSize(3);
  EXPECT_EQ(Kovan_Texture_GetLevelTexture(3), -1);
  EXPECT_EQ(Kovan_Texture_GetLevelTexture(-1), -1);
  // Slot 0 also shows that none of the calls above took a slot.
  EXPECT_EQ(Kovan_Texture_RegisterLevelTexture("\\x.tga", 9), 0);  // registered, not stored
}

// The sink gets a length with each line and appends just that many characters, so it does not
// depend on a terminator.
TEST_F(TextureRegistryTest, ListPoolNamesThePoolsTextures) {
  std::string text;
  Kovan_TextSink sink{&text, [](void* context, int32_t length, const char* line) {
                        static_cast<std::string*>(context)->append(line, static_cast<size_t>(length));
                      }};
  Kovan_Texture_ListPool(kKovanTexturePoolDefault, sink);
  EXPECT_EQ(text, "Texture:\t\t\tNone\n");
  WriteFile("Graphics/a.dds", SmallDds());
  Register("\\a.dds");
  Kovan_Texture_LoadPending();
  // The sink appends, so the first listing has to go before the second is compared.
  text.clear();
  Kovan_Texture_ListPool(kKovanTexturePoolDefault, sink);
  EXPECT_EQ(text, "Texture:\t\t\t\\a.dds\n");
}

}  // namespace

namespace {

// Writes the generated sample files to the temporary root and loads three of them by the names
// they are registered under.
TEST_F(TextureRegistryTest, TheSampleTexturesAllLoad) {
  CreateDevice(4, 4);
  for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildTextures()) {
    std::string relative = file.m_sPath;
    // Sample paths may use backslashes, which would be ordinary file name characters on this
    // platform; WriteFile expects '/' so that it can create the folders.
    for (char& c : relative)
      if (c == '\\') c = '/';
    WriteFile(relative, file.m_xBytes);
  }
  const char* names[] = {"\\tools\\font.dds", "\\graphicnovel\\shadow2.bmp", "\\fonts\\sample_page0.dds"};
  std::vector<int32_t> slots;
  for (const char* name : names) slots.push_back(Register(name, kKovanTexturePoolPermanent));
  Kovan_Texture_LoadPending();
  for (size_t i = 0; i < slots.size(); ++i) {
    // The permanent tag rules out a missing file, but a refused one keeps its pool tag too, so the
    // texture itself is checked as well.
    EXPECT_EQ(Kovan_Texture_GetPoolTag(slots[i]), kKovanTexturePoolPermanent) << names[i];
    EXPECT_NE(Kovan_PC_GetLoadedTexture(slots[i]), nullptr) << names[i];
  }
}

}  // namespace
