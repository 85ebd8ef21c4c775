/*
 * Keeps one link status in g_link and moves it between disconnected, connecting and connected.
 * Connect requests only set the status and the online module's connect step, and
 * Kovan_NetLink_Step then does the work a little per frame until the statistics are loaded.
 * Console commands call the same public functions as other callers, and the console variables
 * point straight into g_link. The socket layer is started on connect and stopped on every way back
 * to disconnected.
 */
#include "engine/net/Kovan_NetLinkState.h"

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/net/Kovan_NetOnline.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

// The console holds addresses of these fields, so the one instance must stay in place for as long
// as the variables are registered.
struct LinkState {
  int32_t status = kKovanNetLinkDisconnected;
  int32_t type = 0;
  bool wlanSwitchOff = false;
  int32_t progress = 0;
  // True while one successful socket start-up is owed a cleanup.
  bool socketsStarted = false;
  uint32_t measuredSpeed = 0;
};

LinkState g_link;

// The flag keeps start-ups and cleanups paired: connecting again after a failed or dropped link
// finds it set and does not start a second time. A failed start-up leaves it false, so a later
// connect tries again.
void StartSockets() {
  if (!g_link.socketsStarted && Kovan_Wsa_Startup(kKovanWinsockVersion11) == 0) g_link.socketsStarted = true;
}

void StopSockets() {
  if (g_link.socketsStarted) Kovan_Wsa_Cleanup();
  g_link.socketsStarted = false;
}

// These four statuses are the ones that Kovan_NetLink_ResetDropped may clear.
bool IsDropped(int32_t status) {
  return status == kKovanNetLinkDropped || status == kKovanNetLinkKicked ||
         status == kKovanNetLinkNotSignedIn || status == kKovanNetLinkNoGuests;
}

// Without an argument the usage text is printed instead of connecting with a default type. That
// path returns true, while a real attempt returns what Kovan_NetLink_Connect reports.
bool ConnectCommand(int32_t value, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("initiate network startup with type (0 = internet, 1 = LAN)");
    return true;
  }
  return Kovan_NetLink_Connect(value);
}

bool DisconnectCommand(bool help) {
  if (help) {
    Kovan_Console_PrintfA("initiate network shutdown");
    return true;
  }
  return Kovan_NetLink_Disconnect();
}

bool ResetDroppedCommand(bool help) {
  if (help) {
    Kovan_Console_PrintfA("if connection state is 'dropped' change it to 'disconnected'");
    return true;
  }
  return Kovan_NetLink_ResetDropped();
}

void RegisterReadOnly(const char16_t* name, const char* help) {
  Kovan_Console_SetVarReadOnly(name);
  if (help != nullptr) Kovan_Console_SetVarHelp(name, help);
}

}  // namespace

void Kovan_NetLink_RegisterConsole() {
  Kovan_Console_RegisterCommandInt({u"NetLink.Connect", ConnectCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"NetLink.Disconnect", DisconnectCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"NetLink.ResetDroppedStatus", ResetDroppedCommand, 0, 0});
  // The variable reads g_link.status directly, so status changes need no extra notification to the
  // console.
  Kovan_Console_RegisterUIntVar(u"NetLink.Status", &g_link.status, 0, 14, 0, 0);
  RegisterReadOnly(
      u"NetLink.Status",
      "network link status: 0=discon,1=cncting,2=conn,3=connfail,4=dcncting,6=dropped,7=chk gspy,8=gspy "
      "unavail,9=gspy temp unavail,10=DNSfail,11=prntlctrl,12=connection kicked,13=no sign in,14=no guest "
      "accounts allowed");
  Kovan_Console_RegisterUIntVar(u"NetLink.Type", &g_link.type, 0, 1, 0, 0);
  RegisterReadOnly(u"NetLink.Type", "network link type: 0=internet/WiFi infrastructure,1=lan/WiFi AdHoc");
  Kovan_Console_RegisterBoolVar(u"NetLink.WLANSwitchOff", &g_link.wlanSwitchOff, 0, 0);
  RegisterReadOnly(u"NetLink.WLANSwitchOff", nullptr);
  Kovan_Console_RegisterIntVar(u"NetLink.Progress", &g_link.progress, 0, 100, 0, 0);
  RegisterReadOnly(u"NetLink.Progress",
                   "network link progress: progress of the current state, range = 0 -> 100");
}

// Connecting, connected and disconnecting all refuse, so a running attempt or a live link cannot
// be restarted over itself.
bool Kovan_NetLink_CanConnect() {
  const int32_t status = g_link.status;
  return status == kKovanNetLinkDisconnected || status == kKovanNetLinkConnectionFailed || status == 11 ||
         IsDropped(status);
}

// True means only that the attempt has begun. The type is checked before anything changes, so a
// refused call leaves status, type and sockets as they were.
bool Kovan_NetLink_Connect(int32_t type) {
  if (type != 0 && type != 1) {
    Kovan_Console_PrintfA("invalid netlink type");
    return false;
  }
  if (!Kovan_NetLink_CanConnect()) return false;
  g_link.type = type;
  StartSockets();
  // Step 1 is where Kovan_NetLink_Step begins; any value outside 1 to 3 would make the next step
  // report a failed connection.
  Kovan_Online_ConnectStep() = 1;
  g_link.status = kKovanNetLinkConnecting;
  return true;
}

// Only marks the link; the next Kovan_NetLink_Step stops the sockets and sets disconnected.
bool Kovan_NetLink_Disconnect() {
  if (g_link.status != kKovanNetLinkConnected) return false;
  g_link.status = kKovanNetLinkDisconnecting;
  return true;
}

// Finishes in this call rather than waiting for a frame step, so a new connect is possible as soon
// as it returns.
bool Kovan_NetLink_ResetDropped() {
  if (!IsDropped(g_link.status)) return false;
  g_link.status = kKovanNetLinkDisconnecting;
  StopSockets();
  g_link.status = kKovanNetLinkDisconnected;
  return true;
}

bool Kovan_NetLink_IsConnected() { return g_link.status == kKovanNetLinkConnected; }

// failureStatus is ignored on success and stored unchecked otherwise.
void Kovan_NetLink_SetResult(bool success, int32_t failureStatus) {
  g_link.status = success ? kKovanNetLinkConnected : failureStatus;
}

// A connect takes at least three calls: the first moves step 1 to 2, the second requests the
// statistics and moves to 3, and the third or a later one finds them loaded and sets connected.
void Kovan_NetLink_Step() {
  if (g_link.status == kKovanNetLinkDisconnecting) {
    StopSockets();
    g_link.status = kKovanNetLinkDisconnected;
    return;
  }
  if (g_link.status != kKovanNetLinkConnecting) return;
  // A reference into the online module's state, so assigning to step changes the shared value that
  // Kovan_NetLink_Connect set.
  int32_t& step = Kovan_Online_ConnectStep();
  switch (step) {
    case 1:
      step = 2;
      break;
    case 2:
      Kovan_Online_RequestStatisticsLoad();
      step = 3;
      break;
    case 3:
      if (Kovan_Online_IsStatisticsLoadDone()) {
        step = 0;
        Kovan_NetLink_SetResult(true, 0);
      }
      break;
    default:
      Kovan_NetLink_SetResult(false, kKovanNetLinkConnectionFailed);
      break;
  }
}

// Does the whole disconnect at once, because no further frame step has to follow. A link that is
// not connected is left untouched, its sockets included.
void Kovan_NetLink_Shutdown() {
  if (g_link.status != kKovanNetLinkConnected) return;
  g_link.status = kKovanNetLinkDisconnecting;
  StopSockets();
  g_link.status = kKovanNetLinkDisconnected;
}

int32_t Kovan_NetLink_GetStatus() { return g_link.status; }
int32_t Kovan_NetLink_GetType() { return g_link.type; }

uint32_t& Kovan_NetLink_MeasuredSpeed() { return g_link.measuredSpeed; }

// The sockets are stopped first, since overwriting g_link clears the flag that says a cleanup is
// due. Assigning in place keeps the console's pointers valid.
void Kovan_NetLink_ResetState() {
  StopSockets();
  g_link = LinkState();
  Kovan_Online_ConnectStep() = 0;
}
