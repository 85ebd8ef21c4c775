/*
 * Reads or passes over the bodies of the few chunk types handled here, called from the dispatcher
 * with the header already read. The file information loader reaches back into the dispatcher to
 * load another file and to set the progress total. Return values do not steer the walk, which goes
 * on to the next chunk either way.
 */
#include "engine/files/chunks/Kovan_ChunkLoaders.h"

#include <cstring>
#include <string>

#include "engine/core/locale/Kovan_Language.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr uint32_t kLanguageVariantFlag = 1;
constexpr int32_t kFileInfoVersionWithExtraWord = 1;
constexpr int32_t kPropertyChunkVersion = 0;

int32_t g_iPropertyFileIndex = -1;

// The header length must be the one the type table lists for the type, or the body size comes out
// wrong.
bool SkipBody(const Kovan_ChunkHeader& header, int32_t fileIndex, uint32_t headerLength) {
  const uint32_t body = header.BodySize(headerLength);
  if (body > 0) Kovan_File_Skip(fileIndex, body);
  return true;
}

// The file's name with the text after its last '.' replaced by the current language
// code; empty when the name has no '.' or no language is current.
std::string LanguageVariantName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* code = Kovan_Language_GetCurrentCode();
  if (dot == nullptr || code == nullptr) return std::string();
  // The + 1 keeps the dot: "level.pc" with code "fr" gives "level.fr".
  return std::string(name, static_cast<size_t>(dot - name) + 1) + code;
}

}  // namespace

bool Kovan_ChunkLoader_FNFO(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if ((header.Word(3) & kLanguageVariantFlag) != 0) {
    const std::string name = Kovan_File_GetName(fileIndex);
    const std::string variant = LanguageVariantName(name.c_str());
    // The comparison stops a file whose ending already is the language code from loading itself
    // without end. The result is ignored, so a variant that cannot be opened does not stop this
    // file.
    if (!variant.empty() && variant != name) Kovan_Resource_LoadFile(variant.c_str(), 0);
  }
  Kovan_FileInputStream stream(fileIndex);
  uint32_t total = 0;
  stream.ReadUInt32(total);
  // A variant loaded above runs one level deeper, so its own total does not replace the outermost
  // file's.
  if (Kovan_Resource_GetLoadDepth() == 0) Kovan_Resource_SetLoadTotal(total);
  if (header.Version() == kFileInfoVersionWithExtraWord) stream.Skip(4);
  return true;
}

bool Kovan_ChunkLoader_PADD(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  return SkipBody(header, fileIndex, 16);
}

bool Kovan_ChunkLoader_RSFL(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  return SkipBody(header, fileIndex, 20);
}

bool Kovan_ChunkLoader_BLUE(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != kPropertyChunkVersion) return false;
  // Set only around the read, so that code called by it can ask which file the properties come
  // from.
  g_iPropertyFileIndex = fileIndex;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_PropertyDatabase_Read(stream, Kovan_Resource_GetChunkBytesLeft(fileIndex));
  g_iPropertyFileIndex = -1;
  return true;
}

bool Kovan_ChunkLoader_ReadsNothing(const Kovan_ChunkHeader&, int32_t) { return false; }

int32_t Kovan_ChunkLoader_GetPropertyFileIndex() { return g_iPropertyFileIndex; }
