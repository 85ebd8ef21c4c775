#pragma once
// The small machine the game's flow is built from: a fixed table of states, one current
// state, at most one change requested per frame and carried out by the next Update
// (Exit of the old state, Enter of the new one, then its Update in the same frame), and
// the real time spent in the current state. The three machines of the flow (core,
// connection, game) nest: a state of the outer machine holds the inner one and starts,
// updates, renders and stops it. Main thread only.
//
// The frame brackets of every state's render live here too: Begin (with or without the
// world's per-frame preparation), End (the overlays every frame carries, then present),
// and DrawBlack (a whole black frame).

#include <cstdint>
#include <memory>

class BH_StateMachine;

class BH_State {
 public:
  virtual ~BH_State() = default;
  // previous / next: the index of the state left or entered.
  virtual void Enter(int32_t previous);
  virtual void Update();
  virtual void Render();
  virtual void Exit(int32_t next);
  virtual const char* GetName() const = 0;

  BH_StateMachine* GetOwner() const { return m_pxOwner; }

 private:
  friend class BH_StateMachine;
  BH_StateMachine* m_pxOwner = nullptr;
};

// Told of every change a machine makes, after the new state's Enter: the machine's name,
// the names of the two states ("(none)" for an empty entry).
using BH_StateChangeListener = void (*)(const char* machine, const char* from, const char* to);
void BH_StateMachine_SetChangeListener(BH_StateChangeListener listener);
// The listener the program installs: one line "state: <machine>, <from>, <to>".
void BH_StateMachine_PrintChange(const char* machine, const char* from, const char* to);

class BH_StateMachine {
 public:
  // `count` states (0..255), every entry empty, current index 0, nothing pending.
  BH_StateMachine(const char* name, int32_t count);
  virtual ~BH_StateMachine();
  BH_StateMachine(const BH_StateMachine&) = delete;
  BH_StateMachine& operator=(const BH_StateMachine&) = delete;

  virtual void Start() {}
  // Carries out a pending change, or adds the real frame time to the time in state;
  // then updates the state that is current.
  virtual void Update();
  virtual void Stop() {}
  virtual void Render();

  // False (the state is destroyed) when the index is out of range or taken.
  bool AddState(int32_t index, std::unique_ptr<BH_State> state);
  // False when a change is already pending (also inside Exit and Enter) or the index is
  // out of range. Requesting the current index re-enters it.
  bool RequestState(int32_t index);

  int32_t GetCurrentIndex() const { return static_cast<int32_t>((m_uStateWord >> 1) & 0xFF); }
  int32_t GetRequestedIndex() const { return static_cast<int32_t>((m_uStateWord >> 9) & 0xFF); }
  int32_t GetStateCount() const { return static_cast<int32_t>((m_uStateWord >> 17) & 0xFF); }
  bool IsChangePending() const { return (m_uStateWord & 1u) != 0; }
  float GetTimeInState() const { return m_fTimeInState; }
  BH_State* GetState(int32_t index) const;
  const char* GetName() const { return m_pcName; }

 protected:
  // Stop of the inner machines: request 0, which holds no state, and update at once, so
  // the current state's Exit runs now and nothing is entered.
  void StopAtOnce();
  // Back to index 0 with nothing pending and no time in state; no Exit or Enter runs.
  void ResetToFirst();

 private:
  uint32_t m_uStateWord;  // bit 0 pending, 1-8 current, 9-16 requested, 17-24 count
  float m_fTimeInState = 0.0f;
  std::unique_ptr<std::unique_ptr<BH_State>[]> m_apxStates;
  const char* m_pcName;
};

// The frame brackets of a state's render.
void BH_StateFrame_Begin(bool withWorld);
void BH_StateFrame_End();
void BH_StateFrame_DrawBlack();
