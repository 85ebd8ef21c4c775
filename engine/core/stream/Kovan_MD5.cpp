/*
 * Digests bytes in 64-byte blocks: Update gathers input in the context and runs ProcessBlock on
 * each full block, and Final pads the rest and writes out the state. A context must pass through
 * Init before its first Update, and again after Final, which clears it.
 */
#include "engine/core/stream/Kovan_MD5.h"

#include "engine/core/stream/Kovan_LittleEndian.h"

#include <bit>
#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr uint32_t kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Mixes one block into the state in 64 steps, four rounds of 16. Each round uses every word once,
// in its own order.
void ProcessBlock(uint32_t state[4], const uint8_t block[64]) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = Kovan_LoadLittleEndian32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    uint32_t mixed;
    int wordIndex;
    switch (round) {
      case 0:
        mixed = (b & c) | (~b & d);
        wordIndex = step;
        break;
      case 1:
        mixed = (d & b) | (~d & c);
        // Steps 16, 17 and 18 pick words 1, 6 and 11.
        wordIndex = (5 * step + 1) % 16;
        break;
      case 2:
        mixed = b ^ c ^ d;
        wordIndex = (3 * step + 5) % 16;
        break;
      default:
        mixed = c ^ (b | ~d);
        wordIndex = (7 * step) % 16;
        break;
    }
    const uint32_t rotated = std::rotl(a + mixed + kSines[step] + words[wordIndex], kShifts[round][step % 4]);
    // The four values shift by one place, and b is changed last because c needs its old value.
    // Sums wrap modulo 2^32 by design.
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  // The block's result is added to the earlier state, which chains the blocks together.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void Kovan_MD5_Init(Kovan_MD5_Context* context) {
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  context->byteCount = 0;
  std::memset(context->block, 0, sizeof(context->block));
}

void Kovan_MD5_Update(Kovan_MD5_Context* context, const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Taken before byteCount is raised, as it says how much of the block earlier calls filled.
  size_t filled = static_cast<size_t>(context->byteCount % 64);
  context->byteCount += length;
  while (length > 0) {
    // With 60 bytes held and 10 arriving, 4 complete the block and 6 start the next, so splitting
    // the input differently does not change the digest.
    const size_t take = length < 64 - filled ? length : 64 - filled;
    std::memcpy(context->block + filled, bytes, take);
    filled += take;
    bytes += take;
    length -= take;
    if (filled == 64) {
      ProcessBlock(context->state, context->block);
      filled = 0;
    }
  }
}

void Kovan_MD5_Final(Kovan_MD5_Context* context, uint8_t digest[kKovanMD5DigestSize]) {
  // Saved first, because the padding also passes through Update and raises byteCount.
  const uint64_t bitCount = context->byteCount * 8;
  // A 1 bit, zeros up to 56 bytes into a block, then the message length in bits.
  const uint8_t padding[64] = {0x80};
  const size_t filled = static_cast<size_t>(context->byteCount % 64);
  // Leaves exactly 8 bytes free in the last block. With 3 bytes held it adds 53; with 56 held the
  // length no longer fits, so it adds 64 and spills into another block.
  Kovan_MD5_Update(context, padding, filled < 56 ? 56 - filled : 120 - filled);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bitCount >> (8 * i));
  // These 8 bytes complete the block, so the state is final before it is stored.
  Kovan_MD5_Update(context, length, sizeof(length));
  for (int i = 0; i < 4; ++i) Kovan_StoreLittleEndian32(context->state[i], digest + 4 * i);
  std::memset(context, 0, sizeof(*context));
}

void Kovan_MD5_Digest(const void* data, size_t length, uint8_t digest[kKovanMD5DigestSize]) {
  Kovan_MD5_Context context;
  Kovan_MD5_Init(&context);
  Kovan_MD5_Update(&context, data, length);
  Kovan_MD5_Final(&context, digest);
}

bool Kovan_MD5_DigestEqual(const uint8_t a[kKovanMD5DigestSize], const uint8_t b[kKovanMD5DigestSize]) {
  return std::memcmp(a, b, kKovanMD5DigestSize) == 0;
}
