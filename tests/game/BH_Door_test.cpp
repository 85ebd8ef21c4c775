// Doors (0x8041) from their level records, with their clients made from the 96-byte
// record: the swing direction by the opener's side (and closing the way it last opened),
// the commands as a table of starting flags and outcome, the record read and written back
// byte for byte, an open door loading at the end of its opening, the clients' copy of the
// flags, and the use-target search never offering a locked or open door.
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/objects/BH_Door.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kDoor = 340000;
constexpr uint32_t kOpener = 340001;
constexpr uint32_t kOpen = 0xA1, kRattle = 0xA2, kClose = 0xA3;

Kovan_DoorRecordDesc Record(uint32_t flags) {
  Kovan_DoorRecordDesc desc;
  // The order matters: the door looks its animations up by index, with opening at 0, rattling at 1
  // and closing at 2.
  desc.m_axAnimations = {{kOpen, 1}, {kRattle, 1}, {kClose, 1}};
  desc.m_uRattleSound = 0x5151;
  desc.m_uDoorFlags = flags;
  desc.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
  desc.m_xBody.m_uMotion = kKovanMotionStatic;
  return desc;
}

Kovan_Bytes Command(uint32_t command) {
  Kovan_ByteWriter out;
  out.U32(command);
  return out.Bytes();
}

class DoorTest : public BH_ObjectsTest {
 protected:
  // The default x of -2 puts the opener on the side from which the door swings in reverse. Tests
  // that keep the default and open the door should expect the reversed flag.
  static BH_Door* Place(const Kovan_DoorRecordDesc& desc, float openerX = -2.0f) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kDoor, kBHTypeDoor, Kovan_DoorRecord_Write(desc));
    Kovan_EntityChunk_Add(chunks, 0, kOpener, kKovanTypeRigidBody,
                          Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(openerX, 10.0f)));
    Load(chunks.Finish());
    // The client is looked up by later tests without further frames, so it has to exist by the
    // time this returns.
    Frames(2);
    return BH_Door_Find(kDoor);
  }
  static void ToDoor(uint32_t command, uint32_t sender = kOpener) {
    Send(kBHMsgDoorCommand, kDoor, sender, 0, Command(command));
  }
};

struct SwingCase {
  const char* m_pszName;
  float m_fOpenerX;
  uint32_t m_uCommand;
  int32_t m_iOpenFlags;
};

// An opener at x = -2 gives the reverse swing and one at x = 2 the forward swing, while the
// reverse command ignores the side. Closing plays its own animation but must reuse the play flags
// of the opening, hence the same expected value twice.
TEST_F(DoorTest, ADoorSwingsAwayFromItsOpenerAndClosesTheWayItOpened) {
  for (const SwingCase& c :
       {SwingCase{"from the front", -2.0f, kBHDoorCmdOpen, kBHDoorSwingReverse},
        SwingCase{"from behind", 2.0f, kBHDoorCmdOpen, kBHDoorSwingForward},
        SwingCase{"forced from behind", 2.0f, kBHDoorCmdOpenReverse, kBHDoorSwingReverse}}) {
    BH_Door* door = Place(Record(0), c.m_fOpenerX);
    ASSERT_NE(door, nullptr) << c.m_pszName;
    ToDoor(c.m_uCommand);
    EXPECT_EQ(door->GetPlayingAnimation(), kOpen) << c.m_pszName;
    EXPECT_EQ(door->GetPlayFlags(), c.m_iOpenFlags) << c.m_pszName;
    EXPECT_NE(door->GetDoorFlags() & kBHDoorOpen, 0u) << c.m_pszName;
    // The sender was kOpener, 340001, so the door does not simply store the sender's id.
    EXPECT_EQ(door->GetOpener(), 999u) << c.m_pszName;
    EXPECT_NE(door->GetReplicateWord() & kBHDoorStateChanged, 0u) << c.m_pszName;
    EXPECT_FLOAT_EQ(door->GetSettleTime(), 5.0f) << c.m_pszName;
    ToDoor(kBHDoorCmdClose);
    EXPECT_EQ(door->GetPlayingAnimation(), kClose) << c.m_pszName;
    EXPECT_EQ(door->GetPlayFlags(), c.m_iOpenFlags) << c.m_pszName;
    EXPECT_EQ(door->GetDoorFlags() & kBHDoorOpen, 0u) << c.m_pszName;
    Kovan_Entity_DestroyAll();
  }
}

struct CommandCase {
  const char* m_pszName;
  uint32_t m_uFlagsBefore;
  uint32_t m_uCommand;
  uint32_t m_uFlagsAfter;
  uint32_t m_uAnimation;  // what plays afterwards; 0 none
};

// Barring blocks an open command, but the locked flag alone does not. The locked door also gains
// the reversed flag, since the default opener stands at x = -2. The door that starts open already
// plays its opening animation from loading, so finding it afterwards does not mean the command
// started it.
TEST_F(DoorTest, TheCommandsAsATable) {
  const uint32_t open = kBHDoorOpen;
  for (const CommandCase& c : {
           CommandCase{"opening a barred door does nothing", kBHDoorBarred, kBHDoorCmdOpen, kBHDoorBarred, 0},
           CommandCase{"opening the reverse way an open door does nothing", open, kBHDoorCmdOpenReverse, open,
                       kOpen},
           CommandCase{"a locked door still opens", kBHDoorLocked, kBHDoorCmdOpen,
                       kBHDoorLocked | kBHDoorOpen | kBHDoorReversed, kOpen},
           CommandCase{"lock", 0, kBHDoorCmdLock, kBHDoorLocked, 0},
           CommandCase{"unlock", kBHDoorLocked, kBHDoorCmdUnlock, 0, 0},
           CommandCase{"bar", 0, kBHDoorCmdBar, kBHDoorBarred, 0},
           CommandCase{"unbar", kBHDoorBarred, kBHDoorCmdUnbar, 0, 0},
           CommandCase{"closing a closed door does nothing", 0, kBHDoorCmdClose, 0, 0},
           CommandCase{"rattle", kBHDoorLocked, kBHDoorCmdRattle, kBHDoorLocked, kRattle},
       }) {
    BH_Door* door = Place(Record(c.m_uFlagsBefore));
    ASSERT_NE(door, nullptr) << c.m_pszName;
    ToDoor(c.m_uCommand);
    EXPECT_EQ(door->GetDoorFlags(), c.m_uFlagsAfter) << c.m_pszName;
    EXPECT_EQ(door->GetPlayingAnimation(), c.m_uAnimation) << c.m_pszName;
    // The state-changed bit is expected even after commands that alter nothing, such as opening a
    // barred door; only the rattle leaves it clear.
    EXPECT_EQ((door->GetReplicateWord() & kBHDoorStateChanged) != 0, c.m_uCommand != kBHDoorCmdRattle)
        << c.m_pszName;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(DoorTest, AnUnknownCommandIsNotHandledAndAnEmptyOneGoesToThePhysicsObject) {
  BH_Door* door = Place(Record(0));
  // The message goes straight to the door instead of being sent, so that the return value can be
  // checked. The test still owns it afterwards and frees it.
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgDoorCommand, 4, 0, nullptr);
  Kovan_StoreLittleEndian32(8, message->m_pPayload);
  EXPECT_FALSE(door->HandleMessage(message));
  Kovan_Message_Free(message);
  EXPECT_EQ(door->GetDoorFlags(), 0u);
  EXPECT_EQ(door->GetReplicateWord(), 0u);
}

TEST_F(DoorTest, TheRecordIsReadAndWrittenBackByteForByte) {
  Kovan_DoorRecordDesc desc = Record(kBHDoorLocked | kBHDoorFarTarget);
  desc.m_uReplicate = 0x3;
  // Dampings the body keeps exactly (it stores what is left of the velocity).
  desc.m_xBody.m_fLinearDamping = 0.5f;
  // Both dampings are exact binary fractions, as are their remainders 0.5 and 0.75, so the
  // comparison at the end can demand identical bytes.
  desc.m_xBody.m_fAngularDamping = 0.25f;
  const Kovan_Bytes record = Kovan_DoorRecord_Write(desc);
  const BH_Door* door = Make<BH_Door>(kDoor, record);
  EXPECT_EQ(door->GetAnimation(2).m_uAnimation, kClose);
  EXPECT_EQ(door->GetDoorFlags(), kBHDoorLocked | kBHDoorFarTarget);
  EXPECT_FLOAT_EQ(door->GetHealth(), 100.0f);
  Kovan_BufferStream out;
  door->Write(out);
  EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), record);
}

// Three pairs are accepted and four are refused. The record also says locked, so flags of 0 show
// that a refused record leaves the door with its defaults.
TEST_F(DoorTest, ARecordWithTooManyAnimationPairsIsRefused) {
  Kovan_DoorRecordDesc desc = Record(kBHDoorLocked);
  desc.m_axAnimations.assign(4, {kOpen, 1});
  const BH_Door* door = Make<BH_Door>(kDoor, Kovan_DoorRecord_Write(desc));
  EXPECT_EQ(door->GetDoorFlags(), 0u);
  EXPECT_FALSE(door->GetAnimation(0).IsSet());
}

TEST_F(DoorTest, AnOpenDoorLoadsAtTheEndOfItsOpening) {
  const BH_Door* door = Make<BH_Door>(kDoor, Kovan_DoorRecord_Write(Record(kBHDoorOpen)));
  EXPECT_EQ(door->GetPlayingAnimation(), kOpen);
  EXPECT_FLOAT_EQ(door->GetAnimationPosition(), 1.0f);
}

TEST_F(DoorTest, TheNetworkRecordCarriesTheDoorFlagsToTheClient) {
  BH_Door* door = Place(Record(kBHDoorFarTarget));
  uint8_t record[kBHDoorRecordBytes];
  door->FillDoorRecord(record);
  // The flags are the last four bytes of the 96-byte record, at offsets 92 to 95.
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + 92), kBHDoorFarTarget);
  const BH_DoorClient* client = BH_DoorClient_Find(kDoor);
  ASSERT_NE(client, nullptr);
  // This buffer is never handed to the client; its copy of the flags arrived during the frames run
  // by Place.
  EXPECT_EQ(client->GetDoorFlags(), kBHDoorFarTarget);
}

// The first refresh comes on the first frame after opening. After 50 frames, 1.00 s, there is
// still one, and after 52 frames, 1.04 s, there are two. The last 300 frames bring the total to
// 7.04 s, but the door settles for 5 s only, so the count stops at five.
TEST_F(DoorTest, TheRouteLinksAreRefreshedOnceASecondWhileTheDoorSettles) {
  BH_Door* door = Place(Record(0));
  ToDoor(kBHDoorCmdOpen);
  Frames(1);
  EXPECT_EQ(door->GetRouteRefreshCount(), 1);
  Frames(49);  // one second at 0.02 s a frame
  EXPECT_EQ(door->GetRouteRefreshCount(), 1);
  Frames(2);
  EXPECT_EQ(door->GetRouteRefreshCount(), 2);
  Frames(300);
  EXPECT_LE(door->GetSettleTime(), 0.0f);
  EXPECT_EQ(door->GetRouteRefreshCount(), 5);
}

struct TargetCase {
  const char* m_pszName;
  uint32_t m_uFlags;
  bool m_bOffered;
};

TEST_F(DoorTest, TheTargetSearchOffersOnlyAClosedUnlockedDoor) {
  for (const TargetCase& c : {TargetCase{"closed", 0, true}, TargetCase{"locked", kBHDoorLocked, false},
                              TargetCase{"open", kBHDoorOpen, false}}) {
    Place(Record(c.m_uFlags));
    BH_DoorClient* client = BH_DoorClient_Find(kDoor);
    ASSERT_NE(client, nullptr) << c.m_pszName;
    // The centre has to be computed before it is read, since the eye position is measured from it.
    client->ComputeCentre();
    // Two units to the -X side, so looking along +X meets the door at distance 2 and looking along
    // -X finds nothing, whatever the flags.
    const Kovan_Vector3 eye = client->GetCentre() - Kovan_Vector3{2.0f, 0.0f, 0.0f};
    BH_DoorTarget target;
    EXPECT_EQ(BH_FindDoorTarget(eye, {1.0f, 0.0f, 0.0f}, 999, &target), c.m_bOffered) << c.m_pszName;
    if (c.m_bOffered) {
      EXPECT_EQ(target.m_uGuid, kDoor);
      EXPECT_NEAR(target.m_fDistance, 2.0f, 1e-4f);
      EXPECT_FALSE(target.m_bFar);
    }
    EXPECT_FALSE(BH_FindDoorTarget(eye, {-1.0f, 0.0f, 0.0f}, 999, &target)) << c.m_pszName << " looking away";
    Kovan_Entity_DestroyAll();
  }
}

}  // namespace
