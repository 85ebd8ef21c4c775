#pragma once
// The server side's controller tree of a composite effect: one controller per group,
// counter and model of the definition tree, with the element paths of the client's tree.
// Groups map their parameters as the client's groups do (creating and releasing nothing);
// counters hold the value the game's hits count down; models hold the physics state last
// recorded for them. The tree's state travels in saves as records {u16 size, u16 version,
// path, key, kind} and their bytes: a counter's value (4 bytes, version 0), a model's
// position, orientation and velocities (52 bytes, version 1; version 0 keeps only the
// transform); a reader skips a record no controller claims by its size. A group writes
// its children's records, then its own physics state.
//
// On the machine that runs the server the entity hands each replicated physics object
// of its client object's tree to the controller at the object's path once a frame
// (TakePhysics): a model's own, or its group's for a model listed under the group's path.
// The recorded states are what the state messages carry to other machines.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_FXComposite_Definition.h"
#include "engine/fx/Kovan_FXComposite_Variation.h"

class Kovan_Physics_Object;
class Kovan_Stream;
class Kovan_FXComposite_GroupController;
class Kovan_FXComposite_CounterController;

struct Kovan_FXPhysicsState {
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  Kovan_Vector3 m_xLinear;
  Kovan_Vector3 m_xAngular;
};

// The physics state a group or model controller recorded, and its save record.
class Kovan_FXPhysicsRecord {
 public:
  // Position and orientation, and the velocities of a dynamic body that is awake (zeros
  // otherwise); true only when nothing was recorded before.
  bool Take(Kovan_Physics_Object& object);
  bool Get(Kovan_FXPhysicsState* state) const;
  void Set(const Kovan_FXPhysicsState& state);
  bool Has() const { return m_bHas; }
  // The record's bytes (version 1; version 0 keeps only the transform); false when the
  // record is shorter than its version needs.
  bool Read(Kovan_Stream& stream, uint16_t version, uint32_t size);
  void WriteBody(Kovan_Stream& stream) const;

 private:
  Kovan_FXPhysicsState m_xState;
  bool m_bHas = false;
};

class Kovan_FXComposite_ServerController {
 public:
  explicit Kovan_FXComposite_ServerController(const Kovan_FXComposite_ElementDef* definition)
      : m_pxDefinition(definition) {}
  virtual ~Kovan_FXComposite_ServerController() = default;
  Kovan_FXComposite_ServerController(const Kovan_FXComposite_ServerController&) = delete;
  Kovan_FXComposite_ServerController& operator=(const Kovan_FXComposite_ServerController&) = delete;

  // Sets the paths under this one; answers the counters of the tree.
  virtual int32_t Bind(int32_t path);
  virtual void SetParameters(const Kovan_FxParamList& list) { m_xList = list; }
  virtual Kovan_FXComposite_ServerController* FindByPath(int32_t path) { return path == 0 ? this : nullptr; }
  // The group at the path, or the group that holds the element there; null for a leaf.
  virtual Kovan_FXComposite_GroupController* FindCounterOwner(int32_t path) {
    (void)path;
    return nullptr;
  }
  // Takes a record of this controller's kind at this path (true), its bytes read.
  virtual bool ReadRecord(Kovan_Stream& stream, uint16_t version, uint32_t size) {
    (void)stream;
    (void)version;
    (void)size;
    return false;
  }
  virtual void WriteRecords(Kovan_Stream& stream) const { (void)stream; }
  // Records the object's state (groups and models); true only when none was recorded.
  virtual bool TakePhysics(Kovan_Physics_Object& object) {
    (void)object;
    return false;
  }
  // False when no state is recorded.
  virtual bool GetPhysicsState(Kovan_FXPhysicsState* state) const {
    (void)state;
    return false;
  }
  virtual void Visit(const std::function<void(Kovan_FXComposite_ServerController&)>& visit) { visit(*this); }

  uint32_t GetKind() const { return m_pxDefinition->m_uKind; }
  uint32_t GetKey() const { return m_pxDefinition->m_uKey; }
  const Kovan_FxParamList& GetParameters() const { return m_xList; }
  int32_t m_iPath = -1;

 protected:
  // The record header for this controller.
  void WriteHeader(Kovan_Stream& stream, uint16_t size, uint16_t version) const;
  // A recorded physics state as this controller's record (nothing without one).
  void WritePhysics(Kovan_Stream& stream, const Kovan_FXPhysicsRecord& record) const;

  const Kovan_FXComposite_ElementDef* m_pxDefinition;
  Kovan_FxParamList m_xList;
};

class Kovan_FXComposite_GroupController : public Kovan_FXComposite_ServerController {
 public:
  explicit Kovan_FXComposite_GroupController(const Kovan_FXComposite_GroupDef* definition);
  ~Kovan_FXComposite_GroupController() override;

  int32_t Bind(int32_t path) override;
  void SetParameters(const Kovan_FxParamList& list) override;
  Kovan_FXComposite_ServerController* FindByPath(int32_t path) override;
  Kovan_FXComposite_GroupController* FindCounterOwner(int32_t path) override;
  bool ReadRecord(Kovan_Stream& stream, uint16_t version, uint32_t size) override;
  void WriteRecords(Kovan_Stream& stream) const override;
  bool TakePhysics(Kovan_Physics_Object& object) override { return m_xPhysics.Take(object); }
  bool GetPhysicsState(Kovan_FXPhysicsState* state) const override { return m_xPhysics.Get(state); }
  void Visit(const std::function<void(Kovan_FXComposite_ServerController&)>& visit) override;

  // The group's counter child, null without one.
  Kovan_FXComposite_CounterController* Counter() const;
  const Kovan_FXComposite_GroupDef& GetGroupDef() const {
    return static_cast<const Kovan_FXComposite_GroupDef&>(*m_pxDefinition);
  }

 private:
  std::vector<Kovan_FXComposite_ServerController*> m_apxChildren;
  Kovan_FXPhysicsRecord m_xPhysics;
};

class Kovan_FXComposite_CounterController : public Kovan_FXComposite_ServerController {
 public:
  explicit Kovan_FXComposite_CounterController(const Kovan_FXComposite_FlatDef* definition);

  int32_t Bind(int32_t path) override;
  bool ReadRecord(Kovan_Stream& stream, uint16_t version, uint32_t size) override;
  void WriteRecords(Kovan_Stream& stream) const override;

  float Value() const { return m_fValue; }
  // Clamped to 0..maximum.
  void SetValue(float value);
  float Maximum() const;
  float Percent() const { return Kovan_FXComposite_CounterPercent(m_fValue, Maximum()); }

 private:
  float m_fValue;
};

class Kovan_FXComposite_ModelController : public Kovan_FXComposite_ServerController {
 public:
  using Kovan_FXComposite_ServerController::Kovan_FXComposite_ServerController;

  bool ReadRecord(Kovan_Stream& stream, uint16_t version, uint32_t size) override {
    return m_xPhysics.Read(stream, version, size);
  }
  void WriteRecords(Kovan_Stream& stream) const override;
  bool TakePhysics(Kovan_Physics_Object& object) override { return m_xPhysics.Take(object); }
  bool GetPhysicsState(Kovan_FXPhysicsState* state) const override { return m_xPhysics.Get(state); }
  void SetState(const Kovan_FXPhysicsState& state) { m_xPhysics.Set(state); }

 private:
  Kovan_FXPhysicsRecord m_xPhysics;
};

// The controller tree of a definition key (null when its root kind keeps no controller).
Kovan_FXComposite_ServerController* Kovan_FXComposite_CreateControllerTree(uint32_t key);
// The server controller creators of kinds 3 (group), 12 (counter) and 1 (model).
void* Kovan_FXComposite_NewGroupController(void* definition);
void* Kovan_FXComposite_NewCounterController(void* definition);
void* Kovan_FXComposite_NewModelController(void* definition);
// Reads a saved controller state into the tree (null: every record skipped); false when
// the state stops early (a record cut short).
bool Kovan_FXComposite_ReadControllerState(Kovan_Stream& stream, Kovan_FXComposite_ServerController* root);
void Kovan_FXComposite_WriteControllerState(Kovan_Stream& stream, const Kovan_FXComposite_ServerController* root);
