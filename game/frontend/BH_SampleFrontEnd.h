#pragma once
// The front end the game runs until its real menus are built: it loads the sample's
// front-end texts and menu file (one "sample:" line each), opens the menu file's first
// page, and leaves when told by its console commands:
//   "BH.Sample.StartLevel"  play the default level ("Envs\Demo_SPS.pc")
//   "BH.Sample.LeaveLevel"  back from the level to the front end
//   "BH.Sample.Quit"        quit the program
// A script of such lines (the batch file named by KOVAN_SAMPLE_SCRIPT, relative to the
// content root) runs one line per visit of the front end or of a playing level, once
// that visit is a second old, so that a headless run walks the whole flow.

#include "game/flow/BH_Seams.h"

class BH_SampleFrontEnd : public BH_FrontEndSeam {
 public:
  int32_t ChooseEntry() override;
  void LoadMenus() override;
  void Enter() override;
  void Update() override;
  bool HasAskedToLeave() override { return m_bLeave; }
  bool HasAskedToQuit() override { return m_bQuit; }
  void SetUpMission() override;
  void Exit() override;
  void RequestQuit() override;
  void PerFrame() override;

  // As built: nothing asked, no script read.
  void Reset();
  // What the commands do.
  void StartLevel();
  void Quit();

 private:
  void ReadScript();

  bool m_bLeave = false;
  bool m_bQuit = false;
  bool m_bScriptRead = false;
  int32_t m_iNextLine = 0;
  int32_t m_iVisitRun = -1;  // the visit whose line has run
  int32_t m_iVisit = 0;
  std::vector<std::string> m_asScript;
};

BH_SampleFrontEnd& BH_SampleFrontEnd_Get();
// Registers the three commands (permanent); the game's init calls it.
void BH_SampleFrontEnd_RegisterCommands();
