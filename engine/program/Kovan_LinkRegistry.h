#pragma once
// Every table a library defines for a layer above it (its link structs, service tables,
// hooks and install functions), listed once as data: the library that fills it, the
// start-up step that installs it, and, where the table can be asked, the question that
// tells it is filled. A link whose provider is not built yet names what brings it
// instead. A new link joins this list in the same change as its install.
//
// The spine checks the list at the end of its start-up against its own trace: a link
// whose provider is part of the program but was left empty is printed on standard error
// ("links: left empty: <link>") and kept for tests.

#include <span>
#include <string>
#include <vector>

// The library that stands for the game in the list: its links are checked only when the
// spine has a game.
inline constexpr const char* kKovanGameLibrary = "bh_game";

struct Kovan_LinkEntry {
  const char* link;       // the table or the install function
  const char* provider;   // the library that fills it
  const char* installer;  // the traced start-up step that installs it; null: not installed yet
  bool (*filled)();       // whether the table holds the provider's entries; null: not askable
  const char* waitsFor;   // for a link not installed: what brings its provider
};
using Kovan_LinkList = std::span<const Kovan_LinkEntry>;

Kovan_LinkList Kovan_Links_All();
// The links of the list whose provider is present (the game's only with a game) and
// whose installer is missing from the trace or whose question answers no.
std::vector<std::string> Kovan_Links_FindEmpty(Kovan_LinkList links, const std::vector<std::string>& trace,
                                               bool withGame);
// Run by the spine at the end of start-up over the whole list; the empty links found
// there are printed and kept until the next check.
void Kovan_Links_CheckStartUp(bool withGame);
const std::vector<std::string>& Kovan_Links_GetEmptyAtStartUp();
