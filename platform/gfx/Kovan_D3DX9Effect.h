#pragma once
// The D3DX effect framework of the graphics stand-in: effect pools whose shared
// parameters are one value seen by every effect of the pool, effects made from the
// compiled form (Kovan_GfxEffectForm) with parameters by name and by element,
// techniques, passes and parameter blocks. Handles of absent names are null and every
// setter ignores a null handle. Effect source text cannot be compiled here: asking for it
// is logged as an error and fails, and the compiled forms are used instead. While a pass
// is open the device records its draws with the effect's technique, pass and values.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "platform/gfx/Kovan_GfxEffectForm.h"

constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x1;

struct Kovan_D3DXHandleTag;
using D3DXHANDLE = const Kovan_D3DXHandleTag*;

struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};

enum D3DXINCLUDE_TYPE : uint32_t { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

class ID3DXInclude {
 public:
  virtual HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parent, const void** data,
                       UINT* bytes) = 0;
  virtual HRESULT Close(const void* data) = 0;

 protected:
  ~ID3DXInclude() = default;
};

class ID3DXBuffer {
 public:
  explicit ID3DXBuffer(size_t size) : m_axBytes(size, 0) {}
  void* GetBufferPointer() { return m_axBytes.data(); }
  DWORD GetBufferSize() const { return static_cast<DWORD>(m_axBytes.size()); }
  UINT AddRef() { return ++m_uReferences; }
  UINT Release();

 private:
  std::vector<uint8_t> m_axBytes;
  UINT m_uReferences = 1;
};

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);
// Logs `reason`, hands it back in a new error buffer when asked, and returns `result`.
HRESULT Kovan_D3DX_Refuse(const std::string& reason, ID3DXBuffer** errors, HRESULT result);

struct D3DXEFFECT_DESC {
  const char* Creator = "kovan";
  UINT Parameters = 0;
  UINT Techniques = 0;
  UINT Functions = 0;
};

struct D3DXPARAMETER_DESC {
  const char* Name = nullptr;
  const char* Semantic = nullptr;
  D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
  D3DXPARAMETER_TYPE Type = D3DXPT_VOID;
  UINT Rows = 0;
  UINT Columns = 0;
  UINT Elements = 0;
  UINT Annotations = 0;
  UINT StructMembers = 0;
  DWORD Flags = 0;
  UINT Bytes = 0;
};

struct D3DXTECHNIQUE_DESC {
  const char* Name = nullptr;
  UINT Passes = 0;
  UINT Annotations = 0;
};

// The storage of one top-level parameter: 32-bit words and texture references.
struct Kovan_D3DXParameterStorage {
  Kovan_D3DXParameterStorage(size_t words, size_t textures)
      : values(words, 0), textureSlots(textures, nullptr) {}
  ~Kovan_D3DXParameterStorage();
  Kovan_D3DXParameterStorage(const Kovan_D3DXParameterStorage&) = delete;
  Kovan_D3DXParameterStorage& operator=(const Kovan_D3DXParameterStorage&) = delete;
  std::vector<uint32_t> values;
  std::vector<IDirect3DBaseTexture9*> textureSlots;  // referenced
};

class ID3DXEffectPool {
 public:
  UINT AddRef() { return ++m_uReferences; }
  UINT Release();
  // The storage of a shared parameter: created by the first effect that declares it,
  // then handed to every later one with the same name and size (null on a mismatch).
  std::shared_ptr<Kovan_D3DXParameterStorage> Share(const std::string& name, size_t words, size_t textures);

 private:
  friend HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool);
  ID3DXEffectPool() = default;
  std::map<std::string, std::shared_ptr<Kovan_D3DXParameterStorage>> m_xShared;
  UINT m_uReferences = 1;
};

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool);

class ID3DXEffect {
 public:
  UINT AddRef() { return ++m_uReferences; }
  UINT Release();

  HRESULT GetDesc(D3DXEFFECT_DESC* desc);
  D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index);
  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name);
  D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index);
  HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc);
  D3DXHANDLE GetTechnique(UINT index);
  D3DXHANDLE GetTechniqueByName(const char* name);
  HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc);
  HRESULT SetTechnique(D3DXHANDLE technique);
  D3DXHANDLE GetCurrentTechnique();

  HRESULT Begin(UINT* passes, DWORD flags);
  HRESULT BeginPass(UINT pass);
  HRESULT CommitChanges();
  HRESULT EndPass();
  HRESULT End();

  HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes);
  HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes);
  HRESULT SetBool(D3DXHANDLE parameter, BOOL value);
  HRESULT GetBool(D3DXHANDLE parameter, BOOL* value);
  HRESULT SetInt(D3DXHANDLE parameter, int32_t value);
  HRESULT GetInt(D3DXHANDLE parameter, int32_t* value);
  HRESULT SetFloat(D3DXHANDLE parameter, float value);
  HRESULT GetFloat(D3DXHANDLE parameter, float* value);
  HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count);
  HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count);
  HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector);
  HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector);
  HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix);
  HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix);
  HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture);
  // The bound texture, referenced (null when none).
  HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture);

  HRESULT BeginParameterBlock();
  D3DXHANDLE EndParameterBlock();
  HRESULT ApplyParameterBlock(D3DXHANDLE block);
  HRESULT DeleteParameterBlock(D3DXHANDLE block);

  HRESULT OnLostDevice() { return D3D_OK; }
  HRESULT OnResetDevice() { return D3D_OK; }

  // Stand-in surface: how many times Begin ran (tests), and the name the draw log shows.
  uint32_t BeginCount() const { return m_uBegins; }
  void SetLogName(const std::string& name) { m_xContext.effect = name; }

  struct Parameter;
  struct Technique;
  struct Block;

 private:
  friend HRESULT D3DXCreateEffect(IDirect3DDevice9*, const void*, UINT, const D3DXMACRO*, ID3DXInclude*,
                                  DWORD, ID3DXEffectPool*, ID3DXEffect**, ID3DXBuffer**);
  ID3DXEffect(IDirect3DDevice9* device, ID3DXEffectPool* pool, const Kovan_GfxEffectForm& form);
  ~ID3DXEffect();
  ID3DXEffect(const ID3DXEffect&) = delete;
  ID3DXEffect& operator=(const ID3DXEffect&) = delete;

  Parameter* Find(D3DXHANDLE handle) const;
  HRESULT Write(D3DXHANDLE handle, const uint32_t* words, size_t count, bool floats);
  HRESULT Read(D3DXHANDLE handle, uint32_t* words, size_t count) const;
  void RefreshContext();

  IDirect3DDevice9* m_pxDevice;
  ID3DXEffectPool* m_pxPool;
  std::vector<std::unique_ptr<Parameter>> m_axParameters;  // top level, then elements
  std::vector<std::unique_ptr<Technique>> m_axTechniques;
  std::vector<std::unique_ptr<Block>> m_axBlocks;
  Block* m_pxRecording = nullptr;
  Technique* m_pxTechnique = nullptr;
  Kovan_GfxEffectContext m_xContext;
  bool m_bBegun = false;
  bool m_bInPass = false;
  uint32_t m_uBegins = 0;
  UINT m_uReferences = 1;
};

// A compiled form (never source text): refused forms log the reason and give
// D3DXERR_INVALIDDATA with the reason in `errors`.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors);
// Reads the file; a compiled form in it is used, source text is refused with a logged
// error ("effect source cannot be compiled here").
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* path, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool,
                                  ID3DXEffect** effect, ID3DXBuffer** errors);
