#pragma once
// Decoder of "KovanZlb" containers through zlib, with an 8 KB window (window bits 13):
// a stream deflated with a larger window fails at its first block. Input comes from a
// platform file slot in slices of 64 KiB, or from memory all at once; reads below 64 KiB
// decode into a staging buffer of that size whose leftover serves later reads, larger
// ones straight into the caller's buffer. Inflate runs its fast loop only while it has
// more than 258 bytes of output room and decodes the rest of each call byte by byte, so
// a call into a 4 KiB piece spends its last 6 % in the slow path: staging costs one copy
// of what it holds and keeps that share below half a percent. A read stops at the first
// inflate error, at the end of the stream, or at the header's uncompressed size, and
// returns the bytes delivered.

#include <zlib.h>

#include <cstdint>

#include "engine/files/Kovan_ContainerFormat.h"

class Kovan_ZlibDecoder {
 public:
  // An in-memory zlib block: the decoder header's fields and the compressed data, of
  // which `m_uCompressedSize` bytes must be readable.
  struct Block {
    uint32_t m_uFirstWord;
    uint32_t m_uCompressedSize;
    uint32_t m_uUncompressedSize;
    const uint8_t* m_pData;
  };

  Kovan_ZlibDecoder();
  ~Kovan_ZlibDecoder();
  Kovan_ZlibDecoder(const Kovan_ZlibDecoder&) = delete;
  Kovan_ZlibDecoder& operator=(const Kovan_ZlibDecoder&) = delete;

  // Reads the 12-byte decoder header from the platform slot's read position and starts
  // the inflate stream; false when either fails (reads then deliver 0 bytes).
  bool StartFromFile(int32_t fileIndex);
  bool StartFromMemory(const Block& block);
  uint32_t Read(void* destination, uint32_t n);
  // Ends the inflate stream when one is active.
  void Finish();

  bool IsActive() const { return m_bActive; }
  uint32_t GetUncompressedSize() const { return m_xHeader.m_uUncompressedSize; }

 private:
  static constexpr uint32_t kInputSize = 65536;
  static constexpr uint32_t kStagingSize = 65536;

  bool BeginInflate();
  bool RefillInput();
  // One inflate call into [out, out + room); false when the stream cannot go on.
  bool InflateInto(uint8_t* out, uint32_t room, uint32_t* produced);
  uint32_t ServeStaging(uint8_t* out, uint32_t n);

  int32_t m_iFileIndex = -1;
  Kovan_ZlibHeader m_xHeader{};
  uint8_t m_auInput[kInputSize];
  uint8_t m_auStaging[kStagingSize];
  uint32_t m_uInputRemaining = 0;  // compressed bytes still to read from the file
  uint32_t m_uStagingRead = 0;
  uint32_t m_uStagingAvailable = 0;
  uint32_t m_uDelivered = 0;
  bool m_bActive = false;
  bool m_bStreamEnded = false;
  z_stream m_xStream{};
};
