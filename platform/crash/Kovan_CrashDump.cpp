/*
 * Writes a crash dump as a run of tagged sections and finds a section again in a dump's bytes.
 * DumpWriter gathers small fields in a fixed buffer, counts the file offset as it goes and
 * remembers a failed write, so callers can ask for the result once at the end. Sections of known
 * size get their length up front; the stack and module sections start with length zero, which
 * EndSection replaces once the body is written. The report is added later by opening the finished
 * dump again.
 */
#include "platform/crash/Kovan_CrashDump.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char kMagic[8] = {'K', 'V', 'N', 'C', 'R', 'A', 'S', 'H'};
constexpr size_t kSectionHeaderSize = 16;
constexpr size_t kLengthFieldOffset = 8;
constexpr size_t kRegisterNameSize = 8;
constexpr uint64_t kPageSize = 4096;

// Field-by-field output into a small buffer that goes to the file when full. The first
// failed write makes every later step do nothing.
class DumpWriter {
 public:
  explicit DumpWriter(int descriptor) : m_iDescriptor(descriptor) {}

  bool Ok() const { return m_bOk; }
  void U32(uint32_t value) { Unsigned(value, 4); }
  void U64(uint64_t value) { Unsigned(value, 8); }
  void Bytes(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) Put(bytes[i]);
  }
  // Writes memory that may be partly unreadable straight to the file: the kernel
  // refuses a bad address with EFAULT instead of faulting. The bytes written.
  uint64_t UncheckedMemory(uint64_t address, uint64_t size) {
    // Buffered bytes must reach the file first, because the memory below bypasses the buffer.
    Flush();
    uint64_t written = 0;
    while (m_bOk && written < size) {
      // Each write stops at a page boundary, so an unreadable page costs none of the readable
      // bytes before it. From an address 256 bytes below a boundary, the first chunk is 256 bytes
      // and later ones are at most 4096.
      const uint64_t pageLeft = kPageSize - (address + written) % kPageSize;
      const uint64_t chunk = pageLeft < size - written ? pageLeft : size - written;
      const long result = syscall(SYS_write, m_iDescriptor, address + written, chunk);
      // This stop is not recorded as a failure: Ok stays true and a shortened stack does not fail
      // the dump.
      if (result <= 0) break;
      written += static_cast<uint64_t>(result);
    }
    m_uFileOffset += written;
    return written;
  }
  // Starts a section of unknown length; its offset, for EndSection.
  uint64_t BeginSection(uint32_t tag) {
    const uint64_t start = m_uFileOffset + m_uUsed;
    SectionHeader(tag, 0);
    return start;
  }
  // Writes the section's real length into its header.
  void EndSection(uint64_t start) {
    Flush();
    uint8_t length[8];
    // Relies on the flush above, so that the offset covers the whole body. A section begun at 1000
    // with an 8-byte address and 8192 stack bytes ends at 9216; 9216 - 1000 - 16 gives 8200,
    // stored at offset 1008.
    const uint64_t bodyLength = m_uFileOffset - start - kSectionHeaderSize;
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bodyLength >> (8 * i));
    const off_t at = static_cast<off_t>(start + kLengthFieldOffset);
    // pwrite leaves the descriptor's own position alone, so the next section still follows this
    // one's body.
    if (pwrite(m_iDescriptor, length, sizeof(length), at) != static_cast<ssize_t>(sizeof(length)))
      m_bOk = false;
  }
  void SectionHeader(uint32_t tag, uint64_t length) {
    U32(tag);
    U32(0);
    U64(length);
  }
  void Flush() {
    size_t done = 0;
    while (m_bOk && done < m_uUsed) {
      const ssize_t result = write(m_iDescriptor, m_auBuffer + done, m_uUsed - done);
      if (result < 0 && errno == EINTR) continue;
      // Zero counts as a failure too, since repeating a write that makes no progress could loop
      // forever.
      if (result <= 0)
        m_bOk = false;
      else
        done += static_cast<size_t>(result);
    }
    m_uFileOffset += done;
    // Emptied even after a failure, so that Put can keep storing bytes without running past the
    // buffer.
    m_uUsed = 0;
  }

 private:
  void Unsigned(uint64_t value, int bytes) {
    // Lowest byte first, whatever the machine's own order: 0x0102 as four bytes becomes 02 01 00
    // 00.
    for (int i = 0; i < bytes; ++i) Put(static_cast<uint8_t>(value >> (8 * i)));
  }
  void Put(uint8_t byte) {
    if (m_uUsed == sizeof(m_auBuffer)) Flush();
    m_auBuffer[m_uUsed++] = byte;
  }

  int m_iDescriptor;
  bool m_bOk = true;
  uint8_t m_auBuffer[512];
  size_t m_uUsed = 0;
  uint64_t m_uFileOffset = 0;
};

void WriteException(DumpWriter& writer, const Kovan_CrashDumpInfo& info) {
  const Kovan_ExceptionRecord& record = *info.m_pxPointers->m_pxRecord;
  // The length is the sum of the fields below and must change with them, or a reader would look
  // for the next section in the wrong place.
  writer.SectionHeader(Kovan_CrashDump_Tag("EXCP"), 48);
  writer.U32(record.m_uCode);
  writer.U32(record.m_uFloatCause);
  writer.U64(record.m_uAddress);
  writer.U32(record.m_uParameterCount);
  writer.U32(static_cast<uint32_t>(record.m_iSignal));
  writer.U64(record.m_auParameters[0]);
  writer.U64(record.m_auParameters[1]);
  writer.U32(info.m_uProcessId);
  writer.U32(info.m_uThreadId);
}

void WriteRegisters(DumpWriter& writer, const Kovan_CrashContext& context) {
  writer.SectionHeader(Kovan_CrashDump_Tag("REGS"), 4 + kKovanRegisterCount * (kRegisterNameSize + 8));
  writer.U32(kKovanRegisterCount);
  for (uint32_t i = 0; i < kKovanRegisterCount; ++i) {
    char name[kRegisterNameSize] = {};
    const char* registerName = kKovanCrashRegisterNames[i];
    // An eight-character name fills the field with no terminating zero; a shorter one keeps the
    // array's zeros as padding.
    for (size_t c = 0; c < sizeof(name) && registerName[c] != '\0'; ++c) name[c] = registerName[c];
    writer.Bytes(name, sizeof(name));
    writer.U64(context.m_auRegisters[i]);
  }
}

void WriteStack(DumpWriter& writer, const Kovan_CrashContext& context) {
  const uint64_t stackPointer = context.m_auRegisters[kKovanReg_Rsp];
  const uint64_t start = writer.BeginSection(Kovan_CrashDump_Tag("STAK"));
  // Part of the body, so the section holds at least these 8 bytes even when no stack page can be
  // read.
  writer.U64(stackPointer);
  writer.UncheckedMemory(stackPointer, kKovanCrashDumpStackBytes);
  writer.EndSection(start);
}

void WriteModules(DumpWriter& writer) {
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  const uint64_t start = writer.BeginSection(Kovan_CrashDump_Tag("MODS"));
  size_t copied = 0;
  char chunk[1024];
  // When the maps file cannot be opened, the loop is skipped and the section is still written,
  // with an empty body.
  while (maps >= 0 && copied < kKovanCrashDumpModuleBytes && writer.Ok()) {
    const size_t wanted = kKovanCrashDumpModuleBytes - copied < sizeof(chunk)
                              ? kKovanCrashDumpModuleBytes - copied
                              : sizeof(chunk);
    const ssize_t got = read(maps, chunk, wanted);
    if (got <= 0) break;
    writer.Bytes(chunk, static_cast<size_t>(got));
    copied += static_cast<size_t>(got);
  }
  if (maps >= 0) close(maps);
  writer.EndSection(start);
}

uint64_t ReadU64(const std::string& bytes, size_t offset) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= uint64_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
  return value;
}

}  // namespace

bool Kovan_CrashDump_Write(const char* path, const Kovan_CrashDumpInfo& info) {
  // The stack and registers may hold the user's data: the file is the user's alone.
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  DumpWriter writer(descriptor);
  writer.Bytes(kMagic, sizeof(kMagic));
  writer.U32(kKovanCrashDumpVersion);
  writer.U32(info.m_uDumpType);
  WriteException(writer, info);
  WriteRegisters(writer, *info.m_pxPointers->m_pxContext);
  WriteStack(writer, *info.m_pxPointers->m_pxContext);
  WriteModules(writer);
  writer.Flush();
  const bool written = writer.Ok();
  // close comes first in the condition so that the descriptor is released even after a failed
  // write.
  return close(descriptor) == 0 && written;
}

bool Kovan_CrashDump_AppendReport(const char* path, const char* text, size_t length) {
  const int descriptor = open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  DumpWriter writer(descriptor);
  // The length has to be known here. BeginSection and EndSection would not work: the writer counts
  // offsets from zero, not from the end of the existing file, and on Linux pwrite to an O_APPEND
  // descriptor appends whatever offset it is given.
  writer.SectionHeader(Kovan_CrashDump_Tag("RPRT"), length);
  writer.Bytes(text, length);
  writer.Flush();
  const bool written = writer.Ok();
  return close(descriptor) == 0 && written;
}

bool Kovan_CrashDump_FindSection(const std::string& file, uint32_t tag, std::string* body) {
  const size_t headerSize = sizeof(kMagic) + 8;
  if (file.size() < headerSize || file.compare(0, sizeof(kMagic), kMagic, sizeof(kMagic)) != 0) return false;
  size_t offset = headerSize;
  // offset never exceeds the file's size, so the subtraction cannot wrap. Fewer than 16 bytes left
  // cannot hold a header and end the search.
  while (file.size() - offset >= kSectionHeaderSize) {
    const uint32_t sectionTag = static_cast<uint32_t>(ReadU64(file, offset));
    const uint64_t length = ReadU64(file, offset + kLengthFieldOffset);
    offset += kSectionHeaderSize;
    // Compared with the bytes left rather than added to offset, so that a huge length cannot wrap
    // around and pass.
    if (length > file.size() - offset) return false;
    if (sectionTag == tag) {
      *body = file.substr(offset, length);
      return true;
    }
    offset += length;
  }
  return false;
}
