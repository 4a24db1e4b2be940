/*
 * Follows a battle's start from the begin notice through the preload list and the built scene to
 * the cross fade that makes it the running scene. The fixture runs the whole application up to its
 * first scene. Some tests then hand a notice to the client session, while others call its preload
 * and cleanup steps directly. They share the session returned by DC(), whose preload list grows
 * with each role or effect, so the direct tests clear it before they measure.
 */
#include "Battle.h"
#include "BattleScene.h"
#include "BejeweledBoardC.h"
#include "CBBInit.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/Transferring.h"
#include "GameApp.h"
#include "GameRes.h"
#include "NTF_BattleBegin.h"
#include "Role.h"
#include "Skill.h"
#include "Team.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Scene.h"
#include "engine/textures/TextureCache.h"
#include "support/ComputerBattle.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The driver and the game data are declared before the application, so they are ready when it runs
// and are destroyed after it.
class BattleStartTest : public ::testing::Test
{
protected:
    BattleStartTest()
    {
        app.run();
        // One frame lets the application's first scene become the running one. The log is cleared
        // after that, so lines found by a test come from the test itself.
        driver.frame();
        menu = engine::Director::getInstance().getRunningScene();
        engine::Logger::getInstance().clear();
    }

    // Selects a fresh hero, creates a battle against the monster and starts
    // it, as the debug menu does.
    void begin(int monsterRow)
    {
        testsupport::ComputerBattleSetup setup;
        setup.monsterRow = monsterRow;
        testsupport::ComputerBattle battle(setup);
        battle.start(app);
    }

    // Two heroes without skills, of party 4 and power 1: no class
    // animation either.
    NTF_BattleBegin plainBattle(const std::string& leftPic, const std::string& rightPic)
    {
        NTF_BattleBegin notice;
        notice.battle = boost::make_shared<Battle>(1, DC()->m_playerId);
        notice.battle->m_team1 = boost::make_shared<Team>(1);
        notice.battle->m_team2 = boost::make_shared<Team>(2);
        // Sides count from 1. Both need a hero, and the notice needs a board as well, or the
        // handler drops it.
        for (int side = 1; side <= 2; ++side)
        {
            RolePtr hero = boost::make_shared<Role>();
            hero->m_pic = side == 1 ? leftPic : rightPic;
            // Party 4 and power 1 each rule out the class animation on their own, so the preload
            // list holds just the common picture and the two heroes' pictures.
            hero->m_party = 4;
            hero->m_power = 1;
            notice.battle->addRole(side, hero);
        }
        notice.board = boost::make_shared<CBBInit>();
        return notice;
    }

    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
    engine::Scene* menu = nullptr;
};

TEST_F(BattleStartTest, EveryPictureCountsAndTheLastOneSwitches)
{
    struct Case
    {
        const char* left;
        const char* right;
    };
    // Two heroes of one picture list it twice.
    const Case cases[] = {{"role/a", "role/b"}, {"role/twin", "role/twin"}};
    // The second round starts while the first battle's scene is running. Its list must again have
    // three entries, so the handler has to start from an empty one.
    for (const Case& c : cases)
    {
        NTF_BattleBegin notice = plainBattle(c.left, c.right);
        DC()->handelBattleBegin(&notice);
        const std::vector<std::string> expected = {"effect/super.png", std::string(c.left) + ".png",
                                                   std::string(c.right) + ".png"};
        // For the twins the list keeps "role/twin.png" twice. The count must go down for both
        // entries, or it would not reach 0 and the scene would not be switched.
        EXPECT_EQ(expected, DC()->m_preloadFiles);
        EXPECT_EQ(0, DC()->m_preloadCount);
        EXPECT_EQ(nullptr, DC()->m_pendingBattleLayer);
        EXPECT_EQ(nullptr, Transferring::current());
        // Gives the transition time to finish before the running scene is compared.
        driver.frames(30);
        EXPECT_EQ(DC()->m_pendingBattleScene, engine::Director::getInstance().getRunningScene()) << c.left;
    }
}

// The list keeps duplicates and the order of discovery: the hero's picture, then for each skill
// its hit animation followed by those of its effects. "banner" appears twice because both the
// skill and its effect name it.
TEST_F(BattleStartTest, SkillsAddTheirAnimationsAndTheirEffectsAnimations)
{
    RolePtr hero = boost::make_shared<Role>();
    hero->m_pic = "role/hero";
    // Power 1 keeps the class animation out of the list.
    hero->m_power = 1;
    // Fireball: hit "explode", its burning adds "burn" (its trigger is no
    // sheet); Rallying Cry: hit "banner", its team effect adds "banner".
    const int skills[] = {201, 103};
    int slot = 1;
    for (int id : skills)
    {
        SkillPtr skill = boost::make_shared<Skill>();
        ASSERT_TRUE(skill->import(GameRes::resFindSkillData(id)));
        hero->m_skills[slot++] = skill;
    }
    // The slot after the last skill holds a null pointer, which the walk over the skills must
    // skip.
    hero->m_skills[slot] = SkillPtr();
    // preLoadRole appends, so earlier entries would spoil the comparison.
    DC()->m_preloadFiles.clear();
    DC()->preLoadRole(hero);
    const std::vector<std::string> expected = {"role/hero.png", "effect/explode.png", "effect/burn.png",
                                               "effect/banner.png", "effect/banner.png"};
    EXPECT_EQ(expected, DC()->m_preloadFiles);
}

TEST_F(BattleStartTest, BuildsOffStagePreloadsAndCrossFadesIn)
{
    begin(101);
    // A copy of the shared pointer keeps the session alive for the whole test.
    const ClientLogicPtr session = DC();
    ASSERT_TRUE(session->m_pendingBattleScene != nullptr);
    EXPECT_EQ(nullptr, session->m_pendingBattleLayer);
    // Neither hero has skills: the first picture, the fresh hero's (its
    // class animation is no "plist"), the monster's and its class animation.
    const RolePtr hero = session->m_battle->getTeam(1)->getRoleByIndex(0);
    const RolePtr monster = session->m_battle->getTeam(2)->getRoleByIndex(0);
    ASSERT_TRUE(hero && monster);
    // Power 0 is the condition for the class animation, which is where "effect/hit.png" in the
    // expected list comes from.
    EXPECT_EQ(0, monster->m_power);
    const std::vector<std::string> expected = {"effect/super.png", hero->m_pic + ".png",
                                               monster->m_pic + ".png", "effect/hit.png"};
    EXPECT_EQ(expected, session->m_preloadFiles);
    EXPECT_EQ(0, session->m_preloadCount);
    EXPECT_EQ(nullptr, Transferring::current());
    // The first board holds back what the server sent during the preload.
    BattleScene* layer = nullptr;
    // Each pass overwrites the result of the cast, so this finds the layer when it is the scene's
    // last child; with another node last, the assertion below stops the test.
    for (engine::Node* child : session->m_pendingBattleScene->getChildren())
    {
        layer = dynamic_cast<BattleScene*>(child);
    }
    ASSERT_NE(nullptr, layer);
    // Before the switch the board has no parent and its queue still begins with the initial event.
    // Both change once the scene is on stage, as checked at the end.
    ASSERT_FALSE(layer->m_pBoard->m_qeNventCache.empty());
    EXPECT_EQ(NCT_INIT, layer->m_pBoard->m_qeNventCache.front()->m_emType);
    EXPECT_EQ(nullptr, layer->m_pBoard->getParent());

    driver.frame();
    EXPECT_EQ(engine::TransitionType::CROSS_FADE, engine::Director::getInstance().getTransitionType());
    EXPECT_FLOAT_EQ(0.2f, engine::Director::getInstance().getTransitionDuration());
    for (int frame = 0; frame < 30; ++frame)
    {
        driver.frame();
    }
    EXPECT_EQ(session->m_pendingBattleScene, engine::Director::getInstance().getRunningScene());
    EXPECT_EQ(layer, layer->m_pBoard->getParent());
    // Newer events may already be waiting, so the queue need not be empty; it is enough that the
    // initial event is no longer in front.
    EXPECT_TRUE(layer->m_pBoard->m_qeNventCache.empty() ||
                layer->m_pBoard->m_qeNventCache.front()->m_emType != NCT_INIT);
}

// The notice carries null pointers. The handler must log and return before it builds a scene.
TEST_F(BattleStartTest, ABeginWithoutABattleIsDropped)
{
    NTF_BattleBegin empty;
    DC()->handelBattleBegin(&empty);
    EXPECT_TRUE(DC()->m_pendingBattleScene == nullptr);
    EXPECT_TRUE(engine::Logger::getInstance().hasLine(
        "battle begin without a battle, a board or a hero on each side dropped"));
}

TEST_F(BattleStartTest, ClassAnimationOnlyForPowerZeroAndParties1To3)
{
    const ClientLogicPtr session = DC();
    struct Case
    {
        int party;
        int power;
        bool listed;
    };
    // Parties 1 to 3 with power 0 qualify. Parties 4 and 5 fail by party, and the last case fails
    // by power although its party qualifies.
    const Case cases[] = {{1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, false}, {5, 0, false}, {1, 1, false}};
    for (const Case& c : cases)
    {
        RolePtr hero = boost::make_shared<Role>();
        hero->m_pic = "role/hero";
        hero->m_party = c.party;
        hero->m_power = c.power;
        session->m_preloadFiles.clear();
        session->preLoadRole(hero);
        ASSERT_FALSE(session->m_preloadFiles.empty());
        EXPECT_EQ("role/hero.png", session->m_preloadFiles[0]);
        // Taken before the list is cleared and refilled with the class animation alone. If that
        // adds n files, a qualifying hero must have given 1 + n entries and any other hero exactly
        // 1.
        const size_t before = session->m_preloadFiles.size();
        session->m_preloadFiles.clear();
        // Indexed by party; the first entry fills the unused index 0. Parties above 3 would run
        // past the end, so they pass 0, which adds nothing.
        const int ids[] = {0, 12048, 12051, 12057};
        session->preLoadEffect(c.party <= 3 ? ids[c.party] : 0);
        const size_t classFiles = session->m_preloadFiles.size();
        EXPECT_EQ(1u + (c.listed ? classFiles : 0u), before) << "party " << c.party << " power " << c.power;
    }
}

// Neither zero nor a negative number may add an entry, since each entry is a file the preload has
// to wait for.
TEST_F(BattleStartTest, UnknownAnimationsAddNothing)
{
    const ClientLogicPtr session = DC();
    session->m_preloadFiles.clear();
    session->preLoadEffect(0);
    session->preLoadEffect(-7);
    EXPECT_TRUE(session->m_preloadFiles.empty());
}

TEST_F(BattleStartTest, ClearUnuseResClearsOncePerDirtyFlag)
{
    const ClientLogicPtr session = DC();
    session->m_resourcesDirty = true;
    // Loading a picture puts it into the cache, so there is something to clear.
    ASSERT_NE(nullptr, findTexture2D("effect/super.png"));
    session->clearUnuseRes();
    EXPECT_FALSE(session->m_resourcesDirty);
    EXPECT_TRUE(g_Texture2DCache.getTextureNames().empty());

    ASSERT_NE(nullptr, findTexture2D("effect/super.png"));
    // The flag was reset by the first call, so this one must leave the newly loaded picture in the
    // cache.
    session->clearUnuseRes();
    EXPECT_FALSE(g_Texture2DCache.getTextureNames().empty());
}

} // namespace
