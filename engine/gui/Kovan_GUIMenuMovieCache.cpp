/*
 * Keeps the list of menu movies and drives each from request to close. Add hands out an id,
 * Request creates and opens the movie, Update plays, advances or closes it, and CopyFrames runs
 * the texture copy. The list, the id counter and the open count sit in one static Cache without
 * locking. An entry loses its movie pointer only in Forget, which also lowers the open count, so
 * the two stay in step. Callers hold ids rather than pointers, so an id that outlives its entry is
 * simply not found.
 */
#include "engine/gui/Kovan_GUIMenuMovieCache.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <new>

#include "engine/core/Kovan_Hash.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/render/Kovan_DebugText.h"

namespace {

// An entry last touched in frame 100 keeps its movie through frame 104 and loses it in the Update
// of frame 105, as the test is lastFrame + 4 < now.
constexpr uint32_t kUndrawnFrames = 4;
constexpr uint32_t kDebugGreen = 0xFF00FF00;

struct Entry {
  Kovan_Movie* movie = nullptr;
  uint32_t flags = 0;
  int32_t textureSlot = -1;
  uint32_t nameHash = 0;
  std::string name;
  uint32_t soundTrack = 0;
  int32_t id = 0;
  // References count Adds not yet released and decide how long the entry lives; users count
  // granted requests and decide only about the movie.
  int32_t references = 0;
  int32_t users = 0;
  uint32_t lastFrame = 0;
  bool failed = false;
  int32_t framesShown = 0;  // while open: the frames copied into the texture
};

struct Cache {
  std::list<Entry> entries;
  // Clear leaves this counter alone, so an id kept from before does not match an entry added
  // later. Counting from 0 leaves -1 free for "no entry".
  int32_t nextId = 0;
  int32_t openCount = 0;
};

Cache& State() {
  static Cache cache;
  return cache;
}

uint32_t Now() { return Kovan_GUIMenu_GetClock().m_uFrame; }

Entry* Find(int32_t id) {
  for (Entry& entry : State().entries)
    if (entry.id == id) return &entry;
  return nullptr;
}

void Tell(const char* format, const Entry& entry, int32_t number) {
  char line[400];
  std::snprintf(line, sizeof line, format, entry.name.c_str(), number);
  Kovan_GUIMenu_Inform(line);
}

// The entry without its movie; the movie itself is the caller's to release.
Kovan_Movie* Forget(Entry& entry) {
  // Needs an entry that has a movie: the state is read without a null test, and the open count
  // drops by one per call. A failed movie gets no closing message.
  Kovan_Movie* movie = entry.movie;
  if (movie->m_uState != kKovanMovieFailed)
    Tell("menu movie: FMV/%s closed, %d frames shown", entry, entry.framesShown);
  entry.movie = nullptr;
  entry.users = 0;
  --State().openCount;
  return movie;
}

// A movie destroyed by someone else (the movie lists' shutdown or reset).
void ForgetDestroyed(const Kovan_Movie* movie) {
  for (Entry& entry : State().entries)
    if (entry.movie == movie) Forget(entry);
}

void Close(Entry& entry) {
  if (entry.movie == nullptr) return;
  // The entry lets go of the movie before the release, so if that runs ForgetDestroyed, no entry
  // matches and the open count is not lowered twice.
  Kovan_Movie_Release(Forget(entry), true);
}

bool OtherMovieBlocks(const Entry& entry) {
  if (State().openCount > 0) return true;
  for (const Entry& other : State().entries)
    if (&other != &entry && other.movie != nullptr && other.textureSlot == entry.textureSlot) return true;
  return false;
}

bool OpenMovie(Entry& entry) {
  entry.movie->m_uFlags = entry.flags;
  if (Kovan_Movie_Open(entry.movie, entry.name.c_str(), entry.textureSlot,
                       static_cast<int32_t>(entry.soundTrack))) {
    ++entry.users;
    entry.lastFrame = Now();
    entry.framesShown = 0;
    Tell("menu movie: FMV/%s opened in texture slot %d", entry, entry.textureSlot);
    return true;
  }
  entry.failed = true;
  // Close also takes back the open count that Request raised for this movie.
  Close(entry);
  return false;
}

}  // namespace

int32_t Kovan_GUIMenu_MovieCache_Add(const std::string& name, int32_t textureSlot, uint32_t soundTrack,
                                     bool withSound, bool looping) {
  const uint32_t flags = (looping ? kKovanMovieFlagLoop : 0u) | (withSound ? 0u : kKovanMovieFlagNoSound);
  const uint32_t hash = Kovan_Hash_NameNoCase(name.c_str());
  for (Entry& entry : State().entries) {
    // The name takes part only through its hash. The same movie with another slot, sound track,
    // loop or sound setting gets an entry of its own.
    if (entry.nameHash == hash && entry.textureSlot == textureSlot && entry.flags == flags &&
        entry.soundTrack == soundTrack) {
      ++entry.references;
      return entry.id;
    }
  }
  Entry entry;
  entry.flags = flags;
  entry.textureSlot = textureSlot;
  entry.nameHash = hash;
  entry.name = name;
  entry.soundTrack = soundTrack;
  entry.id = State().nextId++;
  entry.references = 1;
  State().entries.push_back(std::move(entry));
  return State().entries.back().id;
}

void Kovan_GUIMenu_MovieCache_Release(int32_t* id) {
  Entry* entry = Find(*id);
  *id = -1;
  if (entry == nullptr || --entry->references > 0) return;
  // The entry holds a plain pointer, so removing it first would strand the movie and leave the
  // open count raised, blocking later requests.
  Close(*entry);
  State().entries.remove_if([entry](const Entry& e) { return &e == entry; });
}

bool Kovan_GUIMenu_MovieCache_Request(int32_t id) {
  Entry* entry = Find(id);
  if (entry == nullptr || entry->failed) return false;
  if (entry->movie != nullptr) {
    if (entry->movie->m_uState == kKovanMovieCreated) return OpenMovie(*entry);
    // A repeated request adds a user again, so after three granted requests Unrequest closes the
    // movie on its third call.
    ++entry->users;
    entry->lastFrame = Now();
    return true;
  }
  if (OtherMovieBlocks(*entry)) return false;
  Kovan_Movie_SetDestroyHook(ForgetDestroyed);
  entry->movie = Kovan_Movie_Create();
  if (entry->movie == nullptr) return false;
  // Menus run on their own clock: a menu movie plays on while the game is paused.
  entry->movie->m_bFollowGameSpeed = false;
  entry->lastFrame = Now();
  // Raised before opening because a failed open goes through Close: the count runs 0, 1 and back
  // to 0.
  ++State().openCount;
  return OpenMovie(*entry);
}

void Kovan_GUIMenu_MovieCache_Unrequest(int32_t id) {
  Entry* entry = Find(id);
  if (entry == nullptr || entry->users <= 0) return;
  if (--entry->users == 0) Close(*entry);
}

void Kovan_GUIMenu_MovieCache_Touch(int32_t id) {
  if (Entry* entry = Find(id)) entry->lastFrame = Now();
}

Kovan_Movie* Kovan_GUIMenu_MovieCache_GetMovie(int32_t id) {
  Entry* entry = Find(id);
  if (entry == nullptr) return nullptr;
  entry->lastFrame = Now();
  return entry->movie;
}

bool Kovan_GUIMenu_MovieCache_IsPlaying(int32_t id) {
  const Entry* entry = Find(id);
  // Does not refresh lastFrame, so polling this alone lets the movie time out.
  return entry != nullptr && entry->movie != nullptr && entry->movie->m_uState == kKovanMoviePlaying;
}

bool Kovan_GUIMenu_MovieCache_Validate(int32_t* id) {
  if (Find(*id) != nullptr) return true;
  *id = -1;
  return false;
}

void Kovan_GUIMenu_MovieCache_Update() {
  for (Entry& entry : State().entries) {
    if (entry.movie == nullptr) continue;
    if (entry.movie->m_uState == kKovanMovieReady) Kovan_Movie_Play(entry.movie);
    // Close empties the entry but keeps its list node, so the loop can go on.
    if (entry.lastFrame + kUndrawnFrames < Now())
      Close(entry);
    else
      Kovan_Movie_Update(entry.movie);
  }
}

void Kovan_GUIMenu_MovieCache_CopyFrames() {
  for (Entry& entry : State().entries) {
    if (entry.movie == nullptr) continue;
    const int32_t before = entry.movie->m_iDecodedFrame;
    Kovan_Movie_CopyFrame(entry.movie);
    // Counts a copy that changed the decoded frame number: 7 to 8 adds one, 7 to 7 adds nothing.
    if (entry.movie->m_iDecodedFrame != before) ++entry.framesShown;
  }
}

void Kovan_GUIMenu_MovieCache_CloseAll() {
  for (Entry& entry : State().entries) Close(entry);
}

void Kovan_GUIMenu_MovieCache_Clear() {
  Kovan_GUIMenu_MovieCache_CloseAll();
  State().entries.clear();
  State().openCount = 0;
}

void Kovan_GUIMenu_MovieCache_PrintDebug() {
  float line = 1.0f;
  for (const Entry& entry : State().entries) {
    Kovan_DebugText_Print(3.0f, line++, kDebugGreen, 0,
                          entry.movie != nullptr ? "%s %d %d %d (Playing)" : "%s %d %d %d",
                          entry.name.c_str(), entry.textureSlot, entry.references, entry.users);
  }
}

int32_t Kovan_GUIMenu_MovieCache_GetEntryCount() { return static_cast<int32_t>(State().entries.size()); }

int32_t Kovan_GUIMenu_MovieCache_GetReferences(int32_t id) {
  const Entry* entry = Find(id);
  return entry != nullptr ? entry->references : 0;
}

int32_t Kovan_GUIMenu_MovieCache_GetOpenCount() { return State().openCount; }
