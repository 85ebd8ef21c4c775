#pragma once
// The multiplayer menus' party questions: whether the player is in a party of others,
// joined to another's party, has just joined or just left one (watched once a frame), may
// leave it, remove the selected member or start automatch with it.
//
//   "BH.Multiplayer.IsInParty", "BH.Multiplayer.CanLeaveParty",
//   "BH.Multiplayer.VAR.PartyListIndex", "BH.Multiplayer.CanRemovePartyMember",
//   "BH.Multiplayer.RemovePartyMember", "BH.Multiplayer.HasJoinedParty",
//   "BH.Multiplayer.HasJustJoinedParty", "BH.Multiplayer.HasJustLeftParty",
//   "BH.Multiplayer.HandleJustJoinedParty", "BH.Multiplayer.CanAutomatch",
//   "BH.Multiplayer.CanAutomatchRankedDM", "BH.Multiplayer.CanAutomatchTDM"

struct BH_PartyFlags {
  bool joined = false;  // in another player's party
  bool justJoined = false;
  bool justLeft = false;
};

// Once a frame while the multiplayer menus are shown.
void BH_Multiplayer_UpdatePartyFlags();
const BH_PartyFlags& BH_Multiplayer_PartyFlags();
// Entering the menus forgets the party as it was.
void BH_Multiplayer_ClearPartyFlags();
// Hosting, joining or leaving a lobby from the menus forgets that a party was just joined
// or left.
void BH_Multiplayer_ClearPartyEvents();
void BH_MultiplayerParty_RegisterCommands();
