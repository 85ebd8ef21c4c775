/*
 * Stores the keyed entries of one property set and works out their values through a chain of
 * parent sets. Entries lie in one array grouped by the low bits of their key, with m_auBucketStart
 * marking where each group begins, so a local search scans one group. An entry either stands alone
 * or modifies the value its parents give, in which case Lookup fetches that value first and
 * applies the change to it. Read fills the hashes and entries from a stream, but parent pointers
 * stay unset until ResolveParent has run, and lookups see inherited values only after that. A set
 * owns its entries but not its parent.
 */
#include "engine/core/props/Kovan_PropertySet.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_Format.h"

namespace {

constexpr uint32_t kNewestRecordVersion = 7;
constexpr uint32_t kFirstVersionWithValueList = 5;
constexpr uint32_t kFirstVersionWithOneValue = 6;
// The smallest entry records: key, two empty texts, modifier, word, then a value type
// and a one-byte value (versions 6 and 7) or a value count (version 5).
constexpr int64_t kSmallestSingleValueEntry = 25;
// Key, two empty texts, modifier, word and count at 4 bytes each make 24. The single-value form
// has a type in place of the count and one more byte, which makes 25.
constexpr int64_t kSmallestValueListEntry = 24;
// A value type word and a one-byte value.
constexpr int64_t kSmallestValuePair = 5;

uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Rounds to the nearest int, ties to even, saturating instead of overflowing.
int32_t RoundToInt(float value) {
  // NaN fails both range checks below and has no int value, so it is handled first. The upper
  // check uses 2147483648, a power of two that float holds exactly, while the largest int has no
  // exact float. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  if (std::isnan(value)) return 0;
  const float rounded = std::nearbyint(value);
  if (rounded >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

enum class Arithmetic { kMultiply, kAdd };

// Computed on unsigned values because signed overflow is undefined in C++: 2147483647 + 1 comes
// out as -2147483648.
int32_t Combine(Arithmetic operation, int32_t a, int32_t b) {
  // Two's complement wrap-around, as the 32-bit data expects.
  const uint32_t ua = static_cast<uint32_t>(a);
  const uint32_t ub = static_cast<uint32_t>(b);
  return static_cast<int32_t>(operation == Arithmetic::kMultiply ? ua * ub : ua + ub);
}

float Combine(Arithmetic operation, float a, float b) {
  return operation == Arithmetic::kMultiply ? a * b : a + b;
}

// Multiply or add the entry's number into the parent's; other pairings change nothing.
void ApplyArithmetic(Arithmetic operation, const Kovan_PropertyVariant& entry,
                     Kovan_PropertyVariant* parent) {
  // The result keeps the parent's type. An int parent of 3 multiplied by a float entry of 1.5 goes
  // through 4.5 and is stored as int 4, ties going to even, while a float parent of 3.0 becomes
  // 4.5. The entry's type is noted up front, so exactly one branch can apply to an entry.
  const bool entryInt = entry.m_uType == kKovanPropertyInt;
  const bool entryFloat = entry.m_uType == kKovanPropertyFloat;
  if (parent->m_uType == kKovanPropertyInt) {
    if (entryInt)
      *parent = Kovan_PropertyVariant::FromInt(Combine(operation, entry.AsInt(), parent->AsInt()));
    if (entryFloat) {
      const float product = Combine(operation, entry.AsFloat(), static_cast<float>(parent->AsInt()));
      *parent = Kovan_PropertyVariant::FromInt(RoundToInt(product));
    }
  } else if (parent->m_uType == kKovanPropertyFloat) {
    if (entryInt) {
      *parent = Kovan_PropertyVariant::FromFloat(
          Combine(operation, static_cast<float>(entry.AsInt()), parent->AsFloat()));
    }
    if (entryFloat)
      *parent = Kovan_PropertyVariant::FromFloat(Combine(operation, entry.AsFloat(), parent->AsFloat()));
  }
}

bool IsNumber(uint32_t type) { return type == kKovanPropertyInt || type == kKovanPropertyFloat; }

// Replace the parent's value, keeping the parent's type.
void ApplyReplace(const Kovan_PropertyVariant& entry, Kovan_PropertyVariant* parent) {
  // Numbers convert to the parent's type: a float entry of 2.5 over an int parent stores int 2,
  // and an int entry of 3 over a float parent stores 3.0. Bools and hashes replace only their own
  // type; a mismatch leaves the parent's value.
  if (IsNumber(entry.m_uType) && IsNumber(parent->m_uType)) {
    const bool toInt = parent->m_uType == kKovanPropertyInt;
    if (entry.m_uType == kKovanPropertyInt) {
      *parent = toInt ? entry : Kovan_PropertyVariant::FromFloat(static_cast<float>(entry.AsInt()));
    } else {
      *parent = toInt ? Kovan_PropertyVariant::FromInt(RoundToInt(entry.AsFloat())) : entry;
    }
  } else if (entry.m_uType == parent->m_uType &&
             (entry.m_uType == kKovanPropertyBool || entry.m_uType == kKovanPropertyHash)) {
    *parent = entry;
  }
}

void ApplyModifier(const Kovan_PropertyEntry& entry, Kovan_PropertyVariant* parent) {
  switch (entry.m_iModifier) {
    case kKovanPropertyMultiply:
      ApplyArithmetic(Arithmetic::kMultiply, entry.m_xValue, parent);
      break;
    case kKovanPropertyAdd:
      ApplyArithmetic(Arithmetic::kAdd, entry.m_xValue, parent);
      break;
    case kKovanPropertyReplace:
      ApplyReplace(entry.m_xValue, parent);
      break;
    // An unknown modifier leaves the inherited value as it is.
    default:
      break;
  }
}

// The value of a record: its layout depends on the type word read before it.
Kovan_PropertyVariant ReadValue(Kovan_Stream& stream, int32_t type) {
  switch (type) {
    case kKovanPropertyFloat: {
      float value = 0.0f;
      stream.ReadFloat(value);
      return Kovan_PropertyVariant::FromFloat(value);
    }
    case kKovanPropertyBool: {
      bool value = false;
      stream.ReadBool(value);
      return Kovan_PropertyVariant::FromBool(value);
    }
    case kKovanPropertyHash: {
      uint32_t hash = 0;
      uint32_t hasText = 0;
      stream.ReadUInt32(hash).ReadUInt32(hasText);
      // The second word only says whether a text follows. The text has to be skipped to bring the
      // stream to the next field.
      if (hasText != 0) stream.SkipString();
      return Kovan_PropertyVariant::FromHash(hash);
    }
    // Any other type word is read as a 4-byte int and stored with the int type.
    default: {
      int32_t value = 0;
      stream.ReadInt32(value);
      return Kovan_PropertyVariant::FromInt(value);
    }
  }
}

// Tracks how much of a bounded record is left, from the stream's byte count.
class RecordBudget {
 public:
  // The start is taken at construction, so the budget must be made before the first read of the
  // record, and the stream must outlive it.
  RecordBudget(const Kovan_Stream& stream, int64_t bytesLeft)
      : m_pxStream(&stream), m_iStart(stream.GetByteCount()), m_iLimit(bytesLeft) {}
  int64_t Left() const { return m_iLimit - (m_pxStream->GetByteCount() - m_iStart); }
  // True when `count` items of at least `smallest` bytes each can still follow.
  bool Holds(int64_t count, int64_t smallest) const { return count <= Left() / smallest; }

 private:
  const Kovan_Stream* m_pxStream;
  int64_t m_iStart;
  int64_t m_iLimit;
};

bool ReadEntry(Kovan_Stream& stream, uint32_t recordVersion, const RecordBudget& budget,
               Kovan_PropertyEntry* entry) {
  *entry = Kovan_PropertyEntry{};
  // Below version 5 no bytes are read for an entry and it keeps its default state.
  if (recordVersion < kFirstVersionWithValueList) return true;
  stream.ReadUInt32(entry->m_uKey).SkipString().SkipString();
  stream.ReadInt32(entry->m_iModifier).ReadUInt32(entry->m_uWord);
  if (recordVersion >= kFirstVersionWithOneValue) {
    int32_t type = 0;
    stream.ReadInt32(type);
    entry->m_xValue = ReadValue(stream, type);
    return !stream.IsInError();
  }
  uint32_t valueCount = 0;
  stream.ReadUInt32(valueCount);
  if (!budget.Holds(valueCount, kSmallestValuePair)) return false;
  for (uint32_t i = 0; i < valueCount && !stream.IsInError(); ++i) {
    int32_t type = 0;
    stream.ReadInt32(type);
    entry->m_xValue = ReadValue(stream, type);  // each pair overwrites the one before
  }
  return !stream.IsInError();
}

}  // namespace

// The four types share one 32-bit word, and m_uType tells how to read it. The accessors do not
// check the type, so callers have to compare it first.
Kovan_PropertyVariant Kovan_PropertyVariant::FromInt(int32_t value) {
  Kovan_PropertyVariant variant;
  variant.m_uType = kKovanPropertyInt;
  variant.m_uValue = static_cast<uint32_t>(value);
  return variant;
}

Kovan_PropertyVariant Kovan_PropertyVariant::FromFloat(float value) {
  Kovan_PropertyVariant variant;
  variant.m_uType = kKovanPropertyFloat;
  variant.m_uValue = FloatBits(value);
  return variant;
}

Kovan_PropertyVariant Kovan_PropertyVariant::FromBool(bool value) {
  Kovan_PropertyVariant variant;
  variant.m_uType = kKovanPropertyBool;
  variant.m_uValue = value ? 1 : 0;
  return variant;
}

Kovan_PropertyVariant Kovan_PropertyVariant::FromHash(uint32_t value) {
  Kovan_PropertyVariant variant;
  variant.m_uType = kKovanPropertyHash;
  variant.m_uValue = value;
  return variant;
}

float Kovan_PropertyVariant::AsFloat() const {
  float value = 0.0f;
  // Copies the bits, undoing FloatBits, where a cast would convert the number instead.
  std::memcpy(&value, &m_uValue, sizeof(value));
  return value;
}

float Kovan_PropertyVariant::AsNumber() const {
  return m_uType == kKovanPropertyInt ? static_cast<float>(AsInt()) : AsFloat();
}

// Going on by default lets the plain base class serve as a counter, which is how CountNumberedText
// without a visitor uses it.
bool Kovan_PropertySet_NumberedKeyVisitor::Visit(int32_t, const char*, const Kovan_PropertyVariant&) {
  return true;
}

Kovan_PropertySet::Kovan_PropertySet(const Kovan_PropertySet& other) {
  // Needed before Assign, which frees m_pxEntries and would otherwise pass on an uninitialised
  // pointer.
  Init();
  Assign(other);
}

Kovan_PropertySet& Kovan_PropertySet::operator=(const Kovan_PropertySet& other) {
  // Assign frees this set's entries before it copies, so assigning a set to itself would lose
  // them.
  if (this != &other) Assign(other);
  return *this;
}

Kovan_PropertySet::~Kovan_PropertySet() { FreeEntries(); }

// Overwrites the entry pointer without freeing it, so it is meant for a set that holds no entries
// yet.
void Kovan_PropertySet::Init() {
  m_uSetHash = 0;
  m_uParentKey = 0;
  m_pxParent = nullptr;
  std::memset(m_auBucketStart, 0, sizeof(m_auBucketStart));
  m_uEntryCount = 0;
  m_uCapacity = 0;
  m_pxEntries = nullptr;
}

void Kovan_PropertySet::FreeEntries() {
  Kovan_AlignedFree16(m_pxEntries);
  m_pxEntries = nullptr;
  m_uCapacity = 0;
  m_uEntryCount = 0;
  std::memset(m_auBucketStart, 0, sizeof(m_auBucketStart));
}

bool Kovan_PropertySet::Assign(const Kovan_PropertySet& other) {
  m_uSetHash = other.m_uSetHash;
  m_uParentKey = other.m_uParentKey;
  m_pxParent = other.m_pxParent;
  FreeEntries();
  if (other.m_uEntryCount == 0) return true;
  if (!Reserve(other.m_uEntryCount)) return false;
  // The source is already in bucket order, so each entry lands at the end and nothing has to
  // shift. The parent pointer was copied as it stands and still refers to the source's parent.
  for (int32_t i = 0; i < other.m_uEntryCount; ++i) InsertEntry(other.m_pxEntries[i]);
  return true;
}

// Unlike Grow, this drops the current entries and leaves room for exactly n new ones. A request
// above the limit is refused before anything is freed.
bool Kovan_PropertySet::Reserve(uint32_t n) {
  if (n > kKovanPropertyMaxEntries) return false;
  FreeEntries();
  if (n == 0) return true;
  void* block = Kovan_AlignedAlloc16(sizeof(Kovan_PropertyEntry) * n);
  if (block == nullptr) return false;
  std::memset(block, 0, sizeof(Kovan_PropertyEntry) * n);
  m_pxEntries = static_cast<Kovan_PropertyEntry*>(block);
  m_uCapacity = n;
  return true;
}

bool Kovan_PropertySet::Grow() {
  // Capacity runs 8, 16, 32 and so on, cut off at kKovanPropertyMaxEntries. Once there, no growth
  // is possible and the insert fails. Growing moves the array, so entry pointers taken earlier
  // become stale.
  const uint32_t wanted = m_uCapacity == 0 ? 8 : m_uCapacity * 2;
  const uint32_t capacity = wanted > kKovanPropertyMaxEntries ? kKovanPropertyMaxEntries : wanted;
  if (capacity <= m_uCapacity) return false;
  auto* entries =
      static_cast<Kovan_PropertyEntry*>(Kovan_AlignedAlloc16(sizeof(Kovan_PropertyEntry) * capacity));
  if (entries == nullptr) return false;
  for (uint32_t i = 0; i < m_uEntryCount; ++i) entries[i] = m_pxEntries[i];
  Kovan_AlignedFree16(m_pxEntries);
  m_pxEntries = entries;
  m_uCapacity = capacity;
  return true;
}

bool Kovan_PropertySet::InsertEntry(const Kovan_PropertyEntry& entry) {
  if (m_uEntryCount >= m_uCapacity && !Grow()) return false;
  // The mask picks a valid bucket only while kKovanPropertyBuckets is a power of two.
  const int32_t bucket = static_cast<int32_t>(entry.m_uKey & (kKovanPropertyBuckets - 1));
  const int32_t position = BucketEnd(bucket);
  // Opens a gap at the end of the bucket, moving from the back so nothing is overwritten. If
  // buckets 0 and 1 hold 2 and 1 entries, the starts are 0, 2, 3; a new key in bucket 0 goes to
  // index 2, the entry there moves to 3, and the starts become 0, 3, 4. Duplicate keys are not
  // rejected: the later one sits behind, so FindLocal returns the first.
  for (int32_t i = m_uEntryCount; i > position; --i) m_pxEntries[i] = m_pxEntries[i - 1];
  m_pxEntries[position] = entry;
  for (int32_t b = bucket + 1; b <= kKovanPropertyBuckets; ++b) ++m_auBucketStart[b];
  ++m_uEntryCount;
  return true;
}

void Kovan_PropertySet::SetHashes(uint32_t setHash, uint32_t parentKey) {
  m_uSetHash = setHash;
  m_uParentKey = parentKey;
}

void Kovan_PropertySet::ResolveParent(uint32_t categoryHash) {
  // The parent is looked up in the same category by its map key. A missing parent gives null,
  // which ends the chain here for lookups.
  m_pxParent = m_uParentKey != 0 ? Kovan_PropertySet_Find(categoryHash, m_uParentKey) : nullptr;
}

bool Kovan_PropertySet::IsDerivedFrom(uint32_t hash, bool directOnly) const {
  // Follows resolved links and compares keys on the way. With C under B under A, C is derived from
  // A, but with directOnly only from B. A parent key that did not resolve does not count, even
  // when it equals the hash.
  for (const Kovan_PropertySet* set = this; set->m_uParentKey != 0 && set->m_pxParent != nullptr;
       set = set->m_pxParent) {
    if (set->m_uParentKey == hash) return true;
    if (directOnly) return false;
  }
  return false;
}

// Indexes follow bucket order, not the order in which entries were read.
const Kovan_PropertyEntry* Kovan_PropertySet::GetEntry(int32_t index) const {
  return index >= 0 && index < m_uEntryCount ? &m_pxEntries[index] : nullptr;
}

const Kovan_PropertyEntry* Kovan_PropertySet::FindLocal(uint32_t key) const {
  const int32_t bucket = static_cast<int32_t>(key & (kKovanPropertyBuckets - 1));
  for (int32_t i = m_auBucketStart[bucket]; i < BucketEnd(bucket); ++i) {
    if (m_pxEntries[i].m_uKey == key) return &m_pxEntries[i];
  }
  return nullptr;
}

const Kovan_PropertyEntry* Kovan_PropertySet::FindEntry(uint32_t key, bool searchParents) const {
  // Returns the stored entry as it is, with no modifier applied; Lookup is the one that computes
  // the final value.
  for (const Kovan_PropertySet* set = this; set != nullptr; set = searchParents ? set->m_pxParent : nullptr) {
    const Kovan_PropertyEntry* entry = set->FindLocal(key);
    if (entry != nullptr) return entry;
  }
  return nullptr;
}

bool Kovan_PropertySet::Lookup(uint32_t key, Kovan_PropertyVariant* out) const {
  const Kovan_PropertySet* owner = this;
  const Kovan_PropertyEntry* entry = owner->FindLocal(key);
  while (entry == nullptr) {
    owner = owner->m_pxParent;
    if (owner == nullptr) return false;
    entry = owner->FindLocal(key);
  }
  if (entry->m_iModifier == kKovanPropertyStandsAlone) {
    *out = entry->m_xValue;
    return true;
  }
  // The search goes on above the set that owns the entry, and the modifiers are applied on the way
  // back, from the topmost set down. With int 10 standing alone at the top, multiply by 2 below it
  // and add 5 at the bottom, the result is 20, then 25. A modifier with no value above it fails,
  // and out is written only on success. The recursion relies on parent chains without loops, which
  // Kovan_PropertySet_ResolveCategory sees to.
  if (owner->m_pxParent == nullptr || !owner->m_pxParent->Lookup(key, out)) return false;
  ApplyModifier(*entry, out);
  return true;
}

bool Kovan_PropertySet::GetEntryByIndex(int32_t index, Kovan_PropertyVariant* out) const {
  const Kovan_PropertyEntry* entry = GetEntry(index);
  if (entry == nullptr) return false;
  if (entry->m_iModifier == kKovanPropertyStandsAlone) {
    *out = entry->m_xValue;
    return true;
  }
  // Starts from this set's own entry, so only the value beneath it comes from the parents.
  if (m_pxParent == nullptr || !m_pxParent->Lookup(entry->m_uKey, out)) return false;
  ApplyModifier(*entry, out);
  return true;
}

namespace {

template <typename Result, typename Extract>
Result GetTyped(const Kovan_PropertySet& set, uint32_t key, uint32_t type, Result fallback, Extract extract) {
  Kovan_PropertyVariant value;
  // The type must match exactly: an int property asked for as a float gives the fallback, not a
  // converted number.
  if (!set.Lookup(key, &value) || value.m_uType != type) return fallback;
  return extract(value);
}

}  // namespace

int32_t Kovan_PropertySet::GetInt(uint32_t key, int32_t fallback) const {
  return GetTyped(*this, key, kKovanPropertyInt, fallback,
                  [](const Kovan_PropertyVariant& v) { return v.AsInt(); });
}

uint32_t Kovan_PropertySet::GetUInt(uint32_t key, uint32_t fallback) const {
  // Takes the raw word, so a stored int of -1 reads as 4294967295.
  return GetTyped(*this, key, kKovanPropertyInt, fallback,
                  [](const Kovan_PropertyVariant& v) { return v.m_uValue; });
}

float Kovan_PropertySet::GetFloat(uint32_t key, float fallback) const {
  return GetTyped(*this, key, kKovanPropertyFloat, fallback,
                  [](const Kovan_PropertyVariant& v) { return v.AsFloat(); });
}

bool Kovan_PropertySet::GetBool(uint32_t key, bool fallback) const {
  return GetTyped(*this, key, kKovanPropertyBool, fallback,
                  [](const Kovan_PropertyVariant& v) { return v.AsBool(); });
}

uint32_t Kovan_PropertySet::GetHash(uint32_t key, uint32_t fallback) const {
  return GetTyped(*this, key, kKovanPropertyHash, fallback,
                  [](const Kovan_PropertyVariant& v) { return v.AsHash(); });
}

// Runs n = 1, 2, ... through lookupNumber(n, &name, &value) until it reports an absent
// key or the visitor stops.
template <typename Visit>
int32_t Kovan_PropertySet::CountNumberedRun(Kovan_PropertySet_NumberedKeyVisitor& visitor,
                                            Visit&& lookupNumber) const {
  visitor.Begin();
  int32_t visits = 0;
  // Numbers start at 1 and the first gap ends the run: with keys 1, 2 and 4 present, two visits
  // are made. The bound keeps n from overflowing.
  for (int32_t n = 1; n < std::numeric_limits<int32_t>::max(); ++n) {
    const char* name = nullptr;
    Kovan_PropertyVariant value;
    if (!lookupNumber(n, &name, &value)) {
      visitor.End(true);
      return visits;
    }
    // The visitor gets a zero-based index. A visit that returns false is left out of the count and
    // makes End receive false, whereas a run that reaches its end reports true.
    if (!visitor.Visit(n - 1, name, value)) {
      visitor.End(false);
      return visits;
    }
    ++visits;
  }
  visitor.End(true);
  return visits;
}

int32_t Kovan_PropertySet::CountNumberedText(const char* prefix, int32_t digits,
                                             Kovan_PropertySet_NumberedKeyVisitor& visitor) const {
  // One buffer is reused for each number, so the name a visitor receives holds only during that
  // Visit.
  char name[256];
  return CountNumberedRun(visitor, [&](int32_t n, const char** outName, Kovan_PropertyVariant* value) {
    Kovan_String_Format(name, visitor.GetFormat(), sizeof(name), 1, prefix, digits, n);
    *outName = name;
    return Lookup(Kovan_Hash_NameNoCase(name), value);
  });
}

int32_t Kovan_PropertySet::CountNumberedText(const char* prefix, int32_t digits) const {
  Kovan_PropertySet_NumberedKeyVisitor counter;
  return CountNumberedText(prefix, digits, counter);
}

int32_t Kovan_PropertySet::CountNumbered(uint32_t prefixHash, int32_t digits,
                                         Kovan_PropertySet_NumberedKeyVisitor& visitor) const {
  char number[8];
  return CountNumberedRun(visitor, [&](int32_t n, const char** outName, Kovan_PropertyVariant* value) {
    // Digits is the least width, padded with zeros: 2 digits and n = 3 give "03". Hashing carries
    // on from the prefix hash, so the prefix text is not needed, and the visitor gets a null name
    // for that reason.
    Kovan_String_Format(number, "%0*d", sizeof(number), 1, digits, n);
    *outName = nullptr;
    return Lookup(Kovan_Hash_NameNoCaseContinue(prefixHash, number), value);
  });
}

bool Kovan_PropertySet::Read(Kovan_Stream& stream, int64_t bytesLeft) {
  const RecordBudget budget(stream, bytesLeft);
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version > kNewestRecordVersion) return false;
  uint32_t setHash = 0;
  uint32_t parentKey = 0;
  int32_t entryCount = 0;
  stream.ReadUInt32(setHash).ReadUInt32(parentKey).SkipString().ReadInt32(entryCount);
  SetHashes(setHash, parentKey);
  if (stream.IsInError()) return false;
  if (entryCount <= 0) return true;
  // Version 7 needs 25 bytes an entry and version 5 needs 24, so 5 entries at version 7 need at
  // least 125 bytes left. Versions below 5 read nothing per entry, so there is no size to check
  // and Reserve's limit alone bounds the count.
  const int64_t smallest = version >= kFirstVersionWithOneValue    ? kSmallestSingleValueEntry
                           : version >= kFirstVersionWithValueList ? kSmallestValueListEntry
                                                                   : 0;
  if (smallest > 0 && !budget.Holds(entryCount, smallest)) return false;
  if (!Reserve(static_cast<uint32_t>(entryCount))) return false;
  for (int32_t i = 0; i < entryCount; ++i) {
    Kovan_PropertyEntry entry;
    if (!ReadEntry(stream, version, budget, &entry)) return false;
    // Reserve has made room for entryCount entries, so this insert never has to grow the array. A
    // failure part-way leaves the entries read so far in the set.
    InsertEntry(entry);
  }
  return true;
}
