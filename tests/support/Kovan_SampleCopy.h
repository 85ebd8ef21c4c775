#pragma once
// The sample game for a test's content root, copied from the one the build writes for the
// test program (kovan_test_sample_game in cmake/Kovan.cmake defines KOVAN_SAMPLE_WRITTEN,
// its folder) and written over what the root holds, as the writer writes over it. The
// writer syncs every file it writes, which on a busy disk takes longer than most runs over
// the content; a copy holds the same bytes.

#include <filesystem>
#include <string>
#include <system_error>

// False with a one-line message when the copy fails.
inline bool Kovan_SampleCopy_Write(const std::string& root, std::string* error) {
  std::error_code failed;
  std::filesystem::copy(KOVAN_SAMPLE_WRITTEN, root,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        failed);
  if (failed) {
    *error = "copying the sample game from " KOVAN_SAMPLE_WRITTEN " into " + root + ": " + failed.message();
    return false;
  }
  return true;
}
