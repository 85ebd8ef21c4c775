/*
 * Loads, finds and drives D3DX effects through wrappers held in one process-wide state.
 * Kovan_PC_Effect_CreateAll makes the shared effect and then one for each registration, from
 * embedded blobs or source files, all in one parameter pool. Drawing code makes an effect current,
 * runs its passes and ends it; the state remembers the begun effect and technique, so asking for
 * the same pair again does not restart it. Constants set on the shared effect reach the others
 * through the pool. After a device reset, source effects are reloaded before shared handles and
 * parameter sets are bound again.
 */
#include "engine/render/Kovan_PC_Effect.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/app/Kovan_AppCommandLine.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_BuiltinEffectBlobs.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"

namespace {

// The order is fixed: EffectState::sharedHandles uses the same indices, and
// Kovan_PC_Effect_SetSharedConstants writes index 0 as a matrix, 1 as a float, 2 as four floats
// and 3 as a bool.
const char* const kSharedHandleNames[4] = {"g_xViewProjectionMatrix", "g_fCurrentTime", "g_xCameraPosition",
                                           "g_bUseGammaCorrection"};

struct EffectState {
  ID3DXEffectPool* pool = nullptr;
  // Keyed by the hash of the name without regard to case. The wrappers are owned here, and
  // Kovan_PC_Effect_DestroyAll deletes them.
  Kovan_TreeMap<Kovan_PC_Effect*> map;
  // Kovan_PC_Effect_CreateAll points this at an entry of the map, so it is cleared and not deleted
  // on its own.
  Kovan_PC_Effect* shared = nullptr;
  D3DXHANDLE sharedHandles[4] = {};
  // The effect that has been begun and not yet ended, or null. currentTechnique has a meaning only
  // while this is set.
  Kovan_PC_Effect* current = nullptr;
  uint32_t currentTechnique = 0;
  // Read by Kovan_PC_Effect_CreateAll to choose files or blobs; changing it later does not alter
  // effects already made.
  bool loadFromSource = false;
  Kovan_String engineRoot;
  Kovan_String gameRoot;
  std::list<Kovan_PC_EffectParameterSet*> parameterSets;
  Kovan_PC_EffectRegistration* registrations = nullptr;
  bool builtinsLinked = false;
};

// The state is constructed at the first call, so code running during static initialisation can
// already use it.
EffectState& State() {
  static EffectState state;
  return state;
}

// The built-in effects of the table, linked at the head of the list in table order.
const char* const kBuiltinEffects[] = {
    "Env_ZPass",
    "Env_ZPassAABB",
    "Env_XRay",
    "Object_TextureAndLight",
    "Env_Water",
    "Env_Shadow",
    "Object_MaterialResponse",
    "ApplyShadows",
    "Object_Shadow",
    "Fog",
    "Skybox",
    "ApplyProjectedTexture_MaterialResponse",
    "FSFX_SM30_Bloom",
    "FSFX_ColourMap",
    "FSFX_SM30_DepthOfField",
    "FSFX_SM30_FishEye",
    "FSFX_SM30_DoubleVision",
    "FSFX_SM30_MotionBlur",
    "PFX_FastPath",
    "PFX_SlowPath",
    "Decals",
    "Coronas",
    "Lightshaft",
    "Bot_3D_Prelighting_Pass",
    "Bot_Billboard_Prelighting_Pass",
    "Bot_Imposter1_Prelighting_Pass",
    "Bot_Imposter2_Prelighting_Pass",
    "Bot_Imposter1_Interactive_Prelighting_Pass",
    "Bot_Imposter2_Interactive_Prelighting_Pass",
    "Carpet",
    "ApplyDeferredPhoton_MaterialResponse",
    "HDR",
};
constexpr size_t kBuiltinCount = sizeof(kBuiltinEffects) / sizeof(kBuiltinEffects[0]);
// The list links straight to these records, which works because they have static storage and never
// move.
Kovan_PC_EffectRegistration g_axBuiltinRegistrations[kBuiltinCount];

void LinkBuiltins() {
  EffectState& s = State();
  // A second pass would link the same records again and close the list into a loop.
  if (s.builtinsLinked) return;
  s.builtinsLinked = true;
  for (size_t i = 0; i < kBuiltinCount; ++i) {
    Kovan_PC_EffectRegistration& record = g_axBuiltinRegistrations[i];
    record.m_pcName = kBuiltinEffects[i];
    record.m_pBlob = Kovan_PC_BuiltinEffectBlob(kBuiltinEffects[i], &record.m_uBlobSize);
    // Each record goes in front of the last, so a walk meets the table backwards, HDR before
    // Env_ZPass.
    record.m_pxNext = s.registrations;
    s.registrations = &record;
  }
}

// Textures of the default pool would keep the device from resetting: unbind them.
void UnbindDefaultPoolTextures(void*) {
  State().map.ForEach([](uint32_t, Kovan_PC_Effect** slot) {
    ID3DXEffect* effect = (*slot)->m_pxEffect;
    // A wrapper stays in the map even when its D3DX effect could not be made, so null is an
    // expected case.
    if (effect == nullptr) return true;
    D3DXEFFECT_DESC desc;
    effect->GetDesc(&desc);
    for (UINT i = 0; i < desc.Parameters; ++i) {
      const D3DXHANDLE handle = effect->GetParameter(nullptr, i);
      D3DXPARAMETER_DESC parameter;
      if (FAILED(effect->GetParameterDesc(handle, &parameter)) ||
          !Kovan_GfxEffectForm_IsTextureType(parameter.Type)) {
        continue;
      }
      IDirect3DBaseTexture9* texture = nullptr;
      effect->GetTexture(handle, &texture);
      if (texture == nullptr) continue;
      IDirect3DSurface9* level = texture->Level(0, 0);
      // Managed textures survive a reset and keep their binding. When level 0 cannot be had, the
      // texture counts as not managed and is unbound too.
      const bool managed = level != nullptr && level->GetPool() == D3DPOOL_MANAGED;
      // GetTexture added a reference, which is given back here on both paths.
      texture->Release();
      if (!managed) effect->SetTexture(handle, nullptr);
    }
    return true;
  });
}

// Takes ownership of the wrapper. When the map returns null the wrapper is deleted here, so after
// false the caller must not touch its pointer.
bool Insert(uint32_t hash, Kovan_PC_Effect* effect) {
  if (State().map.Insert(hash, effect) != nullptr) return true;
  effect->Destroy();
  delete effect;
  return false;
}

// Reads a file whole; false when it is missing or short.
bool ReadWholeFile(const char* path, std::vector<char>* bytes) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  bytes->clear();
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
    bytes->insert(bytes->end(), chunk, chunk + got);
  // fread returns 0 at the end of the file and on an error alike, and ferror tells them apart. An
  // empty file therefore succeeds with no bytes.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// An empty prefix matches any text, so a caller has to rule out an empty root first, as
// EffectInclude::Open does.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (*text == '\0' || std::tolower(static_cast<unsigned char>(*text)) !=
                             std::tolower(static_cast<unsigned char>(*prefix))) {
      return false;
    }
  }
  return true;
}

// The include handler of source loads: names resolve under the game root, then the
// engine root; a name may not climb out of its root.
class EffectInclude : public ID3DXInclude {
 public:
  // Reduces the name to one relative to a root, then searches. With the engine root "D:/eng/",
  // both "D:/eng/Shaders/a.fxh" and a bare "a.fxh" become "Shaders/a.fxh".
  HRESULT Open(D3DXINCLUDE_TYPE, const char* fileName, const void*, const void** data, UINT* bytes) override {
    if (fileName == nullptr || data == nullptr || bytes == nullptr) return E_FAIL;
    const char* engineRoot = State().engineRoot.TextOrEmpty();
    const char* gameRoot = State().gameRoot.TextOrEmpty();
    std::string name = fileName;
    if (*engineRoot != '\0' && StartsWithNoCase(fileName, engineRoot)) {
      name = fileName + std::char_traits<char>::length(engineRoot);
    } else if (*gameRoot != '\0' && StartsWithNoCase(fileName, gameRoot)) {
      name = fileName + std::char_traits<char>::length(gameRoot);
    } else {
      name = "Shaders/" + name;
    }
    // Two dots in a row are refused wherever they stand, so a name such as "a..b.fxh" fails too.
    if (name.find("..") != std::string::npos) return E_FAIL;
    // The game root comes first even when the name began with the engine root, so a game file
    // takes the place of an engine file with the same relative name.
    for (const char* root : {gameRoot, engineRoot}) {
      if (*root == '\0') continue;
      const std::string path = std::string(root) + name;
      // A path over 256 characters only skips this root; the next one is still tried.
      if (path.size() > 256) continue;
      std::vector<char> content;
      if (!ReadWholeFile(path.c_str(), &content)) continue;
      // The extra byte holds a terminator that the reported size leaves out, and it keeps the
      // request above zero for an empty file. The block lives until D3DX calls Close, which must
      // free it with the matching aligned function.
      auto* buffer = static_cast<char*>(Kovan_AlignedAlloc16(content.size() + 1));
      if (buffer == nullptr) return E_FAIL;
      std::copy(content.begin(), content.end(), buffer);
      buffer[content.size()] = '\0';
      *data = buffer;
      *bytes = static_cast<UINT>(content.size());
      return S_OK;
    }
    return E_FAIL;
  }
  HRESULT Close(const void* data) override {
    Kovan_AlignedFree16(const_cast<void*>(data));
    return S_OK;
  }
};

// The by-name, cached and by-handle setters all end here. A missing effect or a null handle turns
// the call into a silent no-op, so callers need not know which parameters a shader declares.
template <typename Setter>
void WithHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, Setter set) {
  if (effect != nullptr && effect->m_pxEffect != nullptr && handle != nullptr)
    set(effect->m_pxEffect, handle);
}

// A name the effect lacks yields a null handle, which WithHandle skips. The wrapper itself must
// not be null, as it is dereferenced at once.
template <typename Setter>
void WithName(Kovan_PC_Effect* effect, const char* name, Setter set) {
  if (effect->m_pxEffect == nullptr) return;
  WithHandle(effect, effect->m_pxEffect->GetParameterByName(nullptr, name), set);
}

// Handles belong to one ID3DXEffect, so this has to run again whenever the shared effect is set or
// its D3DX object replaced. Without a shared effect, each handle becomes null.
void LookUpSharedHandles() {
  EffectState& s = State();
  for (int i = 0; i < 4; ++i) {
    s.sharedHandles[i] = s.shared != nullptr && s.shared->m_pxEffect != nullptr
                             ? s.shared->m_pxEffect->GetParameterByName(nullptr, kSharedHandleNames[i])
                             : nullptr;
  }
}

D3DXMATRIX DeviceViewProjection() {
  D3DXMATRIX view, projection, product;
  D3DXMatrixIdentity(&view);
  D3DXMatrixIdentity(&projection);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device != nullptr) {
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
  }
  // Direct3D transforms row vectors, so view stands to the left of projection. With no device, the
  // result is the identity matrix.
  return *D3DXMatrixMultiply(&product, &view, &projection);
}

}  // namespace

// ---- The wrapper

Kovan_PC_Effect::~Kovan_PC_Effect() { Destroy(); }

// The unloading hook runs first, while the D3DX effect is still alive for it to use. The technique
// handles came from that effect and go with it. A second call finds null pointers and does
// nothing.
void Kovan_PC_Effect::Release() {
  if (m_pxEffect != nullptr) {
    if (m_pfnUnloading != nullptr) m_pfnUnloading(this);
    m_pxEffect->Release();
    m_pxEffect = nullptr;
  }
  delete[] m_pxTechniques;
  m_pxTechniques = nullptr;
  m_uTechniqueCount = 0;
  m_uPassCount = 0;
}

void Kovan_PC_Effect::Destroy() {
  // The state must not keep a pointer to a wrapper that is about to go. The pointer is only
  // dropped; End is not called.
  if (State().current == this) State().current = nullptr;
  Release();
  m_xHandleCache.Clear();
  m_xSourcePath.Clear();
}

// Takes over the caller's reference to a non-null effect and releases the one held before. The
// handle cache is not cleared, so code that swaps the effect has to do that, as
// Kovan_PC_Effect_OnDeviceReset does.
void Kovan_PC_Effect::Adopt(ID3DXEffect* effect) {
  Release();
  m_pxEffect = effect;
  if (m_pcName != nullptr) m_pxEffect->SetLogName(m_pcName);
  D3DXEFFECT_DESC desc;
  m_pxEffect->GetDesc(&desc);
  m_uTechniqueCount = desc.Techniques;
  m_pxTechniques = new D3DXHANDLE[m_uTechniqueCount > 0 ? m_uTechniqueCount : 1];
  // Stored by index, so that Begin can take a plain technique number.
  for (uint32_t i = 0; i < m_uTechniqueCount; ++i) m_pxTechniques[i] = m_pxEffect->GetTechnique(i);
}

bool Kovan_PC_Effect::LoadFromSource() {
  EffectState& s = State();
  EffectInclude include;
  const D3DXMACRO noMacros[] = {{nullptr, nullptr}};
  ID3DXEffect* created = nullptr;
  for (const Kovan_String* root : {&s.gameRoot, &s.engineRoot}) {
    // The game root is tried first, and the engine root only when that created nothing.
    if (root->IsEmpty() || created != nullptr) continue;
    std::string path = std::string(root->Text()) + m_xSourcePath.TextOrEmpty();
    ID3DXBuffer* errors = nullptr;
    D3DXCreateEffectFromFileA(Kovan_PC_GetD3DDevice(), path.c_str(), noMacros, &include, 0, s.pool, &created,
                              &errors);
    if (errors != nullptr) errors->Release();
  }
  // When neither root gives an effect, the one held before stays in use. The loaded hook runs in
  // both cases, so it may find m_pxEffect null.
  if (created != nullptr) Adopt(created);
  if (m_pfnLoaded != nullptr) m_pfnLoaded(this);
  return created != nullptr;
}

void Kovan_PC_Effect::Begin(bool saveState, uint32_t technique) {
  // Set ahead of the null test, so the preset changes even for a wrapper without an effect.
  Kovan_PC_GetRenderStates().m_iCombinePreset = Kovan_PC_CombineShaders;
  if (m_pxEffect == nullptr) return;
  // An index out of range leaves the technique that was selected before. With 2 techniques, only 0
  // and 1 select anything.
  if (technique < m_uTechniqueCount) m_pxEffect->SetTechnique(m_pxTechniques[technique]);
  UINT passes = 0;
  // When saveState is false, D3DX does not restore device state at End, so what the passes changed
  // stays changed.
  m_pxEffect->Begin(&passes, saveState ? 0 : D3DXFX_DONOTSAVESTATE);
  m_uPassCount = passes;
}

void Kovan_PC_Effect::BeginPass(uint32_t pass) {
  if (m_pxEffect != nullptr) m_pxEffect->BeginPass(pass);
}

void Kovan_PC_Effect::EndPass() {
  if (m_pxEffect != nullptr) m_pxEffect->EndPass();
}

void Kovan_PC_Effect::End() {
  if (m_pxEffect != nullptr) m_pxEffect->End();
  // A pass count of zero makes DrawPasses and Kovan_PC_EffectPassScope::Begin do nothing until the
  // next Begin.
  m_uPassCount = 0;
}

namespace {
// Runs `draw` once per pass of the begun technique, committing when the callback asks.
template <typename Draw>
void DrawPasses(Kovan_PC_Effect& effect, Kovan_PC_PassCallback callback, Draw draw) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (effect.m_pxEffect == nullptr || device == nullptr) return;
  for (uint32_t pass = 0; pass < effect.m_uPassCount; ++pass) {
    effect.m_pxEffect->BeginPass(pass);
    // D3DX sends parameters to the device in BeginPass. Values the callback changes after that
    // reach the draw only through CommitChanges, so the callback returns true when it has set
    // some.
    if (callback != nullptr && callback(pass)) effect.m_pxEffect->CommitChanges();
    draw(device);
    effect.m_pxEffect->EndPass();
  }
}
}  // namespace

void Kovan_PC_Effect::DrawIndexedAllPasses(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex,
                                           uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount,
                                           Kovan_PC_PassCallback callback) {
  DrawPasses(*this, callback, [&](IDirect3DDevice9* device) {
    device->DrawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
  });
}

void Kovan_PC_Effect::DrawAllPasses(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount,
                                    Kovan_PC_PassCallback callback) {
  DrawPasses(*this, callback,
             [&](IDirect3DDevice9* device) { device->DrawPrimitive(type, startVertex, primitiveCount); });
}

// The setters by name search the effect at each call; the cached ones below search once per name.
void Kovan_PC_Effect::SetValue(const char* name, const void* data, uint32_t bytes) {
  WithName(this, name, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetValue(h, data, bytes); });
}
void Kovan_PC_Effect::SetBool(const char* name, bool value) {
  WithName(this, name, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetBool(h, value ? 1 : 0); });
}
void Kovan_PC_Effect::SetInt(const char* name, int32_t value) {
  WithName(this, name, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetInt(h, value); });
}
void Kovan_PC_Effect::SetFloat(const char* name, float value) {
  WithName(this, name, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetFloat(h, value); });
}
void Kovan_PC_Effect::SetVector(const char* name, const D3DXVECTOR4& value) {
  WithName(this, name, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetVector(h, &value); });
}
void Kovan_PC_Effect::SetMatrix(const char* name, const D3DXMATRIX& value) {
  WithName(this, name, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetMatrix(h, &value); });
}
void Kovan_PC_Effect::SetTexture(const char* name, IDirect3DBaseTexture9* texture) {
  WithName(this, name, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetTexture(h, texture); });
}

// The hash alone is the key and the name is read only on a miss, so the two must belong together.
// A null result is stored as well, so a missing parameter is searched for only once until the
// cache is cleared.
D3DXHANDLE Kovan_PC_Effect::CachedHandle(const char* name, uint32_t hash) {
  if (m_pxEffect == nullptr) return nullptr;
  if (const D3DXHANDLE* cached = m_xHandleCache.Find(hash)) return *cached;
  const D3DXHANDLE handle = m_pxEffect->GetParameterByName(nullptr, name);
  m_xHandleCache.Insert(hash, handle);
  return handle;
}

void Kovan_PC_Effect::SetBoolCached(const Kovan_PC_EffectValue<bool>& v) {
  Kovan_PC_Effect_SetBoolByHandle(this, CachedHandle(v.name, v.hash), v.value);
}
void Kovan_PC_Effect::SetIntCached(const Kovan_PC_EffectValue<int32_t>& v) {
  Kovan_PC_Effect_SetIntByHandle(this, CachedHandle(v.name, v.hash), v.value);
}
void Kovan_PC_Effect::SetFloatCached(const Kovan_PC_EffectValue<float>& v) {
  Kovan_PC_Effect_SetFloatByHandle(this, CachedHandle(v.name, v.hash), v.value);
}
void Kovan_PC_Effect::SetVectorCached(const Kovan_PC_EffectValue<D3DXVECTOR4>& v) {
  Kovan_PC_Effect_SetVectorByHandle(this, CachedHandle(v.name, v.hash), v.value);
}
void Kovan_PC_Effect::SetMatrixCached(const Kovan_PC_EffectValue<D3DXMATRIX>& v) {
  Kovan_PC_Effect_SetMatrixByHandle(this, CachedHandle(v.name, v.hash), v.value);
}
void Kovan_PC_Effect::SetTextureCached(const Kovan_PC_EffectValue<IDirect3DBaseTexture9*>& v) {
  Kovan_PC_Effect_SetTextureByHandle(this, CachedHandle(v.name, v.hash), v.value);
}

// The handle must come from the ID3DXEffect the wrapper holds now; one fetched before a reload is
// stale.
void Kovan_PC_Effect_SetValueByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, const void* data,
                                      uint32_t bytes) {
  WithHandle(effect, handle, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetValue(h, data, bytes); });
}
void Kovan_PC_Effect_SetBoolByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, bool value) {
  WithHandle(effect, handle, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetBool(h, value ? 1 : 0); });
}
void Kovan_PC_Effect_SetIntByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, int32_t value) {
  WithHandle(effect, handle, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetInt(h, value); });
}
void Kovan_PC_Effect_SetFloatByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, float value) {
  WithHandle(effect, handle, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetFloat(h, value); });
}
void Kovan_PC_Effect_SetVectorByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, const D3DXVECTOR4& value) {
  WithHandle(effect, handle, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetVector(h, &value); });
}
void Kovan_PC_Effect_SetMatrixByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, const D3DXMATRIX& value) {
  WithHandle(effect, handle, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetMatrix(h, &value); });
}
void Kovan_PC_Effect_SetTextureByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle,
                                        IDirect3DBaseTexture9* texture) {
  WithHandle(effect, handle, [&](ID3DXEffect* e, D3DXHANDLE h) { e->SetTexture(h, texture); });
}

// ---- Registry and lifetime

Kovan_PC_EffectRegistration* Kovan_PC_Effect_GetRegistrations() {
  LinkBuiltins();
  return State().registrations;
}

void Kovan_PC_Effect_Register(Kovan_PC_EffectRegistration* registration) {
  // Linking the built-ins first puts them at the tail, so records registered later are met before
  // them in a walk.
  LinkBuiltins();
  // The caller's record itself becomes the list node, so it must outlive the list and must not be
  // registered twice.
  registration->m_pxNext = State().registrations;
  State().registrations = registration;
}

const uint8_t* Kovan_PC_Effect_FindBuiltinForm(const char* name, uint32_t* size) {
  return Kovan_PC_BuiltinEffectBlob(name, size);
}

Kovan_PC_Effect* Kovan_PC_Effect_Create(const char* name, const char* sourcePath) {
  auto* effect = new Kovan_PC_Effect();
  // Only the pointer is kept, so the name has to live as long as the effect.
  effect->m_pcName = name;
  effect->m_xSourcePath.Assign(sourcePath);
  // A failed load still leaves a wrapper in the map, and its stored path lets
  // Kovan_PC_Effect_OnDeviceReset try again.
  effect->LoadFromSource();
  return Insert(Kovan_Hash_NameNoCase(name), effect) ? effect : nullptr;
}

// Sets no source path, so a device reset does not reload an effect made here.
Kovan_PC_Effect* Kovan_PC_Effect_CreateFromBlob(uint32_t nameHash, const void* blob, uint32_t size) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return nullptr;
  auto* effect = new Kovan_PC_Effect();
  // The wrapper keeps the registration name when one exists (for the draw log).
  for (Kovan_PC_EffectRegistration* r = Kovan_PC_Effect_GetRegistrations(); r != nullptr; r = r->m_pxNext) {
    // The loop does not stop at a match. If several records share a name, the last one met, which
    // was registered earliest, supplies the pointer.
    if (Kovan_Hash_NameNoCase(r->m_pcName) == nameHash) effect->m_pcName = r->m_pcName;
  }
  // The shared effect is not in the built-in table, so its name is set apart.
  if (nameHash == Kovan_Hash_NameNoCase("Shared")) effect->m_pcName = "Shared";
  ID3DXEffect* created = nullptr;
  ID3DXBuffer* errors = nullptr;
  D3DXCreateEffect(device, blob, size, nullptr, nullptr, 0, State().pool, &created, &errors);
  if (errors != nullptr) errors->Release();
  // If creation fails, the wrapper goes into the map with a null m_pxEffect. A non-null return
  // therefore does not prove that the effect can draw.
  if (created != nullptr) effect->Adopt(created);
  return Insert(nameHash, effect) ? effect : nullptr;
}

void Kovan_PC_Effect_CreateAll() {
  EffectState& s = State();
  if (Kovan_PC_GetD3DDevice() == nullptr) return;
  // The pool must exist before the first effect, because an effect joins a pool only when it is
  // created.
  if (s.pool != nullptr) s.pool->Release();
  s.pool = nullptr;
  D3DXCreateEffectPool(&s.pool);
  uint32_t sharedSize = 0;
  const uint8_t* sharedBlob = Kovan_PC_BuiltinEffectBlob("Shared", &sharedSize);
  Kovan_PC_Effect* shared = s.loadFromSource ? Kovan_PC_Effect_Create("Shared", "Shaders\\Shared.fx")
                                             : Kovan_PC_Effect_CreateFromBlob(Kovan_Hash_NameNoCase("Shared"),
                                                                              sharedBlob, sharedSize);
  Kovan_PC_Effect_SetShared(shared);
  for (Kovan_PC_EffectRegistration* r = Kovan_PC_Effect_GetRegistrations(); r != nullptr; r = r->m_pxNext) {
    if (s.loadFromSource) {
      char path[256];
      // "Fog" gives the relative path Shaders\Fog.fx, and LoadFromSource puts each root in front
      // of it.
      std::snprintf(path, sizeof(path), "Shaders\\%s.fx", r->m_pcName);
      Kovan_PC_Effect_Create(r->m_pcName, path);
    } else {
      Kovan_PC_Effect_CreateFromBlob(Kovan_Hash_NameNoCase(r->m_pcName), r->m_pBlob, r->m_uBlobSize);
    }
  }
  Kovan_PC_AddDeviceLostCallback(UnbindDefaultPoolTextures, nullptr);
}

void Kovan_PC_Effect_DestroyAll() {
  EffectState& s = State();
  if (Kovan_PC_GetD3DDevice() == nullptr) return;
  Kovan_PC_PixelShaderPermutation_SetAutoRecompile(false);
  Kovan_PC_RemoveDeviceLostCallback(UnbindDefaultPoolTextures, nullptr);
  // The wrappers are gathered and the map emptied before the first delete. The walk thus never
  // meets a deleted wrapper, and an unloading hook that searches by name finds nothing.
  std::vector<Kovan_PC_Effect*> effects;
  s.map.ForEach([&effects](uint32_t, Kovan_PC_Effect** effect) {
    effects.push_back(*effect);
    return true;
  });
  s.map.Clear();
  for (Kovan_PC_Effect* effect : effects) delete effect;
  s.current = nullptr;
  s.shared = nullptr;
  // With no shared effect set, this only nulls the handles.
  LookUpSharedHandles();
  // The pool is released after the effects that were created in it.
  if (s.pool != nullptr) s.pool->Release();
  s.pool = nullptr;
}

// Drops only the cached handles; the D3DX effects and their techniques stay, and CachedHandle
// fills the caches again on demand.
void Kovan_PC_Effect_ResetAll() {
  State().map.ForEach([](uint32_t, Kovan_PC_Effect** effect) {
    (*effect)->m_xHandleCache.Clear();
    return true;
  });
}

void Kovan_PC_Effect_OnDeviceReset() {
  EffectState& s = State();
  Kovan_PC_Effect* shared = s.shared;
  // The shared handles die when the shared effect is reloaded. They are nulled for the length of
  // the walk, and setting the effect again afterwards looks them up in its new D3DX object.
  Kovan_PC_Effect_SetShared(nullptr);
  s.map.ForEach([](uint32_t, Kovan_PC_Effect** effect) {
    // Effects made from blobs have no source path and keep their D3DX object; only their handle
    // cache is cleared.
    if (!(*effect)->m_xSourcePath.IsEmpty()) (*effect)->LoadFromSource();
    (*effect)->m_xHandleCache.Clear();
    return true;
  });
  Kovan_PC_Effect_SetShared(shared);
  Kovan_PC_EffectParameterSet_RebindAll();
}

void Kovan_PC_Effect_SetEngineRoot(const char* root) {
  EffectState& s = State();
  // Compares addresses, not characters: it catches the string's own buffer being passed back in,
  // while equal text stored elsewhere is assigned again.
  if (root == s.engineRoot.Text()) return;
  s.engineRoot.Assign(root);
  // Only the engine root switches to source loading. A game root alone leaves the blobs in use.
  s.loadFromSource = true;
  Kovan_PC_PixelShaderPermutation_SetAutoRecompile(true);
}

void Kovan_PC_Effect_SetGameRoot(const char* root) {
  if (root != State().gameRoot.Text()) State().gameRoot.Assign(root);
}

void Kovan_PC_Effect_InstallRootSetters() {
  Kovan_App_SetEffectRootSetters(Kovan_PC_Effect_SetEngineRoot, Kovan_PC_Effect_SetGameRoot);
}

void Kovan_PC_Effect_ClearSourceRoots() {
  EffectState& s = State();
  s.engineRoot.Clear();
  s.gameRoot.Clear();
  // The next Kovan_PC_Effect_CreateAll goes back to blobs.
  s.loadFromSource = false;
  Kovan_PC_PixelShaderPermutation_SetAutoRecompile(false);
}

const char* Kovan_PC_Effect_GetEngineRoot() { return State().engineRoot.TextOrEmpty(); }
const char* Kovan_PC_Effect_GetGameRoot() { return State().gameRoot.TextOrEmpty(); }
ID3DXEffectPool* Kovan_PC_Effect_GetPool() { return State().pool; }

// Counts wrappers, including those whose D3DX effect could not be made.
uint32_t Kovan_PC_Effect_Count() {
  uint32_t count = 0;
  State().map.ForEach([&count](uint32_t, Kovan_PC_Effect**) {
    ++count;
    return true;
  });
  return count;
}

// ---- Current effect

Kovan_PC_Effect* Kovan_PC_Effect_FindByHash(uint32_t nameHash) {
  Kovan_PC_Effect** found = State().map.Find(nameHash);
  return found != nullptr ? *found : nullptr;
}

Kovan_PC_Effect* Kovan_PC_Effect_UseByName(const char* name, uint32_t technique) {
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(name));
  if (effect == nullptr) {
    // An unknown name also ends the effect in use, so the draws that follow do not run under the
    // previous one.
    Kovan_PC_Effect_EndCurrent();
    return nullptr;
  }
  return Kovan_PC_Effect_MakeCurrent(effect, technique);
}

Kovan_PC_Effect* Kovan_PC_Effect_MakeCurrent(Kovan_PC_Effect* effect, uint32_t technique) {
  EffectState& s = State();
  // A repeat of the same pair leaves the effect begun. A change of technique alone, such as 0 to
  // 1, still ends and begins it again.
  const bool same = s.current == effect && s.currentTechnique == technique;
  if (s.current != nullptr && !same) {
    s.current->End();
    s.current = nullptr;
  }
  // A wrapper without a D3DX effect is returned but not made current, after the previous effect
  // has been ended. Callers have to look at m_pxEffect to know whether anything was begun.
  if (same || effect == nullptr || effect->m_pxEffect == nullptr) return effect;
  effect->Begin(false, technique);
  s.current = effect;
  s.currentTechnique = technique;
  return effect;
}

// Leaves any other current effect running and, unlike Kovan_PC_Effect_EndCurrent, does not bind
// the default textures.
void Kovan_PC_Effect_EndIfCurrent(Kovan_PC_Effect* effect) {
  if (effect != nullptr && State().current == effect) {
    effect->End();
    State().current = nullptr;
  }
}

namespace {
// Passes begun through scopes, by (effect name hash, technique, pass).
std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int32_t>& PassCounts() {
  static std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int32_t> counts;
  return counts;
}
}  // namespace

Kovan_PC_EffectPassScope::Kovan_PC_EffectPassScope(const char* name, uint32_t technique, uint32_t pass)
    : m_pxEffect(Kovan_PC_Effect_UseByName(name, technique)),
      m_uNameHash(Kovan_Hash_NameNoCase(name)),
      m_uTechnique(technique),
      m_uPass(pass) {
  // Folds "not found" and "has no D3DX effect" into one null, so Begin and the destructor have a
  // single case to test.
  if (m_pxEffect != nullptr && m_pxEffect->m_pxEffect == nullptr) m_pxEffect = nullptr;
}

bool Kovan_PC_EffectPassScope::Begin() {
  // With 2 passes, 0 and 1 are accepted and 2 is refused. A pass that is already open is not
  // opened again, which keeps BeginPass and EndPass in pairs.
  if (m_pxEffect == nullptr || m_bOpen || m_uPass >= m_pxEffect->m_uPassCount) return false;
  m_bOpen = SUCCEEDED(m_pxEffect->m_pxEffect->BeginPass(m_uPass));
  // Counts only passes that D3DX accepted.
  if (m_bOpen) ++PassCounts()[{m_uNameHash, m_uTechnique, m_uPass}];
  return m_bOpen;
}

int32_t Kovan_PC_EffectPassScope::TakeCount(const char* name, uint32_t technique, uint32_t pass) {
  const auto found = PassCounts().find({Kovan_Hash_NameNoCase(name), technique, pass});
  // Reading sets the counter back to zero, so each call reports the passes begun since the one
  // before. A key never counted gives 0.
  return found != PassCounts().end() ? std::exchange(found->second, 0) : 0;
}

Kovan_PC_EffectPassScope::~Kovan_PC_EffectPassScope() {
  // D3DX needs the pass closed before the effect is ended. If another effect has become current in
  // the meantime, the next call leaves that one alone.
  if (m_bOpen) m_pxEffect->EndPass();
  Kovan_PC_Effect_EndIfCurrent(m_pxEffect);
}

void Kovan_PC_Effect_EndCurrent() {
  EffectState& s = State();
  if (s.current != nullptr) s.current->End();
  s.current = nullptr;
  // Runs even when no effect was current.
  Kovan_PC_BindDefaultTextures();
}

Kovan_PC_Effect* Kovan_PC_Effect_GetCurrent() { return State().current; }

// ---- Shared parameters

void Kovan_PC_Effect_SetShared(Kovan_PC_Effect* effect) {
  State().shared = effect;
  LookUpSharedHandles();
}

Kovan_PC_Effect* Kovan_PC_Effect_GetShared() { return State().shared; }

// Does nothing until a shared effect with a D3DX object is set. Each handle is tested on its own,
// so a shared effect may lack some of the four parameters.
void Kovan_PC_Effect_SetSharedConstants() {
  EffectState& s = State();
  if (s.shared == nullptr || s.shared->m_pxEffect == nullptr) return;
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  Kovan_PC_CameraView camera;
  if (services.getCurrentCamera != nullptr) services.getCurrentCamera(&camera);
  const float position[4] = {camera.position[0], camera.position[1], camera.position[2], 0.0f};
  // Comes before the matrix is computed, because DeviceViewProjection reads whatever transforms
  // the device holds at that moment.
  Kovan_PC_ApplyView();
  const D3DXMATRIX viewProjection = DeviceViewProjection();
  // The time service wins when one is installed; otherwise the unscaled total of the frame clock
  // is used.
  const float time =
      services.getCurrentTime != nullptr ? services.getCurrentTime() : Kovan_Time_GetClock().unscaledTotal;
  ID3DXEffect* effect = s.shared->m_pxEffect;
  if (s.sharedHandles[0] != nullptr) effect->SetMatrix(s.sharedHandles[0], &viewProjection);
  if (s.sharedHandles[1] != nullptr) effect->SetFloat(s.sharedHandles[1], time);
  if (s.sharedHandles[2] != nullptr) effect->SetFloatArray(s.sharedHandles[2], position, 4);
  if (s.sharedHandles[3] != nullptr)
    effect->SetBool(s.sharedHandles[3], Kovan_PC_UseGammaCorrection() ? 1 : 0);
}

// Refreshes the matrix alone from the transforms now on the device. It does not apply the view
// first, so the caller must have set them.
void Kovan_PC_Effect_SetSharedViewProjection() {
  EffectState& s = State();
  if (s.shared == nullptr || s.shared->m_pxEffect == nullptr || s.sharedHandles[0] == nullptr) return;
  const D3DXMATRIX viewProjection = DeviceViewProjection();
  s.shared->m_pxEffect->SetMatrix(s.sharedHandles[0], &viewProjection);
}

// ---- Parameter sets

D3DXHANDLE Kovan_PC_EffectParameter::GetHandle(ID3DXEffect* effect) const {
  // A handle stored by Bind wins; before that, the name is looked up at each call.
  if (m_xHandle != nullptr) return m_xHandle;
  return effect != nullptr ? effect->GetParameterByName(nullptr, m_pcName) : nullptr;
}

// The list holds this set's address, so that a device reset can rebind it. The destructor takes it
// out again.
Kovan_PC_EffectParameterSet::Kovan_PC_EffectParameterSet() { State().parameterSets.push_front(this); }

Kovan_PC_EffectParameterSet::~Kovan_PC_EffectParameterSet() {
  // The block can be deleted only through the effect that made it. The wrapper is read here, so a
  // bound effect has to outlive its set.
  if (m_pxEffect != nullptr && m_xBlock != nullptr && m_pxEffect->m_pxEffect != nullptr) {
    m_pxEffect->m_pxEffect->DeleteParameterBlock(m_xBlock);
  }
  // The set owns the binders passed to Add.
  for (Kovan_PC_EffectParameter* binder : m_apxBinders) delete binder;
  State().parameterSets.remove(this);
}

// Takes ownership and ignores null. A static binder added after Bind is not applied until Rebind
// records the block anew.
void Kovan_PC_EffectParameterSet::Add(Kovan_PC_EffectParameter* binder) {
  if (binder != nullptr) m_apxBinders.push_back(binder);
}

void Kovan_PC_EffectParameterSet::Bind(Kovan_PC_Effect* effect) {
  // A set binds once: later calls return here until Rebind clears m_pxEffect. An effect with no
  // current technique is refused, and the set stays unbound.
  if (m_pxEffect != nullptr || effect == nullptr || effect->m_pxEffect == nullptr ||
      effect->m_pxEffect->GetCurrentTechnique() == nullptr) {
    return;
  }
  ID3DXEffect* d3dx = effect->m_pxEffect;
  m_pxEffect = effect;
  bool anyStatic = false;
  for (Kovan_PC_EffectParameter* binder : m_apxBinders) {
    binder->m_xHandle = binder->GetHandle(d3dx);
    anyStatic = anyStatic || binder->m_bStatic;
  }
  // Without static binders m_xBlock stays null, and Apply works from the binders alone.
  if (!anyStatic) return;
  // Between these two calls D3DX records the values set instead of applying them. Static binders
  // thus run once here, and Apply replays them as one block.
  d3dx->BeginParameterBlock();
  for (Kovan_PC_EffectParameter* binder : m_apxBinders) {
    if (binder->m_bStatic) binder->Apply(d3dx);
  }
  m_xBlock = d3dx->EndParameterBlock();
}

void Kovan_PC_EffectParameterSet::Apply(Kovan_PC_Effect* effect) {
  // A bound set is applied by passing null and uses its own effect; passing any effect to it does
  // nothing. An unbound set needs the argument.
  if (m_pxEffect != nullptr && effect != nullptr) return;
  Kovan_PC_Effect* target = m_pxEffect != nullptr ? m_pxEffect : effect;
  if (target == nullptr || target->m_pxEffect == nullptr) return;
  if (m_xBlock != nullptr) target->m_pxEffect->ApplyParameterBlock(m_xBlock);
  for (Kovan_PC_EffectParameter* binder : m_apxBinders) {
    // Static binders are skipped because the block carries them. An unbound set has no block, so
    // only its other binders take effect.
    if (!binder->m_bStatic) binder->Apply(target->m_pxEffect);
  }
}

void Kovan_PC_EffectParameterSet::Rebind() {
  Kovan_PC_Effect* effect = m_pxEffect;
  if (effect == nullptr) return;
  // The old block belonged to the effect as it was before the reset.
  if (m_xBlock != nullptr && effect->m_pxEffect != nullptr)
    effect->m_pxEffect->DeleteParameterBlock(m_xBlock);
  m_xBlock = nullptr;
  // Bind returns early while m_pxEffect is set, and GetHandle prefers a stored handle. Both must
  // be null for the lookup to start afresh.
  m_pxEffect = nullptr;
  for (Kovan_PC_EffectParameter* binder : m_apxBinders) binder->m_xHandle = nullptr;
  Bind(effect);
}

void Kovan_PC_EffectParameterSet_RebindAll() {
  for (Kovan_PC_EffectParameterSet* set : State().parameterSets) set->Rebind();
}
