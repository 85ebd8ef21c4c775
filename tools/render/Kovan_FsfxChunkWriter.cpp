/*
 * Serialises effect definitions and substitution tables into chunks, and makes sample element
 * bodies from a table of field layouts. A definition body is built first and padded only when it
 * is added as a chunk. The layout table serves both the version query and the pattern bodies, so a
 * new element version has to be entered there once. Definition bodies take their elements' bytes
 * as given and do not consult the table.
 */
#include "tools/render/Kovan_FsfxChunkWriter.h"

#include <map>

namespace {

// Body fields per (type, version): f float, u 32-bit word, b bool, t text.
const std::map<std::pair<int32_t, int32_t>, const char*>& Layouts() {
  // The map sorts by type and then version. ReadVersions relies on that order to return versions
  // ascending.
  static const std::map<std::pair<int32_t, int32_t>, const char*> layouts = {
      {{0, 1}, "bfff"},       {{1, 1}, "ff"},          {{2, 1}, "f"},
      {{2, 2}, "fuut"},       {{2, 3}, "ufuut"},       {{3, 1}, "ff"},
      {{4, 1}, "fffff"},      {{5, 1}, "fff"},         {{5, 2}, "ffff"},
      {{6, 1}, "fff"},        {{6, 2}, "ffff"},        {{7, 1}, "f"},
      {{8, 1}, "fff"},        {{9, 1}, "ffff"},        {{10, 1}, "ffffffffbfubf"},
      {{11, 0}, "t"},         {{12, 1}, "fubffffff"},  {{13, 1}, "ffffu"},
      {{13, 2}, "ffffuufff"}, {{13, 3}, "ffffuuffff"}, {{14, 1}, "ffffffffffff"},
      {{15, 3}, "ffff"},
  };
  return layouts;
}

}  // namespace

Kovan_Bytes Kovan_FsfxChunk_DefinitionBody(const Kovan_FsfxDefinitionDesc& definition) {
  Kovan_ByteWriter body;
  const int32_t version = definition.m_iChunkVersion;
  body.U32(definition.m_uNameHash).PaddedText(definition.m_sName);
  if (version > 1) body.I32(definition.m_iPriority);
  if (version > 2) body.U8(definition.m_bExclusive ? 1 : 0);
  if (version > 3) {
    for (float value : definition.m_afRegion) body.F32(value);
  }
  // Any value from 0 up counts as an override, so 0 can be announced too; the 64-bit type leaves
  // room for every 32-bit count beside the -1. The elements are written in full whatever the count
  // says.
  const int64_t count = definition.m_iCountOverride >= 0
                            ? definition.m_iCountOverride
                            : static_cast<int64_t>(definition.m_axElements.size());
  body.U32(static_cast<uint32_t>(count));
  for (const Kovan_FsfxElementDesc& element : definition.m_axElements) {
    // The size covers the body alone, without the four words written in front of it.
    const int64_t size =
        element.m_iSizeOverride >= 0 ? element.m_iSizeOverride : static_cast<int64_t>(element.m_xBody.size());
    body.I32(element.m_iType)
        .I32(element.m_iVersion)
        .U32(static_cast<uint32_t>(size))
        .U32(element.m_uEnableMask);
    body.Raw(element.m_xBody);
  }
  return body.Bytes();
}

void Kovan_FsfxChunk_AddDefinition(Kovan_ChunkWriter& chunks, const Kovan_FsfxDefinitionDesc& definition) {
  Kovan_Bytes body = Kovan_FsfxChunk_DefinitionBody(definition);
  // The exclusive flag and the bool fields of elements take one byte each, so the length may not
  // be a multiple of four. It is rounded up with zeros: 45 becomes 48, and 48 stays 48.
  body.resize((body.size() + 3) / 4 * 4, 0);
  chunks.Add("FSX2", definition.m_iChunkVersion, {0}, body);
}

// Sets and pairs keep the caller's order, and duplicates are written as they come. The body
// consists of 32-bit words only, so it needs no padding.
void Kovan_FsfxChunk_AddSubstitutions(Kovan_ChunkWriter& chunks,
                                      const std::vector<Kovan_FsfxSubstitutionSetDesc>& sets) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(sets.size()));
  for (const Kovan_FsfxSubstitutionSetDesc& set : sets) {
    body.U32(set.m_uKey).U32(static_cast<uint32_t>(set.m_axPairs.size()));
    for (const auto& [from, to] : set.m_axPairs) body.U32(from).U32(to);
  }
  chunks.Add("AFSO", 0, {0}, body.Bytes());
}

// Type 13 gives 1, 2, 3 and type 15 gives just 3.
std::vector<int32_t> Kovan_FsfxChunk_ReadVersions(int32_t type) {
  std::vector<int32_t> versions;
  for (const auto& [key, layout] : Layouts()) {
    if (key.first == type) versions.push_back(key.second);
  }
  return versions;
}

Kovan_Bytes Kovan_FsfxChunk_PatternBody(int32_t type, int32_t version) {
  const auto layout = Layouts().find({type, version});
  Kovan_ByteWriter body;
  if (layout == Layouts().end()) return body.Bytes();
  // The index counts every field, bools and texts included. Type 2 version 3, "ufuut", gives 1,
  // 0.5, 3, 4 and an empty text. Quarters are exact in a float, so a reader's values can be
  // compared for equality.
  uint32_t index = 1;
  for (const char* field = layout->second; *field != '\0'; ++field, ++index) {
    switch (*field) {
      case 'u':
        body.U32(index);
        break;
      case 'b':
        body.U8(1);
        break;
      case 't':
        body.PaddedText("");
        break;
      default:
        body.F32(static_cast<float>(index) * 0.25f);
        break;
    }
  }
  return body.Bytes();
}
