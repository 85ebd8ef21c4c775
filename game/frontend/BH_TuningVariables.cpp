/*
 * Puts the game's tuning and HUD values on the console from two constant tables, one for the whole
 * run and one for each level load. BH_Tuning_Register walks a table beside an array of values,
 * where row i describes value i: it writes the defaults on the first pass and then hands the
 * address of each value to the console with its limits. The values and their seeded flags live as
 * long as the program, so registering a table again brings back the names without undoing changes
 * made in the meantime. A new variable needs just a new row; the counts and arrays follow from the
 * tables.
 */
#include "game/frontend/BH_TuningVariables.h"

#include <cfloat>
#include <iterator>

#include "engine/app/console/Kovan_ConsoleVar.h"

namespace {

constexpr int32_t kPermanent = 0;
constexpr int32_t kPerLevel = 1;
// "Any" float: the engine's range for a free tuning value (positive, never zero).
constexpr double kAnyLow = FLT_MIN;
// Limits are kept as double, which holds every float and every int32_t exactly, so one row type
// serves all three kinds and the casts in RegisterRow give these limits back unchanged.
constexpr double kMost = FLT_MAX;
// The largest int32_t. A float could not hold it and would round to 2147483648, which no longer
// fits the cast back to int32_t.
constexpr double kLargestId = 2147483647.0;
// A quarter turn in radians, written to about the precision of a float, since the default is cast
// to float when it is seeded.
constexpr double kHalfPi = 1.5707964;
// Five full turns in radians, to the same precision.
constexpr double kTenPi = 31.415927;

// The default is stored as exactly 1.0 or 0.0. The zero limits are placeholders that RegisterRow
// never passes on, because a bool variable is registered without a range.
constexpr BH_TuningRow Bool(const char16_t* name, bool value, bool readOnly = false) {
  return {name, BH_TuningType::Bool, value ? 1.0 : 0.0, 0.0, 0.0, readOnly};
}
// Default and limits have to be whole numbers within int32_t: the later casts drop a fraction, and
// a value outside the range would be undefined behaviour.
constexpr BH_TuningRow Int(const char16_t* name, double value, double low, double high, bool readOnly = false) {
  return {name, BH_TuningType::Int, value, low, high, readOnly};
}
// Nothing here or in the seeding clamps the default, so a row has to keep it between its own
// limits.
constexpr BH_TuningRow Float(const char16_t* name, double value, double low, double high,
                             bool readOnly = false) {
  return {name, BH_TuningType::Float, value, low, high, readOnly};
}
// FLT_MIN is the smallest normal positive float, not the most negative one. A variable that must
// accept zero therefore uses Float with a lower limit of 0.0, as "BH.Animation.IK.Gravity" does.
constexpr BH_TuningRow AnyFloat(const char16_t* name, double value) { return Float(name, value, kAnyLow, kMost); }
// The limits are symmetric because several of these defaults are negative, such as -1.57 for
// "BH.Player.Cover.EyePos.Y". Cover rows that need another range, such as the two camera timers
// with 0 to 5, call Float directly.
constexpr BH_TuningRow Cover(const char16_t* name, double value) { return Float(name, value, -5.0, 5.0); }
// A read-only int that starts at zero, so the row gives just its highest value. Counters that may
// be -1, such as "BH.HUD.Weapons.LoadedAmmo", need Int with their own lower limit.
constexpr BH_TuningRow HudState(const char16_t* name, double value, double high) {
  return Int(name, value, 0.0, high, true);
}

// Registered once at game init, scope 0.
constexpr BH_TuningRow kPermanentRows[] = {
    Bool(u"BH.AI.Debug.RenderIPs", false),
    Bool(u"BH.Debug.FlyCam", false),
    Bool(u"BH.Debug.OverheadCam", false),
    Float(u"BH.Game.Interaction.Interaction Range", 5.0, 0.0, 100.0),
    Float(u"BH.Game.Interaction.Dot-Product Range", 0.707, -1.0, 1.0),
    Float(u"BH.Game.Melee.AimDirectionLerpScale", 0.25, 0.0, 1.0),
    Float(u"BH.Game.Melee.MinSuckDistance", 0.0, 0.0, 10.0),
    Float(u"BH.Game.Melee.MaxSuckDistance", 8.0, 0.0, 10.0),
    Float(u"BH.Game.Melee.SuckTargetDistance", 1.5, 0.0, 10.0),
    Bool(u"BH.HUD.Damage.ShowEffect", false),
    Bool(u"BH.HUD.Damage.Hit_1", false),
    Bool(u"BH.HUD.Damage.Hit_2", false),
    Bool(u"BH.HUD.Damage.Hit_3", false),
    Bool(u"BH.HUD.Damage.Hit_4", false),
    Bool(u"BH.HUD.Damage.Hit_5", false),
    Bool(u"BH.HUD.Damage.Hit_6", false),
    Bool(u"BH.HUD.Damage.Hit_7", false),
    Bool(u"BH.HUD.Damage.Hit_8", false),
    Bool(u"BH.HUD.Debug.ShowReticleInfo", false),
    Bool(u"BH.HUD.Debug.ShowBasicLayout", false),
    Bool(u"BH.HUD.Health.ShowEffect", false),
    Bool(u"BH.HUD.Health.Show_1", false),
    Bool(u"BH.HUD.Health.Show_2", false),
    Bool(u"BH.HUD.Health.Show_3", false),
    Bool(u"BH.HUD.Health.Show_4", false),
    Bool(u"BH.HUD.Health.Show_5", false),
    Float(u"BH.HUD.Health.Warning.0-10", 0.0, 0.0, 1.0, true),
    Float(u"BH.HUD.Health.Warning.10-25", 0.0, 0.0, 1.0, true),
    Float(u"BH.HUD.Health.Warning.25-50", 0.0, 0.0, 1.0, true),
    Float(u"BH.HUD.Health.Warning.50-100", 0.0, 0.0, 1.0, true),
    Float(u"BH.HUD.Health.Parametric", 1.0, 0.0, 1.0, true),
    Bool(u"BH.HUD.Objectives.Show", false),
    Bool(u"BH.HUD.Objectives.ShowAdded", false),
    Bool(u"BH.HUD.Objectives.ShowCompleted", false),
    Bool(u"BH.HUD.Objectives.ShowUpdated", false),
    Int(u"BH.HUD.Objectives.Type", 0, 0, 4),
    Bool(u"BH.HUD.HelperText.Show", false),
    Float(u"BH.HUD.Radar.Radius", 28.0, 0.1, 100.0),
    Float(u"BH.HUD.Radar.InConeAlpha", 1.0, 0.0, 1.0),
    Float(u"BH.HUD.Radar.OutConeAlpha", 0.1, 0.0, 1.0),
    Float(u"BH.HUD.Radar.AlphaFadePerSec", 1.0, 0.01, 100.0),
    Bool(u"BH.HUD.Weapons.WeaponSelectorOn", false),
    HudState(u"BH.HUD.Weapons.FireMode", 0, 7),
    Int(u"BH.HUD.Weapons.LoadedAmmo", 0, -1, 999, true),
    Int(u"BH.HUD.Weapons.LoadedAmmoAvailable", 0, -1, 999, true),
    Int(u"BH.HUD.Weapons.AvailableClipCount", -1, -1, 999, true),
    Float(u"BH.HUD.Weapons.AmmoFraction", 0.0, 0.0, 1.0, true),
    Int(u"BH.HUD.Weapons.GrenadeCount", 0, -1, 999, true),
    HudState(u"BH.HUD.Weapons.ReticleType", 0, 8),
    HudState(u"BH.HUD.Weapons.ReticleMode", 0, 7),
    Float(u"BH.HUD.Weapons.ReticleScalar", 0.0, 0.0, kMost, true),
    Bool(u"BH.HUD.Weapons.TargetingEnemy", false, true),
    Bool(u"BH.HUD.Weapons.TargetingFriendly", false, true),
    Bool(u"BH.HUD.Caution", false, true),
    Bool(u"BH.HUD.IsCrouching", false, true),
    HudState(u"BH.HUD.Nightvision.State", 2, 3),
    Float(u"BH.HUD.Nightvision.Anim", 0.0, 0.0, 1.0),
    Float(u"BH.HUD.BlackPlate.Anim", 0.0, 0.0, 1.0),
    Float(u"BH.HUD.GlowPlate.Anim", 0.0, 0.0, 1.0),
    Float(u"BH.HUD.MaskEdge.Anim", 0.0, 0.0, 1.0),
    Float(u"BH.HUD.WeaponIconFade.Anim", 0.0, 0.0, 1.0),
    Float(u"BH.HUD.WeaponIconFadeOut.Anim", 0.0, 0.0, 1.0),
    HudState(u"BH.HUD.SquadMode", 0, 1),
    Bool(u"BH.HUD.ForceNoRender", false),
    Bool(u"BH.HUD.RenderMP", false),
    Int(u"BH.HUD.RenderMPAliveBits", 0, 0, kLargestId),
    Bool(u"BH.HUD.RenderMPCountdownScreen", false),
    Bool(u"BH.HUD.ShowIcon.VOIP", false),
    Bool(u"BH.HUD.ShowIcon.Invincibility", false),
    Bool(u"BH.HUD.ShowIcon.Star", false),
    HudState(u"BH.HUD.SlotSelection1", 0, 10000),
    HudState(u"BH.HUD.WeaponIcon", 0, 10000),
    Bool(u"BH.HUD.GameTime.Show", false),
    Int(u"BH.HUD.GameTime.TimeInSecs", 0, 0, 10000),
    Bool(u"BH.HUD.MPStats.ShowKillsAndStreak", false),
    Int(u"BH.HUD.MPStats.Kills", 0, 0, 10000),
    Int(u"BH.HUD.MPStats.Streak", 0, 0, 10000),
    Bool(u"BH.HUD.MPStats.TDMPlayerIsSEAL", true),
    Bool(u"BH.Multiplayer.GameRules.AllowRadar", true, true),
    Bool(u"BH.Multiplayer.ScoreBoard.RenderDebugInfo", true),
    Bool(u"BH.Player.Weapon.AllowAllCollected", false),
    Bool(u"BH.Player.ShowPosition", false),
    Float(u"BH.Player.UnitSpeed", 0.0, 0.0, 1.0),
};

// Registered at every level load, scope 1: the reset between levels drops the names and
// the next load registers them again over the same values.
constexpr BH_TuningRow kPerLevelRows[] = {
    AnyFloat(u"BH.Actor.Photon Range", 50.0),
    AnyFloat(u"BH.Actor.Downward movement multiplier", 1.0),
    AnyFloat(u"BH.Actor.Move position abort dist-sqrd", 0.25),
    Bool(u"BH.Actor.RenderTargetingSphereDebugInfo", false),
    AnyFloat(u"BH.Actor.Focus.AutomaticTimeoutTime", 3.0),
    Bool(u"BH.Actor.Focus.OnlyUseToggle", false),
    Float(u"BH.Animation.IK.SpringBack", 0.5, 0.0, kMost),
    Float(u"BH.Animation.IK.SpringShare", 0.5, 0.0, kMost),
    Float(u"BH.Animation.IK.Attractive", 1.0, 0.0, kMost),
    Float(u"BH.Animation.IK.Drag", 0.1, 0.0, kMost),
    Float(u"BH.Animation.IK.Gravity", 0.0, 0.0, kMost),
    Bool(u"BH.Animation.BodyRig.EnableLookSmoothing", true),
    Float(u"BH.Animation.BodyRig.LookSmoothingMaxVelocity", kHalfPi, 0.0, kMost),
    AnyFloat(u"BH.Animation.BodyRig.TurnIdleTime", 0.5),
    Bool(u"BH.Controls.Branch.JumpDetachOnly", false),
    AnyFloat(u"BH.Controls.Zoom.ResetTime", 0.25),
    AnyFloat(u"BH.Controls.Zoom.HoldButtonTime", 0.3),
    AnyFloat(u"BH.Controls.NightVision.HoldButtonTime", 0.5),
    AnyFloat(u"BH.Controls.InnerAimAssistMultiplier", 0.5),
    AnyFloat(u"BH.Controls.OuterAimAssistMultiplier", 0.8),
    AnyFloat(u"BH.Controls.LookAssistStrength", 1.0),
    AnyFloat(u"BH.Controls.LookAssistHorizontalMaxSpeed", 1.0),
    AnyFloat(u"BH.Controls.LookAssistVerticalMaxSpeed", 0.5),
    AnyFloat(u"BH.Controls.Tilt.MaxSpeed", 2.0),
    AnyFloat(u"BH.Controls.Tilt.RampUpTime", 0.2),
    AnyFloat(u"BH.Controls.Tilt.RampDownTime", 0.1),
    AnyFloat(u"BH.Controls.Tilt.Exponent", 2.0),
    AnyFloat(u"BH.Controls.Tilt.MouseSensitivity", 1.0),
    AnyFloat(u"BH.Controls.Turn.DefaultMaxSpeed", 3.0),
    AnyFloat(u"BH.Controls.Turn.TurboMaxSpeed", 5.0),
    AnyFloat(u"BH.Controls.Turn.TurboDelay", 0.5),
    AnyFloat(u"BH.Controls.Turn.TurboRampUpTime", 0.3),
    AnyFloat(u"BH.Controls.Turn.RampUpTime", 0.2),
    AnyFloat(u"BH.Controls.Turn.RampDownTime", 0.1),
    AnyFloat(u"BH.Controls.Turn.Exponent", 2.0),
    AnyFloat(u"BH.Controls.Turn.MouseSensitivity", 1.0),
    Bool(u"BH.Debug.Camera.FollowCam", false),
    AnyFloat(u"BH.Debug.Camera.FollowCamDistance", 3.0),
    Bool(u"BH.Debug.KillMove.RenderDebugInfo", false),
    Bool(u"BH.Debug.KillMove.AlwaysIncapacitate", false),
    Bool(u"BH.Debug.KillMove.IgnoreAllegiance", false),
    Bool(u"BH.Debug.Checkpoint.DisableScriptedCheckpoints", false),
    Bool(u"BH.Debug.Torch", false),
    Bool(u"BH.Debug.LadderDebugInfo", false),
    Bool(u"BH.HUD.Weapons.HasSecondaryAmmo", false),
    Bool(u"BH.HUD.Weapons.RenderReticule", true),
    Bool(u"BH.HUD.Weapons.Laser.Enabled", false),
    Bool(u"BH.HUD.MantleAvailable", false),
    AnyFloat(u"BH.Player.AnimStateHandler.MaxAcceleration", 10.0),
    AnyFloat(u"BH.Player.AnimStateHandler.MaxAngularVelocity", kTenPi),
    Cover(u"BH.Player.Cover.Wide.X", 0.6),
    Cover(u"BH.Player.Cover.Wide.Y", 0.0),
    Cover(u"BH.Player.Cover.Wide.Y_CrouchMod", 0.3),
    Cover(u"BH.Player.Cover.Wide.Z", 1.5),
    Cover(u"BH.Player.Cover.EyePos.X", 0.03),
    Cover(u"BH.Player.Cover.EyePos.Y", -1.57),
    Cover(u"BH.Player.Cover.EyePos.X_Crouched", 0.06),
    Cover(u"BH.Player.Cover.EyePos.Y_Crouched", -1.01),
    Cover(u"BH.Player.Cover.EyePos.Z", 0.04),
    Cover(u"BH.Player.Cover.EyePos.Z_Crouched", 0.14),
    Cover(u"BH.Player.Cover.EyePos.Peek.X", 0.8),
    Cover(u"BH.Player.Cover.EyePos.Peek.Y", 1.6),
    Cover(u"BH.Player.Cover.EyePos.Peek.Z", 0.0),
    Cover(u"BH.Player.Cover.EyePos.Peek.X_Crouched", 0.8),
    Cover(u"BH.Player.Cover.EyePos.Peek.Y_Crouched", 1.2),
    Cover(u"BH.Player.Cover.EyePos.Peek.Z_Crouched", 0.0),
    Cover(u"BH.Player.Cover.ReliefDist", 0.3),
    Cover(u"BH.Player.Cover.Cheek.X", 0.28),
    Cover(u"BH.Player.Cover.Cheek.Y", 0.0),
    Cover(u"BH.Player.Cover.Cheek.Y_Crouched", 0.9),
    Cover(u"BH.Player.Cover.Cheek.Z", 0.5),
    Cover(u"BH.Player.Cover.Emerged.X", 0.5),
    Cover(u"BH.Player.Cover.Emerged.Y", 1.6),
    Cover(u"BH.Player.Cover.Emerged.Y_Crouched", 1.0),
    Cover(u"BH.Player.Cover.Emerged.Z", 0.2),
    Float(u"BH.Player.Cover.CameraTransitions.SideShuntTimer", 0.15, 0.0, 5.0),
    Float(u"BH.Player.Cover.CameraTransitions.PeekTimer", 0.25, 0.0, 5.0),
    Float(u"BH.Player.Cover.DotProductEmergeRestriction", 45.0, 0.0, 90.0),
    Float(u"BH.Player.Cover.DotProductPeekOverRestriction", 60.0, 0.0, 90.0),
    Cover(u"BH.Player.Cover.HeadTrackRainbowStyle", 0.0),
    Float(u"BH.Player.Cover.DontRenderDist", 0.3, -1.0, 1.0),
    Cover(u"BH.Player.Cover.ShowCameraType", 0.0),
    Cover(u"BH.Player.Cover.Shoulder.X", 0.8),
    Cover(u"BH.Player.Cover.Shoulder.Y", 1.5),
    Cover(u"BH.Player.Cover.Shoulder.Z", -0.1),
    Cover(u"BH.Player.Cover.Shoulder.X_Crouched", 0.4),
    Cover(u"BH.Player.Cover.Shoulder.Y_Crouched", 0.9),
    Cover(u"BH.Player.Cover.Shoulder.Z_Crouched", -0.1),
    Bool(u"BH.Player.Update", true),
    Bool(u"BH.Player.DebugTorch", false),
    Bool(u"BH.Player.ResurrectOnDeath", false),
};

// Taken from the table itself, so the value array below cannot fall out of step when a row is
// added or removed.
constexpr int32_t kPermanentCount = static_cast<int32_t>(std::size(kPermanentRows));
constexpr int32_t kPerLevelCount = static_cast<int32_t>(std::size(kPerLevelRows));
// The console is given addresses inside these arrays, so they need static storage; a local array
// would leave it with dangling pointers. Until the first registration the values are zero, not
// their defaults.
BH_TuningValue g_axPermanentValues[kPermanentCount];
BH_TuningValue g_axPerLevelValues[kPerLevelCount];
// One flag for each value array. Sharing a single flag would let the permanent table, once
// registered, stop the per-level defaults from being written, and those values would start at
// zero.
bool g_bPermanentSeeded = false;
bool g_bPerLevelSeeded = false;

// Fills the member that matches the row's type and leaves the rest as zero initialisation made it.
// RegisterRow must pick the same member for the same type, or the console would show a value that
// was never seeded.
BH_TuningValue DefaultOf(const BH_TuningRow& row) {
  BH_TuningValue value{};
  switch (row.m_eType) {
    // The exact comparison is sound because Bool stores nothing but 1.0 or 0.0.
    case BH_TuningType::Bool: value.b = row.m_dDefault != 0.0; break;
    // Whole numbers come through exactly: the -1 of "BH.HUD.Weapons.AvailableClipCount" stays -1.
    case BH_TuningType::Int: value.i = static_cast<int32_t>(row.m_dDefault); break;
    // Rounds to the nearest float, so 0.707 is held with float precision from here on.
    case BH_TuningType::Float: value.f = static_cast<float>(row.m_dDefault); break;
  }
  return value;
}

// The value comes by reference because its address is what gets registered: with a by-value
// parameter the console would receive the address of a temporary copy. The result is the console's
// own answer, which the caller needs before it marks the variable read-only.
bool RegisterRow(const BH_TuningRow& row, BH_TuningValue& value, int32_t scope) {
  switch (row.m_eType) {
    case BH_TuningType::Bool: return Kovan_Console_RegisterBoolVar(row.m_pName, &value.b, scope, 0);
    case BH_TuningType::Int:
      // The limits are narrowed here, at the last moment: a row with 0 and kLargestId registers
      // the range 0 to 2147483647.
      return Kovan_Console_RegisterIntVar(row.m_pName, &value.i, static_cast<int32_t>(row.m_dMinimum),
                                          static_cast<int32_t>(row.m_dMaximum), scope, 0);
    case BH_TuningType::Float:
      // For an AnyFloat row this passes FLT_MIN and FLT_MAX, both of which survive the trip
      // through double exactly.
      return Kovan_Console_RegisterFloatVar(row.m_pName, &value.f, static_cast<float>(row.m_dMinimum),
                                            static_cast<float>(row.m_dMaximum), scope, 0);
  }
  // Reached when the type is none of the three, which a row built by the helpers above cannot
  // have. A table from another caller could, and its row is then left unregistered.
  return false;
}

}  // namespace

// Works on any table, not just the two here. Both arrays must hold at least count elements in the
// same order, the values must outlive the registration, and seeded must belong to that one value
// array and start as false.
void BH_Tuning_Register(const BH_TuningRow* rows, BH_TuningValue* values, int32_t count, int32_t scope,
                        bool& seeded) {
  for (int32_t i = 0; i < count; ++i) {
    // Written before the address is handed over, so the variable has its default from the moment
    // its name exists. For example, "BH.Controls.Tilt.MaxSpeed" is seeded with 2.0 at the first
    // level load; if it is then changed to 3.0, the next load skips this line and registers it
    // with 3.0.
    if (!seeded) values[i] = DefaultOf(rows[i]);
    // The variable is marked by name, so this waits for a successful registration; otherwise the
    // name might be unknown or belong to another variable. The mark is set again on each
    // registration, along with the name.
    if (RegisterRow(rows[i], values[i], scope) && rows[i].m_bReadOnly) Kovan_Console_SetVarReadOnly(rows[i].m_pName);
  }
  // Set after the loop, not inside it: raised after row 0, it would leave row 1 and those after it
  // at zero. A count of zero also sets it.
  seeded = true;
}

// A second call would register the names again but keep the current values, as the flag stays set
// for the rest of the run.
void BH_TuningVars_RegisterPermanent() {
  BH_Tuning_Register(kPermanentRows, g_axPermanentValues, kPermanentCount, kPermanent, g_bPermanentSeeded);
}

// Safe to repeat as far as the values go, since only the first call writes defaults; a change made
// in one level therefore carries over into the next.
void BH_ConsoleVars_RegisterPerLevel() {
  BH_Tuning_Register(kPerLevelRows, g_axPerLevelValues, kPerLevelCount, kPerLevel, g_bPerLevelSeeded);
}
