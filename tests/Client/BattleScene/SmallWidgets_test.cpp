/*
 * Reads a small layout holding a mana bar, a buff icon and a card body, then checks how the three
 * widgets bind their members and what they show. The fixture builds the panel afresh for each
 * test, and the tests work on the widget pointers it found, so they assert those before use. State
 * goes in through the widgets' update calls and is read back from labels, pictures, scale and the
 * timeline manager. No frames are run, so what is checked has to hold as soon as a call returns.
 */
#include "BattleScene/BuffView.h"
#include "BattleScene/CardBodyUI.h"
#include "BattleScene/MpBar.h"
#include "ClientLogic.h"
#include "Role.h"
#include "SkillEffect.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/TimelineManager.h"
#include "engine/nodes/Label.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

namespace
{

// A panel of the battle screen with the three widgets, as the battle and
// card layouts place them.
const char* kPanel = R"(<layout><node class="Layer">
  <node class="MpBar" size="300,40" position="100,50">
    <node class="Label" member="mana_w" memberTarget="widget" text="" position="10,20"/>
    <node class="Label" member="mana_r" memberTarget="widget" text="" position="70,20"/>
    <node class="Label" member="mana_b" memberTarget="widget" text="" position="130,20"/>
    <node class="Label" member="mana_g" memberTarget="widget" text="" position="190,20"/>
    <node class="Label" member="mana_bk" memberTarget="widget" text="" position="250,20"/>
  </node>
  <node class="BuffView" size="32,32" position="400,50">
    <node class="Label" member="timeLeft" memberTarget="widget" text="" position="28,4"/>
  </node>
  <node class="Body" size="120,160" position="600,100">
    <node class="Sprite" name="role" member="role" memberTarget="widget" position="60,80"/>
  </node>
</node>
  <timeline name="attack" duration="0.2">
    <track node="role" property="position"><key time="0" value="60,80"/><key time="0.2" value="60,120"/></track>
  </timeline>
  <timeline name="beAttack" duration="0.2">
    <track node="role" property="opacity"><key time="0" value="255"/><key time="0.2" value="128"/></track>
  </timeline>
</layout>)";

// Gives up the caller's reference once the library has the loader, so a caller must not release it
// again. The order matters: releasing first could destroy the loader before it is registered.
void registerLoader(engine::NodeLoaderLibrary& library, const char* name,
                    engine::NodeLoader* loader)
{
    library.registerNodeLoader(name, loader);
    loader->release();
}

// The widgets are looked up by their place in kPanel, so a new child or another order there means
// changing the indexes in the constructor too.
class SmallWidgetsTest : public ::testing::Test
{
protected:
    SmallWidgetsTest()
    {
        // The loaders must be in the library before the text is read, because the reader creates
        // nodes by the class names it finds there.
        ClientLogic::registerLayoutLoaders();
        // Registered by the battle layer and the creature card.
        engine::NodeLoaderLibrary& library = engine::NodeLoaderLibrary::getInstance();
        registerLoader(library, "MpBar", MpBarLoader::loader());
        registerLoader(library, "BuffView", BuffViewLoader::loader());
        engine::LayoutReader* reader = new engine::LayoutReader(library);
        panel = reader->readNodeGraphFromText(kPanel, "ccb/TestPanel.ccbi");
        // Fetched while the reader still exists; the reader's reference is given up on the next
        // line.
        timelines = reader->getAnimationManager();
        reader->release();
        // With a missing panel or another number of children the pointers stay null, and a child
        // of the wrong class also gives null. The tests then fail at their first assertion instead
        // of crashing here.
        if (panel != nullptr && panel->getChildrenCount() == 3)
        {
            mana = dynamic_cast<MpBar*>(panel->getChildren()[0]);
            buff = dynamic_cast<BuffView*>(panel->getChildren()[1]);
            body = dynamic_cast<CardBodyUI*>(panel->getChildren()[2]);
        }
    }

    // Members are built in this order and destroyed in reverse, so the driver exists before the
    // game data and outlasts it.
    engine::TestDriver driver;
    ScopedGameData data;
    engine::Node* panel = nullptr;
    engine::TimelineManager* timelines = nullptr;
    MpBar* mana = nullptr;
    BuffView* buff = nullptr;
    CardBodyUI* body = nullptr;
};

TEST_F(SmallWidgetsTest, EveryMemberIsBound)
{
    ASSERT_NE(nullptr, mana);
    ASSERT_NE(nullptr, buff);
    ASSERT_NE(nullptr, body);
    for (int colour :
         {Role::MANA_WHITE, Role::MANA_RED, Role::MANA_BLUE, Role::MANA_GREEN, Role::MANA_BLACK})
    {
        EXPECT_NE(nullptr, mana->getManaLabel(colour)) << colour;
    }
    EXPECT_NE(nullptr, buff->getTimeLeft());
    EXPECT_NE(nullptr, body->GetBody());
    // A layout node of the wrong kind for its member raises an engine message box, so an empty
    // list means that no binding was refused.
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
}

// Colours absent from the map must read "0", not stay blank as in the layout. For the red icon the
// corner is (100 - 150, 50 - 20) = (-50, 30), and the label at (70, 20) in the bar gives (20, 50).
TEST_F(SmallWidgetsTest, ManaRowShowsEachColourAndWhereItIs)
{
    ASSERT_NE(nullptr, mana);
    RolePtr hero = boost::make_shared<Role>();
    hero->m_mana.clear();
    hero->m_mana[Role::MANA_RED] = 3;
    hero->m_mana[Role::MANA_WHITE] = 5;
    hero->m_mana[Role::MANA_BLACK] = 1;
    mana->updateMana(hero);
    EXPECT_EQ("5", mana->getManaLabel(Role::MANA_WHITE)->getString());
    EXPECT_EQ("3", mana->getManaLabel(Role::MANA_RED)->getString());
    EXPECT_EQ("0", mana->getManaLabel(Role::MANA_BLUE)->getString());
    EXPECT_EQ("0", mana->getManaLabel(Role::MANA_GREEN)->getString());
    EXPECT_EQ("1", mana->getManaLabel(Role::MANA_BLACK)->getString());

    // The bar's lower-left corner lies half its size from its position.
    EXPECT_EQ(engine::Point(100 - 150 + 70, 50 - 20 + 20),
              mana->getManaIconPosition(Role::MANA_RED));
    // Values without a label in the bar get a point far outside the screen instead of a null
    // access.
    for (int other : {0, static_cast<int>(Role::MANA_GREY)})
    {
        EXPECT_EQ(engine::Point(-10000, -10000), mana->getManaIconPosition(other)) << other;
    }
}

// One effect goes from 1 to 3 and back to 1 on the same widget, so the last step proves that a
// shown counter is hidden again.
TEST_F(SmallWidgetsTest, BuffIconCountsStacksFromTwo)
{
    ASSERT_NE(nullptr, buff);
    SkillEffectPtr effect = boost::make_shared<SkillEffect>();
    effect->pic = "effect/icon/poison";
    effect->m_count = 1;
    buff->UpdateEffect(effect);
    // The folder is dropped from the path and the extension added.
    EXPECT_EQ("poison.png", buff->getPictureName());
    EXPECT_FALSE(buff->getTimeLeft()->isVisible());

    effect->m_count = 3;
    buff->UpdateEffect(effect);
    EXPECT_TRUE(buff->getTimeLeft()->isVisible());
    EXPECT_EQ("3", buff->getTimeLeft()->getString());

    effect->m_count = 1;
    buff->UpdateEffect(effect);
    EXPECT_FALSE(buff->getTimeLeft()->isVisible());
}

TEST_F(SmallWidgetsTest, BodyMirrorsOnceAndNeverBack)
{
    ASSERT_NE(nullptr, body);
    body->updatyBody("card/wolf", true);
    // The repeated call is the point: if mirroring multiplied the scale by -1 every time, the
    // second call would bring it back to 1.
    body->updatyBody("card/wolf", true);
    EXPECT_EQ("wolf.png", body->GetBody()->getPictureName());
    EXPECT_FLOAT_EQ(-1, body->getScaleX());
    EXPECT_FLOAT_EQ(1, body->getScaleY());
    EXPECT_TRUE(body->isFlipX());
    EXPECT_TRUE(body->isFlip());

    // A later call with false changes the picture and isFlip, but the mirrored scale and isFlipX
    // stay. The two flags therefore answer different questions and cannot stand in for one
    // another.
    body->updatyBody("card/bear", false);
    EXPECT_EQ("bear.png", body->GetBody()->getPictureName());
    EXPECT_FLOAT_EQ(-1, body->getScaleX());
    EXPECT_TRUE(body->isFlipX());
    EXPECT_FALSE(body->isFlip());
}

TEST_F(SmallWidgetsTest, BodyPlaysTheTimelinesOfItsLayout)
{
    ASSERT_NE(nullptr, body);
    // The body must hold the manager of the layout it was read from, since "attack" and "beAttack"
    // are defined there.
    EXPECT_EQ(timelines, body->getAnimationManager());
    body->attackCallBack();
    EXPECT_EQ("attack", timelines->getLastTimeline());
    body->beAttackCallBack();
    EXPECT_EQ("beAttack", timelines->getLastTimeline());
}

} // namespace
