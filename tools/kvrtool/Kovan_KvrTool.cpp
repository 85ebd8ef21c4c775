/*
 * Dispatches a command line to pack, unpack or list, each of which works on whole files held in
 * memory. Pack takes only a plain container and converts it, while unpack and list first bring any
 * form to the plain one through LoadPlain. A helper that fails hands back a reason in `why`, and
 * the command adds the path to it and puts the result in `error`. Output files go through
 * WriteWholeFile, which runs last, so a failed read or conversion leaves OUT untouched.
 */
#include "tools/kvrtool/Kovan_KvrTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/Kovan_PlatformTempFile.h"
#include "tools/container/Kovan_ContainerWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: kvrtool pack --plain|--huffman|--zlib IN OUT | unpack IN OUT | list FILE";

// Returns the exit code as well as storing the message, so a command can report and leave in one
// return statement.
int Fail(std::string* error, const std::string& message) {
  *error = message;
  return 1;
}

// Reads a regular file whole; false with the reason: "not a regular file" for a folder
// or a device, the system's error text otherwise. Files of 4 GiB or more are refused:
// the compressed forms store sizes in 32 bits.
bool ReadWholeFile(const std::string& path, Kovan_Bytes* bytes, std::string* why) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  // When open fails, fstat is skipped and errno still belongs to open. The text is taken before
  // close, which could change errno.
  if (file < 0 || fstat(file, &info) != 0) {
    *why = std::strerror(errno);
    if (file >= 0) close(file);
    return false;
  }
  bool read = false;
  if (!S_ISREG(info.st_mode)) {
    *why = "not a regular file";
  } else if (!Kovan_ContainerWriter_FitsSizeField(static_cast<uint64_t>(info.st_size))) {
    *why = "4 GiB or more (the container forms hold sizes below 4 GiB)";
  } else {
    bytes->resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // Starts at 1 because 0 means end of file in the loop; an empty file skips the loop and counts
    // as read.
    ssize_t got = 1;
    while (done < bytes->size() && got != 0) {
      got = ::read(file, bytes->data() + done, bytes->size() - done);
      // An interrupted read is tried again: `got` is then -1, which neither ends the loop nor
      // advances `done`.
      if (got < 0 && errno != EINTR) break;
      if (got > 0) done += static_cast<size_t>(got);
    }
    // Reaching the size from fstat is the test of success. Bytes appended after fstat are not
    // read, while a file cut short ends the loop with `got` at 0.
    read = done == bytes->size();
    if (!read) *why = got < 0 ? std::strerror(errno) : "the file became shorter while it was read";
  }
  close(file);
  return read;
}

// Writes OUT through a temporary file renamed into place; false with the reason.
bool WriteWholeFile(const std::string& path, const Kovan_Bytes& bytes, std::string* why) {
  std::string temporary;
  const int file = Kovan_Platform_CreateReplacementFile(path, &temporary, why);
  if (file < 0) {
    return false;
  }
  const bool written = Kovan_Platform_WriteAll(file, bytes.data(), bytes.size());
  // Saved before the close, which can change errno, so that a failed write still reports its own
  // cause.
  const int writeError = errno;
  const bool closed = Kovan_Platform_SyncAndClose(file);
  if (written && closed && Kovan_Platform_ReplaceFile(temporary, path)) {
    return true;
  }
  *why = std::strerror(written && closed ? errno : writeError);
  // Runs after the error text is made, since deleting can change errno too.
  Kovan_Platform_DeleteFile(temporary);
  return false;
}

int CannotRead(std::string* error, const std::string& path, const std::string& why) {
  return Fail(error, "cannot read " + path + ": " + why);
}

int CannotWrite(std::string* error, const std::string& path, const std::string& why) {
  return Fail(error, "cannot write " + path + ": " + why);
}

// Reads IN and gives its plain form.
bool LoadPlain(const std::string& path, Kovan_Bytes* plain, std::string* error) {
  Kovan_Bytes container;
  std::string why;
  if (!ReadWholeFile(path, &container, &why)) {
    CannotRead(error, path, why);
    return false;
  }
  // `why` is reused for the container's reason; here the file was read, so the message names the
  // path without "cannot read".
  if (!Kovan_ContainerWriter_Unpack(container, plain, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

int Pack(const std::string& form, const std::string& in, const std::string& out, std::string* error) {
  Kovan_Bytes input;
  std::string why;
  if (!ReadWholeFile(in, &input, &why)) {
    return CannotRead(error, in, why);
  }
  // The size is tested first so that the magic check never reads past the end of a short file.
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
    // Reached only after IN was read and checked, so a bad IN is reported ahead of a bad form.
    return Fail(error, "unknown form " + form + " (use --plain, --huffman or --zlib)");
  }
  // An empty result is the compressors' failure signal; a plain copy is not empty here, having
  // passed the magic check.
  if (packed.empty()) {
    return Fail(error, in + ": compression failed");
  }
  return WriteWholeFile(out, packed, &why) ? 0 : CannotWrite(error, out, why);
}

int Unpack(const std::string& in, const std::string& out, std::string* error) {
  Kovan_Bytes plain;
  if (!LoadPlain(in, &plain, error)) {
    return 1;
  }
  std::string why;
  return WriteWholeFile(out, plain, &why) ? 0 : CannotWrite(error, out, why);
}

int List(const std::string& in, std::string* output, std::string* error) {
  Kovan_Bytes plain;
  if (!LoadPlain(in, &plain, error)) {
    return 1;
  }
  std::vector<Kovan_ChunkSummary> chunks;
  std::string why;
  // The whole list is built before a line is printed, so a container that fails here adds nothing
  // to `output`.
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
  // Without arguments the command is empty and falls through to the usage text. The counts below
  // include the program name, so "pack --zlib IN OUT" has argc 5, and extra arguments also give
  // the usage text.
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
