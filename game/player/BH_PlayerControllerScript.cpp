/*
 * Plays a list of key edges into the input state, one frame per step. Loading parses the whole
 * text into a fresh list and only then replaces the single shared script, which also restarts its
 * frame count. Each step sends the edges that have come due and then advances the frame, so edges
 * must be stored in frame order. The console commands load a file and report whether its edges
 * have run out.
 */
#include "game/player/BH_PlayerControllerScript.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/input/Kovan_InputState.h"

namespace {

constexpr const char16_t* kCommandName = u"BH.Player.Input";
constexpr const char16_t* kDoneQueryName = u"BH.Player.IsInputDone";
constexpr int32_t kLastKeyCode = 433;

struct Edge {
  int32_t m_iFrame;
  bool m_bPress;
  int32_t m_iKey;
};

struct Script {
  std::vector<Edge> m_axEdges;
  // Index of the first edge not yet played; edges before it have been sent, and reaching the
  // list's size ends the playback.
  size_t m_uNext = 0;
  int32_t m_iFrame = 0;
};

Script& Playing() {
  static Script script;
  return script;
}

bool ParseLine(const std::string& line, std::vector<Edge>* edges) {
  std::istringstream words(line);
  std::string first;
  // Blank lines and comments succeed without adding an edge, so only a malformed line stops a
  // load.
  if (!(words >> first) || first[0] == '#') return true;
  Edge edge{};
  std::string kind;
  std::istringstream frame(first);
  if (!(frame >> edge.m_iFrame) || edge.m_iFrame < 0 || !(words >> kind >> edge.m_iKey)) return false;
  if ((kind != "press" && kind != "release") || edge.m_iKey <= 0 || edge.m_iKey > kLastKeyCode) return false;
  // Equal frames are allowed, falling ones are not: after an edge at frame 5, another at 5 is kept
  // and one at 4 is refused. The step looks only at the next edge, so it relies on this order.
  if (!edges->empty() && edges->back().m_iFrame > edge.m_iFrame) return false;
  edge.m_bPress = kind == "press";
  edges->push_back(edge);
  return true;
}

bool InputCommand(const char* path, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("BH.Player.Input <file>: plays the file's key edges to the local player\n");
    return true;
  }
  BH_PlayerScript_Load(path);
  return true;
}

bool DoneQuery(bool help) {
  if (help) {
    Kovan_Console_PrintfA("BH.Player.IsInputDone: 1 once the loaded key edges are all played, else 0\n");
    return true;
  }
  Kovan_Console_PrintfA(BH_PlayerScript_IsDone() ? "1" : "0");
  return true;
}

}  // namespace

bool BH_PlayerScript_LoadText(const std::string& text) {
  // Edges gather in a local list, so a bad line leaves the script already playing untouched.
  std::vector<Edge> edges;
  std::istringstream lines(text);
  std::string line;
  for (int32_t number = 1; std::getline(lines, line); ++number) {
    if (!ParseLine(line, &edges)) {
      Kovan_Console_PrintfA("player input: line %d \"%s\" is not \"<frame> press|release <key>\" in order\n",
                            number, line.c_str());
      return false;
    }
  }
  Playing() = Script{std::move(edges)};
  return true;
}

bool BH_PlayerScript_Load(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    Kovan_Console_PrintfA("player input: \"%s\" cannot be read\n", path.c_str());
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!BH_PlayerScript_LoadText(text.str())) return false;
  const uint32_t edges = static_cast<uint32_t>(Playing().m_axEdges.size());
  Kovan_Console_PrintfA("player input: %u key edges from \"%s\"\n", edges, path.c_str());
  return true;
}

void BH_PlayerScript_Step() {
  Script& script = Playing();
  // Edges of one frame go out together in file order. With edges at frames 0, 0 and 3, the first
  // step plays two, the next two steps none and the fourth the last.
  while (script.m_uNext < script.m_axEdges.size() && script.m_axEdges[script.m_uNext].m_iFrame <= script.m_iFrame) {
    const Edge& edge = script.m_axEdges[script.m_uNext++];
    if (edge.m_bPress) {
      Kovan_Input_PressKey(edge.m_iKey);
    } else {
      Kovan_Input_ReleaseKey(edge.m_iKey);
    }
  }
  ++script.m_iFrame;
}

bool BH_PlayerScript_IsPlaying() { return Playing().m_uNext < Playing().m_axEdges.size(); }

// A script without edges, whether cleared or loaded from comments alone, is neither playing nor
// done.
bool BH_PlayerScript_IsDone() { return !Playing().m_axEdges.empty() && !BH_PlayerScript_IsPlaying(); }

void BH_PlayerScript_Clear() { Playing() = Script{}; }

void BH_PlayerScript_RegisterCommand() {
  if (!Kovan_Console_CommandExists(kCommandName)) Kovan_Console_RegisterCommandTextA({kCommandName, InputCommand, 1, 0});
  if (!Kovan_Console_CommandExists(kDoneQueryName))
    Kovan_Console_RegisterCommandNoArg({kDoneQueryName, DoneQuery, 0, 0});
}
