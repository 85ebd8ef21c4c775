#pragma once
// The platform calls of the lobby where a console service would sit. On this platform
// hosting a lobby session means answering the LAN host discovery in lobby mode with a
// session id of its own, and finding the host of a lobby's match means looking that
// session id up among the discovered hosts.

#include <cstdint>

// Hosting: the link opened, enumeration answered, a new session id written into the lobby.
void Kovan_LobbyPlatform_CreateSession();
// Hosting ended and any search for a host stopped.
void Kovan_LobbyPlatform_EndSession();
// Whether the engine session's host is known: at once on the lobby's host; elsewhere
// once discovery heard the lobby's session id (its address text then readable).
bool Kovan_LobbyPlatform_ResolveGameHost(char* addressText, int32_t capacity);
// Whether discovery heard the lobby's session id from its (new) host: its address and
// lobby port; until then the search goes on.
bool Kovan_LobbyPlatform_FindLobbyHost(uint32_t* address, uint16_t* port);
bool Kovan_LobbyPlatform_IsHostingSession();
