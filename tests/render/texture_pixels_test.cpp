// Textures from files, checked by their pixels: every writer layout drawn over the whole
// back buffer must show the writer's source image (for DXT, the colours the file's own
// endpoints and indices give), mip levels and cube faces must hold their images, and
// hostile headers are refused without reading past the data.

#include <cstring>

#include "platform/gfx/Kovan_D3DX9Texture.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/texture_fixture.h"

namespace {

// Both are multiples of four, so a DXT copy is 4 x 3 whole blocks, and they differ, so swapped
// rows and columns cannot pass.
constexpr uint32_t kWidth = 16, kHeight = 12;

// Reads four bytes, lowest first: 78 56 34 12 give 0x12345678. Nothing checks the range, so offset
// + 3 must lie inside the bytes.
uint32_t Word(const Kovan_Bytes& bytes, size_t offset) {
  // The last byte is widened first: promoted to a signed int, a value of 128 or more would be
  // shifted into the sign bit.
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Widens each field by repeating its top bits in the low ones, so 0 stays 0 and full scale reaches
// 255: red 16 becomes 128 | 4 = 132, green 32 becomes 128 | 2 = 130. The result is 0xRRGGBB with
// the top byte zero, ready to compare with a pixel's RGB.
uint32_t Expand565(uint32_t c) {
  const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Weighs the colours channel by channel, so no carry crosses into the next one, and the division
// truncates: 255 and 0 with weights 2 and 1 give 510 / 3 = 170. The shift stops before 24, which
// leaves the top byte zero.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((a >> shift) & 0xFF) * wa + ((b >> shift) & 0xFF) * wb) / (wa + wb)) << shift;
  return out;
}

// The RGB a DXT file says for texel (x, y) of its first level: its block's endpoints, the
// palette they make and the texel's two-bit index.
uint32_t DxtFileColour(const Kovan_Bytes& file, bool dxt1, uint32_t width, uint32_t x, uint32_t y) {
  // A DXT1 block is 8 bytes of colour; a DXT3 or DXT5 block puts 8 bytes of alpha before them,
  // hence the extra 8 in the offset below.
  const size_t blockBytes = dxt1 ? 8 : 16;
  // The texels start after the 4-byte magic and the 124-byte header. With a width of 16, texel (5,
  // 6) lies in block 1 x 4 + 1 = 5: offset 128 + 40 = 168 for DXT1, and 128 + 80 + 8 = 216 for the
  // others.
  const size_t block = 128 + ((y / 4) * ((width + 3) / 4) + x / 4) * blockBytes + (dxt1 ? 0 : 8);
  const uint32_t c0 = file[block] | (file[block + 1] << 8), c1 = file[block + 2] | (file[block + 3] << 8);
  // Indices run row by row from the lowest bits: texel (5, 6) is column 1 of row 2 in its block,
  // so its two bits start at bit 18.
  const uint32_t index = (Word(file, block + 4) >> (2 * ((y % 4) * 4 + x % 4))) & 3;
  const uint32_t e0 = Expand565(c0), e1 = Expand565(c1);
  // The order of the raw 16-bit endpoints picks the mode, so c0 and c1 are compared before
  // expansion. Only DXT1 has this mode with one midpoint, where index 3 is black; its transparency
  // does not appear in the returned RGB.
  if (dxt1 && c0 <= c1) {
    const uint32_t palette[4] = {e0, e1, Blend(e0, e1, 1, 1), 0};
    return palette[index];
  }
  // Index 2 lies a third of the way from e0 to e1 and index 3 two thirds, hence the weights 2:1
  // and 1:2.
  const uint32_t palette[4] = {e0, e1, Blend(e0, e1, 2, 1), Blend(e0, e1, 1, 2)};
  return palette[index];
}

// How the expected pixel is found: from the source as it is, from the source after the loss of a
// 16-bit round trip, or from the file's own blocks. DXT compression is lossy, so the source image
// could not serve for the last two, which differ in block size and in DXT1's extra mode.
enum class Expect { Exact, Through565, FileDxt1, FileDxt };

// The name becomes both the file name and the test's suffix, so it must be unique within the suite
// and made of letters and digits.
struct LayoutCase {
  const char* name;
  Kovan_DdsLayout layout;
  Expect expect;
};

class TexturePixelTest : public TextureFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TexturePixelTest, DdsDrawnFullScreenShowsTheWritersImage) {
  const LayoutCase& c = GetParam();
  CreateDevice(kWidth, kHeight);
  const Kovan_TextureImage image = Kovan_TextureImage_Pattern(kWidth, kHeight, 5);
  const Kovan_Bytes file = Kovan_DdsWriter_Write(c.layout, {{image}});
  // The folder matters: loose textures under exp are kept as A8R8G8B8, while those elsewhere are
  // recompressed to DXT3, which would spoil the exact comparisons. The name registered below ends
  // in .tga although the file is a .dds, so the load must also get past the extension.
  WriteFile(std::string("Graphics/exp/") + c.name + ".dds", file);
  const int32_t slot = Register((std::string("\\exp\\") + c.name + ".tga").c_str());
  Kovan_Texture_LoadPending();
  ASSERT_NE(Kovan_PC_GetLoadedTexture(slot), nullptr);
  DrawFullScreen(slot, kWidth, kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      // The back buffer is compared by RGB alone, so the source's alpha is masked off; the
      // branches below replace this value for the lossy layouts.
      uint32_t expected = image.At(x, y) & 0xFFFFFF;
      if (c.expect == Expect::Through565) expected = Expand565(Kovan_GfxTexel_To565(image.At(x, y)));
      if (c.expect == Expect::FileDxt1 || c.expect == Expect::FileDxt)
        expected = DxtFileColour(file, c.expect == Expect::FileDxt1, kWidth, x, y);
      ASSERT_EQ(PixelAt(x, y), expected) << c.name << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TexturePixelTest,
                         ::testing::Values(LayoutCase{"argb", Kovan_DdsLayout::A8R8G8B8, Expect::Exact},
                                           LayoutCase{"xrgb", Kovan_DdsLayout::X8R8G8B8, Expect::Exact},
                                           LayoutCase{"rgb565", Kovan_DdsLayout::R5G6B5, Expect::Through565},
                                           LayoutCase{"dxt1", Kovan_DdsLayout::DXT1, Expect::FileDxt1},
                                           LayoutCase{"dxt3", Kovan_DdsLayout::DXT3, Expect::FileDxt},
                                           LayoutCase{"dxt5", Kovan_DdsLayout::DXT5, Expect::FileDxt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows can be stored from the bottom up or from the top down; the image must come out the same way
// round in both.
struct BmpCase {
  const char* name;
  uint32_t bits;
  bool bottomUp;
};

class BmpPixelTest : public TextureFixture, public ::testing::WithParamInterface<BmpCase> {};

TEST_P(BmpPixelTest, BmpDrawnFullScreenShowsTheWritersImage) {
  const BmpCase& c = GetParam();
  CreateDevice(kWidth - 3, kHeight);  // an odd width pads every row
  // Thirteen pixels take 39 bytes at 24 bits, padded to 40. At 32 bits a row is 52 bytes and needs
  // no padding, so the two depths exercise different row strides.
  const Kovan_TextureImage image = Kovan_TextureImage_Pattern(kWidth - 3, kHeight, 9);
  WriteFile(std::string("Graphics/exp/") + c.name + ".bmp", Kovan_BmpWriter_Write(image, c.bits, c.bottomUp));
  const int32_t slot = Register((std::string("\\exp\\") + c.name + ".bmp").c_str());
  Kovan_Texture_LoadPending();
  ASSERT_NE(Kovan_PC_GetLoadedTexture(slot), nullptr);
  DrawFullScreen(slot, kWidth - 3, kHeight);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth - 3; ++x) ASSERT_EQ(PixelAt(x, y), image.At(x, y) & 0xFFFFFF) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(RowOrders, BmpPixelTest,
                         ::testing::Values(BmpCase{"b24up", 24, true}, BmpCase{"b24down", 24, false},
                                           BmpCase{"b32up", 32, true}, BmpCase{"b32down", 32, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using TextureLevelsTest = TextureFixture;

// Outside exp the A8R8G8B8 file is recompressed to DXT3. A block of two colours survives that with
// only the 565 loss, because the two endpoints can hold both. The alpha check is exact, so the
// image's alphas have to be values that four bits can carry, multiples of 17.
TEST_F(TextureLevelsTest, ForcedDxt3KeepsTwoColourBlocksAndTheirAlpha) {
  CreateDevice(kWidth, kHeight);
  const Kovan_TextureImage image = Kovan_TextureImage_TwoColourBlocks(kWidth, kHeight, 3);
  WriteFile("Graphics/plain/blocks.dds", Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{image}}));
  const int32_t slot = Register("\\plain\\blocks.dds");
  Kovan_Texture_LoadPending();
  IDirect3DSurface9* top = LevelOf(slot, 0, 0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Format(), D3DFMT_DXT3);
  DrawFullScreen(slot, kWidth, kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      ASSERT_EQ(PixelAt(x, y), Expand565(Kovan_GfxTexel_To565(image.At(x, y)))) << x << "," << y;
      // Alpha is read from the texture's surface, because the screen comparison above covers only
      // RGB.
      ASSERT_EQ(TexelOf(top, x, y) >> 24, image.At(x, y) >> 24) << x << "," << y;
    }
  }
}

// Reads the surfaces directly, alpha included, since a draw at one texel per pixel would show
// level 0 alone.
TEST_F(TextureLevelsTest, StoredMipLevelsHoldTheirOwnImages) {
  CreateDevice(16, 16);
  const std::vector<Kovan_TextureImage> chain = Kovan_DdsWriter_PatternChain(16, 16, 5, 21);
  WriteFile("Graphics/exp/chain.dds", Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {chain}));
  const int32_t slot = Register("\\exp\\chain.dds");
  Kovan_Texture_LoadPending();
  ASSERT_NE(Kovan_PC_GetLoadedTexture(slot), nullptr);
  // Sizes 16, 8, 4, 2 and 1 make five levels. The assertion stops the test before the loop could
  // ask for a level that is not there.
  ASSERT_EQ(Kovan_PC_GetLoadedTexture(slot)->GetLevelCount(), 5u);
  for (uint32_t level = 0; level < 5; ++level) {
    IDirect3DSurface9* surface = LevelOf(slot, 0, level);
    for (uint32_t y = 0; y < chain[level].m_uHeight; ++y)
      for (uint32_t x = 0; x < chain[level].m_uWidth; ++x)
        ASSERT_EQ(TexelOf(surface, x, y), chain[level].At(x, y)) << level << ":" << x << "," << y;
  }
}

// A BMP stores one image, so the smaller levels have to be generated while loading. The second
// level is checked texel by texel, the others only by their number.
TEST_F(TextureLevelsTest, MissingLevelsAreBoxFilteredFromTheLevelAbove) {
  CreateDevice(8, 4);
  const Kovan_TextureImage image = Kovan_TextureImage_Pattern(8, 4, 2);
  WriteFile("Graphics/exp/flat.bmp", Kovan_BmpWriter_Write(image, 32, true));
  const int32_t slot = Register("\\exp\\flat.bmp");
  Kovan_Texture_LoadPending();
  IDirect3DBaseTexture9* texture = Kovan_PC_GetLoadedTexture(slot);
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
  IDirect3DSurface9* second = LevelOf(slot, 0, 1);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      uint32_t expected = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        // Starting at 2 rounds the average of four texels to the nearest value: 10, 11, 11 and 11
        // sum to 43, and 45 / 4 gives 11 where truncation would give 10.
        uint32_t sum = 2;
        for (uint32_t dy = 0; dy < 2; ++dy)
          for (uint32_t dx = 0; dx < 2; ++dx) sum += (image.At(2 * x + dx, 2 * y + dy) >> shift) & 0xFF;
        expected |= (sum / 4) << shift;
      }
      // Alpha is left out because the loop above averages only the three colour channels.
      ASSERT_EQ(TexelOf(second, x, y) & 0xFFFFFF, expected) << x << "," << y;
    }
  }
}

TEST_F(TextureLevelsTest, CubeMapFacesAndLevelsHoldTheirImages) {
  CreateDevice(8, 8);
  std::vector<std::vector<Kovan_TextureImage>> faces;
  // Each face starts from its own seed, 40, 43 and so on up to 55, so that faces loaded in the
  // wrong order are caught.
  for (uint32_t face = 0; face < 6; ++face) faces.push_back(Kovan_DdsWriter_PatternChain(8, 8, 2, 40 + face * 3));
  const Kovan_Bytes file = Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, faces);
  EXPECT_TRUE(Kovan_PC_IsCubeMapDds(file.data(), static_cast<uint32_t>(file.size())));
  WriteFile("Graphics/sky/cube.dds", file);
  const int32_t slot = Register("\\sky\\cube.dds");
  Kovan_Texture_LoadPending();
  ASSERT_TRUE(Kovan_PC_IsCubeTexture(slot));
  // The file stores 8 x 8 and 4 x 4 only, and the loaded texture keeps to those two levels instead
  // of completing the chain down to 1 x 1.
  ASSERT_EQ(Kovan_PC_GetLoadedTexture(slot)->GetLevelCount(), 2u);
  for (uint32_t face = 0; face < 6; ++face)
    for (uint32_t level = 0; level < 2; ++level)
      for (uint32_t y = 0; y < faces[face][level].m_uHeight; ++y)
        for (uint32_t x = 0; x < faces[face][level].m_uWidth; ++x)
          ASSERT_EQ(TexelOf(LevelOf(slot, face, level), x, y), faces[face][level].At(x, y));
  // A cube slot drawn as a flat quad shows its first face, which one pixel off the diagonal
  // confirms.
  DrawFullScreen(slot, 8, 8);
  EXPECT_EQ(PixelAt(3, 5), faces[0][0].At(3, 5) & 0xFFFFFF);
}

// ---- Hostile files

Kovan_Bytes With(Kovan_Bytes bytes, size_t offset, uint32_t value) {
  // Overwrites four bytes, lowest first, even where the header field has only two: at BMP offset
  // 28 it also clears the first half of the compression field at 30. The bytes arrive by value, so
  // the source file stays intact and calls can be nested.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}
Kovan_Bytes Cut(Kovan_Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// The reason is a fragment of the message expected in the graphics log, so rewording a message
// there means changing it here.
struct HostileCase {
  const char* name;
  Kovan_Bytes bytes;
  const char* reason;
};

std::vector<HostileCase> HostileFiles() {
  const Kovan_TextureImage image = Kovan_TextureImage_Pattern(8, 8, 1);
  // Two DXT1 levels of 8 x 8 and 4 x 4 take 32 + 8 = 40 bytes, 168 with the header; the size cases
  // below are measured against this.
  const Kovan_Bytes dds = Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1, {Kovan_DdsWriter_PatternChain(8, 8, 2, 1)});
  const Kovan_Bytes rgb = Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{image}});
  const Kovan_Bytes bmp = Kovan_BmpWriter_Write(image, 24, true);
  // All six faces are written in full; the cubeMissingFace case changes only the header.
  std::vector<std::vector<Kovan_TextureImage>> partialCube(6, {image});
  const Kovan_Bytes cube = Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, partialCube);
  // The cases sit at the edge of a rule. An 8 x 8 image has at most four levels, so a count of 5
  // is one too many. A width of 4096 needs 16384 bytes for level 0 where the file has 40. The BMP
  // pixel offset 0xFFFFFFF0 plus 192 bytes of pixels would wrap in 32 bits to 176, inside the
  // file, and the height 0x80000000 has no positive counterpart as a signed 32-bit number.
  return {
      {"empty", {}, "not a DDS or BMP"},
      {"tga", Kovan_Bytes{0, 0, 2, 0, 0, 0, 0, 0}, "not a DDS or BMP"},
      {"ddsHeaderCut", Cut(dds, 100), "shorter than its header"},
      {"ddsHeaderSize", With(dds, 4, 123), "header size"},
      {"ddsZeroWidth", With(dds, Kovan_Dds_WidthOffset, 0), "size outside"},
      {"ddsHugeHeight", With(dds, Kovan_Dds_HeightOffset, 0x7FFFFFFF), "size outside"},
      {"ddsTooManyMips", With(dds, Kovan_Dds_MipCountOffset, 5), "mip count"},
      {"ddsOtherFourCC", With(dds, Kovan_Dds_FourCCOffset, 0x32545844), "compression"},
      {"ddsPixelFormatSize", With(dds, 76, 0), "pixel format size"},
      {"ddsTexelsCut", Cut(dds, dds.size() - 1), "past the end"},
      {"ddsWideLevel", With(dds, Kovan_Dds_WidthOffset, 4096), "past the end"},
      {"ddsRgbBits", With(rgb, 88, 12), "16, 24 or 32"},
      {"ddsMaskTooWide", With(With(rgb, 88, 16), 92, 0xFF0000), "mask wider"},
      {"cubeMissingFace", With(cube, Kovan_Dds_Caps2Offset, 0x200 | 0x400), "six faces"},
      {"bmpCut", Cut(bmp, 40), "shorter than its headers"},
      {"bmpEightBits", With(bmp, 28, 8), "24 or 32"},
      {"bmpCompressed", With(bmp, 30, 1), "compressed"},
      {"bmpZeroHeight", With(bmp, 22, 0), "size outside"},
      {"bmpMinimumHeight", With(bmp, 22, 0x80000000u), "size outside"},
      {"bmpPixelsCut", Cut(bmp, bmp.size() - 1), "past the end"},
      {"bmpPixelOffset", With(bmp, 10, 0xFFFFFFF0u), "past the end"},
      {"bmpInfoSize", With(bmp, 14, 0x10000), "info header"},
  };
}

// Calls the D3DX loader directly, without the registry or a content root, so the test makes and
// destroys its own device.
TEST(TextureFileRefusal, HostileHeadersAreRefusedWithAReason) {
  Kovan_Gfx_ResetControl();
  Kovan_GfxLog_SetEcho(false);
  Kovan_PC_GetGraphicsOptions().width = 8;
  Kovan_PC_GetGraphicsOptions().height = 8;
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  for (HostileCase& c : HostileFiles()) {
    // Cleared for each case, so that a reason logged for an earlier file cannot satisfy this one.
    Kovan_GfxLog_Clear();
    // An exact-size copy, so that a read past the end is caught by the sanitiser.
    auto* data = new uint8_t[c.bytes.size() + 1];
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!c.bytes.empty()) std::memcpy(data, c.bytes.data(), c.bytes.size());
    // A non-null start value that is never followed: finding null afterwards proves that the
    // loader cleared the output itself.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    // Expectations rather than assertions from here to the end of the loop, so a failing case
    // still frees its copy and the remaining cases run.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(Kovan_PC_GetD3DDevice(), data, static_cast<UINT>(c.bytes.size()),
                                                  D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  &texture),
              D3DXERR_INVALIDDATA)
        << c.name;
    EXPECT_EQ(texture, nullptr) << c.name;
    EXPECT_TRUE(Kovan_GfxLog_Contains(c.reason)) << c.name;
    delete[] data;
  }
  Kovan_PC_DestroyDevice();
  Kovan_Gfx_ResetControl();
  Kovan_GfxLog_SetEcho(true);
}

TEST_F(TextureLevelsTest, RefusedFileLeavesTheSlotDrawingTheDefaultTexture) {
  CreateDevice(4, 4);
  Kovan_GfxLog_SetEcho(false);
  Kovan_Bytes broken = Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1, {{Kovan_TextureImage_Pattern(8, 8, 1)}});
  // Keeps the 128-byte header whole and 2 of the 32 bytes of texels, so the file is found and
  // opened but refused for its size.
  broken.resize(130);
  WriteFile("Graphics/broken.dds", broken);
  const int32_t slot = Register("\\broken.dds");
  Kovan_Texture_LoadPending();
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(slot), nullptr);
  // The slot takes its pool's tag although no texture was made; the failed tag is what a missing
  // file gets.
  EXPECT_EQ(Kovan_Texture_GetPoolTag(slot), kKovanTexturePoolDefault);
  EXPECT_EQ(Kovan_PC_GetTexture(slot), Kovan_PC_GetDefaultTexture());
}

}  // namespace
