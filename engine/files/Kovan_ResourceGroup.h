#pragma once
// Resource groups: loaded resources belong to the named group that was current when they
// were loaded ("Permanent", "Common", "Frontend", "Level", ...), so a whole level or the
// front end is dropped with one Kovan_ResourceGroup_Release. A group carries a texture
// pool number: textures are tagged with the current pool, and releasing a group
// releases its pool (every texture of that pool, whichever group loaded it). Every
// per-type registry of resources is a Kovan_ResourceStore registered here; releasing a
// group tells each store to drop what it holds for that group.
//
// Main thread only.

#include <cstdint>

class Kovan_ResourceStore;

// The renderer's texture pool calls; until the renderer registers them, pools are only
// numbers. The two come as a pair: false, keeping the hooks installed before, when only
// one is given.
using Kovan_TexturePoolFunction = void (*)(int32_t pool);
bool Kovan_ResourceGroup_SetTexturePoolHooks(Kovan_TexturePoolFunction setCurrentPool,
                                             Kovan_TexturePoolFunction releasePool);

// Creates the group and makes it and its texture pool current; false (nothing changes)
// when a group of that hash exists or the registry is being walked.
bool Kovan_ResourceGroup_Begin(uint32_t nameHash, const char* name, int32_t texturePool);
// Begin("Permanent", pool 1): the first step of the engine's start-up.
bool Kovan_ResourceGroup_CreatePermanent();
// Removes the group, releases its texture pool and has every store drop its resources;
// false for an unknown group.
bool Kovan_ResourceGroup_Release(uint32_t nameHash);
// Frees every group (releasing each group's texture pool).
void Kovan_ResourceGroup_Shutdown();

// The hash of the group begun last, 0 before any.
uint32_t Kovan_ResourceGroup_GetCurrent();
// True when the current group exists (it was begun and not released since).
bool Kovan_ResourceGroup_HasCurrent();
bool Kovan_ResourceGroup_Exists(uint32_t nameHash);
// The group's texture pool, -1 for an unknown group.
int32_t Kovan_ResourceGroup_GetTexturePool(uint32_t nameHash);

// False when a store of that name hash is registered already (the new one stays
// unregistered).
bool Kovan_ResourceGroup_AddStore(Kovan_ResourceStore* store);
// Unregisters the store, when it is the one registered under its name.
void Kovan_ResourceGroup_RemoveStore(Kovan_ResourceStore* store);
Kovan_ResourceStore* Kovan_ResourceGroup_FindStore(uint32_t nameHash);
