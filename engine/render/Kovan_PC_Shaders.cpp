/*
 * Keeps two sets of Direct3D 9 shaders: material pixel shaders compiled on demand from a 32-bit
 * word, and tables of built-in shaders picked by index. A permutation word is turned into macros
 * plus a skinned and a deferred flag, compiled, and its bytecode kept in a process-wide cache that
 * a device reset can rebuild. The built-in side creates its shaders and declarations together once
 * a device exists, and the pixel and vertex shader setters trigger that on first use. The setters
 * share a record of the current selection, so code that binds shaders or declarations on the
 * device directly can make it stale.
 */
#include "engine/render/Kovan_PC_Shaders.h"

#include <cstring>

#include "engine/render/Kovan_PC_BuiltinShaderTable.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderStates.h"

namespace {

// The counts double as the "none" values. They lie one past the last valid index, so the range
// checks in the getters for device objects turn them into null.
constexpr int32_t kNoVertexShader = Kovan_PC_VertexShaderCount;
constexpr int32_t kNoPixelShader = Kovan_PC_PixelShaderCount;
constexpr int32_t kNoDeclaration = Kovan_PC_MaxVertexDeclarations;
constexpr uint32_t kTextureUsageBits = 20;
constexpr uint32_t kMaxTextureSwitches = 15;

// The position in this array is the bit number in the permutation word, so reordering it changes
// what existing words compile to.
const char* const kTextureMacros[kTextureUsageBits] = {
    "USE_ALBEDO_1",
    "USE_ALBEDO_2",
    "USE_NORMAL_1",
    "USE_NORMAL_2",
    "USE_SPECULAR_1",
    "USE_SPECULAR_2",
    "USE_TRANSPARENCY_1",
    "USE_TRANSPARENCY_2",
    "USE_SELFILLUMINATION_1",
    "USE_SELFILLUMINATION_2",
    "USE_ENVIRONMENT_1",
    "USE_ENVIRONMENT_2",
    "USE_REFLECTIVITY_1",
    "USE_REFLECTIVITY_2",
    "USE_PARALLAX_1",
    "USE_PARALLAX_2",
    "USE_ALBEDO_DETAIL_MAP_1",
    "USE_ALBEDO_DETAIL_MAP_2",
    "USE_NORMAL_DETAIL_MAP_1",
    "USE_NORMAL_DETAIL_MAP_2",
};

// The declaration lists and their count survive a release, while the device objects do not.
// Indices handed out earlier therefore stay valid when everything is created again.
struct BuiltinShaders {
  std::vector<D3DVERTEXELEMENT9> declarationLists[Kovan_PC_MaxVertexDeclarations];
  int32_t declarationCount = 0;
  IDirect3DPixelShader9* pixelShaders[Kovan_PC_PixelShaderCount] = {};
  IDirect3DVertexShader9* vertexShaders[Kovan_PC_VertexShaderCount] = {};
  // Indexed by vertex shader row. After creation it holds 78 for a row whose code was not built.
  int32_t vertexDeclarationIndex[Kovan_PC_VertexShaderCount] = {};
  IDirect3DVertexDeclaration9* declarations[Kovan_PC_MaxVertexDeclarations] = {};
  bool created = false;
  int32_t currentVertex = kNoVertexShader;
  int32_t currentPixel = kNoPixelShader;
  int32_t currentDeclaration = kNoDeclaration;
};

// Constructed on the first call, so a declaration registered during static initialisation still
// finds it ready.
BuiltinShaders& Builtins() {
  static BuiltinShaders builtins;
  return builtins;
}

Kovan_PC_PermutationRecompiledFn g_pfnRecompiled = nullptr;

bool SameElement(const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
  return a.Stream == b.Stream && a.Offset == b.Offset && a.Type == b.Type && a.Method == b.Method &&
         a.Usage == b.Usage && a.UsageIndex == b.UsageIndex;
}

// Rounds a row's version down to a known profile: 2.5 gives ps_2_0 or vs_2_0. A pixel version
// below 2 gives null, which does no harm to assembled rows, because BuildRow passes the profile to
// the HLSL compiler alone.
const char* Profile(float version, bool pixel) {
  if (version >= 3.0f) return pixel ? "ps_3_0" : "vs_3_0";
  if (version >= 2.0f) return pixel ? "ps_2_0" : "vs_2_0";
  if (!pixel && version >= 1.1f) return "vs_1_1";
  return nullptr;
}

// Assembles (kind 0) or compiles (kind 1) a row's text; null on failure.
ID3DXBuffer* BuildRow(const char* text, int32_t kind, const char* entry, const char* profile) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  const UINT length = static_cast<UINT>(std::strlen(text));
  const HRESULT result = kind == 0 ? D3DXAssembleShader(text, length, nullptr, nullptr, 0, &code, &errors)
                                   : D3DXCompileShader(text, length, nullptr, nullptr, entry, profile, 0,
                                                       &code, &errors, nullptr);
  // Messages can come back even when the build succeeds, so this buffer is released whatever the
  // result.
  if (errors != nullptr) errors->Release();
  if (FAILED(result) && code != nullptr) {
    code->Release();
    code = nullptr;
  }
  return code;
}

// Runs as a device reset callback. Entries whose earlier compile failed are still in the map as
// null and get another try here.
bool RecompileAll(void*) {
  Kovan_PC_PixelShaderCache& cache = Kovan_PC_GetPixelShaderCache();
  cache.Map().ForEach([](uint32_t word, ID3DXBuffer** buffer) {
    Kovan_PC_PixelShaderPermutation_Recompile(word, buffer);
    return true;
  });
  return true;
}

}  // namespace

// ---- Permutations

void Kovan_PC_PixelShaderPermutation_GetMacros(uint32_t word, std::vector<Kovan_PC_ShaderMacro>* macros,
                                               bool* skinned, bool* deferred) {
  // The caller's vector is emptied first. A word then yields the same 28 macro names in the same
  // order, and only their values differ.
  macros->clear();
  uint32_t switchesOn = 0;
  for (uint32_t bit = 0; bit < kTextureUsageBits; ++bit) {
    const bool set = (word & (1u << bit)) != 0;
    // Bits are taken from low to high and the first 15 set ones win. With bits 0 to 16 all set,
    // bits 15 and 16 still get a macro, but as "false".
    const bool defined = set && switchesOn < kMaxTextureSwitches;
    if (defined) ++switchesOn;
    macros->push_back({kTextureMacros[bit], defined ? "true" : "false"});
  }
  // Reads a two-bit level whose low bit is the enable: low clear gives 0 whatever the high bit
  // holds, low alone gives 1, both give 2. At bit 20, 0x00300000 gives "2" but 0x00200000 gives
  // "0".
  auto level = [word](uint32_t bit) {
    return (word & (1u << bit)) == 0 ? "0" : (word & (2u << bit)) != 0 ? "2" : "1";
  };
  auto truth = [word](uint32_t bit) { return (word & (1u << bit)) != 0 ? "true" : "false"; };
  macros->push_back({"COLOURISE_DIFFUSE", level(20)});
  macros->push_back({"COLOURISE_SPECULAR", level(22)});
  macros->push_back({"METALICITY", level(24)});
  macros->push_back({"BLEND_INTO_ALBEDO", truth(26)});
  macros->push_back({"IGNORE_SPECULAR", truth(27)});
  macros->push_back({"USE_SELFILLUMINATION_GRAPH", truth(30)});
  macros->push_back({"USE_REFRACTION", truth(31)});
  // Bits 28 and 29 become flags instead of macros, since they pick the source file and the entry
  // point. Bit 29 is inverted: a word of 0 asks for the unskinned, deferred shader.
  macros->push_back({"NOT_EFFECT", ""});
  *skinned = (word & (1u << 28)) != 0;
  *deferred = (word & (1u << 29)) == 0;
}

ID3DXBuffer* Kovan_PC_PixelShaderPermutation_Compile(const std::vector<Kovan_PC_ShaderMacro>& macros,
                                                     bool skinned, bool deferred) {
  // The entries borrow the strings inside `macros`, which must stay unchanged until the compile
  // call returns.
  std::vector<D3DXMACRO> list;
  for (const Kovan_PC_ShaderMacro& macro : macros)
    list.push_back({macro.name.c_str(), macro.definition.c_str()});
  // D3DX finds the end of the macro array by this null pair.
  list.push_back({nullptr, nullptr});
  const std::string path =
      std::string(Kovan_PC_Effect_GetEngineRoot()) + "Shaders/" + (skinned ? "Skin_PS.ps" : "Env_PS.ps");
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  const HRESULT result = D3DXCompileShaderFromFileA(path.c_str(), list.data(), nullptr,
                                                    deferred ? "PShader_Deferred" : "PShader_Forward",
                                                    "ps_3_0", 0, &code, &errors, nullptr);
  if (errors != nullptr) errors->Release();
  if (FAILED(result)) Kovan_PC_Release(code);
  return code;
}

// The map holds plain pointers, so the buffers have to be released by hand before it goes away.
Kovan_PC_PixelShaderCache::~Kovan_PC_PixelShaderCache() {
  m_xMap.ForEach([](uint32_t, ID3DXBuffer** buffer) {
    Kovan_PC_Release(*buffer);
    return true;
  });
}

// Find runs first, so `isNew` turns true just when this call added the entry. A new entry holds
// null until the caller fills it.
ID3DXBuffer** Kovan_PC_PixelShaderCache::FindOrInsert(uint32_t word, bool* isNew) {
  *isNew = false;
  if (ID3DXBuffer** found = m_xMap.Find(word)) return found;
  ID3DXBuffer** inserted = m_xMap.Insert(word, nullptr);
  *isNew = inserted != nullptr;
  return inserted;
}

Kovan_PC_PixelShaderCache& Kovan_PC_GetPixelShaderCache() {
  static Kovan_PC_PixelShaderCache cache;
  return cache;
}

// The returned code points into the cached buffer and belongs to the cache, so a later recompile
// of the word or a clearing of the cache ends its life. Both outputs are optional and are zeroed
// before any early return.
void Kovan_PC_PixelShaderPermutation_Get(uint32_t word, const void** code, uint32_t* size) {
  if (code != nullptr) *code = nullptr;
  if (size != nullptr) *size = 0;
  bool isNew = false;
  ID3DXBuffer** entry = Kovan_PC_GetPixelShaderCache().FindOrInsert(word, &isNew);
  if (entry == nullptr) return;
  // Compiles once per word, whether it works or not. A failure leaves null in the entry, and later
  // calls return null code without trying again until a recompile or a clear.
  if (isNew) {
    std::vector<Kovan_PC_ShaderMacro> macros;
    bool skinned = false;
    bool deferred = false;
    Kovan_PC_PixelShaderPermutation_GetMacros(word, &macros, &skinned, &deferred);
    *entry = Kovan_PC_PixelShaderPermutation_Compile(macros, skinned, deferred);
  }
  if (*entry == nullptr) return;
  if (code != nullptr) *code = (*entry)->GetBufferPointer();
  if (size != nullptr) *size = (*entry)->GetBufferSize();
}

void Kovan_PC_PixelShaderPermutation_Recompile(uint32_t word, ID3DXBuffer** buffer) {
  // The old buffer goes before the new compile. A failure thus leaves the entry null instead of
  // keeping the earlier code, and pointers that Get returned for this word must not be used from
  // here on.
  Kovan_PC_Release(*buffer);
  std::vector<Kovan_PC_ShaderMacro> macros;
  bool skinned = false;
  bool deferred = false;
  Kovan_PC_PixelShaderPermutation_GetMacros(word, &macros, &skinned, &deferred);
  *buffer = Kovan_PC_PixelShaderPermutation_Compile(macros, skinned, deferred);
  // The hook hears of successful builds alone. It receives the new pointer, so a listener can
  // replace one it took from the old buffer.
  if (*buffer != nullptr && g_pfnRecompiled != nullptr) {
    g_pfnRecompiled(word, (*buffer)->GetBufferPointer(), (*buffer)->GetBufferSize());
  }
}

void Kovan_PC_PixelShaderPermutation_SetAutoRecompile(bool on) {
  Kovan_PC_PixelShaderCache& cache = Kovan_PC_GetPixelShaderCache();
  // Leaving when nothing changes keeps registration paired: switching on twice adds one callback,
  // and switching off twice removes one.
  if (cache.m_bAutoRecompile == on) return;
  cache.m_bAutoRecompile = on;
  if (on) {
    Kovan_PC_AddDeviceResetCallback(RecompileAll, nullptr);
  } else {
    Kovan_PC_RemoveDeviceResetCallback(RecompileAll, nullptr);
  }
}

void Kovan_PC_PixelShaderPermutation_SetRecompiledHook(Kovan_PC_PermutationRecompiledFn hook) {
  g_pfnRecompiled = hook;
}

void Kovan_PC_PixelShaderPermutation_ClearCache() {
  Kovan_TreeMap<ID3DXBuffer*>& map = Kovan_PC_GetPixelShaderCache().Map();
  // Released before the map is emptied, since clearing first would lose the pointers. A word asked
  // for afterwards counts as new and is compiled again.
  map.ForEach([](uint32_t, ID3DXBuffer** buffer) {
    Kovan_PC_Release(*buffer);
    return true;
  });
  map.Clear();
}

// ---- Built-in shaders

int32_t Kovan_PC_RegisterVertexDeclaration(const D3DVERTEXELEMENT9* elements) {
  // The terminator is left out of the stored list and added back when the device object is
  // created.
  std::vector<D3DVERTEXELEMENT9> list;
  for (uint32_t i = 0; elements[i].Stream != 0xFF && i < Kovan_D3D_MaxDeclElements; ++i)
    list.push_back(elements[i]);
  BuiltinShaders& b = Builtins();
  for (int32_t index = 0; index < b.declarationCount; ++index) {
    const std::vector<D3DVERTEXELEMENT9>& known = b.declarationLists[index];
    // Element order counts: the same elements in another order take a new slot.
    if (known.size() == list.size() && std::equal(known.begin(), known.end(), list.begin(), SameElement))
      return index;
  }
  // A full table yields 78, the same value that means no declaration.
  if (b.declarationCount == Kovan_PC_MaxVertexDeclarations) return kNoDeclaration;
  b.declarationLists[b.declarationCount] = list;
  return b.declarationCount++;
}

int32_t Kovan_PC_GetVertexDeclarationCount() { return Builtins().declarationCount; }

const Kovan_PC_PixelShaderRow* Kovan_PC_GetPixelShaderRows() {
  Kovan_PC_BuiltinShaderTable_Init();
  return Kovan_PC_BuiltinShaderTable_PixelRows();
}

const Kovan_PC_VertexShaderRow* Kovan_PC_GetVertexShaderRows() {
  Kovan_PC_BuiltinShaderTable_Init();
  return Kovan_PC_BuiltinShaderTable_VertexRows();
}

void Kovan_PC_CreateBuiltinShaders() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // Without a device nothing is marked as created, so a later shader selection tries again.
  if (device == nullptr) return;
  const Kovan_PC_PixelShaderRow* pixelRows = Kovan_PC_GetPixelShaderRows();
  const Kovan_PC_VertexShaderRow* vertexRows = Kovan_PC_GetVertexShaderRows();
  BuiltinShaders& b = Builtins();
  b.currentVertex = kNoVertexShader;
  b.currentDeclaration = kNoDeclaration;
  b.currentPixel = kNoPixelShader;
  // Set before any shader is built, so a row that fails stays null and is not retried on each
  // selection.
  b.created = true;
  const float pixelVersion = Kovan_PC_GetDeviceCaps().m_fPixelShaderVersion;
  for (int32_t row = 0; row < Kovan_PC_PixelShaderCount; ++row) {
    const Kovan_PC_PixelShaderRow& r = pixelRows[row];
    b.pixelShaders[row] = nullptr;
    // The small margin absorbs float rounding: on a 2.0 device a 2.0 row passes, while a 3.0 row
    // is skipped and its slot stays null.
    if (r.text == nullptr || r.version > pixelVersion + 1e-4f) continue;
    ID3DXBuffer* code = BuildRow(r.text, r.kind, r.entry, Profile(r.version, true));
    if (code == nullptr) continue;
    device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &b.pixelShaders[row]);
    code->Release();
  }
  // A list registered after this loop has an index but no device object until the next creation.
  for (int32_t index = 0; index < b.declarationCount; ++index) {
    std::vector<D3DVERTEXELEMENT9> list = b.declarationLists[index];
    list.push_back(D3DDECL_END);
    device->CreateVertexDeclaration(list.data(), &b.declarations[index]);
  }
  for (int32_t row = 0; row < Kovan_PC_VertexShaderCount; ++row) {
    const Kovan_PC_VertexShaderRow& r = vertexRows[row];
    b.vertexShaders[row] = nullptr;
    b.vertexDeclarationIndex[row] = kNoDeclaration;
    // Vertex rows are not held to the device's version, because SetVertexShader can switch to
    // software vertex processing for those above it.
    if (r.text == nullptr) continue;
    ID3DXBuffer* code = BuildRow(r.text, r.kind, r.entry, Profile(r.version, false));
    if (code == nullptr) continue;
    b.vertexDeclarationIndex[row] = r.declaration;
    device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &b.vertexShaders[row]);
    code->Release();
  }
}

void Kovan_PC_ReleaseBuiltinShaders() {
  BuiltinShaders& b = Builtins();
  if (b.created) {
    for (IDirect3DPixelShader9*& shader : b.pixelShaders) Kovan_PC_Release(shader);
    for (int32_t row = 0; row < Kovan_PC_VertexShaderCount; ++row) {
      Kovan_PC_Release(b.vertexShaders[row]);
      b.vertexDeclarationIndex[row] = kNoDeclaration;
    }
    for (IDirect3DVertexDeclaration9*& declaration : b.declarations) Kovan_PC_Release(declaration);
    b.currentVertex = kNoVertexShader;
    b.currentPixel = kNoPixelShader;
    b.currentDeclaration = kNoDeclaration;
  }
  // With the flag cleared, the next pixel or vertex shader selection builds everything again.
  b.created = false;
}

void Kovan_PC_InitBuiltinShaders() { Kovan_PC_CreateBuiltinShaders(); }
void Kovan_PC_ShutdownBuiltinShaders() { Kovan_PC_ReleaseBuiltinShaders(); }
bool Kovan_PC_BuiltinShadersCreated() { return Builtins().created; }

IDirect3DPixelShader9* Kovan_PC_GetBuiltinPixelShader(int32_t index) {
  return index >= 0 && index < Kovan_PC_PixelShaderCount ? Builtins().pixelShaders[index] : nullptr;
}

IDirect3DVertexShader9* Kovan_PC_GetBuiltinVertexShader(int32_t index) {
  return index >= 0 && index < Kovan_PC_VertexShaderCount ? Builtins().vertexShaders[index] : nullptr;
}

int32_t Kovan_PC_GetBuiltinVertexShaderDeclaration(int32_t index) {
  return index >= 0 && index < Kovan_PC_VertexShaderCount ? Builtins().vertexDeclarationIndex[index]
                                                          : kNoDeclaration;
}

IDirect3DVertexDeclaration9* Kovan_PC_GetBuiltinDeclaration(int32_t index) {
  return index >= 0 && index < Kovan_PC_MaxVertexDeclarations ? Builtins().declarations[index] : nullptr;
}

void Kovan_PC_SetPixelShader(int32_t index) {
  if (!Builtins().created) Kovan_PC_CreateBuiltinShaders();
  BuiltinShaders& b = Builtins();
  // Any index outside 0 to 27 becomes 28. Selecting 5 twice in a row reaches the device once,
  // while -1 binds null each time.
  const int32_t remembered = index < 0 || index >= Kovan_PC_PixelShaderCount ? kNoPixelShader : index;
  // "None" is remembered as 28 but always carried out, since fixed-function setup may
  // have left a shader bound without the cache knowing.
  if (index >= 0 && remembered == b.currentPixel) return;
  Kovan_PC_GetRenderStates().m_iCombinePreset = Kovan_PC_CombineShaders;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device != nullptr)
    device->SetPixelShader(remembered == kNoPixelShader ? nullptr : b.pixelShaders[remembered]);
  b.currentPixel = remembered;
}

void Kovan_PC_SetVertexShader(int32_t index) {
  if (!Builtins().created) Kovan_PC_CreateBuiltinShaders();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // A bad index returns before any device state is touched.
  if (device == nullptr || index < 0 || index >= Kovan_PC_VertexShaderCount) return;
  BuiltinShaders& b = Builtins();
  // Decided again on each call: a 3.0 row on a device with 2.0 vertex shaders turns software
  // processing on, and a 2.0 row turns it off.
  if (Kovan_PC_GetDeviceCaps().m_bHardwareTransformAndLight) {
    const float rowVersion = Kovan_PC_GetVertexShaderRows()[index].version;
    device->SetSoftwareVertexProcessing(rowVersion > Kovan_PC_GetDeviceCaps().m_fVertexShaderVersion + 1e-4f);
  }
  device->SetVertexShader(b.vertexShaders[index]);
  device->SetVertexDeclaration(Kovan_PC_GetBuiltinDeclaration(b.vertexDeclarationIndex[index]));
  b.currentVertex = index;
  // Recorded so that SetVertexDeclaration with this same index does nothing, while another index
  // still overrides the shader's own declaration.
  b.currentDeclaration = b.vertexDeclarationIndex[index];
}

void Kovan_PC_SetVertexDeclaration(int32_t index) {
  BuiltinShaders& b = Builtins();
  if (index == b.currentDeclaration) return;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // An index out of range, 78 included, binds null.
  if (device != nullptr) device->SetVertexDeclaration(Kovan_PC_GetBuiltinDeclaration(index));
  b.currentDeclaration = index;
}

void Kovan_PC_SetFixedFunctionFVF(DWORD fvf) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  // Undoes the software processing that an earlier SetVertexShader may have left on.
  if (Kovan_PC_GetDeviceCaps().m_bHardwareTransformAndLight) device->SetSoftwareVertexProcessing(0);
  device->SetVertexShader(nullptr);
  device->SetFVF(fvf);
  BuiltinShaders& b = Builtins();
  // SetFVF replaces the bound declaration, so the record of it is dropped. The pixel shader is not
  // unbound here; forgetting it makes the next selection of a real one reach the device.
  b.currentVertex = kNoVertexShader;
  b.currentPixel = kNoPixelShader;
  b.currentDeclaration = kNoDeclaration;
}

// `count` is in registers of four floats, so `data` must hold 4 x count values: first 6 with count
// 4 fills c6 to c9.
void Kovan_PC_SetVertexShaderConstants(uint32_t first, const float* data, uint32_t count) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device != nullptr) device->SetVertexShaderConstantF(first, data, count);
}
