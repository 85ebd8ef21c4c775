/*
 * Holds the four user slots in g_users and serves state, capability and motor calls from them.
 * Calls on a user pass through ConnectedUser, which turns an out-of-range or empty slot into the
 * not-connected answer. Test functions fill and empty the slots, while g_enabled is one switch
 * shared by all users.
 */
#include "platform/input/Kovan_PlatformXInput.h"

namespace {

struct User {
  Kovan_XInput_UserRecord record;
  Kovan_XInput_State state;
  bool rumbleCapable = false;
  // Motor changes still to be answered busy; each such answer uses one up.
  int32_t busyAnswers = 0;
};

User g_users[kKovanXInputUsers];
bool g_enabled = true;

User* ConnectedUser(uint32_t user) {
  if (user >= kKovanXInputUsers || !g_users[user].record.connected) return nullptr;
  return &g_users[user];
}

}  // namespace

uint32_t Kovan_XInput_GetState(uint32_t user, Kovan_XInput_State* state) {
  const User* slot = ConnectedUser(user);
  if (slot == nullptr || state == nullptr) return kKovanXInputNotConnected;
  // While disabled, a connected pad reads neutral, as the desktop API does.
  *state = g_enabled ? slot->state : Kovan_XInput_State{slot->state.packetNumber, {}};
  return kKovanXInputSuccess;
}

// The subtype is the gamepad bit of the flags, so flags of 0 still succeed but give subtype 0.
uint32_t Kovan_XInput_GetCapabilities(uint32_t user, uint32_t flags,
                                      Kovan_XInput_Capabilities* capabilities) {
  const User* slot = ConnectedUser(user);
  if (slot == nullptr || capabilities == nullptr) return kKovanXInputNotConnected;
  *capabilities = Kovan_XInput_Capabilities{};
  capabilities->type = 1;
  capabilities->subType = static_cast<uint8_t>(flags & kKovanXInputFlagGamepad);
  if (slot->rumbleCapable) capabilities->vibration = {0xFFFF, 0xFFFF};
  return kKovanXInputSuccess;
}

uint32_t Kovan_XInput_SetState(uint32_t user, const Kovan_XInput_Vibration* vibration) {
  User* slot = ConnectedUser(user);
  if (slot == nullptr || vibration == nullptr) return kKovanXInputNotConnected;
  // Counted before the busy check, so refused motor changes are included.
  ++slot->record.setStateCalls;
  if (slot->busyAnswers > 0) {
    --slot->busyAnswers;
    return kKovanXInputBusy;
  }
  slot->record.motors = *vibration;
  return kKovanXInputSuccess;
}

// Affects only what Kovan_XInput_GetState reports; stored gamepads and motor speeds stay, and
// motor changes are still accepted.
void Kovan_XInput_Enable(bool enable) { g_enabled = enable; }

bool Kovan_XInput_IsEnabled() { return g_enabled; }

int32_t Kovan_XInput_TestConnect(bool rumbleCapable) {
  for (uint32_t user = 0; user < kKovanXInputUsers; ++user) {
    if (g_users[user].record.connected) continue;
    // Starts from a fresh slot, so packet number, motors and busy count do not carry over from an
    // earlier pad.
    g_users[user] = User{};
    g_users[user].record.connected = true;
    g_users[user].rumbleCapable = rumbleCapable;
    return static_cast<int32_t>(user);
  }
  return -1;
}

void Kovan_XInput_TestDisconnect(uint32_t user) {
  if (user < kKovanXInputUsers) g_users[user] = User{};
}

void Kovan_XInput_TestSetGamepad(uint32_t user, const Kovan_XInput_Gamepad& gamepad) {
  User* slot = ConnectedUser(user);
  if (slot == nullptr) return;
  slot->state.gamepad = gamepad;
  // Advances on every call, even when the gamepad is unchanged.
  ++slot->state.packetNumber;
}

void Kovan_XInput_TestSetBusy(uint32_t user, int32_t answers) {
  if (User* slot = ConnectedUser(user)) slot->busyAnswers = answers;
}

// An empty slot gives a default record, because disconnecting clears it.
Kovan_XInput_UserRecord Kovan_XInput_TestGetUser(uint32_t user) {
  return user < kKovanXInputUsers ? g_users[user].record : Kovan_XInput_UserRecord{};
}

void Kovan_XInput_TestReset() {
  for (User& user : g_users) user = User{};
  g_enabled = true;
}
