// The RFC 1321 test suite, whole and fed in pieces.
#include "engine/core/stream/Kovan_MD5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Gives two lowercase hex digits per byte, first byte first. The zero-padded format matters: the
// digest of "a" starts with byte 0x0c, which must give "0c" and not "c" to match the expected
// text.
std::string Hex(const uint8_t digest[kKovanMD5DigestSize]) {
  std::string text;
  // Two digits plus the terminator that snprintf adds.
  char pair[3];
  for (size_t i = 0; i < kKovanMD5DigestSize; ++i) {
    std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
    text += pair;
  }
  return text;
}

struct DigestCase {
  std::string message;
  std::string digest;
};

class MD5Suite : public ::testing::TestWithParam<DigestCase> {};

TEST_P(MD5Suite, WholeAndInPiecesGiveTheRfcDigest) {
  const auto& param = GetParam();
  uint8_t whole[kKovanMD5DigestSize];
  Kovan_MD5_Digest(param.message.data(), param.message.size(), whole);
  EXPECT_EQ(Hex(whole), param.digest);

  Kovan_MD5_Context context;
  Kovan_MD5_Init(&context);
  // Since 7 does not divide MD5's 64-byte block, long messages have a piece that straddles a block
  // boundary. The 80-character message goes in as eleven pieces of 7 and one of 3, and the tenth
  // covers bytes 63 to 69. For the empty message the loop makes no Update call, so Final directly
  // follows Init.
  for (size_t at = 0; at < param.message.size(); at += 7) {
    Kovan_MD5_Update(&context, param.message.data() + at, std::min<size_t>(7, param.message.size() - at));
  }
  uint8_t pieces[kKovanMD5DigestSize];
  Kovan_MD5_Final(&context, pieces);
  // The whole digest was already compared with the RFC text, so equality here ties the pieces to
  // it as well.
  EXPECT_TRUE(Kovan_MD5_DigestEqual(whole, pieces));
}

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, MD5Suite,
    ::testing::Values(DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      DigestCase{"a", "0cc175b9c0f1b6a831c399e269772661"},
                      DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      DigestCase{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      DigestCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                 "d174ab98d277d9f5a5611c2c9f419d9f"},
                      DigestCase{
                          "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                          "57edf4a22be3c955ac49da2e2107b67a"}));

// The suite above expects equality from DigestEqual; this case shows that it can also report a
// difference.
TEST(MD5, DifferentDigestsCompareUnequal) {
  uint8_t a[kKovanMD5DigestSize];
  uint8_t b[kKovanMD5DigestSize];
  Kovan_MD5_Digest("a", 1, a);
  Kovan_MD5_Digest("b", 1, b);
  EXPECT_FALSE(Kovan_MD5_DigestEqual(a, b));
}

}  // namespace
