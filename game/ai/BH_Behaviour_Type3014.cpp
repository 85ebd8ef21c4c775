/*
 * Writes and reads the behaviour's record as one fixed sequence of untagged fields, so Save and
 * Load must change together, and kRecordVersion with them.
 */
#include "game/ai/BH_Behaviour_Type3014.h"

#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr int32_t kRecordVersion = 4;

}  // namespace

void BH_Behaviour_Type3014::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteUInt32(m_uNodeId).WriteBool(m_bFirstFlag).WriteInt32(m_aiWords[0]).WriteInt32(m_aiWords[1]);
  stream.WriteFloat(m_xPoint.x).WriteFloat(m_xPoint.y).WriteFloat(m_xPoint.z).WriteBool(m_bSecondFlag);
  stream.WriteUInt32(m_uWord).WriteInt32(m_iSignedWord).WriteFloat(m_fValue);
  for (bool flag : m_abFlags) stream.WriteBool(flag);
  stream.WriteInt32(m_iLastWord);
}

void BH_Behaviour_Type3014::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  // The base record has been read by now; with any other version the fields below keep the values
  // they had.
  if (version != kRecordVersion) return;
  stream.ReadUInt32(m_uNodeId).ReadBool(m_bFirstFlag).ReadInt32(m_aiWords[0]).ReadInt32(m_aiWords[1]);
  stream.ReadFloat(m_xPoint.x).ReadFloat(m_xPoint.y).ReadFloat(m_xPoint.z).ReadBool(m_bSecondFlag);
  stream.ReadUInt32(m_uWord).ReadInt32(m_iSignedWord).ReadFloat(m_fValue);
  for (bool& flag : m_abFlags) stream.ReadBool(flag);
  stream.ReadInt32(m_iLastWord);
  // Fields are read straight into the members, so an error marks the behaviour failed and does not
  // restore earlier values.
  if (stream.IsInError()) m_uFlags |= kZellBehaviourFailed;
}
