/*
 * Gathers the effects' functions into tables of function pointers and hands the tables to the
 * model, render chunk, emitter, fog, foliage, light and physics layers. The model's table is built
 * by a function when the program's globals are initialised, and the light coronas' table is a
 * plain list. Install passes out the addresses of these constants and Remove passes null in their
 * place, so the receiving layers share one object and own nothing.
 */
#include "engine/program/Kovan_EffectLinks.h"

#include "engine/fx/Kovan_BotanicalChunk.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_FXCompositeEntity.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/program/Kovan_CompositeModelLinks.h"
#include "engine/program/Kovan_EmitterLinks.h"
#include "engine/program/Kovan_FogZoneLinks.h"
#include "engine/program/Kovan_FoliageInputLinks.h"
#include "engine/program/Kovan_ShadowLinks.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

namespace {

bool CoronaExists(int32_t id) { return Kovan_CoronaPool_Find(id) != nullptr; }

// The id is read through the pointer without a check, so the pointer must not be null.
void ReleaseCorona(int32_t* id) { Kovan_CoronaPool_Release(*id); }

Kovan_Model_EffectsLink BuiltLink() {
  Kovan_Model_EffectsLink link;
  link.CoronaExists = CoronaExists;
  link.DuplicateCorona = Kovan_CoronaPool_CreateCopy;
  link.ReleaseCorona = ReleaseCorona;
  link.SetCoronaPosition = Kovan_Corona_SetPosition;
  link.SetCoronaDirection = Kovan_Corona_SetDirection;
  link.GetCoronaRadius = Kovan_Corona_GetSize;
  // An attached corona is drawn only in frames in which its marker moved it.
  link.SetCoronaAttached = Kovan_Corona_SetOnlyWhenMoved;
  // The finished link is const, so whatever these two calls contribute has to be in place before
  // the return.
  Kovan_ShadowLinks_FillProjectors(link);
  Kovan_CompositeModelLinks_Fill(link);
  return link;
}

// Built by a call during the initialisation of globals, so the fill functions in BuiltLink must
// not depend on another file's global having been constructed first.
const Kovan_Model_EffectsLink kLink = BuiltLink();

// A placed light's corona value is the corona's depth pull.
const Kovan_LightCoronaLink kLightCoronas{&Kovan_CoronaPool_Create,  [](int32_t id) { ReleaseCorona(&id); },
                                          &Kovan_Corona_SetPosition, &Kovan_Corona_SetSize,
                                          &Kovan_Corona_SetTexture,  &Kovan_Corona_SetNoDistanceCull,
                                          &Kovan_Corona_SetCellTest, &Kovan_Corona_SetDepthPull,
                                          &Kovan_Corona_SetColour};

// The level's static decals are sub-kind 13; the carpet's 7 and the foliage's 8.
bool LoadRenderData(int32_t fileIndex, const char* name, const Kovan_PC_RenderChunkHeader& header) {
  // Sub-kinds other than the decals' all go on to the botanical loader, not just 7 and 8, and its
  // result becomes the hook's answer.
  if (header.m_uSubKind == kKovanPcDecals) return Kovan_Decal_LoadRenderChunk(fileIndex, name, header);
  return Kovan_Botanical_LoadRenderData(fileIndex, name, header);
}

}  // namespace

void Kovan_EffectLinks_Install() {
  Kovan_Model_SetEffectsLink(&kLink);
  Kovan_PC_RenderChunk_SetEffectsHook(LoadRenderData);
  Kovan_EffectEmitter_SetLink(&Kovan_EmitterLinks_Link());
  Kovan_FogZoneLinks_Install();
  Kovan_FoliageInputs_SetLink(&Kovan_FoliageInputLinks_Link());
  Kovan_LightClient_SetCoronaLink(&kLightCoronas);
  Kovan_FXCompositeEntity_Register();
  // A shape's effect group is the one registered under the shape's id, as a model's break
  // effect is the group under the model's.
  Kovan_Physics_SetEffectGroupShapeFinder(Kovan_FXGroup_FindFlagged);
}

// Follows the order of Install. A link added there needs its counterpart here, or its layer would
// keep the pointer after shutdown.
void Kovan_EffectLinks_Remove() {
  Kovan_Model_SetEffectsLink(nullptr);
  Kovan_PC_RenderChunk_SetEffectsHook(nullptr);
  Kovan_EffectEmitter_SetLink(nullptr);
  Kovan_FogZoneLinks_Remove();
  Kovan_FoliageInputs_SetLink(nullptr);
  Kovan_LightClient_SetCoronaLink(nullptr);
  Kovan_FXCompositeEntity_Unregister();
  Kovan_Physics_SetEffectGroupShapeFinder(nullptr);
}

const Kovan_Model_EffectsLink& Kovan_EffectLinks_ModelLink() { return kLink; }
const Kovan_LightCoronaLink& Kovan_EffectLinks_LightCoronaLink() { return kLightCoronas; }
