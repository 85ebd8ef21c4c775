// Shader permutations (macros, compile once, cache) and the built-in shaders.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/render/Kovan_PC_Shaders.h"
#include "tests/render/render_fixture.h"

namespace {

// Exercises how a permutation word becomes a macro list, how the compiled code is cached, and how
// the built-in shader rows behave on a device. The word tests call the decoder alone and need no
// device; the ShaderTest cases run on RenderFixture. The two tests that compile from source write
// a small text under a temporary root, point the engine root at it and clear the permutation cache
// first, so a result can only come from that text. Counters, log messages and a hook show whether
// work was really done or skipped.
std::string Macro(const std::vector<Kovan_PC_ShaderMacro>& macros, const char* name) {
  for (const auto& macro : macros) {
    if (macro.name == name) return macro.definition;
  }
  return "(absent)";
}

// Only bit 28 is set. Both flags start false and must come back true, so a decoder that left them
// untouched would fail.
TEST(ShaderPermutation, SkinnedDeferredWordWithNoSwitches) {
  std::vector<Kovan_PC_ShaderMacro> macros;
  bool skinned = false;
  bool deferred = false;
  Kovan_PC_PixelShaderPermutation_GetMacros(0x10000000, &macros, &skinned, &deferred);
  EXPECT_TRUE(skinned);
  EXPECT_TRUE(deferred);
  ASSERT_EQ(macros.size(), 28u);
  EXPECT_EQ(macros.back().name, "NOT_EFFECT");
  // The bound i + 1 < size leaves out the last entry, NOT_EFFECT, which was checked by name. The
  // other 27 must read as off, which is "false" for a switch and "0" for a level.
  for (size_t i = 0; i + 1 < macros.size(); ++i) {
    EXPECT_TRUE(macros[i].definition == "false" || macros[i].definition == "0") << macros[i].name;
  }
}

TEST(ShaderPermutation, OnlyTheFirstFifteenTextureSwitchesAreOn) {
  std::vector<Kovan_PC_ShaderMacro> macros;
  bool skinned = true;
  bool deferred = true;
  // 0xFFFFF sets bits 0 to 19, bit 28 is clear and bit 29 is set. Both flags start true here and
  // must be written false.
  Kovan_PC_PixelShaderPermutation_GetMacros(0x000FFFFF | (1u << 29), &macros, &skinned, &deferred);
  EXPECT_FALSE(skinned);
  EXPECT_FALSE(deferred);
  // Entries 0 to 14 follow their bits, while entries 15 to 19 stay "false" although bits 15 to 19
  // are set in the word.
  for (size_t i = 0; i < 20; ++i)
    EXPECT_EQ(macros[i].definition, i < 15 ? "true" : "false") << macros[i].name;
}

struct LevelCase {
  uint32_t word;
  const char* diffuse;
  const char* metalicity;
};

class ShaderLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ShaderLevelTest, TwoBitLevels) {
  std::vector<Kovan_PC_ShaderMacro> macros;
  bool skinned = false;
  bool deferred = false;
  Kovan_PC_PixelShaderPermutation_GetMacros(GetParam().word, &macros, &skinned, &deferred);
  EXPECT_EQ(Macro(macros, "COLOURISE_DIFFUSE"), GetParam().diffuse);
  EXPECT_EQ(Macro(macros, "METALICITY"), GetParam().metalicity);
}

// Each level is a two-bit field, at bit 20 for the diffuse colourise and bit 24 for metalicity.
// The field value 1 gives "1" and 3 gives "2", but 2 gives "0", because the upper bit counts only
// when the lower one is set. The level is therefore not simply the number in the field.
INSTANTIATE_TEST_SUITE_P(Levels, ShaderLevelTest,
                         ::testing::Values(LevelCase{0, "0", "0"}, LevelCase{1u << 20, "1", "0"},
                                           LevelCase{3u << 20, "2", "0"}, LevelCase{2u << 20, "0", "0"},
                                           LevelCase{3u << 24, "0", "2"}));

class ShaderTest : public RenderFixture {};

TEST_F(ShaderTest, PermutationIsCompiledOnceAndCached) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "kovan_permutations";
  std::filesystem::create_directories(root / "Shaders");
  const std::filesystem::path source = root / "Shaders" / "Env_PS.ps";
  std::FILE* file = std::fopen(source.c_str(), "w");
  std::fputs("ps_3_0 kovan_routine env_material", file);
  std::fclose(file);
  // The temporary path is joined without a trailing separator, so one is added before it becomes
  // the engine root.
  const std::string rootText = root.string() + "/";
  Kovan_PC_Effect_SetEngineRoot(rootText.c_str());
  // Drops results kept from earlier tests, so that the next request has to read the source just
  // written.
  Kovan_PC_PixelShaderPermutation_ClearCache();
  const void* code = nullptr;
  uint32_t size = 0;
  Kovan_PC_PixelShaderPermutation_Get(0x5, &code, &size);
  ASSERT_NE(code, nullptr);
  EXPECT_GT(size, 0u);
  std::filesystem::remove(source);  // a second request must not compile again
  const void* again = nullptr;
  // The size pointer may be null when only the code is wanted. Getting the same pointer with the
  // source file gone proves that the cache answered.
  Kovan_PC_PixelShaderPermutation_Get(0x5, &again, nullptr);
  EXPECT_EQ(again, code);
  // A failed compile stays cached as failed.
  Kovan_GfxLog_Clear();
  // Word 0x7 has not been requested since the cache was cleared and its source is gone, so the
  // compile fails. It logs one message and overwrites the old pointer in code with null.
  Kovan_PC_PixelShaderPermutation_Get(0x7, &code, &size);
  EXPECT_EQ(code, nullptr);
  EXPECT_EQ(Kovan_GfxLog_Messages().size(), 1u);
  // The message count stays at 1, which shows that the failure was remembered and no second
  // compile was tried.
  Kovan_PC_PixelShaderPermutation_Get(0x7, &code, &size);
  EXPECT_EQ(Kovan_GfxLog_Messages().size(), 1u);
  Kovan_PC_PixelShaderPermutation_ClearCache();
  std::filesystem::remove_all(root);
}

TEST_F(ShaderTest, ShaderModelThreeRowsNeedAShaderModelThreeDevice) {
  // The capability is lowered before the device is created, so the built-in rows are made under
  // shader model 2.0.
  Kovan_Gfx_GetControl().caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  for (int32_t row = 0; row < Kovan_PC_PixelShaderCount; ++row) {
    // Comparing two truth values checks both directions: row 23 must have a shader and row 24 must
    // not.
    EXPECT_EQ(Kovan_PC_GetBuiltinPixelShader(row) == nullptr, row >= 24) << row;
  }
}

TEST_F(ShaderTest, IdenticalVertexRowsAreSeparateObjectsWithOneDeclaration) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  for (int32_t row = 0; row < Kovan_PC_VertexShaderCount; ++row)
    EXPECT_NE(Kovan_PC_GetBuiltinVertexShader(row), nullptr);
  // Rows 33, 34 and 35 each keep their own shader object, yet 33 and 35 share a declaration index.
  // Sharing is also why the declaration count ends below the number of vertex shader rows.
  EXPECT_NE(Kovan_PC_GetBuiltinVertexShader(33), Kovan_PC_GetBuiltinVertexShader(34));
  EXPECT_NE(Kovan_PC_GetBuiltinVertexShader(34), Kovan_PC_GetBuiltinVertexShader(35));
  EXPECT_EQ(Kovan_PC_GetBuiltinVertexShaderDeclaration(33), Kovan_PC_GetBuiltinVertexShaderDeclaration(35));
  EXPECT_EQ(Kovan_PC_GetBuiltinVertexShaderDeclaration(0), Kovan_PC_GetBuiltinVertexShaderDeclaration(1));
  EXPECT_LT(Kovan_PC_GetVertexDeclarationCount(), Kovan_PC_VertexShaderCount);
}

TEST_F(ShaderTest, PixelShaderSelectionSkipsRepeatsButNotNone) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  // A reference, so later reads see the live counter; start holds the value to compare with.
  uint64_t& sets = Kovan_Gfx_GetControl().shaderSets;
  const uint64_t start = sets;
  Kovan_PC_SetPixelShader(12);
  Kovan_PC_SetPixelShader(12);
  EXPECT_EQ(sets, start + 1);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_SetPixelShader(-1);
  // Shader 12 counted once for two calls, but each call with -1 counts, giving 1 + 2 = 3.
  EXPECT_EQ(sets, start + 3);
}

TEST_F(ShaderTest, RegisterDeclarationMatchesFieldByField) {
  const D3DVERTEXELEMENT9 a[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
  // Differs from a only in the last field, the usage index, so a match that ignored this field
  // would wrongly return the first index.
  const D3DVERTEXELEMENT9 b[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 1}, D3DDECL_END};
  const int32_t first = Kovan_PC_RegisterVertexDeclaration(a);
  EXPECT_EQ(Kovan_PC_RegisterVertexDeclaration(a), first);
  EXPECT_NE(Kovan_PC_RegisterVertexDeclaration(b), first);
}

TEST(ShaderText, OnlyRoutineTextsAreAccepted) {
  Kovan_GfxLog_SetEcho(false);
  const char* const accepted[] = {"ps.1.1 kovan_routine a", "vs_3_0  kovan_routine  name\n"};
  // In order: real assembly, HLSL source, an unknown version, a word after the name, and empty
  // text. The accepted texts show that dots or underscores in the version, repeated spaces and a
  // final newline are fine.
  const char* const refused[] = {"ps.1.1\nmov r0, t0", "float4 main() : COLOR { return 0; }",
                                 "ps.9.9 kovan_routine a", "ps.1.1 kovan_routine a extra", ""};
  for (const char* text : accepted) {
    ID3DXBuffer* code = nullptr;
    EXPECT_EQ(
        D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, &code, nullptr),
        D3D_OK)
        << text;
    // The caller owns the returned buffer and has to release it.
    if (code != nullptr) code->Release();
  }
  for (const char* text : refused) {
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_EQ(
        D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, &code, &errors),
        E_FAIL)
        << text;
    // A refusal must leave the code pointer null and still hand back an error buffer, which the
    // caller releases as well.
    EXPECT_EQ(code, nullptr);
    ASSERT_NE(errors, nullptr);
    errors->Release();
  }
  Kovan_GfxLog_SetEcho(true);
}

}  // namespace

namespace {

// The hook below captures nothing, so it passes the word it was given to the test through this
// global.
uint32_t g_recompiledWord = 0;

TEST_F(ShaderTest, LoadingFromSourceRecompilesCachedPermutationsAfterAReset) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "kovan_recompile";
  std::filesystem::create_directories(root / "Shaders");
  // Bit 28 of the word requested below selects the skin source; word 0x5 in the caching test was
  // compiled from Env_PS.ps instead.
  std::FILE* file = std::fopen((root / "Shaders" / "Skin_PS.ps").c_str(), "w");
  std::fputs("ps_3_0 kovan_routine skin_material", file);
  std::fclose(file);
  const std::string rootText = root.string() + "/";
  Kovan_PC_Effect_SetEngineRoot(rootText.c_str());
  Kovan_PC_PixelShaderPermutation_ClearCache();
  g_recompiledWord = 0;
  Kovan_PC_PixelShaderPermutation_SetRecompiledHook(
      [](uint32_t word, const void*, uint32_t) { g_recompiledWord = word; });
  const void* code = nullptr;
  Kovan_PC_PixelShaderPermutation_Get(0x10000001, &code, nullptr);
  ASSERT_NE(code, nullptr);
  // The source file has to exist until after this reset, because the cached word is compiled from
  // it again here.
  EXPECT_TRUE(Kovan_PC_ResetDevice(true, false));
  EXPECT_EQ(g_recompiledWord, 0x10000001u);
  // The hook, the source roots and the cache outlive the test, so they are put back before the
  // files are removed.
  Kovan_PC_PixelShaderPermutation_SetRecompiledHook(nullptr);
  Kovan_PC_Effect_ClearSourceRoots();
  Kovan_PC_PixelShaderPermutation_ClearCache();
  std::filesystem::remove_all(root);
}

}  // namespace
