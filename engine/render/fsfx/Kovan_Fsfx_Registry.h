#pragma once
// The full-screen effect definitions of the loaded resource groups (the "FSFX" store, keyed
// by name hash: a definition stays while any group holds it) and the substitution table
// (set key -> (name hash -> name hash)) that redirects every lookup while a set is active.
// Levels carry definitions in "FSX2" chunks and the table in an "AFSO" chunk.
//
// Main thread only.

#include <cstdint>

class Kovan_Fsfx_Definition;
struct Kovan_ChunkHeader;

// Late init: the store, the two chunk loaders and the passes. Shutdown: every running effect stopped,
// every definition released, the loaders removed, no set active and the table empty.
void Kovan_Fsfx_Init();
void Kovan_Fsfx_Shutdown();
// Between levels: the passes give back the targets they keep across frames.
void Kovan_Fsfx_Reset();
bool Kovan_Fsfx_IsInitialised();

// Takes the definition. An already known (substituted) name keeps the known definition, which
// the current resource group then holds too, and the new one is destroyed. False for null,
// without a current group, or when the current group held the name already.
bool Kovan_Fsfx_AddDefinition(Kovan_Fsfx_Definition* definition);
// Null when no group holds the (substituted) hash.
Kovan_Fsfx_Definition* Kovan_Fsfx_FindDefinition(uint32_t nameHash);
// The groups that hold the (substituted) hash.
int32_t Kovan_Fsfx_CountDefinitionHolders(uint32_t nameHash);

// Stores the pair unless `from` is 0 or the set maps it to another hash already (the first
// mapping wins; a mapping of a hash to itself may be replaced). True when stored.
bool Kovan_Fsfx_AddSubstitution(uint32_t setKey, uint32_t from, uint32_t to);
// 0 selects none.
void Kovan_Fsfx_SetSubstitutionSet(uint32_t setKey);
uint32_t Kovan_Fsfx_Substitute(uint32_t nameHash);
void Kovan_Fsfx_ClearSubstitutions();

bool Kovan_ChunkLoader_FSX2(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_AFSO(const Kovan_ChunkHeader& header, int32_t fileIndex);
