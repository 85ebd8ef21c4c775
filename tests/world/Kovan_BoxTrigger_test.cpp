/*
 * Builds box triggers, camera volumes and count volumes from written records and checks what they
 * read back and which events they fire. A record goes from its description through the writer to
 * the entity's reader, then Frame and Send drive the entity. Fired gives the ids fired since it
 * was last called, so a call also clears the list for the next check.
 */
#include <gtest/gtest.h>

#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

using Ids = std::vector<uint16_t>;

constexpr uint32_t kGuid = 200000;

// A box trigger whose subject is a point the test moves.
class PointTrigger : public Kovan_BoxTriggerEntity {
 public:
  PointTrigger(uint32_t guid, Kovan_Stream& memory) : Kovan_BoxTriggerEntity(guid, memory) {}
  // Standing in for the trigger's own test of its subject, this lets a test cause an enter or a
  // leave just by moving m_xSubject between two frames.
  bool Condition() override { return ContainsPoint(m_xSubject); }
  Kovan_Vector3 m_xSubject;
};

class Kovan_BoxTriggerTest : public Kovan_LevelLogicTest {
 protected:
  // The record and its stream end with this call, so the trigger must take all it needs in its
  // constructor. The caller deletes the trigger before making another, since they share kGuid.
  PointTrigger* Make(const Kovan_BoxTriggerRecordDesc& desc) {
    const Kovan_Bytes record = Kovan_BoxTriggerRecord_Write(desc);
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    return new PointTrigger(kGuid, stream);
  }
  // The box spans 0 to 1 on each axis without rotation: 0.5 on each axis is inside, 5 outside. The
  // last digit of an event id is its slot: 902 on entering, 904 on leaving, 901 on stopping.
  static Kovan_BoxTriggerRecordDesc UnitBox(uint32_t flags) {
    Kovan_BoxTriggerRecordDesc desc;
    desc.m_uFlags = flags;
    desc.m_axBoxes = {{{0, 1, 0, 1, 0, 1}, {0, 0, 0, 1}}};
    desc.m_xTrigger.m_auEvents[2] = Event(902);
    desc.m_xTrigger.m_auEvents[4] = Event(904);
    desc.m_xTrigger.m_auEvents[1] = Event(901);
    return desc;
  }
};

TEST_F(Kovan_BoxTriggerTest, RecordVersionsReadTheirLayouts) {
  struct Case {
    int32_t version;
    uint32_t flagsRead;
    uint32_t subjectRead;
  };
  const uint32_t all = kKovanVolumeStopOnRelease | kKovanVolumeInvert;
  const Case cases[] = {
      {4, all, 4242},
      {3, kKovanVolumeStopOnRelease, 4242},  // no invert bit before 4
      {2, 0, 4242},                          // nor stop on release before 3
      {1, kKovanVolumeStopOnRelease, 4242},  // one box of bounds only
      {0, kKovanVolumeStopOnRelease, 999},   // and no subject guid
  };
  for (const Case& c : cases) {
    // The description asks for both flags and subject 4242 in each version, so a differing result
    // comes from the layout and the reader's defaults. Version 2 gives no flags, while 1 and 0
    // give stop on release.
    Kovan_BoxTriggerRecordDesc desc = UnitBox(all);
    desc.m_iVersion = c.version;
    desc.m_uSubjectGuid = 4242;
    PointTrigger* trigger = Make(desc);
    EXPECT_EQ(trigger->GetVolumeFlags(), c.flagsRead) << c.version;
    EXPECT_EQ(trigger->GetSubjectGuid(), c.subjectRead) << c.version;
    ASSERT_EQ(trigger->GetBoxes().size(), 1u) << c.version;
    EXPECT_TRUE(trigger->ContainsPoint({0.5f, 0.5f, 0.5f})) << c.version;
    // Version 1 has bounds only, so the reader must supply the unrotated orientation itself.
    EXPECT_FLOAT_EQ(trigger->GetBoxes()[0].orientation.w, 1.0f) << c.version;
    delete trigger;
  }
}

TEST_F(Kovan_BoxTriggerTest, EntersAndLeavesOnceEachAndInvertSwapsThem) {
  struct Case {
    uint32_t flags;
    Ids entering;
    Ids leaving;
    bool startedAfter;
  };
  const Case cases[] = {
      {0, {902}, {904}, true},
      {kKovanVolumeInvert, {904}, {902}, true},
      {kKovanVolumeStopOnRelease, {902}, {904, 901}, false},
  };
  for (const Case& c : cases) {
    PointTrigger* trigger = Make(UnitBox(c.flags));
    trigger->m_xSubject = {5, 5, 5};
    Frame(0.1);
    // Drops what the first frame outside fired. With invert, being outside already meets the
    // condition.
    Fired();
    trigger->m_xSubject = {0.5f, 0.5f, 0.5f};
    Frame(0.1);
    // A second frame in the same place shows that the event comes from the change and is not
    // repeated each frame.
    Frame(0.1);
    EXPECT_EQ(Fired(), c.entering) << c.flags;
    trigger->m_xSubject = {5, 5, 5};
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(Fired(), c.leaving) << c.flags;
    EXPECT_EQ(trigger->IsStarted(), c.startedAfter) << c.flags;
    delete trigger;
  }
}

TEST_F(Kovan_BoxTriggerTest, CameraVolumeRelaysStartAndStopOnlyAndSurvivesDelete) {
  Kovan_BoxTriggerRecordDesc desc = UnitBox(0);
  desc.m_bCameraWord = true;
  desc.m_xTrigger.m_xStartable.m_bStarted = false;
  // The start slot holds an event, so the empty list below shows that the volume fires none, not
  // that it had none to fire.
  desc.m_xTrigger.m_auEvents[0] = Event(900);
  auto* volume = Create<Kovan_CameraVolumeEntity>(&Kovan_CameraVolumeEntity_Create, kGuid,
                                                  Kovan_BoxTriggerRecord_Write(desc));
  ASSERT_NE(volume, nullptr);
  auto* client = new Kovan_TestClientEntity(kGuid);
  Send(kGuid, kKovanMsgEnable);
  EXPECT_EQ(client->m_iMessages, 1) << "start relayed to the client object";
  Send(kGuid, kKovanMsgDisable);
  EXPECT_EQ(client->m_iMessages, 2) << "and stop";
  EXPECT_EQ(Fired(), Ids{}) << "no server event";
  Send(kGuid, kKovanMsgEnable);
  Send(kGuid, kKovanMsgDelete);
  EXPECT_FALSE(volume->IsStarted());
  EXPECT_EQ(Kovan_Entity_FindServer(kGuid), volume) << "message 2 only stops it";
}

TEST_F(Kovan_BoxTriggerTest, CountVolumeLatchesOnTriggerAndReleasesNextFrame) {
  Kovan_CountVolumeRecordDesc desc;
  desc.m_xTrigger.m_auEvents[4] = Event(904);
  desc.m_auEvents = {Event(910), Event(911), Event(912), Event(913)};  // the fourth is skipped
  desc.m_uRiseStep = 5;
  desc.m_axBoxes = {{}};
  auto* volume = Create<Kovan_CountVolumeEntity>(&Kovan_CountVolumeEntity_Create, kGuid,
                                                 Kovan_CountVolumeRecord_Write(desc));
  ASSERT_NE(volume, nullptr);
  Frame(0.1);
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_EQ(Fired(), Ids{}) << "no value changed: nothing to fire";
  Frame(0.1);
  EXPECT_EQ(Fired(), Ids{904}) << "released the next frame";
  Frame(0.1);
  EXPECT_EQ(Fired(), Ids{});
  // The description has four event ids but the entity keeps three, which makes its record one
  // 16-bit id, 2 bytes, shorter.
  EXPECT_EQ(volume->GetWriteSize(), static_cast<uint32_t>(Kovan_CountVolumeRecord_Write(desc).size()) - 2)
      << "written with three event ids";
}

}  // namespace
