#pragma once
// The stacks of action maps. Each owner (a player controller, for instance) has a stack;
// pushing a map temporarily replaces the one below it. A global stack overrides every
// owner's maps (the menus push theirs there). A map on an owner's stack is active only
// when it is that stack's top and the global stack is empty; a map on the global stack
// only when it is the global top. The stacks hold the maps, never own them.
//
// Kovan_Input_UpdateActionMaps evaluates every stacked map once per frame, inactive ones
// too, so that their edge memories stay current. Owners removed during that walk go
// when it ends; owners cannot be created during it. Main thread only.

#include <cstdint>

#include "engine/app/input/Kovan_InputActionMap.h"

// False when the owner exists (or during the frame walk); resets the map.
bool Kovan_Input_CreateOwner(uint32_t owner, Kovan_Input_ActionMap* map);
// The same with the next free id of a running counter, stored in *outOwner (may be null).
bool Kovan_Input_CreateOwnerAuto(Kovan_Input_ActionMap* map, uint32_t* outOwner);
// Drops the owner and its stack (the maps stay with their creators).
bool Kovan_Input_RemoveOwner(uint32_t owner);
// Removes the owner whose stack holds the map; false when none.
bool Kovan_Input_RemoveOwnerOfMap(const Kovan_Input_ActionMap* map);
// Returns the map pushed, null for an unknown owner.
Kovan_Input_ActionMap* Kovan_Input_PushActionMap(uint32_t owner, Kovan_Input_ActionMap* map);
// Returns the new top, null when none is left or the owner is unknown.
Kovan_Input_ActionMap* Kovan_Input_PopActionMap(uint32_t owner);
// The global top when the global stack holds a map, else the owner's top.
Kovan_Input_ActionMap* Kovan_Input_GetTopActionMap(uint32_t owner);

Kovan_Input_ActionMap* Kovan_Input_GetGlobalActionMap();
void Kovan_Input_PushGlobalActionMap(Kovan_Input_ActionMap* map);
// Returns the new global top.
Kovan_Input_ActionMap* Kovan_Input_PopGlobalActionMap();
// Unlinks the map wherever it is on the global stack; false when absent.
bool Kovan_Input_RemoveGlobalActionMap(Kovan_Input_ActionMap* map);
bool Kovan_Input_IsGlobalActionMap(const Kovan_Input_ActionMap* map);

void Kovan_Input_UpdateActionMaps();
// Resets every stacked map, then updates twice.
void Kovan_Input_ResetAllActionMaps();
// Drops every owner and empties the global stack (tests and restarts).
void Kovan_Input_ClearActionStacks();
