/*
 * Builds two tables in memory: property categories for effects, rumble and heart rate, and hashed
 * texts for the menu. Small helpers turn names into hashes and wrap values as typed entries, which
 * are gathered into sets and the sets into categories. Entries refer to other sets by hash alone,
 * as when a vibration names its segments, so a name has to be spelled alike where it is defined
 * and where it is used. The two functions share no changing state and may be called in either
 * order.
 */
#include "tools/sample/Kovan_SampleOptions.h"

#include <cstdint>
#include <string>

#include "engine/core/Kovan_Hash.h"

namespace {

// Keys the tuning knows by hash alone.
constexpr uint32_t kVibrationType = 0xBA8879A4u;
// Two segment slots for motor 0 and one for motor 1. MessagePC fills just the first, ImpactPC all
// three.
constexpr uint32_t kMotor0Segments[] = {0x6A8C4FF7u, 0xD26D7CD6u};
constexpr uint32_t kMotor1Segment = 0x6A8C4FF8u;
constexpr uint32_t kSegmentCurve = 0xB226B991u, kSegmentEnd = 0xC142A72Du, kSegmentStart = 0x05B097BAu,
                   kSegmentRate = 0x5445AE54u, kSegmentRepeat = 0xC0E3DDC2u;
constexpr uint32_t kHeartRateCategory = 0x7AD7BD1Bu, kPlayerHeartRateSet = 0x8BF96CCCu;
constexpr uint32_t kRestingRate = 0xEF3568CAu, kChangeRate = 0xC47BC1CCu, kHeartMaximum = 0x09B2C2EEu;
constexpr uint32_t kHalfHealthLost = 0xE9657210u, kHealthBack = 0xCF851500u, kSquadHit = 0x4697E94Du,
                   kHitEnemy = 0xA9C90CE7u;
// Used directly as set hashes, not hashed from the names, because the level's tables refer to
// these surfaces by number.
constexpr uint32_t kSurfaceEffectIds[] = {11, 12};

// Ignores case, so "Sound" and "sound" give the same key, and names within one set must differ by
// more than case.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Stores the value as a hash variant: mostly the hash of another name, but also a plain number
// such as the decal's 1.
Kovan_PropertyEntryDesc Word(uint32_t key, uint32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value));
}
Kovan_PropertyEntryDesc Int(uint32_t key, int32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromInt(value));
}
Kovan_PropertyEntryDesc Number(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value));
}

// Hash and name are passed apart since they need not agree: "BulletOnFloor" is keyed by 11, while
// "Water" is keyed by its own hash.
Kovan_PropertySetDesc Set(uint32_t hash, const std::string& name,
                          std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = hash;
  set.m_sName = name;
  set.m_axEntries = std::move(entries);
  return set;
}

Kovan_PropertyCategoryDesc Category(uint32_t hash, const char* name,
                                    std::vector<Kovan_PropertySetDesc> sets) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = hash;
  category.m_sName = name;
  category.m_axSets = std::move(sets);
  return category;
}

// Keyed by the hash of its name, which is what the motor slots hold. RumbleFull goes from 1 to 1
// and so stays level; RumbleFade drops from 1 to 0.
Kovan_PropertySetDesc Segment(const char* name, int32_t curve, float start, float end, float rate) {
  return Set(H(name), name,
             {Int(kSegmentCurve, curve), Number(kSegmentStart, start), Number(kSegmentEnd, end),
              Number(kSegmentRate, rate), Int(kSegmentRepeat, 1)});
}

}  // namespace

std::vector<Kovan_PropertyCategoryDesc> Kovan_SampleOptions_Tuning() {
  Kovan_PropertyCategoryDesc surfaces =
      Category(H("SurfaceEffects"), "SurfaceEffects",
               {Set(kSurfaceEffectIds[0], "BulletOnFloor",
                    {Word(H("Sound"), H("Impact_Concrete")), Word(H("Decal"), 1),
                     Word(H("PrimaryPFX01"), H("Dust_Small")), Word(H("PrimaryPFX02"), H("Dust_Large")),
                     Word(H("SecondaryPFX"), H("Sparks")), Word(H("Vibration"), H("Impact"))}),
                Set(kSurfaceEffectIds[1], "FootstepOnFloor", {Word(H("Sound"), H("Footstep_Concrete"))}),
                // The pool's surface: its materials are drawn as water.
                Set(H("Water"), "Water", {Int(H("Water"), 1)})});
  // "Message" is the scripted rumble: its tracks come with each message.
  Kovan_PropertyCategoryDesc vibrations = Category(
      H("Vibrations"), "Vibrations",
      {Set(H("MessagePC"), "MessagePC", {Int(kVibrationType, 1), Word(kMotor0Segments[0], H("RumbleFull"))}),
       Set(H("ImpactPC"), "ImpactPC",
           {Int(kVibrationType, 1), Word(kMotor0Segments[0], H("RumbleFull")),
            Word(kMotor0Segments[1], H("RumbleFade")), Word(kMotor1Segment, H("RumbleFade"))}),
       Segment("RumbleFull", 0, 1.0f, 1.0f, 8.0f), Segment("RumbleFade", 1, 1.0f, 0.0f, 4.0f)});
  // Category, set and entries are all keyed by the fixed hashes above; the names passed here play
  // no part in the keys. The value for regained health is the one negative number, against
  // positive ones for lost health and hits.
  Kovan_PropertyCategoryDesc heartRates =
      Category(kHeartRateCategory, "HeartRates",
               {Set(kPlayerHeartRateSet, "Player",
                    {Number(kRestingRate, 60.0f), Number(kChangeRate, 12.0f), Number(kHeartMaximum, 160.0f),
                     Number(kHalfHealthLost, 40.0f), Number(kHealthBack, -20.0f), Number(kSquadHit, 10.0f),
                     Number(kHitEnemy, 15.0f)})});
  return {surfaces, vibrations, heartRates};
}

std::vector<Kovan_HashedTextDesc> Kovan_SampleOptions_MenuTexts() {
  // A code point in Unicode's private use area, which has no standard character of its own and so
  // can't clash with ordinary text in the hint.
  constexpr char16_t kSprintGlyph = 0xE816;
  // The string object comes first because adding a char16_t straight to a literal would move a
  // pointer instead of appending.
  const std::u16string hint = std::u16string(u"Hold ") + kSprintGlyph + u" to sprint.";
  return {{H("TEXT_PCKEY_VOID"), u"-"},
          {H("TEXT_PCKEY_SHIFT"), u"Shift"},
          {H("TEXT_PCKEY_SPACE"), u"Space"},
          {H("TEXT_PCKEY_ENTER"), u"Enter"},
          {H("TEXT_PCKEY_TAB"), u"Tab"},
          {H("TEXT_PCKEY_LEFTCTRL"), u"Left Ctrl"},
          {H("TEXT_PCKEY_MOUSEBUTTON_1"), u"Mouse 1"},
          {H("TEXT_PCKEY_MOUSEBUTTON_2"), u"Mouse 2"},
          {H("TEXT_PCKEY_MOUSEWHEELDOWN"), u"Wheel down"},
          {H("TEXT_PCKEY_LEFT"), u"Left"},
          {H("TEXT_PCKEY_RIGHT"), u"Right"},
          {H("TEXT_PCKEY_ACTION_FORWARD"), u"Forward"},
          {H("TEXT_PCKEY_ACTION_BACK"), u"Back"},
          {H("TEXT_PCKEY_ACTION_LEFT"), u"Left"},
          {H("TEXT_PCKEY_ACTION_RIGHT"), u"Right"},
          {H("TEXT_PCKEY_ACTION_SPRINT"), u"Sprint"},
          {H("TEXT_PCKEY_ACTION_USE_COVER"), u"Take cover"},
          {H("TEXT_PCKEY_ACTION_CROUCH"), u"Crouch"},
          {H("TEXT_PCKEY_ACTION_GRENADE"), u"Grenade"},
          {H("TEXT_PCKEY_ACTION_SHOOT"), u"Shoot"},
          {H("TEXT_PCKEY_ACTION_ZOOM_HOLD"), u"Zoom"},
          {H("TEXT_PCKEY_ACTION_WEAPON_SELECT_CYCLE"), u"Next weapon"},
          {H("TEXT_PCKEY_ACTION_WEAPON_SELECT_UP"), u"Weapon up"},
          {H("TEXT_PCKEY_ACTION_WEAPON_SELECT_DOWN"), u"Weapon down"},
          {H("TEXT_PCKEY_ACTION_ACTIONS_INTERACT_KILL_MOVE_VAULT"), u"Interact"},
          {H("TEXT_PCKEY_ACTION_RELOAD_PICKUP"), u"Reload / pick up"},
          {H("TEXT_PCKEY_ACTION_NIGHT_VISION"), u"Night vision"},
          {H("TEXT_PCKEY_ACTION_OBJECTIVES"), u"Objectives"},
          {H("M01_TUTORIAL_SPRINT"), hint},
          {H("Off"), u"Off"}};
}
