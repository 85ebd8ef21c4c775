#pragma once
// Whether the machine's network access is up: one status number stepped once per frame
// and driven by the "NetLink" console commands, which the front end also calls. Here
// bringing the network up means starting the socket layer and loading the online
// statistics; the other statuses belong to platforms with online services.

#include <cstdint>

enum Kovan_NetLinkStatus : int32_t {
  kKovanNetLinkDisconnected = 0,
  kKovanNetLinkConnecting = 1,
  kKovanNetLinkConnected = 2,
  kKovanNetLinkConnectionFailed = 3,
  kKovanNetLinkDisconnecting = 4,
  kKovanNetLinkDropped = 6,
  kKovanNetLinkKicked = 12,
  kKovanNetLinkNotSignedIn = 13,
  kKovanNetLinkNoGuests = 14,
};

// "NetLink.Connect", "NetLink.Disconnect", "NetLink.ResetDroppedStatus" and the
// read-only variables "NetLink.Status", "NetLink.Type", "NetLink.WLANSwitchOff",
// "NetLink.Progress".
void Kovan_NetLink_RegisterConsole();
bool Kovan_NetLink_Connect(int32_t type);
bool Kovan_NetLink_Disconnect();
bool Kovan_NetLink_ResetDropped();
bool Kovan_NetLink_IsConnected();
bool Kovan_NetLink_CanConnect();
void Kovan_NetLink_SetResult(bool success, int32_t failureStatus);
// Once per frame.
void Kovan_NetLink_Step();
// Engine shutdown: a connected link is brought down.
void Kovan_NetLink_Shutdown();

int32_t Kovan_NetLink_GetStatus();
int32_t Kovan_NetLink_GetType();
// Back to disconnected with no socket start-up held (engine start and tests).
void Kovan_NetLink_ResetState();
// The connection's measured speed, compared with the host metric's thresholds x 1024. No
// platform here measures it, so it stays 0 (not measured) unless a test sets it.
uint32_t& Kovan_NetLink_MeasuredSpeed();
