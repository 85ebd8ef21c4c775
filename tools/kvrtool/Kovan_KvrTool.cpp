#include "tools/kvrtool/Kovan_KvrTool.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/files/Kovan_PlatformTempFile.h"
#include "tools/container/Kovan_ContainerWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: kvrtool pack --plain|--huffman|--zlib IN OUT | unpack IN OUT | list FILE";

int Fail(std::string* error, const std::string& message) {
  *error = message;
  return 1;
}

bool ReadWholeFile(const std::string& path, Kovan_Bytes* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool WriteWholeFile(const std::string& path, const Kovan_Bytes& bytes) {
  std::string temporary;
  const int file = Kovan_Platform_CreateTempFile(FolderOf(path), ".kvrtool.", &temporary);
  if (file < 0) {
    return false;
  }
  const bool written = Kovan_Platform_WriteAll(file, bytes.data(), bytes.size());
  if (Kovan_Platform_SyncAndClose(file) && written && Kovan_Platform_ReplaceFile(temporary, path)) {
    return true;
  }
  Kovan_Platform_DeleteFile(temporary);
  return false;
}

// Reads IN and gives its plain form.
bool LoadPlain(const std::string& path, Kovan_Bytes* plain, std::string* error) {
  Kovan_Bytes container;
  if (!ReadWholeFile(path, &container)) {
    *error = "cannot read " + path;
    return false;
  }
  std::string why;
  if (!Kovan_ContainerWriter_Unpack(container, plain, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

int Pack(const std::string& form, const std::string& in, const std::string& out, std::string* error) {
  Kovan_Bytes input;
  if (!ReadWholeFile(in, &input)) {
    return Fail(error, "cannot read " + in);
  }
  if (input.size() < kKovanContainerMagicSize || !Kovan_Container_IsPlainMagic(input.data())) {
    return Fail(error, in + ": not a plain container (it must start with \"Kovan   \")");
  }
  Kovan_Bytes packed;
  if (form == "--plain") {
    packed = input;
  } else if (form == "--huffman") {
    packed = Kovan_ContainerWriter_MakeHuffman(input);
  } else if (form == "--zlib") {
    packed = Kovan_ContainerWriter_MakeZlib(input);
  } else {
    return Fail(error, "unknown form " + form + " (use --plain, --huffman or --zlib)");
  }
  if (packed.empty()) {
    return Fail(error, in + ": compression failed");
  }
  return WriteWholeFile(out, packed) ? 0 : Fail(error, "cannot write " + out);
}

int Unpack(const std::string& in, const std::string& out, std::string* error) {
  Kovan_Bytes plain;
  if (!LoadPlain(in, &plain, error)) {
    return 1;
  }
  return WriteWholeFile(out, plain) ? 0 : Fail(error, "cannot write " + out);
}

int List(const std::string& in, std::string* output, std::string* error) {
  Kovan_Bytes plain;
  if (!LoadPlain(in, &plain, error)) {
    return 1;
  }
  std::vector<Kovan_ChunkSummary> chunks;
  std::string why;
  if (!Kovan_ContainerWriter_ListChunks(plain, &chunks, &why)) {
    return Fail(error, in + ": " + why);
  }
  for (const Kovan_ChunkSummary& chunk : chunks) {
    *output +=
        chunk.m_sType + " " + std::to_string(chunk.m_uSize) + " " + std::to_string(chunk.m_uVersion) + "\n";
  }
  return 0;
}

}  // namespace

int Kovan_KvrTool_Run(int argc, const char* const* argv, std::string* output, std::string* error) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "pack" && argc == 5) {
    return Pack(argv[2], argv[3], argv[4], error);
  }
  if (command == "unpack" && argc == 4) {
    return Unpack(argv[2], argv[3], error);
  }
  if (command == "list" && argc == 3) {
    return List(argv[2], output, error);
  }
  return Fail(error, kUsage);
}
