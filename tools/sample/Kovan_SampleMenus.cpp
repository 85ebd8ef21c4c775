#include "tools/sample/Kovan_SampleMenus.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_AudioSampleContent.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"
#include "tools/render/Kovan_RenderChunkWriter.h"
#include "tools/sample/Kovan_SampleGameFiles.h"
#include "tools/sample/Kovan_SampleOptions.h"
#include "tools/textures/Kovan_TextureWriter.h"

namespace {

constexpr uint32_t kMenuTextTable = 0x33155F;
constexpr uint32_t kSoundResourceClass = 3;  // "RSCF" class 3: an embedded sound
constexpr int32_t kSampleVersion = 5, kEventVersion = 11;
constexpr int32_t kNotPositioned = 3;
constexpr uint32_t kPanOverride = 0x20;  // the event's container gives its voices its pan
constexpr uint32_t kToneRate = 22050;
constexpr size_t kToneFrames = kToneRate / 12;  // about 80 ms

// Each GUI sound event plays one short tone of its own pitch, embedded in the file.
void AddGuiSoundBank(Kovan_ChunkWriter& chunks) {
  int period = 40;
  for (const char* event : kKovanGuiSampleSoundNames) {
    const std::string wave = std::string(event) + ".wav", sample = std::string(event) + "_Sample";
    Kovan_RenderChunk_AddResource(chunks, 0, 0, kSoundResourceClass, 0, wave,
                                  Kovan_AudioSample_ToneWave(kToneRate, kToneFrames, period));
    Kovan_SoundSampleDesc tone;
    tone.m_sName = sample;
    tone.m_uWaveHash = Kovan_Hash_NameNoCase(wave.c_str());
    tone.m_fVolume = 0.5f;
    Kovan_AudioChunk_AddSample(chunks, kSampleVersion, tone);
    Kovan_SoundEventDesc played;
    played.m_sName = event;
    played.m_iPositionMode = kNotPositioned;
    played.m_uFlags |= kPanOverride;  // heard through its own pan, ahead of the player
    played.m_axChildren = {{Kovan_Hash_NameNoCase(sample.c_str()), 0}};
    Kovan_AudioChunk_AddEvent(chunks, kEventVersion, played);
    period += 8;
  }
}

constexpr uint32_t kAccept = 0x10, kPressFirst = 0x1, kCentred = 0x8;

// A widget's id is its path hashed on from its page's name, as the page commands name it.
uint32_t WidgetId(const Kovan_GuiObjectDesc& page, const std::string& name) {
  return Kovan_Hash_NameNoCaseContinue(page.m_uId, ("/" + name).c_str());
}

void SetText(Kovan_GuiObjectDesc& element, const std::u16string& text) {
  for (Kovan_GuiPropertyDesc& property : element.m_axProperties)
    if (property.m_uValueType == 6) property.m_sText = text;
}

// A page of the sample front end's look: its title and a column of buttons, each running
// a console command; the first has the focus.
struct MenuButton {
  std::string m_sName;
  std::u16string m_sLabel;
  std::vector<std::string> m_asCommands{};
  // A page to open (by id) and the button's flags.
  uint32_t m_uTarget = 0;
  uint32_t m_uFlags = 0;
};

Kovan_GuiObjectDesc MenuPage(const std::string& name, const std::u16string& title,
                             const std::vector<MenuButton>& buttons, const std::string& openCommand = "") {
  const Kovan_GuiObjectDesc look = Kovan_GuiSample_FrontEndPage();
  Kovan_GuiObjectDesc page = look;
  page.m_sName = name;
  page.m_uId = Kovan_Hash_NameNoCase(name.c_str());
  page.m_uPageFlags |= kCentred;
  page.m_axChildren.clear();
  Kovan_GuiObjectDesc heading = look.m_axChildren[0];
  heading.m_axAnimations.clear();
  SetText(heading, title);
  page.m_axChildren.push_back(heading);
  const Kovan_GuiObjectDesc& model = look.m_axChildren[1];
  const float step = buttons.size() > 4 ? 36.0f : 60.0f;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Kovan_GuiObjectDesc button = model;
    button.m_sName = buttons[i].m_sName;
    button.m_uId = WidgetId(page, buttons[i].m_sName);
    button.m_afRect[1] = 120.0f + step * static_cast<float>(i);
    button.m_afRect[3] = button.m_afRect[1] + 40.0f;
    button.m_uTarget = buttons[i].m_uTarget;
    button.m_uButtonFlags = buttons[i].m_uFlags;
    button.m_auLinks[2] = i > 0 ? WidgetId(page, buttons[i - 1].m_sName) : 0;
    button.m_auLinks[3] = i + 1 < buttons.size() ? WidgetId(page, buttons[i + 1].m_sName) : 0;
    button.m_axCommands.clear();
    for (const std::string& command : buttons[i].m_asCommands)
      button.m_axCommands.push_back({kAccept, kPressFirst, {0, command, ""}});
    for (Kovan_GuiObjectDesc& label : button.m_axChildren) {
      label.m_axAnimations.clear();
      if (label.m_sName == "PlayLabel") SetText(label, buttons[i].m_sLabel);
      label.m_sName = buttons[i].m_sName + label.m_sName.substr(4);
    }
    page.m_axChildren.push_back(button);
  }
  page.m_uDefaultWidget = buttons.empty() ? 0 : WidgetId(page, buttons[0].m_sName);
  page.m_axPageCommands[0] = {0, openCommand, ""};
  return page;
}

// A button that leaves the page for another by name: that one opened, this page closed.
MenuButton ToPage(const std::string& page, const std::string& name, const std::u16string& label,
                  const std::string& target) {
  return {name, label, {"BH.OpenMenuPage " + target, "BH.CloseMenuPage " + page}};
}
MenuButton ToMainMenu(const std::string& page, const std::string& name, const std::u16string& label) {
  return ToPage(page, name, label, "FE_ART_Mainmenu");
}

// With `withTexts` the file first names the menu text table its pages' commands print from.
Kovan_SampleFile MenuFile(const char* path, const std::vector<Kovan_GuiObjectDesc>& pages,
                          bool withTexts = false) {
  Kovan_ChunkWriter chunks;
  if (withTexts) Kovan_GuiWriter_AddTextTable(chunks, "Menu\\Menu", kMenuTextTable);
  for (Kovan_GuiObjectDesc page : pages) {
    Kovan_SampleMenus_NameFaces(page, kKovanSampleBodyFace);
    Kovan_GuiWriter_AddPage(chunks, page);
  }
  return {path, chunks.FinishContainer()};
}
Kovan_SampleFile MenuFile(const char* path, const Kovan_GuiObjectDesc& page) {
  return MenuFile(path, std::vector<Kovan_GuiObjectDesc>{page});
}

// The pages the options' commands open, close and reset by these ids.
constexpr uint32_t kControlsPage = 0xFD733E35u, kGraphicsPage = 0x0F119D17u, kSoundPage = 0x4038CF03u,
                   kResolutionConfirmPage = 0xD5843D28u, kLoadOutPage = 0x1410F8A8u;
constexpr uint32_t kInGameOptionsPage = 0xC2A1D921u, kInGameControlsPage = 0x74844493u,
                   kInGameGraphicsPage = 0x9C4FA868u, kInGameSoundPage = 0x154F2A61u;
constexpr uint32_t kAnisotropyText = 0xC02068B2u;
constexpr uint32_t kCloseThisPage = 0x1, kBackToPrevious = 0x29;
constexpr uint32_t kPageClosesOnBack = 0x4, kPageHandlesBack = 0x100;

Kovan_GuiObjectDesc WithId(Kovan_GuiObjectDesc page, uint32_t id) {
  page.m_uId = id;
  return page;
}

// A menu page whose column list comes first, above its buttons, and has the focus.
Kovan_GuiObjectDesc ListPage(const std::string& name, uint32_t id, const std::u16string& title,
                             Kovan_GuiObjectDesc list, const std::vector<MenuButton>& buttons) {
  Kovan_GuiObjectDesc page = MenuPage(name, title, buttons);
  const float below = list.m_afRect[3] + 20.0f;
  for (size_t i = 1; i < page.m_axChildren.size(); ++i) {
    Kovan_GuiObjectDesc& button = page.m_axChildren[i];
    const float height = button.m_afRect[3] - button.m_afRect[1];
    button.m_afRect[1] = below + 44.0f * static_cast<float>(i - 1);
    button.m_afRect[3] = button.m_afRect[1] + height;
  }
  list.m_bSelectable = true;
  if (page.m_axChildren.size() > 1) {
    list.m_auLinks[3] = page.m_axChildren[1].m_uId;
    page.m_axChildren[1].m_auLinks[2] = list.m_uId;
  }
  page.m_uDefaultWidget = list.m_uId;
  page.m_axChildren.insert(page.m_axChildren.begin() + 1, list);
  return WithId(page, id);
}

// The controls: every rebindable action with its two keys; Return on one waits for the
// next key pressed, which the page's frame takes.
Kovan_GuiObjectDesc ControlsPage(const std::string& name, uint32_t id) {
  Kovan_GuiObjectDesc list = Kovan_GuiSample_ColumnList("Controls_Actions", 0x7100, 60.0f, 90.0f, 17, 12,
                                                        {{"PC.Control.NameList", 240.0f},
                                                         {"PC.Control.ButtonList", 140.0f},
                                                         {"PC.Control.AltButtonList", 140.0f}});
  list.m_axCommands = {{kAccept, 0, {0, "PC.Control.VAR.Index", ""}},
                       {kAccept, 0, {0, "PC.Control.StartChange", ""}}};
  list.m_sSelectionTarget = "PC.Control.VAR.Index";
  Kovan_GuiObjectDesc page = ListPage(
      name, id, u"CONTROLS", list,
      {{"Defaults", u"Defaults", {"PC.Control.DefaultControls"}}, {"Back", u"Back", {}, 0, kBackToPrevious}});
  page.m_axPageCommands[2] = {0, "PC.Control.HasChangeKeyFinished", ""};
  // Under the buttons, the line of the action the cursor is on and its key.
  Kovan_GuiObjectDesc current = Kovan_GuiSample_ColumnList(
      "Controls_Current", 0x7300, 60.0f, 440.0f, 1, 1,
      {{"PC.Control.GetDescriptionForCurrent", 240.0f}, {"PC.Control.GetPrimaryForCurrent", 140.0f}});
  current.m_bSelectable = false;
  page.m_axChildren.push_back(current);
  return page;
}

// The graphics: the display modes of 800 x 600 and more; Return on one sets it and asks
// whether to keep it.
Kovan_GuiObjectDesc GraphicsPage() {
  Kovan_GuiObjectDesc list = Kovan_GuiSample_ColumnList("Graphics_Modes", 0x7200, 220.0f, 90.0f, 16, 8,
                                                        {{"Profile.CMD.ResolutionsList", 200.0f}});
  list.m_axCommands = {{kAccept, 0, {0, "Profile.CMD.ChangeResolution", ""}}};
  return ListPage("FE_ART_Graphics", kGraphicsPage, u"GRAPHICS", list,
                  {{"Defaults", u"Defaults", {"Profile.CMD.ResetDefaults 1"}},
                   {"Back", u"Back", {}, 0, kBackToPrevious}});
}

constexpr uint32_t kTypeNumeric = 2009, kNumericRereads = 0x1, kNumericVariableLimits = 0x4;

// A number that follows `variable` every frame; its text child, a copy of the page's
// heading `width` wide at `left` within the field, shows it.
Kovan_GuiObjectDesc NumberField(const Kovan_GuiObjectDesc& page, const std::string& name,
                                const std::string& variable, float left, float width) {
  Kovan_GuiObjectDesc field;
  field.m_uType = kTypeNumeric;
  field.m_uRecordVersion = 4;
  field.m_sName = name;
  field.m_uId = WidgetId(page, name);
  field.m_uFlags = 0x43F;
  field.m_bSelectable = false;
  field.m_afRange[0] = 0.0f, field.m_afRange[1] = 24.0f;
  field.m_fStep = 1.0f;
  field.m_bInteger = true;
  field.m_uNumericFlags = kNumericRereads;
  field.m_sVariable = variable;
  Kovan_GuiObjectDesc shown = page.m_axChildren[0];
  shown.m_sName = name + "Value";
  shown.m_uId = WidgetId(page, shown.m_sName);
  shown.m_uRecordVersion = 5;
  shown.m_axProperties.clear();  // the field writes the text
  shown.m_sText.clear();
  shown.m_afRect[0] = left, shown.m_afRect[1] = 0.0f, shown.m_afRect[2] = left + width,
  shown.m_afRect[3] = 40.0f;
  field.m_auNumericIds[2] = shown.m_uId;
  field.m_axChildren.push_back(shown);
  return field;
}

// A read-only number beside a page's button.
Kovan_GuiObjectDesc ShownVariable(const Kovan_GuiObjectDesc& page, const std::string& name,
                                  const std::string& variable, float top) {
  Kovan_GuiObjectDesc field = NumberField(page, name, variable, 0.0f, 100.0f);
  field.m_afRect[0] = 440.0f, field.m_afRect[1] = top, field.m_afRect[2] = 540.0f,
  field.m_afRect[3] = top + 40.0f;
  return field;
}

// Button `index` of a column page made a volume: Return starts and ends its editing, in
// which Left and Right step it by tenths; its label stays and the value shows at its right.
void MakeVolume(Kovan_GuiObjectDesc& page, size_t index, const std::string& variable) {
  Kovan_GuiObjectDesc& button = page.m_axChildren[index + 1];
  const float width = button.m_afRect[2] - button.m_afRect[0];
  Kovan_GuiObjectDesc field = NumberField(page, button.m_sName, variable, width - 60.0f, 60.0f);
  std::copy_n(button.m_afRect, 4, field.m_afRect);
  std::copy_n(button.m_auLinks, 4, field.m_auLinks);
  field.m_bSelectable = true;
  field.m_bInteger = false;
  field.m_uDecimals = 1;
  field.m_fStep = 0.1f;
  field.m_uNumericFlags = kNumericRereads | kNumericVariableLimits;
  field.m_axChildren.insert(field.m_axChildren.begin(), button.m_axChildren.begin(),
                            button.m_axChildren.end());
  button = field;
}

// The sound: the four volumes, the subtitles off (Button_1) or on (Button_2), the cursor
// starting on the one in force.
Kovan_GuiObjectDesc SoundPage(const std::string& name, uint32_t id, uint32_t resetIndex) {
  Kovan_GuiObjectDesc page =
      MenuPage(name, u"SOUND",
               {{"Master", u"Master"},
                {"Music", u"Music"},
                {"Effects", u"Effects"},
                {"Speech", u"Speech"},
                {"Button_1", u"Subtitles off", {"BH.Sound.Subtitles.Set 0"}},
                {"Button_2", u"Subtitles on", {"BH.Sound.Subtitles.Set 1"}},
                {"Defaults", u"Defaults", {"Profile.CMD.ResetDefaults " + std::to_string(resetIndex)}},
                {"Back", u"Back", {}, 0, kBackToPrevious}},
               "BH.Sound.Subtitles.Edit");
  const char* const volumes[] = {"BH.Sound.VAR.VolumeMaster", "BH.Sound.VAR.VolumeMusic",
                                 "BH.Sound.VAR.VolumeSFX", "BH.Sound.VAR.VolumeSpeech"};
  for (size_t i = 0; i < std::size(volumes); ++i) MakeVolume(page, i, volumes[i]);
  return WithId(page, id);
}

Kovan_SampleFile OptionsFile() {
  const Kovan_GuiObjectDesc options = MenuPage("FE_ART_Options", u"OPTIONS",
                                               {{"Controls", u"Controls", {}, kControlsPage, kCloseThisPage},
                                                {"Graphics", u"Graphics", {}, kGraphicsPage, kCloseThisPage},
                                                {"Sound", u"Sound", {}, kSoundPage, kCloseThisPage},
                                                {"Widgets", u"Widgets", {}, Kovan_Hash_NameNoCase(kKovanSampleWidgetsPage),
                                                 kCloseThisPage},
                                                ToMainMenu("FE_ART_Options", "Back", u"Back")});
  Kovan_GuiObjectDesc confirm =
      WithId(MenuPage("FE_ART_ResolutionConfirm", u"KEEP THIS MODE?",
                      {{"Keep", u"Keep", {"Profile.CMD.AcceptNewRes"}, 0, kCloseThisPage},
                       {"Revert", u"Revert", {"Profile.CMD.RevertToOldRes"}, 0, kCloseThisPage}}),
             kResolutionConfirmPage);
  confirm.m_axPageCommands[2] = {0, "Profile.CMD.RevertOnTimeout", ""};
  // It opens over the graphics page, which stays open behind it.
  confirm.m_axChildren.insert(confirm.m_axChildren.begin(),
                              Kovan_GuiSample_Backdrop("ResolutionConfirm_Backdrop"));
  return MenuFile("GUIMenu\\FE_Options.gui",
                  {options, ControlsPage("FE_ART_Controls", kControlsPage), GraphicsPage(),
                   SoundPage("FE_ART_Sound", kSoundPage, 2), confirm},
                  true);
}

// The level's graphics: the detail steppers and the anisotropy, whose current level the
// page's text shows.
Kovan_GuiObjectDesc InGameGraphicsPage() {
  Kovan_GuiObjectDesc page = MenuPage("InGame_Graphics", u"GRAPHICS",
                                      {{"Details", u"Visual details", {"Profile.CMD.ChangeVisualDetails"}},
                                       {"Textures", u"Texture detail", {"Profile.CMD.ChangeTextureDetails"}},
                                       {"Shadows", u"Shadow detail", {"Profile.CMD.ChangeShadowDetails"}},
                                       {"Anisotropy", u"Anisotropy", {"Profile.CMD.ChangeAniFilterRight"}},
                                       {"Defaults", u"Defaults", {"Profile.CMD.ResetDefaults 4"}},
                                       {"Back", u"Back", {}, 0, kBackToPrevious}},
                                      "Profile.CMD.OnInitGraphicsOptions");
  Kovan_GuiObjectDesc anisotropy = page.m_axChildren[0];
  anisotropy.m_sName = "AnisotropyLevel";
  anisotropy.m_uId = kAnisotropyText;
  anisotropy.m_uRecordVersion = 5;  // inline text, which the graphics commands replace
  anisotropy.m_axProperties.clear();
  anisotropy.m_sText.clear();
  const float top = page.m_axChildren[4].m_afRect[1];
  anisotropy.m_afRect[0] = 440.0f, anisotropy.m_afRect[1] = top, anisotropy.m_afRect[2] = 560.0f,
  anisotropy.m_afRect[3] = top + 40.0f;
  page.m_axChildren.push_back(anisotropy);
  return WithId(page, kInGameGraphicsPage);
}

// The level's pause menu with its options pages, and its load-out page: a weapon for each
// of the three slots, each shown beside its button, then the choice confirmed.
Kovan_SampleFile InGameFile() {
  Kovan_GuiObjectDesc pause = MenuPage("InGame_Pause", u"PAUSED",
                                       {{"Resume", u"Resume", {"PauseMenu.ResumeGame"}},
                                        {"Options", u"Options", {"Profile.CMD.OpenOptionsMenu"}},
                                        {"Quit", u"Quit", {"PauseMenu.Quit"}}});
  // The paused hall stays in sight behind it, dimmed, so the white texts read over the
  // hall's bright lamp panel.
  Kovan_GuiObjectDesc dim = Kovan_GuiSample_Backdrop("InGame_Pause_Dim");
  dim.m_afColour[3] = 0.6f;
  pause.m_axChildren.insert(pause.m_axChildren.begin(), dim);
  // Shown when the player's soldier has died: play on from the last checkpoint, the level
  // from its start, or leave for the front end (the labels fit the sample's buttons). Each choice leaves the page behind it.
  Kovan_GuiObjectDesc gameOver =
      MenuPage("Marine_GameOver", u"GAME OVER",
               {{"Checkpoint", u"Checkpoint", {"PauseMenu.Checkpoint"}, 0, kCloseThisPage},
                {"Restart", u"Restart level", {"PauseMenu.Restart"}, 0, kCloseThisPage},
                {"Quit", u"Quit", {"PauseMenu.Quit"}}});
  dim.m_sName = "Marine_GameOver_Dim";
  gameOver.m_axChildren.insert(gameOver.m_axChildren.begin(), dim);
  // Escape must not take it away: the level would go on without the player in it.
  gameOver.m_uPageFlags &= ~(kPageHandlesBack | kPageClosesOnBack);
  const Kovan_GuiObjectDesc options =
      WithId(MenuPage("InGame_Options", u"OPTIONS",
                      {{"Controls", u"Controls", {}, kInGameControlsPage, kCloseThisPage},
                       {"Graphics", u"Graphics", {}, kInGameGraphicsPage, kCloseThisPage},
                       {"Sound", u"Sound", {}, kInGameSoundPage, kCloseThisPage},
                       // Back as Escape: the page closes and the pause menu it covers comes back.
                       {"Back", u"Back", {}, 0, kBackToPrevious}}),
             kInGameOptionsPage);
  const auto slot = [](const char* name, const char16_t* label, int slotIndex, int weapon) {
    return MenuButton{name,
                      label,
                      {"BH.FrontEnd.SetLoadOutInventoryType " + std::to_string(slotIndex),
                       "BH.FrontEnd.SelectLoadOutWeapon " + std::to_string(weapon)}};
  };
  Kovan_GuiObjectDesc loadOut = MenuPage("InGame_LoadOut", u"LOAD-OUT",
                                         {slot("Pistol", u"Pistol", 0, 20),
                                          slot("Secondary", u"Secondary", 1, 12),
                                          slot("Primary", u"Primary", 2, 3),
                                          {"Confirm", u"Confirm", {"BH.FrontEnd.ConfirmLoadOutWeapon"}}});
  const char* const shown[] = {"BH.FrontEnd.LoadOutPistol", "BH.FrontEnd.LoadOutSecondary",
                               "BH.FrontEnd.LoadOutPrimary"};
  for (size_t i = 0; i < std::size(shown); ++i)
    loadOut.m_axChildren.push_back(ShownVariable(loadOut, "Shown_" + std::to_string(i), shown[i],
                                                 loadOut.m_axChildren[i + 1].m_afRect[1]));
  loadOut.m_axPageCommands[1] = {0, "BH.FrontEnd.LoadOutPageClosed", ""};
  loadOut = WithId(loadOut, kLoadOutPage);
  // Asked for by the game while the controller in use is missing; its button closes it.
  const Kovan_GuiObjectDesc padRemoved =
      MenuPage("TRC_PadRemoved", u"CONTROLLER REMOVED",
               {{"Continue", u"Continue", {"BH.TRC.ReturnFromPadRemoved"}, 0, kCloseThisPage}});
  return MenuFile("GUIMenu\\InGame.gui",
                  {pause, gameOver, padRemoved, options, ControlsPage("InGame_Controls", kInGameControlsPage), InGameGraphicsPage(),
                   SoundPage("InGame_Sound", kInGameSoundPage, 5), loadOut});
}

// A loading page: its title, the load's progress bar and the flip-book, whose strip
// comes in the same file, before the page that uses it.
Kovan_SampleFile LoadingFile(const char* path, const std::string& name, const std::u16string& title) {
  constexpr uint32_t kTextureResourceClass = 2;
  Kovan_GuiObjectDesc page = MenuPage(name, title, {});
  Kovan_GuiSample_AddLoadingProgress(page);
  Kovan_SampleMenus_NameFaces(page, kKovanSampleBodyFace);
  Kovan_ChunkWriter chunks;
  Kovan_RenderChunk_AddResource(
      chunks, 0, 0, kTextureResourceClass, 0, std::string("Graphics\\") + kKovanGuiSampleFlipTexture,
      Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{Kovan_GuiSample_FlipStrip()}}));
  Kovan_GuiWriter_AddPage(chunks, page);
  return {path, chunks.FinishContainer()};
}

}  // namespace

void Kovan_SampleMenus_NameFaces(Kovan_GuiObjectDesc& page, const char* body) {
  constexpr uint32_t kTypeText = 1002, kTypeStatusText = 1005, kTypeTextList = 2005;
  const auto name = [&](Kovan_GuiObjectDesc& object, const auto& self) -> void {
    const bool text = object.m_uType == kTypeText || object.m_uType == kTypeStatusText ||
                      object.m_uType == kTypeTextList;
    if (text && object.m_sFont.empty()) object.m_sFont = object.m_sName == "Title" ? kKovanSampleTitleFace : body;
    for (Kovan_GuiObjectDesc& child : object.m_axChildren) self(child, self);
    for (Kovan_GuiObjectDesc& row : object.m_axRowTemplate) self(row, self);
  };
  name(page, name);
}

void Kovan_SampleMenus_AddFrontEndPages(Kovan_ChunkWriter& chunks) {
  const auto add = [&chunks](Kovan_GuiObjectDesc page, const char* body) {
    Kovan_SampleMenus_NameFaces(page, body);
    Kovan_GuiWriter_AddPage(chunks, page);
  };
  add(MenuPage("FE_ART_Startscreen", u"BRAKENHOLLOW", {ToMainMenu("FE_ART_Startscreen", "Start", u"Start")},
               "BH.FrontEnd.ProfileFlow"),
      kKovanSampleBodyFace);
  std::vector<MenuButton> missions;
  for (int mission = 1; mission <= 8; ++mission) {
    const std::string number = std::to_string(mission);
    missions.push_back({"Button_" + number,
                        u"Mission " + std::u16string(number.begin(), number.end()),
                        {"FrontEnd.SelectLevel " + std::to_string(mission - 1)}});
  }
  add(MenuPage("FE_ART_MissionSelect", u"MISSIONS", missions), kKovanSampleBodyFace);
  add(MenuPage("FE_ART_Credits", u"CREDITS", {ToMainMenu("FE_ART_Credits", "Back", u"Back")}),
      kKovanSampleBodyFace);
  // The showcase's rows are 20 high: the small face fits them.
  Kovan_GuiObjectDesc widgets =
      MenuPage(kKovanSampleWidgetsPage, u"WIDGETS", {{"Back", u"Back", {}, 0, kBackToPrevious}});
  Kovan_GuiSample_AddShowcase(widgets, "Tes");
  add(widgets, kKovanSampleSmallFace);
}

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildMenus() {
  Kovan_ChunkWriter texts;
  std::vector<Kovan_HashedTextDesc> menuTexts = {{Kovan_Hash_NameNoCase("FE_Play"), u"Play"},
                                                 {Kovan_Hash_NameNoCase("FE_Quit"), u"Quit"},
                                                 {Kovan_Hash_NameNoCase("FE_Subtitles"), u"Subtitles"}};
  for (Kovan_HashedTextDesc& text : Kovan_SampleOptions_MenuTexts()) menuTexts.push_back(std::move(text));
  Kovan_TextChunk_AddHashed(texts, 2, kMenuTextTable, menuTexts);
  Kovan_ChunkWriter sounds;
  AddGuiSoundBank(sounds);
  Kovan_GuiSample_AddSounds(sounds);
  Kovan_ChunkWriter frontEnd;
  Kovan_GuiSample_AddFrontEnd(frontEnd);
  return {{"Misc\\Menu\\Menu_en.kvr", texts.FinishContainer()},
          {"GUIMenu\\GUIAudio.kvr", sounds.FinishContainer()},
          {"GUIMenu\\FE_Main.gui", frontEnd.FinishContainer()},
          OptionsFile(),
          MenuFile("GUIMenu\\FE_Multiplayer.gui",
                   MenuPage("FE_ART_Multiplayer", u"MULTIPLAYER",
                            {{"Host", u"Host", {"BH.Multiplayer.MenusStart", "BH.Multiplayer.Host"}},
                             {"Join", u"Join", {"BH.Multiplayer.MenusStart", "BH.Multiplayer.Join.Init"}},
                             {"Ready", u"Ready", {"Kovan.Lobby.ToggleReady"}},
                             {"Start", u"Start", {"BH.Multiplayer.StartGame"}},
                             ToMainMenu("FE_ART_Multiplayer", "Back", u"Back")})),
          MenuFile("GUIMenu\\FE_MP_MENUS.gui",
                   MenuPage("FE_ART_Multiplayer_PostGame", u"MATCH OVER",
                            {ToMainMenu("FE_ART_Multiplayer_PostGame", "Back", u"Back")})),
          LoadingFile("GUIMenu\\Loading.gui", "LoadDefault", u"LOADING"),
          LoadingFile("GUIMenu\\Loading01.gui", "Loading01_Phase01", u"MISSION 1"),
          LoadingFile("GUIMenu\\Loading_M01_A1.gui", "M01_A1", u"MAP 1"),
          MenuFile("GUIMenu\\HUD.gui", {MenuPage("HUD", u"", {}), Kovan_GuiSample_PlayerHudPage()}),
          InGameFile(),
          MenuFile("GUIMenu\\FE_TRC_Messages.gui",
                   MenuPage("FE_ART_Message", u"MESSAGE", {ToMainMenu("FE_ART_Message", "Back", u"Back")}))};
}

// The keys are the game's fixed hashes (their names are not part of the data).
Kovan_PropertyCategoryDesc Kovan_SampleMenus_AutomatchTuning() {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = 0x002EEFAAu;
  set.m_sName = "Automatch";
  set.m_axEntries = {Kovan_PropertyEntry_Make(0x14F51CD8u, Kovan_PropertyVariant::FromInt(1)),
                     Kovan_PropertyEntry_Make(0x5E509FFCu, Kovan_PropertyVariant::FromInt(2)),
                     Kovan_PropertyEntry_Make(0x5136C60Eu, Kovan_PropertyVariant::FromInt(8)),
                     Kovan_PropertyEntry_Make(0x6E7DAA88u, Kovan_PropertyVariant::FromFloat(3.0f))};
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = 0x602EEF55u;
  category.m_sName = "Multiplayer";
  category.m_axSets = {set};
  return category;
}
