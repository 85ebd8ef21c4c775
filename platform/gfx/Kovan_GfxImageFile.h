#pragma once
// Reading the two image files of the texture loader, DDS and BMP, from memory. Parse
// checks the whole header against the bytes that follow it (sizes, mip count, faces,
// pixel layout) before anything is read, so a level or pixel asked for afterwards always
// lies inside the data.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Types.h"

// The largest image edge the reader accepts (the device's own limit is below it).
constexpr uint32_t Kovan_GfxImage_MaxEdge = 16384;

struct Kovan_GfxImageFile {
  bool isDds = false;
  uint32_t width = 0, height = 0;
  uint32_t levels = 1;  // stored mip levels
  uint32_t faces = 1;   // 6 for a cube map
  // The device format of the stored texels; `storedAsFormat` says whether they are laid
  // out exactly so (tightly packed rows), else they are decoded texel by texel.
  D3DFORMAT format = D3DFMT_UNKNOWN;
  bool storedAsFormat = false;
  // Texel layout of RGB-mask DDS files and BMP rows.
  uint32_t bytesPerTexel = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  const uint8_t* texels = nullptr;  // face 0, level 0
  uint32_t bmpRowBytes = 0;
  bool bmpBottomUp = false;
};

// False with a message in `error` for a file that is not a DDS or BMP the loader reads.
bool Kovan_GfxImage_Parse(const void* data, uint32_t size, Kovan_GfxImageFile* image, std::string* error);

// Width or height of a mip level.
inline uint32_t Kovan_GfxImage_LevelEdge(uint32_t edge, uint32_t level) {
  return level >= 32 ? 1 : (edge >> level) > 0 ? edge >> level : 1;
}

// The stored bytes of a level of a face (DDS only) and their row pitch.
const uint8_t* Kovan_GfxImage_LevelBits(const Kovan_GfxImageFile& image, uint32_t face, uint32_t level,
                                        uint32_t* rowPitch);
// The level as A8R8G8B8 words, rows top-down.
std::vector<uint32_t> Kovan_GfxImage_Decode(const Kovan_GfxImageFile& image, uint32_t face, uint32_t level);
