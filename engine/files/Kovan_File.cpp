/*
 * Serves all file reads from a fixed array of slots, each pairing a platform file slot of the same
 * index with two decoders and a logical position. An open takes an index from the pool and starts
 * the slot as plain. Kovan_File_ReadHeader then reads the magic and, for a compressed container,
 * switches the slot to a decoder, after which the reads, skips and text calls go through
 * ReadDelivered to that decoder. Opening and closing hold the pool lock, while reads take no lock
 * here. Kovan_File_Init must come before any open, and it also registers the functions through
 * which input streams reach this layer.
 */
#include "engine/files/Kovan_File.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/containers/Kovan_IndexPool.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_ContainerFormat.h"
#include "engine/files/Kovan_HuffmanDecoder.h"
#include "engine/files/Kovan_ZlibDecoder.h"
#include "platform/files/Kovan_PlatformFileSlots.h"
#include "platform/kernel/Kovan_Mutex.h"

namespace {

constexpr uint32_t kSkipPiece = 1024;
// The most one compressed byte can decode to: deflate's limit, and one bit per byte for
// the Huffman coder, whose shortest code is one bit long.
constexpr uint64_t kZlibMostPerByte = 1032;
constexpr uint64_t kHuffmanMostPerByte = 8;

// One file slot. The decoders (with their table and buffers) live as long as the program,
// so opening a compressed container allocates nothing.
struct Kovan_FileSlot {
  char m_acName[kKovanFileNameSize];
  // Kept here because, once a decoder runs, the platform slot has consumed coded bytes, which say
  // nothing about how far the caller has read.
  uint32_t m_uPosition;
  bool m_bRaw;
  // Guards the pool: Kovan_File_Close gives an index back only while this is set.
  bool m_bOpen;
  int32_t m_iCompression;
  Kovan_HuffmanDecoder m_xHuffman;
  Kovan_ZlibDecoder m_xZlib;
};

Kovan_FileSlot g_axSlots[kKovanFileSlots];
// Null before Kovan_File_Init and after Kovan_File_Shutdown; opens then return -1 and
// Kovan_File_Close does nothing.
Kovan_IndexPool* g_pxFreeIndices = nullptr;
// Opening and closing may come from the main thread and the texture streaming thread.
Kovan_Mutex g_xPoolLock;

struct SharedText {
  char m_acBuffer[kKovanFileTextBufferSize];
  int32_t m_iLength;
};
// One buffer for all slots, with no lock around it: a returned text lasts only until the next text
// read, whichever file that read uses.
SharedText g_xText{};

Kovan_FileSlot* SlotAt(int32_t index) {
  if (index < 0 || index >= kKovanFileSlots) {
    return nullptr;
  }
  return &g_axSlots[index];
}

// A raw slot stays on the platform path even if a compression type has been set on it.
bool UsesDecoder(const Kovan_FileSlot& slot) {
  return !slot.m_bRaw && slot.m_iCompression != kKovanFileCompressionNone;
}

// Reads up to n bytes through the decoder or the platform slot, as a read does, and
// advances the position by what was delivered.
uint32_t ReadDelivered(int32_t index, Kovan_FileSlot* slot, void* destination, uint32_t n) {
  uint32_t delivered = 0;
  if (UsesDecoder(*slot)) {
    delivered = slot->m_iCompression == kKovanFileCompressionHuffman ? slot->m_xHuffman.Read(destination, n)
                                                                     : slot->m_xZlib.Read(destination, n);
  } else if (Kovan_Platform_ReadFile(index, destination, n)) {
    delivered = n;
  }
  // A plain read adds n or 0. A decoder may add less than n: asked for 100 bytes with 60 left, it
  // delivers 60 and the position moves by 60.
  slot->m_uPosition += delivered;
  return delivered;
}

// Reads exactly n bytes through the decoder without counting them in the position.
bool ReadUncounted(int32_t index, Kovan_FileSlot* slot, void* destination, uint32_t n) {
  const uint32_t position = slot->m_uPosition;
  const bool complete = ReadDelivered(index, slot, destination, n) == n;
  // Restored after a short read too, so the position never shows these bytes.
  slot->m_uPosition = position;
  return complete;
}

using OpenPlatformSlot = bool (*)(int32_t index, const char* path);

int32_t OpenWith(const char* path, bool raw, OpenPlatformSlot openPlatform) {
  Kovan_MutexLock lock(g_xPoolLock);
  int32_t index = -1;
  // The path is tested before Take, so a null path cannot use up an index.
  if (g_pxFreeIndices == nullptr || path == nullptr || !g_pxFreeIndices->Take(&index)) {
    return -1;
  }
  Kovan_FileSlot* slot = &g_axSlots[index];
  // The slot's own fields are written only after the platform open succeeds; a failure just
  // returns the index.
  if (!openPlatform(index, path)) {
    g_pxFreeIndices->Release(index);
    return -1;
  }
  strncpy(slot->m_acName, path, kKovanFileNameSize - 1);
  // strncpy adds no terminator when it fills its count, so a path of 255 characters or more relies
  // on this line.
  slot->m_acName[kKovanFileNameSize - 1] = '\0';
  slot->m_uPosition = 0;
  slot->m_bRaw = raw;
  slot->m_bOpen = true;
  slot->m_iCompression = kKovanFileCompressionNone;
  return index;
}

void FinishDecompressor(Kovan_FileSlot* slot) {
  slot->m_xHuffman.Finish();
  slot->m_xZlib.Finish();
  slot->m_iCompression = kKovanFileCompressionNone;
}

// After a text longer than the buffer, the words up to its terminator.
void SkipRestOfText(int32_t index, Kovan_FileSlot* slot) {
  uint8_t word[4];
  while (ReadDelivered(index, slot, word, 4) == 4) {
    // Texts are padded to 4 bytes, so a zero anywhere in the word means the next field starts
    // right after it.
    if (word[0] == 0 || word[1] == 0 || word[2] == 0 || word[3] == 0) {
      return;
    }
  }
}

// Reads the text word by word into the shared buffer; returns the characters counted,
// 512 when the text did not end within the buffer. `first` receives the first word.
int32_t ReadTextWords(int32_t index, Kovan_FileSlot* slot, uint32_t* first) {
  int32_t length = 0;
  *first = 0;
  while (true) {
    // Words are read straight into place. The last one starts at 508 and fills bytes 508 to 511,
    // so the buffer is never overrun.
    uint8_t* word = reinterpret_cast<uint8_t*>(g_xText.m_acBuffer) + length;
    if (ReadDelivered(index, slot, word, 4) != 4) {
      // The text ends at the last complete word; bytes of a partly delivered word are dropped from
      // it, though the position has counted them.
      word[0] = 0;
      return length;
    }
    if (length == 0) {
      *first = Kovan_Container_ReadU32(word);
    }
    for (int32_t i = 0; i < 4; ++i) {
      // For "abcde" the first word holds no zero and length becomes 4; the second has its zero at
      // i = 1, giving 5.
      if (word[i] == 0) {
        return length + i;
      }
    }
    length += 4;
    if (length >= kKovanFileTextBufferSize) {
      // All 512 bytes hold characters at this point, so the last one gives way to the terminator
      // and 511 remain.
      g_xText.m_acBuffer[kKovanFileTextBufferSize - 1] = '\0';
      SkipRestOfText(index, slot);
      return kKovanFileTextBufferSize;
    }
  }
}

// In memory the marker is the bytes 00 FF FF 00. It begins with a zero and so reads as length 0;
// only the whole word tells it from an empty text, which is four zero bytes.
bool IsNullTextMarker(const char* buffer) {
  return Kovan_Container_ReadU32(reinterpret_cast<const uint8_t*>(buffer)) == kKovanFileNullTextMarker;
}

// The file layer behind the file input streams that loaders build over a file index.
bool ReadForStream(int32_t index, void* destination, size_t count) {
  // The range check comes before the cast, which could otherwise turn a large count into a small
  // or negative one. A count of 0 fails, as in Kovan_File_Read.
  return count <= 0x7FFFFFFF && Kovan_File_Read(index, destination, static_cast<int32_t>(count));
}
bool SkipForStream(int32_t index, size_t count) {
  return count <= 0xFFFFFFFF && Kovan_File_Skip(index, static_cast<uint32_t>(count));
}
int64_t PositionForStream(int32_t index) { return Kovan_File_GetPosition(index); }
int64_t DataEndForStream(int32_t index) {
  // Returns -1 for an index without a slot, where Kovan_File_GetDataEnd would give 0 and look like
  // an empty file.
  return SlotAt(index) != nullptr ? Kovan_File_GetDataEnd(index) : -1;
}
constexpr Kovan_FileInputFunctions kStreamFunctions = {ReadForStream, SkipForStream, PositionForStream,
                                                       DataEndForStream};

}  // namespace

void Kovan_File_Init() {
  Kovan_MutexLock lock(g_xPoolLock);
  // A repeated call keeps the existing pool, so indices already handed out stay taken. If the
  // allocation fails the pool stays null and opens return -1.
  if (g_pxFreeIndices == nullptr) {
    g_pxFreeIndices = new (std::nothrow) Kovan_IndexPool(kKovanFileSlots);
  }
  Kovan_Platform_InitFiles();
  Kovan_FileInputStream_SetFunctions(&kStreamFunctions);
}

void Kovan_File_Shutdown() {
  Kovan_MutexLock lock(g_xPoolLock);
  delete g_pxFreeIndices;
  g_pxFreeIndices = nullptr;
  Kovan_Platform_ShutdownFiles();
  Kovan_FileInputStream_SetFunctions(nullptr);
}

int32_t Kovan_File_Open(const char* path, int32_t, int32_t) {
  return OpenWith(path, false, Kovan_Platform_OpenMapped);
}

int32_t Kovan_File_OpenRaw(const char* path, int32_t) {
  return OpenWith(path, true, Kovan_Platform_OpenMapped);
}

int32_t Kovan_File_OpenPreloaded(const char* path) {
  return OpenWith(path, false, Kovan_Platform_OpenPreloaded);
}

int32_t Kovan_File_OpenMemory(const void* block, uint32_t length) {
  Kovan_MutexLock lock(g_xPoolLock);
  int32_t index = -1;
  if (g_pxFreeIndices == nullptr || !g_pxFreeIndices->Take(&index)) {
    return -1;
  }
  // The platform refuses memory files here, so the index always goes back.
  if (!Kovan_Platform_OpenMemory(index, block, length)) {
    g_pxFreeIndices->Release(index);
    return -1;
  }
  strncpy(g_axSlots[index].m_acName, "memory file", kKovanFileNameSize - 1);
  g_axSlots[index].m_bOpen = true;
  return index;
}

bool Kovan_File_IsValid(int32_t index) { return index != -1; }

bool Kovan_File_Read(int32_t index, void* destination, int32_t n) {
  Kovan_FileSlot* slot = SlotAt(index);
  if (slot == nullptr || n < 1) {
    return false;
  }
  return ReadDelivered(index, slot, destination, static_cast<uint32_t>(n)) == static_cast<uint32_t>(n);
}

bool Kovan_File_Skip(int32_t index, uint32_t n) {
  Kovan_FileSlot* slot = SlotAt(index);
  if (slot == nullptr) {
    return false;
  }
  if (UsesDecoder(*slot)) {
    uint8_t discard[kSkipPiece];
    // Coded data cannot be jumped over, so it is decoded and thrown away: 2500 bytes go as 1024,
    // 1024 and 452. On a short piece the position has already moved by what was decoded.
    while (n > 0) {
      const uint32_t piece = std::min(n, kSkipPiece);
      if (ReadDelivered(index, slot, discard, piece) != piece) {
        return false;
      }
      n -= piece;
    }
    return true;
  }
  if (!Kovan_Platform_SkipFile(index, n)) {
    return false;
  }
  slot->m_uPosition += n;
  return true;
}

bool Kovan_File_Seek(int32_t index, uint32_t offset) {
  Kovan_FileSlot* slot = SlotAt(index);
  if (slot == nullptr || !Kovan_Platform_SeekFile(index, offset)) {
    return false;
  }
  slot->m_uPosition = offset;
  return true;
}

const char* Kovan_File_ReadPaddedString(int32_t index, int32_t* length, int32_t* words) {
  Kovan_FileSlot* slot = SlotAt(index);
  uint32_t first = 0;
  g_xText.m_acBuffer[0] = '\0';
  g_xText.m_iLength = slot != nullptr ? ReadTextWords(index, slot, &first) : 0;
  if (length != nullptr) {
    *length = g_xText.m_iLength;
  }
  // The terminator is counted: length 4 needs a further word for its zero and gives 2, and length
  // 5 also gives 2.
  if (words != nullptr) {
    *words = (g_xText.m_iLength + 4) / 4;
  }
  // `first` is set only from a completely delivered word, so a failed read or a bad index returns
  // an empty text, not null.
  return first == kKovanFileNullTextMarker ? nullptr : g_xText.m_acBuffer;
}

const char* Kovan_File_GetLastString(int32_t* length, int32_t* words) {
  if (length != nullptr) {
    *length = g_xText.m_iLength;
  }
  // The terminator is left out here, so length 4 gives 1, not the 2 reported by
  // Kovan_File_ReadPaddedString.
  if (words != nullptr) {
    *words = (g_xText.m_iLength + 3) / 4;
  }
  return IsNullTextMarker(g_xText.m_acBuffer) ? nullptr : g_xText.m_acBuffer;
}

int32_t Kovan_File_ReadLine(int32_t index, char* buffer, int32_t size) {
  Kovan_FileSlot* slot = SlotAt(index);
  if (buffer == nullptr || size < 1) {
    return 0;
  }
  int32_t stored = 0;
  while (slot != nullptr && stored < size - 1) {
    char c = 0;
    // Reading single bytes leaves everything after the line feed for the next call. An empty line
    // and the end of the data both return 0.
    if (ReadDelivered(index, slot, &c, 1) != 1 || c == '\0' || c == '\n') {
      break;
    }
    if (c != '\r') {
      buffer[stored++] = c;
    }
  }
  buffer[stored] = '\0';
  return stored;
}

// The platform read position must be just past the 8-byte magic, since the decoder reads its
// header from there.
bool Kovan_File_StartHuffman(int32_t index) {
  Kovan_FileSlot* slot = SlotAt(index);
  if (slot == nullptr) {
    return false;
  }
  // The type is set even when the decoder refuses its header, so the coded bytes are
  // never handed out as if they were plain data.
  slot->m_iCompression = kKovanFileCompressionHuffman;
  return slot->m_xHuffman.StartFromFile(index);
}

bool Kovan_File_StartZlib(int32_t index) {
  Kovan_FileSlot* slot = SlotAt(index);
  if (slot == nullptr) {
    return false;
  }
  // Set before the start for the same reason as in Kovan_File_StartHuffman.
  slot->m_iCompression = kKovanFileCompressionZlib;
  return slot->m_xZlib.StartFromFile(index);
}

bool Kovan_File_ReadHeader(int32_t index, bool) {
  Kovan_FileSlot* slot = SlotAt(index);
  uint8_t magic[kKovanContainerMagicSize];
  if (slot == nullptr || ReadDelivered(index, slot, magic, sizeof(magic)) != sizeof(magic)) {
    return false;
  }
  switch (Kovan_Container_KindOfMagic(magic)) {
    case Kovan_ContainerKind::kPlain:
      return true;
    case Kovan_ContainerKind::kZlib:
      Kovan_File_StartZlib(index);
      break;
    case Kovan_ContainerKind::kHuffman:
      Kovan_File_StartHuffman(index);
      break;
    case Kovan_ContainerKind::kUnknown:
      return false;
  }
  uint8_t inner[kKovanContainerMagicSize];
  // The outer magic has already moved the position to 8. Counting the inner one too would make it
  // 16 and break the match with plain files.
  return ReadUncounted(index, slot, inner, sizeof(inner)) && Kovan_Container_IsPlainMagic(inner);
}

void Kovan_File_Close(int32_t index, int32_t, int32_t) {
  Kovan_MutexLock lock(g_xPoolLock);
  Kovan_FileSlot* slot = SlotAt(index);
  // Closing a slot that is not open must not put its index into the pool a second time.
  if (slot == nullptr || g_pxFreeIndices == nullptr || !slot->m_bOpen) {
    return;
  }
  // The slot is shut down completely before its index is released, so the next open to take that
  // index finds it idle.
  FinishDecompressor(slot);
  Kovan_Platform_CloseFile(index);
  slot->m_bOpen = false;
  g_pxFreeIndices->Release(index);
}

const char* Kovan_File_GetName(int32_t index) {
  // Only the low 24 bits select the slot: 0x01000003 names slot 3, while -1 becomes 0xFFFFFF, is
  // out of range and gives the empty name.
  const Kovan_FileSlot* slot = SlotAt(index & 0xFFFFFF);
  return slot != nullptr ? slot->m_acName : "";
}

uint32_t Kovan_File_GetPosition(int32_t index) {
  const Kovan_FileSlot* slot = SlotAt(index);
  return slot != nullptr ? slot->m_uPosition : 0;
}

void Kovan_File_SetPosition(int32_t index, uint32_t value) {
  if (Kovan_FileSlot* slot = SlotAt(index)) {
    slot->m_uPosition = value;
  }
}

uint32_t Kovan_File_GetSize(int32_t index) {
  const Kovan_FileSlot* slot = SlotAt(index);
  if (slot == nullptr) {
    return 0;
  }
  switch (slot->m_iCompression) {
    case kKovanFileCompressionHuffman:
      return slot->m_xHuffman.GetUncompressedSize();
    case kKovanFileCompressionZlib:
      return slot->m_xZlib.GetUncompressedSize();
    default:
      return Kovan_Platform_GetFileSize(index);
  }
}

uint32_t Kovan_File_GetDataEnd(int32_t index) {
  const Kovan_FileSlot* slot = SlotAt(index);
  if (slot == nullptr || !UsesDecoder(*slot)) {
    return Kovan_File_GetSize(index);
  }
  const bool huffman = slot->m_iCompression == kKovanFileCompressionHuffman;
  const uint64_t offset = huffman ? kKovanHuffmanDataOffset : kKovanZlibDataOffset;
  const uint64_t fileSize = Kovan_Platform_GetFileSize(index);
  // A file no longer than its headers holds no coded data and gets 0 instead of a wrapped
  // difference.
  const uint64_t stored = fileSize > offset ? fileSize - offset : 0;
  // With 100 coded bytes the bound is 800 for Huffman and 103200 for zlib, so a zlib header
  // claiming 1000000 yields 103200. The product can exceed 32 bits, hence uint64_t; the minimum
  // with the 32-bit size makes the final cast lossless.
  const uint64_t most = stored * (huffman ? kHuffmanMostPerByte : kZlibMostPerByte);
  return static_cast<uint32_t>(std::min<uint64_t>(Kovan_File_GetSize(index), most));
}

int32_t Kovan_File_GetCompression(int32_t index) {
  const Kovan_FileSlot* slot = SlotAt(index);
  return slot != nullptr ? slot->m_iCompression : kKovanFileCompressionNone;
}

int32_t Kovan_File_CountCompressed() {
  const int32_t capacity = g_pxFreeIndices != nullptr ? g_pxFreeIndices->Capacity() : 0;
  int32_t count = 0;
  for (int32_t index = 0; index < capacity; ++index) {
    // Closing resets the type, so a closed slot no longer counts.
    count += g_axSlots[index].m_iCompression != kKovanFileCompressionNone ? 1 : 0;
  }
  return count;
}

int32_t Kovan_File_GetPreloadStatus(int32_t index) { return Kovan_Platform_GetPreloadStatus(index); }
