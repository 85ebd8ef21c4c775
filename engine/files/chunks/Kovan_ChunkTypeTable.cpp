/*
 * Maps a chunk type to its header length and loader. A constant list holds the built-in rows, and
 * a writable copy of it is what the dispatcher looks up and what subsystems install their loaders
 * into. Both keep the same order, so an index found in one is valid in the other. Installing
 * changes only the loader, never the set of types or their header lengths.
 */
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

#include <iterator>

#include "engine/files/chunks/Kovan_ChunkLoaders.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/files/entity/Kovan_EventChunks.h"
#include "engine/files/text/Kovan_FontChunks.h"
#include "engine/files/text/Kovan_TextChunks.h"

namespace {

// The reference to an array of 5 takes exactly four characters and the terminator, so a literal of
// another length does not compile. The header length is what the dispatcher reads before it calls
// the loader, so it must match what that loader expects.
constexpr Kovan_ChunkType Row(const char (&type)[5], uint32_t headerLength,
                              Kovan_ChunkLoader loader = nullptr) {
  return Kovan_ChunkType{Kovan_MakeChunkType(type), headerLength, loader};
}

// Every type the engine knows, with its header length and the loader built so far. The
// rows without a loader are installed by the subsystems that own their bodies: render,
// lighting and materials; animation and cutscenes; audio; physics, navigation and AI;
// GUI and effects; dialogue; sky, weather and environment modules.
constexpr Kovan_ChunkType kBuiltIn[] = {
    Row("FOG ", 16),
    Row("NAV1", 24),
    Row("FSX2", 16),
    Row("SDMA", 16),
    Row("CONA", 16),
    Row("CRNA", 20),
    Row("LBAB", 16),
    Row("HSBB", 16),
    Row("MRVB", 24),
    Row("SKYB", 28),
    Row("CTAC", 24),
    Row("DYMC", 16),
    Row("LSAD", 16),
    Row("PADD", 16, Kovan_ChunkLoader_PADD),
    Row("RAGD", 16),
    Row("REND", 16),
    Row("HSND", 20),
    Row("EMOD", 20),
    Row("SHPD", 16),
    Row("MARE", 16),
    Row("LITE", 32),
    Row("BLUE", 16, Kovan_ChunkLoader_BLUE),
    Row("RSCF", 28),
    Row("FRAG", 16),
    Row("SMSG", 20, Kovan_ChunkLoader_SMSG),
    Row("WPSG", 16),
    Row("SDPH", 16),
    Row("VISI", 16),
    Row("ENTI", 24, Kovan_ChunkLoader_ENTI),
    Row("FNTK", 16, Kovan_ChunkLoader_FNTK),
    Row("DCAL", 16),
    Row("ATBL", 24, Kovan_ChunkLoader_ReadsNothing),
    Row("RSFL", 20, Kovan_ChunkLoader_RSFL),
    Row("TXFL", 20),
    Row("HSKL", 16),
    Row("MTRL", 20),
    Row("HANM", 16),
    Row("MTNM", 20, Kovan_ChunkLoader_ReadsNothing),
    Row("SDSM", 16),
    Row("IKTM", 16),
    Row("HCAN", 44),
    Row("UIAN", 16),
    Row("TXAN", 16),
    Row("PHEN", 40),
    Row("MLIN", 20),
    Row("HSKN", 24),
    Row("DLLN", 16),
    Row("SBSN", 24),
    Row("GISN", 20),
    Row("FNFO", 16, Kovan_ChunkLoader_FNFO),
    Row("APFO", 16),
    Row("AMRO", 16),
    Row("AFSO", 16),
    Row("SHAP", 16),
    Row("RVBP", 16),
    Row("UIMP", 16),
    Row("ADSP", 16),
    Row("UITP", 16),
    Row("WTHR", 16),
    Row("CTTR", 20),
    Row("SDGS", 16),
    Row("LVIS", 20, Kovan_ChunkLoader_ReadsNothing),
    Row("STPS", 64),
    Row("ASTS", 16),
    Row("CUTS", 36),
    Row("SKYS", 28),
    Row("CTAT", 20),
    Row("AXAT", 16),
    Row("SUBT", 16, Kovan_ChunkLoader_SUBT),
    Row("FXET", 20),
    Row("DLLT", 16),
    Row("FONT", 16, Kovan_ChunkLoader_FONT),
    Row("HMPT", 20),
    Row("FXPT", 20),
    Row("ATRT", 16),
    Row("FXST", 20),
    Row("TXST", 16),
    Row("ENTT", 32, Kovan_ChunkLoader_ReadsNothing),
    Row("TEXT", 20),
    Row("HTXT", 20, Kovan_ChunkLoader_HTXT),
    Row("LTXT", 20, Kovan_ChunkLoader_LTXT),
    Row("PTXT", 24, Kovan_ChunkLoader_PTXT),
    Row("TTXT", 20),
    Row("UIAU", 16),
    Row("DYMU", 16),
    Row("RVBV", 16),
    Row("SDEV", 16),
    Row("DLEV", 16),
    Row("CTEV", 24),
    Row("SDMX", 16),
    // Skipped whole; no loader is ever installed.
    Row("ENGU", 16),
};

constexpr int32_t kTypeCount = static_cast<int32_t>(std::size(kBuiltIn));

// The writable copy of the rows. Its constructor and Restore share one loop, so the starting state
// and the restored state cannot differ.
struct Table {
  constexpr Table() : m_axEntries() { Restore(); }
  constexpr void Restore() {
    for (int32_t i = 0; i < kTypeCount; ++i) m_axEntries[i] = kBuiltIn[i];
  }
  Kovan_ChunkType m_axEntries[kTypeCount];
};

// Filled at compile time, so a loader installed from another file's static initialiser finds the
// table ready and is not overwritten later.
constinit Table g_xTable;

// Searches the constant rows, whose types are the same as in the writable copy. If a type were
// listed twice, the first row would win and the second would never be reached.
int32_t IndexOf(uint32_t type) {
  for (int32_t i = 0; i < kTypeCount; ++i) {
    if (kBuiltIn[i].m_uType == type) return i;
  }
  return -1;
}

}  // namespace

const Kovan_ChunkType* Kovan_ChunkTypeTable_Find(uint32_t type) {
  const int32_t index = IndexOf(type);
  // Points into the live table, so a later install shows through a pointer already held. Null
  // sends the dispatcher to the game's hook; a listed type with no loader gives an entry instead,
  // and so does not reach the hook.
  return index >= 0 ? &g_xTable.m_axEntries[index] : nullptr;
}

bool Kovan_ChunkTypeTable_Install(uint32_t type, Kovan_ChunkLoader loader) {
  const int32_t index = IndexOf(type);
  // A type that is not listed cannot be added here, as its header length would be unknown.
  if (index < 0 || type == Kovan_MakeChunkType("ENGU")) return false;
  // Replaces whatever loader was there, built-in ones included. Null is accepted and makes the
  // dispatcher pass over the chunk's body.
  g_xTable.m_axEntries[index].m_pfnLoader = loader;
  return true;
}

// Answers from the constant rows, whatever has been installed since, so a caller can put back the
// loader of a single type. Null means either an unlisted type or a row without a loader.
Kovan_ChunkLoader Kovan_ChunkTypeTable_GetBuiltInLoader(uint32_t type) {
  const int32_t index = IndexOf(type);
  return index >= 0 ? kBuiltIn[index].m_pfnLoader : nullptr;
}

// Drops all installed loaders at once, those of every subsystem included.
void Kovan_ChunkTypeTable_Restore() { g_xTable.Restore(); }

int32_t Kovan_ChunkTypeTable_GetCount() { return kTypeCount; }

const Kovan_ChunkType* Kovan_ChunkTypeTable_GetEntry(int32_t index) {
  // Gives the live entry, with any installed loader, in the order of the rows above; an index out
  // of range gives null.
  return index >= 0 && index < kTypeCount ? &g_xTable.m_axEntries[index] : nullptr;
}
