#pragma once
// The property database: the engine's global tuning store, filled from "BLUE" chunks
// and read by game code. Values are found by three name hashes: a category, a set in the
// category and a key in the set (see Kovan_PropertySet.h). A category may also hold named
// curve values. Main thread only.

#include <cstdint>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/props/Kovan_PropertySet.h"

class Kovan_Stream;

// A named value of a category: the base of the curve holders.
class Kovan_PropertyValue {
 public:
  virtual ~Kovan_PropertyValue() = default;
  // 0 for the base; 1..4 for the holders of the four curve kinds.
  virtual int32_t GetType() const { return 0; }
  // The address of the held curve, null for the base.
  virtual void* GetData() { return nullptr; }
  virtual const void* GetData() const { return nullptr; }
};

// A category value holding one curve, read from the stream when it is made.
template <typename Curve, int32_t TypeCode>
class Kovan_PropertyCurveValue : public Kovan_PropertyValue {
 public:
  int32_t GetType() const override { return TypeCode; }
  void* GetData() override { return &m_xCurve; }
  const void* GetData() const override { return &m_xCurve; }

 private:
  Curve m_xCurve;
};

// A new value of the type code (1 Kovan_Curve, 2..4 Kovan_Curve2..4) read from the
// stream; null (nothing read) for any other code, or when the curve cannot be read.
Kovan_PropertyValue* Kovan_PropertyValue_Create(int32_t typeCode, Kovan_Stream& stream);

// Owns the named values of a category and deletes them with it.
class Kovan_PropertyValueMap {
 public:
  virtual ~Kovan_PropertyValueMap() { Clear(); }
  void Clear();
  // False (the value is deleted) when the name is taken already: the first one stays.
  bool Add(uint32_t nameHash, Kovan_PropertyValue* value);
  const Kovan_PropertyValue* Find(uint32_t nameHash) const;

 private:
  Kovan_TreeMap<Kovan_PropertyValue*> m_xValues;
};

struct Kovan_PropertyCategory {
  Kovan_TreeMap<Kovan_PropertySet> m_xSets;
  Kovan_PropertyValueMap m_xValues;
};

// Null when either hash is 0 or the category or set is absent.
Kovan_PropertySet* Kovan_PropertySet_Find(uint32_t categoryHash, uint32_t setHash);
// Root sets (no parent key) of a category, or of every category for hash 0, walked in
// ascending category hash and then set hash.
int32_t Kovan_PropertySet_CountInCategory(uint32_t categoryHash);
Kovan_PropertySet* Kovan_PropertySet_GetInCategory(uint32_t categoryHash, int32_t n);
// The same walk over the sets derived from `ancestorHash`.
int32_t Kovan_PropertySet_CountDerived(uint32_t categoryHash, uint32_t ancestorHash, bool directOnly);
Kovan_PropertySet* Kovan_PropertySet_GetDerived(uint32_t categoryHash, uint32_t ancestorHash, bool directOnly,
                                                int32_t n);
// Resolves the parent pointer of every set of the category. A parent chain that leads
// back to a set of itself is cut there, so lookups always end.
void Kovan_PropertySet_ResolveCategory(uint32_t categoryHash);

// Reads a "BLUE" body of at most `bytesLeft` bytes; returns the categories read. A
// record that cannot be taken ends the read (the categories before it stay).
int32_t Kovan_PropertyDatabase_Read(Kovan_Stream& stream, int64_t bytesLeft);
void Kovan_PropertyDatabase_Clear();
int32_t Kovan_PropertyDatabase_GetCategoryCount();
Kovan_PropertyCategory* Kovan_PropertyDatabase_FindCategory(uint32_t categoryHash);
int32_t Kovan_PropertyDatabase_GetSetCount(uint32_t categoryHash);
// Every set of every category, whatever its parent.
int32_t Kovan_PropertyDatabase_GetTotalSetCount();
// The GetType of the category's named value; 0 when the category or value is absent.
int32_t Kovan_PropertyDatabase_GetValueType(uint32_t categoryHash, uint32_t valueHash);
