// The markers of a game object's model, asked of its client object (and through it of the
// server object of the same guid): the marker's world place, or for the two named markers
// the object's own position when there is no model or no such marker.
#include <gtest/gtest.h>

#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 103408;
constexpr uint32_t kMarkerA = 0xE5A85D03;
constexpr uint32_t kMarkerB = 0xE5A85D04;

class Client : public BH_ClientObject {
 public:
  explicit Client(uint32_t guid) : Kovan_Entity(guid) {}
};

// The test model has every marker but kNoMarker one unit along +y from its place.
class ClientObjectMarkersTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_ModelRender_Install(&kKovanTestModelLink);
    m_pxClient = new Client(kGuid);
    m_pxClient->SetTransform({4, 5, 6}, Kovan_Matrix33::Identity());
  }
  // Gives the client its model, placed at (1, 2, 3).
  void GiveModel() {
    m_pxClient->SetAnimationTimed(0x77, 0, 0, 0.0f, 0.0f);
    auto* model = dynamic_cast<Kovan_TestModelInstance*>(m_pxClient->GetModelInstance());
    ASSERT_NE(model, nullptr);
    model->m_xPosition = {1, 2, 3};
  }
  Client* m_pxClient = nullptr;
};

TEST_F(ClientObjectMarkersTest, TheNamedMarkersFallBackToTheObjectsPosition) {
  struct Case {
    const char* what;
    bool model;
    Kovan_Vector3 expected;
  };
  for (const Case& c : {Case{"no model: the object's position", false, {4, 5, 6}},
                        Case{"the model's markers", true, {1, 3, 3}}}) {
    SCOPED_TRACE(c.what);
    if (c.model) GiveModel();
    for (const Kovan_Vector3& place : {m_pxClient->GetMarkerPositionA(), m_pxClient->GetMarkerPositionB()}) {
      EXPECT_FLOAT_EQ(place.x, c.expected.x);
      EXPECT_FLOAT_EQ(place.y, c.expected.y);
      EXPECT_FLOAT_EQ(place.z, c.expected.z);
    }
  }
}

TEST_F(ClientObjectMarkersTest, AMarkerIsFoundOnlyOnAModelThatHasIt) {
  Kovan_Vector3 position;
  EXPECT_FALSE(m_pxClient->GetMarkerTransform(kMarkerA, &position, nullptr)) << "no model yet";
  GiveModel();
  EXPECT_FALSE(m_pxClient->GetMarkerTransform(Kovan_TestModelInstance::kNoMarker, &position, nullptr));
  Kovan_Matrix33 orientation;
  ASSERT_TRUE(m_pxClient->GetMarkerTransform(kMarkerB, nullptr, &orientation))
      << "either output may be left out";
  ASSERT_TRUE(m_pxClient->GetMarkerTransform(kMarkerB, &position, nullptr));
  EXPECT_FLOAT_EQ(position.y, 3.0f);
}

// The server object asks the client object of its guid on this machine.
TEST_F(ClientObjectMarkersTest, TheServerObjectAsksItsClientOnThisMachine) {
  BH_ServerObject server(kGuid);
  BH_ServerObject stranger(kGuid + 1);
  GiveModel();
  Kovan_Vector3 position;
  ASSERT_TRUE(server.GetClientMarkerTransform(kMarkerA, &position, nullptr));
  EXPECT_FLOAT_EQ(position.x, 1.0f);
  EXPECT_FALSE(stranger.GetClientMarkerTransform(kMarkerA, &position, nullptr)) << "no client of that guid";
}

}  // namespace
