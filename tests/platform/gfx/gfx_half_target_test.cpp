// Half-float colour targets (A16B16G16R16F): the conversion to and from halves, and a target
// that holds what a routine writes (unclamped, blended, masked, cleared) to half precision,
// read back through a routine's samples at that precision rather than at eight bits.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "tests/platform/gfx/gfx_test_device.h"

namespace {

TEST(GfxHalfTest, FloatsRoundToTheNearestHalfTiesToEven) {
  struct Case {
    const char* what;
    float value;
    uint16_t half;
  };
  const Case cases[] = {
      {"one", 1.0f, 0x3C00},
      {"minus two", -2.0f, 0xC000},
      {"a tenth, rounded down", 0.1f, 0x2E66},
      {"largest half", 65504.0f, 0x7BFF},
      {"just below the rounding to infinity", 65519.0f, 0x7BFF},
      {"rounds to infinity", 65520.0f, 0x7C00},
      {"infinity", std::numeric_limits<float>::infinity(), 0x7C00},
      {"tie above one goes to even", 1.0f + 0x1p-11f, 0x3C00},
      {"tie above the next goes up to even", 1.0f + 3 * 0x1p-11f, 0x3C02},
      {"smallest normal", 0x1p-14f, 0x0400},
      {"smallest subnormal", 0x1p-24f, 0x0001},
      {"half the smallest subnormal ties to zero", 0x1p-25f, 0x0000},
      {"one and a half subnormal steps tie to two", 3 * 0x1p-25f, 0x0002},
      {"negative zero", -0.0f, 0x8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Kovan_Gfx_FloatToHalf(c.value), c.half);
    if (std::isfinite(c.value) && std::fabs(c.value) <= 65504.0f && c.half != 0x0000 && c.half != 0x0002) {
      EXPECT_EQ(Kovan_Gfx_HalfToFloat(c.half), Kovan_Gfx_HalfToFloat(Kovan_Gfx_FloatToHalf(c.value)));
    }
  }
  EXPECT_EQ(Kovan_Gfx_HalfToFloat(0x3555), 0.333251953125f);
  EXPECT_EQ(Kovan_Gfx_HalfToFloat(0x0001), 0x1p-24f);
  EXPECT_TRUE(std::isnan(Kovan_Gfx_HalfToFloat(Kovan_Gfx_FloatToHalf(std::numeric_limits<float>::quiet_NaN()))));
}

// The four-wide conversions, which the output stage's four-pixel path uses, against the
// one-value ones: every half, and floats of every sign, exponent and top mantissa bits with
// the low bits that decide their rounding (exact, a tie, either side of one, all ones).
TEST(GfxHalfConversionTest, FourWideConversionsGiveTheOneValueConversionsBitForBit) {
  for (uint32_t first = 0; first < 65536; first += 4) {
    const U4 halves = {first, first + 1, first + 2, first + 3};
    const V4 floats = Kovan_Gfx_HalvesToFloats(halves);
    for (int lane = 0; lane < 4; ++lane) {
      const float expected = Kovan_Gfx_HalfToFloat(static_cast<uint16_t>(halves[lane]));
      ASSERT_EQ(std::bit_cast<uint32_t>(floats[lane]), std::bit_cast<uint32_t>(expected)) << "half " << halves[lane];
    }
  }
  const uint32_t roundingBits[] = {0x0000, 0x0001, 0x0FFF, 0x1000, 0x1001, 0x1FFF, 0x0800, 0x17FF};
  for (uint32_t top = 0; top < (1u << 19); ++top) {
    for (size_t k = 0; k < std::size(roundingBits); k += 4) {
      U4 bits;
      for (int lane = 0; lane < 4; ++lane) bits[lane] = (top << 13) | roundingBits[k + lane];
      const U4 halves = Kovan_Gfx_FloatsToHalves(reinterpret_cast<const V4&>(bits));
      for (int lane = 0; lane < 4; ++lane) {
        ASSERT_EQ(halves[lane], Kovan_Gfx_FloatToHalf(std::bit_cast<float>(bits[lane]))) << "float bits " << bits[lane];
      }
    }
  }
}

constexpr UINT kSize = 8;

// Writes pixel constant 0 as it is.
void WriteConstant(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  std::memcpy(out, pipeline.pixelConstants.data(), 4 * sizeof(float));
}

// Writes channel c (pixel constant 1's x) of stage 0's sample at the pixel into red.
void WriteSampledChannel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float sample[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], sample);
  out[0] = sample[static_cast<int>(pipeline.pixelConstants[4])];
  out[1] = out[2] = out[3] = 1.0f;
}

class GfxHalfTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    device_ = MakeTestDevice(d3d_, kSize, kSize);
    ASSERT_NE(device_, nullptr);
    writer_ = MakeShader("test_half_write_constant", WriteConstant);
    reader_ = MakeShader("test_half_read_channel", WriteSampledChannel);
    ASSERT_NE(writer_, nullptr);
    ASSERT_NE(reader_, nullptr);
    ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F, D3DPOOL_DEFAULT,
                                     &halves_, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT,
                                     &floats_, nullptr),
              D3D_OK);
  }
  void TearDown() override {
    for (IDirect3DTexture9* texture : {halves_, floats_})
      if (texture != nullptr) texture->Release();
    for (IDirect3DPixelShader9* shader : {writer_, reader_})
      if (shader != nullptr) shader->Release();
    if (device_ != nullptr) device_->Release();
    d3d_->Release();
    Kovan_Gfx_ResetControl();
  }
  IDirect3DPixelShader9* MakeShader(const char* name, Kovan_GfxPixelRoutine routine) {
    Kovan_Gfx_RegisterPixelRoutine(name, routine);
    const std::vector<DWORD> form = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), name);
    IDirect3DPixelShader9* shader = nullptr;
    return device_->CreatePixelShader(form.data(), &shader) == D3D_OK ? shader : nullptr;
  }
  // A quad over the whole target through `shader`, pixel constants c0 and c1 as given.
  void Draw(IDirect3DSurface9* target, IDirect3DPixelShader9* shader, const float c0[4], float c1x = 0.0f) {
    const float c1[4] = {c1x, 0, 0, 0};
    device_->SetRenderTarget(0, target);
    device_->SetPixelShaderConstantF(0, c0, 1);
    device_->SetPixelShaderConstantF(1, c1, 1);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetPixelShader(shader);
    device_->SetTexture(0, shader == reader_ ? halves_ : nullptr);
    DrawTexturedQuad(device_, kSize);
    device_->SetTexture(0, nullptr);
    device_->EndScene();
  }
  // The half target's texel at the centre, as stored.
  void Stored(float rgba[4]) const {
    const IDirect3DSurface9* s = halves_->Level(0, 0);
    Kovan_Gfx_ReadHalfTexel(s->ReadBits() + (kSize / 2) * s->Pitch() + (kSize / 2) * kKovanGfxHalfTexelBytes, rgba);
  }
  // Channel c of the half target's centre as a routine samples it (written to the float target).
  float Sampled(int c) {
    const float none[4] = {};
    Draw(floats_->Level(0, 0), reader_, none, static_cast<float>(c));
    const IDirect3DSurface9* s = floats_->Level(0, 0);
    float value = 0.0f;
    std::memcpy(&value, s->ReadBits() + (kSize / 2) * s->Pitch() + (kSize / 2) * 4, sizeof(value));
    return value;
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DPixelShader9* writer_ = nullptr;
  IDirect3DPixelShader9* reader_ = nullptr;
  IDirect3DTexture9* halves_ = nullptr;
  IDirect3DTexture9* floats_ = nullptr;
};

TEST_F(GfxHalfTargetTest, TheDeviceDrawsIntoHalfFloatTargets) {
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                    D3DFMT_A16B16G16R16F),
            D3D_OK);
}

// Each step leaves the centre texel holding `expected` to half precision, which a routine's
// sample reads back as stored: far finer than the 1/255 an 8-bit target keeps.
TEST_F(GfxHalfTargetTest, ATargetHoldsWhatEachStepWritesAndARoutineReadsItBackAtThatPrecision) {
  IDirect3DSurface9* target = halves_->Level(0, 0);
  struct Step {
    const char* what;
    float written[4];
    DWORD blend;  // 0: none, else the source and destination factor (both)
    DWORD mask;
    float expected[4];
  };
  const Step steps[] = {
      {"unclamped values between 8-bit steps", {0.3001f, 1.75f, -0.25f, 0.0012f}, 0, 0xF,
       {0.3001f, 1.75f, -0.25f, 0.0012f}},
      {"added to what is stored", {0.1f, 1.75f, 0.5f, 0.0f}, D3DBLEND_ONE, 0xF, {0.4001f, 3.5f, 0.25f, 0.0012f}},
      {"red and alpha masked out", {0.9f, 0.6f, 0.7f, 0.8f}, 0, 0x6, {0.4001f, 0.6f, 0.7f, 0.0012f}},
  };
  device_->SetRenderTarget(0, target);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF4000u, 1.0f, 0);
  float cleared[4];
  Stored(cleared);
  const float clearColour[4] = {1.0f, 64.0f / 255.0f, 0.0f, 128.0f / 255.0f};
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(cleared[c], clearColour[c], 0.0005f) << "cleared channel " << c;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, step.blend != 0);
    device_->SetRenderState(D3DRS_SRCBLEND, step.blend);
    device_->SetRenderState(D3DRS_DESTBLEND, step.blend);
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, step.mask);
    Draw(target, writer_, step.written);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    float stored[4];
    Stored(stored);
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(c);
      const float precision = std::fabs(step.expected[c]) * 0x1p-10f;
      EXPECT_NEAR(stored[c], step.expected[c], precision);
      EXPECT_EQ(Sampled(c), stored[c]);
    }
  }
}

// A draw without a routine reads the half target as 8-bit words, each channel clamped to
// 0..1, and after the next write into the target it reads what that write left, while a
// routine's samples keep reading the halves as stored.
TEST_F(GfxHalfTargetTest, AnEightBitReaderSeesEachWriteClampedToEightBits) {
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  struct Step {
    float written[4];
    uint32_t word;
  };
  const Step steps[] = {{{0.5f, 2.0f, -1.0f, 0.25f}, 0x4080FF00u}, {{0.2f, 0.4f, 0.6f, 1.0f}, 0xFF336699u}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.word);
    Draw(halves_->Level(0, 0), writer_, step.written);
    device_->SetRenderTarget(0, backBuffer);
    device_->BeginScene();
    device_->SetPixelShader(nullptr);
    device_->SetTexture(0, halves_);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    DrawTexturedQuad(device_, kSize);
    device_->SetTexture(0, nullptr);
    device_->EndScene();
    EXPECT_EQ(backBuffer->ReadPixel(kSize / 2, kSize / 2), step.word);
    EXPECT_EQ(Sampled(1), Kovan_Gfx_HalfToFloat(Kovan_Gfx_FloatToHalf(step.written[1])));
  }
  backBuffer->Release();
}

// Copies between the half target and an 8-bit one convert the colour.
TEST_F(GfxHalfTargetTest, CopiesToAndFromAnEightBitTargetConvertTheColour) {
  IDirect3DSurface9* eight = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(kSize, kSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &eight, nullptr),
            D3D_OK);
  const float written[4] = {0.5f, 2.0f, -1.0f, 0.25f};
  Draw(halves_->Level(0, 0), writer_, written);
  ASSERT_EQ(device_->StretchRect(halves_->Level(0, 0), nullptr, eight, nullptr, D3DTEXF_NONE), D3D_OK);
  EXPECT_EQ(eight->ReadPixel(1, 1), 0x4080FF00u);  // clamped to 0..1, rounded to 255ths
  EXPECT_EQ(halves_->Level(0, 0)->ReadPixel(1, 1), 0x4080FF00u);
  device_->ColorFill(eight, nullptr, 0xFF336699u);
  ASSERT_EQ(device_->StretchRect(eight, nullptr, halves_->Level(0, 0), nullptr, D3DTEXF_NONE), D3D_OK);
  float stored[4];
  Stored(stored);
  const float expected[4] = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f};
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(stored[c], expected[c], 0.0005f) << c;
  eight->Release();
}

// Every pixel of the destination rectangle comes from the source pixel it maps to (whole
// or stretched, between any two of the 8-bit and half-float formats), converted where the
// formats differ; the pixels outside it keep what they held.
TEST_F(GfxHalfTargetTest, ACopyTakesEachPixelFromTheSourcePixelItMapsTo) {
  struct Case {
    const char* what;
    D3DFORMAT source, dest;
    RECT from, to;
  };
  const Case cases[] = {
      {"8-bit whole", D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, {0, 0, 8, 8}, {0, 0, 8, 8}},
      {"half float, a part moved", D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16F, {1, 2, 5, 7}, {3, 1, 7, 6}},
      {"half float stretched", D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16F, {2, 2, 4, 5}, {0, 1, 7, 8}},
      {"half float to 8-bit, shrunk", D3DFMT_A16B16G16R16F, D3DFMT_A8R8G8B8, {0, 0, 8, 8}, {1, 1, 5, 4}},
      {"8-bit to half float, a part", D3DFMT_X8R8G8B8, D3DFMT_A16B16G16R16F, {3, 0, 8, 4}, {0, 4, 5, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IDirect3DSurface9 *source = nullptr, *dest = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(kSize, kSize, c.source, D3DMULTISAMPLE_NONE, 0, 0, &source, nullptr), D3D_OK);
    ASSERT_EQ(device_->CreateRenderTarget(kSize, kSize, c.dest, D3DMULTISAMPLE_NONE, 0, 0, &dest, nullptr), D3D_OK);
    for (UINT y = 0; y < kSize; ++y) {
      for (UINT x = 0; x < kSize; ++x) {
        const RECT pixel = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + 1), static_cast<int32_t>(y + 1)};
        device_->ColorFill(source, &pixel, 0x80000000u | (x * 0x1F) << 16 | (y * 0x1F) << 8 | (x + y) * 0x0F);
      }
    }
    device_->ColorFill(dest, nullptr, 0xFF123456u);
    ASSERT_EQ(device_->StretchRect(source, &c.from, dest, &c.to, D3DTEXF_NONE), D3D_OK);
    const int32_t width = c.to.right - c.to.left, height = c.to.bottom - c.to.top;
    for (int32_t y = 0; y < static_cast<int32_t>(kSize); ++y) {
      for (int32_t x = 0; x < static_cast<int32_t>(kSize); ++x) {
        const bool inside = x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom;
        const int32_t sx = c.from.left + (x - c.to.left) * (c.from.right - c.from.left) / width;
        const int32_t sy = c.from.top + (y - c.to.top) * (c.from.bottom - c.from.top) / height;
        const uint32_t expected = inside ? source->ReadPixel(static_cast<UINT>(sx), static_cast<UINT>(sy)) : 0xFF123456u;
        ASSERT_EQ(dest->ReadPixel(static_cast<UINT>(x), static_cast<UINT>(y)), expected | (c.source == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u))
            << "pixel " << x << ", " << y;
      }
    }
    source->Release();
    dest->Release();
  }
}

}  // namespace
