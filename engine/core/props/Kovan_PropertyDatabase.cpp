/*
 * Keeps a global tree of categories, each holding property sets and curve values, and fills it
 * from a stream. Kovan_PropertyDatabase_Read picks one of two record layouts by version, reads the
 * sets of a category and then resolves their parent links, because a parent may stand after its
 * child in the record. Set and value counts from the stream are checked against the bytes left
 * before they drive a loop. The functions that count or fetch sets by a condition share one
 * ordered walk, ForEachSet, so a count and an index taken with the same arguments agree.
 */
#include "engine/core/props/Kovan_PropertyDatabase.h"

#include <new>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/curves/Kovan_VectorCurve.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr uint32_t kFirstVersionWithLayoutB = 1;
constexpr uint32_t kFirstVersionWithValues = 2;
// The smallest set record: version, set hash, parent key, an empty text, entry count.
constexpr int64_t kSmallestSetRecord = 20;
// The smallest value record: name hash and type code, before the curve body.
constexpr int64_t kSmallestValueRecord = 8;

// Sets point at their parents inside this map and callers receive pointers into it, so such a
// pointer must not be kept once its category is erased.
Kovan_TreeMap<Kovan_PropertyCategory> g_xCategories;

template <typename Curve, int32_t TypeCode>
Kovan_PropertyValue* ReadCurveValue(Kovan_Stream& stream) {
  auto* value = new (std::nothrow) Kovan_PropertyCurveValue<Curve, TypeCode>();
  if (value == nullptr) return nullptr;
  // GetData returns the address of the Curve member as void*, so casting back to the same Curve
  // type is exact.
  if (!static_cast<Curve*>(value->GetData())->Read(stream)) {
    delete value;
    return nullptr;
  }
  return value;
}

// Calls visit(set) for the sets of one category (or all for hash 0) in key order, until
// a visit returns false.
template <typename Visit>
void ForEachSet(uint32_t categoryHash, Visit&& visit) {
  // False from here means a visit asked to stop, which has to end the walk over the categories as
  // well as the one over the sets.
  auto visitCategory = [&visit](Kovan_PropertyCategory& category) {
    Kovan_TreeMap<Kovan_PropertySet>::Iterator sets(category.m_xSets);
    sets.Begin();
    uint32_t setHash = 0;
    Kovan_PropertySet* set = nullptr;
    while (sets.Next(&setHash, &set)) {
      if (!visit(*set)) return false;
    }
    return true;
  };
  if (categoryHash != 0) {
    Kovan_PropertyCategory* category = g_xCategories.Find(categoryHash);
    if (category != nullptr) visitCategory(*category);
    return;
  }
  Kovan_TreeMap<Kovan_PropertyCategory>::Iterator categories(g_xCategories);
  categories.Begin();
  uint32_t hash = 0;
  Kovan_PropertyCategory* category = nullptr;
  while (categories.Next(&hash, &category)) {
    if (!visitCategory(*category)) return;
  }
}

template <typename Match>
int32_t CountMatching(uint32_t categoryHash, Match&& match) {
  int32_t count = 0;
  ForEachSet(categoryHash, [&](Kovan_PropertySet& set) {
    if (match(set)) ++count;
    return true;
  });
  return count;
}

template <typename Match>
Kovan_PropertySet* GetMatching(uint32_t categoryHash, int32_t n, Match&& match) {
  Kovan_PropertySet* found = nullptr;
  int32_t seen = 0;
  ForEachSet(categoryHash, [&](Kovan_PropertySet& set) {
    if (!match(set)) return true;
    // The post-increment makes n zero-based: for n = 1 the first match compares 0, the second
    // compares 1 and is kept, and the walk stops. A negative n, or one past the last match, walks
    // to the end and gives null.
    if (seen++ == n) found = &set;
    return found == nullptr;
  });
  return found;
}

// Goes by the stored key, not the resolved pointer, so a set whose parent is missing does not
// count as a root.
bool IsRoot(const Kovan_PropertySet& set) { return set.GetParentKey() == 0; }

// Bytes of the body still unread.
int64_t BytesLeft(const Kovan_Stream& stream, int64_t start, int64_t limit) {
  return limit - (stream.GetByteCount() - start);
}

// Reads one set record and adds it under `setHash` (0: its own hash). A record of a hash
// already present is read and dropped. False when the record could not be read.
bool ReadSetInto(Kovan_PropertyCategory& category, Kovan_Stream& stream, uint32_t setHash,
                 int64_t bytesLeft) {
  // Read into a local set first, so that a duplicate still moves the stream past its bytes and a
  // failed record adds nothing to the category.
  Kovan_PropertySet set;
  if (!set.Read(stream, bytesLeft)) return false;
  const uint32_t key = setHash != 0 ? setHash : set.GetSetHash();
  Kovan_PropertySet* added = category.m_xSets.Insert(key);
  if (added != nullptr) added->Assign(set);
  return true;
}

bool ReadValues(Kovan_PropertyCategory& category, Kovan_Stream& stream, int64_t start, int64_t limit) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // With 40 bytes left, at most 5 values of 8 bytes can follow, so a count of 6 is refused before
  // the loop starts.
  if (count > BytesLeft(stream, start, limit) / kSmallestValueRecord) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameHash = 0;
    int32_t typeCode = 0;
    stream.ReadUInt32(nameHash).ReadInt32(typeCode);
    Kovan_PropertyValue* value = Kovan_PropertyValue_Create(typeCode, stream);
    // A body that cannot be read has no known length, so nothing after it can be read.
    if (value == nullptr || stream.IsInError()) {
      delete value;
      return false;
    }
    // The map owns the value from here on and deletes it itself if the name is a duplicate, so the
    // loop goes on either way.
    category.m_xValues.Add(nameHash, value);
  }
  return true;
}

// Reads `setCount` set records into the category, each behind its own hash word with
// `leadingHash`. False when a record could not be read.
bool ReadSets(Kovan_PropertyCategory& category, Kovan_Stream& stream, int32_t setCount, bool leadingHash,
              int64_t start, int64_t limit) {
  // A count of zero or less reads no sets and is a success unless the stream has failed.
  if (setCount > 0 && setCount > BytesLeft(stream, start, limit) / kSmallestSetRecord) return false;
  for (int32_t i = 0; i < setCount; ++i) {
    uint32_t setHash = 0;
    if (leadingHash) stream.ReadUInt32(setHash);
    if (!ReadSetInto(category, stream, setHash, BytesLeft(stream, start, limit))) return false;
  }
  return !stream.IsInError();
}

// Layout A: the set count comes before the name, and a category already present cannot
// be changed: its record is read into a scratch category and dropped.
bool ReadCategoryLayoutA(Kovan_Stream& stream, uint32_t categoryHash, int64_t start, int64_t limit) {
  int32_t setCount = 0;
  stream.ReadInt32(setCount).SkipString();
  if (g_xCategories.Find(categoryHash) != nullptr) {
    Kovan_PropertyCategory scratch;
    return ReadSets(scratch, stream, setCount, false, start, limit);
  }
  Kovan_PropertyCategory* category = g_xCategories.Insert(categoryHash);
  if (category == nullptr) return false;
  const bool ok = ReadSets(*category, stream, setCount, false, start, limit);
  // Runs even after a failed record, because the sets read before it stay in the category and need
  // their parents.
  Kovan_PropertySet_ResolveCategory(categoryHash);
  return ok;
}

// Layout B: the category replaces any earlier one of its hash, and may carry values.
bool ReadCategoryLayoutB(Kovan_Stream& stream, uint32_t version, uint32_t categoryHash, int64_t start,
                         int64_t limit) {
  stream.SkipString();
  // Erased first because Insert gives null for a hash that is already present.
  g_xCategories.Erase(categoryHash);
  Kovan_PropertyCategory* category = g_xCategories.Insert(categoryHash);
  if (category == nullptr) return false;
  int32_t setCount = 0;
  stream.ReadInt32(setCount);
  bool ok = ReadSets(*category, stream, setCount, true, start, limit);
  if (ok && version >= kFirstVersionWithValues) ok = ReadValues(*category, stream, start, limit);
  Kovan_PropertySet_ResolveCategory(categoryHash);
  return ok;
}

// One category record; false ends the read.
bool ReadCategory(Kovan_Stream& stream, uint32_t version, int64_t start, int64_t limit) {
  uint32_t categoryHash = 0;
  stream.ReadUInt32(categoryHash);
  // Version 0 takes layout A, version 1 takes layout B without values, and 2 or above takes layout
  // B with values.
  return version >= kFirstVersionWithLayoutB
             ? ReadCategoryLayoutB(stream, version, categoryHash, start, limit)
             : ReadCategoryLayoutA(stream, categoryHash, start, limit);
}

}  // namespace

// The code is also the template argument, so GetType later reports the number the stream held.
Kovan_PropertyValue* Kovan_PropertyValue_Create(int32_t typeCode, Kovan_Stream& stream) {
  switch (typeCode) {
    case 1:
      return ReadCurveValue<Kovan_Curve, 1>(stream);
    case 2:
      return ReadCurveValue<Kovan_Curve2, 2>(stream);
    case 3:
      return ReadCurveValue<Kovan_Curve3, 3>(stream);
    case 4:
      return ReadCurveValue<Kovan_Curve4, 4>(stream);
    default:
      return nullptr;
  }
}

void Kovan_PropertyValueMap::Clear() {
  // The map holds bare pointers, so the objects must be deleted before the nodes that lead to them
  // are dropped. Returning true keeps the walk going.
  m_xValues.ForEach([](uint32_t, Kovan_PropertyValue** value) {
    delete *value;
    *value = nullptr;
    return true;
  });
  m_xValues.Clear();
}

bool Kovan_PropertyValueMap::Add(uint32_t nameHash, Kovan_PropertyValue* value) {
  // The value is deleted when Insert refuses it, so the caller gives up ownership in both cases
  // and must not touch the value after a false result.
  if (m_xValues.Insert(nameHash, value) == nullptr) {
    delete value;
    return false;
  }
  return true;
}

const Kovan_PropertyValue* Kovan_PropertyValueMap::Find(uint32_t nameHash) const {
  Kovan_PropertyValue* const* value = m_xValues.Find(nameHash);
  return value != nullptr ? *value : nullptr;
}

Kovan_PropertySet* Kovan_PropertySet_Find(uint32_t categoryHash, uint32_t setHash) {
  // Hash 0 stands for "no parent" in a set and "all categories" in the walks, so it cannot name a
  // category or set here.
  if (categoryHash == 0 || setHash == 0) return nullptr;
  Kovan_PropertyCategory* category = g_xCategories.Find(categoryHash);
  return category != nullptr ? category->m_xSets.Find(setHash) : nullptr;
}

int32_t Kovan_PropertySet_CountInCategory(uint32_t categoryHash) {
  return CountMatching(categoryHash, IsRoot);
}

Kovan_PropertySet* Kovan_PropertySet_GetInCategory(uint32_t categoryHash, int32_t n) {
  return GetMatching(categoryHash, n, IsRoot);
}

int32_t Kovan_PropertySet_CountDerived(uint32_t categoryHash, uint32_t ancestorHash, bool directOnly) {
  return CountMatching(categoryHash, [&](const Kovan_PropertySet& set) {
    return set.IsDerivedFrom(ancestorHash, directOnly);
  });
}

Kovan_PropertySet* Kovan_PropertySet_GetDerived(uint32_t categoryHash, uint32_t ancestorHash, bool directOnly,
                                                int32_t n) {
  return GetMatching(categoryHash, n, [&](const Kovan_PropertySet& set) {
    return set.IsDerivedFrom(ancestorHash, directOnly);
  });
}

void Kovan_PropertySet_ResolveCategory(uint32_t categoryHash) {
  Kovan_PropertyCategory* category = g_xCategories.Find(categoryHash);
  if (category == nullptr) return;
  // A pass of its own, since the loop check in the second pass follows links that must all be in
  // place first.
  category->m_xSets.ForEach([categoryHash](uint32_t, Kovan_PropertySet* set) {
    set->ResolveParent(categoryHash);
    return true;
  });
  const int32_t setCount = category->m_xSets.Count();
  category->m_xSets.ForEach([setCount](uint32_t, Kovan_PropertySet* set) {
    const Kovan_PropertySet* ancestor = set->GetParent();
    // The step limit ends the walk for a set that leads into a loop without being part of it. Take
    // A with parent B and B with parent A, so setCount is 2, and visit A first: the walk meets B,
    // then A again, and A loses its parent. From B it then meets A and ends, so B keeps its link.
    for (int32_t step = 0; ancestor != nullptr && step < setCount; ++step, ancestor = ancestor->GetParent()) {
      if (ancestor == set) {
        set->SetParent(nullptr);
        break;
      }
    }
    return true;
  });
}

int32_t Kovan_PropertyDatabase_Read(Kovan_Stream& stream, int64_t bytesLeft) {
  // The byte limit is measured from this point, so it has to be noted before the version and count
  // are read.
  const int64_t start = stream.GetByteCount();
  uint32_t version = 0;
  int32_t categoryCount = 0;
  stream.ReadUInt32(version).ReadInt32(categoryCount);
  int32_t read = 0;
  for (int32_t i = 0; i < categoryCount && !stream.IsInError(); ++i) {
    // The category that fails is not counted in the result, though sets it read before failing can
    // remain in the map.
    if (!ReadCategory(stream, version, start, bytesLeft)) break;
    ++read;
  }
  return read;
}

void Kovan_PropertyDatabase_Clear() { g_xCategories.Clear(); }

int32_t Kovan_PropertyDatabase_GetCategoryCount() { return g_xCategories.Count(); }

Kovan_PropertyCategory* Kovan_PropertyDatabase_FindCategory(uint32_t categoryHash) {
  return g_xCategories.Find(categoryHash);
}

int32_t Kovan_PropertyDatabase_GetSetCount(uint32_t categoryHash) {
  const Kovan_PropertyCategory* category = g_xCategories.Find(categoryHash);
  return category != nullptr ? category->m_xSets.Count() : 0;
}

int32_t Kovan_PropertyDatabase_GetTotalSetCount() {
  int32_t total = 0;
  Kovan_TreeMap<Kovan_PropertyCategory>::Iterator categories(g_xCategories);
  categories.Begin();
  uint32_t hash = 0;
  Kovan_PropertyCategory* category = nullptr;
  while (categories.Next(&hash, &category)) total += category->m_xSets.Count();
  return total;
}

int32_t Kovan_PropertyDatabase_GetValueType(uint32_t categoryHash, uint32_t valueHash) {
  const Kovan_PropertyCategory* category = g_xCategories.Find(categoryHash);
  const Kovan_PropertyValue* value = category != nullptr ? category->m_xValues.Find(valueHash) : nullptr;
  return value != nullptr ? value->GetType() : 0;
}
