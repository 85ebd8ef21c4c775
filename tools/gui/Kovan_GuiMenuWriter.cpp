/*
 * Turns menu object descriptions into the byte records of the menu chunks. Each Add function fills
 * a fresh byte writer and hands its bytes to the chunk writer under a four-letter tag. A page goes
 * through Kovan_GuiWriter_Object, which picks a class writer by type, and Children calls back into
 * it, so the tree is written depth first. The helpers share only the writer they append to, so the
 * order of calls is the file layout. Records carry versions and counts but no byte lengths, so one
 * field too many or too few shifts everything behind it.
 */
#include "tools/gui/Kovan_GuiMenuWriter.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/curves/Kovan_CurveWriter.h"

namespace {

// The engine's string: a padded text, written the same way.
void String(Kovan_ByteWriter& out, const std::string& text) { out.PaddedText(text); }

void Command(Kovan_ByteWriter& out, const Kovan_GuiCommandDesc& command) {
  out.U32(command.m_uVersion);
  // Any version but 0 leaves the record at its version word, and both texts are dropped.
  if (command.m_uVersion != 0) return;
  String(out, command.m_sCommand);
  String(out, command.m_sArgument);
}

// Takes a loose version and name because descriptions keep them in different fields. Class records
// pass a constant 0, while conditions and animation templates pass a stored version; any other
// than 0 writes no name.
void Binding(Kovan_ByteWriter& out, uint32_t version, const std::string& variable) {
  out.U32(version);
  if (version == 0) String(out, variable);
}

void Condition(Kovan_ByteWriter& out, const Kovan_GuiConditionDesc& condition) {
  out.U32(condition.m_uVersion);
  Binding(out, condition.m_uBindingVersion, condition.m_sVariable);
  // The command sits between the variable and the literal, so it cannot be moved to the end
  // although version 0 lacks it.
  if (condition.m_uVersion >= 1) Command(out, condition.m_xCommand);
  String(out, condition.m_sLiteral);
  out.U32(condition.m_uComparison);
}

void ConditionSet(Kovan_ByteWriter& out, const Kovan_GuiConditionSetDesc& set) {
  // The set's version does not change the layout here; each condition carries its own version and
  // is laid out by that.
  out.U32(set.m_uVersion).U32(set.m_uMode).U32(static_cast<uint32_t>(set.m_axConditions.size()));
  for (const Kovan_GuiConditionDesc& condition : set.m_axConditions) Condition(out, condition);
}

void Property(Kovan_ByteWriter& out, const Kovan_GuiPropertyDesc& p) {
  out.U32(p.m_uVersion);
  if (p.m_uVersion >= 1) ConditionSet(out, p.m_xCondition);
  out.U32(p.m_uStateMask).U32(p.m_uTarget).U32(p.m_uValueType);
  // Before version 3, target 10 overrides the value type: the type word is already out, but one
  // word follows whatever it says. With version 2, target 10 and type 4, the payload is
  // m_auWords[1] and not four floats.
  if (p.m_uVersion < 3 && p.m_uTarget == 10) {
    out.U32(p.m_auWords[1]);
    return;
  }
  // The payload has no length of its own, so the type word alone tells how much follows. An
  // unlisted type writes no payload.
  switch (p.m_uValueType) {
    case 1: case 2: out.U32(p.m_auWords[0]); break;
    case 3: out.F32(p.m_afValues[0]); break;
    case 4: case 8: for (float v : p.m_afValues) out.F32(v); break;
    case 5:
      out.F32(p.m_afValues[0]).F32(p.m_afValues[1]);
      // Old records hold three floats for this type, the last one zero; from version 2 there are
      // two.
      if (p.m_uVersion < 2) out.F32(0.0f);
      break;
    // The count is in UTF-16 units, not characters, so a surrogate pair counts as two.
    case 6: out.U32(static_cast<uint32_t>(p.m_sText.size())).Utf16(p.m_sText); break;
    case 7:
      out.U32(static_cast<uint32_t>(p.m_sText.size()));
      // One byte is kept per unit, so the text should stay within 0 to 255: 0x0141 would come out
      // as 0x41. The count above still matches, as each unit gives exactly one byte.
      for (char16_t c : p.m_sText) out.U8(static_cast<uint8_t>(c));
      break;
    case 9: out.PaddedText(p.m_sTexture); break;
    case 10: out.U32(p.m_auWords[0]).U32(p.m_auWords[1]); break;
    default: break;
  }
}

void AnimInstance(Kovan_ByteWriter& out, const Kovan_GuiAnimInstanceDesc& a) {
  out.U32(a.m_uVersion).PaddedText(a.m_sTemplate);
  // These fields come before the rate although they arrived with version 2; the order follows the
  // layout, not the version numbers.
  if (a.m_uVersion >= 2) {
    ConditionSet(out, a.m_xCondition);
    out.U8(a.m_bStartAtBeginning ? 1 : 0);
  }
  out.F32(a.m_fRate);
  // A constant zero word that the description has no field for; it keeps the start delay in its
  // place.
  if (a.m_uVersion >= 1) out.U32(0);
  if (a.m_uVersion >= 3) out.F32(a.m_fStartDelay);
  if (a.m_uVersion >= 4) out.U8(a.m_bInitialiseAtEnd ? 1 : 0);
}

// The table's version sets the width of every entry: two words at version 0, three at 1, four from
// 2 on. Entries have no version of their own.
void EventTable(Kovan_ByteWriter& out, const Kovan_GuiEventTableDesc& table) {
  out.U32(table.m_uVersion).U32(static_cast<uint32_t>(table.m_axEntries.size()));
  for (const Kovan_GuiEventActionDesc& e : table.m_axEntries) {
    out.U32(e.m_uEvent).U32(e.m_uActions);
    if (table.m_uVersion >= 1) out.U32(e.m_uSound);
    if (table.m_uVersion >= 2) out.U32(e.m_uMusic);
  }
}

// The count is a full word up to layer version 17 and a single byte from 18 on, so from 18 a list
// may hold at most 255 entries. Three properties write the word 3 at version 17 and the byte 3 at
// version 18.
void SmallCount(Kovan_ByteWriter& out, uint32_t v, size_t count) {
  if (v <= 17) out.U32(static_cast<uint32_t>(count));
  else out.U8(static_cast<uint8_t>(count));
}

void ObjectLayer(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uLayerVersion;
  out.U32(v).PaddedText(o.m_sName);
  for (float c : o.m_afColour) out.F32(c);
  // From version 20 the edges go out by axis, left, right, top, bottom, unlike their order in the
  // array. A rect of {10, 20, 110, 60} gives 10, 110, 20, 60; before version 20 it gives 10, 20, 0
  // and the right and bottom edges are lost.
  if (v >= 20) out.F32(o.m_afRect[0]).F32(o.m_afRect[2]).F32(o.m_afRect[1]).F32(o.m_afRect[3]);
  else out.F32(o.m_afRect[0]).F32(o.m_afRect[1]).F32(0.0f);
  out.U32(o.m_uId).U32(o.m_uFlags);
  // Version 0 has room for exactly one test and no count, so a pair must be written even for an
  // empty list, and tests after the first are dropped.
  if (v == 0) {
    const auto test = o.m_axValueTests.empty() ? std::pair<int32_t, uint32_t>{0, 0} : o.m_axValueTests[0];
    out.I32(test.first).U32(test.second);
  } else {
    out.U32(static_cast<uint32_t>(o.m_axValueTests.size()));
    for (const auto& test : o.m_axValueTests) out.I32(test.first).U32(test.second);
  }
  out.U32(o.m_uBlendMode);
  // Counts the zeroed pairs of words that the layer version calls for: none below 2, one at 2, two
  // at 3, three from 4 to 8, and two again from 9, where the first term falls away. Version 5 thus
  // writes 24 zero bytes and version 9 writes 16.
  const int legacyPairs = (v >= 2 && v <= 8 ? 1 : 0) + (v >= 3 ? 1 : 0) + (v >= 4 ? 1 : 0);
  out.Zeros(8 * static_cast<size_t>(legacyPairs));
  if (v >= 10) {
    ConditionSet(out, o.m_xCondition);
  } else if (v >= 5) {
    // These versions hold one bare condition without a set header. The record is not optional, so
    // an empty set still writes a complete default condition, with version 1, empty texts and
    // comparison 1.
    Condition(out, o.m_xCondition.m_axConditions.empty() ? Kovan_GuiConditionDesc{} : o.m_xCondition.m_axConditions[0]);
  }
  if (v >= 6) {
    SmallCount(out, v, o.m_axProperties.size());
    for (const Kovan_GuiPropertyDesc& p : o.m_axProperties) Property(out, p);
  }
  if (v >= 8) {
    SmallCount(out, v, o.m_axAnimations.size());
    for (const Kovan_GuiAnimInstanceDesc& a : o.m_axAnimations) AnimInstance(out, a);
  }
  // Constant entries with no field in the description. Version 12 alone has the two texts;
  // versions from 13 on have two words and three texts instead, never both.
  if (v == 12) out.PaddedText("legacy").PaddedText("");
  if (v >= 13) out.U32(1).U32(0).PaddedText("a").PaddedText("b").PaddedText("c");
  // Only version 14 stores the packed bits; from 15 the two anchors and the pivot take their
  // place, so a description meant for several versions has to fill both forms.
  if (v == 14) out.U32(0).U32(o.m_uLegacyAnchorBits);
  if (v >= 15) out.U32(o.m_auAnchors[0]).U32(o.m_auAnchors[1]).F32(o.m_afPivot[0]).F32(o.m_afPivot[1]);
  if (v >= 16) out.U32(o.m_uScaleFlags);
  if (v >= 19) out.U32(0);
  if (v >= 21) {
    // The byte is written even when there are no actions, since it tells a reader whether a table
    // follows.
    out.U8(o.m_bHasActions ? 1 : 0);
    if (o.m_bHasActions) EventTable(out, o.m_xActions);
  }
}

void Children(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  out.U32(static_cast<uint32_t>(o.m_axChildren.size()));
  // Each child brings its own record version and type, so children of one parent may differ in
  // both. An object without children writes just the count 0.
  for (const Kovan_GuiObjectDesc& child : o.m_axChildren) Kovan_GuiWriter_Object(out, child);
}

void ElementBase(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  out.U32(o.m_uElementVersion);
  // Versions above 4 end at the version word. Version 4, the default, does too, because both tests
  // below fail for it. Version 3 adds the size; versions 1 and 2 add the size, the scale mode and
  // two zeros.
  if (o.m_uElementVersion > 4) return;
  if (o.m_uElementVersion <= 3) out.F32(o.m_afSize[0]).F32(o.m_afSize[1]);
  if (o.m_uElementVersion == 1 || o.m_uElementVersion == 2) out.U32(o.m_uScaleMode).F32(0.0f).F32(0.0f);
}

void WidgetBase(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  out.U32(o.m_uWidgetVersion);
  // Without this return an unknown version would pass the tests below and write the links,
  // commands and flags.
  if (o.m_uWidgetVersion > 3) return;
  for (uint32_t link : o.m_auLinks) out.U32(link);
  // The commands belong ahead of the selectable byte, although that byte is the older field:
  // version 1 writes links then byte, version 2 links, two commands, then byte.
  if (o.m_uWidgetVersion >= 2) Command(out, o.m_xFocusCommand), Command(out, o.m_xUnfocusCommand);
  if (o.m_uWidgetVersion >= 1) out.U8(o.m_bSelectable ? 1 : 0);
  if (o.m_uWidgetVersion >= 3) out.U8(o.m_bAlwaysSelectable ? 1 : 0);
}

void Reveal(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  out.U8(o.m_bHasReveal ? 1 : 0);
  if (o.m_bHasReveal) Kovan_FontBuilder_WriteTextEffect(out, o.m_xReveal);
}

void Text(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  // The text has three forms. Up to version 3 each unit is narrowed to one char, so only
  // single-byte text survives; versions 4 and 5 keep UTF-16 with a unit count; from 6 m_sText is
  // not written, and the table and key words stand in its place.
  if (v <= 3) {
    out.PaddedText(std::string(o.m_sText.begin(), o.m_sText.end()));
  } else if (v <= 5) {
    out.U32(static_cast<uint32_t>(o.m_sText.size())).Utf16(o.m_sText);
  } else {
    out.U32(o.m_uTextTable);
  }
  if (v >= 2) out.U32(o.m_uKey);
  if (v <= 7) out.PaddedText(o.m_sFont);
  else out.U32(o.m_sFont.empty() ? 0 : Kovan_Hash_NameNoCase(o.m_sFont.c_str()));
  if (v >= 1) out.F32(o.m_fTextSize);
  if (v >= 3) out.U32(o.m_uTextFlags);
  if (v >= 5) out.F32(o.m_fMarquee);
  if (v >= 7) out.F32(o.m_fLineSpacing);
  if (v >= 10) out.F32(o.m_afTextOffset[0]).F32(o.m_afTextOffset[1]);
  // The reveal comes after the children, so a reader has to go through the whole subtree before
  // reaching it.
  Children(out, o);
  if (v < 11) return;
  Reveal(out, o);
}

void Image(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  for (float coordinate : o.m_afTexCoords) out.F32(coordinate);
  out.U32(o.m_uTextureHash).PaddedText(o.m_sTexture);
  if (v >= 1) out.U32(o.m_uTileHash).PaddedText("");
  if (v >= 2) out.F32(o.m_fRotation);
  // Children close the record here, whereas sliders, buttons and lists write them first and their
  // own fields after.
  Children(out, o);
}

// No field here depends on the record version, so every version gives the same layout.
void Movie(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  for (float coordinate : o.m_afTexCoords) out.F32(coordinate);
  out.U32(o.m_uTextureHash).PaddedText(o.m_sTexture).F32(o.m_fRotation).PaddedText(o.m_sMovie);
  out.U32(o.m_uSoundTrack).U8(o.m_bWithSound ? 1 : 0).U8(o.m_bLooping ? 1 : 0);
  Children(out, o);
}

void Slider(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  Children(out, o);
  out.U32(o.m_uPathId);
  if (v == 0) return;
  // Versions 1 and 2 store the size of a step, later ones the number of steps: 4 steps give 0.25
  // at version 2 and the word 4 at version 3. Zero steps are tested first to avoid dividing by
  // zero.
  if (v <= 2)
    out.F32(o.m_uSteps != 0 ? 1.0f / static_cast<float>(o.m_uSteps) : 0.0f);
  else
    out.U32(o.m_uSteps);
  out.U32(o.m_uSoundEvent).U32(o.m_uSliderFlags);
  if (v >= 2) Binding(out, 0, o.m_sVariable);
}

void Path(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  constexpr uint32_t kSampledCurve = 10003;
  std::vector<float> values = o.m_afPathPoints;
  const int components = o.m_uRecordVersion >= 1 ? 2 : 3;
  // Version 0 needs three components per point, so each pair gains a zero: {1, 2, 3, 4} becomes
  // {1, 2, 0, 3, 4, 0}, still two points.
  if (components == 3) {
    values.clear();
    for (size_t i = 0; i + 1 < o.m_afPathPoints.size(); i += 2)
      values.insert(values.end(), {o.m_afPathPoints[i], o.m_afPathPoints[i + 1], 0.0f});
  }
  // Must use the same component count as the table call, or the sampler would see the wrong number
  // of points. The division drops an unpaired last value, as the loop above does for version 0.
  const auto count = static_cast<uint32_t>(values.size() / static_cast<size_t>(components));
  for (uint8_t byte : Kovan_CurveWriter_SampleTable(values.data(), count, components, kSampledCurve, 0)) out.U8(byte);
  Children(out, o);
}

void StatusText(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  // The change from font name to hash comes at version 2 here, not at 8 as in Text; the two
  // records number their versions separately.
  if (v <= 1) out.PaddedText(o.m_sFont);
  else out.U32(o.m_sFont.empty() ? 0 : Kovan_Hash_NameNoCase(o.m_sFont.c_str()));
  out.F32(o.m_fTextSize).U32(o.m_uTextFlags);
  Binding(out, 0, o.m_sVariable);
  out.U32(static_cast<uint32_t>(o.m_axStatusConditions.size()));
  for (const Kovan_GuiObjectDesc::StatusCondition& c : o.m_axStatusConditions) {
    out.U32(c.m_uComparison).I32(c.m_iThreshold);
    if (v >= 1) out.U32(c.m_uTable);
    out.U32(c.m_uKey);
    for (float channel : c.m_afColour) out.F32(channel);
  }
  Children(out, o);
  if (v < 3) return;
  Reveal(out, o);
}

void ModelElement(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  const Kovan_GuiObjectDesc::ModelSetup& m = o.m_xModel;
  const auto three = [&out](const float* values) { out.F32(values[0]).F32(values[1]).F32(values[2]); };
  out.U32(m.m_uHierarchy);
  // At version 0 the animation words are present only if the hierarchy word just written is not
  // zero, so their presence depends on data as well as on version.
  if (v >= 1 || m.m_uHierarchy != 0) out.U32(m.m_uAnimation).U32(m.m_uAnimationFlags);
  out.F32(m.m_fFieldOfView).F32(m.m_fZoom);
  three(m.m_afCameraPosition);
  three(m.m_afModelAngles);
  // The newest fields sit in the middle, ahead of those of versions 2 to 4. A version 5 record
  // reads position, camera angles, spin, then the three bytes.
  if (v >= 5) three(m.m_afModelPosition), three(m.m_afCameraAngles);
  if (v >= 2) three(m.m_afSpin);
  if (v >= 3) out.U8(0);
  if (v >= 4) out.U8(m.m_bVerticalFieldOfView ? 1 : 0).U8(m.m_bSquareAspect ? 1 : 0);
  Children(out, o);
}

void TextBox(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  Children(out, o);
  out.U32(o.m_uTextChildId);
  if (v >= 1) out.U32(o.m_uCapacity);
  if (v >= 3) out.U8(o.m_bPassword ? 1 : 0);
  if (v >= 4) out.U8(o.m_bKeepEmpty ? 1 : 0);
  // The binding closes the record although versions 3 and 4 came later, so those bytes go in front
  // of it.
  if (v >= 2) Binding(out, 0, o.m_sVariable);
}

void AnimImage(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  Children(out, o);
  out.U32(static_cast<uint32_t>(o.m_axFlipFrames.size()));
  for (const Kovan_GuiObjectDesc::FlipFrame& frame : o.m_axFlipFrames) {
    out.U32(frame.m_uTextureHash).PaddedText(frame.m_sTexture);
    for (float value : frame.m_afRect) out.F32(value);
    for (float value : frame.m_afTexCoords) out.F32(value);
  }
  out.U32(static_cast<uint32_t>(o.m_axFlipSequences.size()));
  for (const Kovan_GuiObjectDesc::FlipSequence& sequence : o.m_axFlipSequences) {
    // The capacity and the real frame count are separate: a capacity of 2 with three frames writes
    // 2, 3 and then three words. The count is cut to 16 bits, so a sequence may hold at most 65535
    // frames.
    out.F32(sequence.m_fRate).U16(sequence.m_uCapacity).U16(static_cast<uint16_t>(sequence.m_auFrames.size()));
    for (uint32_t frame : sequence.m_auFrames) out.U32(frame);
  }
}

void Numeric(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  Children(out, o);
  out.F32(o.m_afRange[0]).F32(o.m_afRange[1]).F32(o.m_fStep);
  for (float channel : o.m_afFlashColour) out.F32(channel);
  // The integer flag takes a whole word here, unlike most flags in these records, which take a
  // byte.
  out.F32(o.m_fFlashTime).U32(o.m_bInteger ? 1 : 0).U32(o.m_uDecimals);
  for (uint32_t id : o.m_auNumericIds) out.U32(id);
  if (v >= 1) Binding(out, 0, o.m_sVariable);
  if (v >= 2) out.F32(o.m_afRepeat[0]).F32(o.m_afRepeat[1]);
  if (v >= 3) out.U32(o.m_uNumericFlags);
}

void ProgressBar(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  Children(out, o);
  out.F32(o.m_afRange[1]).F32(o.m_afRange[0]).F32(o.m_fStep);
  if (o.m_uRecordVersion >= 1) Binding(out, 0, o.m_sVariable);
  // All four fills are written without a count, twelve words in total, so unused ones go out as
  // zeros.
  for (const auto& fill : o.m_auFills) out.U32(fill[0]).U32(fill[1]).U32(fill[2]);
}

void CommandList(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  // The list has its own version, separate from the owner's record version, and it decides whether
  // each entry has a flags word.
  out.U32(o.m_uCommandListVersion).U32(static_cast<uint32_t>(o.m_axCommands.size()));
  for (const Kovan_GuiCommandEntryDesc& entry : o.m_axCommands) {
    out.U32(entry.m_uStateMask);
    if (o.m_uCommandListVersion >= 1) out.U32(entry.m_uFlags);
    Command(out, entry.m_xCommand);
  }
}

void ListColumns(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  // Versions 1 to 10 write no column count, so the columns must match the children of the row
  // template one for one. Version 0 writes nothing.
  if (v >= 1 && v <= 10) {
    for (const Kovan_GuiObjectDesc::Column& column : o.m_axColumns) {
      if (v >= 2) out.U32(column.m_uId);
      Command(out, column.m_xValue);
    }
    // Visibility commands form a second pass after all the value commands, not a pair with each.
    // Two columns at version 4 give id, value, id, value, id, visibility, id, visibility. Below
    // version 4 this loop writes nothing.
    for (const Kovan_GuiObjectDesc::Column& column : o.m_axColumns)
      if (v >= 4) out.U32(column.m_uId), Command(out, column.m_xVisibility);
  } else if (v >= 11) {
    out.U32(static_cast<uint32_t>(o.m_axColumns.size()));
    for (const Kovan_GuiObjectDesc::Column& column : o.m_axColumns)
      out.U32(column.m_uId), Command(out, column.m_xValue);
    for (const Kovan_GuiObjectDesc::Column& column : o.m_axColumns)
      out.U32(column.m_uId), Command(out, column.m_xVisibility);
  }
}

void ListBox(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  Children(out, o);
  // Old versions store width and height taken from the edges: {10, 20, 110, 60} gives 100 and 40.
  if (v < 6) out.F32(o.m_afRect[2] - o.m_afRect[0]).F32(o.m_afRect[3] - o.m_afRect[1]);
  out.U32(o.m_uRowCapacity).U32(o.m_uVisibleRows);
  CommandList(out, o);
  // Works on a copy because the type is forced to 2011 and the input is const. A row template is
  // always written, a default object if none is given; templates after the first are ignored.
  Kovan_GuiObjectDesc entry = o.m_axRowTemplate.empty() ? Kovan_GuiObjectDesc{} : o.m_axRowTemplate[0];
  entry.m_uType = 2011;
  Kovan_GuiWriter_Object(out, entry);
  ListColumns(out, o);
  out.F32(0.5f).F32(0.2f);
  // Versions 3 to 11 keep only the lowest bit, as a byte. Flags of 5 become the byte 1 at version
  // 11 and the word 5 at version 12.
  if (v >= 3 && v <= 11) out.U8((o.m_uListFlags & 0x1) != 0 ? 1 : 0);
  if (v >= 12) out.U32(o.m_uListFlags);
  if (v >= 5) out.U32(o.m_auListControls[0]).U32(o.m_auListControls[1]).U32(o.m_auListControls[2]);
  if (v >= 7) out.F32(o.m_afDirection[0]).F32(o.m_afDirection[1]);
  // The version 13 floats go ahead of the version 8 ones, so these two lines must keep this order.
  if (v >= 13) out.F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f);
  if (v >= 8) out.F32(1.0f).F32(1.0f).F32(1.0f).F32(1.0f).F32(0.1f);
  if (v >= 9) Binding(out, 0, o.m_sSelectionSource);
  if (v >= 10) Binding(out, 0, o.m_sSelectionTarget);
}

void TextListBox(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  Children(out, o);
  // The same width and height as in ListBox, but kept up to version 9 here.
  if (v < 10) out.F32(o.m_afRect[2] - o.m_afRect[0]).F32(o.m_afRect[3] - o.m_afRect[1]);
  out.U32(o.m_uRowCapacity).U32(o.m_uVisibleRows).PaddedText(o.m_sFont);
  if (v >= 7) out.F32(o.m_fTextSize);
  if (v >= 1) out.U32(o.m_uTextFlags);
  if (v >= 2) CommandList(out, o);
  if (v >= 3) Command(out, o.m_xLineCommand);
  if (v >= 4)
    out.U32(o.m_auListControls[0])
        .U32(o.m_auListControls[1])
        .F32(1.0f)
        .F32(1.0f)
        .F32(1.0f)
        .F32(1.0f)
        .F32(0.1f);
  if (v >= 5) out.F32(0.5f).F32(0.2f);
  if (v >= 6) out.F32(0.0f);
  if (v >= 8) Binding(out, 0, o.m_sSelectionSource);
  // The third control id arrived later than the first two and stands apart from them, at the end
  // of the record.
  if (v >= 9) out.U32(o.m_auListControls[2]);
}

void Button(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t v = o.m_uRecordVersion;
  Children(out, o);
  out.U32(o.m_uTarget).U32(o.m_uButtonFlags);
  // Version 1 holds one bare command with no list header, so a default command fills the slot when
  // the list is empty. Version 0 has no command, and later versions have the full list.
  if (v == 1) Command(out, o.m_axCommands.empty() ? Kovan_GuiCommandDesc{} : o.m_axCommands[0].m_xCommand);
  if (v >= 2) CommandList(out, o);
  if (v >= 3) out.F32(o.m_fAppearDelay).F32(o.m_fAutoPress);
}

void Page(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  const uint32_t pv = o.m_uRecordVersion;
  // Page writes its own object layer, while the other classes get theirs from
  // Kovan_GuiWriter_Object; calling it there as well would write it twice. A page has no element
  // or widget base.
  ObjectLayer(out, o);
  if (pv < 8) out.F32(o.m_afSize[0]).F32(o.m_afSize[1]);
  Children(out, o);
  out.U32(o.m_uDefaultWidget);
  if (pv >= 1) out.PaddedText("");
  // This word exists only in versions 2 to 6, so version 7 is shorter here than version 6.
  if (pv >= 2 && pv <= 6) out.U32(0);
  if (pv >= 3) Command(out, o.m_axPageCommands[0]), Command(out, o.m_axPageCommands[1]);
  if (pv >= 6) Command(out, o.m_axPageCommands[2]);
  if (pv >= 4) out.U32(o.m_uPageFlags);
  if (pv >= 10) out.F32(o.m_afReference[0]).F32(o.m_afReference[1]);
}

}  // namespace

// The type decides which base layer stands between the object layer and the class record: element
// for the 1001 to 1006 types, widget for the 2001 to 2012 types. A new class needs a case here in
// that same order.
void Kovan_GuiWriter_Object(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& o) {
  out.U32(o.m_uRecordVersion).U32(o.m_uType);
  switch (o.m_uType) {
    case 1:
      Page(out, o);
      return;
    case 1001:
      ObjectLayer(out, o), ElementBase(out, o), Image(out, o);
      return;
    case 1002:
      ObjectLayer(out, o), ElementBase(out, o), Text(out, o);
      return;
    case 1006:
      ObjectLayer(out, o), ElementBase(out, o), Movie(out, o);
      return;
    case 1003:
      ObjectLayer(out, o), ElementBase(out, o), Path(out, o);
      return;
    case 1005:
      ObjectLayer(out, o), ElementBase(out, o), StatusText(out, o);
      return;
    case 1004:
      ObjectLayer(out, o), ElementBase(out, o), ModelElement(out, o);
      return;
    case 2001:
      ObjectLayer(out, o), WidgetBase(out, o), Button(out, o);
      return;
    case 2002:
      ObjectLayer(out, o), WidgetBase(out, o), Children(out, o);
      if (o.m_uRecordVersion >= 1) Binding(out, 0, o.m_sVariable);
      if (o.m_uRecordVersion >= 2) out.U32(o.m_uCheckFlags);
      return;
    case 2003:
      ObjectLayer(out, o), WidgetBase(out, o), Slider(out, o);
      return;
    case 2004:
      ObjectLayer(out, o), WidgetBase(out, o), TextBox(out, o);
      return;
    case 2005:
      ObjectLayer(out, o), WidgetBase(out, o), TextListBox(out, o);
      return;
    case 2007:
      ObjectLayer(out, o), WidgetBase(out, o), AnimImage(out, o);
      return;
    case 2010:
    // Both types share one layout, and only the type word already written tells them apart.
    case 2012:
      ObjectLayer(out, o), WidgetBase(out, o), ListBox(out, o);
      return;
    case 2011:
      ObjectLayer(out, o), WidgetBase(out, o), Children(out, o);
      return;
    case 2008:
      ObjectLayer(out, o), WidgetBase(out, o), ProgressBar(out, o);
      return;
    case 2009:
      ObjectLayer(out, o), WidgetBase(out, o), Numeric(out, o);
      return;
    case 2006:
      ObjectLayer(out, o), WidgetBase(out, o);
      // The group value goes before the children, while the check box writes its own fields after
      // them.
      if (o.m_uRecordVersion >= 1) out.U32(o.m_uGroupValue);
      Children(out, o);
      return;
    default:
      ObjectLayer(out, o);  // a class the writer does not know: its object layer alone
      return;
  }
}

void Kovan_GuiWriter_AddPage(Kovan_ChunkWriter& chunks, const Kovan_GuiObjectDesc& page, int32_t headerVersion) {
  Kovan_ByteWriter body;
  // The type is not checked, so an object of another type would be written under the page tag just
  // the same.
  Kovan_GuiWriter_Object(body, page);
  chunks.Add("UIMP", headerVersion, {0}, body.Bytes());
}

void Kovan_GuiWriter_AddTemplates(Kovan_ChunkWriter& chunks, const std::vector<Kovan_GuiAnimTemplateDesc>& templates,
                                  int32_t headerVersion) {
  Kovan_ByteWriter out;
  out.U32(static_cast<uint32_t>(templates.size()));
  for (const Kovan_GuiAnimTemplateDesc& t : templates) {
    out.PaddedText(t.m_sName);
    out.U32(t.m_uVersion).U32(t.m_uStateMask).U32(t.m_uTarget).U32(t.m_uValueType);
    out.U32(static_cast<uint32_t>(t.m_afTimes.size()));
    for (float time : t.m_afTimes) out.F32(time);
    // Floats per key by value type: one up to type 2, two for type 3, four for the rest.
    const size_t components = t.m_uValueType <= 2 ? 1 : (t.m_uValueType == 3 ? 2 : 4);
    for (size_t k = 0; k < t.m_afTimes.size(); ++k) {
      for (size_t c = 0; c < components; ++c) {
        // The number of keys comes from the times, so missing values are filled with zero and
        // surplus ones ignored. Two times with values {{1, 2}} at type 3 write 1, 2, 0, 0.
        const float value = k < t.m_axValues.size() && c < t.m_axValues[k].size() ? t.m_axValues[k][c] : 0.0f;
        // Type 2 is stored as an integer, and the cast cuts toward zero: 2.9 becomes 2 and -2.9
        // becomes -2.
        if (t.m_uValueType == 2) out.I32(static_cast<int32_t>(value));
        else out.F32(value);
      }
    }
    out.F32(t.m_fLength).U32(t.m_uFlags);
    if (t.m_uVersion >= 2) {
      Binding(out, t.m_uBindingVersion, t.m_sVariable);
      out.U8(t.m_bUseGuiClock ? 1 : 0);
    }
    if (t.m_uVersion >= 3) out.U8(t.m_bSmooth ? 1 : 0).F32(t.m_fSmoothingTime);
    if (t.m_uVersion >= 4) out.U32(t.m_uEasing);
    if (t.m_uVersion >= 5) {
      EventTable(out, t.m_xActions);
      out.U8(t.m_bLegacyRules ? 1 : 0);
    }
  }
  // Written once after the last template, and also when there are no templates.
  if (headerVersion == 1) out.U32(0).PaddedText("root").U32(0).U32(1).U32(7);
  chunks.Add("UIAN", headerVersion, {0}, out.Bytes());
}

void Kovan_GuiWriter_AddTextTable(Kovan_ChunkWriter& chunks, const std::string& name, uint32_t hash) {
  Kovan_ByteWriter out;
  // The hash is stored as passed in; it is not worked out from the name here.
  out.PaddedText(name).U32(hash);
  chunks.Add("UITP", 0, {0}, out.Bytes());
}

void Kovan_GuiWriter_AddSounds(Kovan_ChunkWriter& chunks, const std::vector<uint32_t>& soundHashes) {
  Kovan_ByteWriter out;
  // An empty list still produces a chunk, holding just the count 0.
  out.U32(static_cast<uint32_t>(soundHashes.size()));
  for (uint32_t hash : soundHashes) out.U32(hash);
  chunks.Add("UIAU", 0, {0}, out.Bytes());
}
