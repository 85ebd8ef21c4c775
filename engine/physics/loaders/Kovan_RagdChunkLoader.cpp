/*
 * Reads one ragdoll template: version, then name, then body. The entry is registered before its
 * body is read, so a failed read has to undo the registration.
 */
#include "engine/physics/loaders/Kovan_RagdChunkLoader.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"

bool Kovan_ChunkLoader_RAGD(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version > kKovanRagdollNewestVersion) {
    Kovan_Physics_LoadLog("RAGD", "refused: version %d is newer than %d", version, kKovanRagdollNewestVersion);
    return false;
  }
  Kovan_FileInputStream stream(fileIndex);
  Kovan_String name;
  stream.ReadString(name);
  if (stream.IsInError()) {
    Kovan_Physics_LoadLog("RAGD", "refused: the chunk ends inside the name");
    return false;
  }
  const char* text = name.TextOrEmpty();
  Kovan_Physics_RagdollTemplate* ragdoll = Kovan_Physics_AddRagdollTemplate(text);
  // Nothing was added here, so nothing is removed: removing by name would drop the earlier
  // template that holds it.
  if (ragdoll == nullptr) return false;
  if (ragdoll->Read(stream, version, Kovan_Resource_GetChunkBytesLeft(fileIndex))) return true;
  // The hash must come from the same text that was registered, or the half-read template would
  // stay behind.
  Kovan_Physics_RemoveRagdollTemplate(Kovan_Hash_NameNoCase(text));
  return false;
}

void Kovan_RagdChunkLoader_Install() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("RAGD"), Kovan_ChunkLoader_RAGD);
}
