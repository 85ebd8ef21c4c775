#pragma once
// The composite element kinds and the definition store. The kinds' functions (make a
// definition, make an instance, make a server controller) and the two entity factories
// live in the engine's element registry, where the first registration of a kind wins and
// a factory is replaced only when overridden. The store owns every definition loaded
// from "CONA" chunks, keyed by name hash; the first definition under a key stays until
// shutdown, across level changes.

#include <cstdint>

#include "engine/core/registry/Kovan_EffectRegistry.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/fx/Kovan_FXComposite_Definition.h"

class Kovan_Stream;

using Kovan_FXComposite_ClientFactory = void* (*)();
using Kovan_FXComposite_ServerFactory = void* (*)(uint32_t guid);

// The slot of a kind (1..14 to 0..13, 0x8000..0x8011 to 14..31), -1 for any other id.
int32_t Kovan_FXComposite_KindSlot(uint32_t kind);
void Kovan_FXComposite_RegisterKind(uint32_t kind, Kovan_EffectTemplateCreator createDefinition,
                                    Kovan_EffectInstanceCreator createInstance);
void Kovan_FXComposite_RegisterServerController(uint32_t kind, Kovan_EffectExtraCreator create);
void Kovan_FXComposite_SetClientEntityFactory(Kovan_FXComposite_ClientFactory create, bool override);
void Kovan_FXComposite_SetServerEntityFactory(Kovan_FXComposite_ServerFactory create, bool override);
// Null when a factory is not set.
void* Kovan_FXComposite_CreateClientEntity();
void* Kovan_FXComposite_CreateServerEntity(uint32_t guid);

// A new definition of the kind with its kind id set; null without a slot or a registration.
Kovan_FXComposite_ElementDef* Kovan_FXComposite_CreateDefinition(uint32_t kind);
// Takes the definition; false (the definition destroyed) when it is null or its key is taken.
bool Kovan_FXComposite_AddDefinition(Kovan_FXComposite_ElementDef* definition);
Kovan_FXComposite_ElementDef* Kovan_FXComposite_FindDefinition(uint32_t key);
int32_t Kovan_FXComposite_DefinitionCount();
void Kovan_FXComposite_ClearDefinitions();
// Follows references to the kind that makes the controller; null when none.
void* Kovan_FXComposite_CreateServerController(uint32_t key);

// A "CONA" body: the kind id and that kind's definition, stored. False (logged) for a
// kind without a registration, a definition the reader refuses, or a cut-short body; a
// key already taken keeps the first definition and still succeeds.
bool Kovan_FXComposite_ReadChunkBody(Kovan_Stream& stream, int32_t version);
bool Kovan_FXComposite_LoadChunk(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_FXComposite_InstallLoader();
// Late init: the "CONA" loader installed. Shutdown: every definition destroyed.
void Kovan_FXComposite_Init();
void Kovan_FXComposite_Shutdown();

// The engine's kinds 1..14 as the program's start registers them.
Kovan_BuiltInEffectKinds Kovan_FXComposite_EngineKinds();
