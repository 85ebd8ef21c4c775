/*
 * Builds two corpora in memory: level-text records with their messages, and box-region sets. For
 * level text, a record description is filled, turned into bytes by its chunk writer (or a short
 * message is spelled out by hand) and passed through Led, which puts the kind byte in front.
 * Kovan_LevelTextSeeds_Records starts the list, then AddLabels and AddMedia append to that same
 * list. Box-region sets go out as their writer returns them, with no kind byte.
 */
#include "tools/fuzzseeds/Kovan_LevelTextSeeds.h"

#include <cstring>
#include <string>
#include <utility>

#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "tools/chunks/Kovan_BoxRegionWriter.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

// These values are the first byte of the seeds, so they are part of the input format. Renumbering
// one would make its seeds select another kind, and the numbers have to agree with the reader's.
enum Kind : uint8_t {
  kConsoleVar = 0,
  kDebugMessage = 1,
  kOperation = 2,
  kPlaylist = 3,
  kPlaylistMessage = 4,
  kInfoLabel = 5,
  kLabelMessage = 6,
  kVideo = 7,
  kScreen = 8,
  kVideoMessage = 9,
  kPhonon = 10,
  kDialogue = 11,
  kMusic = 12,
  kMovie = 13,
};

// Braces make a one-byte vector holding the kind; parentheses would ask for that many zero bytes
// instead. The body follows unchanged, so Led(kPlaylistMessage, {1, 1}) gives 4, 1, 1.
Kovan_Bytes Led(Kind kind, const Kovan_Bytes& bytes) {
  Kovan_Bytes led{kind};
  led.insert(led.end(), bytes.begin(), bytes.end());
  return led;
}

// Makes a cube centred on the x axis: Box(20, 5, 0.3f) spans 15 to 25 in x and -5 to 5 in y and z.
Kovan_OrientedBounds Box(float x, float half, float turn) {
  Kovan_OrientedBounds box;
  box.bounds = Kovan_Bounds::FromMinMax({x - half, -half, -half}, {x + half, half, half});
  // With a turn of zero the description's default orientation stays. A turn of 0.3 gives (0, 0.3,
  // 0, 0.7).
  if (turn != 0.0f) box.orientation = {0.0f, turn, 0.0f, 1.0f - turn};
  return box;
}

// Labels of every record version, with a model, and their clients' two messages.
void AddLabels(Kovan_SeedFiles& seeds) {
  // Gives six seeds, info_label_version10 to info_label_version15. The description is made afresh
  // each round, so nothing carries over from one version to the next.
  for (int32_t version = 10; version <= 15; ++version) {
    Kovan_InfoLabelRecordDesc label;
    label.m_iVersion = version;
    label.m_afPosition[2] = 4.0f;
    // 0x1F is the 0x07 of the earlier versions plus bits 3 and 4, so only the version 15 label has
    // those two set.
    label.m_uLabelFlags = version == 15 ? 0x1Fu : 0x07u;
    label.m_uModelId = 0x51;
    label.m_uAnimationId = 3;
    label.m_fDuration = 1.0f;
    label.m_asLines = {"One", "Two"};
    seeds.push_back({"info_label_version" + std::to_string(version), Led(kInfoLabel, Kovan_InfoLabelRecord_Write(label))});
  }
  Kovan_InfoLabelRecord record;
  record.m_xPosition.z = 4.0f;
  record.m_uDisplayFlags = 0x65;  // started and animated
  record.m_uModelId = 0x51;
  // Copies six bytes: the five letters and the closing zero.
  std::memcpy(record.m_szTitle, "Title", 6);
  // The buffer has its full size before the encode call, which gets a bare pointer and so cannot
  // grow it.
  Kovan_Bytes payload(kKovanInfoLabelRecordSize);
  Kovan_InfoLabelRecord_Encode(record, payload.data());
  // This byte tells the label's two messages apart: 0 for the whole record, 1 for the flags alone.
  // Led then adds the kind, so the record seed starts 6, 0 and the flags seed starts 6, 1.
  Kovan_Bytes labelRecord{0};
  labelRecord.reserve(labelRecord.size() + payload.size());  // also spares GCC 12 a false -Warray-bounds
  labelRecord.insert(labelRecord.end(), payload.begin(), payload.end());
  seeds.push_back({"label_record", Led(kLabelMessage, labelRecord)});
  seeds.push_back({"label_flags", Led(kLabelMessage, {1, 0x3F, 0, 0, 0})});
}

// Appends the video, screen, phonon, dialogue, music and movie seeds. The descriptions are all
// filled first and written together in the table at the end.
void AddMedia(Kovan_SeedFiles& seeds) {
  Kovan_VideoRecordDesc video;
  video.m_sName = "Screens.kmv";
  video.m_auScreens = {150001, 150002};
  video.m_fResumeTime = 12.5f;
  // Copied once the name, screens and resume time are set, so the version 0 seed is written from
  // the same values and differs only in its version.
  Kovan_VideoRecordDesc first = video;
  first.m_iVersion = 0;
  Kovan_VideoScreenRecordDesc screen;
  screen.m_auVideos = {150000};
  // A leading 0 goes before a message that carries a video payload; the play seed is a lone 1 with
  // nothing after it.
  Kovan_Bytes named{0};
  const Kovan_Bytes payload = Kovan_VideoPayload_Write("Other.kmv", 4, 2.0f);
  named.insert(named.end(), payload.begin(), payload.end());
  Kovan_PhononRecordDesc phonon;
  phonon.m_xStartable.m_bStarted = false;
  Kovan_DialogueRecordDesc dialogue;
  dialogue.m_axSpeakers = {{7, 150001}, {8, 150002}};
  dialogue.m_uEventId = 3;
  Kovan_DialogueRecordDesc oldDialogue;
  oldDialogue.m_iVersion = 0;
  Kovan_MusicTriggerRecordDesc music;
  music.m_uMusicKey = 0x1234;
  Kovan_MovieTriggerRecordDesc movie;
  movie.m_uFlags = 0x100;
  movie.m_sName = "Intro.kmv";
  Kovan_MovieTriggerRecordDesc unnamed;
  unnamed.m_bNoName = true;
  const std::pair<const char*, Kovan_Bytes> more[] = {
      {"video", Led(kVideo, Kovan_VideoRecord_Write(video))},
      {"video_version0", Led(kVideo, Kovan_VideoRecord_Write(first))},
      {"video_screen", Led(kScreen, Kovan_VideoScreenRecord_Write(screen))},
      {"video_record_message", Led(kVideoMessage, named)},
      {"video_play", Led(kVideoMessage, {1})},
      {"phonon", Led(kPhonon, Kovan_PhononRecord_Write(phonon))},
      {"dialogue", Led(kDialogue, Kovan_DialogueRecord_Write(dialogue))},
      {"dialogue_version0", Led(kDialogue, Kovan_DialogueRecord_Write(oldDialogue))},
      {"music_trigger", Led(kMusic, Kovan_MusicTriggerRecord_Write(music))},
      {"movie_trigger", Led(kMovie, Kovan_MovieTriggerRecord_Write(movie))},
      {"movie_trigger_no_name", Led(kMovie, Kovan_MovieTriggerRecord_Write(unnamed))},
  };
  // The table is const, so the bytes are copied into the list, and each name becomes a std::string
  // there.
  for (const auto& [name, bytes] : more) seeds.push_back({name, bytes});
}

}  // namespace

// Returns the whole level-text corpus. Older record versions get seeds of their own under the same
// kind byte as the current ones, so both reach the same reader.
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
  // Copies the delay and text set above; the showing seed then changes only the showing flag and
  // the duration.
  Kovan_DebugMessageRecordDesc saved = message;
  saved.m_bShowing = true;
  saved.m_fDuration = -1.0f;
  Kovan_DebugMessageRecordDesc first = message;
  first.m_iVersion = 1;
  Kovan_PlaylistRecordDesc shuffled;
  shuffled.m_uEventHash = 0x6403;  // shuffle, chance 100
  shuffled.m_bOneShot = true;
  // Three entries alike except for their tracks, 21, 22 and 23, all with weight 1.
  for (uint32_t track : {21u, 22u, 23u}) shuffled.m_axEntries.push_back({2, track, 0xFFFF, 0xFFFF, 1, true, true, 0.0f});
  shuffled.m_axSpeakers = {{5, 150001}};
  Kovan_PlaylistRecordDesc weighted;
  weighted.m_iVersion = 1;
  // The high byte is again 0x64, which is 100; only the low byte differs from the shuffled
  // playlist, 2 instead of 3.
  weighted.m_uEventHash = 0x6402;
  weighted.m_bRandomDelay = true;
  weighted.m_fDelayMaximum = 0.3f;
  // The weight also picks the track: weight 0 goes with track 30 and weight 3 with track 33. One
  // entry thus has no weight at all beside one that has.
  for (uint8_t weight : {0, 3}) weighted.m_axEntries.push_back({1, 30u + weight, 0xFFFF, 0xFFFF, weight, true, true, 0.0f});
  Kovan_SeedFiles seeds = {{"console_var", Led(kConsoleVar, Kovan_ConsoleVarRecord_Write(timerDriven))},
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
  AddLabels(seeds);
  AddMedia(seeds);
  return seeds;
}

Kovan_SeedFiles Kovan_LevelTextSeeds_BoxRegionSets() {
  // The only region here with two boxes: an unturned one from -10 to 10 in x and a turned one from
  // 15 to 25, so they do not touch along x.
  Kovan_BoxRegionDesc hall{1, 40, 1, {Box(0, 10, 0), Box(20, 5, 0.3f)}, "Hall", -1};
  Kovan_BoxRegionDesc room{1, 41, 0, {Box(0, 1, 0)}, "Room", -1};
  Kovan_BoxRegionDesc future{2, 42, 0, {Box(5, 1, 0)}, "Future", -1};
  const Kovan_BoxRegionSetDesc tree{{hall, room, future}, true};
  // Leaves out the third region as well as the tree, so the two seeds differ in their regions too.
  const Kovan_BoxRegionSetDesc flat{{hall, room}, false};
  return {{"tree", Kovan_BoxRegionSet_Write(tree)}, {"no_tree", Kovan_BoxRegionSet_Write(flat)}};
}
