// The software graphics device: creation, heads, resources, loss and reset, test control.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

// Drives the software device through its Direct3D 9 interface and checks the result codes and
// state that callers see. The fixture owns the Direct3D object, the device and the presentation
// parameters; Create fills all three, and tests that need a creation to fail call CreateDevice
// themselves. Test control is state shared beyond one device, so it is reset around each test.
// Settings that shape creation, such as the head count or a refused behaviour, are made before the
// device is created.
class GfxDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_Gfx_ResetControl(); }
  void TearDown() override {
    // The device goes before the object that created it; either may still be null when a test
    // stopped early.
    if (device_ != nullptr) device_->Release();
    if (d3d_ != nullptr) d3d_->Release();
    Kovan_Gfx_ResetControl();
  }

  // Failures here are EXPECTs because an ASSERT cannot be used in a function that returns a value,
  // so a refused creation carries on and returns null.
  IDirect3DDevice9* Create(DWORD behaviour = D3DCREATE_MIXED_VERTEXPROCESSING, UINT heads = 1) {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_NE(d3d_, nullptr);
    // One entry per head, since an adapter group device reads an array of parameters. They stay in
    // the member so that a test can hand the same ones to Reset.
    params_.assign(heads, D3DPRESENT_PARAMETERS());
    for (auto& p : params_) {
      p.BackBufferWidth = 64;
      p.BackBufferHeight = 32;
      p.BackBufferFormat = D3DFMT_X8R8G8B8;
      p.Windowed = 1;
    }
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, behaviour, params_.data(), &device_), D3D_OK);
    return device_;
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  std::vector<D3DPRESENT_PARAMETERS> params_;
};

TEST_F(GfxDeviceTest, AdapterGroupDeviceHasOneSwapChainPerHead) {
  Kovan_Gfx_GetControl().headsInGroup = 3;
  Create(D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_ADAPTERGROUP_DEVICE, 3);
  ASSERT_EQ(device_->GetNumberOfSwapChains(), 3u);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(2, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  EXPECT_EQ(back->Width(), 64u);
  back->Release();
  // Three heads give chains 0 to 2, so 3 is the first index out of range.
  EXPECT_EQ(device_->GetBackBuffer(3, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3DERR_INVALIDCALL);
}

TEST_F(GfxDeviceTest, RefusedBehaviourFailsCreationAndIsRecorded) {
  Kovan_Gfx_GetControl().refusedBehaviour = D3DCREATE_MIXED_VERTEXPROCESSING;
  d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS p;
  p.BackBufferWidth = 8;
  p.BackBufferHeight = 8;
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device_),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device_, nullptr);
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device_),
            D3D_OK);
  // The refused attempt is recorded as well as the one that succeeded.
  EXPECT_EQ(Kovan_Gfx_GetControl().creationBehaviours.size(), 2u);
}

TEST_F(GfxDeviceTest, ResetWaitsForDefaultPoolReleaseAndKeepsManagedResources) {
  Create();
  IDirect3DTexture9* managed = nullptr;
  IDirect3DVertexBuffer9* dynamic = nullptr;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
  ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &dynamic, nullptr), D3D_OK);

  // Neither Present nor TestCooperativeLevel ends the loss. The first Reset is still refused, but
  // it moves the device on to D3DERR_DEVICENOTRESET, from where a later Reset can succeed.
  device_->MakeLost(1);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Reset(params_.data()), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Reset(params_.data()), D3DERR_INVALIDCALL);  // the dynamic buffer still lives
  // A Reset refused over a living default pool resource leaves the state as it was, so it can be
  // tried again after the release.
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

  dynamic->Release();
  EXPECT_EQ(device_->Reset(params_.data()), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  D3DLOCKED_RECT locked;
  // The managed texture was neither released nor recreated across the Reset, and must still lock.
  EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
  managed->UnlockRect(0);
  managed->Release();
}

TEST_F(GfxDeviceTest, ReleasedResourcesAreUnbound) {
  Create();
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  device_->SetTexture(3, texture);
  texture->Release();
  // Binding does not keep the texture alive here: the test's own Release empties stage 3, which
  // would otherwise point at a destroyed object.
  EXPECT_EQ(device_->GetPipeline().textures[3], nullptr);
}

// Zero levels asks for the full chain down to 1 x 1. The pitch is level 0's in bytes, counted per
// row of 4 x 4 blocks for the DXT formats.
struct TextureCase {
  D3DFORMAT format;
  UINT width, height, levels;
  UINT expectedLevels;
  int32_t expectedPitch;
};

class GfxTextureTest : public GfxDeviceTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(GfxTextureTest, LevelsAndPitches) {
  const TextureCase& c = GetParam();
  Create();
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device_->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr),
      D3D_OK);
  EXPECT_EQ(texture->GetLevelCount(), c.expectedLevels);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(locked.Pitch, c.expectedPitch);
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  texture->UnlockRect(0);
  D3DSURFACE_DESC last;
  ASSERT_EQ(texture->GetLevelDesc(c.expectedLevels - 1, &last), D3D_OK);
  // Each level halves the width, never below 1: 16 wide with 5 levels ends at 16 >> 4 = 1.
  EXPECT_EQ(last.Width, std::max(1u, c.width >> (c.expectedLevels - 1)));
  texture->Release();
}

// Pitches worked out: 16 pixels x 4 bytes = 64; 10 x 1 = 10, with no padding; DXT1 has 4 blocks x
// 8 = 32; DXT5 has 1 block x 16 = 16; 8 pixels x 8 bytes = 64. The last case asks for 9 levels and
// gets the 4 that exist (widths 8, 4, 2, 1).
INSTANTIATE_TEST_SUITE_P(Formats, GfxTextureTest,
                         ::testing::Values(TextureCase{D3DFMT_A8R8G8B8, 16, 8, 0, 5, 64},
                                           TextureCase{D3DFMT_A8, 10, 10, 1, 1, 10},
                                           TextureCase{D3DFMT_DXT1, 16, 16, 0, 5, 32},
                                           TextureCase{D3DFMT_DXT5, 4, 4, 2, 2, 16},
                                           TextureCase{D3DFMT_A16B16G16R16F, 8, 2, 9, 4, 64}));

TEST_F(GfxDeviceTest, BufferLocksOutsideTheBufferAreRefused) {
  Create();
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(32, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
  void* data = nullptr;
  // 16 + 17 = 33 bytes, one past the end of 32; the accepted lock below ends exactly at 32.
  EXPECT_EQ(indices->Lock(16, 17, &data, 0), D3DERR_INVALIDCALL);
  // An offset past the end is refused even with size 0, which in Direct3D asks for the whole
  // buffer.
  EXPECT_EQ(indices->Lock(33, 0, &data, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(indices->Lock(16, 16, &data, D3DLOCK_DISCARD), D3D_OK);
  EXPECT_EQ(indices->LastLockFlags(), D3DLOCK_DISCARD);
  indices->Unlock();
  indices->Release();
}

TEST_F(GfxDeviceTest, ForcedCreationFailuresOfEveryKind) {
  Create();
  using Kind = Kovan_GfxObjectKind;
  for (Kind kind :
       {Kind::Texture, Kind::VertexBuffer, Kind::IndexBuffer, Kind::DepthStencilSurface, Kind::Query}) {
    // Failures are armed per kind, so the order of the creations below does not matter.
    Kovan_Gfx_FailNext(kind, 1);
  }
  IDirect3DTexture9* texture = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DSurface9* depth = nullptr;
  IDirect3DQuery9* query = nullptr;
  EXPECT_TRUE(
      FAILED(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)));
  EXPECT_TRUE(FAILED(device_->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr)));
  EXPECT_TRUE(FAILED(device_->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr)));
  EXPECT_TRUE(FAILED(
      device_->CreateDepthStencilSurface(4, 4, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0, &depth, nullptr)));
  EXPECT_TRUE(FAILED(device_->CreateQuery(D3DQUERYTYPE_EVENT, &query)));
  EXPECT_EQ(texture, nullptr);
  // One failure each: the next creation succeeds.
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  texture->Release();
}

TEST_F(GfxDeviceTest, UnsupportedQueryTypeIsReportedWithoutAnObject) {
  Kovan_Gfx_GetControl().unsupportedQueries = {D3DQUERYTYPE_OCCLUSION};
  Create();
  // A null result pointer only asks whether the type is supported, so there is no query to
  // release.
  EXPECT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, nullptr), D3D_OK);
}

TEST_F(GfxDeviceTest, OutOfRangeStatesAndConstantsAreRefused) {
  Create();
  // The count itself is the first state number out of range.
  EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(Kovan_D3D_RenderStateCount), 1),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetSamplerState(16, D3DSAMP_ADDRESSU, 1), D3DERR_INVALIDCALL);
  const float data[8] = {};
  // Two registers from 255 would reach 256, past the last one; from 254 they fill 254 and 255
  // exactly. The eight floats are those two registers of four.
  EXPECT_EQ(device_->SetVertexShaderConstantF(255, data, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetVertexShaderConstantF(254, data, 2), D3D_OK);
}

TEST_F(GfxDeviceTest, DeclarationWithoutEndWithinLimitIsRefused) {
  Create();
  // The end marker is present, but only after one element more than the limit, so a search that
  // stops at the limit does not find it.
  std::vector<D3DVERTEXELEMENT9> elements(Kovan_D3D_MaxDeclElements + 1,
                                          {0, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 0});
  elements.push_back(D3DDECL_END);
  IDirect3DVertexDeclaration9* declaration = nullptr;
  EXPECT_EQ(device_->CreateVertexDeclaration(elements.data(), &declaration), D3DERR_INVALIDCALL);
}

}  // namespace
