/*
 * Runs a table of states whose current index, requested index, count and pending flag share one
 * 32-bit word. RequestState only records a change; the next Update carries it out through Exit,
 * Enter and the new state's first Update, and tells the change listener in between. The frame
 * functions at the end bracket a state's drawing with the platform's frame and the common
 * overlays.
 */
#include "game/flow/BH_StateMachine.h"

#include <cstdio>

#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"

namespace {

constexpr uint32_t kPending = 1u;
// The largest count that fits the eight bits it has in the state word.
constexpr int32_t kMaxStates = 255;
// The game font every state frame ends with.
constexpr int32_t kStateFrameFont = 4;

BH_StateChangeListener g_pfnListener = nullptr;

const char* NameOf(const BH_State* state) { return state != nullptr ? state->GetName() : "(none)"; }

}  // namespace

void BH_State::Enter(int32_t) {}
void BH_State::Update() {}
void BH_State::Render() {}
void BH_State::Exit(int32_t) {}

void BH_StateMachine_SetChangeListener(BH_StateChangeListener listener) { g_pfnListener = listener; }

void BH_StateMachine_PrintChange(const char* machine, const char* from, const char* to) {
  std::printf("state: %s, %s, %s\n", machine, from, to);
  std::fflush(stdout);
}

// The word must be initialised before the table, whose size is read back from it; the members'
// declaration order ensures this. A count of 300 is clamped to 255, and a count of 4 gives the
// word 0x80000.
BH_StateMachine::BH_StateMachine(const char* name, int32_t count)
    : m_uStateWord(static_cast<uint32_t>(count < 0 ? 0 : (count > kMaxStates ? kMaxStates : count)) << 17),
      m_apxStates(std::make_unique<std::unique_ptr<BH_State>[]>(static_cast<size_t>(GetStateCount()))),
      m_pcName(name) {}

BH_StateMachine::~BH_StateMachine() = default;

bool BH_StateMachine::AddState(int32_t index, std::unique_ptr<BH_State> state) {
  if (index < 0 || index >= GetStateCount() || m_apxStates[index] != nullptr || state == nullptr) return false;
  state->m_pxOwner = this;
  m_apxStates[index] = std::move(state);
  return true;
}

bool BH_StateMachine::RequestState(int32_t index) {
  if (IsChangePending() || index < 0 || index >= GetStateCount()) return false;
  // With 4 states and state 1 current, requesting 3 turns 0x80002 into 0x80603. The current index
  // stays 1 until Update.
  m_uStateWord = (m_uStateWord & ~(0xFFu << 9)) | static_cast<uint32_t>(index) << 9 | kPending;
  return true;
}

BH_State* BH_StateMachine::GetState(int32_t index) const {
  return index >= 0 && index < GetStateCount() ? m_apxStates[index].get() : nullptr;
}

void BH_StateMachine::Update() {
  BH_State* toUpdate = nullptr;
  if (IsChangePending()) {
    const int32_t requested = GetRequestedIndex();
    const int32_t left = GetCurrentIndex();
    // The pending bit stays set through Exit and Enter, so a request made in either is refused.
    // The current index also remains the old one until both have returned.
    if (BH_State* old = GetState(left)) old->Exit(requested);
    BH_State* entered = GetState(requested);
    // The state left may have been the one whose Exit read the current index; Enter is
    // told the index as it stands after Exit.
    if (entered != nullptr) entered->Enter(GetCurrentIndex());
    m_fTimeInState = 0.0f;
    // Current index and pending bit change together, taking 0x80603 to 0x80606; the requested bits
    // keep their old value. From here a new request is accepted, so one made in the first Update
    // below waits for the next call.
    m_uStateWord = (m_uStateWord & ~(0xFFu << 1) & ~kPending) | static_cast<uint32_t>(requested) << 1;
    if (g_pfnListener != nullptr) g_pfnListener(m_pcName, NameOf(GetState(left)), NameOf(entered));
    BH_Game_NoteStateChange();
    toUpdate = entered;
  } else {
    // Time is added only on frames without a change, so a state's first Update sees zero.
    m_fTimeInState += BH_Seams_Get().m_pxPlatform->GetRealFrameTime();
    toUpdate = GetState(GetCurrentIndex());
  }
  if (toUpdate != nullptr) toUpdate->Update();
}

void BH_StateMachine::Render() {
  if (BH_State* state = GetState(GetCurrentIndex())) state->Render();
}

void BH_StateMachine::StopAtOnce() {
  RequestState(0);
  Update();
}

void BH_StateMachine::ResetToFirst() {
  // Keeps only the count: 0x80606 becomes 0x80000. The states themselves stay in the table.
  m_uStateWord &= 0xFFu << 17;
  m_fTimeInState = 0.0f;
}

void BH_StateFrame_Begin(bool) {
  // The view's visibility and texture streaming of a frame with the world are stepped by
  // the renderer's own frame begin.
  BH_Seams_Get().m_pxPlatform->BeginFrame();
}

void BH_StateFrame_End() {
  const BH_Seams& seams = BH_Seams_Get();
  if (!BH_Core_AreMenusLoading()) seams.m_pxRegistration->DrawMenuOverlay();
  if (!BH_Game_IsSinglePlayer()) seams.m_pxMultiplayer->DrawKillFeed();
  // Selected right before the console is drawn, so its text does not depend on the font the
  // state's render left current.
  seams.m_pxPlatform->SelectFont(BH_Game_GetFontSlot(kStateFrameFont));
  seams.m_pxPlatform->DrawConsole();
  seams.m_pxRegistration->DrawSaveIcon();
  seams.m_pxPlatform->EndFrame();
}

// A complete frame of its own, so it must not be called between Begin and End. The overlays of End
// are still drawn over the black.
void BH_StateFrame_DrawBlack() {
  BH_StateFrame_Begin(false);
  BH_Seams_Get().m_pxPlatform->DrawBlackQuad();
  BH_StateFrame_End();
}
