/*
 * Assembles three chunk sequences as seeds, using the pattern bodies for elements the layout table
 * knows. The first mixes a definition of all known elements, one with unknown elements and a small
 * substitution table. The second repeats a plain definition across chunk versions, and the third
 * holds a substitution table alone.
 */
#include "tools/render/Kovan_FsfxSeeds.h"

#include "tools/render/Kovan_FsfxChunkWriter.h"

namespace {

// Types are tried from 0 up to this bound, so it must stay above the highest type in the layout
// table, now 15.
constexpr int32_t kEngineTypes = 16;

Kovan_FsfxDefinitionDesc Definition(uint32_t hash, int32_t chunkVersion) {
  Kovan_FsfxDefinitionDesc definition;
  definition.m_uNameHash = hash;
  definition.m_sName = "Seed";
  definition.m_iChunkVersion = chunkVersion;
  definition.m_iPriority = static_cast<int32_t>(hash % 9);
  return definition;
}

Kovan_FsfxElementDesc Element(int32_t type, int32_t version) {
  Kovan_FsfxElementDesc element;
  element.m_iType = type;
  element.m_iVersion = version;
  element.m_xBody = Kovan_FsfxChunk_PatternBody(type, version);
  return element;
}

}  // namespace

Kovan_SeedFiles Kovan_FsfxSeeds_Fsx2() {
  Kovan_FsfxDefinitionDesc every = Definition(1, 4);
  for (int32_t type = 0; type < kEngineTypes; ++type) {
    for (int32_t version : Kovan_FsfxChunk_ReadVersions(type))
      every.m_axElements.push_back(Element(type, version));
  }
  Kovan_FsfxDefinitionDesc unknown = Definition(2, 3);
  // No layout exists for type 3 version 9, so the pattern body is empty and eight bytes are put in
  // its place; the same goes for type 1000. Type 77 keeps its empty body. The known type 7 comes
  // last, so a reader reaches it only by stepping over the others by their size words.
  Kovan_FsfxElementDesc future = Element(3, 9);
  future.m_xBody = {1, 2, 3, 4, 5, 6, 7, 8};
  Kovan_FsfxElementDesc foreign = Element(1000, 2);
  foreign.m_xBody = {5, 0, 0, 0, 1, 0, 0, 0};
  unknown.m_axElements = {future, foreign, Element(77, 1), Element(7, 1)};
  Kovan_ChunkWriter all, versions, table;
  Kovan_FsfxChunk_AddDefinition(all, every);
  Kovan_FsfxChunk_AddDefinition(all, unknown);
  for (int32_t version = 1; version <= 4; ++version) {
    Kovan_FsfxDefinitionDesc plain = Definition(10 + static_cast<uint32_t>(version), version);
    plain.m_axElements = {Element(1, 1), Element(13, 3)};
    Kovan_FsfxChunk_AddDefinition(versions, plain);
  }
  // The set repeats 13 as a source, once mapped to itself and once to 14.
  Kovan_FsfxChunk_AddSubstitutions(table, {{5, {{11, 12}, {0, 3}, {13, 13}, {13, 14}}}});
  Kovan_FsfxChunk_AddSubstitutions(all, {{5, {{1, 2}}}});
  return {{"every_element", all.Finish()},
          {"chunk_versions", versions.Finish()},
          {"substitutions", table.Finish()}};
}
