#pragma once
// Image elements draw one textured, tinted, optionally rotated rectangle; movie elements
// are images whose texture slot a movie plays into, shared through the GUI movie cache
// (Kovan_GUIMenuMovieCache.h): asked for while the element is visible, given back as
// soon as it is hidden.

#include <string>

#include "engine/gui/Kovan_GUIMenuElement.h"

// Image object flags.
inline constexpr uint32_t kKovanImageAnchorAtPivot = 0x80000;
inline constexpr uint32_t kKovanImageMirrorTileU = 0x100000;
inline constexpr uint32_t kKovanImageMirrorTileV = 0x200000;
inline constexpr uint32_t kKovanImageRotateInUnitSquare = 0x400000;
inline constexpr uint32_t kKovanImageKeepOwnTexCoords = 0x1000000;
// The texture flags of a slot an image registers itself.
inline constexpr uint32_t kKovanImageTextureFlags = 0x6028;

class Kovan_GUIMenu_Element_Image : public Kovan_GUIMenu_Element {
 public:
  Kovan_GUIMenu_Element_Image() : Kovan_GUIMenu_Element(kKovanGuiTypeImage) {}

  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  void DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& rect) override;

  // "\GUI\" + path, or the path alone with `plain`; registered in the current pool when no
  // slot has it yet. An empty path changes nothing.
  void SetTextureByName(const std::string& path, bool plain);
  void ApplyTile(uint32_t tileHash);
  // Corner 0 (u left, v top), 1 (u right, v bottom); others (0, 0).
  void GetTexCoord(int32_t corner, float* u, float* v) const;
  void SetTexCoord(int32_t corner, float u, float v);
  int32_t GetTexture() const { return m_iTextureSlot; }
  void SetTexture(int32_t slot) { m_iTextureSlot = slot; }
  uint32_t GetTextureNameHash() const { return m_uTextureNameHash; }
  void SetRotation(float radians) { m_fRotation = radians; }

 protected:
  explicit Kovan_GUIMenu_Element_Image(uint32_t type) : Kovan_GUIMenu_Element(type) {}
  bool ReadTexCoords(Kovan_GUIMenu_ReadContext& context);
  void CopyImageFields(const Kovan_GUIMenu_Element_Image& other);

  int32_t m_iTextureSlot = -1;
  uint32_t m_uTextureNameHash = 0;
  uint32_t m_uTileHash = 0;
  float m_afTexCoords[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // u left, v top, u right, v bottom
  float m_fRotation = 0.0f;
};

class Kovan_GUIMenu_Element_FMV : public Kovan_GUIMenu_Element_Image {
 public:
  Kovan_GUIMenu_Element_FMV() : Kovan_GUIMenu_Element_Image(kKovanGuiTypeMovie) {}
  ~Kovan_GUIMenu_Element_FMV() override;

  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  void DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& rect) override;

  void SetMovie(const std::string& name, uint32_t soundTrack, bool withSound, bool looping);
  int32_t GetMovieId() const { return m_iMovieId; }
  bool IsOpen() const { return m_bOpen; }

 private:
  // Gives up any earlier entry; takes one when the element has a texture and a movie name.
  void RegisterMovie();

  std::string m_sMovieName;
  uint32_t m_uSoundTrack = 0;
  bool m_bWithSound = true;
  bool m_bLooping = false;
  int32_t m_iMovieId = -1;
  bool m_bOpen = false;
};
