// The shape trigger (type 78) and the shape volume (type 32): their records at every
// version, the trigger's shapes following a subject, its client-side relay, and the
// volume's per-frame test gate.

#include <vector>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world_types/Kovan_ShapeVolumeEntities.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/worldtypes/Kovan_ShapeVolumeRecordWriter.h"

namespace {

using Ids = std::vector<uint16_t>;

constexpr uint32_t kTriggerGuid = 100950;
constexpr uint32_t kSubjectGuid = 100951;
constexpr uint32_t kVolumeGuid = 100952;

// A trigger whose game-side subject is a point the test moves.
class ProbeTrigger : public Kovan_ShapeTriggerEntity {
 public:
  using Kovan_ShapeTriggerEntity::Kovan_ShapeTriggerEntity;
  // Replaces the trigger's own condition with a point test, so moving the probe between frames
  // decides what the trigger sees.
  bool Condition() override { return ContainsPoint(m_xProbe); }
  // Starts far outside the unit sphere the tests use, so an ordinary trigger stays quiet until the
  // probe is moved, while an inverted one fires at once.
  Kovan_Vector3 m_xProbe{100.0f, 0.0f, 0.0f};
};

class CountingVolume : public Kovan_ShapeVolumeEntity {
 public:
  using Kovan_ShapeVolumeEntity::Kovan_ShapeVolumeEntity;
  // Counts instead of testing, so the count shows how often the frame update got past its gate.
  void Test() override { ++m_iTests; }
  int m_iTests = 0;
};

// A world object standing at a point the test sets.
class PlacedSubject : public Kovan_PhysicsServerEntity {
 public:
  // The guid goes to Kovan_ServerEntity directly because that is a virtual base: the most derived
  // class has to initialise it, and a guid passed through the class between would be ignored.
  PlacedSubject(uint32_t guid, const Kovan_Vector3& at) : Kovan_ServerEntity(guid), m_xAt(at) {}
  Kovan_Vector3 GetPosition() const override { return m_xAt; }
  Kovan_Vector3 m_xAt;
};

// A client object of the trigger's guid that keeps the ids it is sent.
class RelayedClient : public Kovan_ClientEntity {
 public:
  explicit RelayedClient(uint32_t guid) : Kovan_Entity(guid) {}
  // Claims each message as handled and keeps the ids in order of arrival, so both the set and the
  // sequence can be compared.
  bool HandleMessage(Kovan_Message* message) override {
    m_auIds.push_back(message->m_uId);
    return true;
  }
  Ids m_auIds;
};

Kovan_ShapeDesc Sphere(const Kovan_Vector3& centre, float radius) {
  Kovan_ShapeDesc shape;
  shape.m_uKind = kKovanVolumeShapeSphere;
  shape.m_xPosition = centre;
  shape.m_fRadius = radius;
  return shape;
}

Kovan_ShapeDesc Box(const Kovan_Bounds& bounds) {
  Kovan_ShapeDesc shape;
  shape.m_uKind = kKovanVolumeShapeBox;
  shape.m_xBox = bounds;
  return shape;
}

// Reads a whole record into the entity and hands the entity back, so creation and reading fit in
// one expression. The position must equal the record's size: a reader that stops early raises no
// stream error and would otherwise go unnoticed.
template <typename Entity>
Entity* Read(Entity* entity, const Kovan_Bytes& record) {
  const uint8_t* cursor = record.data();
  Kovan_MemoryReadStream stream(&cursor, record.size());
  entity->Read(stream);
  EXPECT_FALSE(stream.IsInError());
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(record.size()));
  return entity;
}

// The stream writes through the same cursor type it reads with. The buffer is only scratch space,
// cut to the bytes written, so a record used here has to fit in 1024 bytes.
Kovan_Bytes Written(const Kovan_Entity& entity) {
  Kovan_Bytes written(1024);
  uint8_t* cursor = written.data();
  Kovan_MemoryReadStream stream(&cursor, written.size());
  entity.Write(stream);
  written.resize(static_cast<size_t>(stream.Tell()));
  return written;
}

class Kovan_ShapeVolumeEntitiesTest : public Kovan_WorldTypesTest {
 protected:
  // A unit sphere at the origin, not started, with events 900 to 904 in slots 0 to 4. As the tests
  // below show, slot 0 fires on start, 1 on stop, 2 on trigger, 3 on delete and 4 on release, so a
  // fired id names its cause.
  static Kovan_ShapeTriggerRecordDesc TriggerDesc(uint32_t flags) {
    Kovan_ShapeTriggerRecordDesc desc;
    desc.m_uShapeFlags = flags;
    desc.m_axShapes = {Sphere({0.0f, 0.0f, 0.0f}, 1.0f)};
    desc.m_xTrigger.m_xStartable.m_bStarted = false;
    for (uint16_t i = 0; i < 5; ++i) desc.m_xTrigger.m_auEvents[i] = Kovan_Test_LogicEvent(900 + i);
    return desc;
  }
};

TEST_F(Kovan_ShapeVolumeEntitiesTest, TheTriggerRecordReadsBothVersionsAndWritesVersionOne) {
  Kovan_ShapeTriggerRecordDesc desc = TriggerDesc(kKovanVolumeInvert);
  desc.m_uSubjectGuid = kSubjectGuid;
  desc.m_uSecondGuid = 4242;
  auto* trigger = Read(new ProbeTrigger(kTriggerGuid), Kovan_ShapeTriggerRecord_Write(desc));
  EXPECT_EQ(trigger->GetSecondGuid(), 4242u);
  EXPECT_EQ(trigger->GetShapes().GetCount(), 1u);
  // Writing must give back the very bytes that were read, which also covers fields without a check
  // of their own, such as the events and the flags.
  EXPECT_EQ(Written(*trigger), Kovan_ShapeTriggerRecord_Write(desc));
  EXPECT_EQ(Kovan_ShapeTrigger_Find(kTriggerGuid), trigger);

  desc.m_iVersion = 0;  // no second guid; the started byte is still there
  auto* old = Read(new ProbeTrigger(kTriggerGuid + 1), Kovan_ShapeTriggerRecord_Write(desc));
  // A version 0 record has no second guid to read, so the entity keeps 999 and not the 4242 still
  // in the description.
  EXPECT_EQ(old->GetSecondGuid(), 999u);
  EXPECT_EQ(old->GetSubjectGuid(), kSubjectGuid);
  EXPECT_EQ(old->GetShapes().GetCount(), 1u);
  delete old;
  // Deleting the trigger also takes it out of the lookup, so a later search gets null and no
  // dangling pointer.
  EXPECT_EQ(Kovan_ShapeTrigger_Find(kTriggerGuid + 1), nullptr);
}

TEST_F(Kovan_ShapeVolumeEntitiesTest, TheShapesFollowTheSubjectAndTheTriggerFiresAsABoxTriggerDoes) {
  new PlacedSubject(kSubjectGuid, {10.0f, 0.0f, 0.0f});
  Kovan_ShapeTriggerRecordDesc desc = TriggerDesc(kKovanVolumeStopOnRelease);
  desc.m_uSubjectGuid = kSubjectGuid;
  auto* trigger = Read(new ProbeTrigger(kTriggerGuid), Kovan_ShapeTriggerRecord_Write(desc));
  trigger->Start();
  trigger->m_xProbe = {10.5f, 0.0f, 0.0f};  // inside the sphere once it has moved to the subject
  trigger->FrameUpdate();
  // The sphere has moved from x = 0 to the subject's x = 10, and the probe at 10.5 lies 0.5 from
  // its centre, within the radius of 1. Both the start and the trigger event have fired by now.
  EXPECT_EQ(Kovan_Test_FiredEvents(), (Ids{900, 902}));
  trigger->m_xProbe = {0.0f, 0.0f, 0.0f};  // where the sphere stood
  trigger->FrameUpdate();
  // The probe is now 10 away from the moved sphere. Only the two new events are expected, because
  // each look at the fired events starts afresh after the last one.
  EXPECT_EQ(Kovan_Test_FiredEvents(), (Ids{904, 901})) << "released, then stopped by bit 1";
  EXPECT_FALSE(trigger->IsStarted());

  // Without a subject the shapes stay where they are and the test still runs.
  desc.m_uSubjectGuid = 999;
  // Replaces the flags instead of adding to them, so stopping on release is off for this second
  // trigger.
  desc.m_uShapeFlags = kKovanVolumeInvert;
  auto* still = Read(new ProbeTrigger(kTriggerGuid + 1), Kovan_ShapeTriggerRecord_Write(desc));
  still->Start();
  still->FrameUpdate();
  EXPECT_EQ(Kovan_Test_FiredEvents(), (Ids{900, 902})) << "inverted: the probe outside triggers";
}

TEST_F(Kovan_ShapeVolumeEntitiesTest, AClientSideTriggerOnlyRelaysToItsClientObject) {
  // Shares the trigger's guid, which is what ties the two sides together for the relay.
  auto* client = new RelayedClient(kTriggerGuid);
  auto* trigger =
      Read(new ProbeTrigger(kTriggerGuid), Kovan_ShapeTriggerRecord_Write(TriggerDesc(kKovanShapeTriggerClientSide)));
  EXPECT_FALSE(trigger->SavesServerOnly());
  trigger->Start();
  // The origin is the sphere's centre, so a trigger that ran its own test would fire 902 in the
  // next frame; the list below must not contain it.
  trigger->m_xProbe = {};
  trigger->FrameUpdate();
  Kovan_Message_Send(Kovan_WorldTest::Make(kKovanMsgDisable, kTriggerGuid), true, true);
  Kovan_Message_Send(Kovan_WorldTest::Make(kKovanMsgDelete, kTriggerGuid), true, true);
  EXPECT_EQ(Kovan_Test_FiredEvents(), (Ids{900, 901, 903})) << "never triggered by its own test";
  // The start reaches the client as an enable message, though the test sends only the disable and
  // the delete itself.
  EXPECT_EQ(client->m_auIds, (Ids{kKovanMsgEnable, kKovanMsgDisable, kKovanMsgDelete}));
}

TEST_F(Kovan_ShapeVolumeEntitiesTest, TheVolumeRecordOfEitherVersionAndItsMemoryFormAgree) {
  Kovan_ShapeVolumeRecordDesc desc;
  desc.m_iValue = 7;
  desc.m_fRange = 2.5f;
  desc.m_uVolumeFlags = 0xF;
  desc.m_axShapes = {Box({0, 2, 0, 2, 0, 2}), Box({5, 6, 5, 6, 5, 6})};
  auto* volume = Read(new CountingVolume(kVolumeGuid), Kovan_ShapeVolumeRecord_Write(desc));
  EXPECT_EQ(volume->GetValue(), 7);
  EXPECT_EQ(volume->GetVolumeFlags(), 0xFu);
  EXPECT_TRUE(volume->ContainsPoint({5.5f, 5.5f, 5.5f}));
  // Reaches into the first box between 1.5 and 2 on each axis without lying inside it, so a
  // partial overlap is enough.
  EXPECT_TRUE(volume->OverlapsBounds({1.5f, 3.0f, 1.5f, 3.0f, 1.5f, 3.0f}));
  // Lies in the gap between the boxes, past 2 and short of 5, so the shapes are tested one by one
  // and not as one enclosing bound.
  EXPECT_FALSE(volume->OverlapsBounds({3.0f, 4.0f, 3.0f, 4.0f, 3.0f, 4.0f}));
  const Kovan_Bytes written = Written(*volume);
  EXPECT_EQ(written, Kovan_ShapeVolumeRecord_Write(desc));
  Kovan_Bytes memory(volume->GetWriteSize());
  volume->WriteToMemory(memory.data(), static_cast<uint32_t>(memory.size()));
  EXPECT_EQ(memory, written);
  const uint8_t* cursor = memory.data();
  Kovan_MemoryReadStream stream(&cursor, memory.size());
  // The constructor that takes a stream must leave the same state as creating and then reading;
  // writing the copy out again proves it.
  const CountingVolume copy(kVolumeGuid + 1, stream);
  EXPECT_EQ(Written(copy), written);

  desc.m_iVersion = 0;  // boxes become oriented boxes, and bits 0 and 1 go
  auto* old = Read(new CountingVolume(kVolumeGuid + 2), Kovan_ShapeVolumeRecord_Write(desc));
  // 0xF without bits 0 and 1 is 0xC: bits 2 and 3 survive the old version.
  EXPECT_EQ(old->GetVolumeFlags(), 0xCu);
  EXPECT_EQ(old->GetShapes().GetCount(), 2u);
  EXPECT_TRUE(old->ContainsPoint({1.0f, 1.0f, 1.0f}));
}

TEST_F(Kovan_ShapeVolumeEntitiesTest, TheVolumeTestsEachFrameWhileStartedUnlessBitsZeroAndThreeAreSet) {
  struct Case {
    bool started;
    uint32_t flags;
    int tests;
  };
  // Either bit alone leaves the test running; only 0x9, which has both bit 0 and bit 3, stops it.
  // The second row shows that a stopped volume does not test even with no flags set.
  const Case cases[] = {{true, 0, 1}, {false, 0, 0}, {true, 1u << 0, 1}, {true, 1u << 3, 1}, {true, 0x9, 0}};
  uint32_t guid = kVolumeGuid;
  for (const Case& c : cases) {
    Kovan_ShapeVolumeRecordDesc desc;
    desc.m_xStartable.m_bStarted = c.started;
    desc.m_uVolumeFlags = c.flags;
    // Each case takes a new guid because the volumes of earlier cases are not deleted.
    auto* volume = Read(new CountingVolume(guid++), Kovan_ShapeVolumeRecord_Write(desc));
    volume->FrameUpdate();
    EXPECT_EQ(volume->m_iTests, c.tests) << c.started << " " << c.flags;
  }
  // This constructor needs no record: it takes the started state and one box.
  const CountingVolume boxed(false, {0, 1, 0, 1, 0, 1});
  EXPECT_FALSE(boxed.IsStarted());
  EXPECT_TRUE(boxed.ContainsPoint({0.5f, 0.5f, 0.5f}));
}

}  // namespace
