#pragma once
// The loaders of the five cutscene chunks, "CUTS", "CTAC", "CTTR", "CTAT" and "CTEV",
// and the loading cursor they share: the cutscene being loaded (null after a refused
// CUTS, so its actors, tracks, attachments and events are skipped), its current actor
// and the next free actor, event and track entries.
//
// Every count is checked before anything is allocated: the entry counts of the CUTS and
// CTAC headers and of a character body against the bytes that follow the chunk (each
// entry is at least one chunk), every other count against the bytes left in its chunk.
// Refused with a report: chunks beyond the counts, a CTTR or CTAT before any CTAC, a
// CTAT for an actor whose entries are all in use, unknown actor and attachment types.

#include <cstddef>
#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Cutscene;
class Kovan_CutsceneActor;

struct Kovan_CutsceneLoadContext {
  Kovan_Cutscene* m_pxCutscene = nullptr;
  Kovan_CutsceneActor* m_pxActor = nullptr;
  int32_t m_iNextActor = 0;
  int32_t m_iNextEvent = 0;
  int32_t m_iNextTrack = 0;
};

Kovan_CutsceneLoadContext& Kovan_CutsceneLoad_Context();
// The first actor of the cutscene being loaded whose name equals `name` (no case), or null.
Kovan_CutsceneActor* Kovan_CutsceneLoad_FindActor(const char* name);
// The current actor's first empty attachment entry; -1 when every entry is in use
// (entry 0 would be overwritten otherwise).
int32_t Kovan_CutsceneLoad_FreeItemSlot();
// Clears the cursor when it points into this cutscene (the cutscene is being deleted).
void Kovan_CutsceneLoad_Forget(const Kovan_Cutscene* cutscene);
void Kovan_CutsceneLoad_Reset();

// A chunk whose body is in memory; `bytesAfter` is what the file holds after it.
bool Kovan_CutsceneLoad_Chunk(const Kovan_ChunkHeader& header, const uint8_t* body, size_t size, int64_t bytesAfter,
                              int32_t fileIndex = -1);

bool Kovan_ChunkLoader_CUTS(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_CTAC(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_CTTR(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_CTAT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_CTEV(const Kovan_ChunkHeader& header, int32_t fileIndex);

void Kovan_CutsceneLoaders_Install();
void Kovan_CutsceneLoaders_Remove();
