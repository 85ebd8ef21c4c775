#pragma once
// The texture registry: every texture the game draws is known by a slot 0..849 (-1 for
// none). A name is registered cheaply while resource files are read; the pending load
// then creates the device texture for every registered name, tagging the slot with the
// texture pool current at that moment, and releasing a pool frees its slots. Names are
// keyed by Kovan_Hash_NameNoExtension, so "a\b.tga" and "A/B.dds" are one texture.
//
// Every slot argument outside 0..849 is refused: null, -1, 0 or nothing, whichever the
// call answers with.
//
// Main thread, except that the texture lock is shared with the streaming thread.

#include <cstdint>

#include "engine/core/text/Kovan_String.h"
#include "engine/render/Kovan_TextSink.h"

class Kovan_Mutex;

inline constexpr int32_t kKovanTextureSlots = 850;
inline constexpr int32_t kKovanTexturePoolPermanent = 1;
inline constexpr int32_t kKovanTexturePoolCommon = 2;
inline constexpr int32_t kKovanTexturePoolDefault = 3;
// Pool tags besides the positive pool numbers.
inline constexpr int32_t kKovanTextureTagFree = -1;
inline constexpr int32_t kKovanTextureTagRegistered = 0;
inline constexpr int32_t kKovanTextureTagFailed = -2;
// Flag-word bit: create the texture with a single mip level.
inline constexpr uint32_t kKovanTextureFlagSingleMip = 0x20;

struct Kovan_TextureRegistration {
  const char* m_pName = nullptr;
  int32_t m_iPool = kKovanTexturePoolDefault;
  bool* m_pbIsNew = nullptr;  // receives whether the name was not registered yet
};

// The value of a name in the registry.
struct Kovan_TextureEntry {
  int32_t m_iSlot = -1;
  uint32_t m_uNameHash = 0;
  Kovan_String m_xName;
};

void Kovan_Texture_Init();
void Kovan_Texture_Shutdown();
bool Kovan_Texture_IsInitialised();

int32_t Kovan_Texture_Register(const Kovan_TextureRegistration& registration);
int32_t Kovan_Texture_FindByHash(uint32_t nameHash);
const Kovan_String* Kovan_Texture_GetName(int32_t slot);
uint32_t Kovan_Texture_GetNameHash(int32_t slot);
int32_t Kovan_Texture_GetLastRegistered();
int32_t Kovan_Texture_GetRegisteredCount();

void Kovan_Texture_LoadPending();
int32_t Kovan_Texture_SetCurrentPool(int32_t pool);
int32_t Kovan_Texture_GetCurrentPool();
bool Kovan_ResourceGroup_LoadFile(const char* fileName, int32_t pool);

void Kovan_Texture_Release(int32_t slot);
void Kovan_Texture_ReleasePool(int32_t pool);
void Kovan_Texture_ReleaseNonPermanent();
void Kovan_Texture_ReleaseAll();

void Kovan_Texture_SetLevelTableSize(int32_t count);
int32_t Kovan_Texture_RegisterLevelTexture(const char* name, int32_t index);
// -1 for an index outside the table.
int32_t Kovan_Texture_GetLevelTexture(int32_t index);

void Kovan_Texture_GetNameTable(const Kovan_String* names[kKovanTextureSlots]);
void Kovan_Texture_ListPool(int32_t pool, const Kovan_TextSink& sink);

// The pool tag and the flag word of a slot (-1 and 0 outside 0..849).
int32_t Kovan_Texture_GetPoolTag(int32_t slot);
void Kovan_Texture_SetPoolTag(int32_t slot, int32_t tag);
uint32_t Kovan_Texture_GetFlags(int32_t slot);
void Kovan_Texture_OrFlags(int32_t slot, uint32_t bits);

// The lock of the registry, held by the streaming thread while it loads.
Kovan_Mutex& Kovan_Texture_GetLock();

// The game's texture detail rule: whether a texture's name matches one of its folders and
// how many mip levels such a texture keeps. Null (the default) matches nothing.
struct Kovan_TextureDetail {
  bool m_bMatched = false;
  int32_t m_iLevels = 100;
};
using Kovan_TextureDetailRule = void (*)(Kovan_TextureDetail* out, const Kovan_String* name, uint32_t flags);
void Kovan_Texture_SetDetailRule(Kovan_TextureDetailRule rule);
Kovan_TextureDetail Kovan_Texture_AskDetailRule(const Kovan_String* name, uint32_t flags);
