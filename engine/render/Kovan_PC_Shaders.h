#pragma once
// Shader permutations of the material pixel shaders (compiled once per permutation word
// and cached) and the built-in shaders: 28 pixel and 39 vertex shaders, each vertex
// shader with a declaration from a shared table, created together, released together
// and selected by index with a small cache.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "platform/gfx/Kovan_D3DX9Shader.h"

constexpr int32_t Kovan_PC_PixelShaderCount = 28;
constexpr int32_t Kovan_PC_VertexShaderCount = 39;
constexpr int32_t Kovan_PC_MaxVertexDeclarations = 78;

// ---- Permutations

struct Kovan_PC_ShaderMacro {
  std::string name;
  std::string definition;  // empty: defined without a value
};

void Kovan_PC_PixelShaderPermutation_GetMacros(uint32_t word, std::vector<Kovan_PC_ShaderMacro>* macros,
                                               bool* skinned, bool* deferred);
ID3DXBuffer* Kovan_PC_PixelShaderPermutation_Compile(const std::vector<Kovan_PC_ShaderMacro>& macros,
                                                     bool skinned, bool deferred);
void Kovan_PC_PixelShaderPermutation_Get(uint32_t word, const void** code, uint32_t* size);
void Kovan_PC_PixelShaderPermutation_Recompile(uint32_t word, ID3DXBuffer** buffer);
void Kovan_PC_PixelShaderPermutation_SetAutoRecompile(bool on);
// Lighting's material code is told of every recompiled permutation.
using Kovan_PC_PermutationRecompiledFn = void (*)(uint32_t word, const void* code, uint32_t size);
void Kovan_PC_PixelShaderPermutation_SetRecompiledHook(Kovan_PC_PermutationRecompiledFn hook);
// Frees every cached permutation (program exit and tests).
void Kovan_PC_PixelShaderPermutation_ClearCache();

class Kovan_PC_PixelShaderCache {
 public:
  ~Kovan_PC_PixelShaderCache();
  // The entry of the word; `isNew` reports a word seen for the first time. Null while
  // the map is walked (nothing is inserted then).
  ID3DXBuffer** FindOrInsert(uint32_t word, bool* isNew);
  Kovan_TreeMap<ID3DXBuffer*>& Map() { return m_xMap; }
  bool m_bAutoRecompile = false;

 private:
  Kovan_TreeMap<ID3DXBuffer*> m_xMap;
};

Kovan_PC_PixelShaderCache& Kovan_PC_GetPixelShaderCache();

// ---- Built-in shaders

// One row of the built-in tables (texts, versions and declarations in Kovan_PC_BuiltinShaderTable).
struct Kovan_PC_PixelShaderRow {
  const char* text;
  float version;
  int32_t kind;  // 0 assembly, 1 HLSL
  const char* entry;
};
struct Kovan_PC_VertexShaderRow {
  const char* text;
  int32_t declaration;
  float version;
  int32_t kind;
  const char* entry;
};

int32_t Kovan_PC_RegisterVertexDeclaration(const D3DVERTEXELEMENT9* elements);
int32_t Kovan_PC_GetVertexDeclarationCount();

void Kovan_PC_CreateBuiltinShaders();
void Kovan_PC_ReleaseBuiltinShaders();
void Kovan_PC_InitBuiltinShaders();
void Kovan_PC_ShutdownBuiltinShaders();
bool Kovan_PC_BuiltinShadersCreated();
IDirect3DPixelShader9* Kovan_PC_GetBuiltinPixelShader(int32_t index);
IDirect3DVertexShader9* Kovan_PC_GetBuiltinVertexShader(int32_t index);
int32_t Kovan_PC_GetBuiltinVertexShaderDeclaration(int32_t index);
IDirect3DVertexDeclaration9* Kovan_PC_GetBuiltinDeclaration(int32_t index);

void Kovan_PC_SetPixelShader(int32_t index);
void Kovan_PC_SetVertexShader(int32_t index);
void Kovan_PC_SetVertexDeclaration(int32_t index);
void Kovan_PC_SetFixedFunctionFVF(DWORD fvf);
void Kovan_PC_SetVertexShaderConstants(uint32_t first, const float* data, uint32_t count);

// The 28 pixel and 39 vertex rows (filled by the built-in table at start-up).
const Kovan_PC_PixelShaderRow* Kovan_PC_GetPixelShaderRows();
const Kovan_PC_VertexShaderRow* Kovan_PC_GetVertexShaderRows();
