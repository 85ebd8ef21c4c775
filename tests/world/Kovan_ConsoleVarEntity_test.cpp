/*
 * Checks how level objects create, share and change a console variable. A server entity sends an
 * operation as a message, and its client object with the same guid applies it to the variable
 * found by name. A client object owns the variable only if it had to register it; ownership can
 * pass to code or to another level object. The last tests feed the server entity from a timer or a
 * counter and record the messages it sends through a game hook. Variable, hooks and recorded
 * messages are shared state, reset around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/types/Kovan_ConsoleVarEntity.h"
#include "engine/world/types/Kovan_CounterEntity.h"
#include "engine/world/types/Kovan_TimerEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 1200;
constexpr uint32_t kSecondGuid = 1201;
constexpr uint32_t kTimerGuid = 1300;
constexpr uint32_t kCounterGuid = 1301;
// The same name in both widths: registration takes the wide form, lookup the narrow one. The two
// must stay equal, or the tests look for a variable that nobody registered.
constexpr char kName[] = "Level.Test.Value";
constexpr char16_t kWideName[] = u"Level.Test.Value";

struct SentOp {
  float m_fValue;
  bool m_bReliable;
};

// Shared by the hook and the tests; SetUp empties it, so the counts belong to one test.
std::vector<SentOp>& SentOps() {
  static std::vector<SentOp> sent;
  return sent;
}

// Keeps the value and the reliable flag of each operation that decodes. Returning true for every
// message lets it travel on, so the variable still changes while its messages are being counted.
bool RecordOps(const Kovan_Message* message) {
  Kovan_ConsoleVarOp op;
  if (message->m_uId == kKovanMsgConsoleVarOp && Kovan_ConsoleVarOp_Decode(message, &op)) {
    SentOps().push_back({op.m_fValue, (message->m_uFlags & kKovanMessageReliable) != 0});
  }
  return true;
}

const Kovan_EntityGameHooks* RecordingHooks() {
  // Static, because the installer is given only a pointer to it. The hooks not set here stay null.
  static const Kovan_EntityGameHooks hooks = [] {
    Kovan_EntityGameHooks recording{};
    recording.AcceptEntityMessage = &RecordOps;
    return recording;
  }();
  return &hooks;
}

class Kovan_ConsoleVarEntityTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    // With this hook a registration from code can take over a name that a level object owns. The
    // first test depends on it.
    Kovan_Console_Hooks().varEntityRebind = &Kovan_ConsoleVarEntity_HandOver;
    SentOps().clear();
  }
  void TearDown() override {
    Kovan_LevelLogicTest::TearDown();
    // A test may have registered a variable whose storage was one of its own locals. Removing the
    // name here keeps the next test from finding a variable that points at dead storage.
    Kovan_Console_UnregisterVarByName(kWideName, false);
    Kovan_Console_ResetHooks();
  }

  static Kovan_ConsoleVarRecordDesc Record(int32_t type, uint32_t source = kKovanGuidNone, uint32_t flags = 0) {
    Kovan_ConsoleVarRecordDesc record;
    record.m_iVariableType = type;
    record.m_sName = kName;
    record.m_uSourceGuid = source;
    record.m_uFlags = flags;
    return record;
  }

  // Runs the record through the client's own reader, then looks the object up by guid. The bytes
  // live only for this call.
  static Kovan_ConsoleVarClientEntity* MakeClient(uint32_t guid, const Kovan_ConsoleVarRecordDesc& record) {
    const Kovan_Bytes bytes = Kovan_ConsoleVarRecord_Write(record);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    Kovan_ConsoleVarClientEntity_Create(guid, stream);
    return Kovan_ConsoleVarClient_Find(guid);
  }

  // The server entity and its client object, as the dispatcher makes them on a host.
  static Kovan_ConsoleVarEntity* MakeBoth(uint32_t guid, const Kovan_ConsoleVarRecordDesc& record) {
    // The client object comes first, so the variable exists and is bound before the server entity
    // is made.
    EXPECT_NE(MakeClient(guid, record), nullptr);
    return Create<Kovan_ConsoleVarEntity>(&Kovan_ConsoleVarEntity_Create, guid, Kovan_ConsoleVarRecord_Write(record));
  }

  static void SendOp(uint32_t guid, uint8_t operation, float value) {
    const Kovan_Bytes payload = Kovan_ConsoleVarOp_Write(operation, value);
    // The 8 bytes must match the size of the written operation, which is copied in whole below.
    Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgConsoleVarOp, 8, 0, nullptr);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_NE(message, nullptr);
    std::copy(payload.begin(), payload.end(), message->m_pPayload);
    message->m_uDestination = guid;
    message->m_uSource = kKovanGuidNone;
    Kovan_Message_Send(message, true, true);
  }

  static Kovan_Console_Var* Variable() { return Kovan_Console_FindVarA(kName); }
};

TEST_F(Kovan_ConsoleVarEntityTest, AMissingVariableIsRegisteredAtZeroAndCodeTakesItOverLater) {
  Kovan_ConsoleVarEntity* entity = MakeBoth(kGuid, Record(Kovan_Console_Var::Int));
  ASSERT_NE(entity, nullptr);
  ASSERT_NE(Variable(), nullptr);
  EXPECT_EQ(Kovan_Console_GetVarIntA(kName), 0);
  EXPECT_TRUE(Kovan_ConsoleVarClient_Find(kGuid)->IsOwner());
  // Operation 0 sets, so the variable registered at 0 becomes 4.
  SendOp(kGuid, 0, 4.0f);
  EXPECT_EQ(Kovan_Console_GetVarIntA(kName), 4);

  int32_t codeStorage = 9;
  // Registration succeeds because a level object owns the name. The code's storage and its value 9
  // replace the level's 4, and the client object stays bound without owning.
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(kWideName, &codeStorage, 0, 100, 0, 0));
  EXPECT_FALSE(Kovan_ConsoleVarClient_Find(kGuid)->IsOwner());
  EXPECT_EQ(Kovan_Console_GetVarIntA(kName), 9);
  SendOp(kGuid, 1, 3.0f);
  // Operation 1 adds: 9 + 3 = 12 lands in the code's own storage, so the level object now works on
  // the new variable.
  EXPECT_EQ(codeStorage, 12);

  // The level object goes; the code's variable stays.
  Kovan_Entity_DestroyAll();
  EXPECT_EQ(Kovan_Console_GetVarIntA(kName), 12);
}

TEST_F(Kovan_ConsoleVarEntityTest, CodeCannotTakeANameNoLevelObjectOwns) {
  int32_t first = 1;
  int32_t second = 2;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(kWideName, &first, 0, 10, 0, 0));
  // No level object owns the name here, so a second registration is refused as a duplicate.
  EXPECT_FALSE(Kovan_Console_RegisterIntVar(kWideName, &second, 0, 10, 0, 0));
  // A level object binding to the code's variable does not own it either.
  MakeClient(kGuid, Record(Kovan_Console_Var::Int));
  EXPECT_FALSE(Kovan_ConsoleVarClient_Find(kGuid)->IsOwner());
  EXPECT_FALSE(Kovan_Console_RegisterIntVar(kWideName, &second, 0, 10, 0, 0));
}

struct OperationCase {
  const char* m_pszWhat;
  int32_t m_iType;
  float m_fInitial;
  uint8_t m_uOperation;
  float m_fValue;
  float m_fExpected;
  // The wide default range keeps the limits out of the way in the rows that do not test them.
  float m_fMin = -1000.0f;
  float m_fMax = 1000.0f;
  bool m_bReadOnly = false;
  int32_t m_iAccess = 0;
};

// The variable's value as a float, whatever its type.
float ValueOf(const Kovan_Console_Var& variable) {
  // The default branch reads a float, so only bool, int and float variables may be passed in.
  switch (variable.type) {
    case Kovan_Console_Var::Bool:
      return *static_cast<const bool*>(variable.value) ? 1.0f : 0.0f;
    case Kovan_Console_Var::Int:
      return static_cast<float>(*static_cast<const int32_t*>(variable.value));
    default:
      return *static_cast<const float*>(variable.value);
  }
}

TEST_F(Kovan_ConsoleVarEntityTest, OperationsFollowTheVariablesTypeRangeAndAccess) {
  // Operations are 0 set, 1 add, 2 multiply, 3 toggle. An int multiplies first and rounds after: 5
  // times 0.5 is 2.5, which goes to the even 2. An add rounds its operand first, so 0.5 adds 0 and
  // 1.5 adds 2, giving 7. Results are then held to the range: 8 + 5 = 13 becomes 10.
  const OperationCase cases[] = {
      {"int times 0.5 rounds 2.5 to even", Kovan_Console_Var::Int, 5, 2, 0.5f, 2},
      {"int plus 0.5 rounds the operand to 0", Kovan_Console_Var::Int, 5, 1, 0.5f, 5},
      {"int plus 1.5 adds 2", Kovan_Console_Var::Int, 5, 1, 1.5f, 7},
      {"int set 3.5 gives 4", Kovan_Console_Var::Int, 0, 0, 3.5f, 4},
      {"int toggle of 7 gives 0", Kovan_Console_Var::Int, 7, 3, 0.0f, 0},
      {"int add held to the maximum", Kovan_Console_Var::Int, 8, 1, 5.0f, 10, 0, 10},
      {"int set held to the minimum", Kovan_Console_Var::Int, 8, 0, -50.0f, 0, 0, 10},
      {"float toggle of 0.25 gives 0", Kovan_Console_Var::Float, 0.25f, 3, 0.0f, 0},
      {"float toggle of 0 gives 1", Kovan_Console_Var::Float, 0, 3, 0.0f, 1},
      {"float times 1.5", Kovan_Console_Var::Float, 2, 2, 1.5f, 3},
      {"float set held to the maximum", Kovan_Console_Var::Float, 0, 0, 3.0f, 1, -1, 1},
      {"bool set from non-zero", Kovan_Console_Var::Bool, 0, 0, 0.5f, 1},
      {"bool toggle", Kovan_Console_Var::Bool, 1, 3, 0.0f, 0},
      {"bool add leaves it", Kovan_Console_Var::Bool, 0, 1, 1.0f, 0},
      {"operation 4 is ignored", Kovan_Console_Var::Int, 5, 4, 1.0f, 5},
      {"a read-only variable is left alone", Kovan_Console_Var::Int, 5, 0, 1.0f, 5, -1000, 1000, true},
      {"refused access leaves it alone", Kovan_Console_Var::Int, 5, 0, 1.0f, 5, -1000, 1000, false, 3},
  };
  // Refuses access for the whole table. The rows with access 0 change their variable all the same,
  // so the refusal shows only in the row with access 3.
  Kovan_Console_Hooks().isAccessGranted = [](int32_t, bool) { return false; };
  for (const OperationCase& test : cases) {
    SCOPED_TRACE(test.m_pszWhat);
    // One piece of storage serves each type. It lives for a single pass of the loop, so the
    // variable pointing at it must be gone before the pass ends.
    union {
      bool asBool;
      int32_t asInt;
      float asFloat;
    } storage{};
    Kovan_Console_VarDesc varDesc{&storage, {}, {}, test.m_iAccess};
    if (test.m_iType == Kovan_Console_Var::Float) {
      storage.asFloat = test.m_fInitial;
      varDesc.min.asFloat = test.m_fMin;
      varDesc.max.asFloat = test.m_fMax;
    } else if (test.m_iType == Kovan_Console_Var::Int) {
      storage.asInt = static_cast<int32_t>(test.m_fInitial);
      // Braces fill the first member of min and max, which suits the int limits; the float limits
      // above have to be set by name.
      varDesc = {&storage, {static_cast<int32_t>(test.m_fMin)}, {static_cast<int32_t>(test.m_fMax)}, test.m_iAccess};
    } else {
      storage.asBool = test.m_fInitial != 0.0f;
    }
    ASSERT_TRUE(Kovan_Console_RegisterVar(kWideName, test.m_iType, varDesc, 0, true));
    if (test.m_bReadOnly) Kovan_Console_SetVarReadOnly(kWideName);
    // The variable is already registered, so the level objects bind to it and do not own it.
    MakeBoth(kGuid, Record(test.m_iType));
    SendOp(kGuid, test.m_uOperation, test.m_fValue);
    EXPECT_EQ(ValueOf(*Variable()), test.m_fExpected);
    // The objects go before the variable they are bound to. Both must go, since the next row uses
    // the same guid and name.
    Kovan_Entity_DestroyAll();
    Kovan_Console_UnregisterVarByName(kWideName, false);
  }
}

TEST_F(Kovan_ConsoleVarEntityTest, OwnershipPassesToTheSecondObjectAndTheLastOneTakesTheVariable) {
  // The first object finds no variable and registers it, so it owns it; the second finds it there
  // and only binds.
  MakeClient(kGuid, Record(Kovan_Console_Var::Float));
  Kovan_ConsoleVarClientEntity* second = MakeClient(kSecondGuid, Record(Kovan_Console_Var::Float));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Kovan_ConsoleVarClient_Find(kGuid)->IsOwner());
  EXPECT_FALSE(second->IsOwner());
  Kovan_ConsoleVarClient_Find(kGuid)->ApplyOperation({0, 2.5f});

  // Deleting the owner must not remove the variable while another object is bound. The second
  // object becomes owner and the value 2.5 is kept, so adding 1 gives 3.5.
  delete Kovan_ConsoleVarClient_Find(kGuid);
  ASSERT_NE(Variable(), nullptr);
  EXPECT_TRUE(second->IsOwner());
  EXPECT_EQ(Kovan_Console_GetVarFloatA(kName), 2.5f);
  second->ApplyOperation({1, 1.0f});
  EXPECT_EQ(Kovan_Console_GetVarFloatA(kName), 3.5f);

  // With no other object left to take it over, the variable goes with its owner.
  delete second;
  EXPECT_EQ(Variable(), nullptr);
}

TEST_F(Kovan_ConsoleVarEntityTest, RecordsOfEachVersionReadAndWriteBack) {
  Kovan_ConsoleVarRecordDesc old = Record(Kovan_Console_Var::Float, 55, 1);
  // Version 0 yields no source guid: the 55 given above comes back as none, while the variable
  // type is still read.
  old.m_iVersion = 0;
  Kovan_ConsoleVarEntity* entity = MakeBoth(kGuid, old);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetVariableType(), Kovan_Console_Var::Float);
  EXPECT_EQ(entity->GetSourceGuid(), kKovanGuidNone);

  delete entity;
  const Kovan_ConsoleVarRecordDesc current = Record(Kovan_Console_Var::Float, kTimerGuid, 1);
  entity = Create<Kovan_ConsoleVarEntity>(&Kovan_ConsoleVarEntity_Create, kGuid, Kovan_ConsoleVarRecord_Write(current));
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetSourceGuid(), kTimerGuid);
  EXPECT_EQ(entity->GetFlags(), 1u);
  // Compares byte for byte, so a field that is read but not written back, or written in another
  // order, fails here.
  EXPECT_EQ(Written(*entity), Kovan_ConsoleVarRecord_Write(current));
}

TEST_F(Kovan_ConsoleVarEntityTest, BadRecordsLeaveTheObjectUnbound) {
  Kovan_ConsoleVarRecordDesc tooLong = Record(Kovan_Console_Var::Int);
  // The largest 32-bit length, far beyond the bytes in the record. The reader must give up on the
  // name, leaving an object with no type and no variable.
  tooLong.m_iForcedNameLength = 0x7FFFFFFF;
  Kovan_ConsoleVarClientEntity* client = MakeClient(kGuid, tooLong);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetVariableType(), kKovanConsoleVarNone);
  EXPECT_EQ(Variable(), nullptr);

  Kovan_ConsoleVarRecordDesc noType = Record(kKovanConsoleVarNone);
  client = MakeClient(kSecondGuid, noType);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(Variable(), nullptr);
  // An operation on an unbound object has to do nothing; in particular it must not register the
  // variable.
  client->ApplyOperation({0, 1.0f});
  EXPECT_EQ(Variable(), nullptr);
}

TEST_F(Kovan_ConsoleVarEntityTest, ClientsTakeMessage88OnlyFromTheHost) {
  MakeClient(kGuid, Record(Kovan_Console_Var::Int));
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgConsoleVarOp, 8, kKovanTypeConsoleVar, nullptr);
  ASSERT_NE(message, nullptr);
  Kovan_ConsoleVarOp_Encode({0, 6.0f}, message->m_pPayload);
  // A sender other than machine 0 is refused: the message counts as handled, but the value stays
  // 0.
  message->m_iSenderMachine = 2;
  EXPECT_TRUE(Kovan_ConsoleVarClient_Find(kGuid)->HandleMessage(message));
  EXPECT_EQ(Kovan_Console_GetVarIntA(kName), 0);
  message->m_iSenderMachine = 0;
  // Now the sender is right but the payload is too short to hold an operation, so it is ignored as
  // well. Only the third try, with both right, sets 6.
  message->m_uLength = 4;
  Kovan_ConsoleVarClient_Find(kGuid)->HandleMessage(message);
  EXPECT_EQ(Kovan_Console_GetVarIntA(kName), 0);
  message->m_uLength = 8;
  Kovan_ConsoleVarClient_Find(kGuid)->HandleMessage(message);
  EXPECT_EQ(Kovan_Console_GetVarIntA(kName), 6);
  // The same message is handed over three times, so the handler does not take ownership and it is
  // freed once, here.
  Kovan_Message_Free(message);
}

TEST_F(Kovan_ConsoleVarEntityTest, ANetworkedTimerSendsAtMostTenUnreliableMessagesASecond) {
  // The session already running is ended so that a networked one can take its place.
  Kovan_Net_SessionEnd();
  StartSession(true, 1);
  Kovan_EntityGameHooks_Install(RecordingHooks());
  Kovan_TimerRecordDesc timer;
  // Ten seconds keep the timer running through the two seconds of frames below.
  timer.m_fDuration = 10.0f;
  timer.m_fRemaining = 10.0f;
  Create<Kovan_TimerEntity>(&Kovan_TimerEntity_Create, kTimerGuid, Kovan_TimerRecord_Write(timer));
  MakeBoth(kGuid, Record(Kovan_Console_Var::Float, kTimerGuid, kKovanConsoleVarElapsed));
  for (int frame = 0; frame < 100; ++frame) Frame(0.02);
  // 100 frames of 0.02 s make 2 s: twenty messages at ten a second, and one more for the first.
  // The lower bound shows that messages do keep coming.
  EXPECT_LE(SentOps().size(), 21u);
  EXPECT_GE(SentOps().size(), 15u);
  for (const SentOp& sent : SentOps()) EXPECT_FALSE(sent.m_bReliable);
  // The variable may lag the timer by a sending interval of 0.1 s, which the tolerance covers.
  EXPECT_NEAR(Kovan_Console_GetVarFloatA(kName), 2.0f, 0.15f);
}

TEST_F(Kovan_ConsoleVarEntityTest, ACounterSourceSendsEveryChangeReliably) {
  Kovan_EntityGameHooks_Install(RecordingHooks());
  Create<Kovan_CounterEntity>(&Kovan_CounterEntity_Create, kCounterGuid, Kovan_CounterRecord_Write({}));
  MakeBoth(kGuid, Record(Kovan_Console_Var::Int, kCounterGuid));
  Frame(0.02);
  // A frame in which the counter has not changed sends nothing.
  EXPECT_TRUE(SentOps().empty());
  for (int step = 0; step < 3; ++step) {
    Send(kCounterGuid, 5);
    // Frames of 0.001 s put all three changes well inside a tenth of a second, so a rate limit
    // like the timer's would lose some of them.
    Frame(0.001);
  }
  ASSERT_EQ(SentOps().size(), 3u);
  for (const SentOp& sent : SentOps()) EXPECT_TRUE(sent.m_bReliable);
  EXPECT_EQ(Kovan_Console_GetVarIntA(kName), 3);
}

}  // namespace
