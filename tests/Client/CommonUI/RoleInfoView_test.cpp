/*
 * Checks the header that shows the hero's level, bars, money and portrait, first off stage and
 * then in the running scene. Off stage a test loads it from the small layout below and hands a
 * role to updateRoleInfo itself. On stage the header takes the session's role from
 * DC()->m_localRole, once on entering and again at each role notice. Labels show the raw numbers
 * while the bars stay between 0 and 100, so many cases check the two side by side.
 */
#include "ClientLogic.h"
#include "CommonUI/RoleInfoView.h"
#include "EV_ReceiveRoleData.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Scene.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace
{

// A screen that embeds the header, as the menu screens' layouts do.
const char* kScreen = R"(<layout><node class="Layer">
  <node class="RoleInfoView" size="400,120" position="0,520">
    <node class="Label" member="lv" memberTarget="widget" text="" position="20,100"/>
    <node class="Label" member="lvQuan" memberTarget="widget" text="" position="40,100"/>
    <node class="Label" member="name" memberTarget="widget" text="" position="100,100"/>
    <node class="Label" member="labHp" memberTarget="widget" text="" position="100,80"/>
    <node class="Label" member="labXp" memberTarget="widget" text="" position="100,60"/>
    <node class="Label" member="labEng" memberTarget="widget" text="" position="100,40"/>
    <node class="Label" member="diamend" memberTarget="widget" text="" position="300,100"/>
    <node class="Label" member="gold" memberTarget="widget" text="" position="300,80"/>
    <node class="Sprite" member="hpBar" memberTarget="widget" frame="n_hp_di.png" position="200,80"/>
    <node class="Sprite" member="ExpBar" memberTarget="widget" frame="n_exp_di.png" position="200,60"/>
    <node class="Sprite" member="engBar" memberTarget="widget" frame="n_eng_di.png" position="200,40"/>
    <node class="Sprite" member="head" memberTarget="widget" frame="n_tou_di.png" position="40,50"/>
  </node>
</node></layout>)";

// Counts the refreshes it is asked for.
class CountingHeader : public RoleInfoView
{
public:
    // This header is made without a layout, so no layout binds its labels or bars, and a refresh
    // has to cope with that.
    static CountingHeader* create()
    {
        CountingHeader* header = new CountingHeader;
        header->init();
        header->autorelease();
        return header;
    }
    // Counts before calling on, so a call is counted even when the base class refuses the role,
    // and the caller still gets the base class's answer.
    bool updateRoleInfo(const RolePtr& role) override
    {
        ++refreshes;
        return RoleInfoView::updateRoleInfo(role);
    }

    int refreshes = 0;
};

class RoleInfoViewTest : public ::testing::Test
{
protected:
    // The application is started and given a frame before the running scene is fetched, as the
    // stage tests add their headers to that scene.
    RoleInfoViewTest()
    {
        app.run();
        driver.frame();
        scene = engine::Director::getInstance().getRunningScene();
    }

    // A fresh screen with its header, off stage.
    RoleInfoView* loadHeader()
    {
        // Gives null when the text cannot be loaded, when the root does not have exactly one
        // child, or when that child is not a RoleInfoView, so each test asserts the result first.
        // The header stays a child of the loaded root; to bring it on stage, a test adds that root
        // to the scene.
        engine::LayoutReader* reader =
            new engine::LayoutReader(engine::NodeLoaderLibrary::getInstance());
        engine::Node* root = reader->readNodeGraphFromText(kScreen, "ccb/TestHeader.ccbi");
        reader->release();
        if (root == nullptr || root->getChildrenCount() != 1)
        {
            return nullptr;
        }
        return dynamic_cast<RoleInfoView*>(root->getChildren()[0]);
    }

    // Sets just what the level, experience and energy rows need. The other fields keep what a new
    // Role holds.
    static RolePtr hero(int level, int exp, int energy)
    {
        RolePtr role = boost::make_shared<Role>();
        role->m_level = level;
        role->m_exp = exp;
        role->m_enegy = energy;
        return role;
    }

    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
    engine::Scene* scene = nullptr;
};

TEST_F(RoleInfoViewTest, LayoutBindsEveryMemberAndMakesTheBars)
{
    RoleInfoView* header = loadHeader();
    ASSERT_NE(nullptr, header);
    // Loading the layout must not have raised a message box.
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
    for (engine::Label* label :
         {header->getLv(), header->getLvQuan(), header->getNameLabel(), header->getLabHp(),
          header->getLabXp(), header->getLabEng(), header->getDiamend(), header->getGold()})
    {
        EXPECT_NE(nullptr, label);
    }
    ASSERT_NE(nullptr, header->getHead());
    for (engine::ProgressTimer* bar :
         {header->getHpProgress(), header->getEngProgress(), header->getExpProgress()})
    {
        ASSERT_NE(nullptr, bar);
        ASSERT_NE(nullptr, bar->getParent());
        // The node that carries the bar has to be fully transparent, although it stays in place as
        // the bar's parent.
        EXPECT_EQ(0, bar->getParent()->getOpacity());
        EXPECT_EQ(engine::ProgressTimer::Type::BAR, bar->getType());
        EXPECT_EQ(engine::Point(0, 0), bar->getAnchorPoint());
        // A change rate of (1, 0) alters the width alone, and the midpoint at x 0 keeps the left
        // edge still, so the bar grows to the right.
        EXPECT_EQ(engine::Point(1, 0), bar->getBarChangeRate());
        EXPECT_EQ(engine::Point(0, 0.5f), bar->getMidpoint());
    }
    // The bars use the "li" pictures, while the sprites in the layout were given the "di" ones.
    EXPECT_EQ("n_hp_li.png", header->getHpProgress()->getSprite()->getPictureName());
    EXPECT_EQ("n_eng_li.png", header->getEngProgress()->getSprite()->getPictureName());
    EXPECT_EQ("n_exp_li.png", header->getExpProgress()->getSprite()->getPictureName());
}

TEST_F(RoleInfoViewTest, ShowsAHeroAsATableOfCases)
{
    // The shipped table: level 1 needs 100, level 2 200, ... level 9 2300;
    // level 10 is the top.
    struct Case
    {
        const char* what;
        int level;
        int exp;
        int energy;
        const char* labXp;
        float expBar;
        const char* labEng;
        float engBar;
    };
    // 50 of 200 is 25 percent. Where a value passes its maximum, the text keeps the real number,
    // as in 250/200, and just the bar stops at 100. A level without a requirement of its own shows
    // the last one, 2300, as reached, and the hero's 5 experience points do not appear. The two
    // int limits are there because a step of one below or above them would overflow.
    const Case cases[] = {
        {"part way", 2, 50, 100, "50/200", 25, "100/200", 50},
        {"energy above the maximum", 2, 0, 250, "0/200", 0, "250/200", 100},
        {"experience above the requirement", 1, 150, 0, "150/100", 100, "0/200", 0},
        {"top level", 10, 5, 0, "2300/2300", 100, "0/200", 0},
        {"beyond the table", 15, 5, 0, "2300/2300", 100, "0/200", 0},
        {"a level at the int minimum", INT_MIN, 5, 0, "2300/2300", 100, "0/200", 0},
        {"a level at the int maximum", INT_MAX, 5, 0, "2300/2300", 100, "0/200", 0},
    };
    // One header serves all the cases, so each refresh also has to replace what the case before
    // left in the labels and bars.
    RoleInfoView* header = loadHeader();
    ASSERT_NE(nullptr, header);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(header->updateRoleInfo(hero(c.level, c.exp, c.energy)));
        // The level is written to two labels, which must agree.
        EXPECT_EQ(std::to_string(c.level), header->getLv()->getString());
        EXPECT_EQ(std::to_string(c.level), header->getLvQuan()->getString());
        EXPECT_EQ(c.labXp, header->getLabXp()->getString());
        EXPECT_FLOAT_EQ(c.expBar, header->getExpProgress()->getPercentage());
        EXPECT_EQ(c.labEng, header->getLabEng()->getString());
        EXPECT_FLOAT_EQ(c.engBar, header->getEngProgress()->getPercentage());
    }
}

TEST_F(RoleInfoViewTest, ShowsNameMoneyHitPointsAndHead)
{
    RoleInfoView* header = loadHeader();
    ASSERT_NE(nullptr, header);
    RolePtr role = hero(1, 0, 0);
    role->m_name = "Ayla";
    role->m_money = 1234;
    role->m_diamond = 56;
    role->m_hp = 150;
    role->m_maxHp = 300;
    role->m_pic = "monster/warrior";
    ASSERT_TRUE(header->updateRoleInfo(role));
    EXPECT_EQ("Ayla", header->getNameLabel()->getString());
    EXPECT_EQ("1234", header->getGold()->getString());
    EXPECT_EQ("56", header->getDiamend()->getString());
    EXPECT_EQ("150/300", header->getLabHp()->getString());
    EXPECT_FLOAT_EQ(50, header->getHpProgress()->getPercentage());
    // The head picture is named after the last part of the role's picture path: "monster/warrior"
    // loses its folder and gets "tou.png" added.
    EXPECT_EQ("warriortou.png", header->getHead()->getPictureName());
}

TEST_F(RoleInfoViewTest, AMaximumOfZeroNeverGivesABarNoNumber)
{
    RoleInfoView* header = loadHeader();
    ASSERT_NE(nullptr, header);
    // The table is static and shared with other tests, so a copy is kept to put back at the end.
    std::map<int, int> table = GameRes::s_levelUpExp;
    // Level 20 is normally beyond the table and would show 2300/2300. With a row of its own that
    // requires 0, the header has to work out a share of zero.
    GameRes::s_levelUpExp[20] = 0;
    struct Case
    {
        int hp;
        int exp;
        float hpBar;
        float expBar;
    };
    // 0 of 0 is an empty bar; above 0 of 0 a full one.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{30, 10, 100, 100}})
    {
        RolePtr role = hero(20, c.exp, 0);
        role->m_hp = c.hp;
        role->m_maxHp = 0;
        ASSERT_TRUE(header->updateRoleInfo(role));
        EXPECT_EQ(std::to_string(c.hp) + "/0", header->getLabHp()->getString());
        EXPECT_EQ(std::to_string(c.exp) + "/0", header->getLabXp()->getString());
        EXPECT_FLOAT_EQ(c.hpBar, header->getHpProgress()->getPercentage());
        EXPECT_FLOAT_EQ(c.expBar, header->getExpProgress()->getPercentage());
    }
    GameRes::s_levelUpExp = table;
}

TEST_F(RoleInfoViewTest, NoHeroChangesNothing)
{
    RoleInfoView* header = loadHeader();
    ASSERT_NE(nullptr, header);
    ASSERT_TRUE(header->updateRoleInfo(hero(3, 10, 20)));
    // An empty pointer is refused with false before anything is written, so the level 3 from the
    // call before is still there.
    EXPECT_FALSE(header->updateRoleInfo(RolePtr()));
    EXPECT_EQ("3", header->getLv()->getString());
}

TEST_F(RoleInfoViewTest, OnStageItFollowsEachRoleNoticeOnce)
{
    // The session's role is set before the header enters, because entering already triggers the
    // first refresh.
    DC()->m_localRole = hero(4, 0, 0);
    CountingHeader* header = CountingHeader::create();
    scene->addChild(header);
    EXPECT_EQ(1, header->refreshes);
    DC()->notify(GameEventPtr(new EV_ReceiveRoleData));
    EXPECT_EQ(2, header->refreshes);

    // The extra reference keeps the header alive while it has no parent. Without it, the removal
    // could destroy the header before its counter is read.
    header->retain();
    header->removeFromParent();
    DC()->notify(GameEventPtr(new EV_ReceiveRoleData));
    // Off stage the header no longer listens, so the notice leaves the count alone.
    EXPECT_EQ(2, header->refreshes);

    scene->addChild(header);
    // The scene holds the header again, so the extra reference can go.
    header->release();
    EXPECT_EQ(3, header->refreshes);
    DC()->notify(GameEventPtr(new EV_ReceiveRoleData));
    // One more and not two: leaving and entering again must not leave the header registered twice,
    // which would give 5.
    EXPECT_EQ(4, header->refreshes);
}

TEST_F(RoleInfoViewTest, ALoadedHeaderShowsTheSessionsHeroOnEntering)
{
    DC()->m_localRole = hero(7, 10, 30);
    RoleInfoView* header = loadHeader();
    ASSERT_NE(nullptr, header);
    // Adds the loaded root and not the header itself, since the header already has that root as
    // its parent.
    scene->addChild(header->getParent());
    EXPECT_EQ("7", header->getLv()->getString());
    // The session gets a new role object here instead of a changed old one. The header must
    // therefore fetch the role anew at the notice; one that kept its first pointer would still
    // show 7.
    DC()->m_localRole = hero(8, 10, 30);
    DC()->notify(GameEventPtr(new EV_ReceiveRoleData));
    EXPECT_EQ("8", header->getLv()->getString());
}

} // namespace
