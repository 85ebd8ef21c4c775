/*
 * Chooses and switches display modes, passes the profile's render settings to the renderer and
 * runs the menus' keep-or-revert countdowns. Display queries and mode changes go through a
 * replaceable device, and a successful switch is followed by an update of the shared current size
 * and aspect. ChooseStartupMode has to run before HoldResolutionIndex and InitOptions, which take
 * the current size as their starting point. Two confirmation flows exist side by side: the console
 * commands with the options countdown, and the BH_Video functions with the stored index and the
 * video countdown.
 */
#include "game/options/BH_Video.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/input/Kovan_InputPadList.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuTypes.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_GraphicsSettings.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/persistence/BH_Profile.h"
#include "platform/process/Kovan_MessageBox.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowSystem.h"

namespace {

constexpr float kWide = 16.0f / 9.0f;
constexpr float kNarrow = 4.0f / 3.0f;
// Lies between 4:3 (1.33) and 16:9 (1.78): a 16:10 desktop (1.6) counts as wide, a 5:4 one (1.25)
// as narrow.
constexpr float kWideThreshold = 1.4f;
constexpr float kConfirmSeconds = 15.0f;
// The menu list has a higher floor than the full list, so their numbers differ: with 640x480,
// 800x600 and 1280x720, listed mode 0 is entry 1 of the full list.
constexpr int32_t kListedMinWidth = 800;
constexpr int32_t kListedMinHeight = 600;
constexpr int32_t kModeMinWidth = 640;
constexpr int32_t kModeMinHeight = 480;
// Dropped by every engine reset and registered again with the front end's tables.
constexpr int32_t kPerLevel = 1;
constexpr int32_t kAccessChecked = 4;
// These go to SetRenderState unchanged, so they must remain Direct3D 9's own values for the
// comparison and the stencil operations.
constexpr uint32_t kStencilAlways = 8;
constexpr uint32_t kStencilReplace = 3;
constexpr uint32_t kStencilKeep = 1;
// The three low bits, matching the `& 7` applied to both references in StencilFor.
constexpr uint32_t kStencilWriteBits = 7;

constexpr uint32_t kResolutionConfirmPage = 0xD5843D28u;
constexpr uint32_t kAfterResolutionPage = 0x05E5F64Au;
constexpr uint32_t kOptionsGraphicsPage = 0x9C4FA868u;
constexpr uint32_t kAnisotropyText = 0xC02068B2u;
constexpr uint32_t kVideoPage = 0xB7D1D73Eu;
constexpr uint32_t kVideoConfirmPage = 0x35EBB18Cu;

// Not owned: whoever sets a device keeps it alive until another one, or null, is set.
BH_DisplayDevice* g_pxDevice = nullptr;

BH_VideoState& State() { return BH_Video_GetState(); }
BH_RenderSettings& Render() { return BH_Settings_GetLive().m_xRender; }
// A reference into the game variables, so assigning to the call changes the value that other code
// sees there.
int32_t& FullListIndex() { return BH_GameVariables_Get().m_iResolutionIndex; }

// Asks the device anew and returns a copy at each call; an index only has meaning for a list with
// the same content and order.
std::vector<BH_DisplayMode> Modes() { return BH_Video_GetDisplayDevice().GetModes(); }

bool HasMode(int32_t width, int32_t height) {
  const std::vector<BH_DisplayMode> modes = Modes();
  return std::any_of(modes.begin(), modes.end(),
                     [&](const BH_DisplayMode& m) { return m.m_iWidth == width && m.m_iHeight == height; });
}

// A size that is not in the list never reaches the device.
bool TrySet(int32_t width, int32_t height) {
  return HasMode(width, height) && BH_Video_GetDisplayDevice().SetMode(width, height);
}

void SetCurrent(int32_t width, int32_t height) {
  State().m_aiCurrentResolution[0] = width, State().m_aiCurrentResolution[1] = height;
}

// Before the menu system is up every page counts as closed, so the countdowns stay full.
bool IsOpen(uint32_t page) { return Kovan_GUIMenu_IsInitialised() && Kovan_GUIMenu_IsPageOpen(page); }

void FocusPage(uint32_t page) {
  if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_SetFocusedPage(page, false);
}

void ShowText(uint32_t element, const char16_t* text) {
  Kovan_GUIMenu_Object* object = Kovan_GUIMenu_IsInitialised() ? Kovan_GUIMenu_FindObject(element) : nullptr;
  // The type is checked first because the static cast below does not check it; an element of
  // another kind is left alone.
  if (object != nullptr && object->GetType() == kKovanGuiTypeText)
    static_cast<Kovan_GUIMenu_Element_Text*>(object)->SetText(text);
}

void ShowAnisotropy() {
  char16_t text[16];
  const uint32_t level = Render().m_uAnisotropy;
  if (level > 0) {
    char narrow[16];
    std::snprintf(narrow, sizeof(narrow), "%u : 1", level);
    // The text is ASCII, so widening each char is enough, and the terminator comes along. Even a
    // ten-digit level fits: 14 characters and the terminator take 15 of the 16 places.
    for (size_t i = 0; i < sizeof(narrow); ++i) text[i] = static_cast<char16_t>(narrow[i]);
    ShowText(kAnisotropyText, text);
    return;
  }
  // Level 0 shows the localised word instead of a ratio; without a translation the element keeps
  // its old text.
  if (const char16_t* off =
          Kovan_Localisation_GetText(Kovan_Hash_NameNoCase("Menu"), Kovan_Hash_NameNoCase("Off")))
    ShowText(kAnisotropyText, off);
}

// The full-list index of the confirmed mode: an equal mode, else the nearest.
int32_t NearestModeIndex(const std::vector<BH_DisplayMode>& modes, const BH_DisplayMode& wanted) {
  // First pass: all four fields must agree. A wanted mode made up with format 0, as at start-up,
  // matches only an entry whose format is 0 as well, and otherwise goes on to the passes below.
  for (size_t i = 0; i < modes.size(); ++i) {
    const BH_DisplayMode& m = modes[i];
    if (m.m_iWidth == wanted.m_iWidth && m.m_iHeight == wanted.m_iHeight &&
        m.m_iRefresh == wanted.m_iRefresh && m.m_iFormat == wanted.m_iFormat)
      return static_cast<int32_t>(i);
  }
  // In a window the wanted refresh rate is ignored and entries are measured against 60.
  const int32_t refresh = BH_Video_GetDisplayDevice().IsWindowed() ? 60 : wanted.m_iRefresh;
  int32_t best = -1, bestHeight = INT32_MAX, bestRefresh = INT32_MAX, bestWidth = INT32_MAX;
  for (size_t i = 0; i < modes.size(); ++i) {
    const int32_t dh = std::abs(modes[i].m_iHeight - wanted.m_iHeight),
                  dr = std::abs(modes[i].m_iRefresh - refresh);
    // Second pass: same width only. An entry replaces the best one when neither its height nor its
    // refresh rate is further off, so of two equal entries the later wins. For 1280x720 at 60, a
    // 1280x800 entry at 60 does not replace an earlier 1280x720 one at 75, since its height is 80
    // off instead of 0.
    if (modes[i].m_iWidth != wanted.m_iWidth || dh > bestHeight || dr > bestRefresh) continue;
    best = static_cast<int32_t>(i), bestHeight = dh, bestRefresh = dr;
  }
  if (best >= 0) return best;
  // Third pass, reached only when no entry has the wanted width: the width's distance now joins
  // the comparison under the same rule.
  bestHeight = bestRefresh = INT32_MAX;
  for (size_t i = 0; i < modes.size(); ++i) {
    const int32_t dw = std::abs(modes[i].m_iWidth - wanted.m_iWidth);
    const int32_t dh = std::abs(modes[i].m_iHeight - wanted.m_iHeight),
                  dr = std::abs(modes[i].m_iRefresh - refresh);
    if (dw > bestWidth || dh > bestHeight || dr > bestRefresh) continue;
    best = static_cast<int32_t>(i), bestWidth = dw, bestHeight = dh, bestRefresh = dr;
  }
  // An empty list also gives 0, so callers must check the size before they use the result as an
  // index.
  return std::max(best, 0);
}


bool ResolutionsList(int32_t index, bool, bool help) {
  if (help) {
    Kovan_Console_PrintfA("Lists Resolutions for menu");
    return true;
  }
  BH_DisplayMode mode;
  // False for a negative index or one past the last listed mode, with nothing printed.
  if (!BH_Video_GetListedMode(index, &mode)) return false;
  Kovan_Console_PrintfA("%u x %u", static_cast<uint32_t>(mode.m_iWidth),
                        static_cast<uint32_t>(mode.m_iHeight));
  return true;
}

bool ChangeResolution(int32_t index, bool, bool help) {
  if (help) {
    Kovan_Console_PrintfA("selects Resolutions from menu");
    return true;
  }
  // Saved before the new index overwrites it; Revert has no other record of where to return.
  Render().m_uPreviousResolutionIndex = Render().m_uResolutionIndex;
  Render().m_uResolutionIndex = static_cast<uint32_t>(index);
  if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_OpenPageFocus(kResolutionConfirmPage, true, false);
  return BH_Video_SetListedMode(index);
}

bool RevertOptionsResolution(bool help) {
  if (help) {
    Kovan_Console_PrintfA("reverts to the previous PC resolution.");
    return true;
  }
  // Refilled at once, so that RevertOnTimeout cannot fire on the old, used-up countdown.
  State().m_fOptionsCountdown = kConfirmSeconds;
  Render().m_uResolutionIndex = Render().m_uPreviousResolutionIndex;
  FocusPage(kAfterResolutionPage);
  return BH_Video_SetListedMode(static_cast<int32_t>(Render().m_uPreviousResolutionIndex));
}

// The confirm page's own frame: a mode nobody kept within the countdown goes back, as if
// the player had chosen Revert (a mode that shows nothing can be left without seeing it).
bool RevertOnTimeout(bool help) {
  if (help) {
    Kovan_Console_PrintfA("reverts to the previous PC resolution once the confirmation countdown ends.");
    return true;
  }
  // UpdateConfirm does the counting; this only reads the result, so it depends on that function
  // running while the page is open.
  if (!IsOpen(kResolutionConfirmPage) || State().m_fOptionsCountdown > 0.0f) return false;
  Kovan_GUIMenu_ClosePage(kResolutionConfirmPage);
  return RevertOptionsResolution(false);
}

bool AcceptOptionsResolution(bool help) {
  if (help) {
    Kovan_Console_PrintfA("Accepts the new PC resolution selected from options.");
    return true;
  }
  // ChangeResolution has already switched the mode and stored the index, so keeping it takes no
  // more than leaving the page.
  FocusPage(kAfterResolutionPage);
  return false;
}

// Changes the live setting only. The renderer learns of a new texture or shadow level when
// ApplyRender or ApplyQuality next runs. True means that help was shown, false that the step was
// made.
bool Step(bool help, const char16_t* text, uint32_t* field, uint32_t (*next)(uint32_t)) {
  if (BH_Console_Help(help, text)) return true;
  *field = next(*field);
  return false;
}
uint32_t NextOfThree(uint32_t value) { return (value + 1) % 3; }

bool ChangeVisualDetails(bool help) {
  return Step(help, u"Steps to the next visual detail setting.\n", &Render().m_uVisualDetails,
              BH_Video_StepVisualDetails);
}
bool ChangeAntiAliasing(bool help) {
  return Step(help, u"Steps to the next anti aliasing setting.\n", &Render().m_uAntiAliasing, NextOfThree);
}
bool ChangeTextureDetails(bool help) {
  return Step(help, u"Steps to the next texture detail setting.\n", &Render().m_uTextureQuality, NextOfThree);
}
bool ChangeShadowDetails(bool help) {
  return Step(help, u"Steps to the next shadow detail setting.\n", &Render().m_uShadowQuality, NextOfThree);
}

bool ChangeAnisotropy(bool help, uint32_t (*step)(uint32_t, uint32_t)) {
  if (BH_Console_Help(help, u"Steps to the next anisotropic setting thats available.\n")) return true;
  // Stored before ShowAnisotropy is called, which reads the level back from the settings.
  Render().m_uAnisotropy = step(Render().m_uAnisotropy, BH_Video_GetDisplayDevice().GetMaxAnisotropy());
  ShowAnisotropy();
  return false;
}
bool ChangeAniFilterRight(bool help) { return ChangeAnisotropy(help, BH_Video_StepAnisotropyRight); }
bool ChangeAniFilterLeft(bool help) { return ChangeAnisotropy(help, BH_Video_StepAnisotropyLeft); }

bool OnInitGraphicsOptions(bool help) {
  if (!help) ShowAnisotropy();
  return true;
}

}  // namespace

std::vector<BH_DisplayMode> BH_DisplayDevice::GetModes() {
  std::vector<BH_DisplayMode> modes;
  const std::vector<Kovan_DisplayModeEntry>* entries = Kovan_GraphicsSettings_GetDisplayModes(-1, false);
  // Without a list from the engine the result is empty, a case the callers have to expect.
  if (entries == nullptr) return modes;
  for (const Kovan_DisplayModeEntry& entry : *entries) {
    const D3DDISPLAYMODE& m = entry.m_xMode;
    const auto width = static_cast<int32_t>(m.Width), height = static_cast<int32_t>(m.Height);
    // Entries dropped here take no number: full-list indices count what remains, in the engine's
    // order.
    if (width < kModeMinWidth || height < kModeMinHeight) continue;
    modes.push_back({width, height, static_cast<int32_t>(m.RefreshRate), static_cast<int32_t>(m.Format)});
  }
  return modes;
}

bool BH_DisplayDevice::SetMode(int32_t width, int32_t height) {
  return Kovan_Render_SetDisplayMode(width, height, 0);
}
bool BH_DisplayDevice::IsWindowed() { return !Kovan_Platform_GetWindowState().fullScreen; }

void BH_DisplayDevice::GetDesktopSize(int32_t* width, int32_t* height) {
  *width = Kovan_Wnd_GetSystemMetrics(win::SM_CXSCREEN);
  *height = Kovan_Wnd_GetSystemMetrics(win::SM_CYSCREEN);
}

uint32_t BH_DisplayDevice::GetMaxAnisotropy() { return Kovan_GraphicsSettings_GetMaxAnisotropy(); }

void BH_DisplayDevice::SetGammaRamp(const D3DGAMMARAMP& ramp) {
  // Does nothing while there is no Direct3D device, so a gamma set that early has to be applied
  // again later.
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice())
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
}

void BH_DisplayDevice::Exit(int32_t code) { std::exit(code); }

void BH_Video_SetDisplayDevice(BH_DisplayDevice* device) { g_pxDevice = device; }

uint32_t BH_Video_HoldResolutionIndex(uint32_t index) {
  const std::vector<BH_DisplayMode> modes = Modes();
  // Index 0 is the first mode, or none at all.
  if (index < modes.size() || index == 0) return index;
  // Only the start-up size is known, so 60 Hz and format 0 fill the rest. With 10 modes, a stored
  // index of 12 becomes that of the entry nearest this size; with no modes it becomes 0.
  const BH_DisplayMode startup{State().m_aiCurrentResolution[0], State().m_aiCurrentResolution[1], 60, 0};
  const auto held = static_cast<uint32_t>(NearestModeIndex(modes, startup));
  std::fprintf(
      stderr,
      "video: the profile's resolution index %u is past the %zu modes; the start-up mode's %u is used\n",
      index, modes.size(), held);
  return held;
}

BH_DisplayDevice& BH_Video_GetDisplayDevice() {
  static BH_DisplayDevice renderer;
  // Looked up at every call, so a replacement set later takes effect at once and null brings the
  // renderer's own back.
  return g_pxDevice != nullptr ? *g_pxDevice : renderer;
}

BH_VideoState& BH_Video_GetState() {
  static BH_VideoState state;
  return state;
}

// Also brings back the first-init flag, so the next InitOptions starts from the current size
// again; the display device set by the caller stays.
void BH_Video_Reset() { State() = BH_VideoState{}; }

bool BH_Video_GetListedMode(int32_t n, BH_DisplayMode* out) {
  if (n < 0) return false;
  int32_t listed = 0;
  for (const BH_DisplayMode& mode : Modes()) {
    if (mode.m_iWidth < kListedMinWidth || mode.m_iHeight < kListedMinHeight) continue;
    // Compares before counting: the n-th mode that passed the size test is returned, and `out`
    // stays untouched when there are fewer.
    if (listed++ != n) continue;
    *out = mode;
    return true;
  }
  return false;
}

bool BH_Video_SetListedMode(int32_t n) {
  BH_DisplayMode mode;
  // The aspect and the current size change only after the device has accepted the mode, so a
  // failed switch leaves them describing the old one.
  if (!BH_Video_GetListedMode(n, &mode) ||
      !BH_Video_GetDisplayDevice().SetMode(mode.m_iWidth, mode.m_iHeight))
    return false;
  BH_Video_SetAspect(static_cast<float>(mode.m_iWidth) / static_cast<float>(mode.m_iHeight));
  SetCurrent(mode.m_iWidth, mode.m_iHeight);
  return true;
}

void BH_Video_SetAspect(float aspect) { State().m_fAspect = aspect; }

void BH_Video_ApplyRender(bool withResolution) {
  const BH_RenderSettings& render = Render();
  const std::vector<BH_DisplayMode> modes = Modes();
  // An index past the list skips the mode change without an error; the remaining settings are
  // still applied.
  if (withResolution && render.m_uResolutionIndex < modes.size()) {
    const BH_DisplayMode& mode = modes[render.m_uResolutionIndex];
    if (BH_Video_GetDisplayDevice().SetMode(mode.m_iWidth, mode.m_iHeight)) {
      SetCurrent(mode.m_iWidth, mode.m_iHeight);
      BH_Video_SetAspect(static_cast<float>(mode.m_iWidth) / static_cast<float>(mode.m_iHeight));
      // Moved only after a successful switch, so the menu's index does not point at a mode that
      // was refused.
      FullListIndex() = static_cast<int32_t>(render.m_uResolutionIndex);
    }
  }
  // Set on every call, because ApplyQuality passes filtering on only when the texture level
  // changes.
  Kovan_GraphicsSettings_SetAnisotropy(static_cast<int32_t>(render.m_uAnisotropy));
  Kovan_GraphicsSettings_SetTrilinear(render.m_uTrilinear != 0);
  BH_Video_SetGamma(render.m_fGamma);
  BH_Video_ApplyQuality();
}

void BH_Video_ApplyQuality() {
  const BH_RenderSettings& render = Render();
  Kovan_GraphicsUserOptions& renderer = Kovan_GraphicsOptions_Get();
  // A stored value outside the three levels takes the nearest one.
  const auto level = [](uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, 2)); };
  const int32_t texture = level(render.m_uTextureQuality);
  // Compared with the level applied last, so repeated calls with unchanged settings do not apply
  // the textures again.
  if (renderer.m_iBasicTextureDetail != texture) {
    renderer.m_iBasicTextureDetail = texture;
    // Only the detail follows the level: filtering is the render settings' own.
    renderer.m_xTexture.m_iDetail = Kovan_TextureOptions_FromPreset(texture).m_iDetail;
    // Apply receives the whole record, so the profile's filtering has to be in it before the call.
    renderer.m_xTexture.m_bTrilinear = render.m_uTrilinear != 0;
    renderer.m_xTexture.m_iAnisotropy = static_cast<int32_t>(render.m_uAnisotropy);
    Kovan_TextureOptions_Apply(renderer.m_xTexture);
  }
  const int32_t shadow = level(render.m_uShadowQuality);
  if (renderer.m_iBasicShadowQuality != shadow) {
    renderer.m_iBasicShadowQuality = shadow;
    // Unlike the texture options, the shadow options come entirely from the preset.
    renderer.m_xShadow = Kovan_ShadowOptions_FromPreset(shadow);
    Kovan_ShadowOptions_Apply(renderer.m_xShadow);
  }
}

void BH_Video_ChooseStartupMode() {
  Kovan_Guid pad;
  // Selects the first connected pad; the choice of mode below does not depend on it.
  if (Kovan_Input_GetPadCount() > 0 && Kovan_Input_GetPadGuid(0, &pad)) Kovan_Input_SelectPad(pad);
  BH_DisplayDevice& device = BH_Video_GetDisplayDevice();
  int32_t width = 0, height = 0;
  device.GetDesktopSize(&width, &height);
  // The height test avoids a division by zero; a desktop reported with height 0 counts as narrow.
  const bool wide = height > 0 && static_cast<float>(width) / static_cast<float>(height) > kWideThreshold;
  BH_Video_SetAspect(wide ? kWide : kNarrow);
  // Provisional: the desktop's size stands unless one of the branches below replaces it.
  SetCurrent(width, height);
  // The mode chosen is the current one from here on: the options' first look at the mode
  // list keeps it (it would otherwise move to the mode nearest the desktop's size).
  if (device.IsWindowed()) {
    // A window gets 1280x720 whatever the desktop's size, without a look at the mode list.
    device.SetMode(1280, 720);
    SetCurrent(1280, 720);
    BH_Video_SetAspect(kWide);
    return;
  }
  // On success the desktop's size and the 16:9 or 4:3 aspect set above remain as they are.
  if (TrySet(width, height)) return;
  static constexpr int32_t kWideCandidates[][2] = {{1280, 720}};
  static constexpr int32_t kNarrowCandidates[][2] = {{1280, 1024}, {1024, 768}, {800, 600}};
  // Generic because the two candidate arrays differ in length. The first size that is listed and
  // accepted wins, so their order is the preference.
  const auto tryCandidates = [&](const auto& candidates) {
    for (const auto& candidate : candidates) {
      if (!TrySet(candidate[0], candidate[1])) continue;
      SetCurrent(candidate[0], candidate[1]);
      BH_Video_SetAspect(static_cast<float>(candidate[0]) / static_cast<float>(candidate[1]));
      return true;
    }
    return false;
  };
  if (wide ? tryCandidates(kWideCandidates) : tryCandidates(kNarrowCandidates)) return;
  // Last resort: 1280x720 is recorded first, and the branches below change the record only if
  // 1280x1024 is taken instead.
  BH_Video_SetAspect(kWide);
  SetCurrent(1280, 720);
  if (HasMode(1280, 720)) {
    device.SetMode(1280, 720);
  } else if (TrySet(1280, 1024)) {
    // The width is already 1280, so only the height changes; 1280 / 1024 is the 1.25 set next.
    State().m_aiCurrentResolution[1] = 1024;
    BH_Video_SetAspect(1.25f);
  } else {
    // Requested although the list does not have it, since no candidate is left.
    device.SetMode(1280, 720);
  }
}

uint32_t BH_Video_StepAnisotropyRight(uint32_t level, uint32_t maximum) {
  // Level 1 is skipped and the maximum wraps to 0: with a maximum of 16 the steps run 0, 2, 3 and
  // so on to 16, then 0.
  const uint32_t next = (level == 0 ? 2 : level + 1) % (maximum + 1);
  return next == 1 ? 2 : next;
}

uint32_t BH_Video_StepAnisotropyLeft(uint32_t level, uint32_t maximum) {
  // The reverse way round: with a maximum of 16, level 0 becomes 17 - 1 = 16, while 2 would become
  // 1 and is taken on to 0.
  const uint32_t next = ((level == 0 ? maximum + 1 : level) - 1) % (maximum + 1);
  return next == 1 ? 0 : next;
}

uint32_t BH_Video_StepVisualDetails(uint32_t level) {
  // Steps from 0 straight to 2 and from 2 back to 0; a stored 1 goes to 2, so level 1 can be left
  // but not reached from 0 or 2.
  const uint32_t next = level + 1 == 1 ? 2 : level + 1;
  return next % 3;
}

void BH_Video_BuildGammaRamp(float gamma, D3DGAMMARAMP* out) {
  // The setting runs from -1 to 1; a profile's value outside it, or not a number, is held
  // to it (0 for not a number) rather than turned into an undefined ramp.
  const double setting = std::isfinite(gamma) ? std::clamp(static_cast<double>(gamma), -1.0, 1.0) : 0.0;
  // Setting 0 gives exponent 1, a straight ramp; 1 gives 1/3, which brightens, and -1 gives 3,
  // which darkens. Entry 128 becomes 32768, 52015 and 8192 respectively.
  const double exponent = 1.0 / std::pow(3.0, setting);
  for (int32_t i = 0; i < 256; ++i) {
    // The added 0.5 makes the cast round to the nearest value. Dividing by 256 keeps the last
    // entry just below full: 65279 on the straight ramp.
    const double value = std::pow(i / 256.0, exponent) * 65535.0 + 0.5;
    const auto entry = static_cast<uint16_t>(std::clamp(value, 0.0, 65535.0));
    out->red[i] = out->green[i] = out->blue[i] = entry;
  }
}

void BH_Video_SetGamma(float gamma) {
  D3DGAMMARAMP ramp;
  BH_Video_BuildGammaRamp(gamma, &ramp);
  BH_Video_GetDisplayDevice().SetGammaRamp(ramp);
}

BH_StencilState BH_Video_StencilFor(int32_t first, int32_t second) {
  constexpr uint32_t kMask = 0, kReferenceBase = 0;
  BH_StencilState state;
  // With a mask of 0 the first value alone decides: at -1 the state is returned as constructed,
  // even if a second value is given.
  if (first == -1 && kMask == 0) return state;
  state.m_bEnabled = true;
  state.m_uWriteMask = kMask | kStencilWriteBits;
  state.m_uFunction = kStencilAlways;
  // Both values share the three low bits and are OR-ed: 4 and 1 give 5, while a second value of -1
  // adds nothing.
  state.m_uReference = (first == -1 ? 0u : static_cast<uint32_t>(first) & 7u) |
                       (second == -1 ? 0u : static_cast<uint32_t>(second) & 7u) | kReferenceBase;
  // A read mask of 0 does no harm to the test, as the comparison always passes; the reference is
  // written wherever the depth test passes too.
  state.m_uReadMask = kMask;
  state.m_uPass = kStencilReplace;
  state.m_uFail = state.m_uDepthFail = kStencilKeep;
  return state;
}

void BH_Video_StencilHook(int32_t first, int32_t second) {
  const BH_StencilState state = BH_Video_StencilFor(first, second);
  // Switched on every call, so a call with -1 turns off the test an earlier one enabled; the
  // detailed states are then left as they were.
  Kovan_PC_GetRenderStates().SetStencilTest(state.m_bEnabled);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (!state.m_bEnabled || device == nullptr) return;
  device->SetRenderState(D3DRS_STENCILWRITEMASK, state.m_uWriteMask);
  device->SetRenderState(D3DRS_STENCILFUNC, state.m_uFunction);
  device->SetRenderState(D3DRS_STENCILREF, state.m_uReference);
  device->SetRenderState(D3DRS_STENCILMASK, state.m_uReadMask);
  device->SetRenderState(D3DRS_STENCILPASS, state.m_uPass);
  device->SetRenderState(D3DRS_STENCILFAIL, state.m_uFail);
  device->SetRenderState(D3DRS_STENCILZFAIL, state.m_uDepthFail);
}

void BH_Video_DriverError() {
  Kovan_Process_MessageBox(Kovan_Platform_GetWindowHandle(0), "Direct3d driver error", nullptr,
                           win::MB_SETFOREGROUND | win::MB_ICONERROR);
  // Comes after the message, because the default device ends the process here.
  BH_Video_GetDisplayDevice().Exit(1);
}

void BH_Video_InitOptions() {
  BH_VideoState& state = State();
  const std::vector<BH_DisplayMode> modes = Modes();
  // Until a mode has been confirmed, the current size and the renderer's refresh rate stand in for
  // it.
  if (state.m_bFirstInit) {
    state.m_xConfirmed = {state.m_aiCurrentResolution[0], state.m_aiCurrentResolution[1],
                          Kovan_GraphicsSettings_Get().m_iRefreshRate, 0};
  }
  // Searched for again at each call, so the index follows the confirmed mode even if the list has
  // changed.
  FullListIndex() = NearestModeIndex(modes, state.m_xConfirmed);
  // With an empty list the first-init flag stays set, and a later call tries again once there are
  // modes.
  if (state.m_bFirstInit && !modes.empty()) {
    state.m_bFirstInit = false;
    state.m_xConfirmed = modes[static_cast<size_t>(FullListIndex())];
    const BH_DisplayMode& mode = state.m_xConfirmed;
    const bool differs =
        mode.m_iWidth != state.m_aiCurrentResolution[0] || mode.m_iHeight != state.m_aiCurrentResolution[1];
    // The mode is switched only if the nearest entry has another size than the current one; a
    // refused switch leaves size and aspect alone.
    if (differs && BH_Video_GetDisplayDevice().SetMode(mode.m_iWidth, mode.m_iHeight)) {
      SetCurrent(mode.m_iWidth, mode.m_iHeight);
      BH_Video_SetAspect(static_cast<float>(mode.m_iWidth) / static_cast<float>(mode.m_iHeight));
    }
  }
  state.m_bResTimeoutOccurred = false;
  state.m_fVideoCountdown = kConfirmSeconds;
  state.m_iResChangeTimer = static_cast<int32_t>(kConfirmSeconds);
}

void BH_Video_UpdateOptions(float realSeconds) {
  BH_VideoState& state = State();
  const std::vector<BH_DisplayMode> modes = Modes();
  if (IsOpen(kVideoPage) && !modes.empty()) {
    // Stepping past the last mode returns to the first: index 10 of 10 modes becomes 0. The check
    // for an empty list above also prevents a modulo by zero.
    FullListIndex() = FullListIndex() % static_cast<int32_t>(modes.size());
    state.m_bResHasChanged = FullListIndex() != state.m_iStoredIndex;
  }
  if (!IsOpen(kVideoConfirmPage)) {
    // Refilled in every frame the confirm page is closed, so the page always opens with the full
    // 15 seconds.
    state.m_fVideoCountdown = kConfirmSeconds;
    state.m_iResChangeTimer = static_cast<int32_t>(kConfirmSeconds);
    state.m_bResTimeoutOccurred = false;
    return;
  }
  state.m_fVideoCountdown -= realSeconds;
  // Rounded for display, so 14.6 shows as 15; the clamp keeps the number from going below 0.
  state.m_iResChangeTimer = static_cast<int32_t>(std::lround(std::max(state.m_fVideoCountdown, 0.0f)));
  // Only raises the flag; the mode is not changed here.
  if (state.m_fVideoCountdown <= 0.0f) state.m_bResTimeoutOccurred = true;
}

void BH_Video_UpdateConfirm(float realSeconds) {
  BH_VideoState& state = State();
  if (!IsOpen(kResolutionConfirmPage)) {
    state.m_fOptionsCountdown = kConfirmSeconds;
    return;
  }
  state.m_fOptionsCountdown -= realSeconds;
  // Cut rather than rounded, so 14.6 shows as 14. The clamp comes before the cast because a
  // negative float has no defined unsigned value; the countdown itself may run below 0.
  Render().m_uConfirmCountdown = static_cast<uint32_t>(std::max(state.m_fOptionsCountdown, 0.0f));
}

bool BH_Video_StoreResIndex(bool help) {
  if (BH_Console_Help(
          help, u"stores the current resolution index, in preperation for resolution selection change."))
    return true;
  // The point of comparison for a later change: UpdateOptions and ApplySettings measure against
  // it, and RevertToOldRes returns to it.
  State().m_iStoredIndex = FullListIndex();
  return false;
}

bool BH_Video_AcceptNewRes(bool help) {
  if (BH_Console_Help(help, u"Accepts the new PC resolution selected from options.")) return true;
  // Makes the new mode the one to return to, so the next ApplySettings sees no resolution change
  // until another is picked.
  State().m_iStoredIndex = FullListIndex();
  if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_ClosePage(kVideoPage);
  return false;
}

bool BH_Video_ApplySettings(bool help) {
  if (BH_Console_Help(help, u"Applies the PC Advanced options settings.")) return true;
  // Copied first, because ApplyRender takes the mode from the render settings and not from the
  // menu's index.
  Render().m_uResolutionIndex = static_cast<uint32_t>(FullListIndex());
  // The mode is set only if the index moved from the stored one, so changing gamma or filtering
  // alone does not switch the display.
  BH_Video_ApplyRender(FullListIndex() != State().m_iStoredIndex);
  const std::vector<BH_DisplayMode> modes = Modes();
  // Remembered for the next InitOptions, which looks this mode up in the list again.
  if (Render().m_uResolutionIndex < modes.size()) State().m_xConfirmed = modes[Render().m_uResolutionIndex];
  return false;
}

bool BH_Video_RevertToOldRes(bool help) {
  if (BH_Console_Help(help, u"reverts to the previous PC resolution.")) return true;
  // Both indices go back before ApplyRender, which is told to set the mode whether or not it
  // differs.
  FullListIndex() = State().m_iStoredIndex;
  Render().m_uResolutionIndex = static_cast<uint32_t>(FullListIndex());
  BH_Video_ApplyRender(true);
  FocusPage(kVideoPage);
  return false;
}

void BH_Video_RegisterConsole() {
  // Two tables because the handlers differ in signature: these take an index, those below only the
  // help flag.
  const Kovan_Console_CommandEntry<Kovan_Console_IntFn> withIndex[] = {
      {u"Profile.CMD.ResolutionsList", ResolutionsList, kPerLevel, kAccessChecked},
      {u"Profile.CMD.ChangeResolution", ChangeResolution, kPerLevel, kAccessChecked},
  };
  for (const auto& entry : withIndex) Kovan_Console_RegisterCommandUInt(entry);
  // RevertToOldRes and AcceptNewRes are bound here to the handlers of the options page, not to the
  // BH_Video functions with the same names.
  const Kovan_Console_CommandEntry<Kovan_Console_NoArgFn> plain[] = {
      {u"Profile.CMD.RevertToOldRes", RevertOptionsResolution, kPerLevel, kAccessChecked},
      {u"Profile.CMD.RevertOnTimeout", RevertOnTimeout, kPerLevel, kAccessChecked},
      {u"Profile.CMD.AcceptNewRes", AcceptOptionsResolution, kPerLevel, kAccessChecked},
      {u"Profile.CMD.ChangeVisualDetails", ChangeVisualDetails, kPerLevel, kAccessChecked},
      {u"Profile.CMD.ChangeAntiAliasing", ChangeAntiAliasing, kPerLevel, kAccessChecked},
      {u"Profile.CMD.ChangeTextureDetails", ChangeTextureDetails, kPerLevel, kAccessChecked},
      {u"Profile.CMD.ChangeShadowDetails", ChangeShadowDetails, kPerLevel, kAccessChecked},
      {u"Profile.CMD.ChangeAniFilterRight", ChangeAniFilterRight, kPerLevel, kAccessChecked},
      {u"Profile.CMD.ChangeAniFilterLeft", ChangeAniFilterLeft, kPerLevel, kAccessChecked},
      {u"Profile.CMD.OnInitGraphicsOptions", OnInitGraphicsOptions, kPerLevel, kAccessChecked},
  };
  for (const auto& entry : plain) Kovan_Console_RegisterCommandNoArg(entry);
}
