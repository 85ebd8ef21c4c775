#pragma once
// Every effect of the program, in one map keyed by name hash, all sharing one effect
// pool; the shared effect "Shared" holds the parameters that every effect sees (view x
// projection, time, camera position, gamma flag), set once per frame. Effects come from
// the compiled forms built into the program or, with "-loadshaders", from files under
// the effect roots (reloaded after every device reset). The drawing protocol: make an
// effect current with a technique, set parameters, draw all passes, end.

#include <cstdint>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/text/Kovan_String.h"
#include "platform/gfx/Kovan_D3DX9Effect.h"

struct Kovan_PC_Effect;
using Kovan_PC_EffectHook = void (*)(Kovan_PC_Effect* effect);
using Kovan_PC_PassCallback = bool (*)(uint32_t pass);

// The argument of the cached setters: the caller computes the name's hash once.
template <typename Value>
struct Kovan_PC_EffectValue {
  const char* name;
  uint32_t hash;
  Value value;
};

struct Kovan_PC_Effect {
  ID3DXEffect* m_pxEffect = nullptr;
  D3DXHANDLE* m_pxTechniques = nullptr;
  uint32_t m_uPassCount = 0;
  uint32_t m_uTechniqueCount = 0;
  const char* m_pcName = nullptr;
  Kovan_String m_xSourcePath;
  Kovan_TreeMap<D3DXHANDLE> m_xHandleCache;
  Kovan_PC_EffectHook m_pfnLoaded = nullptr;
  Kovan_PC_EffectHook m_pfnUnloading = nullptr;

  ~Kovan_PC_Effect();
  void Release();
  void Destroy();
  bool LoadFromSource();
  // Takes a new D3DX effect (releasing the old one) and reads its technique handles.
  void Adopt(ID3DXEffect* effect);

  void Begin(bool saveState, uint32_t technique);
  void BeginPass(uint32_t pass);
  void EndPass();
  void End();
  void DrawIndexedAllPasses(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex,
                            uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount,
                            Kovan_PC_PassCallback callback = nullptr);
  void DrawAllPasses(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount,
                     Kovan_PC_PassCallback callback = nullptr);

  // By name, uncached
  void SetValue(const char* name, const void* data, uint32_t bytes);
  void SetBool(const char* name, bool value);
  void SetInt(const char* name, int32_t value);
  void SetFloat(const char* name, float value);
  void SetVector(const char* name, const D3DXVECTOR4& value);
  void SetMatrix(const char* name, const D3DXMATRIX& value);
  void SetTexture(const char* name, IDirect3DBaseTexture9* texture);
  // By name, with the handle cached per name hash (misses are cached too)
  D3DXHANDLE CachedHandle(const char* name, uint32_t hash);
  void SetBoolCached(const Kovan_PC_EffectValue<bool>& value);
  void SetIntCached(const Kovan_PC_EffectValue<int32_t>& value);
  void SetFloatCached(const Kovan_PC_EffectValue<float>& value);
  void SetVectorCached(const Kovan_PC_EffectValue<D3DXVECTOR4>& value);
  void SetMatrixCached(const Kovan_PC_EffectValue<D3DXMATRIX>& value);
  void SetTextureCached(const Kovan_PC_EffectValue<IDirect3DBaseTexture9*>& value);
  // Binds a level material's textures (stages 0 and 1 its texture pair, 2 and 3 its
  // normal maps, each second stage repeating the first unless the material is dual-pass)
  // and sets the dual-pass flags and the texture animation's offset.
  void SetMaterialTextures(int32_t materialId);
};

// Registration of a built-in effect (the built-in table links them at start-up).
struct Kovan_PC_EffectRegistration {
  Kovan_PC_EffectRegistration* m_pxNext;
  const char* m_pcName;
  const uint8_t* m_pBlob;
  uint32_t m_uBlobSize;
};
// The registrations in list order (reverse of registration), null-terminated by m_pxNext.
Kovan_PC_EffectRegistration* Kovan_PC_Effect_GetRegistrations();
// Links a record at the head of the list (the game registers "WeatherEffect" this way).
void Kovan_PC_Effect_Register(Kovan_PC_EffectRegistration* registration);
// The compiled form the build embeds for an effect of that name (its registration's
// blob); null and size 0 for a name without one.
const uint8_t* Kovan_PC_Effect_FindBuiltinForm(const char* name, uint32_t* size);

void Kovan_PC_Effect_CreateAll();
void Kovan_PC_Effect_DestroyAll();
void Kovan_PC_Effect_ResetAll();
void Kovan_PC_Effect_OnDeviceReset();
Kovan_PC_Effect* Kovan_PC_Effect_Create(const char* name, const char* sourcePath);
Kovan_PC_Effect* Kovan_PC_Effect_CreateFromBlob(uint32_t nameHash, const void* blob, uint32_t size);
void Kovan_PC_Effect_SetEngineRoot(const char* root);
void Kovan_PC_Effect_SetGameRoot(const char* root);
// Hands the two root setters to the command-line parser, which calls them for
// "-loadshaders" (start-up calls this before the command line is read).
void Kovan_PC_Effect_InstallRootSetters();
// Back to the built-in compiled forms: both roots empty, loading from source off.
void Kovan_PC_Effect_ClearSourceRoots();
const char* Kovan_PC_Effect_GetEngineRoot();
const char* Kovan_PC_Effect_GetGameRoot();
ID3DXEffectPool* Kovan_PC_Effect_GetPool();
uint32_t Kovan_PC_Effect_Count();

Kovan_PC_Effect* Kovan_PC_Effect_FindByHash(uint32_t nameHash);
Kovan_PC_Effect* Kovan_PC_Effect_UseByName(const char* name, uint32_t technique);
Kovan_PC_Effect* Kovan_PC_Effect_MakeCurrent(Kovan_PC_Effect* effect, uint32_t technique);
void Kovan_PC_Effect_EndIfCurrent(Kovan_PC_Effect* effect);
void Kovan_PC_Effect_EndCurrent();
Kovan_PC_Effect* Kovan_PC_Effect_GetCurrent();

// Pass `pass` of technique `technique` of the effect named `name` open while the scope lasts:
// the effect made current at the technique and the pass begun, both ended after. Draws inside
// go through that pass (the device records it with the effect's values). Nothing without the
// effect, its device object or the pass.
class Kovan_PC_EffectPassScope {
 public:
  Kovan_PC_EffectPassScope(const char* name, uint32_t technique, uint32_t pass);
  ~Kovan_PC_EffectPassScope();
  Kovan_PC_EffectPassScope(const Kovan_PC_EffectPassScope&) = delete;
  Kovan_PC_EffectPassScope& operator=(const Kovan_PC_EffectPassScope&) = delete;
  // The effect (null without it), for its values before the pass is begun.
  Kovan_PC_Effect* Effect() const { return m_pxEffect; }
  // Begins the pass, after the values are set; false when it cannot.
  bool Begin();
  // How many times scopes began pass `pass` of technique `technique` of the named effect since
  // last asked.
  static int32_t TakeCount(const char* name, uint32_t technique, uint32_t pass);

 private:
  Kovan_PC_Effect* m_pxEffect;
  uint32_t m_uNameHash;
  uint32_t m_uTechnique;
  uint32_t m_uPass;
  bool m_bOpen = false;
};

void Kovan_PC_Effect_SetValueByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, const void* data,
                                      uint32_t bytes);
void Kovan_PC_Effect_SetBoolByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, bool value);
void Kovan_PC_Effect_SetIntByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, int32_t value);
void Kovan_PC_Effect_SetFloatByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, float value);
void Kovan_PC_Effect_SetVectorByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, const D3DXVECTOR4& value);
void Kovan_PC_Effect_SetMatrixByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle, const D3DXMATRIX& value);
void Kovan_PC_Effect_SetTextureByHandle(Kovan_PC_Effect* effect, D3DXHANDLE handle,
                                        IDirect3DBaseTexture9* texture);

void Kovan_PC_Effect_SetShared(Kovan_PC_Effect* effect);
Kovan_PC_Effect* Kovan_PC_Effect_GetShared();
void Kovan_PC_Effect_SetSharedConstants();
void Kovan_PC_Effect_SetSharedViewProjection();

// ---- Parameter sets

struct Kovan_PC_EffectParameter {
  Kovan_PC_EffectParameter(const char* name, bool isStatic) : m_pcName(name), m_bStatic(isStatic) {}
  virtual ~Kovan_PC_EffectParameter() = default;
  virtual void Apply(ID3DXEffect* effect) = 0;
  D3DXHANDLE GetHandle(ID3DXEffect* effect) const;

  const char* m_pcName;
  D3DXHANDLE m_xHandle = nullptr;
  bool m_bStatic;
};

class Kovan_PC_EffectParameterSet {
 public:
  Kovan_PC_EffectParameterSet();
  ~Kovan_PC_EffectParameterSet();
  Kovan_PC_EffectParameterSet(const Kovan_PC_EffectParameterSet&) = delete;
  Kovan_PC_EffectParameterSet& operator=(const Kovan_PC_EffectParameterSet&) = delete;

  // Takes ownership of the binder.
  void Add(Kovan_PC_EffectParameter* binder);
  void Bind(Kovan_PC_Effect* effect);
  void Apply(Kovan_PC_Effect* effect);
  // Forgets the bound effect and the handles, then binds the same effect again.
  void Rebind();
  Kovan_PC_Effect* BoundEffect() const { return m_pxEffect; }
  D3DXHANDLE Block() const { return m_xBlock; }

 private:
  std::vector<Kovan_PC_EffectParameter*> m_apxBinders;
  Kovan_PC_Effect* m_pxEffect = nullptr;
  D3DXHANDLE m_xBlock = nullptr;
};

void Kovan_PC_EffectParameterSet_RebindAll();
