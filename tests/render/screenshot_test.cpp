// Screenshots: the back buffer as a 24-bit bitmap under the documents folder, read back
// with a small bitmap reader of the test's own, and written so that a failure leaves no
// partial file and keeps an earlier one.

#include "engine/render/Kovan_PC_Screenshot.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/render/render_fixture.h"

namespace {

// Saves back buffers as bitmaps in a temporary documents folder and reads them back with its own
// small reader, so the writer is not checked against itself. ReadLE collects up to four bytes from
// the highest down, so 0x42, 0x4D gives 0x4D42, and ReadBmp uses it to find the size and the
// pixels. The pixels come out top row first and can be compared directly with PixelAt. The fixture
// prepares only the folder; a test creates its own device, which lets it choose size and format or
// go without.
uint32_t ReadLE(const std::vector<uint8_t>& bytes, size_t offset, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return value;
}

// The file's bytes and, for an uncompressed 24-bit bottom-up bitmap, its pixels as
// 0x00RRGGBB top row first.
struct Bmp {
  std::vector<uint8_t> bytes;
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

bool ReadBmp(const std::string& path, Bmp* bmp) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bmp->bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  const std::vector<uint8_t>& b = bmp->bytes;
  // The size is tested first so that the header reads that follow stay inside the buffer. On
  // failure the bytes read so far remain in the result.
  if (b.size() < kKovanBmpHeaderSize || b[0] != 'B' || b[1] != 'M' || ReadLE(b, 28, 2) != 24) return false;
  bmp->width = ReadLE(b, 18, 4);
  bmp->height = ReadLE(b, 22, 4);
  const uint32_t offset = ReadLE(b, 10, 4);
  // Rows are rounded up to a multiple of four bytes: at width 9, 27 + 3 is 30, and clearing the
  // low two bits gives 28.
  const size_t stride = (bmp->width * 3 + 3) & ~3u;
  if (b.size() < offset + stride * bmp->height) return false;
  bmp->pixels.resize(static_cast<size_t>(bmp->width) * bmp->height);
  for (uint32_t y = 0; y < bmp->height; ++y) {
    // The file stores the bottom row first, so the top row is taken from the end: with height 5, y
    // 0 reads file row 4.
    const uint8_t* row = &b[offset + stride * (bmp->height - 1 - y)];
    for (uint32_t x = 0; x < bmp->width; ++x) {
      const uint8_t* p = row + x * 3;
      // A pixel lies in the file as blue, green, red.
      bmp->pixels[y * bmp->width + x] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
  }
  return true;
}

class ScreenshotTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    char pattern[] = "/tmp/kovan_screenshots_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sDocuments = pattern;
    const char* previous = getenv("XDG_DATA_HOME");
    m_bHadDataHome = previous != nullptr;
    if (m_bHadDataHome) m_sPreviousDataHome = previous;
    // This must happen before a save, since the screenshot folder is found through this variable.
    setenv("XDG_DATA_HOME", m_sDocuments.c_str(), 1);
  }
  void TearDown() override {
    if (m_bHadDataHome) {
      setenv("XDG_DATA_HOME", m_sPreviousDataHome.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_sDocuments, ignored);
    RenderFixture::TearDown();
  }
  void CreateDevice(uint32_t width, uint32_t height, D3DFORMAT format = D3DFMT_X8R8G8B8) {
    // The back buffer takes its format from the desktop mode, so the format has to be set before
    // the device is created.
    Kovan_Gfx_GetControl().desktopMode.Format = format;
    Kovan_PC_GetGraphicsOptions().width = width;
    Kovan_PC_GetGraphicsOptions().height = height;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  static void Fill(const RECT* rect, D3DCOLOR colour) {
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(Kovan_PC_GetD3DDevice()->ColorFill(backBuffer, rect, colour), D3D_OK);
    // GetBackBuffer adds a reference to the surface, which the caller has to give back.
    backBuffer->Release();
  }
  // A frame with distinct pixels: a clear and two filled rectangles.
  void DrawFrame() {
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    // The right and bottom edges of a RECT are exclusive: red covers x 1..3 and y 1..2, green x
    // 5..6 and y 0..1.
    const RECT red = {1, 1, 4, 3};
    Fill(&red, 0xFFFF0000);
    const RECT green = {5, 0, 7, 2};
    Fill(&green, 0xFF00FF00);
  }
  std::string ScreenshotPath(const char* name) const { return m_sDocuments + "/Screenshots/" + name; }

  std::string m_sDocuments;
  std::string m_sPreviousDataHome;
  bool m_bHadDataHome = false;
};

TEST_F(ScreenshotTest, NumberFortyTwoSavesTheFramePixelForPixelWithTheTabledHeader) {
  constexpr uint32_t kWidth = 9, kHeight = 5;  // 27 bytes a row, padded to 28
  CreateDevice(kWidth, kHeight);
  DrawFrame();
  ASSERT_TRUE(Kovan_PC_SaveScreenshot(42));

  Bmp bmp;
  ASSERT_TRUE(ReadBmp(ScreenshotPath("Kovan0042.bmp"), &bmp));
  const std::vector<uint8_t>& b = bmp.bytes;
  // Five rows of 28 bytes make 140, so the whole file has 194 bytes with its 54-byte header.
  const uint32_t imageSize = 28 * kHeight;
  EXPECT_EQ(b.size(), kKovanBmpHeaderSize + imageSize);
  struct Field {
    size_t offset;
    int size;
    uint32_t value;
  };
  // Each entry is an offset, a size in bytes and the expected value. The pixels start at 54
  // because a 14-byte file header is followed by a 40-byte information header.
  const Field fields[] = {{0, 2, 0x4D42}, {2, 4, 54 + imageSize}, {6, 2, 0},        {8, 2, 0},  {10, 4, 54},
                          {14, 4, 40},    {18, 4, kWidth},        {22, 4, kHeight}, {26, 2, 1}, {28, 2, 24},
                          {30, 4, 0},     {34, 4, imageSize},     {38, 4, 0},       {42, 4, 0}, {46, 4, 0},
                          {50, 4, 0}};
  for (const Field& field : fields)
    EXPECT_EQ(ReadLE(b, field.offset, field.size), field.value) << field.offset;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x)
      EXPECT_EQ(bmp.pixels[y * kWidth + x], PixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(b[kKovanBmpHeaderSize + 28 * y + 27], 0) << "padding of row " << y;
  }
  // These three use fixed colours instead of PixelAt. Red and green lie nearer the top, so an
  // image saved upside down would fail here.
  EXPECT_EQ(bmp.pixels[1 * kWidth + 1], 0xFF0000u);
  EXPECT_EQ(bmp.pixels[0 * kWidth + 5], 0x00FF00u);
  EXPECT_EQ(bmp.pixels[4 * kWidth + 8], 0x204060u);
}

TEST_F(ScreenshotTest, RowsOfWideScreensArePaddedToFourBytesWithZeros) {
  // 1280 pixels need 3840 bytes, already a multiple of four, while 1366 need 4098 and get two
  // bytes of padding.
  EXPECT_EQ(Kovan_PC_BmpRowStride(1280), 3840u);
  EXPECT_EQ(Kovan_PC_BmpRowStride(1366), 4100u);
  CreateDevice(1366, 2);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
  ASSERT_TRUE(Kovan_PC_SaveScreenshot(7));
  Bmp bmp;
  ASSERT_TRUE(ReadBmp(ScreenshotPath("Kovan0007.bmp"), &bmp));
  ASSERT_EQ(bmp.bytes.size(), kKovanBmpHeaderSize + 4100u * 2);
  for (uint32_t row = 0; row < 2; ++row) {
    const size_t start = kKovanBmpHeaderSize + 4100 * row;
    // Offset 4097 is the last colour byte of the row, and the two after it are the padding.
    EXPECT_EQ(bmp.bytes[start + 4097], 0xFF);
    EXPECT_EQ(bmp.bytes[start + 4098], 0);
    EXPECT_EQ(bmp.bytes[start + 4099], 0);
  }
}

TEST_F(ScreenshotTest, EachFormatsWhiteBecomesItsBytes) {
  struct Case {
    D3DFORMAT format;
    uint32_t white;
    uint8_t blue, green, red;
  };
  // Narrow channels are shifted up without filling the low bits: five bits give 31 * 8 = 248 and
  // six give 63 * 4 = 252, so white from a 16-bit format falls short of 255.
  const Case cases[] = {
      {D3DFMT_R5G6B5, 0xFFFF, 248, 252, 248},
      {D3DFMT_X1R5G5B5, 0x7FFF, 248, 248, 248},
      {D3DFMT_A8R8G8B8, 0xFFFFFFFF, 255, 255, 255},
      {D3DFMT_X8R8G8B8, 0x00FFFFFF, 255, 255, 255},
  };
  for (const Case& c : cases) {
    // Two rows of one pixel: white on top, black below, so the bottom-up order shows.
    const uint8_t surface[8] = {static_cast<uint8_t>(c.white), static_cast<uint8_t>(c.white >> 8),
                                static_cast<uint8_t>(c.white >> 16), static_cast<uint8_t>(c.white >> 24)};
    uint8_t rows[8];
    // The buffer is filled with a non-zero pattern so that the zeros expected in the padding must
    // have been written by the conversion.
    std::memset(rows, 0xAA, sizeof rows);
    ASSERT_TRUE(Kovan_PC_ConvertToBmpRows(surface, 4, c.format, 1, 2, rows)) << c.format;
    // The black bottom row comes first, then the white one; each has three colour bytes and one of
    // padding.
    const uint8_t expected[8] = {0, 0, 0, 0, c.blue, c.green, c.red, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[i], expected[i]) << c.format << " byte " << i;
  }
  uint8_t rows[4];
  const uint8_t surface[4] = {};
  EXPECT_FALSE(Kovan_PC_ConvertToBmpRows(surface, 4, D3DFMT_A8B8G8R8, 1, 1, rows));
}

TEST_F(ScreenshotTest, ASixteenBitBackBufferIsSavedThroughTheDevice) {
  CreateDevice(3, 2, D3DFMT_R5G6B5);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  // Two whole rows are filled by their pitch, which may be larger than the pixels need. Each pixel
  // becomes 0xFFFF, white in this format, and is saved as 248, 252, 248.
  std::memset(locked.pBits, 0xFF, static_cast<size_t>(locked.Pitch) * 2);
  backBuffer->UnlockRect();
  backBuffer->Release();
  ASSERT_TRUE(Kovan_PC_SaveScreenshot(1));
  Bmp bmp;
  ASSERT_TRUE(ReadBmp(ScreenshotPath("Kovan0001.bmp"), &bmp));
  EXPECT_EQ(bmp.pixels[0], 0xF8FCF8u);
}

TEST_F(ScreenshotTest, NumbersAboveTheLastAndMissingDevicesWriteNothing) {
  EXPECT_FALSE(Kovan_PC_SaveScreenshot(10000));
  EXPECT_FALSE(Kovan_PC_SaveScreenshot(42));  // no device yet
  EXPECT_FALSE(std::filesystem::exists(ScreenshotPath("Kovan0042.bmp")));
  CreateDevice(4, 4);
  // The number is tried again now that a device exists, so this refusal can come only from the
  // number. 9999 is the last one that is accepted.
  EXPECT_FALSE(Kovan_PC_SaveScreenshot(10000));
  EXPECT_TRUE(Kovan_PC_SaveScreenshot(9999));
  EXPECT_TRUE(std::filesystem::exists(ScreenshotPath("Kovan9999.bmp")));
}

TEST_F(ScreenshotTest, AFailedSaveKeepsTheEarlierScreenshotWholeAndLeavesNoTemporaryFile) {
  CreateDevice(9, 5);
  DrawFrame();
  ASSERT_TRUE(Kovan_PC_SaveScreenshot(42));
  Bmp before;
  ASSERT_TRUE(ReadBmp(ScreenshotPath("Kovan0042.bmp"), &before));
  // The first device has to go before another can be made with the same size and a different
  // format.
  Kovan_PC_DestroyDevice();

  CreateDevice(9, 5, D3DFMT_A8B8G8R8);  // a format the writer does not read
  EXPECT_FALSE(Kovan_PC_SaveScreenshot(42));
  Bmp after;
  ASSERT_TRUE(ReadBmp(ScreenshotPath("Kovan0042.bmp"), &after));
  EXPECT_EQ(after.bytes, before.bytes);
  uint32_t files = 0;
  // Counting the entries also catches a leftover under a name the test does not know: just the
  // first screenshot may be there.
  for (const auto& entry : std::filesystem::directory_iterator(m_sDocuments + "/Screenshots")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(ScreenshotTest, AnUnwritableFolderGivesFalse) {
  // The device is created so that the refusal cannot come from a missing one.
  CreateDevice(4, 4);
  // A file where the folder should be: neither the folder nor the bitmap can be made.
  std::ofstream(m_sDocuments + "/Screenshots") << "in the way";
  EXPECT_FALSE(Kovan_PC_SaveScreenshot(3));
}

}  // namespace
