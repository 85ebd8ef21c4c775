// Send queues: packed batches of message 124, lone messages as themselves, and the
// raw path for messages that cannot travel packed.
#include "engine/net/Kovan_NetSendQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

// A link that keeps every datagram it is asked to send.
class RecordingLink : public Kovan_NetLink {
 public:
  int GetLastError() const override { return 0; }
  bool Open(uint32_t, uint16_t*) override { return true; }
  void Close() override {}
  bool Poll() override { return true; }
  bool Send(const Kovan_NetSendRecord& record) override {
    // The record holds a pointer and a size, so the bytes are copied for the checks that run after
    // Send has returned.
    sent.emplace_back(record.datagram, record.datagram + record.size);
    return true;
  }
  bool SetBroadcast(bool) override { return true; }
  std::vector<std::vector<uint8_t>> sent;
};

class NetSendQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeClock::Install();
    // The link needs room for a connection before FindOrCreate can hand one out. No session double
    // is installed in this fixture, so the queue acts as a client.
    link.AllocateConnections(1);
    connection = link.FindOrCreate(kLoopback, 9, false);
  }
  void TearDown() override { FakeClock::Remove(); }

  // Source and sender type keep their defaults, which keeps the packed header short: 9 bytes for a
  // message with 100 payload bytes to 1000.
  static Kovan_MessageHeader Message(uint32_t destination, uint32_t payload) {
    Kovan_MessageHeader header;
    header.id = 0x8001;
    header.destination = destination;
    header.length = payload;
    return header;
  }
  // The raw header of a sent datagram.
  Kovan_MessageHeader SentHeader(size_t index) const {
    // The first 4 bytes of a datagram are its sequence and checksum, two bytes each; the 20-byte
    // raw header follows, and the payload starts at 24.
    return Kovan_MessageHeader_Read(link.sent[index].data() + 4);
  }

  RecordingLink link;
  Kovan_NetConnection* connection = nullptr;
  // Long enough for the largest payload length the tests pass, 2028, since AddMessage gets only a
  // pointer and the length in the header.
  std::vector<uint8_t> payload = std::vector<uint8_t>(2100, 0x21);
};

TEST_F(NetSendQueue, SeveralMessagesLeaveAsOneBatch) {
  Kovan_NetSendQueue queue(true);
  for (uint32_t i = 0; i < 3; ++i)
    ASSERT_TRUE(queue.AddMessage(connection, Message(1000 + i, 16), payload.data()));
  // Adding only queues while there is room, so nothing may leave before Flush.
  EXPECT_TRUE(link.sent.empty());
  ASSERT_TRUE(queue.Flush(connection));
  ASSERT_EQ(link.sent.size(), 1u);
  const Kovan_MessageHeader batch = SentHeader(0);
  EXPECT_EQ(batch.id, kKovanNetBatchMessage);
  EXPECT_EQ(batch.source, kKovanNetBatchFromClient) << "no session hosts here";
  EXPECT_TRUE(batch.IsReliable());
  // Sequence 0 marks an unreliable datagram, so a reliable batch must carry another number.
  EXPECT_NE(Kovan_Net_Load16(link.sent[0].data()), 0) << "a reliable sequence";
  std::vector<uint32_t> destinations;
  const bool walked = Kovan_Net_WalkBatch(
      link.sent[0].data() + 24, batch.PayloadLength(), true,
      [](const Kovan_MessageHeader& header, const uint8_t*, uint32_t, void* context) {
        static_cast<std::vector<uint32_t>*>(context)->push_back(header.destination);
        return true;
      },
      &destinations);
  EXPECT_TRUE(walked);
  // The walk meets the messages in the order they were added, so packing does not reorder them.
  EXPECT_EQ(destinations, (std::vector<uint32_t>{1000, 1001, 1002}));
  EXPECT_EQ(queue.Count(), 0);
}

TEST_F(NetSendQueue, ALoneMessageLeavesAsItself) {
  Kovan_NetSendQueue queue(false);
  ASSERT_TRUE(queue.AddMessage(connection, Message(1000, 8), payload.data()));
  ASSERT_TRUE(queue.Flush(connection));
  ASSERT_EQ(link.sent.size(), 1u);
  const Kovan_MessageHeader header = SentHeader(0);
  EXPECT_EQ(header.id, 0x8001);
  EXPECT_EQ(header.destination, 1000u);
  EXPECT_EQ(header.PayloadLength(), 8u);
  EXPECT_FALSE(header.IsReliable());
  // Prefix, raw header and payload make 32 bytes: a single message is not wrapped in a batch, and
  // the receiver sees its own id.
  EXPECT_EQ(link.sent[0].size(), 4u + 20u + 8u);
  EXPECT_TRUE(queue.Flush(connection)) << "nothing left to send";
  EXPECT_EQ(link.sent.size(), 1u);
}

// Neither row can be packed: 1200 bytes exceed the 1176 a batch holds, and 0x1000000 is the first
// destination that needs a 25th bit. Such a message is sent from within AddMessage, without a call
// to Flush.
TEST_F(NetSendQueue, MessagesThatCannotTravelPackedGoRaw) {
  const struct {
    const char* name;
    uint32_t destination;
    uint32_t payload;
  } rows[] = {{"larger than a batch", 1000, 1200}, {"a destination beyond 24 bits", 0x1000000, 8}};
  for (const auto& row : rows) {
    link.sent.clear();
    Kovan_NetSendQueue queue(true);
    ASSERT_TRUE(queue.AddMessage(connection, Message(1000, 4), payload.data()));
    ASSERT_TRUE(queue.AddMessage(connection, Message(row.destination, row.payload), payload.data()))
        << row.name;
    // The small queued message is pushed out as datagram 0 before the raw one, so the order of the
    // calls is kept on the wire.
    ASSERT_EQ(link.sent.size(), 2u) << row.name << ": what was queued goes first";
    EXPECT_EQ(SentHeader(1).destination, row.destination) << row.name;
    EXPECT_EQ(SentHeader(1).PayloadLength(), row.payload) << row.name;
  }
  Kovan_NetSendQueue queue(false);
  // With the 20-byte header this makes 2048 bytes, which is already refused. The queue is empty,
  // so nothing but the size can be the cause.
  EXPECT_FALSE(queue.AddMessage(connection, Message(1000, 2028), payload.data())) << "beyond a raw body";
}

// The largest message that still travels packed (1156 payload bytes, a header of every
// field) empties the batch first and then fits the empty one; a message that would not
// fit even there goes alone in raw form: nothing below the raw limit is lost.
TEST_F(NetSendQueue, TheLargestPackedMessageEmptiesTheBatchAndIsNotLost) {
  Kovan_NetSendQueue queue(false);
  ASSERT_TRUE(queue.AddMessage(connection, Message(1000, 4), payload.data()));
  // Each header field is set to a wide value to make the packed header as long as it gets;
  // 0xFFFFFF is the highest id that still fits 24 bits. The 1156 payload bytes leave 20 of the
  // batch's 1176 for that header.
  Kovan_MessageHeader largest = Message(0xFFFFFF, 1156);
  largest.id = 0xFFFF;
  largest.senderType = 0xFFFF;
  largest.source = 0xFFFFFF;
  ASSERT_TRUE(queue.AddMessage(connection, largest, payload.data()));
  ASSERT_EQ(link.sent.size(), 1u) << "the queued message went first";
  // The message waits in the emptied batch; had it gone raw, it would have been sent at once and
  // the count would be 0.
  EXPECT_EQ(queue.Count(), 1);
  ASSERT_TRUE(queue.Flush(connection));
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(SentHeader(1).PayloadLength(), 1156u);
  EXPECT_EQ(SentHeader(1).source, 0xFFFFFFu);
}

TEST_F(NetSendQueue, AFullBatchIsFlushedBeforeTheNextMessage) {
  Kovan_NetSendQueue queue(false);
  int added = 0;
  // The loop ends with the AddMessage that finds the batch full and sends it.
  while (link.sent.empty()) {
    ASSERT_TRUE(queue.AddMessage(connection, Message(1000, 100), payload.data()));
    ++added;
  }
  // Ten messages take 10 * 109 = 1090 bytes. The eleventh would bring that to 1199, above 1176, so
  // the ten are sent and the eleventh starts the next batch, which is why Count is 1.
  EXPECT_EQ(added, 1176 / 109 + 1) << "a 9-byte header and 100 payload bytes each";
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_LE(link.sent[0].size(), 4u + 20u + 1176u);
}

}  // namespace
