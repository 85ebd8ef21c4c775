#include "game/flow/BH_SampleLoader.h"

#include <cstdio>
#include <iterator>
#include <set>
#include <vector>

#include "engine/app/log/Kovan_RepeatedLines.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_Carpet.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/fx/Kovan_Sky.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "platform/files/Kovan_PlatformFileSlots.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "zell/anim/Zell_AnimTemplates.h"
#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr BH_SampleFile kSampleFiles[] = {
    {"Misc\\Common.kvr", "Common", 2},
    {"Misc\\Frontend.kvr", "Frontend", 3},
    {"Envs\\Demo_SPS.pc", "Level", 3},
};

// What the dispatcher handed out during one load, nested loads included.
struct ChunkTally {
  int32_t m_iChunks = 0;
  int32_t m_iFonts = 0;
  int32_t m_iFogs = 0;
  int32_t m_iSkies = 0;
  int32_t m_iEntityRecords = 0;
  bool m_bSubtitlesRead = false;

  void Note(const Kovan_ChunkHeader& header, bool accepted) {
    ++m_iChunks;
    const uint32_t type = header.Type();
    // Every entity chunk is one record, dispatched whatever the loader answers.
    if (type == Kovan_MakeChunkType("ENTI")) ++m_iEntityRecords;
    if (!accepted) return;
    if (type == Kovan_MakeChunkType("FONT")) ++m_iFonts;
    if (type == Kovan_MakeChunkType("FOG ")) ++m_iFogs;
    if (type == Kovan_MakeChunkType("SKYB") || type == Kovan_MakeChunkType("SKYS")) ++m_iSkies;
    if (type == Kovan_MakeChunkType("SUBT")) m_bSubtitlesRead = true;
  }
};

struct SavedLoader {
  uint32_t m_uType;
  Kovan_ChunkLoader m_pfnLoader;
};

ChunkTally* g_pxTally = nullptr;
std::vector<SavedLoader> g_axSavedLoaders;  // the table's own loaders while a count runs

bool CountingLoader(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  Kovan_ChunkLoader loader = nullptr;
  for (const SavedLoader& saved : g_axSavedLoaders) {
    if (saved.m_uType == header.Type()) loader = saved.m_pfnLoader;
  }
  const bool accepted = loader != nullptr && loader(header, fileIndex);
  g_pxTally->Note(header, accepted);
  return accepted;
}

Kovan_Resource_ChunkHook g_pfnCountedHook = nullptr;  // the hook the count stands in for

// Types the table does not list are counted and handed to the hook that was installed
// (the game's chunks); what it does not read is left to the dispatcher to skip.
bool CountingChunkHook(Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  const bool read = g_pfnCountedHook != nullptr && g_pfnCountedHook(header, stream);
  g_pxTally->Note(header, read);
  return read;
}

// For the length of one load every listed type's loader is wrapped by one that counts
// the chunk and then runs it, so the summary counts what the dispatcher really walked.
// The counting hook stands in for whatever hook is installed, passes every chunk on to
// it, and puts it back after.
// "ENGU", the one listed type that never takes a loader, is skipped uncounted.
class ChunkCounting {
 public:
  explicit ChunkCounting(ChunkTally* tally) {
    g_pxTally = tally;
    for (int32_t i = 0; i < Kovan_ChunkTypeTable_GetCount(); ++i) {
      const Kovan_ChunkType* entry = Kovan_ChunkTypeTable_GetEntry(i);
      g_axSavedLoaders.push_back({entry->m_uType, entry->m_pfnLoader});
      Kovan_ChunkTypeTable_Install(entry->m_uType, CountingLoader);
    }
    m_pfnPreviousHook = Kovan_Resource_GetChunkHook();
    g_pfnCountedHook = m_pfnPreviousHook;
    Kovan_Resource_SetChunkHook(CountingChunkHook);
  }
  ~ChunkCounting() {
    Kovan_Resource_SetChunkHook(m_pfnPreviousHook);
    g_pfnCountedHook = nullptr;
    for (const SavedLoader& saved : g_axSavedLoaders)
      Kovan_ChunkTypeTable_Install(saved.m_uType, saved.m_pfnLoader);
    g_axSavedLoaders.clear();
    g_pxTally = nullptr;
  }
  ChunkCounting(const ChunkCounting&) = delete;
  ChunkCounting& operator=(const ChunkCounting&) = delete;

 private:
  Kovan_Resource_ChunkHook m_pfnPreviousHook = nullptr;
};

// Every property set of every category whose parent chain resolves: the root sets, then
// the sets derived directly from each set hash reached, one hash at a time (a hash is
// visited once, so a set is counted once whichever categories share its parent's hash).
int32_t CountPropertySets() {
  const int32_t roots = Kovan_PropertySet_CountInCategory(0);
  std::vector<uint32_t> toVisit;
  for (int32_t i = 0; i < roots; ++i) toVisit.push_back(Kovan_PropertySet_GetInCategory(0, i)->GetSetHash());
  std::set<uint32_t> visited;
  int32_t count = roots;
  while (!toVisit.empty()) {
    const uint32_t parent = toVisit.back();
    toVisit.pop_back();
    if (!visited.insert(parent).second) continue;
    const int32_t children = Kovan_PropertySet_CountDerived(0, parent, true);
    for (int32_t i = 0; i < children; ++i) {
      toVisit.push_back(Kovan_PropertySet_GetDerived(0, parent, true, i)->GetSetHash());
    }
    count += children;
  }
  return count;
}

std::string WhyNotOpened(const char* path) {
  const Kovan_PathStatus status = Kovan_Platform_GetLastPathStatus();
  // The file layer refuses empty files, which hold not even a container header.
  if (status == Kovan_PathStatus::kOk && Kovan_Platform_FileExists(path) &&
      Kovan_Platform_GetFileSizeByName(path) == 0)
    return "the file is empty";
  if (status == Kovan_PathStatus::kOk) return "the file cannot be opened";
  return std::string(Kovan_Path_DescribeStatus(status)) + " under the content root \"" +
         Kovan_Platform_GetCurrentDirectory() + "\"";
}

int32_t CountFailedTextures() {
  int32_t failed = 0;
  for (int32_t slot = 0; slot < kKovanTextureSlots; ++slot) {
    if (Kovan_Texture_GetPoolTag(slot) == kKovanTextureTagFailed) ++failed;
  }
  return failed;
}

int32_t CountSkyFaces() {
  int32_t faces = 0;
  for (int32_t face = 0; face < kKovanSkyBoxFaces; ++face) faces += Kovan_Sky_FaceName(face).empty() ? 0 : 1;
  return faces;
}

// A file's foliage and carpet replace what was loaded: the counts after it, when they changed.
struct PlantCounts {
  int32_t m_iInstances;
  int32_t m_iBlades;
};

PlantCounts CountPlants() {
  return {static_cast<int32_t>(Kovan_Botanical_GetSystem().CountInstances()),
          static_cast<int32_t>(Kovan_Carpet_CountBlades())};
}

int32_t CountEntities() {
  const Kovan_EntityTables& tables = Kovan_Entity_GetTables();
  return tables.m_xServerList.EntryCount() + tables.m_xClientList.EntryCount();
}

void LoadCounted(const BH_SampleFile& file, BH_SampleLoadSummary* summary) {
  const int32_t eventsBefore = Kovan_ChunkLog_GetEventCount();
  const int32_t categoriesBefore = Kovan_PropertyDatabase_GetCategoryCount();
  const int32_t setsBefore = CountPropertySets();
  const int32_t textsBefore = Kovan_Localisation_CountTextsTaken();
  const int32_t entitiesBefore = CountEntities();
  const int32_t gameMadeBefore = BH_LevelEntityFactory_GetMadeCount();
  const int32_t texturesBefore = Kovan_Texture_GetRegisteredCount();
  const int32_t failedTexturesBefore = CountFailedTextures();
  const int32_t lightsBefore = Kovan_Light_CountStatic();
  const int32_t probesBefore = Kovan_Lighting_ProbeTree::GetCount();
  const bool routesBefore = Kovan_RouteGraph_IsLoaded();
  const int32_t sequencesBefore = Zell_AnimTemplates_GetSequenceCount();
  const int32_t groupsBefore = Kovan_FXGroup_Count();
  const PlantCounts plantsBefore = CountPlants();
  ChunkTally tally;
  {
    ChunkCounting counting(&tally);
    summary->m_bLoaded = Kovan_Resource_LoadFilePlain(file.m_pcPath);
  }
  Kovan_Texture_LoadPending();
  summary->m_iTextures = Kovan_Texture_GetRegisteredCount() - texturesBefore;
  summary->m_iMissingTextures = CountFailedTextures() - failedTexturesBefore;
  summary->m_iChunkLogEvents = Kovan_ChunkLog_GetEventCount() - eventsBefore;
  summary->m_iChunks = tally.m_iChunks;
  summary->m_iPropertyCategories = Kovan_PropertyDatabase_GetCategoryCount() - categoriesBefore;
  summary->m_iPropertySets = CountPropertySets() - setsBefore;
  summary->m_iTexts = Kovan_Localisation_CountTextsTaken() - textsBefore;
  summary->m_iSubtitles = tally.m_bSubtitlesRead ? static_cast<int32_t>(Kovan_Subtitles_GetCount()) : 0;
  summary->m_iFonts = tally.m_iFonts;
  summary->m_iEntityRecords = tally.m_iEntityRecords;
  summary->m_iStaticLights = Kovan_Light_CountStatic() - lightsBefore;
  summary->m_iProbeSamples = Kovan_Lighting_ProbeTree::GetCount() - probesBefore;
  summary->m_iFogs = tally.m_iFogs;
  if (tally.m_iSkies > 0) summary->m_iSkyFaces = CountSkyFaces();
  summary->m_iEffectGroups = Kovan_FXGroup_Count() - groupsBefore;
  const PlantCounts plants = CountPlants();
  if (plants.m_iInstances != plantsBefore.m_iInstances) summary->m_iFoliageInstances = plants.m_iInstances;
  if (plants.m_iBlades != plantsBefore.m_iBlades) summary->m_iCarpetBlades = plants.m_iBlades;
  Kovan_ChunkLogEvent stop;
  if (summary->m_bLoaded && summary->m_iChunkLogEvents > 0 && Kovan_ChunkLog_GetLastEvent(&stop))
    summary->m_sStopped = Kovan_ChunkLog_FormatProblem(stop);
  summary->m_iEntitiesMade = CountEntities() - entitiesBefore;
  summary->m_iGameEntitiesMade = BH_LevelEntityFactory_GetMadeCount() - gameMadeBefore;
  summary->m_iSequences = Zell_AnimTemplates_GetSequenceCount() - sequencesBefore;
  if (!routesBefore && Kovan_RouteGraph_IsLoaded()) {
    summary->m_iRouteNodes = Kovan_RouteGraph_GetNodeCount();
    summary->m_iRouteLinks = static_cast<int32_t>(Kovan_RouteGraph_GetLinkCount());
  }
}

}  // namespace

std::span<const BH_SampleFile> BH_SampleLoader_GetFiles() { return kSampleFiles; }

BH_SampleLoadSummary BH_SampleLoader_LoadFile(const BH_SampleFile& file) {
  BH_SampleLoadSummary summary;
  summary.m_sPath = file.m_pcPath;
  if (!Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase(file.m_pcGroup), file.m_pcGroup,
                                 file.m_iTexturePool)) {
    summary.m_sError = std::string("the resource group \"") + file.m_pcGroup + "\" cannot be begun";
    return summary;
  }
  LoadCounted(file, &summary);
  if (summary.m_bLoaded) return summary;
  // A file that opened but was refused has been reported to the chunk log already.
  summary.m_sError = summary.m_iChunkLogEvents > 0 ? "not a resource container" : WhyNotOpened(file.m_pcPath);
  return summary;
}

std::string BH_SampleLoader_Format(const BH_SampleLoadSummary& summary) {
  const std::string file = "\"" + summary.m_sPath + "\"";
  if (!summary.m_bLoaded) return "sample: cannot load " + file + ": " + summary.m_sError;
  const std::pair<const char*, int32_t> counts[] = {
      {"chunks", summary.m_iChunks},
      {"property categories", summary.m_iPropertyCategories},
      {"property sets", summary.m_iPropertySets},
      {"texts", summary.m_iTexts},
      {"subtitles", summary.m_iSubtitles},
      {"fonts", summary.m_iFonts},
      {"textures", summary.m_iTextures},
      {"missing textures", summary.m_iMissingTextures},
      {"entity records", summary.m_iEntityRecords},
      {"entities made", summary.m_iEntitiesMade},
      {"made by the game", summary.m_iGameEntitiesMade},
      {"static lights", summary.m_iStaticLights},
      {"probe samples", summary.m_iProbeSamples},
      {"fog settings", summary.m_iFogs},
      {"sky faces", summary.m_iSkyFaces},
      {"effect groups", summary.m_iEffectGroups},
      {"foliage instances", summary.m_iFoliageInstances},
      {"carpet blades", summary.m_iCarpetBlades},
      {"route nodes", summary.m_iRouteNodes},
      {"route links", summary.m_iRouteLinks},
      {"sequences", summary.m_iSequences},
      {"chunk-log events", summary.m_iChunkLogEvents},
  };
  std::string line = summary.m_sStopped.empty()
                         ? "sample: loaded " + file + ":"
                         : "sample: stopped in " + file + ": " + summary.m_sStopped + "; read before it:";
  // The chunks always, the other counts where the file had any.
  for (size_t i = 0; i < std::size(counts); ++i) {
    if (i > 0 && counts[i].second == 0) continue;
    line += (i == 0 ? " " : ", ") + std::string(counts[i].first) + " " + std::to_string(counts[i].second);
  }
  return line;
}

bool BH_SampleLoader_IsContentPresent() {
  std::string resolved;
  for (const BH_SampleFile& file : kSampleFiles) {
    if (Kovan_Platform_ResolveContentPath(file.m_pcPath, Kovan_PathKind::kExistingFile, &resolved) ==
        Kovan_PathStatus::kOk)
      return true;
  }
  return false;
}

std::string BH_SampleLoader_FormatMissingContent() {
  return std::string("sample: no sample content under the content root \"") +
         Kovan_Platform_GetCurrentDirectory() + "\" (the build writes it there with kovan_sample)";
}

bool BH_SampleLoader_LoadAndReport(const BH_SampleFile& file, std::string* why) {
  const BH_SampleLoadSummary summary = BH_SampleLoader_LoadFile(file);
  const std::string line = BH_SampleLoader_Format(summary);
  if (summary.m_bLoaded && summary.m_sStopped.empty()) {
    // Every level load reads the same menu files again.
    Kovan_Log_PrintRepeated("%s", line.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
  if (!summary.m_bLoaded && why != nullptr) *why = summary.m_sError;
  return summary.m_bLoaded;
}
