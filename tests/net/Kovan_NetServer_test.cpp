// Server handling of messages to route 0: area impulses from the host only, cutscene
// notices only for the sender's own players, everything else left to the game's handler.
#include "engine/net/Kovan_NetServer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

// Feeds single messages to the server's engine-message handler and checks its effects through a
// link of recording callbacks. The lambdas capture nothing, so what they record sits in these
// static vectors, which outlive each test; SetUp empties them and installs the link, and TearDown
// puts an empty link back. One impulse adds three words and one copy adds one route, so the
// table's sizes count words for impulses: 3 means a single call.
struct Calls {
  static inline std::vector<uint32_t> impulses;  // centre, source, hash
  static inline std::vector<uint32_t> copies;    // routes
};

class NetServer : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls::impulses.clear();
    Calls::copies.clear();
    Kovan_Net_ServerLink link{};
    link.AreaImpulse = [](uint32_t centre, uint32_t source, uint32_t hash) {
      Calls::impulses.insert(Calls::impulses.end(), {centre, source, hash});
    };
    // Player 1000 sits on machine 0 and 1002 on machine 2; any other id, such as 999, is on no
    // machine (-1).
    link.FindPlayerMachine = [](uint32_t player) { return player == 1000 ? 0 : (player == 1002 ? 2 : -1); };
    link.SendCopy = [](const Kovan_MessageHeader&, const uint8_t*, uint32_t route) {
      Calls::copies.push_back(route);
      return true;
    };
    Kovan_Net_InstallServerLink(link);
  }
  void TearDown() override { Kovan_Net_InstallServerLink({}); }

  // True only when the handler both took the message and acted on it. The acted flag is read after
  // the call, and only if the message was taken.
  static bool Handle(uint16_t id, uint32_t source, int32_t machine, uint32_t payloadBytes = 0) {
    // The spare byte keeps data() pointing at real storage when the payload is empty.
    std::vector<uint8_t> payload(payloadBytes + 1, 0);
    if (payloadBytes >= 12) {
      Kovan_StoreLittleEndian32(5000, payload.data() + 4);
      Kovan_StoreLittleEndian32(0xABCD, payload.data() + 8);
    }
    Kovan_MessageHeader header;
    header.id = id;
    header.source = source;
    header.length = payloadBytes;
    return Kovan_Net_ServerHandleEngine(header, payload.data(), machine) && Kovan_Net_ServerLastActed();
  }
};

TEST_F(NetServer, Table) {
  const struct {
    const char* name;
    uint16_t id;
    uint32_t source;
    int32_t machine;
    uint32_t payload;
    bool result;
    size_t impulses, copies;
  } rows[] = {
      {"117 on the host pushes", 117, 4000, 0, 12, true, 3, 0},
      {"117 from a client is refused", 117, 1002, 2, 12, false, 0, 0},
      {"117 shorter than 12 bytes is ignored", 117, 4000, 0, 11, false, 0, 0},
      {"152 from a client's own player goes to the others", 152, 1002, 2, 0, true, 0, 1},
      {"152 from the host's player", 152, 1000, 0, 0, true, 0, 1},
      {"152 with source 999 is refused", 152, 999, 2, 0, false, 0, 0},
      {"152 for another machine's player is refused", 152, 1000, 2, 0, false, 0, 0},
      {"any other id is left to the game", 0x8093, 1002, 2, 4, false, 0, 0},
  };
  for (const auto& row : rows) {
    // Run again for each row, so the counts start at zero instead of adding up over the table.
    SetUp();
    EXPECT_EQ(Handle(row.id, row.source, row.machine, row.payload), row.result) << row.name;
    EXPECT_EQ(Calls::impulses.size(), row.impulses) << row.name;
    EXPECT_EQ(Calls::copies.size(), row.copies) << row.name;
  }
  SetUp();
  Handle(117, 4000, 0, 12);
  EXPECT_EQ(Calls::impulses, (std::vector<uint32_t>{5000, 4000, 0xABCD})) << "centre at 4, definition at 8";
  Handle(152, 1002, 2);
  EXPECT_EQ(Calls::copies, std::vector<uint32_t>{kKovanNetRouteOtherMachines});
}

// Handle folds "taken" and "acted" into one bool, so this test calls the handler directly to tell
// them apart.
TEST_F(NetServer, RefusedNoticesAreStillTakenSoTheGameNeverSeesThem) {
  Kovan_MessageHeader header;
  header.id = 152;
  header.source = 999;
  EXPECT_TRUE(Kovan_Net_ServerHandleEngine(header, nullptr, 2));
  EXPECT_FALSE(Kovan_Net_ServerLastActed());
  header.id = 117;
  EXPECT_TRUE(Kovan_Net_ServerHandleEngine(header, nullptr, 0)) << "no payload: ignored, but taken";
  header.id = 0x8093;
  EXPECT_FALSE(Kovan_Net_ServerHandleEngine(header, nullptr, 0));
}

}  // namespace
