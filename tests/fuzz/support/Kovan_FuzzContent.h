#pragma once
// The content root a fuzz target reads its inputs from, and the one way inputs become
// resource containers. The root's name reaches the fuzzer through the path comparisons
// it watches, so the gate names it (KOVAN_FUZZ_WORK, a folder of its own) rather than
// leave it to chance; without it a fresh temporary folder is made. Either way the root
// becomes the working directory, the file layer starts on it, and the folder and what
// the target wrote in it are removed when the process ends.

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "platform/files/Kovan_PlatformPath.h"

inline constexpr const char* kKovanFuzzInputName = "input.kvr";

inline std::string& Kovan_Fuzz_RootPath() {
  static std::string root;
  return root;
}

inline void Kovan_Fuzz_RemoveRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(Kovan_Fuzz_RootPath(), ignored);
}

// Makes the root once; later calls answer the same one.
inline const std::string& Kovan_Fuzz_ContentRoot() {
  std::string& root = Kovan_Fuzz_RootPath();
  if (!root.empty()) return root;
  const char* work = std::getenv("KOVAN_FUZZ_WORK");
  if (work != nullptr && (mkdir(work, 0700) == 0 || errno == EEXIST)) {
    root = work;
  } else {
    char pattern[] = "/tmp/kovan_fuzz_XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    root = pattern;
  }
  std::atexit(Kovan_Fuzz_RemoveRoot);
  Kovan_Platform_SetCurrentDirectory(root.c_str());
  Kovan_File_Init();
  return root;
}

// Writes the bytes as the body of a plain resource container under the root; false when
// the file cannot be written.
// The user's documents folder (the profile, the saves) inside the root. Its base must be
// absolute: a relative XDG_DATA_HOME is ignored for the real one in the home folder, which
// every fuzz process on the machine then wrote and read at once.
inline void Kovan_Fuzz_PutDocumentsInRoot() {
  static const std::string documents = std::filesystem::absolute(Kovan_Fuzz_ContentRoot()).string();
  setenv("XDG_DATA_HOME", documents.c_str(), 1);
}

inline bool Kovan_Fuzz_WriteContainer(const uint8_t* data, size_t size) {
  const std::string path = Kovan_Fuzz_ContentRoot() + "/" + kKovanFuzzInputName;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fwrite("Kovan   ", 1, 8, file);
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return true;
}

// Writes the bytes as a container and walks it through the chunk dispatcher inside a
// level resource group; `release` (may be null) frees what the loaders made before the
// group is shut again.
inline void Kovan_Fuzz_LoadAsLevelContainer(const uint8_t* data, size_t size, void (*release)() = nullptr) {
  if (!Kovan_Fuzz_WriteContainer(data, size)) return;
  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  if (release != nullptr) release();
  Kovan_ResourceGroup_Shutdown();
}
