/*
 * Turns compiled effect forms into live effects and keeps their values, techniques, passes and
 * parameter blocks. Values are 32-bit words and texture slots in storage that an array, its
 * elements and the effects of one pool can share. Typed setters end in Write and typed getters in
 * Read, while textures go straight to their slots. Drawing runs Begin, BeginPass, EndPass, End;
 * BeginPass fills m_xContext and gives the device its address, and later changes reach it only
 * through CommitChanges or another BeginPass. Handles are object addresses, looked up in the
 * effect's own lists before use.
 */
#include "platform/gfx/Kovan_D3DX9Effect.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gfx/Kovan_GfxLog.h"

// One top-level parameter or one element of an array. Both kinds sit in m_axParameters, which owns
// them; parent tells them apart, being null for a top-level parameter.
struct ID3DXEffect::Parameter {
  Kovan_GfxEffectParameterForm form;
  // Shared ownership lets an array and its elements, or several effects of a pool, use one copy of
  // the values, which lives until the last of them lets go.
  std::shared_ptr<Kovan_D3DXParameterStorage> storage;
  size_t firstWord = 0;  // elements address a slice of their array's storage
  // Counted in 32-bit words over all elements. It is 0 for textures and strings, which is how
  // Write knows to refuse them.
  size_t words = 0;
  size_t firstTexture = 0;
  size_t textures = 0;
  Parameter* parent = nullptr;  // the array of an element
  std::vector<Parameter*> elements;
};

// Each technique is a separate heap object, so its address stays the same and can serve as its
// handle.
struct ID3DXEffect::Technique {
  Kovan_GfxEffectTechniqueForm form;
};

// A recorded block keeps a reference on each texture it will set.
struct ID3DXEffect::Block {
  // An entry fills either words or textures. A recorded texture entry has one pointer, which may
  // be null to clear the slot, so the list is non-empty even then and ApplyParameterBlock can tell
  // the two kinds apart.
  struct Entry {
    // Not owned. Parameters are removed only when the effect is destroyed, and its blocks are
    // cleared before them.
    Parameter* parameter;
    std::vector<uint32_t> words;
    std::vector<IDirect3DBaseTexture9*> textures;
  };
  std::vector<Entry> entries;
  ~Block() {
    for (Entry& entry : entries) {
      for (IDirect3DBaseTexture9* texture : entry.textures) {
        if (texture != nullptr) texture->Release();
      }
    }
  }
};

namespace {

// The handle is the address itself, so a null object gives a null handle. Objects are held through
// unique_ptr, so growth of the lists does not move them.
template <typename Object>
D3DXHANDLE ToHandle(const Object* object) {
  return reinterpret_cast<D3DXHANDLE>(object);
}

// Words of one element of a parameter (textures take no words).
size_t ElementWords(const Kovan_GfxEffectParameterForm& form) {
  // A 4x4 float matrix takes 4 * 4 = 16 words, a 1x3 vector 3.
  return Kovan_GfxEffectForm_IsTextureType(form.type) || form.type == D3DXPT_STRING
             ? 0
             : form.rows * form.columns;
}

void ReplaceTexture(IDirect3DBaseTexture9*& slot, IDirect3DBaseTexture9* texture) {
  // The new reference is taken before the old one is dropped. If the slot already holds this same
  // texture and has its last reference, the other order would delete it before it is stored again.
  if (texture != nullptr) texture->AddRef();
  if (slot != nullptr) slot->Release();
  slot = texture;
}

// Copies the bit pattern without converting the number: 1.0f becomes 0x3F800000. memcpy avoids the
// undefined behaviour of reading a float through an integer pointer.
uint32_t FloatWord(float value) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof(word));
  return word;
}

float WordFloat(uint32_t word) {
  float value = 0.0f;
  std::memcpy(&value, &word, sizeof(value));
  return value;
}

}  // namespace

// Each filled slot holds one reference on its texture, given back here when the last user of the
// storage is gone.
Kovan_D3DXParameterStorage::~Kovan_D3DXParameterStorage() {
  for (IDirect3DBaseTexture9*& texture : textureSlots) ReplaceTexture(texture, nullptr);
}

UINT ID3DXBuffer::Release() {
  // The count is copied to a local because the member no longer exists after delete this.
  const UINT left = --m_uReferences;
  if (left == 0) delete this;
  return left;
}

// Logs the reason and, when the caller asked for errors, hands over a new buffer with the same
// text. The given result comes back even if that buffer cannot be made, so callers can return this
// call directly.
HRESULT Kovan_D3DX_Refuse(const std::string& reason, ID3DXBuffer** errors, HRESULT result) {
  Kovan_GfxLog_Error(reason);
  // The extra byte holds the closing zero, so the buffer can be read as a C string; a reason of 20
  // characters takes 21 bytes.
  if (errors != nullptr && D3DXCreateBuffer(static_cast<DWORD>(reason.size() + 1), errors) == D3D_OK) {
    std::memcpy((*errors)->GetBufferPointer(), reason.c_str(), reason.size() + 1);
  }
  return result;
}

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = new ID3DXBuffer(size);
  return D3D_OK;
}

UINT ID3DXEffectPool::Release() {
  const UINT left = --m_uReferences;
  if (left == 0) delete this;
  return left;
}

std::shared_ptr<Kovan_D3DXParameterStorage> ID3DXEffectPool::Share(const std::string& name, size_t words,
                                                                   size_t textures) {
  // Looking up a new name inserts an empty pointer, filled on the next line. The first effect to
  // use a name thus fixes its size for the life of the pool.
  auto& storage = m_xShared[name];
  if (storage == nullptr) storage = std::make_shared<Kovan_D3DXParameterStorage>(words, textures);
  // A later effect may declare the name with another size. It gets null rather than memory too
  // small or too large for it, and the constructor then gives that parameter storage of its own.
  if (storage->values.size() != words || storage->textureSlots.size() != textures) return nullptr;
  return storage;
}

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool) {
  if (pool == nullptr) return D3DERR_INVALIDCALL;
  *pool = nullptr;
  // The out pointer is already null here, so a caller that ignores the result does not go on with
  // a stale pool.
  if (Kovan_Gfx_TakeFailure(Kovan_GfxObjectKind::EffectPool)) return E_OUTOFMEMORY;
  *pool = new ID3DXEffectPool();
  return D3D_OK;
}

// ---- Creation

ID3DXEffect::ID3DXEffect(IDirect3DDevice9* device, ID3DXEffectPool* pool, const Kovan_GfxEffectForm& form)
    : m_pxDevice(device), m_pxPool(pool) {
  m_pxDevice->AddRef();
  if (m_pxPool != nullptr) m_pxPool->AddRef();
  std::vector<Parameter*> topLevel;
  for (const Kovan_GfxEffectParameterForm& parameterForm : form.parameters) {
    auto parameter = std::make_unique<Parameter>();
    parameter->form = parameterForm;
    // An element count of 0 marks a plain parameter, which still needs room for one value.
    const size_t count = std::max<size_t>(1, parameterForm.elements);
    parameter->words = ElementWords(parameterForm) * count;
    parameter->textures = Kovan_GfxEffectForm_IsTextureType(parameterForm.type) ? count : 0;
    const bool shared = (parameterForm.flags & Kovan_GfxEffectForm_SharedFlag) != 0 && m_pxPool != nullptr;
    if (shared)
      parameter->storage = m_pxPool->Share(parameterForm.name, parameter->words, parameter->textures);
    // Reached with null storage by parameters that are not shared, by effects without a pool, and
    // when Share found a size mismatch.
    if (parameter->storage == nullptr) {
      parameter->storage =
          std::make_shared<Kovan_D3DXParameterStorage>(parameter->words, parameter->textures);
    }
    topLevel.push_back(parameter.get());
    m_axParameters.push_back(std::move(parameter));
  }
  // Elements are added to m_axParameters during this loop, which would invalidate iterators into
  // it, so the loop walks the separate list of top-level parameters. All top-level parameters
  // therefore come before the first element.
  for (Parameter* array : topLevel) {
    for (uint32_t i = 0; i < array->form.elements; ++i) {
      auto element = std::make_unique<Parameter>();
      element->form = array->form;
      // An element is a plain value, not an array, and has no elements of its own.
      element->form.elements = 0;
      element->storage = array->storage;
      element->words = ElementWords(array->form);
      // For an array of three 4x4 matrices the storage has 48 words, and element 2 covers 16 words
      // from word 32. A write through the element is seen through the array, and the other way
      // round.
      element->firstWord = element->words * i;
      element->textures = array->textures != 0 ? 1 : 0;
      // For a texture array, element i gets slot i; for value types this stays 0.
      element->firstTexture = element->textures * i;
      element->parent = array;
      array->elements.push_back(element.get());
      m_axParameters.push_back(std::move(element));
    }
  }
  for (const Kovan_GfxEffectTechniqueForm& techniqueForm : form.techniques) {
    m_axTechniques.push_back(std::make_unique<Technique>(Technique{techniqueForm}));
  }
  // The first technique is current until SetTechnique picks another. With no techniques it is null
  // and Begin refuses.
  m_pxTechnique = m_axTechniques.empty() ? nullptr : m_axTechniques.front().get();
}

ID3DXEffect::~ID3DXEffect() {
  // The device was given the address of m_xContext, which goes away with this object, so it is
  // told to let go while the effect still has its device reference.
  if (m_bInPass) m_pxDevice->SetEffectContext(nullptr);
  m_axBlocks.clear();
  m_axParameters.clear();
  if (m_pxPool != nullptr) m_pxPool->Release();
  m_pxDevice->Release();
}

UINT ID3DXEffect::Release() {
  const UINT left = --m_uReferences;
  if (left == 0) delete this;
  return left;
}

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size, const D3DXMACRO*,
                         ID3DXInclude*, DWORD, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors) {
  // Both out pointers are cleared before anything can fail later on, so errors is null unless a
  // message was produced.
  if (errors != nullptr) *errors = nullptr;
  if (effect == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
  *effect = nullptr;
  if (Kovan_Gfx_TakeFailure(Kovan_GfxObjectKind::Effect)) return E_OUTOFMEMORY;
  Kovan_GfxEffectForm form;
  std::string error;
  // The data must already be in compiled form. The macros, the include handler and the flags are
  // accepted for the signature but have no influence here.
  if (!Kovan_GfxEffectForm_Read(data, size, &form, &error))
    return Kovan_D3DX_Refuse("compiled effect refused: " + error, errors, D3DXERR_INVALIDDATA);
  *effect = new ID3DXEffect(device, pool, form);
  return D3D_OK;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* path, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool,
                                  ID3DXEffect** effect, ID3DXBuffer** errors) {
  if (effect != nullptr) *effect = nullptr;
  if (path == nullptr) return D3DERR_INVALIDCALL;
  std::string file = path;
  // Paths written with backslashes are opened with forward slashes, so fx\water.fx is looked up as
  // fx/water.fx. Messages quote the path as the caller gave it.
  std::replace(file.begin(), file.end(), '\\', '/');
  std::ifstream stream(file, std::ios::binary);
  if (!stream)
    return Kovan_D3DX_Refuse(std::string("effect file not found: ") + path, errors, D3DXERR_INVALIDDATA);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The bytes 01 09 FF FE are the word 0xFEFF0901 stored low byte first. The size test comes first
  // so that a file shorter than four bytes is taken as source and not indexed past its end. The
  // rest of the form is checked in D3DXCreateEffect.
  const bool compiled = bytes.size() >= 4 && static_cast<uint8_t>(bytes[0]) == 0x01 &&
                        static_cast<uint8_t>(bytes[1]) == 0x09 && static_cast<uint8_t>(bytes[2]) == 0xFF &&
                        static_cast<uint8_t>(bytes[3]) == 0xFE;
  if (!compiled) {
    return Kovan_D3DX_Refuse(
        std::string("effect source cannot be compiled here: ") + path +
            " (only compiled effect forms are read; the built-in compiled forms stay in use)",
        errors, D3DXERR_INVALIDDATA);
  }
  return D3DXCreateEffect(device, bytes.data(), static_cast<UINT>(bytes.size()), defines, include, flags,
                          pool, effect, errors);
}

// ---- Description and handles

ID3DXEffect::Parameter* ID3DXEffect::Find(D3DXHANDLE handle) const {
  // Compares addresses without following the handle, so null or a handle of another effect simply
  // finds nothing.
  for (const auto& parameter : m_axParameters) {
    if (ToHandle(parameter.get()) == handle) return parameter.get();
  }
  return nullptr;
}

HRESULT ID3DXEffect::GetDesc(D3DXEFFECT_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  // Elements are in the same list but are not counted: an effect with one array of three and one
  // plain parameter reports 2.
  desc->Parameters = static_cast<UINT>(std::count_if(m_axParameters.begin(), m_axParameters.end(),
                                                     [](const auto& p) { return p->parent == nullptr; }));
  desc->Techniques = static_cast<UINT>(m_axTechniques.size());
  desc->Functions = 0;
  return D3D_OK;
}

D3DXHANDLE ID3DXEffect::GetParameter(D3DXHANDLE parent, UINT index) {
  if (parent != nullptr) return nullptr;  // no structures in this form
  for (const auto& parameter : m_axParameters) {
    // The index drops only for top-level parameters, since the parent test comes first. Index 1
    // passes over the first one, becomes 0 and matches the second; an index past the end gives
    // null.
    if (parameter->parent == nullptr && index-- == 0) return ToHandle(parameter.get());
  }
  return nullptr;
}

D3DXHANDLE ID3DXEffect::GetParameterByName(D3DXHANDLE parent, const char* name) {
  if (parent != nullptr || name == nullptr) return nullptr;
  for (const auto& parameter : m_axParameters) {
    // Elements carry the name of their array, so without the parent test a name could also match
    // one of them.
    if (parameter->parent == nullptr && parameter->form.name == name) return ToHandle(parameter.get());
  }
  return nullptr;
}

D3DXHANDLE ID3DXEffect::GetParameterElement(D3DXHANDLE parameter, UINT index) {
  const Parameter* array = Find(parameter);
  if (array == nullptr || index >= array->elements.size()) return nullptr;
  return ToHandle(array->elements[index]);
}

HRESULT ID3DXEffect::GetParameterDesc(D3DXHANDLE handle, D3DXPARAMETER_DESC* desc) {
  const Parameter* parameter = Find(handle);
  if (parameter == nullptr || desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = D3DXPARAMETER_DESC();
  // Points into the effect's own string, so the name is valid only while the effect lives.
  desc->Name = parameter->form.name.c_str();
  desc->Class = parameter->form.parameterClass;
  desc->Type = parameter->form.type;
  desc->Rows = parameter->form.rows;
  desc->Columns = parameter->form.columns;
  desc->Elements = parameter->form.elements;
  // Covers the whole array: three 4x4 matrices give 48 words, so 192 bytes.
  desc->Bytes = static_cast<UINT>(parameter->words * 4);
  return D3D_OK;
}

D3DXHANDLE ID3DXEffect::GetTechnique(UINT index) {
  return index < m_axTechniques.size() ? ToHandle(m_axTechniques[index].get()) : nullptr;
}

D3DXHANDLE ID3DXEffect::GetTechniqueByName(const char* name) {
  for (const auto& technique : m_axTechniques) {
    if (name != nullptr && technique->form.name == name) return ToHandle(technique.get());
  }
  return nullptr;
}

HRESULT ID3DXEffect::GetTechniqueDesc(D3DXHANDLE handle, D3DXTECHNIQUE_DESC* desc) {
  for (const auto& technique : m_axTechniques) {
    // A null desc skips every technique, so it ends in the same error as an unknown handle.
    if (ToHandle(technique.get()) != handle || desc == nullptr) continue;
    desc->Name = technique->form.name.c_str();
    desc->Passes = static_cast<UINT>(technique->form.passes.size());
    desc->Annotations = 0;
    return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT ID3DXEffect::SetTechnique(D3DXHANDLE handle) {
  for (const auto& technique : m_axTechniques) {
    if (ToHandle(technique.get()) == handle) {
      m_pxTechnique = technique.get();
      return D3D_OK;
    }
  }
  // An unknown handle leaves the current technique as it was.
  return D3DERR_INVALIDCALL;
}

D3DXHANDLE ID3DXEffect::GetCurrentTechnique() { return ToHandle(m_pxTechnique); }

// ---- Passes

HRESULT ID3DXEffect::Begin(UINT* passes, DWORD) {
  // A second Begin without an End between them is refused. The device is not touched until
  // BeginPass.
  if (m_pxTechnique == nullptr || m_bBegun) return D3DERR_INVALIDCALL;
  m_bBegun = true;
  ++m_uBegins;
  if (passes != nullptr) *passes = static_cast<UINT>(m_pxTechnique->form.passes.size());
  return D3D_OK;
}

void ID3DXEffect::RefreshContext() {
  m_xContext.technique = m_pxTechnique->form.name;
  m_xContext.parameters.clear();
  for (const auto& parameter : m_axParameters) {
    // The array's own entry already contains the words of its elements, so listing them again
    // would repeat the values.
    if (parameter->parent != nullptr) continue;
    Kovan_GfxLoggedParameter logged;
    logged.name = parameter->form.name;
    for (size_t i = 0; i < parameter->words; ++i) {
      const uint32_t word = parameter->storage->values[parameter->firstWord + i];
      // Words of a non-float type are read as signed before they become floats, so 0xFFFFFFFF is
      // given as -1.
      logged.values.push_back(parameter->form.type == D3DXPT_FLOAT
                                  ? WordFloat(word)
                                  : static_cast<float>(static_cast<int32_t>(word)));
    }
    // For a texture array only the first slot is passed on.
    if (parameter->textures != 0) logged.texture = parameter->storage->textureSlots[parameter->firstTexture];
    m_xContext.parameters.push_back(std::move(logged));
  }
}

HRESULT ID3DXEffect::BeginPass(UINT pass) {
  if (!m_bBegun || m_bInPass || pass >= m_pxTechnique->form.passes.size()) return D3DERR_INVALIDCALL;
  m_bInPass = true;
  m_xContext.pass = pass;
  // The context is filled before the device receives its address, so the device is not handed the
  // values of an earlier pass.
  RefreshContext();
  m_pxDevice->SetEffectContext(&m_xContext);
  return D3D_OK;
}

HRESULT ID3DXEffect::CommitChanges() {
  // Outside a pass there is nothing to refresh, and BeginPass will pick up the new values, so this
  // counts as success. Inside one, the context is refilled in place and the device is not called
  // again.
  if (!m_bInPass) return D3D_OK;
  RefreshContext();
  return D3D_OK;
}

HRESULT ID3DXEffect::EndPass() {
  if (!m_bInPass) return D3DERR_INVALIDCALL;
  m_bInPass = false;
  m_pxDevice->SetEffectContext(nullptr);
  return D3D_OK;
}

HRESULT ID3DXEffect::End() {
  if (!m_bBegun) return D3DERR_INVALIDCALL;
  // A pass left open is closed here, so the device does not keep the context after End.
  if (m_bInPass) EndPass();
  m_bBegun = false;
  return D3D_OK;
}

// ---- Values

HRESULT ID3DXEffect::Write(D3DXHANDLE handle, const uint32_t* words, size_t count, bool floats) {
  Parameter* parameter = Find(handle);
  if (parameter == nullptr || parameter->words == 0) return D3DERR_INVALIDCALL;
  const bool isFloat = parameter->form.type == D3DXPT_FLOAT;
  // Extra input is dropped: four floats written to a three-word parameter store the first three.
  // Fewer words than the parameter has leave the rest unchanged.
  const size_t written = std::min(count, parameter->words);
  uint32_t* slot = parameter->storage->values.data() + parameter->firstWord;
  for (size_t i = 0; i < written; ++i) {
    // Values convert between the float and the integer types, as D3DX does.
    uint32_t word = words[i];
    // The fraction is cut off, so 2.7 written to an integer parameter is stored as 2. In the other
    // direction the integer 3 is stored as the bits of 3.0f.
    if (floats && !isFloat) word = static_cast<uint32_t>(static_cast<int32_t>(WordFloat(word)));
    if (!floats && isFloat) word = FloatWord(static_cast<float>(static_cast<int32_t>(word)));
    slot[i] = word;
  }
  if (m_pxRecording != nullptr) {
    // The value is set at once as well as recorded. The words are taken from the slot after
    // conversion, so applying the block later is a plain copy.
    m_pxRecording->entries.push_back({parameter, std::vector<uint32_t>(slot, slot + written), {}});
  }
  return D3D_OK;
}

HRESULT ID3DXEffect::Read(D3DXHANDLE handle, uint32_t* words, size_t count) const {
  const Parameter* parameter = Find(handle);
  // Unlike Write, a count larger than the parameter is refused and nothing is copied. Reading a
  // four-part vector from a three-word parameter therefore fails.
  if (parameter == nullptr || words == nullptr || count > parameter->words) return D3DERR_INVALIDCALL;
  std::copy_n(parameter->storage->values.data() + parameter->firstWord, count, words);
  return D3D_OK;
}

HRESULT ID3DXEffect::SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) {
  if (data == nullptr) return D3DERR_INVALIDCALL;
  // Only whole words are taken: 10 bytes give two words and the last 2 bytes are ignored.
  std::vector<uint32_t> words(bytes / 4);
  std::memcpy(words.data(), data, words.size() * 4);
  const Parameter* found = Find(parameter);
  // The caller's bytes are said to be of the parameter's own type, so Write stores them without
  // converting. An unknown handle passes false here and is then refused by Write.
  return Write(parameter, words.data(), words.size(), found != nullptr && found->form.type == D3DXPT_FLOAT);
}

HRESULT ID3DXEffect::GetValue(D3DXHANDLE parameter, void* data, UINT bytes) {
  std::vector<uint32_t> words(bytes / 4);
  const HRESULT result = Read(parameter, words.data(), words.size());
  // The caller's memory is written only when the read succeeded.
  if (SUCCEEDED(result)) std::memcpy(data, words.data(), words.size() * 4);
  return result;
}

HRESULT ID3DXEffect::SetBool(D3DXHANDLE parameter, BOOL value) {
  // Any non-zero value is stored as 1. On a float parameter Write turns that into 1.0f.
  const uint32_t word = value != 0 ? 1 : 0;
  return Write(parameter, &word, 1, false);
}

HRESULT ID3DXEffect::GetBool(D3DXHANDLE parameter, BOOL* value) {
  uint32_t word = 0;
  const HRESULT result = Read(parameter, &word, 1);
  if (SUCCEEDED(result)) *value = word != 0 ? 1 : 0;
  return result;
}

HRESULT ID3DXEffect::SetInt(D3DXHANDLE parameter, int32_t value) {
  const uint32_t word = static_cast<uint32_t>(value);
  return Write(parameter, &word, 1, false);
}

HRESULT ID3DXEffect::GetInt(D3DXHANDLE parameter, int32_t* value) {
  uint32_t word = 0;
  const HRESULT result = Read(parameter, &word, 1);
  if (SUCCEEDED(result)) *value = static_cast<int32_t>(word);
  return result;
}

HRESULT ID3DXEffect::SetFloat(D3DXHANDLE parameter, float value) {
  return SetFloatArray(parameter, &value, 1);
}

HRESULT ID3DXEffect::GetFloat(D3DXHANDLE parameter, float* value) {
  return GetFloatArray(parameter, value, 1);
}

HRESULT ID3DXEffect::SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) {
  if (values == nullptr) return D3DERR_INVALIDCALL;
  std::vector<uint32_t> words(count);
  for (UINT i = 0; i < count; ++i) words[i] = FloatWord(values[i]);
  // Marked as floats, so Write converts them when the parameter is an integer type.
  return Write(parameter, words.data(), words.size(), true);
}

HRESULT ID3DXEffect::GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) {
  std::vector<uint32_t> words(count);
  const HRESULT result = Read(parameter, words.data(), words.size());
  if (SUCCEEDED(result)) {
    for (UINT i = 0; i < count; ++i) values[i] = WordFloat(words[i]);
  }
  return result;
}

HRESULT ID3DXEffect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) {
  if (vector == nullptr) return D3DERR_INVALIDCALL;
  const float values[4] = {vector->x, vector->y, vector->z, vector->w};
  return SetFloatArray(parameter, values, 4);
}

HRESULT ID3DXEffect::GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) {
  float values[4] = {};
  const HRESULT result = GetFloatArray(parameter, values, 4);
  if (SUCCEEDED(result)) *vector = {values[0], values[1], values[2], values[3]};
  return result;
}

HRESULT ID3DXEffect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  // The matrix is passed as 16 floats in memory order, row after row.
  return SetFloatArray(parameter, &matrix->m[0][0], 16);
}

HRESULT ID3DXEffect::GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) {
  return GetFloatArray(parameter, &matrix->m[0][0], 16);
}

HRESULT ID3DXEffect::SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture) {
  Parameter* parameter = Find(handle);
  if (parameter == nullptr || parameter->textures == 0) return D3DERR_INVALIDCALL;
  // A handle to a texture array stands for its first slot; the others are reached through the
  // handles of its elements.
  ReplaceTexture(parameter->storage->textureSlots[parameter->firstTexture], texture);
  if (m_pxRecording != nullptr) m_pxRecording->entries.push_back({parameter, {}, {texture}});
  // This reference belongs to the block, apart from the slot's own, and keeps the texture alive
  // until the block is deleted, even if the slot is changed meanwhile.
  if (texture != nullptr && m_pxRecording != nullptr) texture->AddRef();
  return D3D_OK;
}

HRESULT ID3DXEffect::GetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9** texture) {
  const Parameter* parameter = Find(handle);
  if (parameter == nullptr || parameter->textures == 0 || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = parameter->storage->textureSlots[parameter->firstTexture];
  // The caller receives a reference of its own and must release it. An empty slot gives null and
  // still succeeds.
  if (*texture != nullptr) (*texture)->AddRef();
  return D3D_OK;
}

// ---- Parameter blocks

HRESULT ID3DXEffect::BeginParameterBlock() {
  // Only one block can be recorded at a time. From here until EndParameterBlock, the setters add
  // to it.
  if (m_pxRecording != nullptr) return D3DERR_INVALIDCALL;
  m_axBlocks.push_back(std::make_unique<Block>());
  m_pxRecording = m_axBlocks.back().get();
  return D3D_OK;
}

D3DXHANDLE ID3DXEffect::EndParameterBlock() {
  Block* block = m_pxRecording;
  // Recording stops but the block stays in m_axBlocks. Without a recording under way the returned
  // handle is null.
  m_pxRecording = nullptr;
  return ToHandle(block);
}

HRESULT ID3DXEffect::ApplyParameterBlock(D3DXHANDLE handle) {
  for (const auto& block : m_axBlocks) {
    if (ToHandle(block.get()) != handle) continue;
    // Entries run in the order they were recorded, so the last one for a parameter wins.
    for (const Block::Entry& entry : block->entries) {
      Parameter* parameter = entry.parameter;
      if (!entry.textures.empty()) {
        // The slot takes its own reference and the block keeps its one, so a block can be applied
        // any number of times.
        ReplaceTexture(parameter->storage->textureSlots[parameter->firstTexture], entry.textures.front());
      } else {
        std::copy(entry.words.begin(), entry.words.end(),
                  parameter->storage->values.begin() + parameter->firstWord);
      }
    }
    return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT ID3DXEffect::DeleteParameterBlock(D3DXHANDLE handle) {
  for (auto it = m_axBlocks.begin(); it != m_axBlocks.end(); ++it) {
    if (ToHandle(it->get()) != handle) continue;
    // Deleting the block being recorded also ends the recording; otherwise the next setter would
    // write into freed memory.
    if (m_pxRecording == it->get()) m_pxRecording = nullptr;
    m_axBlocks.erase(it);
    return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}
