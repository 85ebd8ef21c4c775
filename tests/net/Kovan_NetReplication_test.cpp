// Replication streams and message 125: distance bands, repeats of a changed field, the
// record header's costs, unknown entities, and decoding back into whole messages.
#include "engine/net/Kovan_NetReplication.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

constexpr uint16_t kStateId = 122;
constexpr uint16_t kDefaultType = 0x8012;
constexpr uint16_t kStateBytes = 8;  // u32 counter, u8 flags, padding

struct Sent {
  Kovan_MessageHeader header;
  std::vector<uint8_t> payload;
};

// The members are static because the link's lambdas capture nothing, so they can only reach data
// that needs no object. That data outlives a single test, which is why Install empties it before
// filling the link.
struct World {
  static inline std::vector<uint32_t> players;
  static inline std::map<uint32_t, Kovan_Vector3> positions;
  static inline std::vector<Sent> streams, delivered;

  static void Install() {
    players.clear();
    positions.clear();
    streams.clear();
    delivered.clear();
    Kovan_Net_ReplicationLink link{};
    link.PlayerCount = [] { return static_cast<int32_t>(players.size()); };
    link.PlayerAt = [](int32_t index) { return players.at(static_cast<size_t>(index)); };
    // Player 1000 is the one local player; any other id counts as remote and may get a stream of
    // its own.
    link.IsRemotePlayer = [](uint32_t player) { return player != 1000; };
    link.EntityPosition = [](uint32_t entity, Kovan_Vector3* out) {
      const auto found = positions.find(entity);
      // An entity without an entry has no position, and out is then left untouched. The tests that
      // share one stream fill in no positions at all.
      if (found == positions.end()) return false;
      *out = found->second;
      return true;
    };
    link.UsesDistanceScheduling = [](uint32_t) { return true; };
    link.ReplicationInterval = [](uint16_t) { return 100.0f; };
    link.SendStream = [](const Kovan_MessageHeader& header, const uint8_t* payload) {
      // The payload is copied because the tests read it, or decode it, after this call has
      // returned.
      streams.push_back({header, std::vector<uint8_t>(payload, payload + header.PayloadLength())});
    };
    link.DeliverToClient = [](const Kovan_MessageHeader& header, const uint8_t* payload) {
      delivered.push_back({header, std::vector<uint8_t>(payload, payload + header.PayloadLength())});
    };
    Kovan_NetReplication_InstallLink(link);
  }
};

class NetReplication : public ::testing::Test {
 protected:
  // The fakes and the link go in before the replication code is first called. The Shutdown here
  // makes a test begin without lists or streams, and Start then brings the module up in the mode
  // the test wants.
  void SetUp() override {
    FakeClock::Install();
    SessionDouble::Install();
    SessionDouble::host = true;
    World::Install();
    Kovan_NetReplication_Shutdown();
    Kovan_NetReplication_SetDefaultType(kDefaultType);
  }
  // Shutdown comes first, while the link, the session double and the clock are still in place. The
  // per-player switch is put back to false by hand, so that a test which turned it on does not
  // change the next one.
  void TearDown() override {
    Kovan_NetReplication_Shutdown();
    Kovan_NetReplication_AllowPerPlayer(false);
    Kovan_NetReplication_InstallLink({});
    Kovan_Net_InstallSessionLink({});
    FakeClock::Remove();
  }

  // The mode is set before Init, and the list is finalised before any message is offered. The two
  // fields cover bytes 0 to 4 of the state and cost 32 + 8 = 40 bits in a full record, a sum the
  // bit-count test relies on.
  void Start(bool perPlayer) {
    Kovan_NetReplication_AllowPerPlayer(perPlayer);
    Kovan_NetReplication_Init();
    Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(kStateId, 0, 4, kStateBytes);
    list->AddField("counter", kKovanNetFieldUInt32, 0, 32, 1, kKovanNetChangeDiffers, 0.0f);
    list->AddField("flags", kKovanNetFieldUInt8, 4, 8, 1, kKovanNetChangeDiffers, 0.0f);
    list->Finalise();
  }

  // Bytes 5 to 7 stay zero. No field covers them, yet the tests compare whole payloads, so a
  // decoded message must have zeros there too.
  static std::vector<uint8_t> State(uint32_t counter, uint8_t flags = 0) {
    std::vector<uint8_t> state(kStateBytes, 0);
    std::memcpy(state.data(), &counter, 4);
    state[4] = flags;
    return state;
  }

  // The result tells whether replication took the message; false leaves it to the ordinary path.
  // The length comes from the state, so it matches the list as long as the state was built by
  // State.
  static bool Offer(uint32_t entity, const std::vector<uint8_t>& state, uint16_t type = kDefaultType) {
    Kovan_MessageHeader header;
    header.id = kStateId;
    header.senderType = type;
    header.source = entity;
    header.length = static_cast<uint32_t>(state.size());
    return Kovan_NetReplication_ReceiveMessage(header, state.data());
  }

  // Plays the receiving side in the same process: the captured streams are decoded in sending
  // order, each with the time from its own header. They are then cleared, so a later call sees new
  // streams only, while World::delivered keeps growing until a test clears it.
  static void DecodeAll() {
    for (const Sent& sent : World::streams)
      Kovan_NetReplication_DecodeStream(sent.payload.data(), sent.payload.size(), sent.header.time);
    World::streams.clear();
  }
};

TEST_F(NetReplication, FarEntitiesReachAPlayersStreamLessOften) {
  World::players = {1001};
  // The player stands at the origin, so an entity's x is its distance.
  World::positions = {{1001, {0, 0, 0}}, {5000, {10, 0, 0}}, {5001, {300, 0, 0}}, {5002, {600, 0, 0}}};
  Start(true);
  std::map<uint32_t, int> records;
  for (int pass = 0; pass < 16; ++pass) {
    Kovan_NetReplication_PrepareStreams();
    for (const uint32_t entity : {5000u, 5001u, 5002u}) {
      // Stream 0 belongs to the only player. The difference in its record count around one Offer
      // shows whether that entity was written in this pass.
      const int32_t before = Kovan_NetReplication_StreamRecords(0);
      ASSERT_TRUE(Offer(entity, State(static_cast<uint32_t>(pass))));  // changes every pass
      // Pass 0 is left out because an entity's first record is a full state whatever its distance.
      // That leaves 15 passes: 15 / 3 = 5 records at 300 units and 15 / 5 = 3 at 600.
      if (pass > 0) records[entity] += Kovan_NetReplication_StreamRecords(0) - before;
    }
    Kovan_NetReplication_FlushStreams();
    FakeClock::Advance(33);
  }
  EXPECT_EQ(records[5000], 15) << "10 units: every pass";
  EXPECT_EQ(records[5001], 5) << "300 units: one pass in three";
  EXPECT_EQ(records[5002], 3) << "600 units: one pass in five";
  ASSERT_FALSE(World::streams.empty());
  EXPECT_EQ(World::streams[0].header.id, kKovanNetReplicationMessage);
  EXPECT_EQ(World::streams[0].header.destination, kKovanNetRoutePlayersMachine);
  EXPECT_EQ(World::streams[0].header.source, 1001u);
}

// Per-player streams are on, but the only player is 1000, which IsRemotePlayer turns down. The
// offered state therefore has no stream to go to, and the flush sends nothing.
TEST_F(NetReplication, LocalPlayersGetNoStream) {
  World::players = {1000};
  Start(true);
  Kovan_NetReplication_PrepareStreams();
  Offer(5000, State(1));
  Kovan_NetReplication_FlushStreams();
  EXPECT_TRUE(World::streams.empty());
}

TEST_F(NetReplication, AFieldChangedOnceIsWrittenFourTimes) {
  Start(false);
  std::vector<int> recordsPerPass;
  for (int pass = 0; pass < 8; ++pass) {
    Kovan_NetReplication_PrepareStreams();
    Offer(5000, State(pass >= 2 ? 7 : 0));  // the full state first, the change at pass 2
    // The count is read before the flush, while the stream still holds this pass's records.
    recordsPerPass.push_back(Kovan_NetReplication_StreamRecords(0));
    Kovan_NetReplication_FlushStreams();
    FakeClock::Advance(33);
  }
  // Pass 0 writes the full state and pass 1 has nothing new. The change at pass 2 is written there
  // and again at passes 3, 4 and 5, so a receiver that loses some of these streams can still get
  // it.
  EXPECT_EQ(recordsPerPass, (std::vector<int>{1, 0, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(World::streams.front().header.destination, kKovanNetRouteRemoteMachines);
  EXPECT_EQ(World::streams.front().header.source, kKovanNetNone);
}

TEST_F(NetReplication, DecodingRebuildsWholeMessagesAndTheOldStateFirst) {
  Start(false);
  Kovan_NetReplication_PrepareStreams();
  Offer(5000, State(3, 9));
  Kovan_NetReplication_FlushStreams();
  DecodeAll();
  ASSERT_EQ(World::delivered.size(), 1u) << "the first record is a full state";
  EXPECT_EQ(World::delivered[0].payload, State(3, 9));
  EXPECT_EQ(World::delivered[0].header.source, 5000u);
  EXPECT_EQ(World::delivered[0].header.destination, kKovanNetRouteClientEntity);
  EXPECT_EQ(World::delivered[0].header.senderType, kDefaultType);
  World::delivered.clear();
  for (int pass = 0; pass < 5; ++pass) {  // four repeats, then a pass without a record
    FakeClock::Advance(33);
    Kovan_NetReplication_PrepareStreams();
    Offer(5000, State(3, 9));
    Kovan_NetReplication_FlushStreams();
  }
  // These streams are dropped without being decoded, so the receiving side still holds the state
  // from the first DecodeAll, and the next call decodes a single stream.
  World::streams.clear();
  FakeClock::Advance(33);
  Kovan_NetReplication_PrepareStreams();
  Offer(5000, State(4, 9));
  Kovan_NetReplication_FlushStreams();
  DecodeAll();
  ASSERT_EQ(World::delivered.size(), 2u) << "no record last pass: the old state goes first";
  EXPECT_EQ(World::delivered[0].payload, State(3, 9));
  EXPECT_EQ(World::delivered[1].payload, State(4, 9));
  // The old state is stamped 0.1 before the new one, which gives the receiver two points in time
  // to move between. The times are floats, hence the tolerance.
  EXPECT_NEAR(World::delivered[1].header.time - World::delivered[0].header.time, 0.1f, 1e-4f);
}

// Five bits hold 0 to 31, counted from 1000, so 1031 is the last id with the short form. The sums
// follow the layout in OneRecord: 8 opening bits, one each for message id and type, the entity, a
// 6-bit code, 40 bits of fields and a closing bit. That makes 63 bits for 1031 and 72 for 1032,
// whose entity takes 15 bits in place of 6.
TEST_F(NetReplication, PlayerIdsCostFiveBitsAndOthersAPackedUnsigned) {
  Start(false);
  const struct {
    uint32_t entity;
    uint64_t bits;
  } rows[] = {{1031, 8 + 1 + 1 + 6 + 6 + 40 + 1}, {1032, 8 + 1 + 1 + 15 + 6 + 40 + 1}};
  for (const auto& row : rows) {
    Kovan_NetReplication_PrepareStreams();
    Offer(row.entity, State(1));
    EXPECT_EQ(Kovan_NetReplication_StreamBits(0), row.bits) << row.entity;
    // The flush ends this stream, so the next row's bits are counted from an empty one.
    Kovan_NetReplication_FlushStreams();
  }
}

TEST_F(NetReplication, WideIdsAndWideValuesTakeTheOrdinaryPath) {
  Start(false);
  Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(130, 0, 1, 4);
  // A packed field has the same 24-bit limit as an entity id, although it is declared 32 bits
  // wide: 0xFFFFFF is taken and 0x1000000 refused.
  list->AddField("guid", kKovanNetFieldPackedUInt, 0, 32, 1, kKovanNetChangeDiffers, 0.0f);
  list->Finalise();
  Kovan_NetReplication_PrepareStreams();
  EXPECT_FALSE(Offer(0x1000000, State(1))) << "an id above 24 bits";
  Kovan_MessageHeader header;
  header.id = 130;
  header.source = 5000;
  header.length = 4;
  const uint32_t wide = 0x1000000;
  EXPECT_FALSE(Kovan_NetReplication_ReceiveMessage(header, reinterpret_cast<const uint8_t*>(&wide)));
  const uint32_t narrow = 0xFFFFFF;
  EXPECT_TRUE(Kovan_NetReplication_ReceiveMessage(header, reinterpret_cast<const uint8_t*>(&narrow)));
  // True here means the message was used up, not that it was written: with a list for its id but
  // the wrong length it does not fall back to the ordinary path.
  header.length = 3;
  EXPECT_TRUE(Kovan_NetReplication_ReceiveMessage(header, reinterpret_cast<const uint8_t*>(&narrow)))
      << "a length that is not the list's is dropped";
  header.id = 131;
  header.length = 4;
  EXPECT_FALSE(Kovan_NetReplication_ReceiveMessage(header, reinterpret_cast<const uint8_t*>(&narrow)))
      << "no list";
}

// A hand-made message 125 with one record for player entity 1003.
std::vector<uint8_t> OneRecord(uint32_t firstCode) {
  // The order and widths of these writes are the wire format, so they must change together with
  // the decoder. The full form comes to 63 bits, the same as the row for 1031 above.
  Kovan_BitWriter writer;
  writer.Create(64);
  writer.WriteBits(1, 8);
  writer.WriteBits(0, 1);  // id 122
  writer.WriteBits(0, 1);  // the default type
  writer.WriteBits(0, 1);
  // Player ids are written as an offset from 1000, so 3 stands for 1003.
  writer.WriteBits(3, 5);
  writer.WriteBits(firstCode, 6);
  if (firstCode == kKovanNetFullStateCode) {
    // A full state carries the fields in list order without codes: 32 bits of counter, then 8 of
    // flags.
    writer.WriteBits(77, 32);
    writer.WriteBits(5, 8);
  } else {
    writer.WriteBits(88, 32);  // field 0
    // A partial record is a run of code and value pairs, so it needs this code to mark its end.
    writer.WriteBits(kKovanNetEndOfFieldsCode, 6);
  }
  writer.WriteBits(1, 1);
  size_t size = 0;
  const uint8_t* data = writer.GetData(&size);
  return std::vector<uint8_t>(data, data + size);
}

TEST_F(NetReplication, AnUnknownEntityNeedsAFullStateToBeCreated) {
  Start(false);
  const std::vector<uint8_t> delta = OneRecord(0);
  // A partial record cannot fill the fields it leaves out, so for an entity without a stored state
  // it delivers nothing and creates nothing.
  Kovan_NetReplication_DecodeStream(delta.data(), delta.size(), 1.0f);
  EXPECT_TRUE(World::delivered.empty());
  EXPECT_FALSE(Kovan_NetReplication_HasReceiveState(kStateId, kDefaultType, 1003));
  const std::vector<uint8_t> full = OneRecord(kKovanNetFullStateCode);
  Kovan_NetReplication_DecodeStream(full.data(), full.size(), 1.0f);
  ASSERT_EQ(World::delivered.size(), 1u);
  EXPECT_EQ(World::delivered[0].payload, State(77, 5));
  EXPECT_TRUE(Kovan_NetReplication_HasReceiveState(kStateId, kDefaultType, 1003));
  Kovan_NetReplication_DecodeStream(delta.data(), delta.size(), 1.0f);
  ASSERT_EQ(World::delivered.size(), 3u) << "the old state, then the new";
  // The record changes the counter alone; the flags stay 5 from the full state. Index 2 is right
  // because the first delivery was not cleared.
  EXPECT_EQ(World::delivered[2].payload, State(88, 5));
  Kovan_NetReplication_RemoveEntity(1003);
  EXPECT_FALSE(Kovan_NetReplication_HasReceiveState(kStateId, kDefaultType, 1003));
}

TEST_F(NetReplication, AFieldCodeBeyondTheListEndsTheMessage) {
  Start(false);
  std::vector<uint8_t> full = OneRecord(kKovanNetFullStateCode);
  // The entity gets its state first. Otherwise the bad record would be refused for its unknown
  // entity and the field code would not be tested.
  Kovan_NetReplication_DecodeStream(full.data(), full.size(), 1.0f);
  World::delivered.clear();
  // The list has two fields, so the valid codes are 0 and 1, and 17 names no field.
  std::vector<uint8_t> bad = OneRecord(17);
  Kovan_NetReplication_DecodeStream(bad.data(), bad.size(), 1.0f);
  EXPECT_TRUE(World::delivered.empty());
  // The first byte says 200 where OneRecord writes 1, but just 8 bits follow. The decoder has to
  // stop at the end of the data; the test expects no more than that the call returns.
  const uint8_t truncated[2] = {200, 0xFF};
  Kovan_NetReplication_DecodeStream(truncated, sizeof(truncated), 1.0f);
}

}  // namespace
