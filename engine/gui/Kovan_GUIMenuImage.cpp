/*
 * Turns an image element's stored texture, tile, colour and rotation into one screen quad, and
 * keeps a movie element's claim on the movie cache in step with its visibility. Drawing starts
 * from the element's own fields, lets the matching state properties and then the running
 * animations change a scratch copy, and hands the result to a quad shared with other drawing. A
 * movie element reuses all of this and adds a cache id and an open flag. Its texture slot has to
 * be set before its movie is registered, which is why copying and reading finish the image part
 * first.
 */
#include "engine/gui/Kovan_GUIMenuImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuMovieCache.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureTile.h"

namespace {

constexpr size_t kMovieTextSize = 256;
// The object flags a copied part brings along.
constexpr uint32_t kCopiedFlags[] = {0x10000,  0x20000,  0x40000,  0x80000,  0x100000,
                                     0x200000, 0x400000, 0x800000, 0x1000000};

// Properties and animations share these numbers, but each handles a subset. Width, height, blend
// and texture slot come from properties alone, and the three scales from animations alone; a
// target that a function does not handle is ignored.
enum Target : uint32_t {
  kOffset = 1,
  kColour = 2,
  kBlend = 3,
  kWidth = 4,
  kHeight = 5,
  kTextureSlot = 13,
  kTexCoords = 14,
  kAlpha = 15,
  kWidthScale = 16,
  kHeightScale = 17,
  kRotation = 19,
  kPageOffset = 20,
  kScale = 21
};

// The working values of one draw of an image.
struct ImageLook {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float alpha = 1.0f;
  int32_t blend = 1;
  int32_t slot = -1;
  float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float rotation = 0.0f;
};

// Packs alpha, red, green and blue from the high byte down. Alpha is multiplied before it is
// clamped, so 2.0 * 0.25 gives 0.5 and not 0.25; 0.5 * 255 = 127.5 then becomes 128 in the default
// rounding mode.
uint32_t Pack(const float colour[4], float alpha) {
  auto channel = [](float value) {
    return static_cast<uint32_t>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f));
  };
  return channel(colour[3] * alpha) << 24 | channel(colour[0]) << 16 | channel(colour[1]) << 8 |
         channel(colour[2]);
}

// Offsets add up and alpha multiplies, so several matching properties combine. The other targets
// replace the value, so the last matching property wins.
void ApplyProperty(ImageLook& look, const Kovan_GUIMenu_StateProperty& p, const Kovan_GUIMenu_Rect& page) {
  switch (p.m_uTarget) {
    case kOffset:
      look.x += p.m_afValue[0], look.y += p.m_afValue[1];
      break;
    case kColour:
      std::copy_n(p.m_afValue, 4, look.colour);
      break;
    case kBlend:
      look.blend = p.AsInt();
      break;
    case kWidth:
      look.w = p.AsFloat();
      break;
    case kHeight:
      look.h = p.AsFloat();
      break;
    case kTextureSlot:
      look.slot = p.AsInt();
      break;
    case kTexCoords:
      std::copy_n(p.m_afValue, 4, look.uv);
      break;
    case kAlpha:
      look.alpha *= p.AsFloat();
      break;
    case kRotation:
      look.rotation = p.AsFloat();
      break;
    case kPageOffset:
      // The value is a fraction of the page's size: 0.25 on a page 1280 wide moves the image 320
      // to the right.
      look.x += p.m_afValue[0] * page.Width(), look.y += p.m_afValue[1] * page.Height();
      break;
    default:
      break;
  }
}

// Runs after the properties, so its factors and offsets build on what they left, while colour,
// texture coordinates and rotation replace it.
void ApplyAnimation(ImageLook& look, uint32_t target, const std::array<float, 4>& v,
                    const Kovan_GUIMenu_Rect& page) {
  switch (target) {
    case kOffset:
      look.x += v[0], look.y += v[1];
      break;
    case kColour:
      // Three channels only: the fourth, which Pack multiplies into the alpha, stays as the
      // element or a property set it.
      std::copy_n(v.begin(), 3, look.colour);
      break;
    case kTexCoords:
      std::copy(v.begin(), v.end(), look.uv);
      break;
    case kAlpha:
      look.alpha *= v[0];
      break;
    case kWidthScale:
      look.w *= v[0];
      break;
    case kHeightScale:
      look.h *= v[0];
      break;
    case kRotation:
      look.rotation = v[0];
      break;
    case kPageOffset:
      look.x += v[0] * page.Width(), look.y += v[1] * page.Height();
      break;
    case kScale:
      look.w *= v[0], look.h *= v[1];
      break;
    default:
      break;
  }
}

void SetCorners(Kovan_Render_ScreenQuad& quad, const ImageLook& look, bool unitSquare) {
  if (look.rotation == 0.0f) {
    quad.SetRect(look.x, look.y, look.w, look.h);
  } else if (unitSquare) {
    // Turned in the unit square, then stretched to the rectangle.
    quad.SetRotatedRect(0.0f, 0.0f, 1.0f, 1.0f, look.rotation);
    // The corners come back around the origin, at most half a unit away on each axis when
    // unturned. For a 200 by 100 image a quarter turn moves corner (0.5, -0.5) onto another corner
    // of the same square, so the picture turns but still fills 200 by 100. The branch below would
    // cover 100 by 200 instead.
    for (Kovan_Render_ScreenQuadCorner& c : quad.corners) {
      c.x = look.x + look.w / 2 + c.x * look.w;
      c.y = look.y + look.h / 2 + c.y * look.h;
    }
  } else {
    quad.SetRotatedRect(look.x + look.w / 2, look.y + look.h / 2, look.w, look.h, look.rotation);
  }
  // The corners run round the rectangle from the top left: right, down, then back left. The two
  // stored pairs are spread over the four corners in that order.
  const float u[4] = {look.uv[0], look.uv[2], look.uv[2], look.uv[0]};
  const float v[4] = {look.uv[1], look.uv[1], look.uv[3], look.uv[3]};
  for (int i = 0; i < 4; ++i) quad.corners[i].u = u[i], quad.corners[i].v = v[i];
}

}  // namespace

// Looks the name's hash up first and registers a texture only when no slot has it. If registering
// fails too, the slot stays negative while the name hash is already the new one.
void Kovan_GUIMenu_Element_Image::SetTextureByName(const std::string& path, bool plain) {
  if (path.empty()) return;
  const std::string full = plain ? path : "\\GUI\\" + path;
  const uint32_t hash = Kovan_Hash_NameNoExtension(full.c_str());
  m_uTextureNameHash = hash;
  m_iTextureSlot = Kovan_Texture_FindByHash(hash);
  // A slot that was already there keeps its flags; the image flags below go to a slot registered
  // here.
  if (m_iTextureSlot >= 0) return;
  Kovan_TextureRegistration registration;
  registration.m_pName = full.c_str();
  registration.m_iPool = Kovan_Texture_GetCurrentPool();
  m_iTextureSlot = Kovan_Texture_Register(registration);
  if (m_iTextureSlot >= 0 && m_iTextureSlot < kKovanTextureSlots)
    Kovan_Texture_OrFlags(m_iTextureSlot, kKovanImageTextureFlags);
}

// The hash is kept even when no tile is found, and then slot and coordinates stay as they were. A
// found tile sets the slot in any case, but its coordinates only when the element does not keep
// its own.
void Kovan_GUIMenu_Element_Image::ApplyTile(uint32_t tileHash) {
  m_uTileHash = tileHash;
  const Kovan_TextureTile* tile = tileHash != 0 ? Kovan_TextureTile_Find(tileHash) : nullptr;
  if (tile == nullptr) return;
  m_iTextureSlot = tile->m_iSlot;
  if (TestFlags(kKovanImageKeepOwnTexCoords)) return;
  m_afTexCoords[0] = tile->m_fStartU, m_afTexCoords[1] = tile->m_fStartV;
  m_afTexCoords[2] = tile->m_fEndU, m_afTexCoords[3] = tile->m_fEndV;
  // Mirroring swaps the ends of the range: a tile from 0.25 to 0.5 is read from 0.5 to 0.25.
  if (TestFlags(kKovanImageMirrorTileU)) std::swap(m_afTexCoords[0], m_afTexCoords[2]);
  if (TestFlags(kKovanImageMirrorTileV)) std::swap(m_afTexCoords[1], m_afTexCoords[3]);
}

void Kovan_GUIMenu_Element_Image::GetTexCoord(int32_t corner, float* u, float* v) const {
  const bool known = corner == 0 || corner == 1;
  *u = known ? m_afTexCoords[corner * 2] : 0.0f;
  *v = known ? m_afTexCoords[corner * 2 + 1] : 0.0f;
}

void Kovan_GUIMenu_Element_Image::SetTexCoord(int32_t corner, float u, float v) {
  if (corner != 0 && corner != 1) return;
  m_afTexCoords[corner * 2] = u, m_afTexCoords[corner * 2 + 1] = v;
}

void Kovan_GUIMenu_Element_Image::CopyImageFields(const Kovan_GUIMenu_Element_Image& other) {
  m_iTextureSlot = other.m_iTextureSlot;
  m_uTextureNameHash = other.m_uTextureNameHash;
  std::copy_n(other.m_afTexCoords, 4, m_afTexCoords);
  m_fRotation = other.m_fRotation;
  // Must come last: a found tile replaces the slot and coordinates just copied, using this
  // element's own keep and mirror flags.
  ApplyTile(other.m_uTileHash);
}

void Kovan_GUIMenu_Element_Image::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Element::CopyFrom(other);
  // Movie elements derive from images, so both types allow this cast.
  if (other.GetType() == kKovanGuiTypeImage || other.GetType() == kKovanGuiTypeMovie)
    CopyImageFields(static_cast<const Kovan_GUIMenu_Element_Image&>(other));
}

void Kovan_GUIMenu_Element_Image::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  Kovan_GUIMenu_Element::CopyPart(other, part);
  // Part 5 is the one that carries image data; for other parts the base class's copy is all that
  // happens.
  if (part != 5 || (other.GetType() != kKovanGuiTypeImage && other.GetType() != kKovanGuiTypeMovie)) return;
  CopyImageFields(static_cast<const Kovan_GUIMenu_Element_Image&>(other));
  for (uint32_t flag : kCopiedFlags) SetFlags(flag, other.TestFlags(flag));
}

bool Kovan_GUIMenu_Element_Image::ReadTexCoords(Kovan_GUIMenu_ReadContext& context) {
  for (float& coordinate : m_afTexCoords) context.m_xStream.ReadFloat(coordinate);
  return context.Check("image texture coordinates");
}

// The fields must be read in stream order even where a value goes unused. Version 1 adds the tile
// hash, version 2 the rotation, and from version 3 on the tile is applied. Versions 1 and 2 just
// store the hash and draw with the coordinates they read, though CopyImageFields does apply it to
// a copy.
bool Kovan_GUIMenu_Element_Image::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                       int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadObjectLayer(context, parent) || !ReadElementBase(context, parent) || !ReadTexCoords(context))
    return false;
  uint32_t nameHash = 0;
  std::string path;
  stream.ReadUInt32(nameHash);
  if (!Kovan_GUIMenu_ReadString(context, &path)) return false;
  // The stored hash counts only without a path; otherwise SetTextureByName works it out from the
  // path.
  if (path.empty()) m_uTextureNameHash = nameHash;
  SetTextureByName(path, true);
  uint32_t tileHash = 0;
  if (v >= 1) {
    std::string dropped;
    stream.ReadUInt32(tileHash);
    // The string is not used, but reading it moves the stream on to the rotation.
    if (!Kovan_GUIMenu_ReadString(context, &dropped)) return false;
    m_uTileHash = tileHash;
  }
  if (v >= 2) stream.ReadFloat(m_fRotation);
  if (v >= 3) ApplyTile(tileHash);
  return context.Check("image element") && ReadChildren(context);
}

void Kovan_GUIMenu_Element_Image::DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& screen) {
  ImageLook look;
  look.x = screen.left, look.y = screen.top;
  look.w = std::abs(screen.right - screen.left), look.h = std::abs(screen.bottom - screen.top);
  std::copy_n(m_afColour, 4, look.colour);
  look.blend = static_cast<int32_t>(m_uBlendMode);
  look.slot = m_iTextureSlot;
  std::copy_n(m_afTexCoords, 4, look.uv);
  look.rotation = m_fRotation;
  // The size before properties and animations, needed below to see how much they changed it.
  const float w0 = look.w, h0 = look.h;
  const Kovan_GUIMenu_Object* page = GetOwnerPage();
  const Kovan_GUIMenu_Rect pageRect = page != nullptr ? page->GetScreenRect() : Kovan_GUIMenu_Rect{};
  for (int32_t i = 0; i < GetPropertyCount(); ++i) {
    const Kovan_GUIMenu_StateProperty& p = *GetProperty(i);
    if (p.Applies(stateFlags)) ApplyProperty(look, p, pageRect);
  }
  ForEachActiveAnimation(stateFlags, [&](Kovan_GUIMenu_AnimInstance& instance) {
    ApplyAnimation(look, instance.TemplateTarget(), instance.SampleFourFloats({0.0f, 0.0f, 0.0f, 0.0f}),
                   pageRect);
  });
  // Shifts the image by the pivot's share of the size change. A width of 100 scaled to 50 with
  // pivot 0.5 moves x by 25 and keeps the centre; pivot 0 keeps the left edge.
  if (TestFlags(kKovanImageAnchorAtPivot)) {
    look.x += (w0 - look.w) * m_afPivot[0];
    look.y += (h0 - look.h) * m_afPivot[1];
  }
  // The quad is shared, so whatever this draw depends on is set again here. One colour in corner 0
  // serves the whole quad because per-corner colour is switched off.
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.corners[0].colour = Pack(look.colour, look.alpha);
  quad.perCornerColour = false;
  quad.textureSlot = look.slot;
  quad.blendPreset = look.blend;
  SetCorners(quad, look, TestFlags(kKovanImageRotateInUnitSquare));
  quad.Draw(true);
}

Kovan_GUIMenu_Element_FMV::~Kovan_GUIMenu_Element_FMV() {
  // The open request goes back while the id still names the entry; the release, which gets the
  // id's address, follows.
  if (m_bOpen) Kovan_GUIMenu_MovieCache_Unrequest(m_iMovieId);
  Kovan_GUIMenu_MovieCache_Release(&m_iMovieId);
}

// Nothing is requested here, even if the old movie was open: the next Update does that once the
// new entry is valid and the element visible.
void Kovan_GUIMenu_Element_FMV::RegisterMovie() {
  if (m_bOpen) Kovan_GUIMenu_MovieCache_Unrequest(m_iMovieId);
  m_bOpen = false;
  Kovan_GUIMenu_MovieCache_Release(&m_iMovieId);
  if (m_iTextureSlot != -1 && !m_sMovieName.empty())
    m_iMovieId =
        Kovan_GUIMenu_MovieCache_Add(m_sMovieName, m_iTextureSlot, m_uSoundTrack, m_bWithSound, m_bLooping);
}

void Kovan_GUIMenu_Element_FMV::SetMovie(const std::string& name, uint32_t soundTrack, bool withSound,
                                         bool looping) {
  m_sMovieName = name;
  m_uSoundTrack = soundTrack;
  m_bWithSound = withSound;
  m_bLooping = looping;
  RegisterMovie();
}

// An open movie that has stopped playing only clears the flag in this update. The next update asks
// for it again if its id is still valid and the element is visible.
void Kovan_GUIMenu_Element_FMV::Update(float seconds) {
  Kovan_GUIMenu_Element_Image::Update(seconds);
  const bool hidden = TestFlags(kKovanGuiFlagHidden | kKovanGuiFlagHiddenByCondition);
  if (m_bOpen) {
    m_bOpen = Kovan_GUIMenu_MovieCache_IsPlaying(m_iMovieId);
    if (m_bOpen) Kovan_GUIMenu_MovieCache_Touch(m_iMovieId);
  } else if (Kovan_GUIMenu_MovieCache_Validate(&m_iMovieId) && !hidden) {
    m_bOpen = Kovan_GUIMenu_MovieCache_Request(m_iMovieId);
  }
  // Also catches an element hidden while its movie runs, so the request is returned in the same
  // update.
  if (m_bOpen && hidden) {
    Kovan_GUIMenu_MovieCache_Unrequest(m_iMovieId);
    m_bOpen = false;
  }
}

void Kovan_GUIMenu_Element_FMV::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Element_Image::CopyFrom(other);
  // Copying from a plain image changes the texture fields but leaves the movie name, its settings
  // and its registration alone.
  if (other.GetType() != kKovanGuiTypeMovie) return;
  const auto& movie = static_cast<const Kovan_GUIMenu_Element_FMV&>(other);
  SetMovie(movie.m_sMovieName, movie.m_uSoundTrack, movie.m_bWithSound, movie.m_bLooping);
}

bool Kovan_GUIMenu_Element_FMV::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                     int32_t) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadObjectLayer(context, parent) || !ReadElementBase(context, parent) || !ReadTexCoords(context))
    return false;
  std::string path, name;
  stream.ReadUInt32(m_uTextureNameHash);
  if (!Kovan_GUIMenu_ReadPadded(context, kMovieTextSize, &path)) return false;
  SetTextureByName(path, true);
  stream.ReadFloat(m_fRotation);
  if (!Kovan_GUIMenu_ReadPadded(context, kMovieTextSize, &name)) return false;
  uint8_t withSound = 1, looping = 0;
  stream.ReadUInt32(m_uSoundTrack).ReadUInt8(withSound).ReadUInt8(looping);
  if (!context.Check("movie element") || !ReadChildren(context)) return false;
  // Comes last because registering needs the slot set by SetTextureByName above, and because a
  // read that fails earlier must not register a movie.
  SetMovie(name, m_uSoundTrack, withSound != 0, looping != 0);
  return true;
}

void Kovan_GUIMenu_Element_FMV::DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& rect) {
  if (m_bOpen) Kovan_GUIMenu_MovieCache_Touch(m_iMovieId);
  Kovan_GUIMenu_Element_Image::DrawElement(stateFlags, rect);
}
