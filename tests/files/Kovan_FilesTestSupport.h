#pragma once
// Fixtures of the file tests: a fresh content root in a temporary folder, made the
// platform layer's current directory for the test's lifetime, and helpers that write
// files into it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/files/Kovan_File.h"
#include "platform/files/Kovan_PlatformPath.h"

class Kovan_ContentRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kovan_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sRoot = pattern;
    Kovan_Platform_SetCurrentDirectory(m_sRoot.c_str());
    Kovan_File_Init();
  }
  void TearDown() override {
    for (int32_t index = 0; index < kKovanFileSlots; ++index) {
      Kovan_File_Close(index);
    }
    Kovan_File_Shutdown();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::permissions(m_sRoot, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_sRoot, ignored);
  }

  // Writes `bytes` to the real path root/relative, creating its folders.
  std::string WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path path = std::filesystem::path(m_sRoot) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string WriteText(const std::string& relative, const std::string& text) const {
    return WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::vector<uint8_t> ReadRealFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string m_sRoot;
};

inline std::vector<uint8_t> Kovan_Test_RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) {
    byte = static_cast<uint8_t>(generator());
  }
  return bytes;
}

// Bytes with a skewed distribution over a few values, like real chunk data.
inline std::vector<uint8_t> Kovan_Test_SkewedBytes(size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  std::geometric_distribution<int> pick(0.2);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) {
    byte = static_cast<uint8_t>('a' + pick(generator) % 40);
  }
  return bytes;
}
