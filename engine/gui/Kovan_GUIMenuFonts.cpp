/*
 * Answers the GUI's text requests with the renderer's fonts and passes the device's sizes on to
 * the menus. The file-local functions fill one constant table, and the address of that table also
 * tells whether it is the one installed. Linking hooks up the table and the size callback, then
 * runs that callback at once if a device with a usable back buffer exists. Unlinking takes back
 * only what is still its own, so a table or callback set by someone else survives.
 */
#include "engine/gui/Kovan_GUIMenuFonts.h"

#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_TextEffect.h"

namespace {

constexpr float kAuthoredWidth = 1280.0f;

// A negative font returns before both calls, so the current font keeps its scale as well.
void SelectFont(int32_t font) {
  if (font < 0) return;
  Kovan_Font_Select(font);
  Kovan_Font_SetScale(font, 1.0f);
}

Kovan_FontRect ClipOf(const Kovan_GUIMenu_TextRequest& request) {
  return {request.m_xRect.left, request.m_xRect.top, request.m_xRect.right, request.m_xRect.bottom};
}

// A request without a box (the marquee's and the point test's widths) is measured
// against the whole screen: the fonts measure nothing in an empty rectangle.
const Kovan_FontRect* MeasureClip(const Kovan_GUIMenu_TextRequest& request, Kovan_FontRect* clip) {
  *clip = ClipOf(request);
  return clip->right > clip->left && clip->bottom > clip->top ? clip : nullptr;
}

float MeasureWidth(const Kovan_GUIMenu_TextRequest& request) {
  SelectFont(request.m_iFont);
  Kovan_FontRect clip;
  return Kovan_Font_MeasureWidthInRect(request.m_pText, MeasureClip(request, &clip), request.m_fSize,
                                       request.m_uFlags);
}

float MeasureHeight(const Kovan_GUIMenu_TextRequest& request) {
  SelectFont(request.m_iFont);
  Kovan_FontRect clip;
  return Kovan_Font_MeasureHeightInRect(request.m_pText, MeasureClip(request, &clip), request.m_fLineSpacing,
                                        request.m_fSize, request.m_uFlags);
}

void Draw(const Kovan_GUIMenu_TextRequest& request) {
  SelectFont(request.m_iFont);
  // The blend mode is font state that outlives this call, so the old one is kept and put back
  // after the draw.
  const int32_t previousBlend = Kovan_Font_SetBlendMode(request.m_iBlend);
  const Kovan_FontRect clip = ClipOf(request);
  // The draw holds the address of the local clip, so it must not be kept beyond this function.
  const Kovan_Font_TextDraw draw{request.m_pText, &clip,          request.m_fX,      request.m_fY,
                                 request.m_fLineSpacing, request.m_fSize, request.m_uColour, request.m_uFlags};
  if (request.m_pReveal != nullptr) Kovan_Font_DrawAnimatedText(draw, *request.m_pReveal);
  else Kovan_Font_DrawText(draw);
  Kovan_Font_SetBlendMode(previousBlend);
}

// An unknown hash gives -1, which SelectFont takes as no change of font.
int32_t FindFont(uint32_t nameHash) { return Kovan_Font_ExistsByHash(nameHash) ? Kovan_Font_FindByHash(nameHash) : -1; }

const Kovan_GUIMenu_TextLink kFontLink{MeasureWidth, MeasureHeight, Draw, FindFont};

}  // namespace

const Kovan_GUIMenu_TextLink& Kovan_GUIMenu_FontTextLink() { return kFontLink; }

void Kovan_GUIMenu_OnDeviceScreenSize(float width, float height) {
  const float backWidth = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float backHeight = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  // The old size must be read before the next call overwrites it. Both new sizes are stored before
  // the resize call, so a new layout finds them in place.
  const Kovan_GUIMenu_Point previous = Kovan_GUIMenu_GetBackBufferSize();
  Kovan_GUIMenu_SetBackBufferSize(backWidth, backHeight);
  Kovan_GUIMenu_SetTargetResolution(width, height);
  if (previous.x != backWidth || previous.y != backHeight) Kovan_GUIMenu_OnScreenResized();
}

void Kovan_GUIMenu_LinkRenderer() {
  if (Kovan_GUIMenu_GetTextLink() == nullptr) Kovan_GUIMenu_SetTextLink(&kFontLink);
  Kovan_PC_GetRenderServices().setVirtualScreenSize = Kovan_GUIMenu_OnDeviceScreenSize;
  const int32_t width = Kovan_PC_GetBackBufferWidth(), height = Kovan_PC_GetBackBufferHeight();
  if (Kovan_PC_GetD3DDevice() != nullptr && width > 0 && height > 0) {
    // The authored width is fixed and the height follows the back buffer's shape: 1920 by 1080
    // gives 1280 * 1080 / 1920 = 720, and 1024 by 768 gives 960.
    Kovan_GUIMenu_OnDeviceScreenSize(kAuthoredWidth,
                                     kAuthoredWidth * static_cast<float>(height) / static_cast<float>(width));
  }
}

void Kovan_GUIMenu_UnlinkRenderer() {
  if (Kovan_GUIMenu_GetTextLink() == &kFontLink) Kovan_GUIMenu_SetTextLink(nullptr);
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.setVirtualScreenSize == Kovan_GUIMenu_OnDeviceScreenSize) services.setVirtualScreenSize = nullptr;
}
