#pragma once
// Kovan_RelayGroupEntity (type 52): forwards every message it receives while active
// (enabled and in range) to its members in list order, as copies from the relay. 52/53
// enable or disable it; 54 {guid} adds a member (a live server entity of the member
// type, not yet listed), 55 {guid} removes one, 56 {guid} replaces them all by one.
// Membership changes whether or not the relay is active. Out of the update lists.
//
// Record (version 2): version, server record (version > 0), stored word, member type,
// member count m, m guids. In version 1 and below the stored word is the old enabled
// word: it sets the enabled flag and becomes 0.

#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeRelayGroup = 52;

class Kovan_RelayGroupEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_RelayGroupEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  const std::vector<uint32_t>& GetMembers() const { return m_auMembers; }
  uint32_t GetMemberType() const { return m_uMemberType; }

 private:
  bool AddMember(uint32_t guid);
  bool HandleMembership(const Kovan_Message* message);

  uint32_t m_uMemberType = 0;
  uint32_t m_uStoredWord = 0;
  std::vector<uint32_t> m_auMembers;
};

void Kovan_RelayGroupEntity_Create(uint32_t guid, Kovan_Stream& record);
