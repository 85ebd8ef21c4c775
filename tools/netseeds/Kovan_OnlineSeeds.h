#pragma once
// The seed corpora of the online fuzz targets, written with the lobby's own writers: TCP
// streams of every transport frame, lobby message lists for both sides, rejoins, party
// messages, and search result records with filters.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_OnlineSeeds_TcpFrames();
Kovan_SeedFiles Kovan_OnlineSeeds_LobbyMessages();
Kovan_SeedFiles Kovan_OnlineSeeds_SearchRecords();
// The party's leader taking join requests, statuses and closes; a member taking its
// leader's records, flags, removals, lobby and close.
Kovan_SeedFiles Kovan_OnlineSeeds_PartyMessages();
// Other members' records, then rejoins (one member twice, a stranger), a status and a
// close, for the host-change rejoin target.
Kovan_SeedFiles Kovan_OnlineSeeds_LobbyRejoins();
