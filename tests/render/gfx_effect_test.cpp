// The D3DX effect stand-in: handles by name and element, null handles, pool-shared
// values, parameter blocks, texture references, and a pass loading the parameters its pixel
// routine's constant table names.

#include <gtest/gtest.h>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_D3DX9Effect.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "tests/platform/gfx/gfx_test_device.h"
#include "tools/effects/Kovan_EffectFormWriter.h"

namespace {

// Checks effects on the software device in two groups. The fixture makes effects of one fixed form
// in a common pool, and its tests read and write parameters through the effect interface. The
// later tests register C++ functions as shader routines, with tables that map parameter names to
// constant registers. RoutineQuad then draws with those routines, so the colour of one pixel shows
// what BeginPass loaded. In both groups the order is the same: create the device, create the
// effect, set parameters, and release the effect before its device.
class GfxEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Gfx_ResetControl();
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = 8;
    p.BackBufferHeight = 8;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device_),
              D3D_OK);
    ASSERT_EQ(D3DXCreateEffectPool(&pool_), D3D_OK);
  }
  void TearDown() override {
    // Each test releases its own effects, so what remains here goes in the reverse order of
    // creation.
    pool_->Release();
    device_->Release();
    d3d_->Release();
  }
  // The caller owns the returned effect. Every effect joins pool_, and the argument decides
  // whether g_fTime is marked as shared, so tests can tell pool membership apart from sharing. The
  // array g_axLights has three elements of four floats, 12 in all.
  ID3DXEffect* Make(bool sharedTime) {
    Kovan_GfxEffectForm form;
    form.parameters = {Kovan_EffectForm_Float("g_fTime", sharedTime),
                       Kovan_EffectForm_Parameter("g_axLights", D3DXPT_FLOAT, D3DXPC_VECTOR, 1, 4, 3),
                       Kovan_EffectForm_Texture("g_xTexture")};
    form.techniques = {Kovan_EffectForm_Technique("Main", 1)};
    const std::vector<uint8_t> bytes = Kovan_EffectForm_Write(form);
    ID3DXEffect* effect = nullptr;
    EXPECT_EQ(D3DXCreateEffect(device_, bytes.data(), static_cast<UINT>(bytes.size()), nullptr, nullptr, 0,
                               pool_, &effect, nullptr),
              D3D_OK);
    return effect;
  }
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  ID3DXEffectPool* pool_ = nullptr;
};

TEST_F(GfxEffectTest, SharedParametersHoldOneValueAcrossThePool) {
  ID3DXEffect* a = Make(true);
  ID3DXEffect* b = Make(true);
  // In the same pool as the others, but its g_fTime is not marked as shared, so it must keep its
  // own zero.
  ID3DXEffect* own = Make(false);
  a->SetFloat(a->GetParameterByName(nullptr, "g_fTime"), 7.0f);
  float seen = 0.0f;
  b->GetFloat(b->GetParameterByName(nullptr, "g_fTime"), &seen);
  EXPECT_EQ(seen, 7.0f);
  // seen still holds 7 from the read above, so a call that wrote nothing would fail the next
  // check.
  own->GetFloat(own->GetParameterByName(nullptr, "g_fTime"), &seen);
  EXPECT_EQ(seen, 0.0f);
  a->Release();
  b->Release();
  own->Release();
}

TEST_F(GfxEffectTest, ElementsAddressSlicesOfTheArray) {
  ID3DXEffect* effect = Make(false);
  const D3DXHANDLE array = effect->GetParameterByName(nullptr, "g_axLights");
  const D3DXHANDLE second = effect->GetParameterElement(array, 1);
  ASSERT_NE(second, nullptr);
  // Three elements give the indices 0 to 2; 3 is the first one past the end.
  EXPECT_EQ(effect->GetParameterElement(array, 3), nullptr);
  const D3DXVECTOR4 value = {1, 2, 3, 4};
  effect->SetVector(second, &value);
  float all[12] = {};
  ASSERT_EQ(effect->GetFloatArray(array, all, 12), D3D_OK);
  // Element 1 covers floats 4 to 7 of the flat array, so its x of 1 lands at index 4 and its w of
  // 4 at index 7. Element 0 keeps its zeros.
  EXPECT_EQ(all[4], 1.0f);
  EXPECT_EQ(all[7], 4.0f);
  EXPECT_EQ(all[0], 0.0f);
  effect->Release();
}

TEST_F(GfxEffectTest, NullHandlesAndWrongTypesAreRefused) {
  ID3DXEffect* effect = Make(false);
  EXPECT_EQ(effect->GetParameterByName(nullptr, "g_fMissing"), nullptr);
  EXPECT_EQ(effect->SetFloat(nullptr, 1.0f), D3DERR_INVALIDCALL);
  // The type is checked even when the texture is null: g_fTime is a float, so a texture setter
  // refuses it.
  EXPECT_EQ(effect->SetTexture(effect->GetParameterByName(nullptr, "g_fTime"), nullptr), D3DERR_INVALIDCALL);
  // Asks for eight floats from a parameter that holds one. The call returns an error instead of
  // shortening the request.
  float values[8] = {};
  EXPECT_EQ(effect->GetFloatArray(effect->GetParameterByName(nullptr, "g_fTime"), values, 8),
            D3DERR_INVALIDCALL);
  effect->Release();
}

TEST_F(GfxEffectTest, ParameterBlockReplaysRecordedValues) {
  ID3DXEffect* effect = Make(false);
  const D3DXHANDLE time = effect->GetParameterByName(nullptr, "g_fTime");
  effect->BeginParameterBlock();
  effect->SetFloat(time, 3.0f);
  const D3DXHANDLE block = effect->EndParameterBlock();
  // Overwrites the value after recording, so the 3 read back below must come from applying the
  // block, whether or not recording also changed the live value.
  effect->SetFloat(time, 9.0f);
  ASSERT_EQ(effect->ApplyParameterBlock(block), D3D_OK);
  float value = 0.0f;
  effect->GetFloat(time, &value);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(effect->DeleteParameterBlock(block), D3D_OK);
  // Deleting a block ends the use of its handle: applying it again is an invalid call.
  EXPECT_EQ(effect->ApplyParameterBlock(block), D3DERR_INVALIDCALL);
  effect->Release();
}

TEST_F(GfxEffectTest, BoundTexturesAreReferencedUntilReplaced) {
  ID3DXEffect* effect = Make(false);
  IDirect3DTexture9* texture = nullptr;
  // Placed in the default pool because the device counts the live resources there, which lets the
  // test see whether a reference is still held.
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                   nullptr),
            D3D_OK);
  const D3DXHANDLE slot = effect->GetParameterByName(nullptr, "g_xTexture");
  effect->SetTexture(slot, texture);
  // Gives up the test's own reference. From here the texture lives through the effect alone, and
  // the test does not use the pointer again.
  texture->Release();
  EXPECT_EQ(device_->LiveDefaultPoolResources(), 1u);  // the effect still holds it
  // Setting null drops the effect's reference, which is the last one, so the count falls to 0
  // while the effect itself is still alive.
  effect->SetTexture(slot, nullptr);
  EXPECT_EQ(device_->LiveDefaultPoolResources(), 0u);
  effect->Release();
}

// Begin succeeds without a call that selects a technique, so a new effect already has its single
// one current. BeginPass is refused before Begin, and afterwards for index 1, since the technique
// has one pass. End is accepted while pass 0 is still open.
TEST_F(GfxEffectTest, PassesNeedBeginAndATechnique) {
  ID3DXEffect* effect = Make(false);
  EXPECT_EQ(effect->BeginPass(0), D3DERR_INVALIDCALL);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
  EXPECT_EQ(passes, 1u);
  EXPECT_EQ(effect->BeginPass(1), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->BeginPass(0), D3D_OK);
  EXPECT_EQ(effect->End(), D3D_OK);
  effect->Release();
}

// A pass draws through a pixel routine whose table names a matrix at c2 and a float at c6, and a
// parameter the effect lacks at c7: the routine shows c2's [0][1], c5's w (the matrix's [3][3])
// and c6's x as red, green and blue, and c7's x as alpha.
void ShowRegisters(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  // The constants are a flat array with four floats to a register, so component i of register r is
  // c[r * 4 + i]. The w of c5, for instance, is c[23].
  const float* c = pipeline.pixelConstants.data();
  out[0] = c[2 * 4 + 1], out[1] = c[5 * 4 + 3], out[2] = c[6 * 4], out[3] = c[7 * 4];
}

void PassPosition(const Kovan_GfxVertexInput& in, const float*, Kovan_GfxVertexOutput* out) {
  // The quad is already given in clip space, so its position is copied as it is, and a w of 1
  // keeps the perspective divide from changing it.
  for (int32_t i = 0; i < 3; ++i) out->position[i] = in.position[i];
  out->position[3] = 1.0f;
}

// A 4x4 device drawing a full-screen quad through the named vertex and pixel routines, and
// an effect of the form made on it; Draw gives pixel (1, 1).
class RoutineQuad {
 public:
  // The shader forms are built from a version and a routine name, and the tests register the
  // routines under those names before constructing a quad. An early return leaves the shader
  // pointers null, so Ready() covers a missing device as well as a missing shader.
  RoutineQuad(const char* vertex, const char* pixel) : m_pxD3D(Direct3DCreate9(D3D_SDK_VERSION)) {
    m_pxDevice = MakeTestDevice(m_pxD3D, 4, 4);
    if (m_pxDevice == nullptr) return;
    const std::vector<DWORD> pixelForm = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), pixel);
    const std::vector<DWORD> vertexForm = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), vertex);
    m_pxDevice->CreatePixelShader(pixelForm.data(), &m_pxPixel);
    m_pxDevice->CreateVertexShader(vertexForm.data(), &m_pxVertex);
  }
  // The effect and shaders go before the device, and the device before the Direct3D object. The
  // null checks cover a constructor that stopped early and a quad for which no effect was made.
  ~RoutineQuad() {
    if (m_pxEffect != nullptr) m_pxEffect->Release();
    if (m_pxPixel != nullptr) m_pxPixel->Release();
    if (m_pxVertex != nullptr) m_pxVertex->Release();
    if (m_pxDevice != nullptr) m_pxDevice->Release();
    m_pxD3D->Release();
    Kovan_Gfx_ResetControl();
  }
  // The members are raw owning pointers, and a copy would release them a second time.
  RoutineQuad(const RoutineQuad&) = delete;
  RoutineQuad& operator=(const RoutineQuad&) = delete;
  bool Ready() const { return m_pxPixel != nullptr && m_pxVertex != nullptr; }
  IDirect3DDevice9* Device() const { return m_pxDevice; }
  // The quad keeps ownership and releases the effect in its destructor, so callers must not. There
  // is room for one effect, so call this once per quad.
  ID3DXEffect* MakeEffect(const Kovan_GfxEffectForm& form) {
    const std::vector<uint8_t> bytes = Kovan_EffectForm_Write(form);
    D3DXCreateEffect(m_pxDevice, bytes.data(), static_cast<UINT>(bytes.size()), nullptr, nullptr, 0, nullptr,
                     &m_pxEffect, nullptr);
    return m_pxEffect;
  }
  // Sets its render states and shaders again on each call but leaves the constant registers alone.
  // Two draws therefore differ by the constants that the test or an open pass has loaded.
  uint32_t Draw() const {
    const float quad[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    m_pxDevice->BeginScene();
    // Culling and depth testing are off so that neither the winding of the fan nor the depth
    // buffer can hide the quad.
    m_pxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    m_pxDevice->SetFVF(D3DFVF_XYZ);
    m_pxDevice->SetVertexShader(m_pxVertex);
    m_pxDevice->SetPixelShader(m_pxPixel);
    m_pxDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]);
    m_pxDevice->EndScene();
    return m_pxDevice->GetPipeline().renderTargets[0]->ReadPixel(1, 1);
  }

 private:
  IDirect3D9* m_pxD3D;
  IDirect3DDevice9* m_pxDevice = nullptr;
  IDirect3DPixelShader9* m_pxPixel = nullptr;
  IDirect3DVertexShader9* m_pxVertex = nullptr;
  ID3DXEffect* m_pxEffect = nullptr;
};

TEST(GfxEffectConstantsTest, APassLoadsTheParametersItsPixelRoutineNamesIntoItsRegisters) {
  Kovan_Gfx_RegisterPixelRoutine("test_show_registers", ShowRegisters);
  Kovan_Gfx_RegisterVertexRoutine("test_pass_position", PassPosition);
  // The form below has no g_fAbsent, so this table also covers a name that the pass cannot
  // resolve.
  Kovan_Gfx_RegisterPixelConstants("test_show_registers", {{"g_xMatrix", 2}, {"g_fScale", 6}, {"g_fAbsent", 7}});
  RoutineQuad quad("test_pass_position", "test_show_registers");
  ASSERT_TRUE(quad.Ready());
  Kovan_GfxEffectForm form;
  form.parameters = {Kovan_EffectForm_Matrix("g_xMatrix"), Kovan_EffectForm_Float("g_fScale")};
  form.techniques = {Kovan_EffectForm_Technique("Main", 1)};
  ID3DXEffect* effect = quad.MakeEffect(form);
  ASSERT_NE(effect, nullptr);
  D3DXMATRIX matrix{};
  // Values are written as n / 255 so that they become exact bytes in the target: 51 is 0x33 and
  // 102 is 0x66, and the 204 below is 0xCC.
  matrix.m[0][1] = 51.0f / 255.0f, matrix.m[3][3] = 102.0f / 255.0f;
  effect->SetMatrix(effect->GetParameterByName(nullptr, "g_xMatrix"), &matrix);
  effect->SetFloat(effect->GetParameterByName(nullptr, "g_fScale"), 204.0f / 255.0f);
  const float set[4 * 6] = {0.0f};
  float alpha[4] = {1.0f, 0.0f, 0.0f, 0.0f};
  // Clears five registers, c2 to c6: four for the matrix, one row each, and one for the scale.
  quad.Device()->SetPixelShaderConstantF(2, set, 5);
  // Sets c7's x to 1, which gives the alpha 0xFF. The pass has no value for c7 and must leave it
  // alone, so both draws expect that alpha.
  quad.Device()->SetPixelShaderConstantF(7, alpha, 1);
  // Outside a pass the registers hold what was set.
  EXPECT_EQ(quad.Draw(), 0xFF000000u);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  // Red is 0x33 from [0][1] in c2, green 0x66 from [3][3] in c5, blue 0xCC from c6, and alpha is
  // still the hand-set c7.
  EXPECT_EQ(quad.Draw(), 0xFF3366CCu);
  effect->End();
}

// A vertex routine's table names an array of two vectors at c3: the routine colours its
// vertices with c4 (the array's second element), which the pixel routine shows. Outside a
// pass c4 holds what was set; inside, the array's values, element by element.
void ColourFromRegisterFour(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  PassPosition(in, constants, out);
  // Register 4 starts at float 16. All the vertices get the same colour, so interpolation leaves
  // it unchanged across the quad.
  for (int32_t c = 0; c < 4; ++c) out->colour[0][c] = constants[4 * 4 + c];
}

void ShowColour(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline&, float out[4]) {
  for (int32_t c = 0; c < 4; ++c) out[c] = in.colour[0][c];
}

TEST(GfxEffectConstantsTest, APassLoadsTheArrayItsVertexRoutineNamesIntoItsRegisters) {
  Kovan_Gfx_RegisterVertexRoutine("test_colour_from_c4", ColourFromRegisterFour);
  Kovan_Gfx_RegisterPixelRoutine("test_show_colour", ShowColour);
  Kovan_Gfx_RegisterVertexConstants("test_colour_from_c4", {{"g_xPair", 3}});
  RoutineQuad quad("test_colour_from_c4", "test_show_colour");
  ASSERT_TRUE(quad.Ready());
  Kovan_GfxEffectForm form;
  form.parameters = {Kovan_EffectForm_Parameter("g_xPair", D3DXPT_FLOAT, D3DXPC_VECTOR, 1, 4, 2)};
  form.techniques = {Kovan_EffectForm_Technique("Main", 1)};
  ID3DXEffect* effect = quad.MakeEffect(form);
  ASSERT_NE(effect, nullptr);
  // The first element is all ones, so loading the wrong element into c4 would show white. The
  // array starts at c3, which puts the second element in c4: 51, 102 and 153 are 0x33, 0x66 and
  // 0x99, giving 0xFF336699.
  const float pair[8] = {1.0f, 1.0f, 1.0f, 1.0f, 51.0f / 255.0f, 102.0f / 255.0f, 153.0f / 255.0f, 1.0f};
  ASSERT_EQ(effect->SetValue(effect->GetParameterByName(nullptr, "g_xPair"), pair, sizeof(pair)), D3D_OK);
  const float before[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  // Opaque green set by hand matches neither element of the array, so the first draw shows that
  // the effect's values stay out of the registers until a pass begins.
  quad.Device()->SetVertexShaderConstantF(4, before, 1);
  EXPECT_EQ(quad.Draw(), 0xFF00FF00u);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  EXPECT_EQ(quad.Draw(), 0xFF336699u);
  effect->End();
}

}  // namespace
