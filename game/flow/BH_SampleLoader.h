#pragma once
// How the game loads the containers that the sample-content builder writes (the common
// data at init, the front end's texts and menus in the front end's loader, the level in
// the level loader): through the chunk dispatcher, each under its resource group, with
// one summary line per file, so a run shows what the content held and that it loaded
// cleanly. The paths of the files are the builder's (tools/sample).

#include <cstdint>
#include <span>
#include <string>

struct BH_SampleFile {
  const char* m_pcPath;   // content path
  const char* m_pcGroup;  // the resource group the file's resources belong to
  int32_t m_iTexturePool;
};

// The sample's files in load order.
std::span<const BH_SampleFile> BH_SampleLoader_GetFiles();

// What one load found. Counts are those the engine took: the property sets and
// categories the database gained, the texts the hashed text tables took, the subtitles
// and fonts that were read, the texture slots registered (and how many of them failed to
// load), the entity records handed to the entity dispatcher and the entities (server and
// client) they made. A walk that stopped at a broken chunk still loaded what came before
// it.
struct BH_SampleLoadSummary {
  std::string m_sPath;
  bool m_bLoaded = false;
  std::string m_sError;    // why the file did not load
  std::string m_sStopped;  // where and why the walk stopped, empty when it reached the end
  int32_t m_iChunks = 0;
  int32_t m_iPropertyCategories = 0;
  int32_t m_iPropertySets = 0;
  int32_t m_iTexts = 0;
  int32_t m_iSubtitles = 0;
  int32_t m_iFonts = 0;
  int32_t m_iTextures = 0;         // texture slots the file's resources registered
  int32_t m_iMissingTextures = 0;  // of those, the ones whose file could not be loaded
  int32_t m_iEntityRecords = 0;
  int32_t m_iEntitiesMade = 0;
  // Of those, the objects the game's level factory made.
  int32_t m_iGameEntitiesMade = 0;
  int32_t m_iStaticLights = 0;  // lights, probe samples and fog settings the file's lighting chunks made
  int32_t m_iProbeSamples = 0;
  int32_t m_iFogs = 0;
  int32_t m_iSkyFaces = 0;      // faces of the sky box that a sky chunk gave a texture
  int32_t m_iEffectGroups = 0;  // effect groups the file added
  int32_t m_iFoliageInstances = 0;  // placed plants and carpet blades after a file that brought them
  int32_t m_iCarpetBlades = 0;
  int32_t m_iRouteNodes = 0;  // of the route-node graph the file brought, and its links
  int32_t m_iRouteLinks = 0;
  int32_t m_iSequences = 0;  // animation-template sequences the file added
  int32_t m_iChunkLogEvents = 0;  // broken-file reports made while the file was read
};

// Begins the file's resource group and loads the file through the dispatcher.
BH_SampleLoadSummary BH_SampleLoader_LoadFile(const BH_SampleFile& file);
// The file's report line (the chunks, then only the counts that are not 0), e.g.
// sample: loaded "Misc\Common.kvr": chunks 5, property categories 3, property sets 6, ...
// sample: stopped in "Envs\Demo_SPS.pc": chunk "ENTI" at offset 120: <why>; read before it: chunks 4, ...
// or: sample: cannot load "Misc\Common.kvr": not found under the content root "/games/bh"
std::string BH_SampleLoader_Format(const BH_SampleLoadSummary& summary);
// True when any sample file is under the content root.
bool BH_SampleLoader_IsContentPresent();
// The one line that stands for all files when none is there, e.g.
// sample: no sample content under the content root "/games/bh" (the build writes it there)
std::string BH_SampleLoader_FormatMissingContent();
// Loads one file and prints its line (standard output, as a repeated line, or standard
// error for a file that did not load or whose walk stopped). False, with the reason, when
// it did not load.
bool BH_SampleLoader_LoadAndReport(const BH_SampleFile& file, std::string* why);
