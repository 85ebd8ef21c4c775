/*
 * Plays flip-book animations in a menu widget: sequences list frame numbers, and each frame pairs
 * a texture with a rectangle and texture coordinates. Child images supply the textures a frame may
 * use, so Read loads the children before the frames and the sequences last. Update turns time into
 * calls of Step, which moves m_uPosition by the rules of the play mode, and Draw shows the frame
 * that ShownFrame finds there. Play commands come by direct call or as messages, which
 * Kovan_GUIMenu_PlayAnimImages packs and OnSetValue unpacks.
 */
#include "engine/gui/Kovan_GUIMenuAnimImage.h"

#include <algorithm>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuImage.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuRead.h"
#include "engine/gui/Kovan_GUIMenuTypes.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_Texture.h"

namespace {

constexpr uint32_t kUnfilled = 0xFFFFFFFF;
constexpr uint32_t kSubPlay = 1, kSubPlayReversed = 2, kSubStop = 3;
constexpr size_t kTextureNameBytes = 256;
// Each frame: hash, name, eight floats; each sequence: rate, capacity, count.
constexpr uint32_t kLeastFrameBytes = 4 + 4 + 8 * 4;
// The size of a sequence with no entries, 8 bytes. It is a lower bound that lets a damaged count
// be refused before the loop starts.
constexpr uint32_t kLeastSequenceBytes = 4 + 2 + 2;

}  // namespace

bool Kovan_GUIMenu_Widget_AnimImage::Accepts(const Kovan_GUIMenu_Object& child) const {
  return child.GetType() == kKovanGuiTypeImage;
}

// Refuses null and everything but images, which AddFrame relies on when it casts the children.
bool Kovan_GUIMenu_Widget_AnimImage::AddChild(Kovan_GUIMenu_Object* child) {
  return child != nullptr && Accepts(*child) && Kovan_GUIMenu_Object::AddChild(child);
}

uint32_t Kovan_GUIMenu_Widget_AnimImage::AddFrame(int32_t textureSlot, float uLeft, float vTop, float uRight,
                                                  float vBottom, float x, float y, float width, float height) {
  if (m_uFrameCount >= static_cast<uint32_t>(kKovanAnimImageFrames)) return kKovanAnimImageNoFrame;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    const auto* image = static_cast<const Kovan_GUIMenu_Element_Image*>(GetChild(i));
    // A frame is accepted only if a child image already holds its texture, and the name hash is
    // copied from that child.
    if (image->GetTexture() != textureSlot) continue;
    m_axFrames[m_uFrameCount] = {image->GetTextureNameHash(), textureSlot, {x, y, width, height},
                                 {uLeft, vTop, uRight, vBottom}};
    return m_uFrameCount++;
  }
  return kKovanAnimImageNoFrame;
}

// Returns the first free slot, or -1 when all are taken. A slot is free while its frame list is
// empty, so a sequence of capacity 0 leaves its slot free and HasSequence denies it.
int32_t Kovan_GUIMenu_Widget_AnimImage::AddSequence(uint16_t capacity, float rate) {
  for (int32_t i = 0; i < kKovanAnimImageSequences; ++i) {
    Kovan_GUIMenu_AnimSequence& sequence = m_axSequences[i];
    if (!sequence.m_auFrames.empty()) continue;
    sequence.m_auFrames.assign(capacity, kUnfilled);
    sequence.m_uCount = 0;
    sequence.m_fRate = rate;
    return i;
  }
  return -1;
}

// Fails once the capacity given to AddSequence is used up. The frame number is not checked here;
// ShownFrame does that when the entry is due.
bool Kovan_GUIMenu_Widget_AnimImage::AppendToSequence(int32_t index, uint32_t frame) {
  if (index < 0 || index >= kKovanAnimImageSequences) return false;
  Kovan_GUIMenu_AnimSequence& sequence = m_axSequences[index];
  if (sequence.m_uCount >= sequence.m_auFrames.size()) return false;
  sequence.m_auFrames[sequence.m_uCount++] = frame;
  return true;
}

bool Kovan_GUIMenu_Widget_AnimImage::RemoveSequence(int32_t index) {
  if (!HasSequence(index)) return false;
  // m_iSequence may still name the emptied slot; Current then returns null, and neither Update nor
  // Draw does anything with it.
  m_axSequences[index] = {};
  return true;
}

bool Kovan_GUIMenu_Widget_AnimImage::HasSequence(int32_t index) const {
  return index >= 0 && index < kKovanAnimImageSequences && !m_axSequences[index].m_auFrames.empty();
}

void Kovan_GUIMenu_Widget_AnimImage::Play(int32_t sequence, uint16_t mode, uint16_t loops) {
  if (!HasSequence(sequence)) return;
  m_uMode = mode;
  m_uLoops = m_uLoopsLeft = loops;
  if (mode == kKovanFlipPingPong) m_iPingPong = 1;
  m_iSequence = static_cast<int16_t>(sequence);
}

void Kovan_GUIMenu_Widget_AnimImage::PlayReversed(int32_t sequence, uint16_t mode, uint16_t loops) {
  if (!HasSequence(sequence)) return;
  Play(sequence, mode, loops);
  // Play leaves the direction and the position alone, so both are set after it.
  m_iDirection = -1;
  // From the last frame, kept inside the sequence so the position always names an entry.
  const uint32_t steps = std::max<uint32_t>(m_axSequences[sequence].m_uCount, 1);
  // With 8 frames and a sequence of 5 entries this starts at position 4. With no frames nothing is
  // subtracted, as 0 - 1 would wrap round in unsigned arithmetic.
  m_uPosition = std::min(m_uFrameCount, steps) - (m_uFrameCount > 0 ? 1 : 0);
}

// Keeps the sequence and the position, so the current frame stays on the screen.
void Kovan_GUIMenu_Widget_AnimImage::Stop() {
  m_uMode = kKovanFlipStopped;
  m_uLoops = m_uLoopsLeft = 0;
}

void Kovan_GUIMenu_Widget_AnimImage::SetSpeed(float speed) {
  // A negative speed is ignored. Zero is accepted and pauses the animation, because Update then
  // returns before it adds to the timer.
  if (speed >= 0.0f) m_fSpeed = speed;
}

const Kovan_GUIMenu_AnimSequence* Kovan_GUIMenu_Widget_AnimImage::Current() const {
  return HasSequence(m_iSequence) ? &m_axSequences[m_iSequence] : nullptr;
}

int32_t Kovan_GUIMenu_Widget_AnimImage::ShownFrame() const {
  const Kovan_GUIMenu_AnimSequence* sequence = Current();
  // The position can lie past the end after a change to a shorter sequence; nothing is shown until
  // a step brings it back.
  if (sequence == nullptr || m_uPosition >= sequence->m_uCount) return -1;
  const uint32_t frame = sequence->m_auFrames[m_uPosition];
  // Turns entries that name no existing frame, kUnfilled among them, into -1.
  return frame < m_uFrameCount ? static_cast<int32_t>(frame) : -1;
}

void Kovan_GUIMenu_Widget_AnimImage::Update(float seconds) {
  Kovan_GUIMenu_Widget::Update(seconds);
  const Kovan_GUIMenu_AnimSequence* sequence = Current();
  if (m_fSpeed <= 0.0f || sequence == nullptr || sequence->m_fRate <= 0.0f) return;
  const float period = 1.0f / (sequence->m_fRate * m_fSpeed);
  m_fTimer += seconds;
  // Catches up on all the steps that are due and keeps the rest of the time. At rate 10 and speed
  // 2 the period is 0.05 s, so 0.12 s gives two steps and leaves 0.02 s.
  while (m_fTimer > period) {
    m_fTimer -= period;
    Step();
  }
}

void Kovan_GUIMenu_Widget_AnimImage::Step() {
  // Current must not be null here; Update has checked it, and no step changes the sequence.
  const uint32_t count = Current()->m_uCount;
  // The step methods compute count - 1, which needs at least one entry.
  if (count == 0) return;
  switch (m_uMode) {
    case kKovanFlipOnce: StepOnce(count); break;
    case kKovanFlipLoop: StepLoop(count); break;
    case kKovanFlipPingPong: StepPingPong(count); break;
    default: break;
  }
}

void Kovan_GUIMenu_Widget_AnimImage::StepOnce(uint32_t count) {
  if (m_iDirection > 0) {
    // Forward play stops on the step after the last entry was reached: with 5 entries the step
    // from position 4 stays at 4 and stops. Reversed play stops as soon as it arrives at 0.
    if (++m_uPosition >= count) {
      m_uPosition = count - 1;
      m_uMode = kKovanFlipStopped;
    }
  } else if (m_uPosition <= 1) {
    m_uPosition = 0;
    m_uMode = kKovanFlipStopped;
  } else {
    --m_uPosition;
  }
}

// Counts one finished loop and returns true when it was the last. With 2 loops the first call
// leaves 1 and returns false, the second reaches 0 and stops. Callers return early at 0 loops
// left, so the countdown does not run below it.
bool Kovan_GUIMenu_Widget_AnimImage::TakeLoop() {
  if (m_uLoops == kKovanAnimImageEndless || --m_uLoopsLeft != 0) return false;
  m_uMode = kKovanFlipStopped;
  return true;
}

void Kovan_GUIMenu_Widget_AnimImage::StepLoop(uint32_t count) {
  if (m_uLoopsLeft == 0) return;
  const bool forward = m_iDirection > 0;
  // The forward test uses >= so that a position beyond a shorter sequence also wraps.
  const bool wraps = forward ? m_uPosition + 1 >= count : m_uPosition == 0;
  if (!wraps) {
    m_uPosition = forward ? m_uPosition + 1 : m_uPosition - 1;
    return;
  }
  // The last loop stops on the last step played in its direction.
  if (TakeLoop()) return;
  m_uPosition = forward ? 0 : count - 1;
}

void Kovan_GUIMenu_Widget_AnimImage::StepPingPong(uint32_t count) {
  if (m_uLoopsLeft == 0) return;
  const int32_t last = static_cast<int32_t>(count) - 1;
  // The product of the two signs is the actual way of travel. It is computed in signed numbers, so
  // a step below 0 is clamped instead of wrapping round.
  const int32_t position = std::clamp(static_cast<int32_t>(m_uPosition) + m_iDirection * m_iPingPong, 0, last);
  m_uPosition = static_cast<uint32_t>(position);
  bool wrapped = false;
  if (position == last) {
    m_iPingPong = static_cast<int16_t>(-m_iPingPong);
    // A loop is complete only on return to the end where play began. Forward over 3 entries goes
    // 0, 1, 2, 1, 0 and counts one loop at the final 0; reversed play counts at the last entry.
    wrapped = m_iDirection < 0;
  } else if (position == 0) {
    m_iPingPong = static_cast<int16_t>(-m_iPingPong);
    wrapped = m_iDirection > 0;
  }
  if (wrapped) TakeLoop();
}

bool Kovan_GUIMenu_Widget_AnimImage::OnSetValue(const Kovan_GUIMenu_Message& message) {
  // Ignores messages meant for other widget types and those this widget sent itself.
  if (message.m_uArgument != kKovanGuiTypeAnimImage || message.m_uSource == GetId()) return false;
  // The value holds the sequence in bits 0 to 7, the mode in bits 8 to 15 and the loops above
  // them: 0x00030201 is sequence 1, mode 2, 3 loops. The command is in the upper half of the
  // message kind.
  const int32_t sequence = static_cast<int32_t>(message.m_uValue & 0xFF);
  const uint16_t mode = static_cast<uint16_t>((message.m_uValue >> 8) & 0xFF);
  const uint16_t loops = static_cast<uint16_t>(message.m_uValue >> 16);
  switch (message.m_uKind >> 16) {
    case kSubPlay: Play(sequence, mode, loops); break;
    case kSubPlayReversed: PlayReversed(sequence, mode, loops); break;
    case kSubStop: Stop(); break;
    default: break;
  }
  return true;
}

void Kovan_GUIMenu_Widget_AnimImage::Draw(uint32_t) {
  const int32_t shown = ShownFrame();
  if (TestFlags(kKovanGuiFlagHidden) || shown < 0) return;
  const Kovan_GUIMenu_AnimFrame& frame = m_axFrames[shown];
  const Kovan_GUIMenu_Point topLeft = GetScreenTopLeft();
  // The quad is shared with other drawing code, so every field that matters here is set anew. One
  // colour in corner 0 is enough with perCornerColour off.
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.corners[0].colour = PackedColour();
  quad.perCornerColour = false;
  quad.textureSlot = frame.m_iTextureSlot;
  quad.blendPreset = static_cast<int32_t>(GetBlendMode());
  // The frame's rectangle is relative to the widget's top left corner. The half pixel lines texels
  // up with pixel centres, as Direct3D 9 needs.
  quad.SetRect(topLeft.x + frame.m_afRect[0] - 0.5f, topLeft.y + frame.m_afRect[1] - 0.5f, frame.m_afRect[2],
               frame.m_afRect[3]);
  const float* uv = frame.m_afTexCoords;
  // Clockwise from the top left, built from the left, top, right and bottom coordinates.
  const float corners[4][2] = {{uv[0], uv[1]}, {uv[2], uv[1]}, {uv[2], uv[3]}, {uv[0], uv[3]}};
  for (int32_t corner = 0; corner < 4; ++corner) {
    quad.corners[corner].u = corners[corner][0];
    quad.corners[corner].v = corners[corner][1];
  }
  quad.Draw(true);
}

bool Kovan_GUIMenu_Widget_AnimImage::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t) {
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  return ReadFrames(context) && ReadSequences(context);
}

bool Kovan_GUIMenu_Widget_AnimImage::ReadFrames(Kovan_GUIMenu_ReadContext& context) {
  Kovan_Stream& stream = context.m_xStream;
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (!context.Holds(count, kLeastFrameBytes, "animating image frames")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t hash = 0;
    char name[kTextureNameBytes] = {};
    float values[8] = {};
    stream.ReadUInt32(hash).ReadPaddedText(name, sizeof name);
    // The stream gives x, y, width and height first and the texture coordinates after them;
    // AddFrame takes the two groups the other way round.
    for (float& value : values) stream.ReadFloat(value);
    if (!context.Check("animating image frame")) return false;
    // A frame whose texture no child carries, or past the eighth, is dropped.
    AddFrame(Kovan_Texture_FindByHash(hash), values[4], values[5], values[6], values[7], values[0], values[1],
             values[2], values[3]);
  }
  return true;
}

bool Kovan_GUIMenu_Widget_AnimImage::ReadSequences(Kovan_GUIMenu_ReadContext& context) {
  Kovan_Stream& stream = context.m_xStream;
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (!context.Holds(count, kLeastSequenceBytes, "animating image sequences")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    float rate = 0.0f;
    uint16_t capacity = 0, filled = 0;
    stream.ReadFloat(rate).ReadUInt16(capacity).ReadUInt16(filled);
    // The entries are stored for the whole capacity: a capacity the bytes left could not
    // fill is a damaged record, not a reason to take 256 KB.
    if (!context.Holds(std::max(capacity, filled), 4, "animating image sequence")) return false;
    // Is -1 when no slot is free; the entries are still read below.
    const int32_t index = AddSequence(capacity, rate);
    for (uint16_t entry = 0; entry < filled; ++entry) {
      uint32_t frame = 0;
      stream.ReadUInt32(frame);
      // Surplus entries are read and dropped, so that the stream stands at the next sequence
      // afterwards.
      if (index >= 0 && entry < capacity) AppendToSequence(index, frame);
    }
    if (!context.Check("animating image sequence")) return false;
  }
  return true;
}

bool Kovan_GUIMenu_PlayAnimImages(uint32_t page, uint8_t sequence, Kovan_GUIMenu_AnimImageMode mode, uint16_t loops) {
  // Must match the layout that OnSetValue unpacks. The shifts bind tighter than the ors, so no
  // brackets are needed.
  const uint32_t value = sequence | uint32_t{mode} << 8 | uint32_t{loops} << 16;
  return Kovan_GUIMenu_PostMessage(page, 0, kKovanGuiMsgValueChanged | kSubPlay << 16, kKovanGuiTypeAnimImage, value);
}
