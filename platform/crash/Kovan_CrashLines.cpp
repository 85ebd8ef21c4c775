#include "platform/crash/Kovan_CrashLines.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/crash/Kovan_CrashImage.h"

namespace {

// DWARF constants of the line table.
constexpr uint32_t kDwarf64Escape = 0xFFFFFFFF;
constexpr uint8_t kLnsCopy = 1, kLnsAdvancePc = 2, kLnsAdvanceLine = 3, kLnsSetFile = 4, kLnsConstAddPc = 8,
                  kLnsFixedAdvancePc = 9;
constexpr uint8_t kLneEndSequence = 1, kLneSetAddress = 2;
constexpr uint64_t kLnctPath = 1, kLnctDirectoryIndex = 2;
constexpr uint64_t kFormBlock = 0x09, kFormData1 = 0x0B, kFormData2 = 0x05, kFormData4 = 0x06,
                   kFormData8 = 0x07, kFormData16 = 0x1E, kFormString = 0x08, kFormStrp = 0x0E,
                   kFormLineStrp = 0x1F, kFormUdata = 0x0F;
constexpr uint32_t kMaxFormats = 16;

// What a line program's header says, with the cursors into its tables.
struct UnitHeader {
  uint16_t m_uVersion = 0;
  bool m_bDwarf64 = false;
  uint8_t m_uMinInstructionLength = 1;
  int8_t m_iLineBase = 0;
  uint8_t m_uLineRange = 1;
  uint8_t m_uOpcodeBase = 1;
  Kovan_CrashBytes m_xOpcodeLengths;
  Kovan_CrashBytes m_xTables;   // the directory and file tables
  Kovan_CrashBytes m_xProgram;  // the line program
};

struct Row {
  uint64_t m_uAddress = 0;
  uint64_t m_uFile = 1;
  int64_t m_iLine = 1;
};

struct EntryFormat {
  uint64_t m_auContent[kMaxFormats];
  uint64_t m_auForm[kMaxFormats];
  uint32_t m_uCount = 0;
};

bool ParseUnitHeader(Kovan_CrashBytes& section, UnitHeader* header) {
  uint64_t length = section.U32();
  if (length == kDwarf64Escape) {
    header->m_bDwarf64 = true;
    length = section.U64();
  }
  Kovan_CrashBytes unit = section.Sub(section.Offset(), length);
  if (!unit.Ok() || !section.Skip(length)) return false;
  header->m_uVersion = unit.U16();
  if (header->m_uVersion < 2 || header->m_uVersion > 5) return false;
  if (header->m_uVersion >= 5) unit.Skip(2);  // address size, segment selector size
  const uint64_t headerLength = header->m_bDwarf64 ? unit.U64() : unit.U32();
  const size_t programStart = unit.Offset() + headerLength;
  header->m_uMinInstructionLength = unit.U8();
  if (header->m_uVersion >= 4) unit.U8();  // operations per instruction
  unit.U8();                               // default is_stmt
  header->m_iLineBase = static_cast<int8_t>(unit.U8());
  header->m_uLineRange = unit.U8();
  header->m_uOpcodeBase = unit.U8();
  if (!unit.Ok() || header->m_uLineRange == 0 || header->m_uOpcodeBase == 0 || programStart > unit.Size()) {
    return false;
  }
  header->m_xOpcodeLengths = unit.Sub(unit.Offset(), header->m_uOpcodeBase - 1u);
  unit.Skip(header->m_uOpcodeBase - 1u);
  header->m_xTables = unit.Sub(unit.Offset(), programStart - unit.Offset());
  header->m_xProgram = unit.Sub(programStart, unit.Size() - programStart);
  return header->m_xTables.Ok() && header->m_xProgram.Ok();
}

// --- Tables of version 5: entries described by (content, form) pairs ------------

void ReadFormats(Kovan_CrashBytes& tables, EntryFormat* format) {
  const uint32_t count = tables.U8();
  format->m_uCount = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t content = tables.Uleb();
    const uint64_t form = tables.Uleb();
    if (format->m_uCount < kMaxFormats) {
      format->m_auContent[format->m_uCount] = content;
      format->m_auForm[format->m_uCount] = form;
      ++format->m_uCount;
    }
  }
}

// Reads one value of a form: text forms give their text, numbers their value.
bool ReadForm(Kovan_CrashBytes& tables, uint64_t form, bool dwarf64, const char** text, uint64_t* number) {
  const uint32_t offsetSize = dwarf64 ? 8 : 4;
  switch (form) {
    case kFormString:
      *text = tables.CString();
      return tables.Ok();
    case kFormLineStrp:
    case kFormStrp: {
      Kovan_CrashBytes strings =
          Kovan_CrashImage_Section(form == kFormLineStrp ? ".debug_line_str" : ".debug_str");
      if (!strings.Seek(tables.Unsigned(offsetSize))) return false;
      *text = strings.CString();
      return tables.Ok();
    }
    case kFormUdata:
      *number = tables.Uleb();
      return tables.Ok();
    case kFormData1:
    case kFormData2:
    case kFormData4:
    case kFormData8: {
      const uint32_t sizes[] = {1, 2, 4, 8};
      const uint64_t forms[] = {kFormData1, kFormData2, kFormData4, kFormData8};
      for (int i = 0; i < 4; ++i) {
        if (forms[i] == form) *number = tables.Unsigned(sizes[i]);
      }
      return tables.Ok();
    }
    case kFormData16:
      return tables.Skip(16);
    case kFormBlock:
      return tables.Skip(tables.Uleb());
    default:
      return false;  // a form a line table does not use: the table cannot be read on
  }
}

// The path and directory index of entry `wanted` of a version-5 table (and moves the
// cursor past the table).
bool ReadEntries5(Kovan_CrashBytes& tables, bool dwarf64, uint64_t wanted, const char** path,
                  uint64_t* directory) {
  EntryFormat format;
  ReadFormats(tables, &format);
  const uint64_t count = tables.Uleb();
  bool found = false;
  for (uint64_t entry = 0; entry < count && tables.Ok(); ++entry) {
    for (uint32_t i = 0; i < format.m_uCount; ++i) {
      const char* text = nullptr;
      uint64_t number = 0;
      if (!ReadForm(tables, format.m_auForm[i], dwarf64, &text, &number)) return false;
      if (entry != wanted) continue;
      found = true;
      if (format.m_auContent[i] == kLnctPath) *path = text;
      if (format.m_auContent[i] == kLnctDirectoryIndex) *directory = number;
    }
  }
  return found && *path != nullptr;
}

bool ResolveFile5(const UnitHeader& header, uint64_t file, const char** directory, const char** name) {
  Kovan_CrashBytes tables = header.m_xTables;
  Kovan_CrashBytes folders = tables;
  const char* unusedPath = nullptr;
  uint64_t directoryIndex = 0;
  // The folder table comes first; reading it for no entry moves past it.
  ReadEntries5(tables, header.m_bDwarf64, ~uint64_t{0}, &unusedPath, &directoryIndex);
  if (!tables.Ok() || !ReadEntries5(tables, header.m_bDwarf64, file, name, &directoryIndex)) return false;
  uint64_t unusedIndex = 0;
  // A folder that cannot be found leaves the file name on its own.
  ReadEntries5(folders, header.m_bDwarf64, directoryIndex, directory, &unusedIndex);
  return true;
}

// --- Tables of versions 2 to 4: terminated lists, 1-based file numbers -----------

bool ResolveFile4(const UnitHeader& header, uint64_t file, const char** directory, const char** name) {
  Kovan_CrashBytes tables = header.m_xTables;
  const char* folders[64] = {};
  uint64_t folderCount = 0;
  for (const char* folder = tables.CString(); folder != nullptr && folder[0] != '\0';
       folder = tables.CString()) {
    if (folderCount < 64) folders[folderCount] = folder;
    ++folderCount;
  }
  for (uint64_t number = 1; tables.Ok(); ++number) {
    const char* entry = tables.CString();
    if (entry == nullptr || entry[0] == '\0') return false;
    const uint64_t folder = tables.Uleb();
    tables.Uleb();  // modification time
    tables.Uleb();  // length
    if (number != file) continue;
    *name = entry;
    *directory = folder >= 1 && folder <= 64 ? folders[folder - 1] : nullptr;
    return true;
  }
  return false;
}

void WriteFileName(const char* directory, const char* name, char* out, size_t size) {
  size_t used = 0;
  auto append = [&](const char* text) {
    for (; *text != '\0' && used + 1 < size; ++text) out[used++] = *text;
  };
  if (name[0] != '/' && directory != nullptr && directory[0] != '\0') {
    append(directory);
    append("/");
  }
  append(name);
  out[used] = '\0';
}

// Runs one unit's line program, calling emit(row, endOfSequence) for every row, until
// emit returns true (then true) or the program ends (then false).
template <typename Emit>
bool RunProgram(const UnitHeader& header, Emit&& emitRow) {
  Kovan_CrashBytes program = header.m_xProgram;
  Row row;
  auto emit = [&](bool endOfSequence) { return emitRow(row, endOfSequence); };
  while (!program.AtEnd()) {
    const uint8_t opcode = program.U8();
    if (opcode >= header.m_uOpcodeBase) {
      const uint32_t adjusted = opcode - header.m_uOpcodeBase;
      row.m_uAddress += uint64_t{adjusted / header.m_uLineRange} * header.m_uMinInstructionLength;
      row.m_iLine += header.m_iLineBase + static_cast<int32_t>(adjusted % header.m_uLineRange);
      if (emit(false)) return true;
      continue;
    }
    switch (opcode) {
      case 0: {
        const uint64_t length = program.Uleb();
        Kovan_CrashBytes extended = program.Sub(program.Offset(), length);
        if (!program.Skip(length) || length == 0) return false;
        const uint8_t sub = extended.U8();
        if (sub == kLneEndSequence) {
          if (emit(true)) return true;
          row = Row();
        } else if (sub == kLneSetAddress) {
          row.m_uAddress = extended.Unsigned(static_cast<uint32_t>(length - 1 > 8 ? 8 : length - 1));
        }
        break;
      }
      case kLnsCopy:
        if (emit(false)) return true;
        break;
      case kLnsAdvancePc:
        row.m_uAddress += program.Uleb() * header.m_uMinInstructionLength;
        break;
      case kLnsAdvanceLine:
        row.m_iLine += program.Sleb();
        break;
      case kLnsSetFile:
        row.m_uFile = program.Uleb();
        break;
      case kLnsConstAddPc:
        row.m_uAddress +=
            uint64_t{(255u - header.m_uOpcodeBase) / header.m_uLineRange} * header.m_uMinInstructionLength;
        break;
      case kLnsFixedAdvancePc:
        row.m_uAddress += program.U16();
        break;
      default: {
        // Any other standard opcode: skip its operands, whose count the header gives.
        Kovan_CrashBytes lengths = header.m_xOpcodeLengths;
        lengths.Skip(opcode - 1u);
        const uint8_t operands = lengths.U8();
        for (uint8_t i = 0; i < operands; ++i) program.Uleb();
        break;
      }
    }
  }
  return false;
}

// The row of one unit that covers `address`.
bool FindRow(const UnitHeader& header, uint64_t address, Row* found) {
  Row previous;
  bool havePrevious = false;
  return RunProgram(header, [&](const Row& row, bool endOfSequence) {
    if (havePrevious && previous.m_uAddress <= address && address < row.m_uAddress) {
      *found = previous;
      return true;
    }
    previous = row;
    havePrevious = !endOfSequence;
    return false;
  });
}

// Where each unit of the section lies and which addresses its rows cover, found once
// at start-up so that a lookup runs only the units that can hold the address.
struct UnitRange {
  size_t m_uOffset = 0;
  uint64_t m_uLow = 0;
  uint64_t m_uHigh = 0;
};
std::vector<UnitRange> g_axUnits;
std::once_flag g_xIndexOnce;

void BuildIndex() {
  if (!Kovan_CrashImage_Load()) return;
  Kovan_CrashBytes section = Kovan_CrashImage_Section(".debug_line");
  while (!section.AtEnd()) {
    UnitRange range;
    range.m_uOffset = section.Offset();
    range.m_uLow = ~uint64_t{0};
    UnitHeader header;
    if (!ParseUnitHeader(section, &header)) {
      if (!section.Ok()) return;
      continue;
    }
    RunProgram(header, [&range](const Row& row, bool) {
      range.m_uLow = std::min(range.m_uLow, row.m_uAddress);
      range.m_uHigh = std::max(range.m_uHigh, row.m_uAddress);
      return false;
    });
    if (range.m_uLow < range.m_uHigh) g_axUnits.push_back(range);
  }
}

}  // namespace

bool Kovan_CrashLines_Load() {
  std::call_once(g_xIndexOnce, BuildIndex);
  return !g_axUnits.empty();
}

bool Kovan_CrashLines_Find(uint64_t address, char* file, size_t size, int32_t* line) {
  if (file == nullptr || size == 0 || line == nullptr) return false;
  const uint64_t fileAddress = address - Kovan_CrashImage_LoadBias();
  const Kovan_CrashBytes section = Kovan_CrashImage_Section(".debug_line");
  for (const UnitRange& range : g_axUnits) {
    if (fileAddress < range.m_uLow || fileAddress >= range.m_uHigh) continue;
    Kovan_CrashBytes unit = section;
    UnitHeader header;
    Row row;
    if (!unit.Seek(range.m_uOffset) || !ParseUnitHeader(unit, &header) ||
        !FindRow(header, fileAddress, &row)) {
      continue;
    }
    const char* directory = nullptr;
    const char* name = nullptr;
    const bool resolved = header.m_uVersion >= 5 ? ResolveFile5(header, row.m_uFile, &directory, &name)
                                                 : ResolveFile4(header, row.m_uFile, &directory, &name);
    if (!resolved || name == nullptr) return false;
    WriteFileName(directory, name, file, size);
    *line = static_cast<int32_t>(row.m_iLine);
    return true;
  }
  return false;
}
