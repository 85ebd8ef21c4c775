// Switches (0x801F) from their level records, with their client made from the
// announcement: the version table (1 forces usable, 3 keeps the defaults), a use request
// toggling and firing the on event, a single-use switch becoming unusable and its client
// learning it, message 5 changing only the state, a use request whose wanted state the
// client already shows leaving it alone, the client's state animations (played for a
// user, at their end for level logic), the use move the user's character is asked to play,
// and the announcement's volumes and flags byte for byte.
#include <bit>
#include <cstring>
#include <vector>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_Human.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/objects/BH_Switch.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"

namespace {

constexpr uint32_t kGuid = 330000;

Kovan_SwitchRecordDesc Record(uint32_t version, uint32_t flags) {
  Kovan_SwitchRecordDesc desc;
  desc.m_uVersion = version;
  desc.m_xServer = BH_Test_ServerRecord(2.0f, 10.0f);
  desc.m_uOnEvent = 7;
  desc.m_uOffEvent = 8;
  desc.m_uFlags = flags;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 10; ++k) desc.m_aafVolumes[i][k] = static_cast<float>(10 * i + k);
  }
  return desc;
}

Kovan_Bytes Use(bool wanted, uint32_t user = 1000) {
  Kovan_ByteWriter out;
  out.U32(0).U32(user).U32(wanted ? 1 : 0);
  return out.Bytes();
}

class SwitchTest : public BH_ObjectsTest {
 protected:
  static BH_Switch* Place(const Kovan_SwitchRecordDesc& desc) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kGuid, kBHTypeSwitch, Kovan_SwitchRecord_Write(desc));
    Load(chunks.Finish());
    Frames(2);
    return BH_Switch_Find(kGuid);
  }
  static void ToSwitch(uint16_t id, const Kovan_Bytes& payload = {}) { Send(id, kGuid, 999, 0, payload); }
};

struct VersionCase {
  uint32_t m_uVersion;
  uint32_t m_uFlags;
  uint16_t m_uOnEvent;
  bool m_bUsable;
};

TEST_F(SwitchTest, TheVersionsReadTheirFields) {
  for (const VersionCase& c : {VersionCase{1, 0x0, 7, true}, VersionCase{2, 0x0, 7, false},
                               VersionCase{2, 0x101, 7, true}, VersionCase{3, 0x0, 0xFFFF, true}}) {
    const BH_Switch* object = Place(Record(c.m_uVersion, c.m_uFlags));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetOnEvent(), c.m_uOnEvent) << c.m_uVersion;
    EXPECT_EQ(object->IsUsable(), c.m_bUsable) << c.m_uVersion << " " << c.m_uFlags;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(SwitchTest, ASingleUseSwitchTurnedOnByAUseRequestBecomesUnusableAndItsClientLearnsIt) {
  BH_Switch* object = Place(Record(2, kBHSwitchSingleUse | kBHSwitchUsable));
  const BH_SwitchClient* client = BH_SwitchClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->IsUsable());
  ToSwitch(kBHMsgSwitchUse, Use(true));
  EXPECT_TRUE(object->IsOn());
  EXPECT_FALSE(object->IsUsable());
  EXPECT_TRUE(client->IsOn());
  EXPECT_FALSE(client->IsUsable());
}

TEST_F(SwitchTest, MessageFiveChangesOnlyTheState) {
  BH_Switch* object = Place(Record(2, kBHSwitchSingleUse | kBHSwitchUsable));
  const BH_SwitchClient* client = BH_SwitchClient_Find(kGuid);
  ToSwitch(5);
  EXPECT_TRUE(object->IsOn());
  EXPECT_TRUE(object->IsUsable());
  EXPECT_TRUE(client->IsOn());
  ToSwitch(16);
  EXPECT_FALSE(object->IsOn());
  EXPECT_FALSE(client->IsOn());
  ToSwitch(kBHMsgSwitchUnusable);
  EXPECT_FALSE(object->IsUsable());
  EXPECT_FALSE(client->IsUsable());
  ToSwitch(kBHMsgSwitchUsable);
  EXPECT_TRUE(client->IsUsable());
}

TEST_F(SwitchTest, AUseRequestWantingTheClientsStateLeavesTheClientAlone) {
  Place(Record(2, kBHSwitchUsable));
  BH_SwitchClient* client = BH_SwitchClient_Find(kGuid);
  const int toggles = client->GetToggleCount();
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSwitchUse, 12, kBHTypeSwitch, nullptr);
  const Kovan_Bytes off = Use(false);
  std::memcpy(message->m_pPayload, off.data(), off.size());
  EXPECT_TRUE(client->HandleMessage(message));
  Kovan_Message_Free(message);
  EXPECT_EQ(client->GetToggleCount(), toggles);
  EXPECT_FALSE(client->IsOn());
}

// A user's request plays the transition's animation; level logic (no user) shows the
// other state at once, its animation at its end; a switch without the keys plays nothing.
TEST_F(SwitchTest, TheClientPlaysTheTransitionsAnimationAtItsEndWhenNobodyUsesIt) {
  constexpr uint32_t kOn = 0x0A11, kOff = 0x0F11, kSet = 0x5E7;
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kSet;
  set.m_axEntries = {Kovan_PropertyEntry_Make(kBHSwitchOnAnimationKey, Kovan_PropertyVariant::FromHash(kOn)),
                     Kovan_PropertyEntry_Make(kBHSwitchOffAnimationKey, Kovan_PropertyVariant::FromHash(kOff))};
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kBHObjectCategory;
  category.m_axSets = {set};
  BH_Test_LoadProperties({category});
  Kovan_ModelRender_Install(&kKovanTestModelLink);
  Place(Record(2, kBHSwitchUsable));
  BH_SwitchClient* client = BH_SwitchClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  client->SetAnimationTimed(0x77, 0, 0, 0.0f, 1.0e9f);  // later than the records it took
  auto* model = dynamic_cast<Kovan_TestModelInstance*>(client->GetModelInstance());
  ASSERT_NE(model, nullptr);
  ToSwitch(kBHMsgSwitchUse, Use(true));
  EXPECT_TRUE(model->m_xCalls.empty()) << "no animations before the properties";
  client->ApplyProperties(*Kovan_PropertySet_Find(kBHObjectCategory, kSet));
  ToSwitch(kBHMsgSwitchUse, Use(false));
  ToSwitch(5);
  ASSERT_EQ(model->m_xCalls.size(), 2u);
  const Kovan_TestModelInstance::Call& used = model->m_xCalls[0];
  EXPECT_STREQ(used.m_pWhat, "Play");
  EXPECT_EQ(used.m_uAnimation, kOff);
  EXPECT_EQ(used.m_iFlags, kBHSwitchAnimationFlags);
  const Kovan_TestModelInstance::Call& scripted = model->m_xCalls[1];
  EXPECT_STREQ(scripted.m_pWhat, "PlayRange");
  EXPECT_EQ(scripted.m_uAnimation, kOn);
  EXPECT_FLOAT_EQ(scripted.m_fStart, 1.0f);
  EXPECT_TRUE(client->IsOn());
}

// A character this machine shows, keeping the move starts it is sent and answering as told.
class MoveRecordingCharacter : public BH_CharacterClient {
 public:
  MoveRecordingCharacter() : BH_CharacterClient(kBHTypeHuman) {}
  bool HandleMessage(Kovan_Message* message) override {
    if (message->m_uId != kKovanMsgStartMove) return BH_CharacterClient::HandleMessage(message);
    Kovan_MoveMessage move;
    if (Kovan_MoveMessage::Decode(message->m_pPayload, message->m_uLength, &move)) m_axStarts.push_back({move, message->m_uSource});
    return m_bAnswer;
  }
  struct Start {
    Kovan_MoveMessage m_xMove;
    uint32_t m_uSource;
  };
  std::vector<Start> m_axStarts;
  bool m_bAnswer = true;
};

// The client of a used switch asks the user's character, when it is here, to play the use
// move, and answers with the character's result; level logic and users elsewhere move nobody.
TEST_F(SwitchTest, TheClientAsksTheUsersCharacterToPlayTheUseMove) {
  constexpr uint32_t kUser = 1000, kElsewhere = 1001;
  struct Case {
    const char* what;
    bool wanted;
    uint32_t user;
    bool answer;
    size_t starts;
    bool handled;
  };
  const Case cases[] = {{"a user shown here", true, kUser, true, 1, true},
                        {"its character refusing", false, kUser, false, 1, false},
                        {"the state it shows already", false, kUser, true, 0, true},
                        {"level logic", true, 999, true, 0, true},
                        {"a user another machine shows", false, kElsewhere, true, 0, true}};
  Place(Record(2, kBHSwitchUsable));
  BH_SwitchClient* client = BH_SwitchClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  Kovan_Entity_SetPendingGuid(kUser);
  MoveRecordingCharacter character;
  ASSERT_EQ(BH_ClientCharacter_Find(kUser), &character);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character.m_axStarts.clear();
    character.m_bAnswer = c.answer;
    const int toggles = client->GetToggleCount();
    Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSwitchUse, kBHSwitchUseBytes, kBHTypeSwitch, nullptr);
    const Kovan_Bytes use = Use(c.wanted, c.user);
    std::memcpy(message->m_pPayload, use.data(), use.size());
    EXPECT_EQ(client->HandleMessage(message), c.handled);
    Kovan_Message_Free(message);
    EXPECT_EQ(client->IsOn(), c.wanted);
    EXPECT_EQ(client->GetToggleCount() - toggles, c.starts > 0 || c.user != kUser ? 1 : 0);
    ASSERT_EQ(character.m_axStarts.size(), c.starts);
    if (c.starts == 0) continue;
    EXPECT_EQ(character.m_axStarts[0].m_xMove.m_uMove, kBHSwitchUseMove);
    EXPECT_EQ(character.m_axStarts[0].m_xMove.m_uFlags, 0u);
    EXPECT_EQ(character.m_axStarts[0].m_uSource, kGuid);
  }
}

// The use move is the characters' probe: the user's own moves take the request and answer
// it, and the probe never becomes the move they play, so the user goes on as he was.
TEST_F(SwitchTest, TheUseMoveIsAProbeTheUsersMovesAnswerWithoutPlayingIt) {
  constexpr uint32_t kUser = 1000;
  Place(Record(2, kBHSwitchUsable));
  BH_SwitchClient* client = BH_SwitchClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  Kovan_Entity_SetPendingGuid(kUser);
  BH_CharacterClient character(kBHTypeHuman);
  ASSERT_NE(character.GetMoves(), nullptr);
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSwitchUse, kBHSwitchUseBytes, kBHTypeSwitch, nullptr);
  const Kovan_Bytes use = Use(true, kUser);
  std::memcpy(message->m_pPayload, use.data(), use.size());
  EXPECT_TRUE(client->HandleMessage(message));
  Kovan_Message_Free(message);
  EXPECT_TRUE(client->IsOn());
  EXPECT_EQ(character.GetMoves()->GetController().GetCurrentMove(), nullptr);
}

TEST_F(SwitchTest, AUseRequestWithoutItsPayloadIsRefused) {
  BH_Switch* object = Place(Record(2, kBHSwitchUsable));
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSwitchUse, 0, 0, nullptr);
  EXPECT_FALSE(object->HandleMessage(message));
  Kovan_Message_Free(message);
  EXPECT_FALSE(object->IsOn());
}

TEST_F(SwitchTest, TheAnnouncementCarriesTheVolumesAndFlags) {
  const BH_Switch* object = Place(Record(2, kBHSwitchUsable | kBHSwitchHasBox | kBHSwitchHasBoxB | 0x20));
  uint8_t record[kBHSwitchAnnounceBytes];
  object->FillAnnouncement(record);
  auto f = [&record](uint32_t offset) {
    return std::bit_cast<float>(Kovan_LoadLittleEndian32(record + offset));
  };
  EXPECT_FLOAT_EQ(f(92), 0.0f);
  EXPECT_FLOAT_EQ(f(116), 6.0f);   // the box's rotation x
  EXPECT_FLOAT_EQ(f(132), 0.0f);   // no oriented box A
  EXPECT_FLOAT_EQ(f(172), 20.0f);  // oriented box B's first vector
  EXPECT_FLOAT_EQ(f(208), 29.0f);  // and its rotation's w
  EXPECT_EQ(record[212] | (record[213] << 8), 0x1 | 0x4 | 0x10 | 0x20);
  const BH_SwitchClient* client = BH_SwitchClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->HasVolume(0));
  EXPECT_FALSE(client->HasVolume(1));
  EXPECT_FLOAT_EQ(client->GetVolume(2).m_xRotation.w, 29.0f);
  EXPECT_EQ(client->GetKeptBits(), 1u);
  EXPECT_TRUE(client->IsUsable());
}

TEST_F(SwitchTest, TheRecordIsWrittenBackByteForByte) {
  const Kovan_Bytes record = Kovan_SwitchRecord_Write(Record(2, kBHSwitchUsable | kBHSwitchHasBoxA));
  const BH_Switch* object = Make<BH_Switch>(kGuid, record);
  Kovan_BufferStream out;
  object->Write(out);
  EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), record);
}

}  // namespace
