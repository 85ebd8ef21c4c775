#pragma once
// The seed corpora of the online fuzz targets, written with the lobby's own writers: TCP
// streams of every transport frame, lobby message lists for both sides, and search
// result records with filters.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_OnlineSeeds_TcpFrames();
Kovan_SeedFiles Kovan_OnlineSeeds_LobbyMessages();
Kovan_SeedFiles Kovan_OnlineSeeds_SearchRecords();
