#pragma once
// The MD5 message digest of RFC 1321, computed incrementally: initialise, update with
// any number of byte runs, finalise into 16 bytes. For tools and checks of content; no
// security rests on it.

#include <cstddef>
#include <cstdint>

inline constexpr size_t kKovanMD5DigestSize = 16;

struct Kovan_MD5_Context {
  uint32_t state[4];
  uint64_t byteCount;
  uint8_t block[64];
};

void Kovan_MD5_Init(Kovan_MD5_Context* context);
void Kovan_MD5_Update(Kovan_MD5_Context* context, const void* data, size_t length);
// Writes the digest and clears the context.
void Kovan_MD5_Final(Kovan_MD5_Context* context, uint8_t digest[kKovanMD5DigestSize]);

// The digest of one run of bytes.
void Kovan_MD5_Digest(const void* data, size_t length, uint8_t digest[kKovanMD5DigestSize]);
bool Kovan_MD5_DigestEqual(const uint8_t a[kKovanMD5DigestSize], const uint8_t b[kKovanMD5DigestSize]);
