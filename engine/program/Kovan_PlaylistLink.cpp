/*
 * Answers the playlists' questions about dialogue events through a constant table of three lookups
 * by hash. The lookups answer false for an unknown hash, and the two with outputs then leave them
 * as they were.
 */
#include "engine/program/Kovan_PlaylistLink.h"

#include <algorithm>

#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/world/types/Kovan_PlaylistEntity.h"

namespace {

bool FindEvent(uint32_t eventHash, Kovan_PlaylistEvent* out) {
  const Kovan_DialogueEvent* event = Kovan_Dialogue_FindEvent(eventHash);
  if (event == nullptr) return false;
  out->m_iMode = event->m_iMode;
  out->m_uChance = event->m_uChance;
  // The playlist's minimum interval comes from the dialogue event's reserved float.
  out->m_fMinimumInterval = event->m_fReserved;
  out->m_uVolume = event->m_uPriority;
  return true;
}

bool EventListsLine(uint32_t eventHash, uint32_t lineHash) {
  const Kovan_DialogueEvent* event = Kovan_Dialogue_FindEvent(eventHash);
  // Only direct entries count: one with no node, or whose node is not a line, does not match even
  // if its name hash is equal.
  return event != nullptr &&
         std::any_of(event->m_axEntries.begin(), event->m_axEntries.end(), [lineHash](const Kovan_DialogueEntry& entry) {
           return entry.m_pxNode != nullptr && entry.m_pxNode->IsLine() && entry.m_pxNode->m_uNameHash == lineHash;
         });
}

bool FindLine(uint32_t lineHash, uint32_t* speakerId) {
  const Kovan_DialogueLine* line = Kovan_Dialogue_FindLine(lineHash);
  if (line == nullptr) return false;
  *speakerId = line->m_uSpeakerRole;
  return true;
}

const Kovan_PlaylistDialogueLink kLink{&FindEvent, &EventListsLine, &FindLine};

}  // namespace

void Kovan_PlaylistLink_Install() { Kovan_Playlist_SetDialogueLink(&kLink); }

void Kovan_PlaylistLink_Remove() { Kovan_Playlist_SetDialogueLink(nullptr); }
