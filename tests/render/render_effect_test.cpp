// Effects: the compiled forms, the pool and its shared parameters, the current effect,
// parameter sets, and refused or missing forms.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "tests/render/render_fixture.h"
#include "tools/effects/Kovan_BuiltinEffectForms.h"
#include "tools/effects/Kovan_EffectFormWriter.h"

namespace {

// Starts each case with a device and the effects created from the built-in forms. The device must
// come first, as the effects are created on it. Cases that need another source of effects destroy
// these and create them again.
class EffectTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
  }
  // A case that points the effects at source roots leaves them there otherwise, and every
  // later start of the renderer would look for effect files instead of its built-in forms.
  void TearDown() override {
    Kovan_PC_Effect_ClearSourceRoots();
    RenderFixture::TearDown();
  }
  // Looks the effect up by a hash that ignores case, so "fog" and "Fog" name the same effect.
  static Kovan_PC_Effect* Find(const char* name) {
    return Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(name));
  }
  // The smallest form the cases need: one float, one texture and a technique "Main" with two
  // passes, written to the same bytes a compiled effect file holds.
  static std::vector<uint8_t> SmallForm() {
    Kovan_GfxEffectForm form;
    form.parameters = {Kovan_EffectForm_Float("g_fValue"), Kovan_EffectForm_Texture("g_xTexture")};
    form.techniques = {Kovan_EffectForm_Technique("Main", 2)};
    return Kovan_EffectForm_Write(form);
  }
};

// Walks the registration list rather than a list of names, so a newly registered effect is covered
// too; the counts below must then be brought up to date with it.
TEST_F(EffectTest, EveryRegistrationIsCreatedFromItsCompiledForm) {
  uint32_t registrations = 0;
  for (auto* r = Kovan_PC_Effect_GetRegistrations(); r != nullptr; r = r->m_pxNext) {
    ++registrations;
    Kovan_PC_Effect* effect = Find(r->m_pcName);
    ASSERT_NE(effect, nullptr) << r->m_pcName;
    EXPECT_NE(effect->m_pxEffect, nullptr) << r->m_pcName;
    // One technique each but the environment's shadow pass (a projector's map, a cube face), the
    // sky (the box, the procedural sky), the objects' G-buffer draws (the sorted list's first and
    // second pass) and the shadow apply pass (float map, depth texture and cube, each plain and
    // filtered); the decals and coronas draw in two passes, the fish eye in four (one per lens
    // mode), the motion blur in four, the lights in four (a light's shadow mask, plain, cone or
    // projected cube, directional), the projectors in five (the mask, a light, coloured, blended,
    // a second light), the HDR step in seven, the others in one.
    const std::string name = r->m_pcName;
    // Despite its name this covers only the effects with exactly two techniques; "ApplyShadows",
    // with six, is handled in the next line.
    const bool twoTechniques = name == "Env_Shadow" || name == "Skybox" || name == "Object_MaterialResponse";
    EXPECT_EQ(effect->m_uTechniqueCount, twoTechniques ? 2u : name == "ApplyShadows" ? 6u : 1u) << r->m_pcName;
    // The pass count belongs to the technique in use, so it is read while technique 0 is current.
    // The effect is ended again before the next one takes its turn.
    Kovan_PC_Effect_MakeCurrent(effect, 0);
    const uint32_t passes = name == "HDR"                                      ? 7u
                            : name == "ApplyProjectedTexture_MaterialResponse" ? 5u
                            : name == "FSFX_SM30_FishEye" || name == "FSFX_SM30_MotionBlur" ||
                                    name == "ApplyDeferredPhoton_MaterialResponse"
                                ? 4u
                            : (name == "Decals" || name == "Coronas") ? 2u
                                                                      : 1u;
    EXPECT_EQ(effect->m_uPassCount, passes) << r->m_pcName;
    Kovan_PC_Effect_EndCurrent();
  }
  EXPECT_EQ(registrations, 32u);
  // "Shared" has no registration of its own, hence one more effect than registrations: 33 for 32.
  EXPECT_EQ(Kovan_PC_Effect_Count(), registrations + 1);  // and "Shared"
  // The list runs in reverse order of registration.
  EXPECT_STREQ(Kovan_PC_Effect_GetRegistrations()->m_pcName, "HDR");
}

// The constants are set once, then read back through three separate effects. They agree only if
// the effects share their parameters through the pool.
TEST_F(EffectTest, SharedParametersAreSetOnceAndSeenByEveryEffect) {
  // Static because the service callback is a lambda without captures and copies the view from
  // here.
  static Kovan_PC_CameraView camera;
  camera.position[0] = 3.0f;
  Kovan_PC_GetRenderServices().getCurrentCamera = [](Kovan_PC_CameraView* view) {
    *view = camera;
    return true;
  };
  Kovan_PC_GetRenderServices().getCurrentTime = [] { return 12.5f; };
  Kovan_PC_Effect_SetSharedConstants();
  for (const char* name : {"Fog", "HDR", "Decals"}) {
    ID3DXEffect* effect = Find(name)->m_pxEffect;
    float time = 0.0f;
    D3DXVECTOR4 position;
    ASSERT_EQ(effect->GetFloat(effect->GetParameterByName(nullptr, "g_fCurrentTime"), &time), D3D_OK);
    effect->GetVector(effect->GetParameterByName(nullptr, "g_xCameraPosition"), &position);
    BOOL gamma = 0;
    effect->GetBool(effect->GetParameterByName(nullptr, "g_bUseGammaCorrection"), &gamma);
    EXPECT_EQ(time, 12.5f) << name;
    EXPECT_EQ(position.x, 3.0f) << name;
    // The camera position has three components; the fourth one of the vector is filled with 0, not
    // 1.
    EXPECT_EQ(position.w, 0.0f) << name;
    EXPECT_EQ(gamma, 1) << name;
  }
}

// Begin and end must stay paired, so the count of begins on the effect shows whether a repeated
// request was skipped and whether the effect was really ended.
TEST_F(EffectTest, MakeCurrentBeginsOnceAndUnknownNameEndsTheCurrentEffect) {
  Kovan_PC_Effect* fog = Find("Fog");
  Kovan_PC_Effect_MakeCurrent(fog, 0);
  Kovan_PC_Effect_MakeCurrent(fog, 0);
  // Still 1 after two calls: asking for the effect and technique already current does not begin it
  // again.
  EXPECT_EQ(fog->m_pxEffect->BeginCount(), 1u);
  // Making an effect current also moves the state cache to the shader preset, so the cache knows
  // that the fixed-function stages are not in use.
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iCombinePreset, Kovan_PC_CombineShaders);
  // A name that is not found gives null and also ends the effect that was current, so later draws
  // do not go out with the wrong one.
  EXPECT_EQ(Kovan_PC_Effect_UseByName("NoSuchEffect", 0), nullptr);
  EXPECT_EQ(Kovan_PC_Effect_GetCurrent(), nullptr);
  // Ended: it can begin again.
  Kovan_PC_Effect_MakeCurrent(fog, 0);
  EXPECT_EQ(fog->m_pxEffect->BeginCount(), 2u);
  Kovan_PC_Effect_EndCurrent();
}

// Draws a two-pass effect once and checks in the draw log that each pass gave its own draw, with
// the technique, the pass and the parameter values of that moment.
TEST_F(EffectTest, PassDrawsAreRecordedWithTechniquePassAndValues) {
  const std::vector<uint8_t> form = SmallForm();
  Kovan_PC_Effect* twoPass = Kovan_PC_Effect_CreateFromBlob(Kovan_Hash_NameNoCase("TwoPass"), form.data(),
                                                            static_cast<uint32_t>(form.size()));
  ASSERT_NE(twoPass, nullptr);
  twoPass->SetFloat("g_fValue", 2.0f);
  Kovan_PC_Effect_MakeCurrent(twoPass, 0);
  Device()->BeginScene();
  // The stride of 4 bytes is one vertex of two 16-bit values, which makes four vertices of the
  // 16-byte buffer.
  Device()->SetStreamSource(0, Kovan_PC_GetFullScreenQuad(), 0, 4);
  Device()->SetVertexDeclaration(Kovan_PC_GetFullScreenQuadDeclaration());
  // Cleared just before the draw so that the log holds the records of this call only.
  Kovan_Gfx_GetControl().drawLog.clear();
  // Two triangles as a fan from vertex 0, drawn once for each pass: two draw records, not one.
  twoPass->DrawAllPasses(D3DPT_TRIANGLEFAN, 0, 2);
  Device()->EndScene();
  Kovan_PC_Effect_EndCurrent();
  const auto draws = Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_TRUE(draws[1]->hasEffect);
  EXPECT_EQ(draws[1]->effect.technique, "Main");
  // Passes count from 0, so the second record carries pass 1.
  EXPECT_EQ(draws[1]->effect.pass, 1u);
  // Stays false both when the parameter is missing from the record and when its value differs, so
  // one check covers the two.
  bool found = false;
  for (const auto& parameter : draws[1]->effect.parameters) {
    if (parameter.name == "g_fValue") found = parameter.values == std::vector<float>{2.0f};
  }
  EXPECT_TRUE(found);
}

// Effects need not have every parameter the renderer sets, so a missing one must pass quietly
// through each way of setting a value: by name, by cached hash and by handle.
TEST_F(EffectTest, MissingParametersAreIgnoredAndMissesCached) {
  Kovan_PC_Effect* fog = Find("Fog");
  fog->SetFloat("g_fNoSuchParameter", 1.0f);
  const uint32_t hash = Kovan_Hash_NameNoCase("g_fNoSuchParameter");
  EXPECT_EQ(fog->CachedHandle("g_fNoSuchParameter", hash), nullptr);
  // The cache has an entry for the name although the handle in it is null. That is how a miss is
  // remembered, so a null handle must not be taken to mean that the name was never looked up.
  EXPECT_NE(fog->m_xHandleCache.Find(hash), nullptr);
  fog->SetFloatCached({"g_fNoSuchParameter", hash, 2.0f});
  Kovan_PC_Effect_SetFloatByHandle(fog, nullptr, 1.0f);
  // Resetting drops the remembered misses as well, so that the next use looks the name up afresh.
  Kovan_PC_Effect_ResetAll();
  EXPECT_EQ(fog->m_xHandleCache.Find(hash), nullptr);
}

// One malformed form and a piece of the log message it must cause; the name also becomes part of
// the test's name.
struct BadFormCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;
};

// A valid built-in form without its last 3 bytes: everything reads well until the data runs out at
// the end.
std::vector<uint8_t> Truncated() {
  std::vector<uint8_t> bytes = Kovan_EffectForm_Write(Kovan_BuiltinEffectForms()[1].form);
  bytes.resize(bytes.size() - 3);
  return bytes;
}

// Writes an otherwise valid form whose only parameter has type 42, a value that D3DXPARAMETER_TYPE
// does not define. The writer passes it on, so the refusal comes from the reader.
std::vector<uint8_t> UnknownType() {
  Kovan_GfxEffectForm form;
  form.parameters = {Kovan_EffectForm_Float("g_fValue")};
  form.parameters[0].type = static_cast<D3DXPARAMETER_TYPE>(42);
  return Kovan_EffectForm_Write(form);
}

// Starts from an empty form and sets bytes 8 and 9, which belong to the parameter count, to FF.
// The form then claims at least 65535 parameters with no data behind them, and must be refused for
// the count itself.
std::vector<uint8_t> HugeCount() {
  std::vector<uint8_t> bytes = Kovan_EffectForm_Write(Kovan_GfxEffectForm());
  bytes[8] = 0xFF;
  bytes[9] = 0xFF;
  return bytes;
}

// Takes the device and effects of EffectTest and adds the parameter, so each bad form meets a
// renderer that is already running.
class BadFormTest : public EffectTest, public ::testing::WithParamInterface<BadFormCase> {};

TEST_P(BadFormTest, IsRefusedWithALoggedErrorAndTheRendererGoesOn) {
  const BadFormCase& c = GetParam();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_CreateFromBlob(
      Kovan_Hash_NameNoCase("LevelEffect"), c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
  ASSERT_NE(effect, nullptr);
  // A refused form still yields an effect object, only with no device effect inside. Callers
  // therefore get a non-null pointer and each operation has to check for the empty one.
  EXPECT_EQ(effect->m_pxEffect, nullptr);
  EXPECT_TRUE(Kovan_GfxLog_Contains(c.message)) << c.name;
  // Every use of it does nothing.
  EXPECT_EQ(Kovan_PC_Effect_MakeCurrent(effect, 0), effect);
  // The call above returned the effect, yet nothing became current: the return value does not tell
  // that an effect has begun.
  EXPECT_EQ(Kovan_PC_Effect_GetCurrent(), nullptr);
  effect->SetFloat("g_fValue", 1.0f);
}

// The forms are built while the tests are registered, before any SetUp runs, so the helper
// functions must work without a device.
INSTANTIATE_TEST_SUITE_P(
    Forms, BadFormTest,
    ::testing::Values(BadFormCase{"Truncated", Truncated(), "truncated"},
                      BadFormCase{"UnknownType", UnknownType(), "unknown parameter type 42"},
                      BadFormCase{"HugeCount", HugeCount(), "too many parameters"},
                      BadFormCase{"NotAForm", {1, 2, 3, 4, 5, 6, 7, 8}, "not a compiled effect"}),
    [](const auto& info) { return std::string(info.param.name); });

// The form is valid, so only the name can cause the refusal: "fog" and "Fog" have the same hash.
// Unlike a bad form, a duplicate gives null.
TEST_F(EffectTest, DuplicateNameKeepsTheFirstEffect) {
  const std::vector<uint8_t> form = SmallForm();
  Kovan_PC_Effect* fog = Find("Fog");
  EXPECT_EQ(Kovan_PC_Effect_CreateFromBlob(Kovan_Hash_NameNoCase("fog"), form.data(),
                                           static_cast<uint32_t>(form.size())),
            nullptr);
  EXPECT_EQ(Find("Fog"), fog);
}

// A minimal binder that writes one fixed float. The base class finds the handle from the name, and
// isStatic decides whether the set may record the value into its parameter block.
struct FloatBinder : Kovan_PC_EffectParameter {
  FloatBinder(const char* name, bool isStatic, float value)
      : Kovan_PC_EffectParameter(name, isStatic), m_fValue(value) {}
  void Apply(ID3DXEffect* effect) override { effect->SetFloat(GetHandle(effect), m_fValue); }
  float m_fValue;
};

TEST_F(EffectTest, ParameterSetRecordsStaticBindersIntoABlock) {
  const std::vector<uint8_t> form = SmallForm();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_CreateFromBlob(Kovan_Hash_NameNoCase("SetEffect"), form.data(),
                                                           static_cast<uint32_t>(form.size()));
  ASSERT_NE(effect->m_pxEffect, nullptr);
  Kovan_PC_EffectParameterSet set;
  set.Add(new FloatBinder("g_fValue", true, 4.0f));
  // Binding records the static binder's value, 4, into a block of this effect. Applying the set
  // later replays the block.
  set.Bind(effect);
  ASSERT_EQ(set.BoundEffect(), effect);
  ASSERT_NE(set.Block(), nullptr);
  const D3DXHANDLE handle = effect->m_pxEffect->GetParameterByName(nullptr, "g_fValue");
  // Overwrites the value with 0, so that a 4 read later can only come from the set being applied.
  effect->m_pxEffect->SetFloat(handle, 0.0f);
  set.Apply(Find("Fog"));  // bound: another effect is refused
  float value = -1.0f;
  effect->m_pxEffect->GetFloat(handle, &value);
  // Still 0: the refused call changed nothing on the effect the set is bound to either.
  EXPECT_EQ(value, 0.0f);
  // Null stands for the effect the set is bound to, so this time the block is applied and the
  // value returns to 4.
  set.Apply(nullptr);
  effect->m_pxEffect->GetFloat(handle, &value);
  EXPECT_EQ(value, 4.0f);
  Kovan_PC_EffectParameterSet_RebindAll();
  EXPECT_EQ(set.BoundEffect(), effect);
}

// Setting a root switches creation from the built-in forms to files. With no files there, each
// effect object still exists but is empty, and the renderer has to carry on.
TEST_F(EffectTest, SourceLoadsWithoutFilesLeaveEveryEffectEmpty) {
  // SetUp has already created the effects from the built-in forms; they must go before creation
  // can run again from the roots.
  Kovan_PC_Effect_DestroyAll();
  const std::string root = std::filesystem::temp_directory_path().string() + "/kovan_no_shaders/";
  Kovan_PC_Effect_SetEngineRoot(root.c_str());
  Kovan_PC_Effect_SetGameRoot(root.c_str());
  Kovan_PC_Effect_CreateAll();
  // The 32 registered effects and "Shared", the same count as with the built-in forms.
  EXPECT_EQ(Kovan_PC_Effect_Count(), 33u);
  EXPECT_EQ(Find("Fog")->m_pxEffect, nullptr);
  EXPECT_TRUE(Kovan_GfxLog_Contains("effect file not found"));
  Kovan_PC_Effect_SetSharedConstants();  // no shared effect: nothing to do
  Kovan_PC_Effect_DestroyAll();
}

// Two files with the same extension take different paths: what counts is the content, HLSL text
// for "Fog" and compiled bytes for "HDR".
TEST_F(EffectTest, SourceTextIsRefusedAndCompiledFilesAreRead) {
  Kovan_PC_Effect_DestroyAll();
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "kovan_shader_files";
  std::filesystem::create_directories(root / "Shaders");
  {
    std::FILE* source = std::fopen((root / "Shaders" / "Fog.fx").c_str(), "w");
    std::fputs("float4 main() : COLOR { return 1; }", source);
    std::fclose(source);
    const std::vector<uint8_t> form = SmallForm();
    // Binary mode, as a text mode may alter bytes of the form on some platforms. Both files are
    // closed before the effects are created, so their whole content is on disk when it is read.
    std::FILE* compiled = std::fopen((root / "Shaders" / "HDR.fx").c_str(), "wb");
    std::fwrite(form.data(), 1, form.size(), compiled);
    std::fclose(compiled);
  }
  // The path has no slash at its end, while the roots are given with one, as in the test above.
  const std::string rootText = root.string() + "/";
  Kovan_PC_Effect_SetEngineRoot(rootText.c_str());
  Kovan_PC_Effect_CreateAll();
  EXPECT_EQ(Find("Fog")->m_pxEffect, nullptr);
  EXPECT_TRUE(Kovan_GfxLog_Contains("effect source cannot be compiled here"));
  EXPECT_NE(Find("HDR")->m_pxEffect, nullptr);
  Kovan_PC_Effect_DestroyAll();
  std::filesystem::remove_all(root);
}

}  // namespace

namespace {

// An effect holds a reference to a texture set on it. For a default-pool texture that reference
// would make the reset fail, so the loss handling has to clear it, while managed textures may stay
// bound.
TEST_F(EffectTest, DeviceLossUnbindsDefaultPoolTexturesSoTheResetSucceeds) {
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(Device()->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                    nullptr),
            D3D_OK);
  Kovan_PC_Effect* fog = Find("Fog");
  fog->SetTexture("g_xTexture", target);
  fog->SetTexture("g_xWorldMatrix", target);  // not a texture: ignored
  Find("Skybox")->SetTexture("g_xTexture", Kovan_PC_GetDefaultTexture());
  // Gives up the test's own reference, which leaves the effect as the only holder. If it kept the
  // texture through the loss, the reset below would be refused.
  target->Release();
  EXPECT_TRUE(Kovan_PC_ResetDevice(true, false));
  IDirect3DBaseTexture9* bound = nullptr;
  fog->m_pxEffect->GetTexture(fog->m_pxEffect->GetParameterByName(nullptr, "g_xTexture"), &bound);
  EXPECT_EQ(bound, nullptr);
  ID3DXEffect* sky = Find("Skybox")->m_pxEffect;
  sky->GetTexture(sky->GetParameterByName(nullptr, "g_xTexture"), &bound);
  EXPECT_EQ(bound, Kovan_PC_GetDefaultTexture());  // managed: kept
  // GetTexture adds a reference for the caller, so it is given back here; the null result for
  // "Fog" had none to release.
  bound->Release();
}

}  // namespace
