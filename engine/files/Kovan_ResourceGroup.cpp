/*
 * Keeps two maps, groups and stores, both by name hash, and the hash of the group begun last.
 * Begin inserts a record and passes its pool to the renderer's hook; Release erases the record,
 * whose destructor gives the pool back, and then has each registered store drop its share. The
 * maps are created on first use. Shutdown frees the groups but keeps the store map, so stores
 * destroyed later can still unregister.
 */
#include "engine/files/Kovan_ResourceGroup.h"

#include <new>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/files/Kovan_ResourceStore.h"

namespace {

constexpr int32_t kPermanentTexturePool = 1;

Kovan_TexturePoolFunction g_pfnSetCurrentPool = nullptr;
Kovan_TexturePoolFunction g_pfnReleasePool = nullptr;

// A group's record. It releases its texture pool when it is destroyed, which happens
// both when the group is released and at shutdown.
struct GroupRecord {
  GroupRecord() = default;
  // A copy would release the same pool a second time when it is destroyed.
  GroupRecord(const GroupRecord&) = delete;
  GroupRecord& operator=(const GroupRecord&) = delete;
  ~GroupRecord() {
    // A negative pool means none was set, as in a record that Begin has inserted but not yet
    // filled.
    if (g_pfnReleasePool != nullptr && m_iTexturePool >= 0) {
      g_pfnReleasePool(m_iTexturePool);
    }
  }
  uint32_t m_uNameHash = 0;
  Kovan_String m_xName;
  int32_t m_iTexturePool = -1;
};

Kovan_TreeMap<GroupRecord>* g_pxGroups = nullptr;
Kovan_TreeMap<Kovan_ResourceStore*>* g_pxStores = nullptr;
// Release leaves this as it is, so it can name a group that is gone; HasCurrent therefore looks it
// up in the map.
uint32_t g_uCurrentGroup = 0;

template <typename Map>
Map* CreateOnFirstUse(Map** map) {
  // After a failed allocation the pointer stays null, so callers must test the result and the next
  // call tries again.
  if (*map == nullptr) {
    *map = new (std::nothrow) Map();
  }
  return *map;
}

}  // namespace

bool Kovan_ResourceGroup_SetTexturePoolHooks(Kovan_TexturePoolFunction setCurrentPool,
                                             Kovan_TexturePoolFunction releasePool) {
  // A pool made current but never released (or the reverse) would leak or free textures.
  if ((setCurrentPool == nullptr) != (releasePool == nullptr)) return false;
  g_pfnSetCurrentPool = setCurrentPool;
  g_pfnReleasePool = releasePool;
  return true;
}

bool Kovan_ResourceGroup_Begin(uint32_t nameHash, const char* name, int32_t texturePool) {
  Kovan_TreeMap<GroupRecord>* groups = CreateOnFirstUse(&g_pxGroups);
  GroupRecord* group = groups != nullptr ? groups->Insert(nameHash) : nullptr;
  if (group == nullptr) {
    return false;
  }
  // The current group and pool change only once the insert has succeeded, so a refused Begin
  // leaves both as they were.
  g_uCurrentGroup = nameHash;
  group->m_uNameHash = nameHash;
  group->m_xName.Assign(name);
  group->m_iTexturePool = texturePool;
  if (g_pfnSetCurrentPool != nullptr) {
    g_pfnSetCurrentPool(texturePool);
  }
  return true;
}

bool Kovan_ResourceGroup_CreatePermanent() {
  return Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Permanent"), "Permanent", kPermanentTexturePool);
}

bool Kovan_ResourceGroup_Release(uint32_t nameHash) {
  if (g_pxGroups == nullptr || g_pxGroups->Find(nameHash) == nullptr) {
    return false;
  }
  // The record goes before the stores are told, so Exists already answers false while they drop
  // their resources.
  g_pxGroups->Erase(nameHash);
  if (g_pxStores != nullptr) {
    // A snapshot walk: a store that unregisters meanwhile is removed when it ends.
    Kovan_TreeMap<Kovan_ResourceStore*>::Iterator stores(*g_pxStores);
    stores.Begin();
    uint32_t key = 0;
    Kovan_ResourceStore** store = nullptr;
    while (stores.Next(&key, &store)) {
      (*store)->ReleaseGroup(nameHash);
    }
  }
  return true;
}

void Kovan_ResourceGroup_Shutdown() {
  // The stores are not told: what they hold stays loaded until they release it themselves, as
  // Kovan_ResourceList does in its destructor.
  delete g_pxGroups;
  g_pxGroups = nullptr;
  g_uCurrentGroup = 0;
}

uint32_t Kovan_ResourceGroup_GetCurrent() { return g_uCurrentGroup; }

bool Kovan_ResourceGroup_HasCurrent() { return Kovan_ResourceGroup_Exists(g_uCurrentGroup); }

bool Kovan_ResourceGroup_Exists(uint32_t nameHash) {
  return g_pxGroups != nullptr && g_pxGroups->Find(nameHash) != nullptr;
}

int32_t Kovan_ResourceGroup_GetTexturePool(uint32_t nameHash) {
  const GroupRecord* group = g_pxGroups != nullptr ? g_pxGroups->Find(nameHash) : nullptr;
  return group != nullptr ? group->m_iTexturePool : -1;
}

bool Kovan_ResourceGroup_AddStore(Kovan_ResourceStore* store) {
  Kovan_TreeMap<Kovan_ResourceStore*>* stores = CreateOnFirstUse(&g_pxStores);
  // Only the pointer is kept, so a store has to unregister before it is destroyed.
  return store != nullptr && stores != nullptr && stores->Insert(store->GetNameHash(), store) != nullptr;
}

void Kovan_ResourceGroup_RemoveStore(Kovan_ResourceStore* store) {
  if (g_pxStores == nullptr || store == nullptr) {
    return;
  }
  // A second store under a taken name was never registered: it must not unregister the
  // first one.
  Kovan_ResourceStore** registered = g_pxStores->Find(store->GetNameHash());
  if (registered != nullptr && *registered == store) {
    g_pxStores->Erase(store->GetNameHash());
  }
}

Kovan_ResourceStore* Kovan_ResourceGroup_FindStore(uint32_t nameHash) {
  Kovan_ResourceStore** store = g_pxStores != nullptr ? g_pxStores->Find(nameHash) : nullptr;
  return store != nullptr ? *store : nullptr;
}
