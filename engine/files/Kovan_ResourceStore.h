#pragma once
// Resource stores: the per-type registries of loaded resources (localised text tables,
// sound banks, effects, skinned models, ...). Kovan_ResourceList keeps, for each
// resource key (a name hash chosen by the caller), which groups hold it: a resource
// stays loaded while any group holds it and is destroyed with its last holder.

#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/files/Kovan_ResourceGroup.h"

class Kovan_ResourceStore {
 public:
  explicit Kovan_ResourceStore(const char* name) {
    m_xName.Assign(name);
    m_uNameHash = Kovan_Hash_NameNoCase(name);
  }
  virtual ~Kovan_ResourceStore() = default;
  Kovan_ResourceStore(const Kovan_ResourceStore&) = delete;
  Kovan_ResourceStore& operator=(const Kovan_ResourceStore&) = delete;

  // Creates the group's key map; true only when it was created.
  virtual bool AddGroup(uint32_t groupHash) = 0;
  // Drops every resource entry of the group; false when the store holds nothing for it.
  virtual bool ReleaseGroup(uint32_t groupHash) = 0;
  // Releases every group, then empties the store.
  virtual void ReleaseAll() = 0;

  const char* GetName() const { return m_xName.TextOrEmpty(); }
  uint32_t GetNameHash() const { return m_uNameHash; }

 private:
  Kovan_String m_xName;
  uint32_t m_uNameHash = 0;
};

// The store of one resource type. Resources are handed over as objects made with new;
// the store destroys them with delete.
template <typename Resource>
class Kovan_ResourceList : public Kovan_ResourceStore {
 public:
  explicit Kovan_ResourceList(const char* name) : Kovan_ResourceStore(name) {
    Kovan_ResourceGroup_AddStore(this);
  }
  ~Kovan_ResourceList() override {
    ReleaseAll();
    Kovan_ResourceGroup_RemoveStore(this);
  }

  // Adds a resource for the current group. False when no group is current, when the
  // current group holds the key already, or when memory runs out.
  bool Add(uint32_t key, Resource* resource) {
    if (!Kovan_ResourceGroup_HasCurrent()) {
      return false;
    }
    const uint32_t group = Kovan_ResourceGroup_GetCurrent();
    Kovan_TreeMap<Resource*>* groupKeys = m_xGroups.Find(group);
    if (groupKeys == nullptr) {
      AddGroup(group);
      groupKeys = m_xGroups.Find(group);
    }
    if (groupKeys == nullptr || groupKeys->Insert(key, resource) == nullptr) {
      return false;
    }
    if (!LinkEntry(key, group, resource)) {
      groupKeys->Erase(key);
      return false;
    }
    return true;
  }

  // The resource loaded under the key (by any group), or null.
  Resource* Find(uint32_t key) const {
    const Entry* head = m_xKeys.Find(key);
    return head != nullptr ? head->m_pxResource : nullptr;
  }
  // How many groups hold the key.
  int32_t CountHolders(uint32_t key) const {
    int32_t holders = 0;
    for (const Entry* entry = m_xKeys.Find(key); entry != nullptr; entry = entry->m_pxNext) {
      ++holders;
    }
    return holders;
  }

  bool AddGroup(uint32_t groupHash) override { return m_xGroups.Insert(groupHash) != nullptr; }

  bool ReleaseGroup(uint32_t groupHash) override {
    Kovan_TreeMap<Resource*>* groupKeys = m_xGroups.Find(groupHash);
    if (groupKeys == nullptr) {
      return false;
    }
    std::vector<uint32_t> keys;
    groupKeys->ForEach([&keys](uint32_t key, Resource**) {
      keys.push_back(key);
      return true;
    });
    for (uint32_t key : keys) {
      DropKey(key, groupHash);
    }
    m_xGroups.Erase(groupHash);
    return true;
  }

  void ReleaseAll() override {
    std::vector<uint32_t> groups;
    m_xGroups.ForEach([&groups](uint32_t group, Kovan_TreeMap<Resource*>*) {
      groups.push_back(group);
      return true;
    });
    for (uint32_t group : groups) {
      ReleaseGroup(group);
    }
    m_xGroups.Clear();
    m_xKeys.Clear();
  }

 private:
  // One holder of a key. The chain's head lives in the key map; the others follow it.
  struct Entry {
    uint32_t m_uGroup = 0;
    Resource* m_pxResource = nullptr;
    Entry* m_pxPrevious = nullptr;
    Entry* m_pxNext = nullptr;
  };

  bool LinkEntry(uint32_t key, uint32_t group, Resource* resource) {
    Entry* head = m_xKeys.Find(key);
    if (head == nullptr) {
      return m_xKeys.Insert(key, Entry{group, resource, nullptr, nullptr}) != nullptr;
    }
    Entry* entry = new (std::nothrow) Entry{group, resource, head, head->m_pxNext};
    if (entry == nullptr) {
      return false;
    }
    if (head->m_pxNext != nullptr) {
      head->m_pxNext->m_pxPrevious = entry;
    }
    head->m_pxNext = entry;
    return true;
  }

  // Destroys a resource that no entry of the chain still holds. Holders normally share
  // one object; a group that added its own object under a known key must not leak it.
  static void DestroyUnlessHeld(Resource* resource, const Entry* chain) {
    for (const Entry* entry = chain; entry != nullptr; entry = entry->m_pxNext) {
      if (entry->m_pxResource == resource) {
        return;
      }
    }
    delete resource;
  }

  void DropKey(uint32_t key, uint32_t group) {
    Entry* head = m_xKeys.Find(key);
    Entry* entry = head;
    while (entry != nullptr && entry->m_uGroup != group) {
      entry = entry->m_pxNext;
    }
    if (entry == nullptr) {
      return;
    }
    Resource* dropped = entry->m_pxResource;
    if (entry == head && head->m_pxNext == nullptr) {
      m_xKeys.Erase(key);
      delete dropped;
      return;
    }
    Entry* unlinked = entry;
    if (entry == head) {
      // The next holder moves into the head, which the map keeps.
      unlinked = head->m_pxNext;
      head->m_uGroup = unlinked->m_uGroup;
      head->m_pxResource = unlinked->m_pxResource;
    }
    unlinked->m_pxPrevious->m_pxNext = unlinked->m_pxNext;
    if (unlinked->m_pxNext != nullptr) {
      unlinked->m_pxNext->m_pxPrevious = unlinked->m_pxPrevious;
    }
    delete unlinked;
    DestroyUnlessHeld(dropped, head);
  }

  Kovan_TreeMap<Entry> m_xKeys;
  Kovan_TreeMap<Kovan_TreeMap<Resource*>> m_xGroups;
};
