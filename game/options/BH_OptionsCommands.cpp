/*
 * Binds console variables straight to the fields of the live settings block, so a console write
 * lands in the block with no copy step between. The set functions write those same fields, and the
 * edit functions read them to focus the button that matches the current value. The reset restores
 * one category's defaults and then reopens the page it was asked from, keeping the page's back
 * link. Because the console keeps raw field addresses, the live block must stay where it is while
 * the variables are registered.
 */
#include "game/options/BH_OptionsCommands.h"

#include <cstdio>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_MenuPages.h"
#include "game/options/BH_KeyBindings.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"

namespace {

constexpr int32_t kKeptByReset = 0;
constexpr uint32_t kOptionsMenuPage = 0xC2A1D921u;
constexpr uint32_t kConfirmCancelPage = 0x7F8A90F6u;
constexpr uint32_t kInGameControlsPage = 0x74844493u;
constexpr uint32_t kInGameGraphicsPage = 0x9C4FA868u;

// Runs controls, graphics, sound, four times over, so index mod 3 gives the category. Entries 3
// and 4 are the in-game controls and graphics pages defined above. The order matters because one
// index picks both the defaults and the page to reopen.
constexpr uint32_t kOptionsPages[kBHOptionsPages] = {
    0xFD733E35u, 0x0F119D17u, 0x4038CF03u, 0x74844493u, 0x9C4FA868u, 0x154F2A61u,
    0xF590912Eu, 0x1D5BF503u, 0x7AABE1BCu, 0x83165AFEu, 0xAAE1BED3u, 0x13B9DF8Cu,
};

BH_ControlSettings& Controls() { return BH_Settings_GetLive().m_xControls; }
BH_RenderSettings& Render() { return BH_Settings_GetLive().m_xRender; }
BH_SoundSettings& Sound() { return BH_Settings_GetLive().m_xSound; }

// The console's integer variables are signed while these fields are unsigned. The ranges
// registered below start at 0 and end at 999 or less, so both types read the same number.
int32_t* AsInt(uint32_t* field) { return reinterpret_cast<int32_t*>(field); }
// The byte must hold 0 or 1 to be read as a bool, which is why the motion blur and subtitles
// setters store the result of a comparison.
bool* AsBool(uint8_t* field) { return reinterpret_cast<bool*>(field); }

// A page reopened with its defaults still leads back where it led before.
void ReopenKeepingBackLink(uint32_t pageId) {
  if (!Kovan_GUIMenu_IsInitialised()) return;
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(pageId);
  if (page == nullptr) return;
  uint32_t backPage = 0, backWidget = 0;
  // The link is saved in locals before it is cleared, and goes back only after the page has been
  // opened again. The same page pointer is used throughout, so the page object has to survive its
  // own closing.
  page->GetBackLink(&backPage, &backWidget, false);
  page->SetBackLink(0, 0);
  BH_Menu_ClosePageNow(pageId);
  Kovan_GUIMenu_OpenPageFocus(pageId, true, true);
  page->SetBackLink(backPage, 0);
}

bool OpenOptionsMenu(bool help) {
  if (BH_Console_Help(help, u"Opens the appropriate base options menu.")) return true;
  Kovan_GUIMenu_ClosePage(kInGameControlsPage);
  Kovan_GUIMenu_ClosePage(kInGameGraphicsPage);
  Kovan_GUIMenu_OpenPageFocus(kOptionsMenuPage, true, false);
  return false;
}

bool OpenConfirmCancelMenu(bool help) {
  if (BH_Console_Help(help, u"Opens the appropriate base options menu.")) return true;
  Kovan_GUIMenu_OpenPageFocus(kConfirmCancelPage, true, false);
  return false;
}

bool EditHelp(bool help, const char* noun) {
  if (!help) return false;
  Kovan_Console_PrintfA("Start editing the %s.", noun);
  return true;
}

bool FocusButton(bool help, const char* noun, uint32_t button) {
  if (EditHelp(help, noun)) return true;
  BH_Menu_FocusChoiceButton(button, "Button_");
  return true;
}

// Choice buttons count from 1: off is button 1 and on is button 2.
bool FocusOnOff(bool help, const char* noun, bool on) { return FocusButton(help, noun, on ? 2u : 1u); }

// Stores the value as given. Callers with an on/off setting turn it into 0 or 1 first.
bool SetField(bool help, const char16_t* text, uint32_t* field, uint32_t value) {
  if (BH_Console_Help(help, text)) return true;
  *field = value;
  return true;
}

void RegisterVariables() {
  BH_Settings& live = BH_Settings_GetLive();
  Kovan_Console_RegisterBoolVar(u"Profile.VAR.Changed", AsBool(&live.m_uChanged), kKeptByReset, 0);
  const struct {
    const char16_t* m_pName;
    uint32_t* m_puField;
    int32_t m_iMaximum;
  } ints[] = {
      {u"BH.Control.VAR.uInvertXAxis", &Controls().m_uInvertXAxis, 1},
      {u"BH.Control.VAR.uInvertYAxis", &Controls().m_uInvertYAxis, 1},
      {u"BH.Control.VAR.uVibrations", &Controls().m_uVibration, 1},
      {u"BH.Control.VAR.LeftHanded", &Controls().m_uLeftHanded, 1},
      {u"BH.Control.VAR.AutoCenterCamera", &Controls().m_uAutoCentreCamera, 1},
      {u"BH.Render.VAR.AntiAliasing", &Render().m_uAntiAliasing, 4},
      {u"BH.Render.VAR.TextureQuality", &Render().m_uTextureQuality, 2},
      {u"BH.Render.VAR.VisualDetails", &Render().m_uVisualDetails, 2},
      {u"BH.Render.VAR.ResolutionIndex", &Render().m_uResolutionIndex, 999},
      {u"BH.Render.VAR.ShadowQuality", &Render().m_uShadowQuality, 2},
      {u"BH.Render.VAR.ConfirmNewResolution", &Render().m_uConfirmCountdown, 15},
      {u"BH.Sound.VAR.uSubtitles", &Sound().m_uSubtitlesWord, 1},
  };
  // The rows live only until this function returns. That is enough, since the names are string
  // literals and the fields belong to the live block, so nothing registered points into the rows.
  for (const auto& row : ints)
    Kovan_Console_RegisterIntVar(row.m_pName, AsInt(row.m_puField), 0, row.m_iMaximum, kKeptByReset, 0);
  Kovan_Console_SetVarReadOnly(u"BH.Render.VAR.ResolutionIndex");
  Kovan_Console_RegisterFloatVar(u"BH.Control.VAR.XAxisSensitivity", &Controls().m_fHorizontalExponent, -2.0f,
                                 2.0f, kKeptByReset, 0);
  Kovan_Console_RegisterFloatVar(u"BH.Control.VAR.YAxisSensitivity", &Controls().m_fVerticalExponent, -2.0f,
                                 2.0f, kKeptByReset, 0);
  Kovan_Console_RegisterBoolVar(u"BH.Render.VAR.TrilinearFiltering", AsBool(&Render().m_uTrilinear),
                                kKeptByReset, 0);
  Kovan_Console_RegisterFloatVar(u"BH.Render.VAR.Gamma", &Render().m_fGamma, -1.0f, 1.0f, kKeptByReset, 0);
  Kovan_Console_RegisterBoolVar(u"BH.Render.VAR.MotionBlur", AsBool(&Render().m_uMotionBlur), kKeptByReset,
                                0);
  Kovan_Console_RegisterBoolVar(u"BH.Sound.VAR.Subtitles", AsBool(&Sound().m_uSubtitles), kKeptByReset, 0);
  const struct {
    const char16_t* m_pName;
    float* m_pfField;
  } volumes[] = {
      {u"BH.Sound.VAR.VolumeMaster", &Sound().m_fMaster},
      {u"BH.Sound.VAR.VolumeMusic", &Sound().m_fMusic},
      {u"BH.Sound.VAR.VolumeSFX", &Sound().m_fEffects},
      {u"BH.Sound.VAR.VolumeSpeech", &Sound().m_fSpeech},
  };
  for (const auto& row : volumes)
    Kovan_Console_RegisterFloatVar(row.m_pName, row.m_pfField, 0.0f, 1.0f, kKeptByReset, 0);
}

}  // namespace

uint32_t BH_Options_GetPage(int32_t index) {
  return index >= 0 && index < kBHOptionsPages ? kOptionsPages[index] : 0;
}

void BH_Options_PrintApplied() {
  constexpr int32_t kReload = 14;
  char16_t keys[2][16];
  char narrow[2][16];
  for (int32_t slot = 0; slot < 2; ++slot) {
    BH_KeyBindings_GetKeyName(BH_KeyBindings_GetKey(kReload, slot), keys[slot], 16);
    size_t i = 0;
    // Narrows the key name for printf's %s by casting each character. At most 15 are copied, which
    // leaves room for the terminator.
    for (; keys[slot][i] != 0 && i + 1 < sizeof(narrow[slot]); ++i)
      narrow[slot][i] = static_cast<char>(keys[slot][i]);
    narrow[slot][i] = 0;
  }
  std::printf("options: gamma %.2f, reload keys \"%s\" and \"%s\"\n", Render().m_fGamma, narrow[0],
              narrow[1]);
  // Pushes the line out at once, even when stdout is buffered because it goes to a pipe or a file.
  std::fflush(stdout);
}

// The index selects category and page together: 7 gives 7 mod 3 = 1, so the graphics defaults are
// set and entry 7 is reopened. The defaults are written first, so they are in the live block when
// the page opens. A finished reset returns false, as does an index outside 0 to 11.
bool BH_Options_ResetDefaults(int32_t index, bool, bool help) {
  if (BH_Console_Help(
          help,
          u"Resets sub catagories of options to defults,\n Argument options:\nFrontEnd; 0 = Controls; "
          u"1 = Graphics; 2 = Sound\nMarineIngame; 3,4,5\nXyrelIngame; 6,7,8\nVorthaneIngame; 9,10,11"))
    return true;
  if (index < 0 || index >= kBHOptionsPages) return false;
  switch (index % 3) {
    case 0:
      Controls().SetDefaults();
      break;
    case 1:
      Render().SetDefaults();
      break;
    default:
      Sound().SetDefaults();
      break;
  }
  ReopenKeepingBackLink(kOptionsPages[index]);
  return false;
}

bool BH_Options_SetMotionBlur(int32_t value, bool, bool help) {
  if (BH_Console_Help(help, u"Set the motion blur.")) return true;
  // The field is a single byte, so SetField, which takes a 32-bit field, cannot be used. Any
  // non-zero value counts as on here, whereas the subtitles, invert and vibration setters accept
  // only 1.
  Render().m_uMotionBlur = value != 0;
  return true;
}
bool BH_Options_SetTextureQuality(int32_t value, bool, bool help) {
  return SetField(help, u"Set the render texture quality.", &Render().m_uTextureQuality,
                  static_cast<uint32_t>(value));
}
bool BH_Options_SetShadowQuality(int32_t value, bool, bool help) {
  return SetField(help, u"Set the render shadow quality.", &Render().m_uShadowQuality,
                  static_cast<uint32_t>(value));
}
bool BH_Options_SetAntiAliasing(int32_t value, bool, bool help) {
  return SetField(help, u"Set the render anti-aliasing.", &Render().m_uAntiAliasing,
                  static_cast<uint32_t>(value));
}
bool BH_Options_SetSubtitles(int32_t value, bool, bool help) {
  if (BH_Console_Help(help, u"Set the sound subtitles.")) return true;
  // Subtitles are held twice, as a byte and as a word, and each has its own console variable. Both
  // must be written together or the two variables would disagree.
  Sound().m_uSubtitles = value == 1;
  Sound().m_uSubtitlesWord = value == 1;
  return true;
}
// The volumes reach the mixer every frame from the settings' refresh.
bool BH_Options_UpdateSound(bool help) {
  // The result is ignored because the command returns true with or without help.
  BH_Console_Help(help, u"Called on menus where sound values can change.");
  return true;
}
bool BH_Options_SetInvertX(int32_t value, bool, bool help) {
  return SetField(help, u"Set the control invert X.", &Controls().m_uInvertXAxis, value == 1);
}
bool BH_Options_SetInvertY(int32_t value, bool, bool help) {
  return SetField(help, u"Set the control invert Y.", &Controls().m_uInvertYAxis, value == 1);
}
bool BH_Options_SetVibrations(int32_t value, bool, bool help) {
  return SetField(help, u"Set the control vibrations.", &Controls().m_uVibration, value == 1);
}

bool BH_Options_EditMotionBlur(bool help) {
  return FocusOnOff(help, "motion blur", Render().m_uMotionBlur != 0);
}
bool BH_Options_EditTextureQuality(bool help) {
  // Qualities start at 0 and buttons at 1, so quality 2 focuses button 3.
  return FocusButton(help, "render texture quality", Render().m_uTextureQuality + 1);
}
bool BH_Options_EditShadowQuality(bool help) {
  return FocusButton(help, "render shadow quality", Render().m_uShadowQuality + 1);
}
bool BH_Options_EditAntiAliasing(bool help) {
  return FocusButton(help, "render anti-aliasing", Render().m_uAntiAliasing + 1);
}
bool BH_Options_EditSubtitles(bool help) {
  return FocusOnOff(help, "sound subtitles", Sound().m_uSubtitles != 0);
}
bool BH_Options_EditInvertX(bool help) {
  return FocusOnOff(help, "control invert X", Controls().m_uInvertXAxis != 0);
}
bool BH_Options_EditInvertY(bool help) {
  return FocusOnOff(help, "control invert Y", Controls().m_uInvertYAxis != 0);
}
bool BH_Options_EditVibrations(bool help) {
  return FocusOnOff(help, "control vibrations", Controls().m_uVibration != 0);
}

// Registers the three menu commands and the variables; the set and edit functions are not
// registered here. The commit comes last, once the fields have been bound.
void BH_Options_RegisterConsole() {
  Kovan_Console_RegisterCommandNoArg({u"Profile.CMD.OpenOptionsMenu", OpenOptionsMenu, kKeptByReset, 0});
  Kovan_Console_RegisterCommandNoArg(
      {u"Profile.CMD.OpenConfirmCancelMenu", OpenConfirmCancelMenu, kKeptByReset, 0});
  Kovan_Console_RegisterCommandUInt(
      {u"Profile.CMD.ResetDefaults", BH_Options_ResetDefaults, kKeptByReset, 0});
  RegisterVariables();
  BH_Settings_GetLive().CommitSaved();
}
