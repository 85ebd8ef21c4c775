/*
 * Checks the packed message header bit by bit and the walk over a batch of such messages. Header
 * and Pack build the packed bytes, which the tests compare with fixed values, unpack again or join
 * into a batch. The walk hands each message to the Record callback, which collects them in a
 * Walked. The compact form depends on a lookup function registered outside any object, so the test
 * that sets it also clears it.
 */
#include "engine/net/Kovan_NetPackedHeader.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"

namespace {

Kovan_MessageHeader Header(uint16_t id, uint16_t type, uint32_t destination, uint32_t source, float time,
                           uint32_t length) {
  Kovan_MessageHeader header;
  header.id = id;
  header.senderType = type;
  header.destination = destination;
  header.source = source;
  header.time = time;
  header.length = length;
  return header;
}

// The buffer is cut to the count the packer returns, payload included, so a refused header gives
// an empty vector. The packer gets a bare payload pointer, so header.length must not exceed
// payload.size().
std::vector<uint8_t> Pack(const Kovan_MessageHeader& header, const std::vector<uint8_t>& payload = {}) {
  std::vector<uint8_t> out(64, 0xEE);
  const size_t written = Kovan_Message_PackHeader(out.data(), out.size(), header, payload.data());
  out.resize(written);
  return out;
}

TEST(NetPackedHeader, GoldenBytes) {
  // Bits go out highest first: 9 for the id, three 0 flags for type, destination and source, a 1
  // with 32 time bits, then a 0 for no length. That is 46 bits, padded to 6 bytes. A destination
  // of 999 is left out, while the 0 in the next row costs four more bits and makes 50, so 7 bytes.
  EXPECT_EQ(Pack(Header(3, 0, 999, 999, 0.0f, 0)),
            (std::vector<uint8_t>{0x01, 0x88, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Pack(Header(124, 0, 0, 999, 0.0f, 0)),
            (std::vector<uint8_t>{0x3e, 0x20, 0x80, 0x00, 0x00, 0x00, 0x00}));
  std::vector<uint8_t> payload(16);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(0xA0 + i);
  // With every field present the header takes 9 + 9 + 15 + 27 + 33 + 13 = 106 bits, padded to 14
  // bytes so that the payload starts on a byte boundary.
  std::vector<uint8_t> expected = {0x59, 0xd7, 0x29, 0xf4, 0x79, 0x89, 0x68,
                                   0x09, 0xfe, 0x00, 0x00, 0x04, 0x04, 0x00};
  expected.insert(expected.end(), payload.begin(), payload.end());
  EXPECT_EQ(Pack(Header(0x8001, 0x8003, 1000, 10000000, 1.5f, 16), payload), expected);
}

TEST(NetPackedHeader, PackedUnsignedClassBoundaries) {
  struct Row {
    uint32_t value;
    uint32_t bits;
  };
  // Two class bits come first, then 2, 12, 18 or 24 value bits. The 14-bit class ends at 2047
  // although 12 bits could hold 4095, so 2048 already costs 20.
  const Row rows[] = {{0, 4},       {3, 4},       {4, 14},        {2047, 14}, {2048, 20},
                      {262143, 20}, {262144, 26}, {16777215, 26}, {999, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(Kovan_Net_PackedUIntSize(row.value), row.bits) << row.value;
    if (row.value == 999) continue;
    Kovan_BitWriter writer;
    ASSERT_TRUE(writer.Create(8));
    Kovan_Net_WritePackedUInt(row.value, writer);
    EXPECT_EQ(writer.GetBitPosition(), row.bits);
    size_t used = 0;
    const uint8_t* bytes = writer.GetData(&used);
    Kovan_BitReader reader;
    reader.Init(bytes, used);
    EXPECT_EQ(Kovan_Net_ReadPackedUInt(reader), row.value);
  }
}

TEST(NetPackedHeader, GameIdsAndTypesRoundTripThroughTheirCodes) {
  // Ids up to 177 are their own code, and 0x8000 upwards continues from 178, so 0x814D becomes 178
  // + 333 = 511, the last 9-bit code. Types do the same in 8 bits from 89: 0x80A6 becomes 89 + 166
  // = 255.
  for (const uint16_t id : {uint16_t{0}, uint16_t{177}, uint16_t{0x8000}, uint16_t{0x814D}}) {
    for (const uint16_t type : {uint16_t{0}, uint16_t{88}, uint16_t{0x8000}, uint16_t{0x80A6}}) {
      const std::vector<uint8_t> packed = Pack(Header(id, type, 5, 999, 2.0f, 0));
      Kovan_MessageHeader back;
      Kovan_PackedHeaderRead read;
      ASSERT_TRUE(Kovan_Message_UnpackHeader(packed.data(), packed.size(), false, &back, &read));
      EXPECT_EQ(back.id, id);
      EXPECT_EQ(back.senderType, type);
      EXPECT_EQ(back.destination, 5u);
      EXPECT_EQ(read.payloadOffset, packed.size());
    }
  }
  Kovan_BitWriter writer;
  ASSERT_TRUE(writer.Create(4));
  Kovan_Net_WriteMessageId(0x8000, writer);
  size_t used = 0;
  const uint8_t* bytes = writer.GetData(&used);
  EXPECT_EQ((bytes[0] << 1) | (bytes[1] >> 7), 178);
}

TEST(NetPackedHeader, ExactFitPacksAndOneByteLessRefuses) {
  const Kovan_MessageHeader header = Header(10, 0, 1000, 999, 0.25f, 3);
  const std::vector<uint8_t> payload = {1, 2, 3};
  // This header is 72 bits, exactly 9 bytes without padding. With 3 payload bytes the size is 12,
  // so 11 must be refused.
  const size_t size = Kovan_Message_PackedSize(header);
  std::vector<uint8_t> buffer(size, 0xEE);
  EXPECT_EQ(Kovan_Message_PackHeader(buffer.data(), size, header, payload.data()), size);
  std::vector<uint8_t> small(size - 1, 0xEE);
  EXPECT_EQ(Kovan_Message_PackHeader(small.data(), small.size(), header, payload.data()), 0u);
  EXPECT_EQ(small, std::vector<uint8_t>(size - 1, 0xEE));  // nothing written
}

TEST(NetPackedHeader, IdsWiderThan24BitsAndLongPayloadsAreNeverPacked) {
  EXPECT_FALSE(Kovan_Message_CanPack(Header(1, 0, 0x1000000, 999, 0, 0)));
  EXPECT_FALSE(Kovan_Message_CanPack(Header(1, 0, 999, 0x1000000, 0, 0)));
  EXPECT_FALSE(Kovan_Message_CanPack(Header(1, 0, 999, 999, 0, 2048)));
  EXPECT_TRUE(Kovan_Message_CanPack(Header(1, 0, 0xFFFFFF, 999, 0, 2047)));
  std::vector<uint8_t> buffer(64);
  EXPECT_EQ(
      Kovan_Message_PackHeader(buffer.data(), buffer.size(), Header(1, 0, 0x1000000, 999, 0, 0), nullptr),
      0u);
}

TEST(NetPackedHeader, TheRawRecordIsTwentyLittleEndianBytes) {
  // The reliable flag is the top bit of the length word, seen as 0x80 in the last byte, and
  // PayloadLength has to mask it off to give 16.
  Kovan_MessageHeader header = Header(0x8001, 7, 1000, 999, 1.5f, 16 | kKovanNetReliableBit);
  uint8_t raw[kKovanMessageHeaderBytes];
  Kovan_MessageHeader_Write(header, raw);
  const uint8_t expected[kKovanMessageHeaderBytes] = {0x01, 0x80, 0x07, 0x00, 0xE8, 0x03, 0x00,
                                                      0x00, 0xE7, 0x03, 0x00, 0x00, 0x00, 0x00,
                                                      0xC0, 0x3F, 0x10, 0x00, 0x00, 0x80};
  EXPECT_EQ(std::vector<uint8_t>(raw, raw + sizeof(raw)),
            std::vector<uint8_t>(expected, expected + sizeof(expected)));
  const Kovan_MessageHeader back = Kovan_MessageHeader_Read(raw);
  EXPECT_EQ(back.id, header.id);
  EXPECT_EQ(back.length, header.length);
  EXPECT_TRUE(back.IsReliable());
  EXPECT_EQ(back.PayloadLength(), 16u);
}

struct Walked {
  std::vector<uint16_t> ids;
  std::vector<std::vector<uint8_t>> payloads;
  std::vector<bool> reliable;
};

bool Record(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t bytes, void* context) {
  auto* walked = static_cast<Walked*>(context);
  walked->ids.push_back(header.id);
  walked->payloads.emplace_back(payload, payload + bytes);
  walked->reliable.push_back(header.IsReliable());
  return true;
}

TEST(NetPackedHeader, ABatchWalksMessageByMessageAndStopsAtACutOne) {
  std::vector<uint8_t> batch;
  const std::vector<std::pair<Kovan_MessageHeader, std::vector<uint8_t>>> messages = {
      {Header(3, 0, 999, 999, 0, 0), {}},
      {Header(20, 5, 1000, 10000001, 4.0f, 2), {9, 8}},
      {Header(0x8050, 0, 0, 999, 1.0f, 1), {7}},
  };
  for (const auto& [header, payload] : messages) {
    const std::vector<uint8_t> packed = Pack(header, payload);
    batch.insert(batch.end(), packed.begin(), packed.end());
  }
  Walked walked;
  EXPECT_TRUE(Kovan_Net_WalkBatch(batch.data(), batch.size(), true, Record, &walked));
  EXPECT_EQ(walked.ids, (std::vector<uint16_t>{3, 20, 0x8050}));
  EXPECT_EQ(walked.payloads[1], (std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(walked.reliable, (std::vector<bool>{true, true, true}));

  // The batch is 6 + 16 + 9 = 31 bytes. A cut of 9 or 25 leaves whole messages only, so the walk
  // may succeed there with fewer entries; it must not succeed with all three.
  for (size_t cut = 1; cut < batch.size(); ++cut) {
    Walked partial;
    const bool whole = Kovan_Net_WalkBatch(batch.data(), batch.size() - cut, false, Record, &partial);
    EXPECT_FALSE(whole && partial.ids.size() == 3) << cut;
    for (const auto& payload : partial.payloads) EXPECT_LE(payload.size(), 2u);
  }
}

bool NoLists(uint16_t, uint16_t, uint32_t*) { return false; }
bool ListOf40(uint16_t id, uint16_t, uint32_t* size) {
  *size = 40;
  return id == 125;
}

TEST(NetPackedHeader, CompactFormTakesTheListsSizeOrEndsTheWalk) {
  // id 125, no type, no destination or source, time 0, length flag 1, form 1, 11 bits = 3.
  Kovan_BitWriter writer;
  ASSERT_TRUE(writer.Create(16));
  Kovan_Net_WriteMessageId(125, writer);
  writer.WriteBits(0, 3);
  writer.WriteBits(1, 1);
  writer.WriteBits(0, 32);
  writer.WriteBits(1, 1);
  writer.WriteBits(1, 1);
  writer.WriteBits(3, 11);
  size_t used = 0;
  const uint8_t* bytes = writer.GetData(&used);
  std::vector<uint8_t> batch(bytes, bytes + used);
  batch.insert(batch.end(), {0xAA, 0xBB, 0xCC});

  Kovan_Message_SetCompactListLookup(ListOf40);
  Kovan_MessageHeader header;
  Kovan_PackedHeaderRead read;
  ASSERT_TRUE(Kovan_Message_UnpackHeader(batch.data(), batch.size(), false, &header, &read));
  EXPECT_EQ(header.PayloadLength(), 40u);
  EXPECT_EQ(read.compactSize, 3u);
  Walked walked;
  EXPECT_TRUE(Kovan_Net_WalkBatch(batch.data(), batch.size(), false, Record, &walked));
  // The header reports the expanded 40 bytes, but the walk passes on the 3 compact bytes as they
  // came.
  EXPECT_EQ(walked.payloads, (std::vector<std::vector<uint8_t>>{{0xAA, 0xBB, 0xCC}}));

  Kovan_Message_SetCompactListLookup(NoLists);
  ASSERT_TRUE(Kovan_Message_UnpackHeader(batch.data(), batch.size(), false, &header, &read));
  // Without a list the expanded size is unknown: unpacking succeeds with length 0 and this flag,
  // and the walk ends before calling Record.
  EXPECT_TRUE(read.compactWithoutList);
  EXPECT_EQ(header.PayloadLength(), 0u);
  Walked none;
  EXPECT_FALSE(Kovan_Net_WalkBatch(batch.data(), batch.size(), false, Record, &none));
  EXPECT_TRUE(none.ids.empty());
  // The lookup outlives the test, so it is cleared for the tests that run later.
  Kovan_Message_SetCompactListLookup(nullptr);
}

}  // namespace
