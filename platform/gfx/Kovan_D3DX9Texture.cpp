/*
 * Creates 2D and cube textures from image files held in memory, and reports what such a file
 * contains. Both creators follow one path: a plan parses the file and settles size, levels and
 * format, the device creates the texture, and each face is then filled by copying, converting or
 * filtering. The caller's texture pointer is cleared first and set only once every level is
 * written, so a refused file leaves it null.
 */
#include "platform/gfx/Kovan_D3DX9Texture.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_GfxDeviceThreads.h"
#include "platform/gfx/Kovan_GfxImageFile.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"

namespace {

// Used for width and height only. Level counts are handled apart, since zero there asks for a full
// chain and not for the file's count.
bool TakesFileValue(UINT value) { return value == 0 || value == D3DX_DEFAULT || value == D3DX_FROM_FILE; }

HRESULT Refuse(const std::string& reason) {
  Kovan_GfxLog_Error("texture file refused: " + reason);
  return D3DXERR_INVALIDDATA;
}

// How a file becomes a texture: the levels of the file it starts at and the size,
// level count and format it is created with.
struct TexturePlan {
  Kovan_GfxImageFile image;
  // Top file levels left out; texture level n comes from file level skip + n.
  uint32_t skip = 0;
  uint32_t width = 0, height = 0;
  uint32_t levels = 1;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

// Counts levels down to 1 x 1, holding an edge at 1 once it gets there. Example: 8 x 2, 4 x 1, 2 x
// 1, 1 x 1 is 4 levels.
uint32_t FullChain(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  for (; width > 1 || height > 1; ++levels) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return levels;
}

// Settles everything before the device is asked for a texture, so a refusal here leaves nothing to
// release. The skip must be known first, because size, level count and the size check all depend
// on it.
HRESULT Plan(const void* data, UINT size, UINT width, UINT height, UINT mipLevels, D3DFORMAT format,
             DWORD mipFilter, TexturePlan* plan) {
  std::string error;
  if (!Kovan_GfxImage_Parse(data, size, &plan->image, &error)) return Refuse(error);
  const Kovan_GfxImageFile& image = plan->image;
  // D3DX_DEFAULT as a mip filter is the plain box filter, with nothing skipped.
  if (image.isDds && mipFilter != D3DX_DEFAULT) {
    const uint32_t skip = (mipFilter >> D3DX_SKIP_DDS_MIP_LEVELS_SHIFT) & D3DX_SKIP_DDS_MIP_LEVELS_MASK;
    // Capped so that at least one level remains: a file of 3 levels with a skip of 5 starts at
    // level 2.
    plan->skip = skip < image.levels ? skip : image.levels - 1;
  }
  plan->width = Kovan_GfxImage_LevelEdge(image.width, plan->skip);
  plan->height = Kovan_GfxImage_LevelEdge(image.height, plan->skip);
  // Nothing is resized here, so an explicit size must equal the size left after skipping.
  if ((!TakesFileValue(width) && width != plan->width) || (!TakesFileValue(height) && height != plan->height))
    return Refuse("a size other than the file's was asked for");
  const uint32_t full = FullChain(plan->width, plan->height);
  if (mipLevels == D3DX_FROM_FILE) {
    plan->levels = image.levels - plan->skip;
  } else {
    // Zero, the default and excessive counts all mean a full chain, whatever the file stores. A 64
    // x 64 file with one level gets 7, six of them filtered.
    plan->levels = mipLevels == 0 || mipLevels == D3DX_DEFAULT || mipLevels > full ? full : mipLevels;
  }
  plan->format = format == D3DFMT_FROM_FILE || format == D3DFMT_UNKNOWN ? image.format : format;
  // The four formats named below are accepted from any parsed file; another format passes only if
  // the file's own bits can be copied unchanged.
  const bool keptAsStored = image.storedAsFormat && plan->format == image.format;
  if (!keptAsStored && plan->format != D3DFMT_A8R8G8B8 && plan->format != D3DFMT_X8R8G8B8 &&
      plan->format != D3DFMT_R5G6B5 && plan->format != D3DFMT_DXT3)
    return Refuse("the texture format cannot be written from this file");
  return D3D_OK;
}

// The next level's pixels, each the mean of the 2 x 2 (at an odd edge, fewer) pixels of
// the level above it.
std::vector<uint32_t> BoxFilter(const std::vector<uint32_t>& source, uint32_t width, uint32_t height) {
  const uint32_t w = width > 1 ? width / 2 : 1, h = height > 1 ? height / 2 : 1;
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // An edge of 1 reads the same texel twice, keeping four samples to average. Otherwise pairs
      // stay inside the source: width 5 gives w = 2 and reads columns 0 to 3.
      const uint32_t x0 = width > 1 ? 2 * x : 0, y0 = height > 1 ? 2 * y : 0;
      const uint32_t x1 = width > 1 ? x0 + 1 : x0, y1 = height > 1 ? y0 + 1 : y0;
      const uint32_t texels[4] = {source[static_cast<size_t>(y0) * width + x0],
                                  source[static_cast<size_t>(y0) * width + x1],
                                  source[static_cast<size_t>(y1) * width + x0],
                                  source[static_cast<size_t>(y1) * width + x1]};
      uint32_t mean = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Starting at 2 rounds to nearest: 10, 11, 11, 11 sums to 45 and gives 11, where plain
        // division would give 10. The largest sum, 1022, still gives 255, so no channel spills
        // into the next.
        uint32_t sum = 2;
        for (uint32_t texel : texels) sum += (texel >> shift) & 0xFF;
        mean |= (sum / 4) << shift;
      }
      out[static_cast<size_t>(y) * w + x] = mean;
    }
  }
  return out;
}

// Goes row by row because the two pitches may differ; rowBytes must not exceed either one.
void CopyRows(const uint8_t* source, uint32_t sourcePitch, uint8_t* destination, uint32_t destinationPitch,
              uint32_t rowBytes, uint32_t rows) {
  for (uint32_t row = 0; row < rows; ++row)
    std::memcpy(destination + static_cast<size_t>(row) * destinationPitch,
                source + static_cast<size_t>(row) * sourcePitch, rowBytes);
}

// Fills every level of one face of the created texture; `surface(level)` gives its level.
// Levels the file holds are copied (or converted); the rest are filtered from the level
// above.
template <typename LevelOf>
void FillFace(const TexturePlan& plan, uint32_t face, LevelOf surface) {
  const Kovan_GfxImageFile& image = plan.image;
  const bool keptAsStored = image.storedAsFormat && plan.format == image.format;
  std::vector<uint32_t> pixels;  // the level above, decoded, once a later level needs it
  uint32_t width = plan.width, height = plan.height;
  for (uint32_t level = 0; level < plan.levels; ++level) {
    // Kept before halving, since the filter needs the dimensions of its source level.
    const uint32_t aboveWidth = width, aboveHeight = height;
    if (level > 0) {
      width = width > 1 ? width / 2 : 1;
      height = height > 1 ? height / 2 : 1;
    }
    IDirect3DSurface9* target = surface(level);
    const uint32_t fileLevel = plan.skip + level;
    // True when the file's last level is being copied but the texture needs more. With 3 file
    // levels, a skip of 1 and 4 texture levels, this is level 1; levels 2 and 3 are then filtered.
    const bool lastStored = fileLevel + 1 == image.levels && level + 1 < plan.levels;
    if (fileLevel < image.levels && keptAsStored) {
      uint32_t pitch = 0;
      const uint8_t* bits = Kovan_GfxImage_LevelBits(image, face, fileLevel, &pitch);
      // The file's pitch serves as the row size, so the target's pitch must be at least as large.
      // Rows are counted by format because a block-compressed row covers several pixel rows.
      CopyRows(bits, pitch, target->Bits(), target->Pitch(), pitch, Kovan_D3D9_RowCount(plan.format, height));
      // Copied levels are otherwise never decoded; this one gives the filter its first source.
      if (lastStored) pixels = Kovan_GfxImage_Decode(image, face, fileLevel);
      continue;
    }
    // Filtering continues from these unencoded pixels, so losses from encoding to the target
    // format do not build up from level to level.
    pixels = fileLevel < image.levels ? Kovan_GfxImage_Decode(image, face, fileLevel)
                                      : BoxFilter(pixels, aboveWidth, aboveHeight);
    Kovan_GfxTexel_Encode(plan.format, pixels.data(), width, height, target->Bits(), target->Pitch());
  }
}

}  // namespace

// A null info is allowed, and the call then only tests whether the file parses.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info) {
  Kovan_GfxImageFile image;
  std::string error;
  if (!Kovan_GfxImage_Parse(data, size, &image, &error)) return Refuse(error);
  if (info != nullptr) {
    info->Width = image.width;
    info->Height = image.height;
    info->MipLevels = image.levels;
    info->Format = image.format;
    info->ResourceType = image.faces == 6 ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
    info->ImageFileFormat = image.isDds ? D3DXIFF_DDS : D3DXIFF_BMP;
  }
  return D3D_OK;
}

// The unnamed filter, colour key, image info and palette arguments have no effect. On success the
// caller owns the created texture.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD, DWORD mipFilter, D3DCOLOR, D3DXIMAGE_INFO*, void*,
                                            IDirect3DTexture9** texture) {
  if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // Lives until the function returns, so it spans planning, creation and filling.
  Kovan_GfxDeviceCall call(device);
  TexturePlan plan;
  const HRESULT planned = Plan(data, size, width, height, mipLevels, format, mipFilter, &plan);
  if (FAILED(planned)) return planned;
  // Tested before creation, so there is no texture to release on this path.
  if (plan.image.faces != 1) return Refuse("a cube map cannot become a 2D texture");
  IDirect3DTexture9* created = nullptr;
  const HRESULT result =
      device->CreateTexture(plan.width, plan.height, plan.levels, usage, plan.format, pool, &created, nullptr);
  if (FAILED(result)) return result;
  FillFace(plan, 0, [created](uint32_t level) { return created->Level(0, level); });
  *texture = created;
  return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size,
                                                UINT edge, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                                D3DPOOL pool, DWORD, DWORD mipFilter, D3DCOLOR, D3DXIMAGE_INFO*,
                                                void*, IDirect3DCubeTexture9** texture) {
  if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  Kovan_GfxDeviceCall call(device);
  TexturePlan plan;
  // The one edge is checked against both the width and the height of the file's faces.
  const HRESULT planned = Plan(data, size, edge, edge, mipLevels, format, mipFilter, &plan);
  if (FAILED(planned)) return planned;
  if (plan.image.faces != 6) return Refuse("the file is not a cube map");
  IDirect3DCubeTexture9* created = nullptr;
  const HRESULT result = device->CreateCubeTexture(plan.width, plan.levels, usage, plan.format, pool, &created, nullptr);
  if (FAILED(result)) return result;
  // All six faces share one plan, so they have the same levels and format; file face n fills
  // texture face n.
  for (uint32_t face = 0; face < 6; ++face)
    FillFace(plan, face, [created, face](uint32_t level) { return created->Level(face, level); });
  *texture = created;
  return D3D_OK;
}
