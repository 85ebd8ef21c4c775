#pragma once
// The animating image: a flip-book of up to eight frames (each a rectangle of a texture
// that one of its image children brings in), played in up to four sequences at a rate:
// once, looped or back and forth, forwards or in reverse. It draws only the frame the
// current sequence's entry at the position names, never its children, and takes no part
// in focus or activation. Kind-1 messages with its type as argument tell it what to
// play: sub-command 1 plays, 2 plays reversed, 3 stops; the value's low byte is the
// sequence, the next byte the mode and the upper half the loop count.

#include <array>
#include <vector>

#include "engine/gui/Kovan_GUIMenuWidget.h"

inline constexpr uint32_t kKovanGuiTypeAnimImage = 2007;
inline constexpr int32_t kKovanAnimImageFrames = 8;
inline constexpr int32_t kKovanAnimImageSequences = 4;
inline constexpr uint32_t kKovanAnimImageNoFrame = 0xFFFF;
inline constexpr uint16_t kKovanAnimImageEndless = 0xFFFF;

enum Kovan_GUIMenu_AnimImageMode : uint16_t {
  kKovanFlipStopped = 0,
  kKovanFlipOnce = 1,
  kKovanFlipLoop = 2,
  kKovanFlipPingPong = 3
};

struct Kovan_GUIMenu_AnimFrame {
  uint32_t m_uTextureNameHash = 0;
  int32_t m_iTextureSlot = -1;
  float m_afRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};       // x, y, width, height from the widget's top-left
  float m_afTexCoords[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // u left, v top, u right, v bottom
};

struct Kovan_GUIMenu_AnimSequence {
  std::vector<uint32_t> m_auFrames;  // the capacity's entries, 0xFFFFFFFF until filled; empty: unused
  uint16_t m_uCount = 0;
  float m_fRate = 0.0f;  // steps per second
};

class Kovan_GUIMenu_Widget_AnimImage : public Kovan_GUIMenu_Widget {
 public:
  Kovan_GUIMenu_Widget_AnimImage() : Kovan_GUIMenu_Widget(kKovanGuiTypeAnimImage) {}

  void Draw(uint32_t stateFlags) override;
  void Update(float seconds) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  bool Accepts(const Kovan_GUIMenu_Object& child) const override;
  bool AddChild(Kovan_GUIMenu_Object* child) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnQueryValue(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnActivate(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnFocus(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnUnfocus(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnEnable(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnSetValue(const Kovan_GUIMenu_Message& message) override;

  // The frame's number, or 0xFFFF when eight exist or no direct image child carries the
  // texture slot.
  uint32_t AddFrame(int32_t textureSlot, float uLeft, float vTop, float uRight, float vBottom, float x, float y,
                    float width, float height);
  // The first unused sequence's index, or -1 when all four are in use.
  int32_t AddSequence(uint16_t capacity, float rate);
  bool AppendToSequence(int32_t index, uint32_t frame);
  bool RemoveSequence(int32_t index);
  bool HasSequence(int32_t index) const;
  void Play(int32_t sequence, uint16_t mode, uint16_t loops);
  void PlayReversed(int32_t sequence, uint16_t mode, uint16_t loops);
  void Stop();
  void SetReverse(bool reverse) { m_iDirection = reverse ? -1 : 1; }
  // Negative speeds are ignored; 0 stops the playback.
  void SetSpeed(float speed);
  float GetSpeed() const { return m_fSpeed; }
  const Kovan_GUIMenu_AnimFrame& GetFrame(int32_t index) const { return m_axFrames[index]; }
  uint32_t GetFrameCount() const { return m_uFrameCount; }
  const Kovan_GUIMenu_AnimSequence& GetSequence(int32_t index) const { return m_axSequences[index]; }
  uint32_t GetPosition() const { return m_uPosition; }
  uint16_t GetMode() const { return m_uMode; }
  // The frame the position shows, or -1 when it shows none.
  int32_t ShownFrame() const;

 private:
  const Kovan_GUIMenu_AnimSequence* Current() const;
  void Step();
  void StepOnce(uint32_t count);
  void StepLoop(uint32_t count);
  void StepPingPong(uint32_t count);
  // One wrap taken off the loops; the playback stops when none are left.
  bool TakeLoop();
  bool ReadFrames(Kovan_GUIMenu_ReadContext& context);
  bool ReadSequences(Kovan_GUIMenu_ReadContext& context);

  float m_fSpeed = 1.0f;
  float m_fTimer = 0.0f;
  std::array<Kovan_GUIMenu_AnimFrame, kKovanAnimImageFrames> m_axFrames;
  uint32_t m_uFrameCount = 0;
  std::array<Kovan_GUIMenu_AnimSequence, kKovanAnimImageSequences> m_axSequences;
  uint32_t m_uPosition = 0;
  uint16_t m_uMode = kKovanFlipStopped;
  int16_t m_iPingPong = 0;
  uint16_t m_uLoops = 0;
  uint16_t m_uLoopsLeft = 0;
  int16_t m_iDirection = 1;
  int16_t m_iSequence = -1;
};

// Tells every animating image on the page (0: every open page) to play `sequence` in
// `mode` for `loops` loops (kKovanAnimImageEndless: for ever); false when the message
// queue is full.
bool Kovan_GUIMenu_PlayAnimImages(uint32_t page, uint8_t sequence, Kovan_GUIMenu_AnimImageMode mode, uint16_t loops);
