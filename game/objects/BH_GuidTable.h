#pragma once
// The per-class guid table every game object class keeps: objects insert themselves
// when made and leave when destroyed; other code finds them only through it. Lookups
// skip deleted objects, and the table tolerates removal during the end-of-level teardown.

#include <cstdint>
#include <vector>

#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/world/entity/Kovan_EntityTables.h"

template <typename Object>
class BH_GuidTable {
 public:
  explicit constexpr BH_GuidTable(uint32_t bucketBits = 5) : m_uBucketBits(bucketBits) {}
  // Only when no object of that guid is in it already.
  void Insert(Object* object) {
    if (Ready().Find(object->GetGuid(), false) == nullptr) m_xMap.Insert(object);
  }
  void Remove(Object* object) { Ready().Remove(object); }
  Object* Find(uint32_t guid) { return Ready().Find(guid, true); }
  int32_t Count() { return Ready().EntryCount(); }
  // Visits the live objects in table order until `visit` answers true; whether one did.
  template <typename Visit>
  bool Walk(Visit&& visit) {
    for (typename Map::Iterator it(Ready(), true); it.Current() != nullptr; it.Next()) {
      if (visit(*it.Current())) return true;
    }
    return false;
  }
  // The live objects in table order.
  std::vector<Object*> All() {
    std::vector<Object*> objects;
    Walk([&objects](Object& object) {
      objects.push_back(&object);
      return false;
    });
    return objects;
  }

 private:
  struct Traits {
    static uint32_t GetId(const Object& object) { return object.GetGuid(); }
    static bool IsDeleted(const Object& object) { return object.IsDeleted(); }
    static bool IsTeardownActive() { return Kovan_Entity_IsDestroyingAll(); }
  };
  using Map = Kovan_IdHashMap<Object, Traits>;
  Map& Ready() {
    if (m_xMap.BucketCount() == 0) m_xMap.Init(m_uBucketBits, false);
    return m_xMap;
  }
  uint32_t m_uBucketBits;
  Map m_xMap;
};
