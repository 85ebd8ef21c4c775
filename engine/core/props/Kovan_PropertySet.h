#pragma once
// Property sets: the tuning values that designers give entity types, characters, items
// and AI. A set is a compact table of typed values keyed by name hashes; a key missing
// from a set is looked up in its parent set, and an entry may multiply, add to or
// replace its parent's value instead of giving one outright. Lookups never allocate:
// entries are grouped in eight buckets by the key's low three bits, so a lookup scans
// about an eighth of the set.

#include <cstdint>

class Kovan_Stream;

enum Kovan_PropertyType : uint32_t {
  kKovanPropertyInt = 0,
  kKovanPropertyFloat = 1,
  kKovanPropertyBool = 2,
  kKovanPropertyHash = 3,
};

enum Kovan_PropertyModifier : int32_t {
  kKovanPropertyStandsAlone = 0,
  kKovanPropertyMultiply = 1,
  kKovanPropertyAdd = 2,
  kKovanPropertyReplace = 3,
};

// One typed value: a type word and a value word (signed int, IEEE float, bool in the
// low byte, or unsigned name hash).
struct Kovan_PropertyVariant {
  Kovan_PropertyVariant() = default;
  static Kovan_PropertyVariant FromInt(int32_t value);
  static Kovan_PropertyVariant FromFloat(float value);
  static Kovan_PropertyVariant FromBool(bool value);
  static Kovan_PropertyVariant FromHash(uint32_t value);

  int32_t AsInt() const { return static_cast<int32_t>(m_uValue); }
  float AsFloat() const;
  // A value a definition may give as an int or a float, as a float.
  float AsNumber() const;
  bool AsBool() const { return (m_uValue & 0xFF) != 0; }
  uint32_t AsHash() const { return m_uValue; }

  uint32_t m_uType = kKovanPropertyInt;
  uint32_t m_uValue = 0;
};

struct Kovan_PropertyEntry {
  uint32_t m_uKey = 0;
  int32_t m_iModifier = kKovanPropertyStandsAlone;
  uint32_t m_uWord = 0;  // carried from the file; no lookup uses it
  Kovan_PropertyVariant m_xValue;
};

// Called for each key of a numbered run ("Weapon01", "Weapon02", ...).
class Kovan_PropertySet_NumberedKeyVisitor {
 public:
  virtual ~Kovan_PropertySet_NumberedKeyVisitor() = default;
  virtual void Begin() {}
  // `name` is null for runs keyed by a prefix hash. False stops the run.
  virtual bool Visit(int32_t index, const char* name, const Kovan_PropertyVariant& value);
  // `endedAtAbsentKey` is false when a visit stopped the run.
  virtual void End(bool endedAtAbsentKey) { (void)endedAtAbsentKey; }
  // Formats (prefix, digits, number) into a key name.
  virtual const char* GetFormat() const { return "%s%0*d"; }
};

inline constexpr int32_t kKovanPropertyBuckets = 8;
inline constexpr uint32_t kKovanPropertyMaxEntries = 65535;

class Kovan_PropertySet {
 public:
  Kovan_PropertySet() { Init(); }
  Kovan_PropertySet(const Kovan_PropertySet& other);
  Kovan_PropertySet& operator=(const Kovan_PropertySet& other);
  ~Kovan_PropertySet();

  // Empty set: hashes 0, no parent, no entries.
  void Init();
  // Copies hashes and the parent pointer, then the other's entries in its index order.
  // False when the entries could not be allocated (the set is then empty).
  bool Assign(const Kovan_PropertySet& other);
  // Discards every entry and makes room for n zeroed ones; false (nothing allocated)
  // when n exceeds the 16-bit entry count.
  bool Reserve(uint32_t n);
  // Appends the entry to the end of its bucket; the first entry of a key is the one that
  // lookups find. False when the set is full or memory runs out.
  bool InsertEntry(const Kovan_PropertyEntry& entry);

  void ResolveParent(uint32_t categoryHash);
  bool IsDerivedFrom(uint32_t hash, bool directOnly) const;

  uint32_t GetSetHash() const { return m_uSetHash; }
  uint32_t GetParentKey() const { return m_uParentKey; }
  const Kovan_PropertySet* GetParent() const { return m_pxParent; }
  void SetHashes(uint32_t setHash, uint32_t parentKey);
  void SetParent(const Kovan_PropertySet* parent) { m_pxParent = parent; }

  int32_t GetEntryCount() const { return m_uEntryCount; }
  const Kovan_PropertyEntry* GetEntry(int32_t index) const;
  const Kovan_PropertyEntry* FindEntry(uint32_t key, bool searchParents) const;

  // The key's value after applying the modifiers along the parent chain.
  bool Lookup(uint32_t key, Kovan_PropertyVariant* out) const;
  bool GetEntryByIndex(int32_t index, Kovan_PropertyVariant* out) const;

  // The value when the key resolves to exactly that type, else the default.
  int32_t GetInt(uint32_t key, int32_t fallback) const;
  uint32_t GetUInt(uint32_t key, uint32_t fallback) const;
  float GetFloat(uint32_t key, float fallback) const;
  bool GetBool(uint32_t key, bool fallback) const;
  uint32_t GetHash(uint32_t key, uint32_t fallback) const;

  // Visits prefix1, prefix2, ... (numbers zero-padded to `digits`) until one is absent
  // or a visit returns false; returns the visits that returned true.
  int32_t CountNumberedText(const char* prefix, int32_t digits,
                            Kovan_PropertySet_NumberedKeyVisitor& visitor) const;
  int32_t CountNumberedText(const char* prefix, int32_t digits) const;
  int32_t CountNumbered(uint32_t prefixHash, int32_t digits,
                        Kovan_PropertySet_NumberedKeyVisitor& visitor) const;

  // Reads one set record. False when the record cannot be taken (version above 7, an
  // entry count above 65,535 or beyond what the stream still holds): the stream's place
  // is then unknown and the caller stops reading. `bytesLeft` bounds the record.
  bool Read(Kovan_Stream& stream, int64_t bytesLeft);

 private:
  int32_t BucketEnd(int32_t bucket) const { return m_auBucketStart[bucket + 1]; }
  const Kovan_PropertyEntry* FindLocal(uint32_t key) const;
  bool Grow();
  void FreeEntries();
  template <typename Visit>
  int32_t CountNumberedRun(Kovan_PropertySet_NumberedKeyVisitor& visitor, Visit&& lookupNumber) const;

  uint32_t m_uSetHash = 0;
  uint32_t m_uParentKey = 0;
  const Kovan_PropertySet* m_pxParent = nullptr;
  uint16_t m_auBucketStart[kKovanPropertyBuckets + 1] = {};
  uint16_t m_uEntryCount = 0;
  uint32_t m_uCapacity = 0;
  Kovan_PropertyEntry* m_pxEntries = nullptr;
};
