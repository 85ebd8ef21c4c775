#pragma once
// Type 74: a level owns or drives a console variable by name. On every machine a client
// object of the entity's guid binds to the variable of its name, or registers it with
// storage of its own (value 0) when no one has; code that registers the name later
// takes the variable over (Kovan_ConsoleVarEntity_HandOver, the console's rebind hook),
// and the level object keeps a copy. Of two objects of one name the first owns the
// variable; destroying it hands ownership to the other, the last one unregisters it.
//
// Changes travel as message 88 {u8 operation (0 set, 1 add, 2 multiply, 3 toggle), three
// reserved bytes, float value} from the server entity to its client objects, which apply
// them to whatever storage the variable has: ints round halves to even, results are held
// to the variable's range, read-only variables and refused access leave it alone. The
// server entity can copy a timer's (type 1) remaining or elapsed time every frame (at
// most ten unreliable messages a second in a networked game) or a counter's (type 13)
// value (every change, reliably). Both sides take 88 only from the host (or from this
// machine's own logic on the host).
//
// Record (version 1): version, server record, variable type (0 bool, 1 int, 2 float, -1
// none), name length n (terminator included) and n bytes, zeros to a multiple of 4 of the
// record, then (version 1) source guid (999 none) and flags (bit 0: a timer gives its
// elapsed time instead of the remaining time).

#include <cstdint>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/types/Kovan_StartableEntity.h"

struct Kovan_Console_VarDesc;

inline constexpr uint16_t kKovanTypeConsoleVar = 74;
inline constexpr uint16_t kKovanMsgConsoleVarOp = 88;
inline constexpr uint32_t kKovanConsoleVarOpSize = 8;
inline constexpr uint32_t kKovanConsoleVarElapsed = 1;
inline constexpr int32_t kKovanConsoleVarNone = -1;
inline constexpr float kKovanConsoleVarSendInterval = 0.1f;

enum class Kovan_ConsoleVarOperation : uint8_t { Set = 0, Add = 1, Multiply = 2, Toggle = 3 };

struct Kovan_ConsoleVarOp {
  uint8_t m_uOperation = 0;
  float m_fValue = 0.0f;
};
// The payload of a message 88; false unless it is exactly 8 bytes.
bool Kovan_ConsoleVarOp_Decode(const Kovan_Message* message, Kovan_ConsoleVarOp* op);
void Kovan_ConsoleVarOp_Encode(const Kovan_ConsoleVarOp& op, uint8_t* payload);

class Kovan_ConsoleVarEntity : public Kovan_WithoutMemoryRecord<Kovan_ServerEntity> {
 public:
  explicit Kovan_ConsoleVarEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsSaveable() const override { return true; }

  int32_t GetVariableType() const { return m_iVariableType; }
  uint32_t GetSourceGuid() const { return m_uSourceGuid; }
  uint32_t GetFlags() const { return m_uFlags; }

 private:
  void SetValue(float value);
  void SetValueInt(int32_t value);
  void SendSet(float value, bool immediate);

  int32_t m_iVariableType = kKovanConsoleVarNone;
  uint32_t m_uSourceGuid = kKovanGuidNone;
  uint32_t m_uFlags = 0;
  float m_fLastSendTime = 0.0f;
};

class Kovan_ConsoleVarClientEntity : public Kovan_ClientEntity {
 public:
  explicit Kovan_ConsoleVarClientEntity(uint32_t guid);
  ~Kovan_ConsoleVarClientEntity() override;
  Kovan_ConsoleVarClientEntity(const Kovan_ConsoleVarClientEntity&) = delete;
  Kovan_ConsoleVarClientEntity& operator=(const Kovan_ConsoleVarClientEntity&) = delete;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;

  void ApplyOperation(const Kovan_ConsoleVarOp& op);
  // Whether the variable already holds `value` as its type would store it.
  bool HoldsValue(float value) const;
  // Code registered the name: its storage takes over, this object keeps its copy.
  void GiveUpOwnership() { m_bOwner = false; }
  // The owner before it went: this object's value becomes the variable's storage.
  void TakeOver(const Kovan_ConsoleVarClientEntity& previous);

  const char* GetName() const { return m_pszName; }
  uint32_t GetNameHash() const { return m_uNameHash; }
  bool IsOwner() const { return m_bOwner; }
  int32_t GetVariableType() const { return m_iVariableType; }

 private:
  void Bind();
  void Unbind();
  void RegisterOwnVariable();
  void RefreshValue();

  char* m_pszName = nullptr;
  uint32_t m_uNameHash = 0;
  bool m_bOwner = false;
  int32_t m_iVariableType = kKovanConsoleVarNone;
  union {
    bool m_bValue;
    int32_t m_iValue;
    float m_fValue = 0.0f;
  };
  uint32_t m_uFlags = 0;
};

void Kovan_ConsoleVarEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_ConsoleVarClientEntity_Create(uint32_t guid, Kovan_Stream& record);
// The client object of the guid, or null.
Kovan_ConsoleVarClientEntity* Kovan_ConsoleVarClient_Find(uint32_t guid);
// The console's rebind hook: the object owning the named variable gives it up (the
// console then points the variable at the caller's storage); false when none owns it.
bool Kovan_ConsoleVarEntity_HandOver(const char16_t* name, int32_t type, const Kovan_Console_VarDesc& definition,
                                     int32_t scope);
