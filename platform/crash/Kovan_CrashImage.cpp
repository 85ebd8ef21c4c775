#include "platform/crash/Kovan_CrashImage.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace {

// ELF64 file and section header layout.
constexpr uint8_t kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr uint8_t kElfClass64 = 2;
constexpr uint8_t kElfLittleEndian = 1;
constexpr size_t kSectionHeaderOffsetField = 0x28;
constexpr size_t kSectionHeaderSizeField = 0x3A;
constexpr uint32_t kSectionHeaderMinSize = 0x40;

struct Image {
  Kovan_CrashBytes m_xFile;
  uint64_t m_uSectionHeaders = 0;
  uint32_t m_uSectionHeaderSize = 0;
  uint32_t m_uSectionCount = 0;
  uint32_t m_uNamesIndex = 0;
  uint64_t m_uLoadBias = 0;
  bool m_bLoaded = false;
};
Image g_xImage;
std::once_flag g_xLoadOnce;

struct SectionHeader {
  uint32_t m_uName = 0;
  uint32_t m_uLink = 0;
  uint64_t m_uOffset = 0;
  uint64_t m_uSize = 0;
};

bool ReadSectionHeader(uint32_t index, SectionHeader* out) {
  if (index >= g_xImage.m_uSectionCount) return false;
  Kovan_CrashBytes header =
      g_xImage.m_xFile.Sub(g_xImage.m_uSectionHeaders + uint64_t{index} * g_xImage.m_uSectionHeaderSize,
                           g_xImage.m_uSectionHeaderSize);
  out->m_uName = header.U32();
  header.Skip(4 + 8 + 8);  // type, flags, address
  out->m_uOffset = header.U64();
  out->m_uSize = header.U64();
  out->m_uLink = header.U32();
  return header.Ok();
}

// The index of the named section; -1 when missing.
int64_t FindSection(const char* name) {
  SectionHeader names;
  if (!ReadSectionHeader(g_xImage.m_uNamesIndex, &names)) return -1;
  const Kovan_CrashBytes nameTable = g_xImage.m_xFile.Sub(names.m_uOffset, names.m_uSize);
  for (uint32_t i = 0; i < g_xImage.m_uSectionCount; ++i) {
    SectionHeader section;
    if (!ReadSectionHeader(i, &section)) continue;
    Kovan_CrashBytes cursor = nameTable;
    if (!cursor.Seek(section.m_uName)) continue;
    const char* sectionName = cursor.CString();
    if (sectionName != nullptr && std::strcmp(sectionName, name) == 0) return i;
  }
  return -1;
}

int RecordMainProgramBias(dl_phdr_info* info, size_t, void*) {
  g_xImage.m_uLoadBias = info->dlpi_addr;
  return 1;  // the first object is the program itself
}

bool ParseHeader() {
  Kovan_CrashBytes& file = g_xImage.m_xFile;
  uint8_t ident[6];
  for (uint8_t& byte : ident) byte = file.U8();
  if (!file.Ok() || std::memcmp(ident, kElfMagic, 4) != 0 || ident[4] != kElfClass64 ||
      ident[5] != kElfLittleEndian) {
    return false;
  }
  file.Seek(kSectionHeaderOffsetField);
  g_xImage.m_uSectionHeaders = file.U64();
  file.Seek(kSectionHeaderSizeField);
  g_xImage.m_uSectionHeaderSize = file.U16();
  g_xImage.m_uSectionCount = file.U16();
  g_xImage.m_uNamesIndex = file.U16();
  return file.Ok() && g_xImage.m_uSectionHeaderSize >= kSectionHeaderMinSize;
}

void Load() {
  const int descriptor = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  struct stat status {};
  void* mapping = MAP_FAILED;
  if (fstat(descriptor, &status) == 0 && status.st_size > 0) {
    mapping = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
  }
  close(descriptor);
  if (mapping == MAP_FAILED) return;
  g_xImage.m_xFile =
      Kovan_CrashBytes(static_cast<const uint8_t*>(mapping), static_cast<size_t>(status.st_size));
  if (!ParseHeader()) return;
  dl_iterate_phdr(RecordMainProgramBias, nullptr);
  g_xImage.m_bLoaded = true;
}

}  // namespace

bool Kovan_CrashBytes::Seek(size_t offset) {
  if (!m_bOk || offset > m_uSize) {
    m_bOk = false;
    return false;
  }
  m_uOffset = offset;
  return true;
}

bool Kovan_CrashBytes::Skip(uint64_t count) {
  if (!m_bOk || count > m_uSize - m_uOffset) {
    m_bOk = false;
    return false;
  }
  m_uOffset += count;
  return true;
}

uint64_t Kovan_CrashBytes::Unsigned(uint32_t bytes) {
  if (!m_bOk || bytes > m_uSize - m_uOffset) {
    m_bOk = false;
    return 0;
  }
  uint64_t value = 0;
  for (uint32_t i = 0; i < bytes; ++i) value |= uint64_t{m_pData[m_uOffset + i]} << (8 * i);
  m_uOffset += bytes;
  return value;
}

uint64_t Kovan_CrashBytes::Uleb() {
  uint64_t value = 0;
  for (uint32_t shift = 0; m_bOk; shift += 7) {
    const uint8_t byte = U8();
    if (shift < 64) value |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) break;
  }
  return m_bOk ? value : 0;
}

int64_t Kovan_CrashBytes::Sleb() {
  uint64_t value = 0;
  uint32_t shift = 0;
  uint8_t byte = 0;
  do {
    byte = U8();
    if (shift < 64) value |= uint64_t{byte & 0x7Fu} << shift;
    shift += 7;
  } while (m_bOk && (byte & 0x80) != 0);
  if (shift < 64 && (byte & 0x40) != 0) value |= ~uint64_t{0} << shift;
  return m_bOk ? static_cast<int64_t>(value) : 0;
}

const char* Kovan_CrashBytes::CString() {
  if (!m_bOk || m_uOffset >= m_uSize) {
    m_bOk = false;
    return nullptr;
  }
  const void* end = std::memchr(m_pData + m_uOffset, 0, m_uSize - m_uOffset);
  if (end == nullptr) {
    m_bOk = false;
    return nullptr;
  }
  const char* text = reinterpret_cast<const char*>(m_pData + m_uOffset);
  m_uOffset = static_cast<const uint8_t*>(end) - m_pData + 1;
  return text;
}

Kovan_CrashBytes Kovan_CrashBytes::Sub(uint64_t offset, uint64_t size) const {
  if (!m_bOk || offset > m_uSize || size > m_uSize - offset) {
    Kovan_CrashBytes failed;
    failed.m_bOk = false;
    return failed;
  }
  return Kovan_CrashBytes(m_pData + offset, size);
}

bool Kovan_CrashImage_Load() {
  std::call_once(g_xLoadOnce, Load);
  return g_xImage.m_bLoaded;
}

Kovan_CrashBytes Kovan_CrashImage_SectionAt(uint32_t index) {
  SectionHeader section;
  if (!g_xImage.m_bLoaded || !ReadSectionHeader(index, &section)) return Kovan_CrashBytes();
  return g_xImage.m_xFile.Sub(section.m_uOffset, section.m_uSize);
}

Kovan_CrashBytes Kovan_CrashImage_Section(const char* name) {
  if (!g_xImage.m_bLoaded) return Kovan_CrashBytes();
  const int64_t index = FindSection(name);
  return index < 0 ? Kovan_CrashBytes() : Kovan_CrashImage_SectionAt(static_cast<uint32_t>(index));
}

uint32_t Kovan_CrashImage_SectionLink(const char* name) {
  SectionHeader section;
  if (!g_xImage.m_bLoaded) return 0;
  const int64_t index = FindSection(name);
  return index >= 0 && ReadSectionHeader(static_cast<uint32_t>(index), &section) ? section.m_uLink : 0;
}

uint64_t Kovan_CrashImage_LoadBias() { return g_xImage.m_uLoadBias; }
