#pragma once
// A small general-purpose file object over a real path ('\' read as '/'): read mode
// opens an existing file, write mode creates or truncates it.

#include <cstdint>
#include <string>

class Kovan_PlatformFile {
 public:
  enum Mode : int32_t { kRead = 0, kWrite = 1 };

  explicit Kovan_PlatformFile(const char* path);
  ~Kovan_PlatformFile();
  Kovan_PlatformFile(const Kovan_PlatformFile&) = delete;
  Kovan_PlatformFile& operator=(const Kovan_PlatformFile&) = delete;

  // False when already open or when the system refuses.
  bool Open(Mode mode);
  // Byte counts the system reported; 0 when closed (Write also needs write mode).
  uint32_t Read(void* destination, uint32_t n);
  uint32_t Write(const void* source, uint32_t n);
  // Moves n bytes on from the current position: n on success, 0 on failure.
  uint32_t Skip(int32_t n);
  bool Seek(uint32_t offset);
  uint32_t Tell() const;
  // The file size; the current position is kept.
  uint32_t GetSize() const;
  void Close();

  bool IsOpen() const { return m_iFile >= 0; }
  const std::string& Path() const { return m_sPath; }

 private:
  std::string m_sPath;
  int m_iFile = -1;
  Mode m_eMode = kRead;
};
