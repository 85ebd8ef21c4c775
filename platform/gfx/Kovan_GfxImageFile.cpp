/*
 * Recognises a DDS or BMP by its first bytes, checks its header and records the layout in a
 * Kovan_GfxImageFile, from which levels are later located or turned into A8R8G8B8 words. Parsing
 * copies no texels: the record points into the caller's buffer, which must outlive it. For a DDS,
 * `storedAsFormat` then picks between the device format's own pitch and fetch and decoding through
 * the channel masks. The bounds check and the later lookups both size levels with
 * StoredLevelBytes, so a change there moves both together. BMP rows take their own path, since
 * they can be padded and bottom-up.
 */
#include "platform/gfx/Kovan_GfxImageFile.h"

#include <bit>

#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"

namespace {

constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsDataOffset = 128;
constexpr uint32_t kDdsFlagCaps = 0x1;
constexpr uint32_t kDdsFlagMipCount = 0x20000;
constexpr uint32_t kDdsPixelFormatSize = 32;
constexpr uint32_t kDdsPixelAlpha = 0x1;
constexpr uint32_t kDdsPixelFourCC = 0x4;
constexpr uint32_t kDdsPixelRgb = 0x40;
constexpr uint32_t kDdsCaps2Cube = 0x200;
constexpr uint32_t kDdsCaps2AllFaces = 0xFC00;
constexpr uint32_t kBmpFileHeader = 14;
constexpr uint32_t kBmpInfoHeader = 40;

uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Counts levels down to 1x1, an edge that reaches 1 staying there: 8x2 goes 4x1, 2x1, 1x1, so 4
// levels.
uint32_t FullChain(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

// Returns false so that a caller can report and leave in one statement; `error` may be null.
bool Fail(std::string* error, const char* text) {
  if (error != nullptr) *error = text;
  return false;
}

// The stored bytes of one level, tightly packed.
uint64_t StoredLevelBytes(const Kovan_GfxImageFile& image, uint32_t level) {
  const uint32_t w = Kovan_GfxImage_LevelEdge(image.width, level);
  const uint32_t h = Kovan_GfxImage_LevelEdge(image.height, level);
  if (image.storedAsFormat)
    return static_cast<uint64_t>(Kovan_D3D9_RowPitch(image.format, w)) * Kovan_D3D9_RowCount(image.format, h);
  return static_cast<uint64_t>(w) * image.bytesPerTexel * h;
}

// Has to agree with StoredLevelBytes on which layout applies; mask-decoded rows carry no padding.
uint32_t StoredRowPitch(const Kovan_GfxImageFile& image, uint32_t level) {
  const uint32_t w = Kovan_GfxImage_LevelEdge(image.width, level);
  return image.storedAsFormat ? Kovan_D3D9_RowPitch(image.format, w) : w * image.bytesPerTexel;
}

// The device format that an RGB mask layout is exactly, or none.
D3DFORMAT FormatOfMasks(uint32_t bits, const uint32_t m[4]) {
  // The alpha mask decides between the two 32-bit formats; any other alpha mask gives UNKNOWN,
  // which sends the texels through the masks instead.
  if (bits == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF)
    return m[3] == 0xFF000000u ? D3DFMT_A8R8G8B8 : m[3] == 0 ? D3DFMT_X8R8G8B8 : D3DFMT_UNKNOWN;
  if (bits == 16 && m[0] == 0xF800 && m[1] == 0x7E0 && m[2] == 0x1F && m[3] == 0) return D3DFMT_R5G6B5;
  return D3DFMT_UNKNOWN;
}

// The pixel format block of a DDS, at file offsets 76..107.
bool ReadDdsPixelFormat(const uint8_t* file, Kovan_GfxImageFile* image, std::string* error) {
  if (Word(file + 76) != kDdsPixelFormatSize) return Fail(error, "DDS pixel format size is not 32");
  const uint32_t flags = Word(file + 80);
  // Compression is tested before RGB, so a file with both flags counts as compressed; its masks
  // and bytesPerTexel stay 0 and are not used.
  if ((flags & kDdsPixelFourCC) != 0) {
    const uint32_t fourCC = Word(file + 84);
    if (fourCC != D3DFMT_DXT1 && fourCC != D3DFMT_DXT3 && fourCC != D3DFMT_DXT5)
      return Fail(error, "DDS compression other than DXT1, DXT3 and DXT5");
    image->format = static_cast<D3DFORMAT>(fourCC);
    image->storedAsFormat = true;
    return true;
  }
  if ((flags & kDdsPixelRgb) == 0) return Fail(error, "DDS pixel format is neither RGB nor DXT");
  const uint32_t bits = Word(file + 88);
  if (bits != 16 && bits != 24 && bits != 32) return Fail(error, "DDS RGB texels of other than 16, 24 or 32 bits");
  for (int c = 0; c < 4; ++c) image->masks[c] = Word(file + 92 + 4 * c);
  // Without the alpha flag the mask field is ignored. This has to come before FormatOfMasks:
  // 32-bit texels with an 0xFF000000 mask but no flag then become X8R8G8B8.
  if ((flags & kDdsPixelAlpha) == 0) image->masks[3] = 0;
  // 32 bits get a case of their own because shifting a 32-bit value by 32 is undefined. For 16
  // bits the limit is 0xFFFF.
  const uint32_t limit = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  for (uint32_t mask : image->masks)
    if ((mask & ~limit) != 0) return Fail(error, "DDS colour mask wider than its texels");
  image->bytesPerTexel = bits / 8;
  const D3DFORMAT exact = FormatOfMasks(bits, image->masks);
  image->storedAsFormat = exact != D3DFMT_UNKNOWN;
  // With no exact match, this is the format the decoded words suit: 24-bit RGB without alpha gives
  // X8R8G8B8, and a 16-bit layout with a 1-bit alpha mask gives A8R8G8B8.
  image->format = exact != D3DFMT_UNKNOWN ? exact : image->masks[3] != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  return true;
}

bool ParseDds(const uint8_t* data, uint32_t size, Kovan_GfxImageFile* image, std::string* error) {
  if (size < kDdsDataOffset) return Fail(error, "DDS file shorter than its header");
  // Offsets from `header` are 4 less than file offsets, while ReadDdsPixelFormat counts from the
  // start of the file and so is given `data`.
  const uint8_t* header = data + 4;
  if (Word(header) != kDdsHeaderSize) return Fail(error, "DDS header size is not 124");
  const uint32_t flags = Word(header + 4);
  image->isDds = true;
  image->height = Word(header + 8);
  image->width = Word(header + 12);
  if (image->width == 0 || image->height == 0 || image->width > Kovan_GfxImage_MaxEdge ||
      image->height > Kovan_GfxImage_MaxEdge)
    return Fail(error, "DDS size outside 1..16384");
  const uint32_t mipCount = Word(header + 24);
  // A missing flag or a count of 0 both mean the top level alone.
  image->levels = (flags & kDdsFlagMipCount) != 0 && mipCount > 0 ? mipCount : 1;
  if (image->levels > FullChain(image->width, image->height)) return Fail(error, "DDS mip count above its size");
  const uint32_t caps2 = Word(header + 108);
  if ((flags & kDdsFlagCaps) != 0 && (caps2 & kDdsCaps2Cube) != 0) {
    if ((caps2 & kDdsCaps2AllFaces) != kDdsCaps2AllFaces) return Fail(error, "DDS cube map without all six faces");
    if (image->width != image->height) return Fail(error, "DDS cube map faces are not square");
    image->faces = 6;
  }
  if (!ReadDdsPixelFormat(data, image, error)) return false;
  // Summed in 64 bits, as one 16384x16384 level of 4-byte texels is already 1 GiB and six such
  // faces would wrap 32 bits. The pixel format must be read first, since the level sizes depend on
  // it.
  uint64_t bytes = 0;
  for (uint32_t level = 0; level < image->levels; ++level) bytes += StoredLevelBytes(*image, level);
  if (bytes * image->faces > size - kDdsDataOffset) return Fail(error, "DDS texels run past the end of the file");
  // Set only after every check has passed, so a refused file leaves `texels` null even though
  // other fields may be filled.
  image->texels = data + kDdsDataOffset;
  return true;
}

bool ParseBmp(const uint8_t* data, uint32_t size, Kovan_GfxImageFile* image, std::string* error) {
  if (size < kBmpFileHeader + kBmpInfoHeader) return Fail(error, "BMP file shorter than its headers");
  const uint32_t pixelOffset = Word(data + 10);
  const uint8_t* info = data + kBmpFileHeader;
  const uint32_t infoSize = Word(info);
  if (infoSize < kBmpInfoHeader || infoSize > size - kBmpFileHeader) return Fail(error, "BMP info header size");
  const int32_t width = static_cast<int32_t>(Word(info + 4));
  const int32_t height = static_cast<int32_t>(Word(info + 8));
  const uint32_t bits = Half(info + 14);
  if (Half(info + 12) != 1) return Fail(error, "BMP with other than one plane");
  if (bits != 24 && bits != 32) return Fail(error, "BMP of other than 24 or 32 bits per pixel");
  if (Word(info + 16) != 0) return Fail(error, "compressed BMP");
  // Widened before negating, because the lowest 32-bit height has no positive 32-bit counterpart.
  const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  if (width <= 0 || width > static_cast<int32_t>(Kovan_GfxImage_MaxEdge) || rows == 0 ||
      rows > Kovan_GfxImage_MaxEdge)
    return Fail(error, "BMP size outside 1..16384");
  image->width = static_cast<uint32_t>(width);
  image->height = static_cast<uint32_t>(rows);
  image->bytesPerTexel = bits / 8;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes take 15, stored as 16.
  image->bmpRowBytes = (image->width * image->bytesPerTexel + 3) & ~3u;
  image->bmpBottomUp = height > 0;
  image->format = D3DFMT_X8R8G8B8;
  // The offset is tested first, so that `size - pixelOffset` cannot wrap below zero.
  if (pixelOffset > size || static_cast<uint64_t>(image->bmpRowBytes) * image->height > size - pixelOffset)
    return Fail(error, "BMP pixels run past the end of the file");
  image->texels = data + pixelOffset;
  return true;
}

// Scales a channel to 0..255, rounded to nearest: 16 under a 5-bit mask gives (16 * 255 + 15) / 31
// = 132. A zero mask must return early, as its shift would be 32 and its maximum 0. The product is
// 64-bit because a wide mask would overflow 32.
uint32_t Expand(uint32_t texel, uint32_t mask, uint32_t absent) {
  if (mask == 0) return absent;
  const uint32_t value = (texel & mask) >> std::countr_zero(mask);
  const uint32_t maximum = mask >> std::countr_zero(mask);
  return static_cast<uint32_t>((static_cast<uint64_t>(value) * 255 + maximum / 2) / maximum);
}

uint32_t DecodeMasked(const Kovan_GfxImageFile& image, const uint8_t* p) {
  uint32_t texel = 0;
  for (uint32_t i = 0; i < image.bytesPerTexel; ++i) texel |= static_cast<uint32_t>(p[i]) << (8 * i);
  // A layout without alpha decodes as opaque, while a missing colour channel reads as 0.
  return (Expand(texel, image.masks[3], 255) << 24) | (Expand(texel, image.masks[0], 0) << 16) |
         (Expand(texel, image.masks[1], 0) << 8) | Expand(texel, image.masks[2], 0);
}

}  // namespace

bool Kovan_GfxImage_Parse(const void* data, uint32_t size, Kovan_GfxImageFile* image, std::string* error) {
  *image = Kovan_GfxImageFile{};
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (bytes != nullptr && size >= 4 && Word(bytes) == kDdsMagic) return ParseDds(bytes, size, image, error);
  if (bytes != nullptr && size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ParseBmp(bytes, size, image, error);
  return Fail(error, "not a DDS or BMP file");
}

// Each face stores its whole mip chain before the next face begins. With 4x4 texels of 3 bytes and
// 3 levels, a face takes 48 + 12 + 3 = 63 bytes, so face 2, level 1 starts at 126 + 48 = 174.
// `face` and `level` are not checked here and must be below the parsed counts.
const uint8_t* Kovan_GfxImage_LevelBits(const Kovan_GfxImageFile& image, uint32_t face, uint32_t level,
                                        uint32_t* rowPitch) {
  uint64_t offset = 0, faceBytes = 0;
  for (uint32_t l = 0; l < image.levels; ++l) {
    const uint64_t bytes = StoredLevelBytes(image, l);
    if (l < level) offset += bytes;
    faceBytes += bytes;
  }
  *rowPitch = StoredRowPitch(image, level);
  return image.texels + faceBytes * face + offset;
}

std::vector<uint32_t> Kovan_GfxImage_Decode(const Kovan_GfxImageFile& image, uint32_t face, uint32_t level) {
  const uint32_t w = Kovan_GfxImage_LevelEdge(image.width, level);
  const uint32_t h = Kovan_GfxImage_LevelEdge(image.height, level);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  if (!image.isDds) {
    for (uint32_t y = 0; y < h; ++y) {
      // In a bottom-up file output row 0 is the last stored row, h - 1.
      const uint8_t* row = image.texels + static_cast<size_t>(image.bmpBottomUp ? h - 1 - y : y) * image.bmpRowBytes;
      for (uint32_t x = 0; x < w; ++x) {
        const uint8_t* p = row + static_cast<size_t>(x) * image.bytesPerTexel;
        // Bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is ignored and
        // alpha set to 255.
        pixels[static_cast<size_t>(y) * w + x] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
      }
    }
    return pixels;
  }
  uint32_t pitch = 0;
  const uint8_t* bits = Kovan_GfxImage_LevelBits(image, face, level, &pitch);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y) * w + x] =
          image.storedAsFormat ? Kovan_GfxTexel_Fetch(image.format, bits, pitch, x, y)
                               : DecodeMasked(image, bits + static_cast<size_t>(y) * pitch +
                                                         static_cast<size_t>(x) * image.bytesPerTexel);
  return pixels;
}
