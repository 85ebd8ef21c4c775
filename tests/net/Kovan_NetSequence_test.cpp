// Sequence numbers, the receive window and the resend list's limits.
#include "engine/net/Kovan_NetSequence.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/Kovan_NetResendList.h"

namespace {

using Result = Kovan_NetReceiveWindow::Result;

// The skipped numbers are 0xFDFC, 0xFEFD and 0. The last row shows that 0xFFFF itself is in use
// and only the step after it wraps to 1.
TEST(NetSequence, NextSkipsZeroAndTheTwoUnusedNumbers) {
  const struct {
    uint16_t last, next;
  } rows[] = {{1, 2}, {0xFDFB, 0xFDFD}, {0xFEFC, 0xFEFE}, {0xFFFF, 1}, {0xFFFE, 0xFFFF}};
  for (const auto& row : rows) EXPECT_EQ(Kovan_Net_NextSequence(row.last), row.next) << row.last;
}

TEST(NetSequence, DistanceRunsInTheCycleAcrossTheWrap) {
  EXPECT_EQ(Kovan_Net_SequenceDistance(0xFFFF, 1), 1);
  EXPECT_EQ(Kovan_Net_SequenceDistance(1, 0xFFFF), -1);
  EXPECT_EQ(Kovan_Net_SequenceDistance(0xFDFB, 0xFDFD), 1);
  // Fifteen steps lead from 0xFFF0 to 0xFFFF and twenty more from there to 20, since 0 is not in
  // the cycle. A plain 16-bit subtraction would give 36.
  EXPECT_EQ(Kovan_Net_SequenceDistance(0xFFF0, 20), 35);
  EXPECT_EQ(Kovan_Net_SequenceDistance(7, 7), 0);
}

// Walks the window in order from its start to `highest`, as a peer's stream would.
Kovan_NetReceiveWindow WindowAt(uint16_t highest) {
  Kovan_NetReceiveWindow window;
  window.Reset();
  // A window that has just been reset counts 1 as its highest, so WindowAt(1) records nothing. The
  // argument must be a number the cycle contains: with 0, 0xFDFC or 0xFEFD the loop would never
  // meet it.
  for (uint16_t next = 1; next != highest;) {
    next = Kovan_Net_NextSequence(next);
    // In-order packets leave no gaps, so the window comes back with nothing missing. EXPECT is
    // used because the ASSERT macros need a function that returns void.
    EXPECT_EQ(window.Record(next), Result::New);
  }
  return window;
}

// A packet is kept while its distance ahead plus the numbers already missing is at most 64. From
// 100, packet 140 leaves 101 to 139 missing, which is 39. Then 165 is 25 ahead, 39 + 25 = 64, and
// 24 more go missing for a total of 63. With 166 the sum is 65, so it overflows and the 39 stay as
// they were.
TEST(NetReceiveWindow, Table) {
  const struct Row {
    const char* name;
    uint16_t highest;
    std::vector<uint16_t> packets;
    // Only the result of the last packet is compared; the earlier ones just bring the window into
    // position.
    Result last;
    int32_t missing;
  } rows[] = {
      {"the first packet lists nothing that was never sent", 1, {2}, Result::New, 0},
      {"a repeat of the highest is seen", 1, {2, 2}, Result::Seen, 0},
      {"after the wrap 1 is new", 0xFFFE, {0xFFFF, 1}, Result::New, 0},
      {"after the wrap the old 0xFFFF is seen", 0xFFFE, {0xFFFF, 1, 2, 0xFFFF}, Result::Seen, 0},
      {"a gap across the wrap lists only numbers that are sent", 0xFFFE, {3}, Result::New, 3},
      {"0xFDFC is never missing", 0xFDFB, {0xFDFE}, Result::New, 1},
      {"0xFEFD is never missing", 0xFEFB, {0xFEFF}, Result::New, 2},
      {"a late packet fills its gap once", 10, {14, 12}, Result::New, 2},
      {"a late packet repeated is seen", 10, {14, 12, 12}, Result::Seen, 2},
      {"64 ahead is kept", 100, {164}, Result::New, 63},
      {"65 ahead overflows", 100, {165}, Result::Overflow, 0},
      {"ahead plus missing at 64 is kept", 100, {140, 165}, Result::New, 63},
      {"ahead plus missing above 64 overflows", 100, {140, 166}, Result::Overflow, 39},
  };
  for (const Row& row : rows) {
    Kovan_NetReceiveWindow window = WindowAt(row.highest);
    Result result = Result::New;
    for (const uint16_t packet : row.packets) result = window.Record(packet);
    EXPECT_EQ(result, row.last) << row.name;
    EXPECT_EQ(window.MissingCount(), row.missing) << row.name;
    // Checked for all rows, since a number the sender skips would stay missing for ever if it were
    // once listed.
    EXPECT_FALSE(window.IsMissing(0xFDFC) || window.IsMissing(0xFEFD) || window.IsMissing(0)) << row.name;
  }
}

// The buffer is zeroed and carries its sequence in the first two bytes, which is where the resend
// list reads it: Add takes no sequence of its own.
std::unique_ptr<uint8_t[]> Datagram(uint16_t sequence, size_t size) {
  std::unique_ptr<uint8_t[]> datagram(new uint8_t[size]());
  Kovan_Net_Store16(sequence, datagram.get());
  return datagram;
}

TEST(NetResendList, HoldsAtMost128EntriesAnd16384Bytes) {
  Kovan_NetResendList list;
  for (uint16_t i = 0; i < kKovanNetResendEntries; ++i) {
    // Sequences 2 to 129 are all different and take 128 * 20 = 2560 bytes, far below the byte
    // limit, so the refusal of the next one comes from the entry count.
    auto datagram = Datagram(static_cast<uint16_t>(i + 2), 20);
    ASSERT_TRUE(list.Add(0, datagram.get(), 20));
  }
  auto extra = Datagram(500, 20);
  EXPECT_FALSE(list.Add(0, extra.get(), 20));
  EXPECT_EQ(list.Count(), kKovanNetResendEntries);

  list.Clear();
  auto big = Datagram(2, 16000);
  ASSERT_TRUE(list.Add(0, big.get(), 16000));
  // 16000 + 385 is one byte over 16384, while 384 fits exactly. The refused datagram leaves no
  // trace, so sequence 3 can be used again right after it.
  auto over = Datagram(3, 385);
  EXPECT_FALSE(list.Add(0, over.get(), 385));
  auto exact = Datagram(3, 384);
  EXPECT_TRUE(list.Add(0, exact.get(), 384));
  EXPECT_EQ(list.TotalBytes(), kKovanNetResendBytes);
  auto twice = Datagram(3, 4);
  EXPECT_FALSE(list.Add(0, twice.get(), 4)) << "a sequence already held";
  EXPECT_FALSE(list.Add(0, twice.get(), 3)) << "shorter than its prefix";
}

TEST(NetResendList, RemoveKeepsTheListDense) {
  Kovan_NetResendList list;
  for (uint16_t sequence : {2, 3, 4}) {
    auto datagram = Datagram(sequence, 8);
    ASSERT_TRUE(list.Add(sequence, datagram.get(), 8));
  }
  EXPECT_TRUE(list.Remove(2));
  EXPECT_FALSE(list.Remove(2));
  ASSERT_EQ(list.Count(), 2);
  // The last entry moves into the place of the removed one, so 2, 3, 4 becomes 4, 3. The order in
  // the list is therefore not the sending order, and an index does not stay valid across a Remove.
  EXPECT_EQ(list.Get(0).sequence, 4);
  EXPECT_EQ(list.Get(1).sequence, 3);
  EXPECT_EQ(list.TotalBytes(), 16u);
}

// The blocks are reused, never shared: a datagram copied into a reused block holds its own
// bytes, and the entries left hold theirs.
TEST(NetResendList, ReusedBlocksHoldEachDatagramsOwnBytes) {
  Kovan_NetResendList list;
  for (uint16_t sequence : {2, 3}) {
    auto datagram = Datagram(sequence, 12);
    // A different last byte in each datagram shows whose bytes a block holds. The source buffer is
    // freed at the end of each turn, so the list must have made its own copy.
    datagram[11] = static_cast<uint8_t>(sequence * 10);
    ASSERT_TRUE(list.Add(0, datagram.get(), 12));
  }
  ASSERT_TRUE(list.Remove(2));
  // 40 bytes do not fit where the removed 12-byte datagram was, and the mark in the last byte
  // shows whether the whole length was copied. The 6-byte one that follows covers the opposite
  // case.
  auto larger = Datagram(5, 40);
  larger[39] = 0x77;
  ASSERT_TRUE(list.Add(7, larger.get(), 40));
  auto smaller = Datagram(6, 6);
  ASSERT_TRUE(list.Add(8, smaller.get(), 6));
  ASSERT_EQ(list.Count(), 3);
  const Kovan_NetResendEntry& three = list.Get(0);
  EXPECT_EQ(three.sequence, 3);
  EXPECT_EQ(three.datagram[11], 30);
  const Kovan_NetResendEntry& five = list.Get(1);
  EXPECT_EQ(five.sequence, 5);
  EXPECT_EQ(five.size, 40u);
  EXPECT_EQ(five.timeSent, 7u);
  EXPECT_EQ(five.datagram[39], 0x77);
  EXPECT_EQ(Kovan_Net_Load16(list.Get(2).datagram.get()), 6);
  // 12 + 40 + 6 = 58: the total counts datagram sizes, not the size of the blocks that hold them.
  EXPECT_EQ(list.TotalBytes(), 58u);
}

TEST(NetPacket, ChecksumCoversBodiesUpTo2048Bytes) {
  std::vector<uint8_t> datagram(4 + 2049);
  for (size_t i = 0; i < datagram.size(); ++i) datagram[i] = static_cast<uint8_t>(i * 7 + 3);
  const uint8_t* body = datagram.data() + 4;
  // Reference: h starts at 0x9e3779b9 and becomes h * 31 + byte.
  uint32_t h = 0x9e3779b9u;
  for (size_t i = 0; i < 2048; ++i) h = h * 31 + body[i];
  EXPECT_EQ(Kovan_Net_PacketChecksum(body, 2048), static_cast<uint16_t>(h ^ (h >> 16)));
  // A body over the limit gives 0 and not a checksum of its first 2048 bytes.
  EXPECT_EQ(Kovan_Net_PacketChecksum(body, 2049), 0);

  // Sequence 0 seals the datagram as unreliable, and its two bytes then stay out of the hash.
  Kovan_Net_SealDatagram(datagram.data(), 4 + 2048, 0);
  EXPECT_EQ(Kovan_Net_Load16(datagram.data() + 2), Kovan_Net_PacketChecksum(body, 2048))
      << "an unreliable datagram's checksum is its body's";
  // A reliable one's hash runs over its sequence's two bytes, then the body.
  uint32_t numbered = 0x9e3779b9u;
  // Sequence 7 goes into the hash as it lies in the datagram, low byte first: 7, then 0.
  for (const uint8_t b : {uint8_t{7}, uint8_t{0}}) numbered = numbered * 31 + b;
  for (size_t i = 0; i < 2047; ++i) numbered = numbered * 31 + body[i];
  Kovan_Net_SealDatagram(datagram.data(), 4 + 2047, 7);
  EXPECT_EQ(Kovan_Net_Load16(datagram.data() + 2), static_cast<uint16_t>(numbered ^ (numbered >> 16)));
  EXPECT_TRUE(Kovan_Net_ChecksumMatches(datagram.data(), 4 + 2047));
  // Byte 100 is byte 96 of the body, well inside the sealed range.
  datagram[100] ^= 1;
  EXPECT_FALSE(Kovan_Net_ChecksumMatches(datagram.data(), 4 + 2047));
}

// A captured datagram renumbered (or a number hit by a bit error) no longer passes as the
// peer's own: before, the sequence lay outside the checksum.
TEST(NetPacket, ARenumberedDatagramFailsItsChecksum) {
  const struct {
    uint16_t sealed, renumbered;
  } rows[] = {{7, 9}, {7, 0}, {0, 7}, {7, 7 ^ 0x100}, {0xFFFF, 1}};
  for (const auto& row : rows) {
    std::vector<uint8_t> datagram = {0, 0, 0, 0, 0x01, 0x80, 5, 6, 7, 8};
    Kovan_Net_SealDatagram(datagram.data(), datagram.size(), row.sealed);
    ASSERT_TRUE(Kovan_Net_ChecksumMatches(datagram.data(), datagram.size())) << row.sealed;
    // Only the sequence is overwritten; the stored checksum still belongs to the old number.
    Kovan_Net_Store16(row.renumbered, datagram.data());
    EXPECT_FALSE(Kovan_Net_ChecksumMatches(datagram.data(), datagram.size()))
        << row.sealed << " -> " << row.renumbered;
  }
}

TEST(NetPacket, ConnectRequestRecordRoundTrips) {
  Kovan_NetConnectRequest request;
  request.version = 50585;
  request.passwordHash = 0x11223344;
  request.sessionId = 77;
  request.challengeResponse = Kovan_Net_ChallengeResponse(0x1234567);
  request.memberId[8] = 9;
  uint8_t record[kKovanNetConnectRecordBytes];
  Kovan_NetConnectRequest_Write(request, record);
  // 50585 is 0xC599, so the version leads the record with its low byte first.
  EXPECT_EQ(record[0], 0x99);
  EXPECT_EQ(record[1], 0xC5);
  const Kovan_NetConnectRequest read = Kovan_NetConnectRequest_Read(record);
  // The request never sets playerCount, so this checks that its default of 1 survives the trip.
  EXPECT_EQ(read.playerCount, 1);
  EXPECT_EQ(read.passwordHash, request.passwordHash);
  EXPECT_EQ(read.challengeResponse, request.challengeResponse);
  EXPECT_EQ(read.memberId[8], 9);
}

}  // namespace
