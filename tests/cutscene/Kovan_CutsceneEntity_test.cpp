#include "engine/cutscene/Kovan_CutsceneEntity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneClient.h"
#include "engine/cutscene/Kovan_CutsceneLifecycle.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "tests/cutscene/Kovan_CutsceneTestSupport.h"
#include "tests/world/Kovan_RecordingClient.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_CutsceneEntityRecordWriter.h"

namespace {

constexpr char kName[] = "Placed";
constexpr uint32_t kGuid = 100820;

const Kovan_EntityClientFactories kFactories = {nullptr, nullptr, &Kovan_CutsceneClient_Create};

// A single-player world with a half-second cutscene "Placed" loaded (a locator and
// nothing else) and the cutscene client factory installed.
class CutsceneEntityTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    Kovan_Cutscenes_Reset();
    Kovan_Cutscene_SetServices(&m_xServices);
    Kovan_Entity_SetClientFactories(&kFactories);
    auto cutscene = std::make_unique<Kovan_Cutscene>(kName);
    cutscene->SetDuration(0.5f);
    cutscene->SetFlags(kKovanCutsceneAutoplay);
    auto locator = std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, cutscene.get());
    locator->SetName("Loc");
    cutscene->AddActor(std::move(locator));
    m_pxCutscene = cutscene.get();
    ASSERT_TRUE(Kovan_CutsceneManager_Get().Add(cutscene.release()));
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_Entity_SetClientFactories(nullptr);
    Kovan_Cutscenes_Reset();
    Kovan_Cutscene_SetServices(nullptr);
    Kovan_WorldTest::TearDown();
  }

  static Kovan_CutsceneEntity* MakeEntity(uint32_t guid, const Kovan_CutsceneEntityRecordDesc& desc) {
    const Kovan_Bytes record = Kovan_CutsceneEntityRecord_Write(desc);
    Kovan_BufferStream stream(record.data(), record.size());
    Kovan_CutsceneEntity_Create(guid, stream);
    return dynamic_cast<Kovan_CutsceneEntity*>(Kovan_Entity_FindServer(guid));
  }
  static Kovan_CutsceneEntityRecordDesc Record(uint32_t flags) {
    Kovan_CutsceneEntityRecordDesc desc;
    desc.m_sName = kName;
    desc.m_uFlags = flags;
    return desc;
  }
  static void Send(uint16_t id, uint32_t guid, const std::vector<uint8_t>& payload) {
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(payload.size()), 0, nullptr);
    if (!payload.empty()) std::memcpy(message->m_pPayload, payload.data(), payload.size());
    message->m_uDestination = guid;
    message->m_uSource = kKovanGuidNone;
    Kovan_Message_Send(message, true, true);
  }

  Kovan_CutsceneTestServices m_xServices;
  Kovan_Cutscene* m_pxCutscene = nullptr;
};

std::vector<uint8_t> Word(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> Float(float value) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof(word));
  return Word(word);
}

struct TriggerCase {
  uint16_t m_uId;
  std::vector<uint8_t> m_xPayload;
  bool m_bLocked;
  uint16_t m_uToClient;  // 0: nothing reaches the client
};

// Play, stop and seek are what the lock holds back; the variant bits, the camera name
// and the announcement still pass on to the client object. A payload of the wrong
// length, or a name that does not end within it, is refused.
TEST_F(CutsceneEntityTest, ALockedCutsceneIgnoresPlayStopAndSeekButForwardsTheRest) {
  const TriggerCase cases[] = {
      {3, {}, true, 0},
      {4, {}, true, 0},
      {19, Float(0.25f), true, 0},
      {22, Word(2), true, 134},
      {23, Word(2), true, 134},
      {84, {'C', 'a', 'm', 0}, true, 84},
      {130, {}, true, 131},
      {3, {}, false, 132},
      {4, {}, false, 4},
      {19, Float(0.25f), false, 132},
      {19, {0, 0}, false, 0},
      {22, {1, 0}, false, 0},
      {84, {'C', 'a', 'm'}, false, 0},
  };
  uint32_t guid = kGuid;
  for (const TriggerCase& row : cases) {
    SCOPED_TRACE(testing::Message() << "message " << row.m_uId << (row.m_bLocked ? " locked" : ""));
    ++guid;
    MakeEntity(guid, Record(row.m_bLocked ? kKovanCutsceneEntityLocked : 0));
    auto* client = new Kovan_RecordingClient(guid);
    Send(row.m_uId, guid, row.m_xPayload);
    const std::vector<uint16_t> expected =
        row.m_uToClient != 0 ? std::vector<uint16_t>{row.m_uToClient} : std::vector<uint16_t>{};
    EXPECT_EQ(client->m_auIds, expected);
  }
}

// From another machine only the client object's own 4 (its cutscene ended there) is
// taken; a play request or a 4 from anyone else is refused.
TEST_F(CutsceneEntityTest, OtherMachinesReachTheEntityOnlyWithItsClientsEnd) {
  const struct {
    uint16_t m_uId;
    uint32_t m_uSource;
    bool m_bTaken;
  } cases[] = {{3, kKovanGuidNone, false}, {4, kKovanGuidNone, false}, {4, kGuid, true}};
  Kovan_CutsceneEntity* entity = MakeEntity(kGuid, Record(0));
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << "message " << row.m_uId << " from " << row.m_uSource);
    Kovan_Message* message = Kovan_Message_Alloc(row.m_uId, 0, 0, nullptr);
    message->m_uDestination = kGuid;
    message->m_uSource = row.m_uSource;
    message->m_iSenderMachine = 1;
    EXPECT_EQ(entity->HandleMessage(message), row.m_bTaken);
    Kovan_Message_Free(message);
  }
}

// Variant bit n is bit n - 1 of the mask the client is sent.
TEST_F(CutsceneEntityTest, VariantMessagesSetAndClearOneBit) {
  Kovan_CutsceneEntityRecordDesc desc = Record(0);
  desc.m_iMask = 0x1;
  Kovan_CutsceneEntity* entity = MakeEntity(kGuid, desc);
  Send(22, kGuid, Word(3));
  EXPECT_EQ(entity->GetActorMask(), 0x5);
  Send(23, kGuid, Word(1));
  EXPECT_EQ(entity->GetActorMask(), 0x4);
  Send(22, kGuid, Word(33));
  EXPECT_EQ(entity->GetActorMask(), 0x4);
}

// In one process the host's entity and its client object meet through the messages:
// the first frame update finds the autoplay flag, 132 makes the client object on
// demand, which plays the cutscene, and its end comes back as 4.
TEST_F(CutsceneEntityTest, AnAutoplayCutscenePlaysOnItsClientAndItsEndComesBack) {
  Kovan_CutsceneEntity* entity = MakeEntity(kGuid, Record(kKovanCutsceneEntityCheckAutoplay));
  ASSERT_NE(entity, nullptr);
  StepClock(0.1);
  Kovan_Entity_FrameStep();
  auto* client = dynamic_cast<Kovan_CutsceneClient*>(Kovan_Entity_FindClient(kGuid));
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->IsPlaying());
  EXPECT_TRUE(m_pxCutscene->IsPlaying());
  EXPECT_TRUE(entity->IsPlaying());
  for (int frame = 0; frame < 8 && m_pxCutscene->IsPlaying(); ++frame) {
    StepClock(0.1);
    Kovan_Entity_FrameStep();
  }
  EXPECT_FALSE(m_pxCutscene->IsPlaying());
  StepClock(0.1);
  Kovan_Entity_FrameStep();
  EXPECT_FALSE(client->IsPlaying());
  EXPECT_FALSE(entity->IsPlaying());
}

// Between levels the manager deletes its cutscenes; a client object still playing one
// then finds nothing to step or stop instead of a freed cutscene.
TEST_F(CutsceneEntityTest, AClientThatOutlivesItsCutsceneTouchesNothingFreed) {
  MakeEntity(kGuid, Record(kKovanCutsceneEntityCheckAutoplay));
  StepClock(0.1);
  Kovan_Entity_FrameStep();
  auto* client = dynamic_cast<Kovan_CutsceneClient*>(Kovan_Entity_FindClient(kGuid));
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(client->IsPlaying());
  Kovan_Cutscenes_Reset();
  EXPECT_EQ(client->GetCutscene(), nullptr);
  StepClock(0.1);
  Kovan_Entity_FrameStep();
  Kovan_Entity_DestroyAll();
}

// A record saved while playing resumes at its time: the first frame update (0.1 s on
// from the stored 0.3) asks the client to play from there, and the client's own update
// of that frame advances it by another 0.1 s.
TEST_F(CutsceneEntityTest, ARecordSavedWhilePlayingResumesAtItsTime) {
  m_pxCutscene->SetDuration(5.0f);
  Kovan_CutsceneEntityRecordDesc desc = Record(kKovanCutsceneEntityPlaying);
  desc.m_fTime = 0.3f;
  MakeEntity(kGuid, desc);
  StepClock(0.1);
  Kovan_Entity_FrameStep();
  EXPECT_TRUE(m_pxCutscene->IsPlaying());
  EXPECT_NEAR(m_pxCutscene->GetTime(), 0.5f, 1e-4f);
}

struct VersionCase {
  uint32_t m_uVersion;
  uint32_t m_uWrittenFlags;
  uint32_t m_uFlags;
  float m_fTime;
  int32_t m_iMask;
};

// What each version's record leaves: the flags from 1 (version 1 keeps only the
// autoplay check, 2 drops 0x4), the time from 4, the mask from 6 (5 writes one that is
// not taken). The writer's record is read to its last byte.
TEST_F(CutsceneEntityTest, EveryRecordVersionReadsItsFields) {
  const VersionCase cases[] = {
      {0, 0x6, 0x1, 0.0f, -1}, {1, 0x7, 0x1, 0.0f, -1}, {2, 0x6, 0x2, 0.0f, -1}, {3, 0x6, 0x6, 0.0f, -1},
      {4, 0x6, 0x6, 2.0f, -1}, {5, 0x6, 0x6, 2.0f, -1}, {6, 0x6, 0x6, 2.0f, 5},  {7, 0x6, 0x6, 2.0f, 5},
  };
  uint32_t guid = kGuid;
  for (const VersionCase& row : cases) {
    SCOPED_TRACE(row.m_uVersion);
    Kovan_CutsceneEntityRecordDesc desc = Record(row.m_uWrittenFlags);
    desc.m_uVersion = row.m_uVersion;
    desc.m_fTime = 2.0f;
    desc.m_iMask = 5;
    const Kovan_Bytes record = Kovan_CutsceneEntityRecord_Write(desc);
    Kovan_BufferStream stream(record.data(), record.size());
    auto* entity = new Kovan_CutsceneEntity(++guid);
    entity->Read(stream);
    EXPECT_EQ(stream.Tell(), static_cast<int64_t>(record.size()));
    EXPECT_EQ(entity->GetCutsceneFlags(), row.m_uFlags);
    EXPECT_EQ(entity->GetTime(), row.m_fTime);
    EXPECT_EQ(entity->GetActorMask(), row.m_iMask);
  }
}

// Written as version 7, read back the same, and the size told is the size written.
TEST_F(CutsceneEntityTest, TheWrittenRecordReadsBackWithItsToldSize) {
  Kovan_CutsceneEntityRecordDesc desc = Record(0x6);
  desc.m_iMask = 9;
  const Kovan_CutsceneEntity* entity = MakeEntity(kGuid, desc);
  Kovan_BufferStream out(256);
  entity->Write(out);
  EXPECT_EQ(static_cast<uint32_t>(out.Tell()), entity->GetWriteSize());
  Kovan_BufferStream in(out.GetData(), static_cast<size_t>(out.Tell()));
  auto* copy = new Kovan_CutsceneEntity(kGuid + 1);
  copy->Read(in);
  EXPECT_EQ(copy->GetName().TextOrEmpty(), std::string(kName));
  EXPECT_EQ(copy->GetCutsceneFlags(), 0x6u);
  EXPECT_EQ(copy->GetActorMask(), 9);
}

}  // namespace
