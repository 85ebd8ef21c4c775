#pragma once
// Kovan_MemoryBuffer: a byte store in memory with a write cursor and a read cursor. The
// output stream adapter and the pushback input stream read and write through this
// interface, which is how level state snapshots are written into memory and read back.

#include <cstddef>
#include <cstdint>

// Every buffer may start with this 8-byte header, "Kovan" and three blanks.
inline constexpr char kKovanMemoryBufferHeader[] = "Kovan   ";
inline constexpr size_t kKovanMemoryBufferHeaderSize = 8;
// The end marker is a chunk header of type 0.
inline constexpr size_t kKovanMemoryBufferEndMarkerSize = 16;

class Kovan_MemoryBuffer {
 public:
  virtual ~Kovan_MemoryBuffer() = default;

  // Appends count bytes at the write cursor; false (nothing written) when they do not fit.
  virtual bool Write(const void* source, size_t count);
  // Overwrites count bytes at an offset from the start of the data. Only bytes already
  // written can be patched: false when the range reaches beyond them.
  virtual bool WriteAt(const void* source, size_t count, size_t offset) = 0;
  // Copies up to count bytes from the read cursor; returns the count copied.
  virtual size_t Read(void* destination, size_t count) = 0;
  // Advances the read cursor by up to count bytes; returns the count skipped.
  virtual size_t Skip(size_t count) = 0;
  // Bytes read or skipped since BeginRead.
  virtual size_t GetReadPosition() const = 0;
  // Bytes written since BeginWrite.
  virtual size_t GetWritePosition() const = 0;
  // Read cursor to the start; everything written so far becomes readable.
  virtual void BeginRead() = 0;
  // Write cursor to the start with nothing written; writes the header when asked.
  virtual void BeginWrite(bool header) = 0;
  // Bytes written.
  virtual size_t GetSize() const { return GetWritePosition(); }
  // Writes 16 zero bytes: the chunk header of type 0 that ends a chunk sequence.
  virtual bool WriteEndMarker();
  // Claims count bytes at the write cursor and returns them; null when they do not fit.
  virtual uint8_t* Reserve(size_t count) = 0;

 protected:
  bool WriteHeader() { return Write(kKovanMemoryBufferHeader, kKovanMemoryBufferHeaderSize); }
};
