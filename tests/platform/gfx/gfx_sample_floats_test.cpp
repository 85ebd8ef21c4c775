// A row routine's colour samples, Kovan_Gfx_SampleFloats, against a pixel routine's
// Kovan_Gfx_Sample: over 8-bit and half-float levels (halves read as stored), point and
// bilinear, wrapped and clamped, at seeded coordinates inside and outside the level laid
// out side by side or interleaved, every channel of every pixel must be the same float; a
// channel asked for without a place (interleaved here) is left untouched.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "tests/platform/gfx/gfx_test_device.h"

namespace {

constexpr UINT kLevelWidth = 12, kLevelHeight = 8;
constexpr int32_t kCount = 333;

struct Case {
  const char* name;
  D3DFORMAT format;
  DWORD filter, address;
};

const Case kCases[] = {
    {"8-bit, bilinear, wrapped", D3DFMT_A8R8G8B8, D3DTEXF_LINEAR, D3DTADDRESS_WRAP},
    {"8-bit, point, clamped", D3DFMT_A8R8G8B8, D3DTEXF_POINT, D3DTADDRESS_CLAMP},
    {"halves, bilinear, clamped", D3DFMT_A16B16G16R16F, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP},
    {"halves, point, wrapped", D3DFMT_A16B16G16R16F, D3DTEXF_POINT, D3DTADDRESS_WRAP},
};

// A seeded level of the case's format; halves spread over -4..4, beyond the 8-bit range.
IDirect3DTexture9* SeededLevel(IDirect3DDevice9* device, const Case& c, std::mt19937& random) {
  IDirect3DTexture9* texture = nullptr;
  if (device->CreateTexture(kLevelWidth, kLevelHeight, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr) !=
      D3D_OK)
    return nullptr;
  D3DLOCKED_RECT locked;
  if (texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) return texture;
  std::uniform_real_distribution<float> value(-4.0f, 4.0f);
  for (UINT y = 0; y < kLevelHeight; ++y) {
    uint8_t* row = static_cast<uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch);
    for (UINT x = 0; x < kLevelWidth; ++x) {
      if (c.format == D3DFMT_A8R8G8B8) {
        const uint32_t word = static_cast<uint32_t>(random());
        std::memcpy(row + 4 * x, &word, sizeof(word));
        continue;
      }
      for (int channel = 0; channel < 4; ++channel) {
        const uint16_t half = Kovan_Gfx_FloatToHalf(value(random));
        std::memcpy(row + kKovanGfxHalfTexelBytes * x + 2 * channel, &half, sizeof(half));
      }
    }
  }
  texture->UnlockRect(0);
  return texture;
}

TEST(GfxSampleFloatsTest, RowSamplesGiveThePixelSamplesFloats) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* device = MakeTestDevice(d3d, 8, 8);
  ASSERT_NE(device, nullptr);
  std::mt19937 random(20261230);
  std::uniform_real_distribution<float> coordinate(-0.5f, 1.5f);
  for (const Case& c : kCases) {
    IDirect3DTexture9* texture = SeededLevel(device, c, random);
    ASSERT_NE(texture, nullptr) << c.name;
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
    const IDirect3DDevice9::Pipeline& pipeline = device->GetPipeline();
    // Side by side: u and v in rows of their own; interleaved: (u, v) pairs in one row.
    for (const int32_t step : {1, 2}) {
      std::vector<float> values(static_cast<size_t>(2 * kCount));
      for (float& v : values) v = coordinate(random);
      Kovan_GfxRowAttribute coordinates;
      coordinates.step = step;
      coordinates.values[0] = values.data();
      coordinates.values[1] = step == 1 ? values.data() + kCount : values.data() + 1;
      constexpr float kUntouched = -7.0f;
      std::vector<float> channels[4];
      float* out[4];
      for (int channel = 0; channel < 4; ++channel) {
        channels[channel].assign(kCount, kUntouched);
        out[channel] = channels[channel].data();
      }
      const bool withAlpha = step == 1;
      if (!withAlpha) out[3] = nullptr;
      Kovan_Gfx_SampleFloats(pipeline, 0, coordinates, 0, 1, kCount, out);
      int32_t differing = 0;
      for (int32_t i = 0; i < kCount; ++i) {
        float expected[4];
        Kovan_Gfx_Sample(pipeline, 0, coordinates.At(0, i), coordinates.At(1, i), expected);
        if (!withAlpha) expected[3] = kUntouched;
        for (int channel = 0; channel < 4; ++channel)
          differing +=
              std::memcmp(&channels[channel][static_cast<size_t>(i)], &expected[channel], sizeof(float)) != 0;
      }
      EXPECT_EQ(differing, 0) << c.name << ", step " << step;
    }
    device->SetTexture(0, nullptr);
    texture->Release();
  }
  device->Release();
  d3d->Release();
  Kovan_Gfx_ResetControl();
}

}  // namespace
