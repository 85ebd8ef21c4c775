/*
 * Turns four kinds of text chunk into live tables: hashed texts, the language list, indexed texts
 * and subtitle timings. The three text loaders work out the storage size, check it and the count
 * against the chunk, create the destination, and then copy each text through ReadText into the
 * destination's own storage. Subtitle records are gathered in a temporary list first. Once a
 * destination exists, a broken chunk keeps the texts read before the break.
 */
#include "engine/files/text/Kovan_TextChunks.h"

#include <algorithm>
#include <vector>

#include "engine/core/locale/Kovan_Language.h"
#include "engine/core/locale/Kovan_LanguageText.h"
#include "engine/core/locale/Kovan_TextTable.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/files/text/Kovan_Subtitles.h"

namespace {

constexpr int32_t kHashedFirstVersionWithHash = 1;
constexpr int32_t kHashedFirstVersionWithName = 2;
constexpr int32_t kLanguageListOldVersion = 3;
constexpr int32_t kLanguageListVersion = 4;
constexpr int32_t kIndexedFirstVersionWithName = 4;
constexpr int32_t kIndexedVersion = 5;
constexpr int32_t kSubtitleVersion = 0;
constexpr int64_t kHashedTextHeader = 8;  // key hash and length
constexpr int64_t kListedTextHeader = 4;  // length
constexpr int64_t kSubtitleRecordSize = 12;

// The size the chunk leaves for its texts: size minus the header and the words before the
// texts, never below 0.
size_t StorageSize(uint32_t chunkSize, int64_t taken) {
  // Signed 64-bit arithmetic lets an overlarge count go negative instead of wrapping. A 100-byte
  // hashed chunk with 3 texts has 8 * 3 + 20 = 44 bytes taken, which leaves 56; a 40-byte chunk
  // with the same count gives 0.
  const int64_t left = static_cast<int64_t>(chunkSize) - taken;
  return left > 0 ? static_cast<size_t>(left) : 0;
}

// Reads one text (a length in units, then the units) into the storage. The result is
// null when the storage has no room (the text is skipped); `broken` is set when the
// length runs past the chunk or the stream fails, and nothing more of the chunk is read.
const char16_t* ReadText(Kovan_Stream& stream, int32_t fileIndex, Kovan_TextStorage& storage, bool* broken) {
  uint32_t length = 0;
  stream.ReadUInt32(length);
  // The length comes from the file, so it is checked against the rest of the chunk, at two bytes a
  // unit, before storage is taken or anything is skipped.
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, length, 2)) {
    *broken = true;
    return nullptr;
  }
  char16_t* text = storage.Take(length);
  if (text == nullptr) {
    // Skipping the units leaves the stream at the next text, so a shorter one may still fit. A
    // short skip means the stream ended, which counts as broken.
    const size_t bytes = 2 * static_cast<size_t>(length);
    *broken = stream.SkipBytes(bytes) != bytes;
    return nullptr;
  }
  for (uint32_t i = 0; i < length && !stream.IsInError(); ++i) {
    uint16_t unit = 0;
    stream.ReadUInt16(unit);
    text[i] = static_cast<char16_t>(unit);
  }
  // The last unit is overwritten, so the stated length includes the terminator: a length of 6
  // keeps at most 5 units of text.
  text[length - 1] = 0;
  *broken = stream.IsInError();
  return *broken ? nullptr : text;
}

// Reads `count` listed texts into the list's slots 0..count-1, up to the first broken one.
template <typename Store>
void ReadListedTexts(Kovan_Stream& stream, int32_t fileIndex, uint32_t count, Kovan_TextStorage& storage,
                     Store&& store) {
  bool broken = false;
  for (uint32_t i = 0; i < count && !broken; ++i) {
    const char16_t* text = ReadText(stream, fileIndex, storage, &broken);
    // The slot is the text's position in the chunk, so a skipped text leaves its own slot unset
    // and does not shift those after it.
    if (text != nullptr) store(static_cast<int32_t>(i), text);
  }
}

}  // namespace

bool Kovan_ChunkLoader_HTXT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t count = header.Word(4);
  if (count == 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  uint32_t tableHash = kKovanDefaultTextTableHash;
  // This derived size serves version 0 only; from version 1 the chunk states its storage size,
  // which replaces it below.
  size_t storageSize = StorageSize(header.Size(), kHashedTextHeader * count + 20);
  if (header.Version() >= kHashedFirstVersionWithHash) {
    uint32_t storedSize = 0;
    stream.ReadUInt32(tableHash).ReadUInt32(storedSize);
    storageSize = storedSize;
  }
  // Both checks must come before CreateTable, which allocates the slots and storage from these
  // numbers.
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kHashedTextHeader)) return false;
  if (!Kovan_Resource_ChunkHolds(fileIndex, storageSize, 1)) return false;
  Kovan_HashedTextTable* table = Kovan_Localisation_CreateTable(tableHash, count, storageSize);
  if (table == nullptr) return false;
  bool broken = false;
  for (uint32_t i = 0; i < count && !broken; ++i) {
    uint32_t key = 0;
    stream.ReadUInt32(key);
    if (stream.IsInError()) break;
    const char16_t* text = ReadText(stream, fileIndex, table->Storage(), &broken);
    // The result is not needed: for a duplicate key the first text stays, and the units just read
    // merely occupy storage.
    if (text != nullptr) table->AddText(key, text);
  }
  // The table is already registered and keeps what was read, so the load counts as done. The tail
  // is not read, since the stream position is no longer known to be right.
  if (broken || stream.IsInError()) return true;
  if (header.Version() >= kHashedFirstVersionWithName) stream.SkipString();
  if (header.Version() >= kHashedFirstVersionWithHash) {
    uint32_t trailing = 0;
    stream.ReadUInt32(trailing);
    stream.SkipBytes(trailing);
  }
  return true;
}

bool Kovan_ChunkLoader_LTXT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version != kLanguageListOldVersion && version != kLanguageListVersion) return false;
  Kovan_FileInputStream stream(fileIndex);
  int32_t language = Kovan_Language_GetCurrent();
  // Version 3 carries no language word, so it keeps the current language and passes the test
  // below.
  if (version == kLanguageListVersion) stream.ReadInt32(language);
  // A list for another language is refused here, before Kovan_LanguageText_Init is reached, so the
  // present list is not touched.
  if (stream.IsInError() || language != Kovan_Language_GetCurrent()) return false;
  const uint32_t count = header.Word(4);
  // Version 4 has one more word, the language. With 3 texts that makes 12 + 20 + 4 = 36 bytes, so
  // a 100-byte chunk leaves 64 for storage.
  const int64_t taken = kListedTextHeader * count + 20 + (version == kLanguageListVersion ? 4 : 0);
  const size_t storageSize = StorageSize(header.Size(), taken);
  if (!Kovan_Resource_ChunkHolds(fileIndex, count, kListedTextHeader) ||
      !Kovan_Resource_ChunkHolds(fileIndex, storageSize, 1) || !Kovan_LanguageText_Init(count))
    return false;
  if (!Kovan_LanguageText_AllocStorage(storageSize)) return false;
  ReadListedTexts(stream, fileIndex, count, Kovan_LanguageText_GetStorage(),
                  [](int32_t index, const char16_t* text) { Kovan_LanguageText_SetText(index, text); });
  return true;
}

bool Kovan_ChunkLoader_PTXT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version < 0 || version > kIndexedVersion) return false;
  Kovan_FileInputStream stream(fileIndex);
  // Tables of older versions carry no language and are taken as the first language's.
  int32_t language = kKovanLanguageEnglish;
  if (version == kIndexedVersion) stream.ReadInt32(language);
  if (stream.IsInError() || language != Kovan_Language_GetCurrent()) return false;
  int32_t nameWords = 0;
  // No buffer is passed because only the name's length in words is wanted, for the size sum below.
  if (version >= kIndexedFirstVersionWithName) Kovan_File_ReadPaddedString(fileIndex, nullptr, &nameWords);
  const uint32_t count = header.Word(5);
  // For version 5 with 3 texts and a two-word name: 12 + 8 + 4 + 24 = 48 bytes.
  const int64_t taken = kListedTextHeader * count + 4 * static_cast<int64_t>(nameWords) +
                        (version == kIndexedVersion ? 4 : 0) + 24;
  const size_t storageSize = StorageSize(header.Size(), taken);
  if (!Kovan_Resource_ChunkHolds(fileIndex, count, kListedTextHeader) ||
      !Kovan_Resource_ChunkHolds(fileIndex, storageSize, 1))
    return false;
  Kovan_TextTable* table = Kovan_TextTable_FindOrCreate(header.Word(4), count, storageSize);
  // The table may be one that existed before, so its storage block is checked before texts are
  // read into it.
  if (table == nullptr || !table->Texts().Storage().HasBlock()) return false;
  ReadListedTexts(stream, fileIndex, count, table->Texts().Storage(),
                  [table](int32_t index, const char16_t* text) { table->SetText(index, text); });
  return true;
}

bool Kovan_ChunkLoader_SUBT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != kSubtitleVersion) return false;
  // Cleared before anything is read, so a chunk that fails later leaves no subtitles from an
  // earlier one. A chunk of another version has already returned and leaves the list as it was.
  Kovan_Subtitles_Clear();
  Kovan_FileInputStream stream(fileIndex);
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSubtitleRecordSize)) return false;
  // Records are kept only up to the first one the stream could not deliver whole.
  std::vector<Kovan_Subtitle> read;
  // The count has been checked against the chunk, at 12 bytes a record, so this allocation is
  // bounded by the chunk's size.
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_Subtitle record;
    stream.ReadFloat(record.m_fStart).ReadFloat(record.m_fEnd).ReadUInt32(record.m_uTextKey);
    if (stream.IsInError()) break;
    read.push_back(record);
  }
  Kovan_Subtitle* records = Kovan_Subtitles_Reset(static_cast<uint32_t>(read.size()));
  // Reset returns null for an empty list as well as for lack of memory. Only a chunk that states 0
  // records succeeds here; one that states 5 and delivers none fails.
  if (records == nullptr) return read.empty() && count == 0;
  std::copy(read.begin(), read.end(), records);
  return true;
}
