/*
 * Parses a compiled effect from memory in one forward pass: header, parameters, techniques, then a
 * check that no byte is left. A cursor over the bytes does the bounds checks, and its read methods
 * return false on failure, so callers chain them with && and stop at the first fault. The result
 * is built in a local and moved to the caller only at the end, so a refused form leaves the
 * caller's form untouched.
 */
#include "platform/gfx/Kovan_GfxEffectForm.h"

namespace {

class FormReader {
 public:
  FormReader(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}

  bool Word(uint32_t* value) {
    // The offset never passes the size, so this subtraction cannot wrap, whereas offset + 4 could.
    if (m_uSize - m_uOffset < 4) return Fail("truncated");
    // Assembled byte by byte, so neither alignment nor the host's byte order matters: 01 09 FF FE
    // gives 0xFEFF0901.
    const uint8_t* p = m_pData + m_uOffset;
    *value = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
             (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    m_uOffset += 4;
    return true;
  }

  bool Text(std::string* text) {
    uint32_t length = 0;
    if (!Word(&length)) return false;
    if (length > Kovan_GfxEffectForm_MaxName) return Fail("name longer than 255 bytes");
    if (m_uSize - m_uOffset < length) return Fail("truncated");
    text->assign(reinterpret_cast<const char*>(m_pData + m_uOffset), length);
    m_uOffset += length;
    return true;
  }

  bool Count(uint32_t limit, const char* what, uint32_t* count) {
    if (!Word(count)) return false;
    // Checked before the caller sizes a vector by it, so a corrupt count cannot ask for a huge
    // allocation.
    if (*count > limit) return Fail(std::string("too many ") + what);
    return true;
  }

  bool Fail(const std::string& reason) {
    // The first reason is kept, as it is the one nearest the fault.
    if (m_xError.empty()) m_xError = reason;
    return false;
  }

  bool AtEnd() const { return m_uOffset == m_uSize; }
  const std::string& Error() const { return m_xError; }

 private:
  const uint8_t* m_pData;
  size_t m_uSize;
  size_t m_uOffset = 0;
  std::string m_xError;
};

// The values run from 0 without gaps and the argument is unsigned, so one upper bound suffices.
bool KnownType(uint32_t type) { return type <= D3DXPT_TEXTURECUBE; }
bool KnownClass(uint32_t parameterClass) { return parameterClass <= D3DXPC_OBJECT; }

bool ReadParameter(FormReader& reader, Kovan_GfxEffectParameterForm* parameter) {
  uint32_t type = 0;
  uint32_t parameterClass = 0;
  // The order of these reads is the stored order of the fields.
  if (!reader.Text(&parameter->name) || !reader.Word(&type) || !reader.Word(&parameterClass) ||
      !reader.Word(&parameter->rows) || !reader.Word(&parameter->columns) ||
      !reader.Word(&parameter->elements) || !reader.Word(&parameter->flags)) {
    return false;
  }
  if (!KnownType(type)) return reader.Fail("unknown parameter type " + std::to_string(type));
  if (!KnownClass(parameterClass))
    return reader.Fail("unknown parameter class " + std::to_string(parameterClass));
  if (parameter->rows < 1 || parameter->rows > 4 || parameter->columns < 1 || parameter->columns > 4) {
    return reader.Fail("bad parameter size of " + parameter->name);
  }
  if (parameter->elements > Kovan_GfxEffectForm_MaxElements) return reader.Fail("too many array elements");
  // Cast only after the range checks above, so the enums hold named values.
  parameter->type = static_cast<D3DXPARAMETER_TYPE>(type);
  parameter->parameterClass = static_cast<D3DXPARAMETER_CLASS>(parameterClass);
  return true;
}

bool ReadTechnique(FormReader& reader, Kovan_GfxEffectTechniqueForm* technique) {
  uint32_t passes = 0;
  if (!reader.Text(&technique->name) || !reader.Count(Kovan_GfxEffectForm_MaxPasses, "passes", &passes))
    return false;
  technique->passes.resize(passes);
  for (std::string& pass : technique->passes) {
    if (!reader.Text(&pass)) return false;
  }
  return true;
}

}  // namespace

bool Kovan_GfxEffectForm_IsTextureType(D3DXPARAMETER_TYPE type) {
  // Relies on the texture types being numbered consecutively, 5 to 9.
  return type >= D3DXPT_TEXTURE && type <= D3DXPT_TEXTURECUBE;
}

bool Kovan_GfxEffectForm_Read(const void* data, size_t size, Kovan_GfxEffectForm* form, std::string* error) {
  if (data == nullptr) {
    *error = "no data";
    return false;
  }
  FormReader reader(static_cast<const uint8_t*>(data), size);
  Kovan_GfxEffectForm result;
  uint32_t signature = 0;
  uint32_t version = 0;
  uint32_t count = 0;
  // Fail returns false, so each "matches || Fail" both records the reason and ends the chain.
  bool ok = reader.Word(&signature) &&
            (signature == Kovan_GfxEffectForm_Signature || reader.Fail("not a compiled effect")) &&
            reader.Word(&version) &&
            (version == Kovan_GfxEffectForm_Version || reader.Fail("unknown form version")) &&
            reader.Count(Kovan_GfxEffectForm_MaxParameters, "parameters", &count);
  if (ok) {
    result.parameters.resize(count);
    for (Kovan_GfxEffectParameterForm& parameter : result.parameters) {
      // The assignment is intended: ok stays false after the break, which skips the later stages.
      if (!(ok = ReadParameter(reader, &parameter))) break;
    }
  }
  ok = ok && reader.Count(Kovan_GfxEffectForm_MaxTechniques, "techniques", &count);
  if (ok) {
    result.techniques.resize(count);
    for (Kovan_GfxEffectTechniqueForm& technique : result.techniques) {
      if (!(ok = ReadTechnique(reader, &technique))) break;
    }
  }
  ok = ok && (reader.AtEnd() || reader.Fail("trailing bytes"));
  if (!ok) {
    *error = reader.Error();
    return false;
  }
  *form = std::move(result);
  return true;
}
