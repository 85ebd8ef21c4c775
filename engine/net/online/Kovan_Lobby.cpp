/*
 * Keeps one lobby's members, teams, slots and party reservations, behind a single owning pointer
 * that the free functions at the end read through. Members sit in a dense array, and two team
 * lists hold indices into it, so adding, removing and changing team must keep both in step. The
 * hosting side assigns slots and picks teams, while other machines keep what the member records
 * say. Changes are flagged on the member or in settingsDirty for others to pick up. Team choice
 * relies on the stored party sizes, which UpdatePartySizes derives from leaders and reserved
 * guests.
 */
#include "engine/net/online/Kovan_Lobby.h"

#include <algorithm>
#include <cstring>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_VoiceChat.h"

namespace {

constexpr float kArrivalSeconds = 30.0f;

std::unique_ptr<Kovan_Lobby> g_lobby;
int32_t g_largestPartySize = 1;
// Switching this moves nobody by itself; it takes effect the next time Rebalance runs, for example
// after a member is removed.
bool g_autoBalancePreGame = false;

bool SameLeader(const Kovan_LobbyMember& a, const Kovan_PlatformMemberId& leader) {
  return Kovan_Online_SameMember(a.partyLeader, leader);
}

}  // namespace

void Kovan_Lobby::TeamList::Add(uint32_t index) {
  if (indices.size() < capacity) indices.push_back(index);
}

void Kovan_Lobby::TeamList::Remove(uint32_t index) {
  const auto found = std::find(indices.begin(), indices.end(), index);
  if (found != indices.end()) indices.erase(found);
}

Kovan_Lobby::Kovan_Lobby(uint8_t requestedSize, uint8_t requestedPrivate,
                         const uint8_t block[kKovanLobbySettingsBlockBytes], Kovan_HostMetric* const* metrics) {
  rating.Attach(metrics);
  size = std::min<uint8_t>(requestedSize == 0 ? 8 : requestedSize, kKovanLobbyMaxMembers);
  privateSlots = std::min(requestedPrivate, size);
  if (block != nullptr) std::memcpy(settings, block, sizeof(settings));
  for (int32_t i = 0; i < size; ++i) members_[i] = std::make_unique<Kovan_LobbyMember>();
  for (TeamList& list : teamLists_) list.capacity = size;
}

void Kovan_Lobby::WriteSettings(uint8_t out[kKovanLobbySettingsBytes]) const {
  // Bytes 13 to 15 carry no field, so clearing the record first sends them as zero instead of
  // whatever the buffer held.
  std::memset(out, 0, kKovanLobbySettingsBytes);
  Kovan_StoreLittleEndian32(sessionId, out);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(hostMemberId), out + 4);
  out[8] = phase;
  out[9] = size;
  out[10] = privateSlots;
  out[11] = teams;
  out[12] = automatch;
  std::memcpy(out + 16, settings, sizeof(settings));
}

void Kovan_Lobby::ReadSettings(const uint8_t in[kKovanLobbySettingsBytes]) {
  sessionId = Kovan_LoadLittleEndian32(in);
  hostMemberId = static_cast<int32_t>(Kovan_LoadLittleEndian32(in + 4));
  phase = in[8];
  // The record holds eight members and two teams whatever a message claims.
  size = std::min<uint8_t>(in[9], kKovanLobbyMaxMembers);
  // Uses the size limited just above, so the order matters: a message claiming 12 places with 10
  // private ones ends as 8 and 8.
  privateSlots = std::min(in[10], size);
  teams = std::min<uint8_t>(in[11], 2);
  automatch = in[12];
  std::memcpy(settings, in + 16, sizeof(settings));
}

void Kovan_Lobby::SetPhase(uint8_t value) {
  if (phase == value) return;
  phase = value;
  settingsDirty = true;
}

Kovan_LobbyMember* Kovan_Lobby::Member(int32_t index) const {
  return index >= 0 && index < count_ ? members_[index].get() : nullptr;
}

Kovan_LobbyMember* Kovan_Lobby::FindByMemberId(uint32_t memberId) const { return Member(IndexOfMemberId(memberId)); }

// The -1 for an unknown id can be passed straight on: Member turns it into null and RemoveMember
// ignores it.
int32_t Kovan_Lobby::IndexOfMemberId(uint32_t memberId) const {
  for (int32_t i = 0; i < count_; ++i)
    if (members_[i]->memberId == memberId) return i;
  return -1;
}

Kovan_LobbyMember* Kovan_Lobby::FindByPlatformId(const Kovan_PlatformMemberId& id) const {
  for (int32_t i = 0; i < count_; ++i)
    if (Kovan_Online_SameMember(members_[i]->platformId, id)) return members_[i].get();
  return nullptr;
}

Kovan_LobbyMember* Kovan_Lobby::FindPlayerByGuid(uint32_t guid) const {
  for (int32_t i = 0; i < count_; ++i)
    if (members_[i]->playerGuid == guid) return members_[i].get();
  return nullptr;
}

Kovan_LobbyMember* Kovan_Lobby::FindLocal() const {
  for (int32_t i = 0; i < count_; ++i)
    if (members_[i]->Has(kKovanLobbyMemberLocal)) return members_[i].get();
  return nullptr;
}

Kovan_LobbyMember* Kovan_Lobby::FindHost() const {
  return FindByMemberId(static_cast<uint32_t>(hostMemberId));
}

// Kind 0 takes a private place and falls back to kind 1 once those are used up. A wish for kind 1
// has no fallback: with 8 places, 2 of them private, and 6 members of kind 1, the next one stays
// at -1 even while private places are free.
void Kovan_Lobby::AssignSlotKind(Kovan_LobbyMember* member) const {
  const auto holding = [this](int32_t kind) {
    int32_t n = 0;
    for (int32_t i = 0; i < count_; ++i)
      if (members_[i].get() != nullptr && members_[i]->memberId != 0 && members_[i]->slotKind == kind) ++n;
    return n;
  };
  // Cleared before anything is counted, so a member being refilled does not have its own old slot
  // held against it.
  member->slotKind = -1;
  if (member->wantsPrivateSlot == 0)
    member->slotKind = privateSlots - holding(0) > 0 ? 0 : 1;
  else if (member->wantsPrivateSlot == 1 && size - privateSlots - holding(1) > 0)
    member->slotKind = 1;
}

void Kovan_Lobby::FillNew(Kovan_LobbyMember* member, const uint8_t record[kKovanLobbyMemberRecordBytes]) {
  const uint32_t keptFlags = member->flags & kKovanLobbyMemberMuted;
  Kovan_LobbyMember_ReadRecord(record, member);
  // Flags from the record are dropped. Only the local mute survives a refill; the local, changed
  // and new flags are worked out again below.
  member->flags = keptFlags;
  // Reservations expire by this time, so a refill also gives the member's guests a fresh waiting
  // period.
  member->joinTimeMs = Kovan_Time_GetMilliseconds();
  member->Set(kKovanLobbyMemberLocal, Kovan_Online_SameMember(member->platformId, Kovan_Online_GetMemberId()));
  if (hosting && member->Has(kKovanLobbyMemberLocal)) member->wantsPrivateSlot = 0;
  if (hosting) AssignSlotKind(member);
  member->Set(kKovanLobbyMemberChanged, false);
  member->Set(kKovanLobbyMemberNew, hosting);
}

Kovan_LobbyMember* Kovan_Lobby::AddMember(const uint8_t record[kKovanLobbyMemberRecordBytes]) {
  const uint32_t memberId = Kovan_LoadLittleEndian32(record + 120);
  if (FindByMemberId(memberId) != nullptr || count_ >= size) return nullptr;
  Kovan_LobbyMember* member = members_[count_].get();
  *member = Kovan_LobbyMember();
  FillNew(member, record);
  // The count has not been raised yet, so a refused newcomer stays outside the lobby and its entry
  // is overwritten by the next one to join.
  if (hosting && member->slotKind == -1) return nullptr;
  ++count_;
  const int32_t state = Kovan_LobbySession_State();
  // A member joining once the match has started gets a limited time to arrive; the timer is
  // cleared when the host learns its player guid.
  member->arrivalTimer = state == kKovanLobbyStateStarted || state == kKovanLobbyStateInMatch ? kArrivalSeconds : 0.0f;
  if (member->team < 2) teamLists_[member->team].Add(static_cast<uint32_t>(count_ - 1));
  Kovan_Voice_UpdateMuteMask();
  return member;
}

void Kovan_Lobby::Refill(Kovan_LobbyMember* member, const uint8_t record[kKovanLobbyMemberRecordBytes]) {
  FillNew(member, record);
}

void Kovan_Lobby::RemoveMember(int32_t index) {
  if (index < 0 || index >= count_) return;
  Kovan_LobbyMember* member = members_[index].get();
  if (member->team < 2) teamLists_[member->team].Remove(static_cast<uint32_t>(index));
  // Members after the removed one move down a place, so their list entries must follow. Removing
  // index 1 turns a list of 0, 2, 3 into 0, 1, 2.
  for (TeamList& list : teamLists_)
    for (uint32_t& entry : list.indices)
      if (entry > static_cast<uint32_t>(index)) --entry;
  // Only the owning pointers move, so pointers to the remaining members stay valid. The removed
  // member's object lands just past the end, where AddMember reuses it, so a pointer to it must
  // not be kept.
  std::rotate(members_ + index, members_ + index + 1, members_ + count_);
  --count_;
  Kovan_Voice_UpdateMuteMask();
  Rebalance();
}

void Kovan_Lobby::RemoveMemberId(uint32_t memberId) { RemoveMember(IndexOfMemberId(memberId)); }

// Team changes go through here so that the field, both lists and the changed flag agree. A member
// not yet in the lobby gets the field and the flag but no list entry.
void Kovan_Lobby::SetMemberTeam(Kovan_LobbyMember* member, uint8_t team) {
  if (member->team == team) return;
  const uint8_t old = member->team;
  member->team = team;
  const int32_t index = IndexOfMemberId(member->memberId);
  if (index >= 0 && old < 2) teamLists_[old].Remove(static_cast<uint32_t>(index));
  if (index >= 0 && team < 2) teamLists_[team].Add(static_cast<uint32_t>(index));
  member->Set(kKovanLobbyMemberChanged, true);
}

int32_t Kovan_Lobby::TeamSize(int32_t team) const {
  return team >= 0 && team < 2 ? static_cast<int32_t>(teamLists_[team].indices.size()) : 0;
}

Kovan_LobbyMember* Kovan_Lobby::TeamMember(int32_t team, int32_t position) const {
  if (position < 0 || position >= TeamSize(team)) return nullptr;
  return Member(static_cast<int32_t>(teamLists_[team].indices[position]));
}

// Rounds up, so 7 places over 2 teams give a target of 4 each; with fewer than two teams the whole
// lobby is the target.
int32_t Kovan_Lobby::Target() const { return teams < 2 ? size : (size + teams - 1) / teams; }

int32_t Kovan_Lobby::Room(int32_t team) const { return std::max(Target() - TeamSize(team), 0); }

// The comparison is strict, so team 0 wins a tie, and a team without room is not returned.
int32_t Kovan_Lobby::MostRoomExcept(int32_t except) const {
  int32_t best = kKovanLobbyNoTeam, bestRoom = 0;
  for (int32_t team = 0; team < 2; ++team)
    if (team != except && Room(team) > bestRoom) {
      best = team;
      bestRoom = Room(team);
    }
  return best;
}

// Searches the list afresh for each move, because SetMemberTeam takes the mover out of the list
// being walked. At most `most` members go, so a larger party can end up split.
void Kovan_Lobby::MoveParty(int32_t from, int32_t to, const Kovan_PlatformMemberId& leader, int32_t most) {
  for (int32_t moved = 0; moved < most;) {
    Kovan_LobbyMember* mover = nullptr;
    for (int32_t p = 0; p < TeamSize(from) && mover == nullptr; ++p)
      if (SameLeader(*TeamMember(from, p), leader)) mover = TeamMember(from, p);
    if (mover == nullptr) return;
    SetMemberTeam(mover, static_cast<uint8_t>(to));
    ++moved;
  }
}

// Picks a team for n arriving players of one party, or no team to turn them down. Room on the team
// of a party member already here comes first; in ranked play a full one means refusal, otherwise
// the party may split. Ranked play can also move parties already seated, and those moves stay even
// when the answer is no team.
uint8_t Kovan_Lobby::ChooseJoinTeam(const Kovan_PlatformMemberId& leader, int32_t n, bool consumed) {
  if (!hosting) return kKovanLobbyNoTeam;
  const bool ranked = Kovan_Lobby_IsRanked();
  if (teams < 2) return ranked && (n > 1 || consumed) ? kKovanLobbyNoTeam : 0;
  int32_t partyTeam = kKovanLobbyNoTeam;
  for (int32_t i = 0; i < count_; ++i)
    if (SameLeader(*members_[i], leader)) partyTeam = members_[i]->team;
  if (partyTeam < 2) {
    if (TeamSize(partyTeam) < Target()) return static_cast<uint8_t>(partyTeam);
    if (ranked) return kKovanLobbyNoTeam;
  }
  int32_t load[2] = {TeamSize(0), TeamSize(1)};
  if (ranked)
    for (int32_t team = 0; team < 2; ++team)
      for (int32_t p = 0; p < TeamSize(team); ++p) load[team] += TeamMember(team, p)->guests;
  std::vector<int32_t> kept;
  int32_t smallest = Target();
  // Keeps the teams sharing the lowest load. With loads 3 and 2 and a target of 4, team 0 is kept
  // first, then dropped for team 1; equal loads keep both, and the draw below decides.
  for (int32_t team = 0; team < 2; ++team) {
    if (load[team] > smallest) continue;
    if (load[team] < smallest || kept.empty()) {
      if (load[team] < smallest) kept.clear();
      smallest = load[team];
    }
    kept.push_back(team);
  }
  if (kept.empty()) return kKovanLobbyNoTeam;
  const int32_t picked = kept[Kovan_Random_IntInRange(0, static_cast<int32_t>(kept.size()) - 1)];
  // Frees room by moving out a party that fits on the other team, trying the latest added members
  // first. With a target of 4, three on each team and two arriving, 3 + 2 is too many; moving one
  // single player across leaves 2 + 2, which fits.
  while (ranked && TeamSize(picked) + n > Target()) {
    const int32_t other = MostRoomExcept(picked);
    if (other == kKovanLobbyNoTeam) return kKovanLobbyNoTeam;
    const int32_t room = Room(other);
    Kovan_LobbyMember* mover = nullptr;
    for (int32_t p = TeamSize(picked) - 1; p >= 0 && mover == nullptr; --p) {
      Kovan_LobbyMember* candidate = TeamMember(picked, p);
      if (candidate->partySize >= 1 && candidate->partySize <= room) mover = candidate;
    }
    if (mover == nullptr) return kKovanLobbyNoTeam;
    MoveParty(picked, other, mover->partyLeader, room);
  }
  return static_cast<uint8_t>(picked);
}

bool Kovan_Lobby::MoveOne(int32_t big, int32_t small) {
  const bool ranked = Kovan_Lobby_IsRanked();
  for (int32_t p = 0; p < TeamSize(big); ++p) {
    Kovan_LobbyMember* member = TeamMember(big, p);
    // Ranked play moves only players without a party, so this can fail and leave Rebalance to seat
    // everyone again.
    if (!ranked || member->partySize == 1) {
      SetMemberTeam(member, static_cast<uint8_t>(small));
      return true;
    }
  }
  return false;
}

void Kovan_Lobby::ReassignParties() {
  for (int32_t i = 0; i < count_; ++i) {
    if (members_[i]->team < 2) members_[i]->Set(kKovanLobbyMemberChanged, true);
    // Set directly because both lists are emptied as a whole just below; SetMemberTeam would
    // search them for each member.
    members_[i]->team = kKovanLobbyNoTeam;
  }
  for (TeamList& list : teamLists_) list.indices.clear();
  for (;;) {
    const int32_t team = MostRoomExcept(kKovanLobbyNoTeam);
    Kovan_LobbyMember* largest = nullptr;
    for (int32_t i = 0; i < count_; ++i)
      if (members_[i]->team == kKovanLobbyNoTeam && (largest == nullptr || members_[i]->partySize > largest->partySize))
        largest = members_[i].get();
    if (largest == nullptr || team == kKovanLobbyNoTeam) return;
    // Parties are seated largest first, each on the roomier team. Once one no longer fits,
    // everybody still unseated is spread one by one, and parties may be split. The remainder by 2
    // still yields a team number when neither has room.
    if (largest->partySize > Room(team)) {
      for (int32_t i = 0; i < count_; ++i)
        if (members_[i]->team == kKovanLobbyNoTeam)
          SetMemberTeam(members_[i].get(), static_cast<uint8_t>(MostRoomExcept(kKovanLobbyNoTeam) % 2));
      return;
    }
    const Kovan_PlatformMemberId leader = largest->partyLeader;
    for (int32_t i = 0; i < count_; ++i)
      if (members_[i]->team == kKovanLobbyNoTeam && SameLeader(*members_[i], leader))
        SetMemberTeam(members_[i].get(), static_cast<uint8_t>(team));
  }
}

void Kovan_Lobby::Rebalance() {
  const bool on = Kovan_LobbySession_State() == kKovanLobbyStatePreGame && g_autoBalancePreGame;
  if (teams < 2 || !on) return;
  // A difference of one is accepted: 4 against 3 stays, while 4 against 2 becomes 3 against 3.
  // Each single move narrows the gap by two, so the loop ends.
  for (;;) {
    int32_t big = -1, small = -1;
    for (int32_t b = 0; b < 2; ++b)
      for (int32_t s = 0; s < 2; ++s)
        if (TeamSize(b) > TeamSize(s) + 1) {
          big = b;
          small = s;
          break;
        }
    if (big < 0) return;
    // Leaves after reseating instead of checking again, since whole parties may not divide evenly
    // and the loop could then repeat forever.
    if (!MoveOne(big, small)) return ReassignParties();
  }
}

// Turns one place held for a party into a place for an arriving member, and returns who held it,
// or null when the party holds none.
Kovan_LobbyMember* Kovan_Lobby::ConsumeReservation(const Kovan_PlatformMemberId& leader) {
  for (int32_t i = 0; i < count_; ++i) {
    Kovan_LobbyMember* member = members_[i].get();
    if (member->guests == 0 || !SameLeader(*member, leader)) continue;
    --member->guests;
    member->Set(kKovanLobbyMemberChanged, true);
    return member;
  }
  return nullptr;
}

// Places held for guests count as taken: 8 places, 3 members and 2 guests leave 3 free.
int32_t Kovan_Lobby::FreePlaces() const {
  int32_t used = count_;
  for (int32_t i = 0; i < count_; ++i) used += members_[i]->guests;
  return std::max(size - used, 0);
}

void Kovan_Lobby::UpdatePartySizes() {
  g_largestPartySize = 1;
  for (int32_t i = 0; i < count_; ++i) {
    int32_t total = 0;
    // Each member counts as one plus its guests. A leader holding 2 places makes a party of 3, and
    // it remains 3 when one guest arrives and uses up a reservation.
    for (int32_t j = 0; j < count_; ++j)
      if (SameLeader(*members_[j], members_[i]->partyLeader)) total += members_[j]->guests + 1;
    const auto partySize = static_cast<uint8_t>(total);
    if (members_[i]->partySize != partySize) members_[i]->Set(kKovanLobbyMemberChanged, true);
    members_[i]->partySize = partySize;
    g_largestPartySize = std::max(g_largestPartySize, total);
  }
}

void Kovan_Lobby::ExpireReservations(uint32_t nowMs) {
  // Early on, when the clock has not passed the waiting period, the limit is 0 and nothing
  // expires; a plain unsigned subtraction would wrap to a huge limit and expire everything.
  const uint32_t limit = nowMs > kKovanLobbyReservationMs ? nowMs - kKovanLobbyReservationMs : 0;
  bool changed = false;
  for (int32_t i = 0; i < count_; ++i) {
    Kovan_LobbyMember* member = members_[i].get();
    if (member->guests == 0 || member->joinTimeMs >= limit) continue;
    const uint8_t lost = member->guests;
    const uint8_t oldPartySize = member->partySize;
    member->guests = 0;
    member->Set(kKovanLobbyMemberChanged, true);
    changed = true;
    // Skipped when the stored size is not above the loss, since the subtraction below would give
    // zero or wrap around in a byte.
    if (oldPartySize <= lost) continue;
    const Kovan_PlatformMemberId leader = member->partyLeader;
    for (int32_t j = 0; j < count_; ++j)
      if (SameLeader(*members_[j], leader)) {
        members_[j]->partySize = static_cast<uint8_t>(oldPartySize - lost);
        members_[j]->Set(kKovanLobbyMemberChanged, true);
      }
  }
  if (changed) UpdatePartySizes();
}

Kovan_LobbyMember* Kovan_Lobby::BestHost() const {
  // Null in an empty lobby; the loop then has nothing to compare, so the null is returned and not
  // read.
  Kovan_LobbyMember* best = Member(0);
  for (int32_t i = 1; i < count_; ++i) {
    const Kovan_LobbyMember* m = members_[i].get();
    // Equal ratings go to the lowest member id, so the choice does not depend on the order of the
    // array.
    if (m->hostRating > best->hostRating || (m->hostRating == best->hostRating && m->memberId < best->memberId))
      best = members_[i].get();
  }
  return best;
}

// A shared top rating is enough here, so several members can each rate best, whereas BestHost
// names a single one.
bool Kovan_Lobby::LocalRatesBest() const {
  const Kovan_LobbyMember* local = FindLocal();
  if (local == nullptr) return false;
  for (int32_t i = 0; i < count_; ++i)
    if (members_[i]->hostRating > local->hostRating) return false;
  return true;
}

Kovan_Lobby* Kovan_Lobby_Get() { return g_lobby.get(); }
Kovan_Lobby* Kovan_Lobby_GetActive() { return g_lobby.get(); }
bool Kovan_Lobby_HasId(uint32_t sessionId) { return g_lobby != nullptr && g_lobby->sessionId == sessionId; }

// Takes ownership and deletes the previous lobby, so lobby and member pointers obtained earlier
// become invalid.
void Kovan_Lobby_Set(std::unique_ptr<Kovan_Lobby> lobby) {
  g_lobby = std::move(lobby);
  Kovan_Voice_UpdateMuteMask();
}

void Kovan_Lobby_Destroy() {
  // Goes first, so that the lobby accessors already report no lobby during the two calls that
  // follow.
  g_lobby.reset();
  Kovan_Voice_UpdateMuteMask();
  Kovan_LobbySession_TeamsChanged(0);
}

Kovan_LobbyMember* Kovan_Lobby_GetMember(int32_t index) { return g_lobby ? g_lobby->Member(index) : nullptr; }
int32_t Kovan_Lobby_GetMemberCount() { return g_lobby ? g_lobby->MemberCount() : 0; }
int32_t Kovan_Lobby_GetTeamCount() { return g_lobby ? g_lobby->teams : 0; }
int32_t Kovan_Lobby_GetTeamSize(int32_t team) { return g_lobby ? g_lobby->TeamSize(team) : 0; }
Kovan_LobbyMember* Kovan_Lobby_GetTeamMember(int32_t team, int32_t position) {
  return g_lobby ? g_lobby->TeamMember(team, position) : nullptr;
}
Kovan_LobbyMember* Kovan_Lobby_FindLocalMember() { return g_lobby ? g_lobby->FindLocal() : nullptr; }
Kovan_LobbyMember* Kovan_Lobby_FindHostMember() { return g_lobby ? g_lobby->FindHost() : nullptr; }

bool Kovan_Lobby_HasMember(const Kovan_PlatformMemberId& id) {
  return g_lobby != nullptr && g_lobby->FindByPlatformId(id) != nullptr;
}

// Acts only while hosting. Knowing the guid also ends the member's arrival countdown.
void Kovan_Lobby_SetMemberGuid(const Kovan_PlatformMemberId& id, uint32_t guid) {
  if (g_lobby == nullptr || !g_lobby->hosting) return;
  Kovan_LobbyMember* member = g_lobby->FindByPlatformId(id);
  if (member == nullptr) return;
  member->playerGuid = guid;
  member->arrivalTimer = 0.0f;
  member->Set(kKovanLobbyMemberChanged, true);
}

// Works on a machine that is not hosting too, and leaves the arrival timer alone.
void Kovan_Lobby_SetLocalMemberGuid(uint32_t guid) {
  Kovan_LobbyMember* member = Kovan_Lobby_FindLocalMember();
  if (member == nullptr) return;
  member->playerGuid = guid;
  member->Set(kKovanLobbyMemberChanged, true);
}

bool Kovan_Lobby_IsMemberMuted(const Kovan_PlatformMemberId& id) {
  const Kovan_LobbyMember* member = g_lobby ? g_lobby->FindByPlatformId(id) : nullptr;
  return member != nullptr && member->Has(kKovanLobbyMemberMuted);
}

int32_t Kovan_Lobby_LargestPartySize() { return g_largestPartySize; }
void Kovan_Lobby_SetAutoBalance(bool on) { g_autoBalancePreGame = on; }
