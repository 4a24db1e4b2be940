/*
 * Tests a skill button built from a small layout text: its bound nodes, its mana stones and glow,
 * and its locking and cancelling by touch. The fixture runs the game with a hand-made battle whose
 * one hero belongs to the local player, and puts the button into a layer that passes touches to a
 * SelectControl. initSkill gives the button its costs and dark stones, and updateMana later
 * compares them with the hero's mana. Cancel requests go to the in-process server, where the
 * fixture's recorder collects them.
 */
#include "Battle.h"
#include "BattleScene.h"
#include "ClientLogic.h"
#include "CommonUI/GameAnimationManager.h"
#include "GameApp.h"
#include "LocalNetWork.h"
#include "REQ_CancleSkill.h"
#include "Role.h"
#include "SelectControl.h"
#include "ServerLogic.h"
#include "Skill.h"
#include "SkillButton.h"
#include "Team.h"
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "support/EventRecorder.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>

using testsupport::EventRecorder;

namespace
{

// A skill button as the battle layout places it.
const char* kButton = R"(<layout><node class="BattleSkill" size="80,80">
  <node class="Sprite" member="skillIcon" position="40,40"/>
  <node class="Sprite" member="mana1Ico" position="10,10"/>
  <node class="Sprite" member="mana2Ico" position="40,10"/>
  <node class="Sprite" member="mana3Ico" position="70,10"/>
  <node class="Label" member="mana1" text="" position="10,4"/>
  <node class="Label" member="mana2" text="" position="40,4"/>
  <node class="Label" member="mana3" text="" position="70,4"/>
</node></layout>)";

// The battle layer's part: every touch that begins goes to the control.
class TouchLayer : public engine::Layer
{
public:
    // Returns an autoreleased layer; the fixture adds it to the running scene at once, which keeps
    // it alive.
    static TouchLayer* create(SelectControl* control)
    {
        TouchLayer* layer = new TouchLayer;
        layer->m_control = control;
        layer->init();
        layer->setTouchPriority(10);
        layer->setSwallowsTouches(true);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override
    {
        // The control's answer is passed back unchanged, so the control decides whether the layer
        // takes the touch.
        return m_control->onTouchBegan(touch, event);
    }

private:
    // Borrowed from the fixture; the layer does not free it.
    SelectControl* m_control = nullptr;
};

// A glow child that is hidden counts the same as a missing one, so the button may put its glow out
// either way.
bool glows(engine::Node* node)
{
    engine::Node* glow = node->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG);
    return glow != nullptr && glow->isVisible();
}

// The costs map a mana colour to an amount. A std::map is sorted by key, so the order in which a
// test writes the costs does not reach the button.
SkillPtr skillCosting(const std::map<int, int>& costs)
{
    SkillPtr skill = boost::make_shared<Skill>();
    skill->id = 301;
    skill->m_pic = "skill/fireball";
    skill->m_costs = costs;
    return skill;
}

class SkillButtonTest : public ::testing::Test
{
protected:
    SkillButtonTest()
    {
        app.run();
        // A scene of its own: the first scene is the login screen under
        // its wait overlay.
        engine::Director::getInstance().replaceScene(engine::Scene::create());
        driver.frame();
        // The static cast is unchecked and needs the app to be on the in-process transport. It
        // comes after run(), before any test can send a cancel.
        static_cast<LocalNetWork&>(*app.getNetWork())
            .serverLogic->installRemoteEventHandle(cancels.callback());
        engine::NodeLoader* loader = SkillButtonLoader::loader();
        engine::NodeLoaderLibrary::getInstance().registerNodeLoader("BattleSkill", loader);
        // Gives back the reference got from loader(). load() relies on the library still holding
        // the loader after this.
        loader->release();

        battle = boost::make_shared<Battle>(1, DC()->m_playerId);
        battle->m_team1 = boost::make_shared<Team>(1);
        battle->m_team2 = boost::make_shared<Team>(2);
        hero = boost::make_shared<Role>();
        // The hero is found by the player's id: once that id changes, getCurrentRole has no role
        // to return, which the last test uses.
        hero->m_playerId = DC()->m_playerId;
        battle->addRole(1, hero);
        battle->m_curSide = 1;
        DC()->m_battle = battle;
        // Tests start from an empty pool and add the colours they need; a colour that is missing
        // from the map cannot pay a cost.
        hero->m_mana.clear();

        scene = BattleScene::create();
        layer = TouchLayer::create(&control);
        engine::Director::getInstance().getRunningScene()->addChild(layer);
        // Comes last, because load() needs the registered loader and the layer that becomes the
        // button's parent.
        button = load();
    }
    // Members are destroyed after this body, so the control lets go of its selections while the
    // app and the nodes still exist.
    ~SkillButtonTest() override { control.clearUp(); }

    // Returns null when the layout gives no SkillButton. A function with a return value cannot use
    // ASSERT, so the failure is recorded here and the tests check the pointer before they use it.
    SkillButton* load()
    {
        engine::LayoutReader* reader =
            new engine::LayoutReader(engine::NodeLoaderLibrary::getInstance());
        SkillButton* loaded =
            dynamic_cast<SkillButton*>(reader->readNodeGraphFromText(kButton, "ccb/Skill.ccbi"));
        reader->release();
        EXPECT_NE(nullptr, loaded);
        if (loaded != nullptr)
        {
            loaded->setPosition(480, 320);
            layer->addChild(loaded);
        }
        return loaded;
    }

    // Members are built in this order and destroyed in reverse, so the driver and the game data
    // exist before the app and outlive it.
    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
    EventRecorder<REQ_CancleSkill> cancels;
    BattlePtr battle;
    RolePtr hero;
    BattleScene* scene = nullptr;
    SelectControl control;
    TouchLayer* layer = nullptr;
    SkillButton* button = nullptr;
};

TEST_F(SkillButtonTest, StartsAsASkillButtonOfSideOneWithEveryNodeBound)
{
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(SELECTION_SKILL, button->getType());
    EXPECT_EQ(1, button->getTeam());
    EXPECT_EQ(0, button->getId());
    EXPECT_TRUE(button->getPicName().empty());
    EXPECT_NE(nullptr, button->getSkillIcon());
    for (int i = 0; i < SkillButton::MANA_STONES; ++i)
    {
        EXPECT_NE(nullptr, button->getManaIcon(i)) << i;
        EXPECT_NE(nullptr, button->getManaLabel(i)) << i;
    }
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
}

TEST_F(SkillButtonTest, StonePicturesByColour)
{
    struct Case
    {
        int colour;
        const char* lit;
        const char* dark;
    };
    // Grey and the colour 0 have no stone: both give an empty name, lit or dark.
    const Case cases[] = {{Role::MANA_RED, "huo.png", "huo_an.png"},
                          {Role::MANA_BLUE, "shuidi.png", "shuidi_an.png"},
                          {Role::MANA_GREEN, "shuye.png", "shuye_an.png"},
                          {Role::MANA_WHITE, "taiyang.png", "taiyang_an.png"},
                          {Role::MANA_BLACK, "kulou.png", "kulou_an.png"},
                          {Role::MANA_GREY, "", ""},
                          {0, "", ""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.lit, SkillButton::getStonePic(c.colour, true)) << c.colour;
        EXPECT_EQ(c.dark, SkillButton::getStonePic(c.colour, false)) << c.colour;
    }
}

TEST_F(SkillButtonTest, ASkillWithoutCostsShowsNoStoneAndAlwaysGlows)
{
    ASSERT_NE(nullptr, button);
    button->initSkill(skillCosting({}), 2, 4, scene);
    EXPECT_EQ(2, button->getTeam());
    EXPECT_EQ(4, button->getId());
    EXPECT_EQ("skill/fireball", button->getPicName());
    for (int i = 0; i < SkillButton::MANA_STONES; ++i)
    {
        EXPECT_FALSE(button->getManaIcon(i)->isVisible()) << i;
        EXPECT_FALSE(button->getManaLabel(i)->isVisible()) << i;
    }
    // The second round shows that another update with the same mana keeps the glow instead of
    // switching it off.
    for (int round = 0; round < 2; ++round)
    {
        button->updateMana(hero);
        EXPECT_TRUE(glows(button)) << round;
    }
}

TEST_F(SkillButtonTest, OnlyTheCostsTheHeroCanPayLight)
{
    ASSERT_NE(nullptr, button);
    // Red has the lower key and takes slot 0, white takes slot 1, and the third slot stays hidden.
    // The stones are dark until updateMana has seen the hero.
    button->initSkill(skillCosting({{Role::MANA_RED, 2}, {Role::MANA_WHITE, 3}}), 1, 0, scene);
    EXPECT_EQ("huo_an.png", button->getManaIcon(0)->getPictureName());
    EXPECT_EQ("2", button->getManaLabel(0)->getString());
    EXPECT_EQ("taiyang_an.png", button->getManaIcon(1)->getPictureName());
    EXPECT_EQ("3", button->getManaLabel(1)->getString());
    EXPECT_FALSE(button->getManaIcon(2)->isVisible());

    // Red has 2 of 2 and lights up; white has 1 of 3 and stays dark. One unpaid cost is enough to
    // keep the glow off the button itself.
    hero->m_mana[Role::MANA_RED] = 2;
    hero->m_mana[Role::MANA_WHITE] = 1;
    button->updateMana(hero);
    EXPECT_EQ("huo.png", button->getManaIcon(0)->getPictureName());
    EXPECT_TRUE(glows(button->getManaIcon(0)));
    EXPECT_EQ("taiyang_an.png", button->getManaIcon(1)->getPictureName());
    EXPECT_FALSE(glows(button->getManaIcon(1)));
    EXPECT_FALSE(glows(button));

    // Both paid: the button glows; a colour spent again puts it out.
    hero->m_mana[Role::MANA_WHITE] = 3;
    button->updateMana(hero);
    EXPECT_TRUE(glows(button));
    hero->m_mana.erase(Role::MANA_RED);
    button->updateMana(hero);
    EXPECT_FALSE(glows(button->getManaIcon(0)));
    EXPECT_FALSE(glows(button));
}

TEST_F(SkillButtonTest, FourCostsShowTheThreeLowestColourKeys)
{
    ASSERT_NE(nullptr, button);
    // Each amount is its expected slot plus one, so the label check also proves that picture and
    // amount stay paired. Black has the highest key and drops out.
    button->initSkill(skillCosting({{Role::MANA_BLACK, 4},
                                    {Role::MANA_GREEN, 3},
                                    {Role::MANA_BLUE, 2},
                                    {Role::MANA_RED, 1}}),
                      1, 0, scene);
    const char* pictures[] = {"huo_an.png", "shuidi_an.png", "shuye_an.png"};
    for (int i = 0; i < SkillButton::MANA_STONES; ++i)
    {
        EXPECT_TRUE(button->getManaIcon(i)->isVisible()) << i;
        EXPECT_EQ(pictures[i], button->getManaIcon(i)->getPictureName()) << i;
        EXPECT_EQ(std::to_string(i + 1), button->getManaLabel(i)->getString()) << i;
    }
    // The fourth cost does not decide the glow.
    hero->m_mana = {{Role::MANA_RED, 1}, {Role::MANA_BLUE, 2}, {Role::MANA_GREEN, 3}};
    // The hero has no black mana against a cost of 4, yet the three shown costs of 1, 2 and 3 are
    // paid exactly.
    button->updateMana(hero);
    EXPECT_TRUE(glows(button));
}

TEST_F(SkillButtonTest, TheOwnButtonLocksInTheOwnTurnAndASecondTouchCancels)
{
    ASSERT_NE(nullptr, button);
    SkillPtr skill = skillCosting({{Role::MANA_RED, 1}});
    button->initSkill(skill, 1, 0, scene);
    control.addSelection(button);

    // The hero's pool is empty here while the skill costs one red, so locking does not depend on
    // the skill being payable.
    driver.tapNode(button);
    EXPECT_EQ(button, control.getLockedSelection());
    EXPECT_EQ("skill/fireball_l.png", button->getSkillIcon()->getPictureName());

    // The server asks for the skill's target; the locked button cancels.
    control.setSelectControl(SELECTION_CREATURE, 2, 1);
    driver.tapNode(button);
    ASSERT_EQ(1u, cancels.seen.size());
    // The request names the hero by its m_oid and the skill by the id 301 that skillCosting sets.
    EXPECT_EQ(hero->m_oid, cancels.seen[0].roleOid);
    EXPECT_EQ(301, cancels.seen[0].skillId);
    EXPECT_EQ(nullptr, control.getLockedSelection());
    EXPECT_FALSE(control.isWaiting());
    EXPECT_EQ("skill/fireball.png", button->getSkillIcon()->getPictureName());

    // In the other side's turn the touch only views.
    battle->m_curSide = 2;
    driver.tapNode(button);
    EXPECT_EQ(nullptr, control.getLockedSelection());
}

TEST_F(SkillButtonTest, ACancelWithoutAHeroOfThePlayerSendsNothing)
{
    ASSERT_NE(nullptr, button);
    button->initSkill(skillCosting({}), 1, 0, scene);
    // A hot-seat switch of the player id leaves no hero of ours.
    DC()->m_playerId += 5;
    ASSERT_FALSE(DC()->getCurrentRole());
    button->cancleLock();
    // The frame gives a request time to arrive, so an empty list means that none was sent, not
    // that one is still on its way.
    driver.frame();
    EXPECT_TRUE(cancels.seen.empty());

    // The same call with the id restored is the counter-check: it proves that the recorder would
    // have seen a cancel above.
    DC()->m_playerId -= 5;
    button->cancleLock();
    driver.frame();
    EXPECT_EQ(1u, cancels.seen.size());
}

} // namespace
