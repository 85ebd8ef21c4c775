/*
 * Draws menu elements, reads their stored layers and lays out the text element. Setters mark the
 * measured text box dirty, and GetDrawRect measures again only then. A draw starts from the
 * element's own fields, lets the state properties change a working copy, then the active
 * animations, clips the result to the parent and sends it to the text table. The marquee offset
 * and the reveal effect live on between frames and are moved on by drawing, so text that is not
 * drawn does not advance.
 */
#include "engine/gui/Kovan_GUIMenuElement.h"

#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"

namespace {

constexpr uint32_t kElementBaseMaxVersion = 4;
constexpr size_t kInlineTextLimit = 1023;  // characters kept of a counted text
constexpr size_t kNarrowTextSize = 1024;
const char16_t kMarqueeSeparator[] = u"  ---  ";

// Property targets and animation template targets share these numbers. Blend, width, height, text
// value, text flags and localised text are handled for properties alone, the three scale targets
// for animations alone; DrawElement ignores a number it has no case for.
enum Target : uint32_t {
  kOffset = 1, kColour = 2, kBlend = 3, kWidth = 4, kHeight = 5, kTextValue = 6, kTextX = 7, kTextY = 8,
  kTextFlags = 9, kLocalised = 10, kTextSize = 11, kAlpha = 15, kWidthScale = 16, kHeightScale = 17,
  kMarquee = 18, kPageOffset = 20, kScale = 21
};

// The working values of one draw of a text element.
struct TextLook {
  Kovan_GUIMenu_Rect rect;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float alpha = 1.0f;
  float size = 1.0f;
  float x = 0.0f, y = 0.0f;
  float marquee = 0.0f;
  uint32_t flags = 0;
  int32_t blend = 1;
  const char16_t* text = nullptr;
  uint32_t table = 0, key = 0;
};

// Moves all four edges, so the size stays the same.
void Offset(Kovan_GUIMenu_Rect& rect, float dx, float dy) {
  rect.left += dx, rect.right += dx, rect.top += dy, rect.bottom += dy;
}

// Takes RGBA floats and gives ARGB, with the extra alpha multiplied into the colour's own. Each
// channel is clamped first, so an overshooting value cannot spill into its neighbour's bits. In
// the default rounding mode {1, 0.5, 0, 1} with alpha 0.5 gives 0x80FF8000.
uint32_t Pack(const float colour[4], float alpha) {
  auto channel = [](float value) {
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<uint32_t>(std::nearbyint(clamped * 255.0f));
  };
  return channel(colour[3] * alpha) << 24 | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
}

}  // namespace

void Kovan_GUIMenu_Element::Draw(uint32_t stateFlags) {
  // Hiding stops the draw before any animation is sampled or rewound and before the marquee or
  // reveal moves.
  if (TestFlags(kKovanGuiFlagHidden)) return;
  DrawElement(stateFlags | m_uExtraDrawFlags, GetScreenRect());
}

void Kovan_GUIMenu_Element::InitAnimationsWith(bool onOpening) {
  Kovan_GUIMenu_Object::InitAnimationsWith(onOpening);
  // Extra draw flags do not survive this call, so a caller that wants them must set them
  // afterwards.
  m_uExtraDrawFlags = 0;
}

// Children are asked in order and the first to take the message ends the search. With no taker the
// result is false, so the caller can offer the message elsewhere.
bool Kovan_GUIMenu_Element::RouteMessage(const Kovan_GUIMenu_Message& message) {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (GetChild(i)->RouteMessage(message)) return true;
  }
  return false;
}

// Expects the stream just after the object layer, since the size is added to the left and top
// already in m_xDesignRect. Versions up to 3 store a width and height, 1 and 2 also a scale mode
// and eight skipped bytes, and version 4 nothing after its version word.
bool Kovan_GUIMenu_Element::ReadElementBase(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent) {
  Kovan_Stream& stream = context.m_xStream;
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (!context.Check("element layer")) return false;
  if (version > kElementBaseMaxVersion) return true;  // this layer only is skipped
  if (version <= 3) {
    float width = 0.0f, height = 0.0f;
    stream.ReadFloat(width).ReadFloat(height);
    m_xDesignRect.right = m_xDesignRect.left + width;
    m_xDesignRect.bottom = m_xDesignRect.top + height;
  }
  if (version == 1 || version == 2) {
    uint32_t mode = 0;
    stream.ReadUInt32(mode).SkipBytes(8);
    // In version 1 an odd mode stands for the full flag value 9, so a stored 1 or 3 becomes 9;
    // version 2 values are kept as read.
    if (version == 1 && (mode & 1) != 0) mode = 9;
    m_uScaleFlags = mode;
    // A scaling child also makes its parent scale, except when the parent is the page itself.
    if (mode != 0 && parent != nullptr && parent->GetType() != kKovanGuiTypePage) parent->SetScaleFlags(9);
  }
  return context.Check("element layer");
}

// Null or empty text drops the inline text but leaves m_uKey alone, so an element with a key shows
// its localised text again.
void Kovan_GUIMenu_Element_Text::SetText(const char16_t* text) {
  if (text == nullptr || text[0] == 0) {
    m_sInline.clear();
    m_bHasInline = false;
  } else {
    m_sInline = text;
    m_bHasInline = true;
    RestartReveal();
  }
  m_bDirty = true;
}

// Inline text wins over the key in GetText, so it has to be cleared here for the new key to show.
void Kovan_GUIMenu_Element_Text::SetTextKey(uint32_t key) {
  m_uKey = key;
  m_sInline.clear();
  m_bHasInline = false;
  RestartReveal();
  m_bDirty = true;
}

// Clears the inline text only; a key that is set stays and GetText falls back to it.
void Kovan_GUIMenu_Element_Text::ClearText() {
  m_sInline.clear();
  m_bHasInline = false;
  RestartReveal();
  m_bDirty = true;
}

void Kovan_GUIMenu_Element_Text::RestartReveal() {
  // Stopping is enough: StepReveal starts an effect that is not running at the next draw.
  if (m_pReveal != nullptr) m_pReveal->Stop();
}

void Kovan_GUIMenu_Element_Text::SetRevealEffect(int32_t on) {
  if (on == 1 && m_pReveal == nullptr) m_pReveal = std::make_unique<Kovan_TextEffect>();
  else if (on == 0) m_pReveal.reset();
}

void Kovan_GUIMenu_Element_Text::CopyTextFields(const Kovan_GUIMenu_Object& other) {
  // The type test must come before the cast below. Copying from itself is turned away too, as
  // SetText would be handed the element's own buffer.
  if (other.GetType() != kKovanGuiTypeText || &other == this) return;
  const auto& text = static_cast<const Kovan_GUIMenu_Element_Text&>(other);
  m_uFontHash = text.m_uFontHash;
  // The slot is forgotten, not copied, so that GetFontIndex looks it up again from the new hash.
  m_iFont = -1;
  m_uTextTable = text.m_uTextTable;
  if (text.m_bHasInline) SetText(text.m_sInline.c_str());
  else SetTextKey(text.m_uKey);
  m_fSize = text.m_fSize;
  m_uTextFlags = text.m_uTextFlags;
  m_fOffset[0] = text.m_fOffset[0], m_fOffset[1] = text.m_fOffset[1];
  m_fMarqueeSpeed = text.m_fMarqueeSpeed;
  m_fLineSpacing = text.m_fLineSpacing;
  // The effect is owned by one element, so the target gets its own object and only the settings
  // are copied across. A source without an effect removes the target's.
  SetRevealEffect(text.m_pReveal != nullptr ? 1 : 0);
  if (m_pReveal != nullptr) m_pReveal->CopyFrom(*text.m_pReveal);
  m_bDirty = true;
}

void Kovan_GUIMenu_Element_Text::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Element::CopyFrom(other);
  CopyTextFields(other);
}

void Kovan_GUIMenu_Element_Text::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  Kovan_GUIMenu_Element::CopyPart(other, part);
  // Part 5 selects the text fields; other part numbers are left to the base class.
  if (part == 5) CopyTextFields(other);
}

// An inline result points into m_sInline and is good only until the text is next changed. Null
// means there is nothing to show: no inline text and no key, or localisation not yet initialised.
const char16_t* Kovan_GUIMenu_Element_Text::GetText() const {
  if (m_bHasInline) return m_sInline.c_str();
  return m_uKey != 0 ? GetLocalisedText() : nullptr;
}

const char16_t* Kovan_GUIMenu_Element_Text::GetLocalisedText() const {
  return Kovan_Localisation_IsInitialised() ? Kovan_Localisation_GetText(m_uTextTable, m_uKey) : nullptr;
}

void Kovan_GUIMenu_Element_Text::SetFontByName(const char* name) {
  m_uFontHash = Kovan_Hash_NameNoCase(name);
  m_iFont = -1;
  m_bDirty = true;
}

int32_t Kovan_GUIMenu_Element_Text::GetFontIndex() {
  // A failed lookup leaves -1, so each later call tries again and finds a font that was loaded in
  // the meantime.
  if (m_iFont == -1 && m_uFontHash != 0) m_iFont = Kovan_GUIMenu_FindFont(m_uFontHash);
  return m_iFont;
}

// Gives the share of the free space that goes before the text: 0.5 centres, 1 pushes to the far
// edge. Without a matching flag the output is not written, so callers must set both to their
// default first. Centred wins over right, and middle over bottom.
void Kovan_GUIMenu_Element_Text::GetAlignment(float* x, float* y) const {
  if ((m_uTextFlags & kKovanTextCentred) != 0) *x = 0.5f;
  else if ((m_uTextFlags & kKovanTextRight) != 0) *x = 1.0f;
  if ((m_uTextFlags & kKovanTextMiddle) != 0) *y = 0.5f;
  else if ((m_uTextFlags & kKovanTextBottom) != 0) *y = 1.0f;
}

float Kovan_GUIMenu_ScaleTextSize(float size, uint32_t flags, const Kovan_GUIMenu_Rect& design,
                                  const Kovan_GUIMenu_Rect& screen) {
  if ((flags & kKovanTextScaleWithScreen) == 0) return size;
  const float baseWidth = design.Width(), baseHeight = design.Height();
  // An empty design box has no ratio to follow, and this keeps the divisions below from dividing
  // by zero.
  if (baseWidth == 0.0f || baseHeight == 0.0f) return size;
  const float rx = screen.Width() / baseWidth, ry = screen.Height() / baseHeight;
  // The smaller ratio keeps the text from outgrowing the tighter side. A 200 by 50 design shown at
  // 400 by 75 has ratios 2 and 1.5, so size 1 becomes 1.5.
  return size * (rx < ry ? rx : ry);
}

const Kovan_TextEffect* Kovan_GUIMenu_StepReveal(Kovan_TextEffect* reveal) {
  if (reveal == nullptr) return nullptr;
  const Kovan_GUIMenu_Clock& clock = Kovan_GUIMenu_GetClock();
  // A gap in the drawing restarts the effect. With m_uStartFrame at 10, frame 11 carries on, while
  // at frame 12 the test 11 < 12 holds and it starts over.
  if (reveal->m_iRunning != 1 || reveal->m_uStartFrame + 1 < clock.m_uFrame) reveal->Start();
  reveal->Advance(clock.m_uFrame, clock.m_fFrameTime);
  return reveal;
}

float Kovan_GUIMenu_Element_Text::ScaledSize() const {
  return Kovan_GUIMenu_ScaleTextSize(m_fSize, m_uTextFlags, m_xDesignRect, m_xScreenRect);
}

// Returns the box the text really fills, not the element's box, and keeps it until a setter marks
// it dirty. Null text gives an empty box at the aligned position.
Kovan_GUIMenu_Rect Kovan_GUIMenu_Element_Text::GetDrawRect() {
  if (!m_bDirty) return m_xTextRect;
  Kovan_GUIMenu_TextRequest request;
  request.m_pText = GetText();
  request.m_xRect = m_xScreenRect;
  request.m_fSize = ScaledSize();
  request.m_fLineSpacing = m_fLineSpacing;
  request.m_uFlags = m_uTextFlags | kKovanTextClipRelative;
  request.m_iFont = GetFontIndex();
  const float width = request.m_pText != nullptr ? Kovan_GUIMenu_MeasureTextWidth(request) : 0.0f;
  const float height = request.m_pText != nullptr ? Kovan_GUIMenu_MeasureTextHeight(request) : 0.0f;
  float fx = 0.0f, fy = 0.0f;
  GetAlignment(&fx, &fy);
  // A text 80 wide, centred in a box from 100 to 300, starts at 100 + (200 - 80) * 0.5 = 160 and
  // ends at 240.
  const float x = m_xScreenRect.left + (m_xScreenRect.Width() - width) * fx;
  const float y = m_xScreenRect.top + (m_xScreenRect.Height() - height) * fy;
  m_xTextRect = {x, y, x + width, y + height};
  m_bDirty = false;
  return m_xTextRect;
}

void Kovan_GUIMenu_Element_Text::SetRect(const Kovan_GUIMenu_Rect& rect) {
  Kovan_GUIMenu_Object::SetRect(rect);
  m_bDirty = true;
  // Without an owner page the screen size keeps its old value, at first 4096 by 4096, which
  // DrawElement uses to skip text that is off screen.
  if (GetOwnerPage() == nullptr) return;
  const Kovan_GUIMenu_Rect screen = Kovan_GUIMenu_GetScreenRect();
  m_fScreenSize[0] = screen.Width(), m_fScreenSize[1] = screen.Height();
}

// Across, only the text itself counts as hit when it is narrower than the box; down, the full box
// height counts. For a text 80 wide in a box from 100 to 300 the hit range is 220 to 300 right
// aligned, 160 to 240 centred and 100 to 180 otherwise.
bool Kovan_GUIMenu_Element_Text::Contains(const Kovan_GUIMenu_Point& point) const {
  if (TestFlags(kKovanGuiFlagHidden)) return false;
  Kovan_GUIMenu_TextRequest request;
  request.m_pText = GetText();
  request.m_xRect = m_xScreenRect;
  request.m_fSize = ScaledSize();
  request.m_uFlags = 0;  // the whole text on one line
  request.m_iFont = m_iFont;
  const float w = request.m_pText != nullptr ? Kovan_GUIMenu_MeasureTextWidth(request) : 0.0f;
  float x0 = m_xScreenRect.left, x1 = m_xScreenRect.right;
  if (m_xScreenRect.Width() > w) {
    if ((m_uTextFlags & kKovanTextRight) != 0) {
      x0 = x1 - w;
    } else {
      if ((m_uTextFlags & kKovanTextCentred) != 0) x0 += (m_xScreenRect.Width() - w) * 0.5f;
      x1 = x0 + w;
    }
  }
  return x0 <= point.x && point.x <= x1 && m_xScreenRect.top <= point.y && point.y <= m_xScreenRect.bottom;
}

// Moves the scroll on by one frame and sets m_bScrolling, which tells DrawElement which way to
// draw. Text scrolls only when its one-line width is larger than the box.
void Kovan_GUIMenu_Element_Text::MarqueeStep(float size, float boxWidth) {
  m_bScrolling = false;
  // Both must be zero to leave early: with speed 0 and an offset left over, the text stays
  // scrolled where it stopped.
  if (m_fMarqueeSpeed == 0.0f && m_fMarqueeOffset == 0.0f) return;
  Kovan_GUIMenu_TextRequest request;
  request.m_pText = GetText();
  request.m_fSize = size;
  request.m_uFlags = 0;
  request.m_iFont = m_iFont;
  const float textWidth = request.m_pText != nullptr ? Kovan_GUIMenu_MeasureTextWidth(request) : 0.0f;
  if (textWidth <= boxWidth || boxWidth < 1.0f) {
    m_fMarqueeOffset = 0.0f;
    return;
  }
  request.m_pText = kMarqueeSeparator;
  const float separatorWidth = Kovan_GUIMenu_MeasureTextWidth(request);
  m_fMarqueeOffset += Kovan_GUIMenu_GetClock().m_fFrameTime * m_fMarqueeSpeed;
  const float cycle = separatorWidth + textWidth;
  // One cycle is the text plus the separator, after which the picture repeats. With widths 300 and
  // 50, an offset of 360 wraps to 10.
  if (cycle > 0.0f) m_fMarqueeOffset = std::fmod(m_fMarqueeOffset, cycle);
  m_bScrolling = true;
}

void Kovan_GUIMenu_Element_Text::DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& screen) {
  // Called for its effect: it fills m_iFont, which MarqueeStep and the requests below read
  // directly.
  GetFontIndex();
  TextLook look;
  // Left and top are cut to whole units before the properties and animations move them.
  look.rect = {std::trunc(screen.left), std::trunc(screen.top), screen.right, screen.bottom};
  look.text = GetText();
  look.size = ScaledSize();
  look.x = m_fOffset[0], look.y = m_fOffset[1];
  look.marquee = m_fMarqueeSpeed;
  look.flags = m_uTextFlags;
  look.blend = static_cast<int32_t>(m_uBlendMode);
  for (int i = 0; i < 4; ++i) look.colour[i] = m_afColour[i];
  const Kovan_GUIMenu_Object* page = GetOwnerPage();
  const Kovan_GUIMenu_Rect pageRect = page != nullptr ? page->GetScreenRect() : Kovan_GUIMenu_Rect{};
  // Properties run in list order on the working copy, so for targets that replace a value the last
  // one that applies wins, while offsets add up and alphas multiply.
  for (int32_t i = 0; i < GetPropertyCount(); ++i) {
    const Kovan_GUIMenu_StateProperty& p = *GetProperty(i);
    if (!p.Applies(stateFlags)) continue;
    switch (p.m_uTarget) {
      case kOffset: Offset(look.rect, p.m_afValue[0], p.m_afValue[1]); break;
      case kColour: for (int c = 0; c < 4; ++c) look.colour[c] = p.m_afValue[c]; break;
      case kBlend: look.blend = p.AsInt(); break;
      case kWidth: look.rect.right = look.rect.left + p.AsFloat(); break;
      case kHeight: look.rect.bottom = look.rect.top + p.AsFloat(); break;
      case kTextValue: look.text = p.m_sText.c_str(); break;
      case kTextX: look.x = p.AsFloat(); break;
      case kTextY: look.y = p.AsFloat(); break;
      case kTextFlags: look.flags = p.AsUInt(); break;
      case kLocalised: {
        // A zero table word means the element's own table. If localisation is not initialised, the
        // text chosen so far stays.
        const uint32_t table = p.m_auWords[0] != 0 ? p.m_auWords[0] : m_uTextTable;
        if (Kovan_Localisation_IsInitialised()) look.text = Kovan_Localisation_GetText(table, p.m_auWords[1]);
        break;
      }
      case kTextSize: look.size = p.AsFloat(); break;
      case kAlpha: look.alpha *= p.AsFloat(); break;
      case kMarquee: look.marquee = p.AsFloat(); break;
      case kPageOffset: Offset(look.rect, p.m_afValue[0] * pageRect.Width(), p.m_afValue[1] * pageRect.Height()); break;
      default: break;
    }
  }
  // Animations come after the properties, and those of this object before its ancestors', so where
  // both set a colour the outermost ancestor has the last word.
  ForEachActiveAnimation(stateFlags, [&](Kovan_GUIMenu_AnimInstance& instance) {
    const uint32_t target = instance.TemplateTarget();
    const std::array<float, 4> v = instance.SampleFourFloats({0.0f, 0.0f, 0.0f, 0.0f});
    switch (target) {
      case kOffset: Offset(look.rect, v[0], v[1]); break;
      // Three channels only: the colour's alpha is left as it was, and fading goes through kAlpha.
      case kColour: for (int c = 0; c < 3; ++c) look.colour[c] = v[c]; break;
      case kTextX: look.x = v[0]; break;
      case kTextY: look.y = v[0]; break;
      // Here the sample scales the size, while a size property replaces it.
      case kTextSize: look.size *= v[0]; break;
      case kAlpha: look.alpha *= v[0]; break;
      // Scaling keeps the left edge in place and moves the right: a box from 100 to 300 scaled by
      // 0.5 ends at 200.
      case kWidthScale: look.rect.right = look.rect.left + look.rect.Width() * v[0]; break;
      case kHeightScale: look.rect.bottom = look.rect.top + look.rect.Height() * v[0]; break;
      case kMarquee: look.marquee = v[0]; break;
      case kPageOffset: Offset(look.rect, v[0] * pageRect.Width(), v[1] * pageRect.Height()); break;
      case kScale:
        look.rect.right = look.rect.left + look.rect.Width() * v[0];
        look.rect.bottom = look.rect.top + look.rect.Height() * v[1];
        break;
      default: break;
    }
  });
  Kovan_GUIMenu_Rect clip;
  if (GetParent() != nullptr && GetParent()->GetClipRect(&clip)) {
    auto clampX = [&](float value) { return std::fmin(clip.right, std::fmax(value, clip.left)); };
    auto clampY = [&](float value) { return std::fmin(clip.bottom, std::fmax(value, clip.top)); };
    // Clamping every edge gives a box wholly outside the clip no width or height instead of
    // turning it inside out.
    look.rect = {clampX(look.rect.left), clampY(look.rect.top), clampX(look.rect.right), clampY(look.rect.bottom)};
  }
  if (look.rect.top > m_fScreenSize[1] || look.rect.bottom < 0.0f || look.rect.left > m_fScreenSize[0] ||
      look.rect.right < 0.0f || look.text == nullptr) {
    // Leaving here skips the marquee and reveal steps, so off-screen text keeps its scroll
    // position, and its reveal starts over if enough frames are missed.
    return;
  }
  const float savedSpeed = m_fMarqueeSpeed;
  // MarqueeStep reads the speed from the member, so the speed worked out for this draw is lent to
  // it and the element's own put back after, or a state's override would outlast the state.
  m_fMarqueeSpeed = look.marquee;
  MarqueeStep(look.size, look.rect.Width());
  m_fMarqueeSpeed = savedSpeed;
  Kovan_GUIMenu_TextRequest request;
  request.m_pText = look.text;
  request.m_xRect = look.rect;
  request.m_fY = look.y;
  request.m_fLineSpacing = m_fLineSpacing;
  request.m_fSize = look.size;
  request.m_uColour = Pack(look.colour, look.alpha);
  request.m_iFont = m_iFont;
  request.m_iBlend = look.blend;
  if (!m_bScrolling) {
    request.m_fX = look.x;
    request.m_uFlags = look.flags | kKovanTextClipRelative;
    // A sideways pen offset turns wrapping off for this draw.
    if (look.x != 0.0f) request.m_uFlags &= ~kKovanTextWrap;
    request.m_pReveal = Kovan_GUIMenu_StepReveal(m_pReveal.get());
    Kovan_GUIMenu_DrawText(request);
    return;
  }
  // Scrolling text is placed by its pen offset from the left, so centring is taken off. This path
  // uses neither look.x nor the reveal effect.
  request.m_uFlags = (look.flags & ~kKovanTextCentred) | kKovanTextClipRelative;
  Kovan_GUIMenu_TextRequest measure = request;
  // No flags, so the widths are measured on one line as in MarqueeStep.
  measure.m_uFlags = 0;
  const float textWidth = Kovan_GUIMenu_MeasureTextWidth(measure);
  measure.m_pText = kMarqueeSeparator;
  const float separatorWidth = Kovan_GUIMenu_MeasureTextWidth(measure);
  request.m_fX = -m_fMarqueeOffset;
  Kovan_GUIMenu_DrawText(request);
  Kovan_GUIMenu_TextRequest separator = request;
  separator.m_pText = kMarqueeSeparator;
  separator.m_fX = -m_fMarqueeOffset + textWidth;
  Kovan_GUIMenu_DrawText(separator);
  // The second copy follows the separator and fills the box as the first leaves. With text 300 and
  // separator 50, an offset of 340 puts the copies at -340 and 10; at 350 the second stands at 0,
  // just where the first begins after the wrap, so no jump shows.
  request.m_fX = -m_fMarqueeOffset + textWidth + separatorWidth;
  Kovan_GUIMenu_DrawText(request);
}

// The fields must be read in exactly this order, and each version test must match what that
// version stored, or everything after is read out of step. Versions up to 3 hold padded narrow
// text, 4 and 5 counted 16-bit text, and later ones a text table.
bool Kovan_GUIMenu_Element_Text::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadObjectLayer(context, parent) || !ReadElementBase(context, parent)) return false;
  if (v <= 3) {
    std::string narrow;
    if (!Kovan_GUIMenu_ReadPadded(context, kNarrowTextSize, &narrow)) return false;
    const std::u16string wide(narrow.begin(), narrow.end());
    SetText(wide.c_str());
  } else if (v <= 5) {
    uint32_t count = 0;
    stream.ReadUInt32(count);
    // The count comes from the data, so it is checked against the context before the loop relies
    // on it.
    if (!context.Holds(count, 2, "text length")) return false;
    std::u16string text;
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t unit = 0;
      stream.ReadUInt16(unit);
      // Characters past the limit are still read but dropped, which leaves the stream at the right
      // place for the next field.
      if (text.size() < kInlineTextLimit) text.push_back(static_cast<char16_t>(unit));
    }
    const size_t end = text.find(u'\0');
    if (end != std::u16string::npos) text.resize(end);
    SetText(text.c_str());
  } else {
    stream.ReadUInt32(m_uTextTable);
  }
  if (v >= 2) {
    uint32_t key = 0;
    stream.ReadUInt32(key);
    // A key that is not zero replaces any inline text read above; zero leaves that text in place.
    if (key != 0) SetTextKey(key);
  }
  if (v <= 7) {
    std::string font;
    if (!Kovan_GUIMenu_ReadPadded(context, kNarrowTextSize, &font)) return false;
    // Older versions store the font's name, later ones its hash. An empty name becomes 0, for
    // which GetFontIndex does no lookup.
    m_uFontHash = font.empty() ? 0 : Kovan_Hash_NameNoCase(font.c_str());
  } else {
    stream.ReadUInt32(m_uFontHash);
  }
  if (v >= 1) stream.ReadFloat(m_fSize);
  if (v >= 3) stream.ReadUInt32(m_uTextFlags);
  // Versions below 5 have no marquee speed and always wrap, even when the flags just read lack the
  // wrap bit.
  if (v >= 5) stream.ReadFloat(m_fMarqueeSpeed);
  else m_uTextFlags |= kKovanTextWrap;
  if (v >= 7) stream.ReadFloat(m_fLineSpacing);
  if (v >= 10) stream.ReadFloat(m_fOffset[0]).ReadFloat(m_fOffset[1]);
  // The children are stored between the text fields and the reveal settings, so they have to be
  // read here.
  if (!context.Check("text element") || !ReadChildren(context)) return false;
  if (v >= 11) {
    uint8_t reveal = 0;
    stream.ReadUInt8(reveal);
    if (!context.Check("text element")) return false;
    // Any non-zero byte is followed by the settings: reading them keeps the page in step.
    SetRevealEffect(reveal != 0 ? 1 : 0);
    if (reveal != 0 && (m_pReveal == nullptr || !m_pReveal->Read(stream))) return context.Fail("text reveal effect");
  }
  m_bDirty = true;
  return context.Check("text element");
}
