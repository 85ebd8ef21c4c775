#pragma once
// Whole screens against images composed by the test: the back buffer read back with
// LockRect and compared pixel by pixel; on a mismatch the reference, the actual screen
// and the difference are written as PPM files in the test's temporary folder.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "tools/fonts/Kovan_ScreenImage.h"

inline Kovan_ScreenImage ReadBackBuffer() {
  IDirect3DSurface9* target = nullptr;
  Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
  Kovan_ScreenImage image = Kovan_ScreenImage_Make(target->Width(), target->Height(), 0);
  D3DLOCKED_RECT locked{};
  if (target->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    for (uint32_t y = 0; y < image.m_uHeight; ++y) {
      for (uint32_t x = 0; x < image.m_uWidth; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, bits + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch) + x * 4u, 4);
        image.m_auPixels[static_cast<size_t>(y) * image.m_uWidth + x] = pixel & 0x00FFFFFF;
      }
    }
    target->UnlockRect();
  }
  target->Release();
  return image;
}

// Blending may round either way by one step, hence the default tolerance. Each pixel
// passes when it matches any of the accepted screens (the first is written as the
// reference).
inline void ExpectScreenAny(const std::vector<Kovan_ScreenImage>& accepted, const std::string& name,
                            int32_t tolerance = 1) {
  const Kovan_ScreenImage actual = ReadBackBuffer();
  Kovan_ScreenImage difference;
  const uint32_t mismatches = Kovan_ScreenImage_CompareAny(accepted, actual, tolerance, &difference);
  if (mismatches == 0) return;
  const std::string base = ::testing::TempDir() + name;
  Kovan_ScreenImage_WritePpm(accepted.front(), base + "_expected.ppm");
  Kovan_ScreenImage_WritePpm(actual, base + "_actual.ppm");
  Kovan_ScreenImage_WritePpm(difference, base + "_difference.ppm");
  ADD_FAILURE() << mismatches << " pixels differ; see " << base << "_{expected,actual,difference}.ppm";
}

inline void ExpectScreen(const Kovan_ScreenImage& expected, const std::string& name, int32_t tolerance = 1) {
  ExpectScreenAny({expected}, name, tolerance);
}
