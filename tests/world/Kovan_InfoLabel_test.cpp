// Info labels: the level record at every version, the clients' 452-byte record, the
// server's player radius and start, and the client's view tests against a camera the
// test places, through the same client factory and routes the program uses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/types/Kovan_LevelTextTypes.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 1500;

// What the view link reports to the label code. The defaults look along +z from the origin, with
// nothing blocking sight and no player.
struct View {
  Kovan_Vector3 camera;
  Kovan_Vector3 forward{0.0f, 0.0f, 1.0f};
  bool clear = true;
  bool hasPlayer = false;
  Kovan_Vector3 player;
};

// One shared instance, because the link's lambdas capture nothing and need a place to read from.
// Tests change it between frames to move the camera or the player.
View& TheView() {
  static View view;
  return view;
}

float Dot(const Kovan_Vector3& a, const Kovan_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

const Kovan_InfoLabelViewLink kView{[](Kovan_Vector3* position, Kovan_Vector3* forward) {
                                      *position = TheView().camera;
                                      *forward = TheView().forward;
                                      return true;
                                    },
                                    [](const Kovan_Vector3& point, float* x, float* y) {
                                      // A point level with the camera or behind it has no screen
                                      // position. The rest is a plain shift without perspective,
                                      // so a point one unit above the camera's height lands at y
                                      // 201 whatever its depth.
                                      const Kovan_Vector3 offset = point - TheView().camera;
                                      if (Dot(offset, TheView().forward) <= 0.0f) return false;
                                      *x = 100.0f + offset.x;
                                      *y = 200.0f + offset.y;
                                      return true;
                                    },
                                    [](const Kovan_Vector3&) { return TheView().clear; },
                                    [](Kovan_Vector3* position) {
                                      *position = TheView().player;
                                      // The position is written either way; the result says
                                      // whether there is a player at all.
                                      return TheView().hasPlayer;
                                    }};

// Only the level text factory is filled in, as labels are the one kind of client these tests
// create.
const Kovan_EntityClientFactories kFactories{nullptr, &Kovan_LevelText_CreateClientFromRecord, nullptr};

class Kovan_InfoLabelTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    // Reset before the link is installed, so no test starts with the camera or player of the one
    // before.
    TheView() = View{};
    Kovan_InfoLabel_SetViewLink(&kView);
    Kovan_Entity_SetClientFactories(&kFactories);
    Kovan_InfoLabel_ResetQueue();
  }
  void TearDown() override {
    // Entities go first, while the factories and the view link are still installed, and the base
    // fixture is torn down last.
    Kovan_Entity_DestroyAll();
    Kovan_InfoLabel_ResetQueue();
    Kovan_Entity_SetClientFactories(nullptr);
    Kovan_InfoLabel_SetViewLink(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }

  static Kovan_InfoLabelEntity* Make(uint32_t guid, const Kovan_InfoLabelRecordDesc& record) {
    return Create<Kovan_InfoLabelEntity>(&Kovan_InfoLabelEntity_Create, guid,
                                         Kovan_InfoLabelRecord_Write(record));
  }

  // A started label announced to this machine's clients, as a stop and start do.
  static Kovan_InfoLabelClientEntity* MakeShown(uint32_t guid, const Kovan_InfoLabelRecordDesc& record) {
    Kovan_InfoLabelEntity* label = Make(guid, record);
    if (label == nullptr) return nullptr;
    label->SendToMachine(kKovanGuidNone, true);
    // A missing client and one of another type both give null, which the callers assert against.
    return dynamic_cast<Kovan_InfoLabelClientEntity*>(Kovan_Entity_FindClient(guid, true));
  }

  static std::vector<std::string> QueuedTexts() {
    std::vector<std::string> texts;
    for (const Kovan_LevelTextEntry& entry : Kovan_InfoLabel_Queue().GetEntries())
      texts.push_back(entry.m_sText);
    return texts;
  }

  // One frame: the queue the game would draw, then emptied as its draw does.
  static std::vector<std::string> FrameTexts(double seconds) {
    Frame(seconds);
    std::vector<std::string> texts = QueuedTexts();
    // Without this the texts would pile up: a label of three texts would count three in the first
    // frame and six in the second.
    Kovan_InfoLabel_ResetQueue();
    return texts;
  }

  // A label with a title and two lines, so a fully shown one queues three texts. Flags of 0 leave
  // every view test off, and each test adds the ones it needs.
  static Kovan_InfoLabelRecordDesc Placed(float z) {
    Kovan_InfoLabelRecordDesc record;
    record.m_afPosition[2] = z;
    record.m_sTitle = "Hall";
    record.m_asLines = {"Door", "Stairs"};
    record.m_uLabelFlags = 0;
    return record;
  }
};

TEST_F(Kovan_InfoLabelTest, EveryRecordVersionGivesTheLabelsFlagsTextsAndModel) {
  struct Case {
    int32_t version;
    uint32_t flagsWritten;
    uint32_t animation;
    uint32_t flagsRead;
  };
  // Versions below 13 carry no animation id; below 15 bit 4 follows the animation id.
  const Case cases[] = {
      {10, 0x1F, 7, 0x03}, {11, 0x07, 7, 0x07}, {12, 0x06, 7, 0x06},
      {13, 0x05, 7, 0x15}, {14, 0x19, 0, 0x09}, {15, 0x19, 0, 0x19},
  };
  // Version 13 writes 0x05 with animation 7 and reads 0x15, gaining bit 4; version 14 writes 0x19
  // without an animation and reads 0x09, losing it; version 15 keeps 0x19 as written. In version
  // 10 only the low two bits of 0x1F survive.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Kovan_InfoLabelRecordDesc record;
    record.m_iVersion = c.version;
    record.m_uLabelFlags = c.flagsWritten;
    record.m_uAnimationId = c.animation;
    record.m_uModelId = 0x1234;
    record.m_fRadius = 8.0f;
    record.m_sTitle = "Vault";
    // The blank middle line must keep its place, or "Three" would not be found at index 2.
    record.m_asLines = {"One", "", "Three"};
    // Labels from earlier rounds still exist, so the version is added to give each its own guid.
    Kovan_InfoLabelEntity* label = Make(kGuid + static_cast<uint32_t>(c.version), record);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabelFlags(), c.flagsRead);
    EXPECT_EQ(label->GetTitle(), "Vault");
    EXPECT_EQ(label->GetLine(2), "Three");
    const Kovan_InfoLabelRecord sent = label->BuildRecord();
    EXPECT_EQ(sent.m_uModelId, 0x1234u);
    // Up to version 12 the animation id is not in the bytes, so the 7 in the description is
    // expected to come back as 0.
    EXPECT_EQ(sent.m_uAnimationId, c.version > 12 ? c.animation : 0u);
    EXPECT_FLOAT_EQ(sent.m_fRadius, 8.0f);
  }
  // The current version is written back byte for byte.
  Kovan_InfoLabelRecordDesc current;
  current.m_uLabelFlags = 0x1B;
  // All eight lines are filled, so the comparison of bytes covers each line slot.
  current.m_asLines = {"a", "b", "c", "d", "e", "f", "g", "h"};
  Kovan_InfoLabelEntity* label = Make(kGuid, current);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(Written(*label), Kovan_InfoLabelRecord_Write(current));
}

TEST_F(Kovan_InfoLabelTest, TheClientsRecordIsLaidOutByteForByteWithItsTextsCutAndTerminated) {
  Kovan_InfoLabelRecordDesc record;
  record.m_sTitle = std::string(50, 'T');
  // One character over the limit of 40, the shortest text that has to be cut.
  record.m_asLines = {"first", std::string(41, 'L')};
  record.m_uModelId = 0xA1A2A3A4;
  // All five label bits are set. Moved to their display places they give 1 + 4 + 8 + 16 + 64 =
  // 0x5D, and started adds 0x20, which makes the 0x7D checked below.
  record.m_uLabelFlags = 0x1F;
  record.m_afPosition[0] = 2.0f;
  Kovan_InfoLabelEntity* label = Make(kGuid, record);
  ASSERT_NE(label, nullptr);
  uint8_t bytes[kKovanInfoLabelRecordSize];
  // A fill other than zero exposes bytes the encoder leaves unwritten, such as the three after the
  // last text.
  std::memset(bytes, 0xEE, sizeof(bytes));
  Kovan_InfoLabelRecord_Encode(label->BuildRecord(), bytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes), 0xA1A2A3A4u);
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 8), FloatWord(2.0f));
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 20), FloatWord(1.0f));  // the orientation's first entry
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 56), FloatWord(5.0f));
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 60), FloatWord(-1.0f));
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 64), FloatWord(255.0f));
  // Label bits 0 to 4 move to display bits 0, 2, 3, 4 and 6; started is bit 5.
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 76), 0x7Du);
  // Each text takes 41 bytes, 40 characters and a terminator. The title is at 80, the lines start
  // at 121 and 162, and the eighth at 408 ends at 449, leaving three zero bytes up to 452.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 80)), std::string(40, 'T'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 121)), "first");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 162)), std::string(40, 'L'));
  EXPECT_EQ(bytes[121 + 7 * 41], 0);
  EXPECT_EQ(bytes[449] | bytes[450] | bytes[451], 0);

  // A payload without terminators reads as texts of 40 characters; another length is refused.
  std::memset(bytes + 80, 'x', 369);
  Kovan_InfoLabelRecord decoded;
  // The 369 bytes overwritten are nine texts of 41, terminators included, so the decoder has to
  // end each text itself for strlen to stop at 40.
  ASSERT_TRUE(Kovan_InfoLabelRecord_Decode(bytes, kKovanInfoLabelRecordSize, &decoded));
  EXPECT_EQ(std::strlen(decoded.m_szTitle), 40u);
  EXPECT_EQ(std::strlen(decoded.m_aszLines[7]), 40u);
  EXPECT_FALSE(Kovan_InfoLabelRecord_Decode(bytes, kKovanInfoLabelRecordSize - 1, &decoded));
  EXPECT_EQ(Kovan_InfoLabelClientEntity_CreateFromMessage(nullptr), nullptr);
}

TEST_F(Kovan_InfoLabelTest, StartingAStoppedLabelMakesItsClientAndStoppingDeletesIt) {
  Kovan_InfoLabelRecordDesc record = Placed(5.0f);
  // A label created stopped has no client; the enable message further down is what brings one into
  // being.
  record.m_xTrigger.m_xStartable.m_bStarted = false;
  ASSERT_NE(Make(kGuid, record), nullptr);
  EXPECT_EQ(Kovan_Entity_FindClient(kGuid, true), nullptr);
  Send(kGuid, kKovanMsgEnable);
  auto* client = dynamic_cast<Kovan_InfoLabelClientEntity*>(Kovan_Entity_FindClient(kGuid, true));
  ASSERT_NE(client, nullptr);
  EXPECT_NE(client->GetRecord().m_uDisplayFlags & kKovanLabelShowStarted, 0u);
  EXPECT_EQ(std::string(client->GetRecord().m_aszLines[1]), "Stairs");
  EXPECT_EQ(Kovan_InfoLabel_ClientCount(), 1u);
  Send(kGuid, kKovanMsgDisable);
  // The client is looked for after a frame has run, not straight after the message that stops the
  // label.
  Frame(0.1);
  EXPECT_EQ(Kovan_Entity_FindClient(kGuid, true), nullptr);
  EXPECT_EQ(Kovan_InfoLabel_ClientCount(), 0u);
}

TEST_F(Kovan_InfoLabelTest, TheServerTriggersEveryFrameWhileThePlayerIsWithinItsRadius) {
  Kovan_InfoLabelRecordDesc record = Placed(0.0f);
  record.m_uLabelFlags = kKovanLabelRadiusTest;
  record.m_fRadius = 2.0f;
  record.m_xTrigger.m_auEvents[kKovanTriggerEventTriggered] = Event(200);
  record.m_xTrigger.m_auEvents[kKovanTriggerEventReleased] = Event(201);
  Kovan_InfoLabelEntity* label = Make(kGuid, record);
  ASSERT_NE(label, nullptr);
  Frame(0.1);
  EXPECT_TRUE(Fired().empty());  // no player yet
  TheView().hasPlayer = true;
  // One unit from the label, within the radius of 2. The server measures from the player, so the
  // camera does not matter in this test.
  TheView().player = {1.0f, 0.0f, 0.0f};
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{200, 200, 200}));
  // Three units away is outside the radius. Two frames follow but the release is expected once,
  // and the earlier 200s are absent because Fired holds what came since it was last read.
  TheView().player = {3.0f, 0.0f, 0.0f};
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{201}));
  EXPECT_EQ(label->GetLabelState(), 0u);
}

TEST_F(Kovan_InfoLabelTest, ALabelOfThreeSecondsSeenForFiveShowsThreeAndRestartsWhenSeenAgain) {
  Kovan_InfoLabelRecordDesc record = Placed(10.0f);
  record.m_fDuration = 3.0f;
  record.m_uLabelFlags = kKovanLabelLookAtTest;
  ASSERT_NE(MakeShown(kGuid, record), nullptr);
  // Counts the frames in which all three texts were queued. Forty frames of 0.125 make five
  // seconds; the 24th brings the count to three and is no longer shown, so 23 * 0.125 = 2.875. The
  // step is exact in binary, so the sum does not drift as it would with 0.1.
  auto secondsShown = [](int frames) {
    int shown = 0;
    for (int i = 0; i < frames; ++i) shown += FrameTexts(0.125).size() == 3 ? 1 : 0;
    return shown * 0.125;
  };
  // Five seconds in view: the frames until the third second is counted.
  EXPECT_DOUBLE_EQ(secondsShown(40), 2.875);
  // Looking away is what restarts the duration. Without these two frames the label would stay used
  // up and the last count would be 0.
  TheView().forward = {0.0f, 0.0f, -1.0f};
  EXPECT_DOUBLE_EQ(secondsShown(2), 0.0);
  TheView().forward = {0.0f, 0.0f, 1.0f};
  EXPECT_DOUBLE_EQ(secondsShown(40), 2.875);
}

TEST_F(Kovan_InfoLabelTest, TheViewTestsDecideWhatIsShown) {
  struct Case {
    const char* name;
    uint32_t flags;
    Kovan_Vector3 forward;
    float cameraZ;
    bool clear;
    std::vector<std::string> shown;
  };
  const std::vector<std::string> all = {"Hall", "Door", "Stairs"};
  // The label stands at z 5. A camera at -45 is 50 away, past the look limit of 40; at 0 it is 5
  // away and fails the radius test, and at 4 it is 1 away and passes. With the title always on, a
  // failed radius test removes just the lines, but a point behind the camera has no screen
  // position, so the title goes too.
  const Case cases[] = {
      {"no test", 0, {0, 0, 1}, 0.0f, true, all},
      {"looked at", kKovanLabelLookAtTest, {0, 0, 1}, 0.0f, true, all},
      {"looked past", kKovanLabelLookAtTest, {1, 0, 0}, 0.0f, true, {}},
      {"looked at from beyond 40", kKovanLabelLookAtTest, {0, 0, 1}, -45.0f, true, {}},
      {"outside the radius", kKovanLabelRadiusTest, {0, 0, 1}, 0.0f, true, {}},
      {"inside the radius", kKovanLabelRadiusTest, {0, 0, 1}, 4.0f, true, all},
      {"hidden by the level", kKovanLabelSightTest, {0, 0, 1}, 0.0f, false, {}},
      {"title always, in front",
       kKovanLabelAlwaysTitle | kKovanLabelRadiusTest,
       {0, 0, 1},
       0.0f,
       true,
       {"Hall"}},
      {"title always, behind", kKovanLabelAlwaysTitle | kKovanLabelRadiusTest, {0, 0, -1}, 0.0f, true, {}},
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kovan_InfoLabelRecordDesc record = Placed(5.0f);
    record.m_uLabelFlags = c.flags;
    ASSERT_NE(MakeShown(++guid, record), nullptr);
    TheView().forward = c.forward;
    TheView().camera = {0.0f, 0.0f, c.cameraZ};
    TheView().clear = c.clear;
    EXPECT_EQ(FrameTexts(0.1), c.shown);
    // The label is removed before the next case, whose frame would otherwise include its texts as
    // well.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(Kovan_InfoLabelTest, TextsSitBelowTheLabelOnTheirLinesInItsColourAndAFullQueueDropsTheRest) {
  Kovan_InfoLabelRecordDesc record = Placed(5.0f);
  record.m_afPosition[1] = 1.5f;
  record.m_afColour[0] = 255.0f;
  // Tells rounding from truncation: 127.6 becomes 128, or 0x80, where cutting it would give 0x7F.
  // With full alpha in the top byte the colour is 0xFFFF8000.
  record.m_afColour[1] = 127.6f;
  record.m_afColour[2] = 0.0f;
  ASSERT_NE(MakeShown(kGuid, record), nullptr);
  Frame(0.1);
  const std::vector<Kovan_LevelTextEntry>& entries = Kovan_InfoLabel_Queue().GetEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].m_iLine, kKovanInfoLabelTitleLine);
  EXPECT_EQ(entries[2].m_iLine, 1);
  EXPECT_FLOAT_EQ(entries[0].m_fX, 100.0f);
  EXPECT_FLOAT_EQ(entries[0].m_fY, 201.0f);  // the point half a unit below the label
  EXPECT_EQ(entries[0].m_uColour, 0xFFFF8000u);
  Kovan_InfoLabel_ResetQueue();

  // Fifteen labels of nine texts: the queue keeps the first 128 of the frame.
  Kovan_Entity_DestroyAll();
  record.m_asLines = {"1", "2", "3", "4", "5", "6", "7", "8"};
  // 15 * 9 = 135 texts, seven more than the queue takes.
  for (uint32_t i = 0; i < 15; ++i) ASSERT_NE(MakeShown(kGuid + 1 + i, record), nullptr);
  Frame(0.1);
  EXPECT_EQ(Kovan_InfoLabel_Queue().GetEntries().size(), kKovanInfoLabelQueueSize);
}

TEST_F(Kovan_InfoLabelTest, TheHostsClientTakesRecordsAndFlagsOnlyFromItsOwnMachine) {
  Kovan_InfoLabelClientEntity* client = MakeShown(kGuid, Placed(5.0f));
  ASSERT_NE(client, nullptr);
  Kovan_Message* flags = Kovan_Message_Alloc(122, 4, kKovanTypeInfoLabel, nullptr);
  ASSERT_NE(flags, nullptr);
  // A payload of zero would clear every display flag, the started one included, so it is plain
  // whether the message was applied.
  Kovan_StoreLittleEndian32(0, flags->m_pPayload);
  flags->m_iSenderMachine = 2;
  // A message from machine 2 is reported as handled, yet changes nothing.
  EXPECT_TRUE(client->HandleMessage(flags));
  EXPECT_NE(client->GetRecord().m_uDisplayFlags & kKovanLabelShowStarted, 0u);
  // The same message is used again with only the sender changed, so the different outcome is down
  // to the sender.
  flags->m_iSenderMachine = 0;
  client->HandleMessage(flags);
  EXPECT_EQ(client->GetRecord().m_uDisplayFlags, 0u);
  // HandleMessage was called directly and not through a route, so the message is still the test's
  // to free.
  Kovan_Message_Free(flags);
}

// The renderer's side of a label's model, as calls.
std::vector<std::string>& ModelCalls() {
  static std::vector<std::string> calls;
  return calls;
}

void NoteModel(const std::string& call) { ModelCalls().push_back(call); }

// Only the address is used; the callbacks ignore the handle they are given.
int g_iModel = 0;  // the handle's storage

// Each callback logs one line, and ids are logged in decimal: model 0x51 reads as 81 and animation
// 0x61 as 97.
const Kovan_InfoLabelModelLink kModels{
    []() -> void* {
      NoteModel("create");
      return &g_iModel;
    },
    [](void*, uint32_t shape) { NoteModel("shape " + std::to_string(shape)); },
    [](void*, uint32_t model, uint32_t animation, float) {
      NoteModel("animate " + std::to_string(model) + " " + std::to_string(animation));
    },
    [](void*, const Kovan_Vector3& position, const Kovan_Matrix33&) {
      NoteModel("place " + std::to_string(static_cast<int>(position.z)));
    },
    [](void*) { NoteModel("draw"); },
    [](void*) { NoteModel("destroy"); }};

// The record's model is made once, shaped or animated by display bit 6, placed at the
// label, drawn while the label is shown and not hidden, and destroyed with the label.
TEST_F(Kovan_InfoLabelTest, TheClientShowsTheRecordsModelShapedOrAnimatedWhileTheLabelIsShown) {
  Kovan_InfoLabel_SetModelLink(&kModels);
  struct Case {
    uint32_t model;
    uint32_t animation;
    std::vector<std::string> calls;
  };
  // Without a model nothing is called, not even destroy. An animation replaces the shape call
  // instead of adding to it.
  const Case cases[] = {
      {0, 0, {}},
      {0x51, 0, {"create", "shape 81", "place 9", "draw", "destroy"}},
      {0x51, 0x61, {"create", "animate 81 97", "place 9", "draw", "destroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    ModelCalls().clear();
    Kovan_InfoLabelRecordDesc record = Placed(9.0f);
    record.m_uModelId = c.model;
    record.m_uAnimationId = c.animation;
    // Placed leaves the label flags at 0, so bit 4 has to come from the reader: animation 0x61
    // sets it and leads to the animate call, 0 leaves it clear and leads to the shape call.
    record.m_iVersion = 14;  // bit 4 follows the animation id
    Kovan_InfoLabelClientEntity* client = MakeShown(kGuid, record);
    ASSERT_NE(client, nullptr);
    Kovan_Entity_RenderPass();
    // Two render passes run but one draw is expected, as the second finds the label hidden.
    client->SetHidden(1, true);
    Kovan_Entity_RenderPass();
    client->SetHidden(1, false);
    // Destroyed before the comparison, because the destroy call is the last one expected.
    Kovan_Entity_DestroyAll();
    EXPECT_EQ(ModelCalls(), c.calls);
  }
  // This fixture's TearDown clears the view link and the factories but not the model link, so the
  // test clears it here.
  Kovan_InfoLabel_SetModelLink(nullptr);
}

}  // namespace
