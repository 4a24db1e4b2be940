/*
 * Checks the battle layer from the server's begin notice to leaving the stage: loading, panels,
 * music, tutorial steps, event handling and clean-up. The fixture builds a battle of two heroes;
 * begin() creates the layer off stage and show() runs frames until its scene is on stage. Server
 * events enter through deliver() and take one of two ways: some act on the heroes or the layer at
 * once, others become entries in the board's queue, which play once the board is on stage. Tests
 * that inspect queued entries therefore look before show(), or before another frame runs.
 */
#include "Battle.h"
#include "BattleScene.h"
#include "BattleScene/MpBar.h"
#include "BejeweledBoardC.h"
#include "CBBInit.h"
#include "CardMenu/CardInfo.h"
#include "CreatureCard.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_Eliminate.h"
#include "EV_ManaChange.h"
#include "EV_PropertyChange.h"
#include "EV_ResetSelectControl.h"
#include "EV_RoleDie.h"
#include "GameRes.h"
#include "NTF_AddEffect.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_RemoveEffect.h"
#include "NTF_SelectTarget.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "Role.h"
#include "Skill.h"
#include "SkillButton.h"
#include "Team.h"
#include "engine/app/Platform.h"
#include "engine/app/Scheduler.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Label.h"
#include "engine/textures/Texture2D.h"
#include "engine/widgets/ControlButton.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

SkillPtr dataSkill(int id)
{
    // A new object on each call, so heroes given the same id do not share one skill.
    SkillPtr skill = boost::make_shared<Skill>();
    skill->import(GameRes::resFindSkillData(id));
    return skill;
}

std::vector<CNventCachePtr> entries(BattleScene* layer)
{
    // The snapshot copies the shared pointers, not the entries, so it shows the queued objects
    // themselves and keeps them alive while a test looks at them.
    return std::vector<CNventCachePtr>(layer->m_pBoard->m_qeNventCache.begin(),
                                       layer->m_pBoard->m_qeNventCache.end());
}

std::vector<int> types(BattleScene* layer)
{
    // Reduces the queue to its types from front to back, so a test can compare content and order
    // in one expectation.
    std::vector<int> out;
    for (const CNventCachePtr& e : layer->m_pBoard->m_qeNventCache)
    {
        out.push_back(e->m_emType);
    }
    return out;
}

// A battle of the player's hero (side 1, played from this phone, no own
// hero as in the debug menu's games) against a computer's hero (side 2),
// begun on the client as the server's notice begins it.
class BattleLayerTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        battle = boost::make_shared<Battle>(1, session().m_playerId);
        battle->m_team1 = boost::make_shared<Team>(1);
        battle->m_team2 = boost::make_shared<Team>(2);
        hero = boost::make_shared<Role>();
        hero->m_pic = "role/hero";
        hero->m_party = 1;
        // The matching player id is what makes this the player's hero. The enemy gets none and has
        // m_power 1, which marks a computer's hero.
        hero->m_playerId = session().m_playerId;
        enemy = boost::make_shared<Role>();
        enemy->m_pic = "role/enemy";
        enemy->m_party = 4;
        enemy->m_power = 1;
        battle->addRole(1, hero);
        battle->addRole(2, enemy);
        // Empties the log last, so lines written while the battle was built cannot satisfy a later
        // hasLine() check.
        engine::Logger::getInstance().clear();
    }

    // Built off stage, preloaded, the switch under way.
    void begin()
    {
        NTF_BattleBegin notice;
        notice.battle = battle;
        notice.board = boost::make_shared<CBBInit>();
        session().handelBattleBegin(&notice);
        // The layer is either held by the session directly or found as the first child of the
        // pending scene. A child of another type gives null from the cast and fails the check
        // below.
        layer = session().m_pendingBattleLayer;
        if (layer == nullptr && session().m_pendingBattleScene != nullptr &&
            !session().m_pendingBattleScene->getChildren().empty())
        {
            layer = dynamic_cast<BattleScene*>(session().m_pendingBattleScene->getChildren().front());
        }
        ASSERT_NE(nullptr, layer);
    }

    // The cross-fade ends and the layer is on stage.
    void show()
    {
        // Thirty frames outlast the cross-fade; the check catches a switch that is still running,
        // which would leave the panels unfilled.
        driver.frames(30);
        ASSERT_EQ(session().m_pendingBattleScene, engine::Director::getInstance().getRunningScene());
    }

    // Passes the address of the test's own event, which usually lives on the stack. Whatever is
    // queued from it has to be a copy.
    void deliver(GameEvent& event) { app->receiveServerEvent(&event); }

    BattlePtr battle;
    RolePtr hero;
    RolePtr enemy;
    BattleScene* layer = nullptr;
};

TEST_F(BattleLayerTest, LoadsEveryNamedNodeAndSetsItselfUpOffStage)
{
    begin();
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
    EXPECT_NE(nullptr, layer->m_roleLeft);
    EXPECT_NE(nullptr, layer->m_roleRight);
    EXPECT_NE(nullptr, layer->m_mpLeft);
    EXPECT_NE(nullptr, layer->m_mpRight);
    EXPECT_NE(nullptr, layer->m_btnHosting);
    EXPECT_NE(nullptr, layer->m_roundTimeLB);
    for (int i = 0; i < BattleScene::SKILL_BUTTONS; ++i)
    {
        EXPECT_NE(nullptr, layer->m_lSkill[i]) << i;
        EXPECT_NE(nullptr, layer->m_rSkill[i]) << i;
    }
    for (int i = 0; i < BattleScene::CREATURE_CARDS; ++i)
    {
        EXPECT_NE(nullptr, layer->m_lCreature[i]) << i;
        EXPECT_NE(nullptr, layer->m_rCreature[i]) << i;
    }
    ASSERT_NE(nullptr, layer->m_sceneBG);
    ASSERT_NE(nullptr, layer->m_sceneBG->getTexture());
    const std::string background = layer->m_sceneBG->getTexture()->getPath();
    // Compares the end of the path, since the texture may report it with a directory in front.
    EXPECT_EQ("scene/BJ1.png", background.substr(background.size() - std::string("scene/BJ1.png").size()));
    EXPECT_TRUE(layer->isKeypadEnabled());
    EXPECT_TRUE(engine::Scheduler::getInstance().isScheduled(layer, SCHEDULE_SEL(BattleScene::TimeUpdate)));

    // Any other name is refused; only the hosting button's selector resolves.
    EXPECT_FALSE(layer->onAssignMember(layer, "l_skill7", layer->m_sceneBG));
    // There are six skill buttons a side, so l_skill7 above is one past the last.
    EXPECT_FALSE(layer->onAssignMember(layer, "sceneBg", layer->m_sceneBG));
    EXPECT_NE(nullptr, layer->onResolveControlSelector(layer, "onHosting"));
    EXPECT_EQ(nullptr, layer->onResolveControlSelector(layer, "onOK"));
    // The kind of selector matters as well as the name: onHosting resolves for a control and gives
    // null when asked for as a menu item.
    EXPECT_EQ(nullptr, layer->onResolveMenuItemSelector(layer, "onHosting"));

    CardInfo* popup = layer->m_pCardInfo;
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(layer, popup->getParent());
    EXPECT_EQ(1, popup->getZOrder());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(2, popup->getShowType());
    ASSERT_NE(nullptr, popup->getBtnOk());
    EXPECT_FALSE(popup->getBtnOk()->isEnabled());
    // The popup is placed by its lower left corner, so half its size is added to get its centre.
    // For example, a popup 200 wide in a layer 960 wide has to stand at x 380, as 380 + 100 = 480.
    EXPECT_FLOAT_EQ(layer->getContentSize().width / 2,
                    popup->getPosition().x + popup->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(layer->getContentSize().height / 2,
                    popup->getPosition().y + popup->getContentSize().height / 2);

    // The board waits off stage with the first board at the front.
    EXPECT_EQ(nullptr, layer->m_pBoard->getParent());
    // Nothing is played off stage, so the entry for the first board stays in the queue.
    EXPECT_EQ(std::vector<int>{NCT_INIT}, types(layer));
}

TEST_F(BattleLayerTest, EnteringTheStageFillsThePanelsAndPlaysOn)
{
    begin();
    show();
    const engine::Size window = engine::Director::getInstance().getWinSize();
    EXPECT_EQ(layer, layer->m_pBoard->getParent());
    // Here the position is the window's centre itself, with no half size taken off as for the
    // popup.
    EXPECT_FLOAT_EQ(window.width / 2, layer->m_pBoard->getPosition().x);
    EXPECT_FLOAT_EQ(window.height / 2, layer->m_pBoard->getPosition().y);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_EQ(10, layer->getTouchPriority());
    // The first board has been taken from the queue by the time the scene is shown.
    EXPECT_TRUE(types(layer).empty());

    EXPECT_EQ(hero, layer->m_roleLeft->getCreature());
    EXPECT_EQ(enemy, layer->m_roleRight->getCreature());
    EXPECT_FALSE(layer->m_roleLeft->isFlip());
    EXPECT_TRUE(layer->m_roleRight->isFlip());
    EXPECT_EQ(1, layer->m_roleLeft->getZOrder());
    struct Side
    {
        CreatureCard** cards;
        int side;
    };
    // Both card arrays go through the same checks, told apart by their side number. Card ids start
    // at 0 in each row, so a slot is identified by side and index together.
    for (const Side& s : {Side{layer->m_lCreature, 1}, Side{layer->m_rCreature, 2}})
    {
        for (int k = 0; k < BattleScene::CREATURE_CARDS; ++k)
        {
            CreatureCard* card = s.cards[k];
            EXPECT_EQ(SELECTION_SLOT, card->getType());
            EXPECT_EQ(s.side, card->getTeam());
            EXPECT_EQ(k, card->getId());
            EXPECT_EQ(1, card->getParent()->getZOrder());
            EXPECT_EQ(card, layer->m_selectControl.findSelection(SELECTION_SLOT, s.side, k));
        }
    }
    // Heroes are looked up by object id, unlike the slots, which go by their index.
    EXPECT_EQ(layer->m_roleRight, layer->m_selectControl.findSelection(SELECTION_ROLE, 2, enemy->m_oid));
    // A fresh player's first battle opens the tutorial's first step.
    EXPECT_EQ(1, Tutorial::getTutorialStep());
    EXPECT_EQ(layer, Tutorial::current()->getParent());
}

TEST_F(BattleLayerTest, MusicByModeAndLevel)
{
    struct Case
    {
        bool localMode;
        int levelId;
        const char* music;
    };
    // Level 1 appears twice to show that the level alone does not decide: it gives fight.mp3 in
    // local mode and fight2.mp3 otherwise. Within local mode, level 10 changes the music.
    const Case cases[] = {{true, 1, "music/fight.mp3"}, {true, 10, "music/fight2.mp3"}, {false, 1, "music/fight2.mp3"}};
    for (const Case& c : cases)
    {
        // Emptied so that the music of the previous case cannot influence the choice.
        session().m_bgmName.clear();
        session().m_localMode = c.localMode;
        session().m_levelId = c.levelId;
        begin();
        show();
        const std::string playing = engine::AudioEngine::getInstance().getBackgroundMusic();
        const std::string want = c.music;
        // Guards the substr() below: with a shorter path the unsigned subtraction would wrap round
        // to a huge offset.
        ASSERT_GE(playing.size(), want.size());
        EXPECT_EQ(want, playing.substr(playing.size() - want.size())) << c.levelId;
        // Showing a new battle takes the previous layer off stage, and a leaving layer clears the
        // session's battle. It is put back before the next round.
        session().m_battle = battle;
    }
}

TEST_F(BattleLayerTest, TutorialStepsMovedOnWhenTheBattleIsShown)
{
    // Pairs of the step before and after the battle is shown. 0, 8, 16 and 43 move on by one; 9
    // and 44, themselves results of such a move, stay, so showing another battle does not advance
    // them twice.
    const int steps[][2] = {{0, 1}, {8, 9}, {16, 17}, {43, 44}, {9, 9}, {44, 44}};
    for (const auto& step : steps)
    {
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(step[0]);
        begin();
        show();
        EXPECT_EQ(step[1], Tutorial::getTutorialStep()) << step[0];
        // The current tutorial is static and would outlast the case, so its node is taken down
        // before the next battle begins.
        if (Tutorial::current() != nullptr)
        {
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
        session().m_battle = battle;
    }
}

TEST_F(BattleLayerTest, SkillButtonsShowTheSkillEntries)
{
    // Keys are skill slots; an empty entry still takes its button.
    struct Case
    {
        std::vector<bool> left;
        std::vector<bool> right;
        std::vector<bool> leftShown;
        std::vector<bool> rightShown;
    };
    const Case cases[] = {
        {{true, true}, {true, true, true}, {true, true, false, false, false, false},
         {true, true, true, false, false, false}},
        // The right buttons keep the layout's look for an empty entry.
        {{true, false, true}, {true, false, true}, {true, false, true, false, false, false},
         {true, true, true, false, false, false}},
        {{}, {}, {false, false, false, false, false, false}, {false, false, false, false, false, false}},
        // A seventh skill has no button.
        {{true, true, true, true, true, true, true}, {true, true, true, true, true, true, true},
         {true, true, true, true, true, true}, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        // The heroes are shared by all cases, so slots of the previous one have to go first.
        hero->m_skills.clear();
        enemy->m_skills.clear();
        for (size_t i = 0; i < c.left.size(); ++i)
        {
            // Slot i + 1 belongs to button i. A false in the table still creates the key, with a
            // null skill, which differs from having no key at all: for {true, false, true} the
            // third skill stays on button 2 and does not move up.
            hero->m_skills[static_cast<int>(i) + 1] = c.left[i] ? dataSkill(101) : SkillPtr();
        }
        for (size_t i = 0; i < c.right.size(); ++i)
        {
            enemy->m_skills[static_cast<int>(i) + 1] = c.right[i] ? dataSkill(201) : SkillPtr();
        }
        begin();
        show();
        for (int i = 0; i < BattleScene::SKILL_BUTTONS; ++i)
        {
            EXPECT_EQ(c.leftShown[i], layer->m_lSkill[i]->isVisible()) << "left " << i;
            EXPECT_EQ(c.rightShown[i], layer->m_rSkill[i]->isVisible()) << "right " << i;
            // The size test comes first so that c.left is not read past its end. A left button can
            // be picked as a target just when a real skill stands behind it.
            const bool leftSkill = i < static_cast<int>(c.left.size()) && c.left[i];
            EXPECT_EQ(leftSkill, layer->m_selectControl.findSelection(SELECTION_SKILL, 1, i) != nullptr) << i;
        }
        session().m_battle = battle;
    }
}

TEST_F(BattleLayerTest, EventsDuringThePreloadAreKeptAndPlayAfterTheFirstBoard)
{
    // Two colours are set but the event below carries red alone, so blue has to come through
    // unchanged.
    hero->m_mana[Role::MANA_RED] = 1;
    hero->m_mana[Role::MANA_BLUE] = 4;
    begin();
    // The pending scene has no parent yet, which confirms that the events below arrive while the
    // layer is off stage.
    ASSERT_EQ(nullptr, layer->getParent()->getParent());
    EV_ManaChange mana;
    mana.roleOid = hero->m_oid;
    mana.mana[Role::MANA_RED] = 6;
    deliver(mana);
    EV_Attack attack;
    attack.attackerOid = enemy->m_oid;
    attack.targetOid = hero->m_oid;
    deliver(attack);
    NTF_ChangeTurn turn;
    turn.roleOid = hero->m_oid;
    deliver(turn);
    // Applied at once, the rest held back behind the first board.
    EXPECT_EQ(6, hero->getCurrentMana(Role::MANA_RED));
    EXPECT_EQ(4, hero->getCurrentMana(Role::MANA_BLUE));
    EXPECT_EQ((std::vector<int>{NCT_INIT, NCT_ATTACK, NCT_CHANGETURN}), types(layer));

    show();
    // The mana change left no queue entry. The panel is filled from the hero's current mana on
    // entering, so the 6 shows together with the untouched 4.
    EXPECT_EQ("6", layer->m_mpLeft->getManaLabel(Role::MANA_RED)->getString());
    EXPECT_EQ("4", layer->m_mpLeft->getManaLabel(Role::MANA_BLUE)->getString());
    EXPECT_TRUE(types(layer).empty());
}

TEST_F(BattleLayerTest, EachServerEventQueuesAFreshCopy)
{
    begin();
    NTF_BBAnalysis analysis;
    // The smallest nested result, one list holding one entry. The copy is compared with ==, which
    // for shared pointers means the same objects in the same places.
    analysis.analysis = CCAnalysisPtrVrVr(1, CCAnalysisPtrVr(1, boost::make_shared<CCAnalysis>(AT_SWAP)));
    EV_Attack attack;
    attack.attackerOid = 7;
    attack.amount = 12;
    attack.targetHp = 30;
    EV_CreatureDie death;
    death.oid = 9;
    NTF_Sommon sommon;
    sommon.ownerOid = hero->m_oid;
    sommon.slot = 3;
    sommon.creature = boost::make_shared<Creature>();
    NTF_UseSkill cast;
    cast.casterOid = enemy->m_oid;
    cast.skillId = 201;
    NTF_AddEffect added;
    added.targetOid = 9;
    added.effectId = 200;
    NTF_RemoveEffect removed;
    removed.oid = 9;
    removed.effectId = 200;
    EV_PropertyChange property;
    property.oid = 9;
    property.name = "m_ad";
    property.value = "12";
    NTF_TrigerEffect fired;
    fired.oid = 9;
    fired.effectId = 200;
    NTF_ChangeTurn turn;
    turn.roleOid = enemy->m_oid;
    NTF_BattleEnd end;
    end.winnerOid = hero->m_oid;
    struct Case
    {
        GameEvent* event;
        emNventCacheType type;
        // Gets the queued entry and compares it with the event it came from. The lambdas capture
        // by reference, so the events above must outlive this table.
        std::function<bool(const CNventCache&)> copied;
    };
    const Case cases[] = {
        {&analysis, NCT_ANALYSIS,
         [&](const CNventCache& e) { return e.m_vtAnalysis == analysis.analysis; }},
        {&attack, NCT_ATTACK,
         [&](const CNventCache& e) {
             return e.m_pAttack.get() != &attack && e.m_pAttack->attackerOid == 7 && e.m_pAttack->amount == 12 &&
                    e.m_pAttack->targetHp == 30;
         }},
        {&death, NCT_CREATUREDIE,
         [&](const CNventCache& e) { return e.m_pCreatureDie.get() != &death && e.m_pCreatureDie->oid == 9; }},
        {&sommon, NCT_SOMMON,
         [&](const CNventCache& e) {
             // The copy is shallow: the event is a new object, yet its creature is the very one
             // the notice carried.
             return e.m_pSommon.get() != &sommon && e.m_pSommon->slot == 3 && e.m_pSommon->creature == sommon.creature;
         }},
        {&cast, NCT_USESKILL,
         [&](const CNventCache& e) { return e.m_pUseSkill.get() != &cast && e.m_pUseSkill->skillId == 201; }},
        {&added, NCT_ADDEFFECT,
         [&](const CNventCache& e) { return e.m_pAddEffect.get() != &added && e.m_pAddEffect->effectId == 200; }},
        {&removed, NCT_REMOVEEFFECT,
         [&](const CNventCache& e) { return e.m_pRemoveEffect.get() != &removed && e.m_pRemoveEffect->oid == 9; }},
        {&property, NCT_PROPERTYCHANGE,
         [&](const CNventCache& e) {
             return e.m_pPropertyChange.get() != &property && e.m_pPropertyChange->name == "m_ad" &&
                    e.m_pPropertyChange->value == "12";
         }},
        {&fired, NCT_TRIGEREFFECT,
         [&](const CNventCache& e) { return e.m_pTrigerEffect.get() != &fired && e.m_pTrigerEffect->oid == 9; }},
        {&turn, NCT_CHANGETURN,
         [&](const CNventCache& e) { return e.m_pChangeTurn->m_nRoleId == enemy->m_oid; }},
        {&end, NCT_BATTLEEND, [&](const CNventCache& e) { return e.m_nWinner == hero->m_oid; }},
    };
    for (const Case& c : cases)
    {
        deliver(*c.event);
        const std::vector<CNventCachePtr> queued = entries(layer);
        // The first board stays at the front off stage, so there must be at least two entries, and
        // the newest is at the back.
        ASSERT_LT(1u, queued.size());
        EXPECT_EQ(c.type, queued.back()->m_emType);
        EXPECT_TRUE(c.copied(*queued.back())) << c.type;
    }
    // Touches are switched on when the layer enters the stage, which this one has not done.
    EXPECT_FALSE(layer->isTouchEnabled());

    // The stone matches wait in their own list.
    EV_Eliminate match;
    match.roleOid = hero->m_oid;
    match.mana = 5;
    deliver(match);
    ASSERT_EQ(1u, layer->m_lsEliminate.size());
    EXPECT_EQ(5, layer->m_lsEliminate.front()->mana);
    // Eleven events and the first board make 12 entries. The stone match adds none.
    EXPECT_EQ(sizeof cases / sizeof cases[0] + 1, entries(layer).size());
}

TEST_F(BattleLayerTest, AfterAHeroDiedChangesOfTurnAreDroppedAndTheRestQueued)
{
    begin();
    EV_RoleDie died;
    died.oid = enemy->m_oid;
    deliver(died);
    // The flag is set on delivery, before anything is played, so it already applies to the events
    // that follow.
    EXPECT_TRUE(layer->m_bBattleEnd);
    NTF_ChangeTurn turn;
    turn.roleOid = hero->m_oid;
    deliver(turn);
    EV_Attack attack;
    deliver(attack);
    EV_CreatureDie death;
    deliver(death);
    NTF_BattleEnd end;
    end.winnerOid = hero->m_oid;
    deliver(end);
    // The death itself adds no entry and the turn is missing, while the attack, the creature's
    // death and the result keep their order and can still be played.
    EXPECT_EQ((std::vector<int>{NCT_INIT, NCT_ATTACK, NCT_CREATUREDIE, NCT_BATTLEEND}), types(layer));
}

TEST_F(BattleLayerTest, AManaChangeReplacesItsColoursAndRefreshesThatSide)
{
    enemy->m_skills[1] = dataSkill(201);
    enemy->m_mana[Role::MANA_RED] = 2;
    enemy->m_mana[Role::MANA_GREEN] = 7;
    begin();
    show();
    EV_ManaChange mana;
    mana.roleOid = enemy->m_oid;
    mana.mana[Role::MANA_RED] = 9;
    deliver(mana);
    EXPECT_EQ(9, enemy->getCurrentMana(Role::MANA_RED));
    // Green was not in the event, so it keeps its 7: an event replaces the colours it names and
    // does not clear the rest.
    EXPECT_EQ(7, enemy->getCurrentMana(Role::MANA_GREEN));
    EXPECT_EQ("9", layer->m_mpRight->getManaLabel(Role::MANA_RED)->getString());
    EXPECT_EQ("7", layer->m_mpRight->getManaLabel(Role::MANA_GREEN)->getString());
    // The other side's panel must not pick up the enemy's values.
    EXPECT_EQ("0", layer->m_mpLeft->getManaLabel(Role::MANA_RED)->getString());

    // A hero the battle does not hold: dropped, and play goes on.
    mana.roleOid = 999;
    mana.mana[Role::MANA_RED] = 1;
    deliver(mana);
    // The drop leaves a line in the log, and the enemy's red stays at 9 although the event carried
    // 1.
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("mana change of hero 999 not in the battle dropped"));
    EXPECT_EQ(9, enemy->getCurrentMana(Role::MANA_RED));
    EV_Attack attack;
    attack.attackerOid = enemy->m_oid;
    attack.targetOid = hero->m_oid;
    deliver(attack);
    // The attack is still queued because no frame has run since it was delivered. Its presence
    // shows that the dropped event did not stop later ones.
    EXPECT_EQ(std::vector<int>{NCT_ATTACK}, types(layer));
}

TEST_F(BattleLayerTest, TutorialWaitsForTheHeroToAffordItsClassSkill)
{
    struct Case
    {
        int step;
        int power;
        int party;
        int skillId;
        int red;
        int expected;
    };
    // Each refused row differs from an accepted one in a single value, so it names the condition
    // that failed. The first row passes with red 3 and blue 0 against costs of 3 and 3: reaching
    // one colour is enough.
    const Case cases[] = {
        {9, 0, 1, 101, 3, 10},  // one colour reached
        {9, 0, 1, 101, 2, 9},   // short of it
        {9, 1, 1, 101, 3, 9},   // a computer's hero
        {9, 0, 2, 101, 3, 9},   // not its class's skill
        {17, 0, 1, 102, 3, 18}, // the second skill step
        {17, 0, 1, 101, 3, 17}, // the first skill at the second step
        {10, 0, 1, 101, 3, 10}, // another step
    };
    // One battle serves all cases, so each case sets the step, power, party and skills again
    // before its event.
    begin();
    show();
    for (const Case& c : cases)
    {
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(c.step);
        hero->m_power = c.power;
        hero->m_party = c.party;
        hero->m_skills.clear();
        // Built by hand instead of from the data table, so the costs the cases rely on are fixed
        // here.
        SkillPtr skill = boost::make_shared<Skill>();
        skill->id = c.skillId;
        skill->m_costs[Role::MANA_RED] = 3;
        skill->m_costs[Role::MANA_BLUE] = 3;
        hero->m_skills[1] = skill;
        EV_ManaChange mana;
        mana.roleOid = hero->m_oid;
        mana.mana[Role::MANA_RED] = c.red;
        // Blue is sent as 0 because a colour left out of the event would keep its old value.
        mana.mana[Role::MANA_BLUE] = 0;
        deliver(mana);
        EXPECT_EQ(c.expected, Tutorial::getTutorialStep())
            << "step " << c.step << " power " << c.power << " party " << c.party << " skill " << c.skillId;
        if (Tutorial::current() != nullptr)
        {
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(BattleLayerTest, TargetRequestsWaitUnlessThePlayersHeroIsHosted)
{
    begin();
    show();
    NTF_SelectTarget request;
    request.kind = SELECTION_CREATURE;
    request.side = 2;
    request.roleOid = hero->m_oid;
    // No own hero: the player's hero in the battle decides.
    hero->m_hosting = true;
    deliver(request);
    // For a hosted hero the request is not opened at all; the type stays 0 and the player is asked
    // for nothing.
    EXPECT_EQ(0, layer->m_selectControl.getCurrentSelectType());
    EXPECT_FALSE(layer->m_selectControl.isWaiting());

    hero->m_hosting = false;
    deliver(request);
    // The same request goes through once hosting is off, so the flag is read on each request. Its
    // side 2 becomes team mask 2.
    EXPECT_EQ(SELECTION_CREATURE, layer->m_selectControl.getCurrentSelectType());
    EXPECT_EQ(2, layer->m_selectControl.getTeamMask());

    EV_ResetSelectControl reset;
    // This event goes through the session's own notify() as a shared object, not through the
    // server's entrance.
    session().notify(boost::make_shared<EV_ResetSelectControl>(reset));
    EXPECT_FALSE(layer->m_selectControl.isWaiting());
}

TEST_F(BattleLayerTest, LeavingTheStageLetsGoOfTheBattleAndTheEvents)
{
    session().m_localRole = hero;
    begin();
    // The hero points back at the battle with a plain pointer, which would dangle if it were kept
    // after the battle is gone.
    EXPECT_EQ(battle.get(), hero->m_battle);
    show();
    // The switch takes effect with the next frame; until then the layer is still on stage.
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    driver.frame();
    // The conditional keeps front() from being called on an empty list, as the new scene has no
    // children of its own.
    ASSERT_NE(layer, engine::Director::getInstance().getRunningScene()->getChildren().empty()
                         ? nullptr
                         : engine::Director::getInstance().getRunningScene()->getChildren().front());
    // The fixture still owns the battle, so these checks concern who let go of it, not whether it
    // was destroyed.
    EXPECT_FALSE(session().m_battle);
    EXPECT_EQ(nullptr, hero->m_battle);
    EXPECT_EQ(0u, layer->getChildrenCount());
    EXPECT_EQ(nullptr, layer->m_pCardInfo);
    EXPECT_FALSE(layer->isTouchEnabled());

    NTF_ChangeTurn turn;
    turn.roleOid = hero->m_oid;
    deliver(turn);
    EV_Eliminate match;
    deliver(match);
    // Both kinds of waiting list are checked: the turn would have entered the board's queue, the
    // match the layer's own list.
    EXPECT_TRUE(types(layer).empty());
    EXPECT_TRUE(layer->m_lsEliminate.empty());
}

TEST_F(BattleLayerTest, RemoveChildCallBackRemovesTheGivenNodeFromItsParent)
{
    begin();
    show();
    engine::Node* effect = engine::Node::create();
    layer->m_pBoard->addChild(effect);
    engine::Node* own = engine::Node::create();
    layer->addChild(own);
    // Counted after own was added. The effect belongs to the board, so removing it must leave this
    // number alone, while removing own lowers it by one.
    const unsigned int children = layer->getChildrenCount();
    // The node that ran the action is not the one removed.
    layer->removeChildCallBack(own, effect);
    EXPECT_EQ(nullptr, effect->getParent());
    EXPECT_EQ(layer, own->getParent());
    layer->removeChildCallBack(effect, own);
    EXPECT_EQ(children - 1, layer->getChildrenCount());
    // A null node is ignored; neither the layer passed as runner nor one of its children goes.
    layer->removeChildCallBack(layer, nullptr);
    EXPECT_EQ(children - 1, layer->getChildrenCount());
}

TEST_F(BattleLayerTest, ALayerDroppedOffStageTakesItsHandlersWithIt)
{
    {
        BattleScene* dropped = BattleScene::create();
        ASSERT_NE(nullptr, dropped);
    }
    // The layer was given to no parent, so nothing keeps it beyond this frame.
    driver.frame();
    // Would reach the freed layer if it had left a handler behind.
    NTF_ChangeTurn turn;
    deliver(turn);
    EV_ManaChange mana;
    deliver(mana);
    // Covers the session's own notify() too, since the layer listens there as well as to server
    // events.
    session().notify(boost::make_shared<EV_ResetSelectControl>());
    // There is no value left to compare: getting here without touching the freed layer is the
    // result.
    SUCCEED();
}

} // namespace
