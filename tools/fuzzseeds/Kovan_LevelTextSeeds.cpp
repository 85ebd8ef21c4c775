#include "tools/fuzzseeds/Kovan_LevelTextSeeds.h"

#include "tools/chunks/Kovan_BoxRegionWriter.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

enum Kind : uint8_t { kConsoleVar = 0, kDebugMessage = 1, kOperation = 2, kPlaylist = 3, kPlaylistMessage = 4 };

Kovan_Bytes Led(Kind kind, const Kovan_Bytes& bytes) {
  Kovan_Bytes led{kind};
  led.insert(led.end(), bytes.begin(), bytes.end());
  return led;
}

Kovan_OrientedBounds Box(float x, float half, float turn) {
  Kovan_OrientedBounds box;
  box.bounds = Kovan_Bounds::FromMinMax({x - half, -half, -half}, {x + half, half, half});
  if (turn != 0.0f) box.orientation = {0.0f, turn, 0.0f, 1.0f - turn};
  return box;
}

}  // namespace

Kovan_SeedFiles Kovan_LevelTextSeeds_Records() {
  Kovan_ConsoleVarRecordDesc timerDriven;
  timerDriven.m_iVariableType = 2;
  timerDriven.m_sName = "Fuzz.Level.Timer";
  timerDriven.m_uSourceGuid = 150000;
  timerDriven.m_uFlags = 1;
  Kovan_ConsoleVarRecordDesc oldInt;
  oldInt.m_iVersion = 0;
  oldInt.m_sName = "Fuzz.Level.Count";
  Kovan_DebugMessageRecordDesc message;
  message.m_fDelay = 0.1f;
  message.m_sText = "Fuzz message";
  Kovan_DebugMessageRecordDesc saved = message;
  saved.m_bShowing = true;
  saved.m_fDuration = -1.0f;
  Kovan_DebugMessageRecordDesc first = message;
  first.m_iVersion = 1;
  Kovan_PlaylistRecordDesc shuffled;
  shuffled.m_uEventHash = 0x6403;  // shuffle, chance 100
  shuffled.m_bOneShot = true;
  for (uint32_t track : {21u, 22u, 23u}) shuffled.m_axEntries.push_back({2, track, 0xFFFF, 0xFFFF, 1, true, true, 0.0f});
  shuffled.m_axSpeakers = {{5, 150001}};
  Kovan_PlaylistRecordDesc weighted;
  weighted.m_iVersion = 1;
  weighted.m_uEventHash = 0x6402;
  weighted.m_bRandomDelay = true;
  weighted.m_fDelayMaximum = 0.3f;
  for (uint8_t weight : {0, 3}) weighted.m_axEntries.push_back({1, 30u + weight, 0xFFFF, 0xFFFF, weight, true, true, 0.0f});
  return {{"console_var", Led(kConsoleVar, Kovan_ConsoleVarRecord_Write(timerDriven))},
          {"console_var_version0", Led(kConsoleVar, Kovan_ConsoleVarRecord_Write(oldInt))},
          {"debug_message", Led(kDebugMessage, Kovan_DebugMessageRecord_Write(message))},
          {"debug_message_showing", Led(kDebugMessage, Kovan_DebugMessageRecord_Write(saved))},
          {"debug_message_version1", Led(kDebugMessage, Kovan_DebugMessageRecord_Write(first))},
          {"operation_multiply", Led(kOperation, Kovan_ConsoleVarOp_Write(2, 0.5f))},
          {"operation_toggle", Led(kOperation, Kovan_ConsoleVarOp_Write(3, 0.0f))},
          {"playlist_shuffle", Led(kPlaylist, Kovan_PlaylistRecord_Write(shuffled))},
          {"playlist_weighted_old", Led(kPlaylist, Kovan_PlaylistRecord_Write(weighted))},
          {"playlist_enable", Led(kPlaylistMessage, {0, 12, 0, 0, 0, 0, 0, 0, 0})},
          {"playlist_stop", Led(kPlaylistMessage, {1, 1})},
          {"playlist_play", Led(kPlaylistMessage, {2, 13, 0, 0, 0})},
          {"playlist_ended", Led(kPlaylistMessage, {3, 0, 0, 0, 0})},
          {"playlist_ended_entry", Led(kPlaylistMessage, {3, 2, 0, 0, 0})}};
}

Kovan_SeedFiles Kovan_LevelTextSeeds_BoxRegionSets() {
  Kovan_BoxRegionDesc hall{1, 40, 1, {Box(0, 10, 0), Box(20, 5, 0.3f)}, "Hall", -1};
  Kovan_BoxRegionDesc room{1, 41, 0, {Box(0, 1, 0)}, "Room", -1};
  Kovan_BoxRegionDesc future{2, 42, 0, {Box(5, 1, 0)}, "Future", -1};
  const Kovan_BoxRegionSetDesc tree{{hall, room, future}, true};
  const Kovan_BoxRegionSetDesc flat{{hall, room}, false};
  return {{"tree", Kovan_BoxRegionSet_Write(tree)}, {"no_tree", Kovan_BoxRegionSet_Write(flat)}};
}
