/*
 * Checks an entity that carries a body along timed paths joined at nodes, and the client that
 * plays its sounds. The fixture lays out a line of nodes, hands messages straight to the mover and
 * steps frames of chosen length. The mover reports its events through Record into one shared list,
 * which TakeSeen copies and empties, so that each case is compared with its own events. The report
 * and the sound link are global settings: SetUp installs them and TearDown takes them off. A
 * derived fixture adds an obstacle on the first path.
 */
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world_types/Kovan_PathMover.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kMover = 210100;
constexpr uint32_t kFirstNode = 210110;  // four nodes along x, 10 apart
constexpr uint32_t kFirstPath = 210120;  // three paths joining them
// Seconds a mover takes over one path of 10 units. Frames are given as multiples of it, so 0.5 x
// kPathTime is 5 units of travel.
constexpr float kPathTime = 0.05f;
constexpr uint32_t kPlainNode = 0x2000;
constexpr uint32_t kStartSound = 0x5171;
constexpr uint32_t kStopSound = 0x5170;

// One reported event. The guid is a node's for left and arrived and a path's for marker, started
// and stopped; the index is a marker's place in its path's list and 0 for the rest.
struct Seen {
  Kovan_PathMoverEvent m_eEvent;
  uint32_t m_uGuid;
  uint32_t m_uIndex;
  bool operator==(const Seen& other) const {
    return m_eEvent == other.m_eEvent && m_uGuid == other.m_uGuid && m_uIndex == other.m_uIndex;
  }
};

// Kept in a function static because the report is a plain function and has no object to store its
// events in.
std::vector<Seen>& SeenEvents() {
  static std::vector<Seen> seen;
  return seen;
}

void Record(uint32_t mover, Kovan_PathMoverEvent event, uint32_t guid, uint32_t index) {
  if (mover == kMover) SeenEvents().push_back({event, guid, index});
}

// The names are picked by the event's numeric value, so their order must follow the enum's.
std::string Describe(const std::vector<Seen>& events) {
  const char* names[] = {"left", "marker", "arrived", "started", "stopped"};
  std::string text;
  for (const Seen& seen : events) {
    text += std::string(names[static_cast<int>(seen.m_eEvent)]) + " " + std::to_string(seen.m_uGuid) + "/" +
            std::to_string(seen.m_uIndex) + "; ";
  }
  return text;
}

class PathMoverTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    SeenEvents().clear();
    Kovan_PathMover_SetReport(&Record);
  }
  void TearDown() override {
    Kovan_PathMover_SetReport(nullptr);
    Kovan_WorldTypesTest::TearDown();
  }

  // Reads an entity from its record through the given creator and returns it, or null if what
  // stands under the guid is not an Entity.
  template <typename Entity>
  static Entity* Make(void (*creator)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& record) {
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    creator(guid, stream);
    return dynamic_cast<Entity*>(Kovan_Entity_FindServer(guid));
  }

  // Node i at (10 i, 0, 0); path i from node i to node i + 1 taking kPathTime, with a
  // marker 4 along that fires forwards and (on the middle path) one at 8 that fires in
  // reverse. Node flags per node.
  static void MakeLine(const std::vector<uint32_t>& nodeFlags) {
    for (uint32_t i = 0; i < nodeFlags.size(); ++i) {
      Kovan_NodeRecordDesc node;
      node.m_uFlags = nodeFlags[i];
      node.m_xPosition = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
      ASSERT_NE(
          Make<Kovan_NodeEntity>(&Kovan_NodeEntity_Create, kFirstNode + i, Kovan_NodeRecord_Bytes(node)),
          nullptr);
    }
    // Written as i + 1 < size so that an empty list gives no paths; size - 1 would wrap to a huge
    // unsigned number.
    for (uint32_t i = 0; i + 1 < nodeFlags.size(); ++i) {
      Kovan_TimedPathRecordDesc path;
      path.m_xPath.m_uStartNode = kFirstNode + i;
      path.m_xPath.m_uEndNode = kFirstNode + i + 1;
      const float x = 10.0f * static_cast<float>(i);
      path.m_xPath.m_axPoints = {{x, 0.0f, 0.0f}, {x + 10.0f, 0.0f, 0.0f}};
      path.m_xPath.m_axMarkers = {{4.0f, 0xFFFF, 0}};
      if (i == 1) path.m_xPath.m_axMarkers.push_back({8.0f, 0xFFFF, kKovanPathMarkerReverse});
      // Speed and duration describe the same motion and must agree: 10 units in 0.05 s is 200
      // units a second.
      path.m_xTiming.m_fSpeed = 10.0f / kPathTime;
      path.m_xTiming.m_fDuration = kPathTime;
      ASSERT_NE(Make<Kovan_TimedPathEntity>(&Kovan_TimedPathEntity_Create, kFirstPath + i,
                                            Kovan_TimedPathRecord_Bytes(path)),
                nullptr);
    }
  }

  // A mover's record is its own part followed directly by the physics part, whose writer is told
  // the length of what comes before it.
  static Kovan_PathMoverEntity* MakeMover(const Kovan_PathMoverRecordDesc& desc) {
    Kovan_PhysicsRecordDesc physics;
    Kovan_Bytes record = Kovan_PathMoverRecord_Bytes(desc);
    const Kovan_Bytes rest = Kovan_PhysicsRecord_Write(physics, static_cast<uint32_t>(record.size()));
    record.insert(record.end(), rest.begin(), rest.end());
    return Make<Kovan_PathMoverEntity>(&Kovan_PathMoverEntity_Create, kMover, record);
  }

  static Kovan_PathMoverEntity* MakeMoverOn(uint32_t path, float position, uint32_t flags) {
    Kovan_PathMoverRecordDesc desc;
    desc.m_uPath = path;
    desc.m_fPosition = position;
    desc.m_uFlags = flags;
    desc.m_uStartSound = kStartSound;
    desc.m_uStopSound = kStopSound;
    return MakeMover(desc);
  }

  // Handed to the mover at once (the messages' delivery is the entity module's).
  static void Send(uint32_t guid, uint16_t id, std::initializer_list<uint32_t> words = {}) {
    std::vector<uint8_t> payload(4 * words.size());
    size_t offset = 0;
    for (uint32_t word : words) {
      Kovan_StoreLittleEndian32(word, payload.data() + offset);
      offset += 4;
    }
    Kovan_Message* message = MakeWithPayload(id, guid, payload);
    // Handled at once, so a test can check the result without a frame. The mover must exist, as
    // the lookup's result is used directly.
    Kovan_Entity_FindServer(guid)->HandleMessage(message);
    Kovan_Message_Free(message);
  }

  // One frame of any length. The clock goes first, then the frame step, then the server pass.
  static void Frame(double seconds) {
    StepClock(seconds);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
  }

  // Writes into a buffer of 1024 bytes and cuts it to the stream's final position, so that records
  // can be compared byte by byte.
  template <typename Writer>
  static Kovan_Bytes Written(const Writer& writer) {
    Kovan_Bytes written(1024);
    uint8_t* cursor = written.data();
    Kovan_MemoryReadStream stream(&cursor, written.size());
    writer.Write(stream);
    written.resize(static_cast<size_t>(stream.Tell()));
    return written;
  }

  static std::vector<Seen> TakeSeen() {
    std::vector<Seen> seen = SeenEvents();
    SeenEvents().clear();
    return seen;
  }

  // Ids and payloads run in step, so the index of an id finds its payload, whose first word is the
  // sound.
  static std::vector<uint32_t> SoundsTold(const Kovan_RecordingClient& client) {
    std::vector<uint32_t> sounds;
    for (size_t i = 0; i < client.m_auIds.size(); ++i) {
      if (client.m_auIds[i] == kKovanMsgMoverSound)
        sounds.push_back(Kovan_LoadLittleEndian32(client.m_axPayloads[i].data()));
    }
    return sounds;
  }
};

using E = Kovan_PathMoverEvent;

TEST_F(PathMoverTest, OneLongFrameCrossesThePathsFiringEveryEventInTravelOrder) {
  MakeLine({kPlainNode, kPlainNode, kPlainNode, kPlainNode});
  Kovan_PathMoverEntity* mover = MakeMoverOn(kFirstPath, 0.0f, 0);
  ASSERT_NE(mover, nullptr);
  Send(kMover, kKovanMsgMoverStart);
  // 2.5 paths in one frame are 25 units: two whole paths and half of the third, whose marker at 4
  // is passed. The middle path's marker at 8 fires only in reverse and must not appear.
  Frame(2.5 * kPathTime);
  const std::vector<Seen> expected = {
      {E::kStarted, kFirstPath, 0},     {E::kLeft, kFirstNode, 0},     {E::kMarker, kFirstPath, 0},
      {E::kArrived, kFirstNode + 1, 0}, {E::kLeft, kFirstNode + 1, 0}, {E::kMarker, kFirstPath + 1, 0},
      {E::kArrived, kFirstNode + 2, 0}, {E::kLeft, kFirstNode + 2, 0}, {E::kMarker, kFirstPath + 2, 0},
  };
  const std::vector<Seen> seen = TakeSeen();
  EXPECT_EQ(seen, expected) << Describe(seen);
  const Kovan_PathPlace place = mover->GetMover().GetPlace();
  EXPECT_EQ(place.m_uPath, kFirstPath + 2);
  EXPECT_NEAR(place.m_fPosition, 0.5f, 1e-3f);
  EXPECT_NEAR(mover->GetPosition().x, 25.0f, 0.05f);
  EXPECT_TRUE(mover->GetMover().IsMoving());
}

TEST_F(PathMoverTest, BackwardsTheReverseMarkersFireFromLastToFirst) {
  MakeLine({kPlainNode, kPlainNode, kPlainNode, kPlainNode});
  // Position 1 of the middle path is its end node at x 20, and 1.5 paths back from there end at x
  // 5. On the way only the reverse marker, index 1, fires; the one at 4 stays silent.
  Kovan_PathMoverEntity* mover = MakeMoverOn(kFirstPath + 1, 1.0f, kKovanMoverBackwards);
  ASSERT_NE(mover, nullptr);
  Send(kMover, kKovanMsgMoverStart);
  Frame(1.5 * kPathTime);
  const std::vector<Seen> expected = {
      {E::kStarted, kFirstPath + 1, 0}, {E::kLeft, kFirstNode + 2, 0}, {E::kMarker, kFirstPath + 1, 1},
      {E::kArrived, kFirstNode + 1, 0}, {E::kLeft, kFirstNode + 1, 0},
  };
  const std::vector<Seen> seen = TakeSeen();
  EXPECT_EQ(seen, expected) << Describe(seen);
  EXPECT_EQ(mover->GetMover().GetPlace().m_uPath, kFirstPath);
  EXPECT_NEAR(mover->GetPosition().x, 5.0f, 0.05f);
}

TEST_F(PathMoverTest, ADeadEndWithBounceTurnsBackWithTheTimeLeft) {
  MakeLine({kPlainNode, kPlainNode, kPlainNode, kPlainNode});
  Kovan_PathMoverEntity* mover = MakeMoverOn(kFirstPath + 2, 0.75f, kKovanMoverBounce);
  ASSERT_NE(mover, nullptr);
  Send(kMover, kKovanMsgMoverStart);
  // Half a path time is 5 units: 2.5 from x 27.5 to the end at 30 and 2.5 back. The mover ends
  // where it began, so the direction and the events are what show that it turned.
  Frame(0.5 * kPathTime);
  const std::vector<Seen> expected = {
      {E::kStarted, kFirstPath + 2, 0}, {E::kArrived, kFirstNode + 3, 0}, {E::kLeft, kFirstNode + 3, 0}};
  const std::vector<Seen> seen = TakeSeen();
  EXPECT_EQ(seen, expected) << Describe(seen);
  EXPECT_TRUE(mover->GetMover().IsBackwards());
  EXPECT_TRUE(mover->GetMover().IsMoving());
  EXPECT_NEAR(mover->GetMover().GetPlace().m_fPosition, 0.75f, 1e-3f);
  EXPECT_NEAR(mover->GetPosition().x, 27.5f, 0.05f);
}

TEST_F(PathMoverTest, EndsOfTheWayStopTheMover) {
  // A target of 999 means none, and the mover is simply started; otherwise it is sent to that
  // node.
  struct Case {
    const char* m_pWhat;
    std::vector<uint32_t> m_auNodeFlags;
    uint32_t m_uTarget;
    uint32_t m_uStopPath;
    uint32_t m_uLastNode;
  } cases[] = {
      {"a stop node",
       {kPlainNode, kPlainNode, kPlainNode | kKovanNodeStopsMovers, kPlainNode},
       999,
       kFirstPath + 1,
       kFirstNode + 2},
      {"the target node",
       {kPlainNode, kPlainNode, kPlainNode, kPlainNode},
       kFirstNode + 1,
       kFirstPath,
       kFirstNode + 1},
      {"a dead end without bounce",
       {kPlainNode, kPlainNode, kPlainNode, kPlainNode},
       999,
       kFirstPath + 2,
       kFirstNode + 3},
  };
  for (const Case& c : cases) {
    MakeLine(c.m_auNodeFlags);
    Kovan_PathMoverEntity* mover = MakeMoverOn(kFirstPath, 0.0f, 0);
    ASSERT_NE(mover, nullptr) << c.m_pWhat;
    if (c.m_uTarget != 999) {
      Send(kMover, kKovanMsgMoverToNode, {0, c.m_uTarget});
    } else {
      Send(kMover, kKovanMsgMoverStart);
    }
    // Five path times are more than the three paths of the line, so a mover that ran past its stop
    // would show it.
    for (int frame = 0; frame < 5; ++frame) Frame(kPathTime);
    const std::vector<Seen> seen = TakeSeen();
    ASSERT_FALSE(seen.empty()) << c.m_pWhat;
    EXPECT_EQ(seen.back().m_eEvent, E::kStopped) << c.m_pWhat << ": " << Describe(seen);
    EXPECT_EQ(seen[seen.size() - 2], (Seen{E::kArrived, c.m_uLastNode, 0}))
        << c.m_pWhat << ": " << Describe(seen);
    EXPECT_FALSE(mover->GetMover().IsMoving()) << c.m_pWhat;
    EXPECT_EQ(mover->GetMover().GetPlace().m_uPath, c.m_uStopPath) << c.m_pWhat;
    // It stands at the end of the path it came by, not at the start of the next.
    EXPECT_FLOAT_EQ(mover->GetMover().GetPlace().m_fPosition, 1.0f) << c.m_pWhat;
    // Stopping clears the target, so a later start is not held to it.
    EXPECT_EQ(mover->GetMover().GetTargetNode(), 999u) << c.m_pWhat;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PathMoverTest, AStartedMoverLeavesTheStopNodeItStandsAt) {
  MakeLine({kPlainNode, kPlainNode | kKovanNodeStopsMovers, kPlainNode, kPlainNode});
  Kovan_PathMoverEntity* mover = MakeMoverOn(kFirstPath, 1.0f, 0);
  ASSERT_NE(mover, nullptr);
  // The mover already stands at the stop node. A stop acts on arrival, and starting from the node
  // must not count as one.
  Send(kMover, kKovanMsgMoverStart);
  Frame(0.5 * kPathTime);
  EXPECT_EQ(mover->GetMover().GetPlace().m_uPath, kFirstPath + 1);
  EXPECT_TRUE(mover->GetMover().IsMoving());
}

TEST_F(PathMoverTest, SentToTheNodeItStandsAtTheMoverStops) {
  // Position 0 of the first path is the target node itself. A moving mover is stopped there with
  // one event; one at rest has nothing to report.
  for (const bool moving : {true, false}) {
    MakeLine({kPlainNode, kPlainNode, kPlainNode, kPlainNode});
    Kovan_PathMoverEntity* mover = MakeMoverOn(kFirstPath, 0.0f, moving ? kKovanMoverMoving : 0);
    ASSERT_NE(mover, nullptr);
    Send(kMover, kKovanMsgMoverToNode, {0, kFirstNode});
    const std::vector<Seen> seen = TakeSeen();
    EXPECT_EQ(seen.size(), moving ? 1u : 0u) << Describe(seen);
    EXPECT_FALSE(mover->GetMover().IsMoving());
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PathMoverTest, SentOnAheadOrBackTheMoverFindsItsWay) {
  // From the middle of a path the mover picks its direction by where the node lies: the path's own
  // end node and those beyond are ahead, its start node and those before are behind. 210199 is no
  // node on the line, so the mover stays still.
  struct Case {
    uint32_t m_uStartPath;
    float m_fPosition;
    uint32_t m_uNode;
    bool m_bMoves;
    bool m_bBackwards;
  } cases[] = {
      {kFirstPath, 0.5f, kFirstNode + 3, true, false},    {kFirstPath + 2, 0.5f, kFirstNode, true, true},
      {kFirstPath + 1, 0.5f, kFirstNode + 1, true, true}, {kFirstPath + 1, 0.5f, kFirstNode + 2, true, false},
      {kFirstPath, 0.5f, 210199, false, false},
  };
  for (const Case& c : cases) {
    MakeLine({kPlainNode, kPlainNode, kPlainNode, kPlainNode});
    Kovan_PathMoverEntity* mover = MakeMoverOn(c.m_uStartPath, c.m_fPosition, 0);
    ASSERT_NE(mover, nullptr);
    Send(kMover, kKovanMsgMoverToNode, {0, c.m_uNode});
    const std::string what = "path " + std::to_string(c.m_uStartPath) + " to " + std::to_string(c.m_uNode);
    EXPECT_EQ(mover->GetMover().IsMoving(), c.m_bMoves) << what;
    if (c.m_bMoves) {
      EXPECT_EQ(mover->GetMover().IsBackwards(), c.m_bBackwards) << what;
    }
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PathMoverTest, TeleportPlacesTheBodyAtTheNodeKeepingTheDirection) {
  MakeLine({kPlainNode, kPlainNode, kPlainNode, kPlainNode});
  // Going forwards the mover takes the start of the path that leaves the node, going backwards the
  // end of the path that arrives there. At the ends of the line no such path exists and the one
  // that touches the node is used: node 3 forwards gives the third path at 1.
  struct Case {
    bool m_bBackwards;
    uint32_t m_uNode;
    uint32_t m_uPath;
    float m_fPosition;
    float m_fX;
  } cases[] = {
      {false, kFirstNode + 1, kFirstPath + 1, 0.0f, 10.0f},
      {true, kFirstNode + 1, kFirstPath, 1.0f, 10.0f},
      {false, kFirstNode + 3, kFirstPath + 2, 1.0f, 30.0f},
      {true, kFirstNode, kFirstPath, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Kovan_PathMoverEntity* mover =
        MakeMoverOn(kFirstPath + 1, 0.5f, c.m_bBackwards ? kKovanMoverBackwards : 0);
    ASSERT_NE(mover, nullptr);
    // A first word of 1 places the mover at once, where 0 sends it travelling.
    Send(kMover, kKovanMsgMoverToNode, {1, c.m_uNode});
    const std::string what = "node " + std::to_string(c.m_uNode) + (c.m_bBackwards ? " backwards" : "");
    EXPECT_EQ(mover->GetMover().GetPlace().m_uPath, c.m_uPath) << what;
    EXPECT_FLOAT_EQ(mover->GetMover().GetPlace().m_fPosition, c.m_fPosition) << what;
    EXPECT_NEAR(mover->GetPosition().x, c.m_fX, 1e-3f) << what;
    EXPECT_EQ(mover->GetMover().IsBackwards(), c.m_bBackwards) << what;
    EXPECT_FALSE(mover->GetMover().IsMoving()) << what;
    Kovan_Entity_DestroyAll();
    // DestroyAll removed the line too, so the next case needs a new one; the first case uses the
    // one made before the loop.
    MakeLine({kPlainNode, kPlainNode, kPlainNode, kPlainNode});
  }
}

TEST_F(PathMoverTest, OptionsComeInPairsWhoseClearingBitWins) {
  // In each pair the lower bit sets a flag and the higher clears it: 0x1 sets bounce, 0x2 clears
  // it, and 0x3 clears it as well. A pair with neither bit leaves its flag alone, and flags
  // outside the pairs are untouched.
  struct Case {
    uint32_t m_uBefore;
    uint32_t m_uOptions;
    uint32_t m_uAfter;
  } cases[] = {
      {0, 0x1, kKovanMoverBounce},
      {kKovanMoverBounce, 0x3, 0},
      {0, 0x4 | 0x10 | 0x40 | 0x100,
       kKovanMoverWaitWhenBlocked | kKovanMoverTestEnvironment | kKovanMoverTestDynamic |
           kKovanMoverTestKinematic},
      {0x7C, 0x8 | 0x20 | 0x80 | 0x200 | 0x2, 0},
      {kKovanMoverBlocksRoutesAtNodes, 0, kKovanMoverBlocksRoutesAtNodes},
  };
  for (const Case& c : cases) {
    Kovan_PathMoverEntity* mover = MakeMoverOn(999, 0.0f, c.m_uBefore);
    ASSERT_NE(mover, nullptr);
    Send(kMover, kKovanMsgMoverOptions, {c.m_uOptions});
    EXPECT_EQ(mover->GetMover().GetMoverFlags(), c.m_uAfter) << "options " << c.m_uOptions;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PathMoverTest, RecordVersions) {
  // Version 3 takes the enabled state from a flag and then drops the flag; version 4 keeps the
  // flag, and its last row is enabled without it. Version 2 has no stop sound. Versions 1 and 5
  // are not taken, so flags, path and sound stay at their defaults. A mover saved while moving
  // comes back with its start sound pending.
  struct Case {
    uint32_t m_uVersion;
    uint32_t m_uFlags;
    bool m_bEnabled;
    uint32_t m_uFlagsAfter;
    uint32_t m_uPath;
    uint32_t m_uStopSound;
  } cases[] = {
      {4, kKovanMoverEnabledAtStart | kKovanMoverBounce, true, kKovanMoverEnabledAtStart | kKovanMoverBounce,
       kFirstPath, kStopSound},
      {3, kKovanMoverEnabledAtStart | kKovanMoverBounce, true, kKovanMoverBounce, kFirstPath, kStopSound},
      {3, kKovanMoverBounce, false, kKovanMoverBounce, kFirstPath, kStopSound},
      {2, kKovanMoverBounce, true, kKovanMoverBounce, kFirstPath, 0},
      {1, kKovanMoverBounce, true, 0, 999, 0},
      {5, kKovanMoverBounce, true, 0, 999, 0},
      {4, kKovanMoverMoving, true, kKovanMoverMoving | kKovanMoverStartSoundPending, kFirstPath, kStopSound},
  };
  for (const Case& c : cases) {
    Kovan_PathMoverRecordDesc desc;
    desc.m_uVersion = c.m_uVersion;
    desc.m_uFlags = c.m_uFlags;
    desc.m_uPath = kFirstPath;
    desc.m_uStopSound = kStopSound;
    const Kovan_Bytes record = Kovan_PathMoverRecord_Bytes(desc);
    Kovan_PathMoverEntity mover(kMover);
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    mover.GetMover().Read(stream);
    const std::string what =
        "version " + std::to_string(c.m_uVersion) + " flags " + std::to_string(c.m_uFlags);
    // Even a version that is not taken must leave the stream at the record's end, since in a full
    // record the physics part follows there.
    EXPECT_EQ(stream.Tell(), static_cast<int64_t>(record.size())) << what;
    EXPECT_EQ(mover.IsEnabled(), c.m_bEnabled) << what;
    // The activation is left to the first application after loading.
    EXPECT_FALSE(mover.IsStateApplied()) << what;
    EXPECT_EQ(mover.GetMover().GetMoverFlags(), c.m_uFlagsAfter) << what;
    EXPECT_EQ(mover.GetMover().GetPlace().m_uPath, c.m_uPath) << what;
    // What it writes back reads the same.
    Kovan_PathMoverRecordDesc again;
    // Whatever version came in, the mover writes the desc's default version, with the flags as
    // they now stand.
    again.m_uFlags = mover.GetMover().GetMoverFlags();
    again.m_uPath = c.m_uPath;
    again.m_uStopSound = c.m_uStopSound;
    EXPECT_EQ(Written(mover.GetMover()), Kovan_PathMoverRecord_Bytes(again)) << what;
  }
}

TEST_F(PathMoverTest, TheClientHearsTheStartAndStopSoundsOnceEach) {
  MakeLine({kPlainNode, kPlainNode | kKovanNodeStopsMovers, kPlainNode, kPlainNode});
  Kovan_PathMoverEntity* mover = MakeMoverOn(kFirstPath, 0.0f, 0);
  ASSERT_NE(mover, nullptr);
  // Stands under the mover's own guid to collect the messages that the mover sends to its client.
  auto* client = new Kovan_RecordingClient(kMover);
  Send(kMover, kKovanMsgMoverStart);
  // Three path times, well past the stop node one path away, so a sound repeated frame after frame
  // would turn up more than once in the list.
  for (int frame = 0; frame < 6; ++frame) Frame(0.5 * kPathTime);
  EXPECT_FALSE(mover->GetMover().IsMoving());
  EXPECT_EQ(SoundsTold(*client), (std::vector<uint32_t>{kStartSound, kStopSound}));
  EXPECT_NE(std::find(client->m_auIds.begin(), client->m_auIds.end(), kKovanMsgNetRecord),
            client->m_auIds.end());
  // A moving mover read back from its record plays its start sound again.
  Send(kMover, kKovanMsgMoverStart);
  // Saved after the start message and before any frame, while the mover counts as moving; reading
  // that back makes the start sound pending again.
  const Kovan_Bytes saved = Written(*mover);
  Kovan_Entity_DestroyAll();
  client = new Kovan_RecordingClient(kMover);
  Kovan_PathMoverEntity* reloaded = Make<Kovan_PathMoverEntity>(&Kovan_PathMoverEntity_Create, kMover, saved);
  ASSERT_NE(reloaded, nullptr);
  reloaded->Update();
  EXPECT_EQ(SoundsTold(*client), (std::vector<uint32_t>{kStartSound}));
}

// An obstacle in the way: a dynamic body where the mover goes next.
class BlockedPathMoverTest : public PathMoverTest {
 protected:
  void SetUp() override {
    PathMoverTest::SetUp();
    // Placed 1.5 units ahead of the first node with gravity off, so that it does not fall out of
    // the mover's way.
    m_pxObstacle = Kovan_Physics_CreateObject(kKovanMotionDynamic);
    ASSERT_NE(m_pxObstacle, nullptr);
    m_pxObstacle->SetShape(&Kovan_Physics_GetDefaultBox());
    m_pxObstacle->SetPosition({1.5f, 0.0f, 0.0f});
    m_pxObstacle->SetGravityEnabled(false);
  }
  void TearDown() override {
    Kovan_Physics_DestroyObject(m_pxObstacle);
    PathMoverTest::TearDown();
  }
  Kovan_Physics_Object* m_pxObstacle = nullptr;
};

TEST_F(BlockedPathMoverTest, WhatABlockedMoverDoesFollowsItsFlags) {
  // Waiting wins over bouncing when both flags are set. A waiting mover keeps its direction and a
  // bouncing one turns round, and both still count as moving; with neither flag it stops and
  // reports that. A blocked mover has not left its node, so no left event comes.
  struct Case {
    const char* m_pWhat;
    uint32_t m_uFlags;
    bool m_bMoving;
    bool m_bBackwards;
    std::vector<Seen> m_axSeen;
  } cases[] = {
      {"waiting", kKovanMoverTestDynamic | kKovanMoverWaitWhenBlocked | kKovanMoverBounce, true, false, {}},
      {"bouncing", kKovanMoverTestDynamic | kKovanMoverBounce, true, true, {}},
      {"stopping", kKovanMoverTestDynamic, false, false, {{E::kStopped, kFirstPath, 0}}},
      {"not testing", kKovanMoverBounce, true, false, {{E::kLeft, kFirstNode, 0}}},
  };
  for (const Case& c : cases) {
    MakeLine({kPlainNode, kPlainNode, kPlainNode, kPlainNode});
    Kovan_PathMoverEntity* mover = MakeMoverOn(kFirstPath, 0.0f, c.m_uFlags | kKovanMoverMoving);
    ASSERT_NE(mover, nullptr) << c.m_pWhat;
    // 0.005 s at 200 units a second asks for a step of 1 unit, which would bring the mover within
    // half a unit of the obstacle's centre.
    Frame(0.005);
    const std::vector<Seen> seen = TakeSeen();
    EXPECT_EQ(seen, c.m_axSeen) << c.m_pWhat << ": " << Describe(seen);
    EXPECT_EQ(mover->GetMover().IsMoving(), c.m_bMoving) << c.m_pWhat;
    EXPECT_EQ(mover->GetMover().IsBackwards(), c.m_bBackwards) << c.m_pWhat;
    if ((c.m_uFlags & kKovanMoverTestDynamic) != 0) {
      EXPECT_FLOAT_EQ(mover->GetMover().GetPlace().m_fPosition, 0.0f) << c.m_pWhat;
    }
    Kovan_Entity_DestroyAll();
  }
}

}  // namespace

namespace {

std::vector<uint32_t>& PlayedEvents() {
  static std::vector<uint32_t> played;
  return played;
}

// Takes the sound system's place: notes the event, hands back -1 as the handle and reports
// success. The lambda captures nothing, which lets it convert to the link's function pointer, so
// it records through PlayedEvents.
const Kovan_PathMoverSoundLink kRecordingSounds{
    [](uint32_t event, const Kovan_Vector3&, uint32_t, int32_t* handle) {
      PlayedEvents().push_back(event);
      *handle = -1;
      return true;
    },
    nullptr, nullptr};

class PathMoverClientTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    PlayedEvents().clear();
    Kovan_PathMover_SetSoundLink(&kRecordingSounds);
  }
  void TearDown() override {
    Kovan_PathMover_SetSoundLink(nullptr);
    Kovan_WorldTypesTest::TearDown();
  }
};

TEST_F(PathMoverClientTest, TheEnginesClientIsMadeOnlyFromAMoversRecordAndPlaysItsSounds) {
  Kovan_NetRecordDesc net;
  net.m_xPosition = {4.0f, 5.0f, 6.0f};
  const Kovan_Bytes record = Kovan_NetRecord_Write(net);
  Kovan_Message* other = MakeWithPayload(kKovanMsgNetRecord, 2, record, kMover);
  other->m_uSourceType = kKovanTypeRigidBody;
  // The record is the same one that works below; the source type alone decides that no client is
  // made.
  EXPECT_EQ(Kovan_PathMoverClient_CreateFromRecord(other), nullptr);
  Kovan_Message_Free(other);
  Kovan_Entity_SetPendingGuid(kMover);
  Kovan_Message* first = MakeWithPayload(kKovanMsgNetRecord, 2, record, kMover);
  first->m_uSourceType = kKovanTypePathMover;
  Kovan_Entity* client = Kovan_PathMoverClient_CreateFromRecord(first);
  Kovan_Message_Free(first);
  ASSERT_NE(client, nullptr);
  auto* mover = dynamic_cast<Kovan_PathMoverClient*>(client);
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->GetType(), kKovanTypePathMover);
  EXPECT_FLOAT_EQ(mover->GetPositionRef().z, 6.0f);
  // A cut record leaves it where it is.
  Kovan_Message* cut =
      MakeWithPayload(kKovanMsgNetRecord, 2, Kovan_Bytes(record.begin(), record.begin() + 40));
  // The message counts as handled although its 40 bytes are too few for a record, and the position
  // from the first record stands.
  EXPECT_TRUE(mover->HandleMessage(cut));
  Kovan_Message_Free(cut);
  EXPECT_FLOAT_EQ(mover->GetPositionRef().z, 6.0f);
  // The little-endian bytes 34 12 00 00 make the sound 0x1234.
  Kovan_Message* sound = MakeWithPayload(kKovanMsgMoverSound, 2, {0x34, 0x12, 0, 0});
  EXPECT_TRUE(mover->HandleMessage(sound));
  Kovan_Message_Free(sound);
  EXPECT_EQ(PlayedEvents(), (std::vector<uint32_t>{0x1234}));
}

}  // namespace
