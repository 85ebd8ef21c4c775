#pragma once
// A guid table of one entity class: entities insert themselves when made and leave when
// destroyed; lookups and walks skip deleted entities and see nothing during the
// end-of-level teardown. The buckets are made on first use, so a table can be a plain
// global.

#include <cstdint>

#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/world/entity/Kovan_EntityTables.h"

template <typename Object>
class Kovan_GuidTable {
 public:
  struct Traits {
    static uint32_t GetId(const Object& object) { return object.GetGuid(); }
    static bool IsDeleted(const Object& object) { return object.IsDeleted(); }
    static bool IsTeardownActive() { return Kovan_Entity_IsDestroyingAll(); }
  };
  using Map = Kovan_IdHashMap<Object, Traits>;

  // Only when no entity of that guid is in it already.
  void Insert(Object* object) {
    if (Ready().Find(object->GetGuid(), false) == nullptr) m_xMap.Insert(object);
  }
  void Remove(Object* object) { Ready().Remove(object); }
  Object* Find(uint32_t guid) { return Ready().Find(guid, true); }
  int32_t Count() { return Ready().EntryCount(); }
  // Calls visit for every live entity in table order.
  template <typename Visit>
  void ForEach(Visit&& visit) {
    for (typename Map::Iterator it(Ready(), true); it.Current() != nullptr; it.Next()) visit(*it.Current());
  }

 private:
  Map& Ready() {
    if (m_xMap.BucketCount() == 0) m_xMap.Init(5, false);
    return m_xMap;
  }
  Map m_xMap;
};

// The one table of a class whose objects keep a table of their own.
template <typename Object>
Kovan_GuidTable<Object>& Kovan_GuidTable_Of() {
  static Kovan_GuidTable<Object> table;
  return table;
}
