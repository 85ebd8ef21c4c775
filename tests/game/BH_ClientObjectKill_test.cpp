// A client object ended on this machine: its own kill event reaches OnKilled with the
// last attacker, and the kill message reaches the server object of the same guid, which
// loses its health and fires its destroyed links once.
#include <vector>

#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 104251;
constexpr uint32_t kAttacker = 104252;

class Client : public BH_ClientObject {
 public:
  explicit Client(uint32_t guid) : Kovan_Entity(guid) {}
  void OnKilled(const BH_DamageEvent& event) override { killed.push_back(event); }
  std::vector<BH_DamageEvent> killed;
};

using ClientObjectKillTest = BH_ObjectsTest;

TEST_F(ClientObjectKillTest, TheKillEventGoesToOnKilledAndTheKillToTheServerObject) {
  struct Case {
    const char* what;
    bool attacked;
    uint32_t attacker;
  };
  for (const Case& c : {Case{"never attacked", false, kKovanGuidNone}, Case{"attacked", true, kAttacker}}) {
    SCOPED_TRACE(c.what);
    auto* server = Make<BH_PhysicsObject>(kGuid, Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(0, 40)));
    auto* client = new Client(kGuid);
    if (c.attacked) client->SetLastAttacker(kAttacker);
    client->Kill();
    ASSERT_EQ(client->killed.size(), 1u);
    const BH_DamageEvent& event = client->killed[0];
    EXPECT_EQ(event.m_uType, kBHDamageKill);
    EXPECT_EQ(event.m_auIds[0], c.attacker);
    EXPECT_EQ(event.m_auIds[1], kKovanGuidNone);
    EXPECT_EQ(event.m_auIds[2], kKovanGuidNone);
    EXPECT_EQ(event.m_uVictim, kGuid);
    EXPECT_EQ(event.m_iPassThrough, -1);
    EXPECT_EQ(event.m_iSurface, -1);
    EXPECT_FLOAT_EQ(server->GetHealth(), 0.0f) << "the kill message reached the server object";
    server->Delete();
    client->Delete();
    Kovan_Entity_DeleteSweep();
  }
}

}  // namespace
