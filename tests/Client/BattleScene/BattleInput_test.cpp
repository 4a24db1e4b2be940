/*
 * Drives a shown battle screen through taps, button presses and the back key, and checks which of
 * them reach the board, the skill popup or the outgoing requests. Set-up gives both heroes a
 * skill, shows the battle and adds a delegate behind the screen that counts touches nobody
 * claimed. Turns arrive as server notices through deliver(), input goes in through driver, and
 * where a request is expected a frame runs before the recorders picks, useSkills, hostings and
 * turnEnds are read. The tests also set fields of the layer directly to reach states such as an
 * ended battle or an awaited target.
 */
#include "BejeweledC.h"
#include "Client/BattleScene/BattleScreenFixture.h"
#include "CommonUI/ExitBox.h"
#include "NTF_ChangeTurn.h"
#include "SkillButton.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillDesc.h"

#include <gtest/gtest.h>

namespace
{

// Behind every screen: counts the touches nothing before it claimed.
class UnclaimedTouches : public engine::TouchDelegate
{
public:
    bool onTouchBegan(engine::Touch*, engine::TouchEvent*) override
    {
        // Returning false keeps the counter a pure observer: it notes the touch and leaves it
        // unclaimed.
        ++count;
        return false;
    }
    int count = 0;
};

// Smaller priority numbers are served first. The battle layer registers at 10, so at 1000 the
// counter hears a touch after the layer has had its chance to claim it.
const int kBehindTheScreens = 1000;

class BattleInputTest : public BattleScreenFixture
{
protected:
    // The skills go in before showBattle(), because the buttons are filled from the heroes when
    // the layer enters the stage. Slots count from 1 and buttons from 0, so m_skills[1] belongs to
    // button 0.
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        hero->m_skills[1] = dataSkill(201);
        enemy->m_skills[1] = dataSkill(101);
        showBattle();
        engine::TouchDispatcher::getInstance().addTargetedDelegate(&unclaimed, kBehindTheScreens,
                                                                   false);
    }

    // The dispatcher is a singleton and outlives the fixture, while the counter is a member of it.
    // It has to be unregistered here, or later tests would send touches to a destroyed object.
    void TearDown() override
    {
        engine::TouchDispatcher::getInstance().removeDelegate(&unclaimed);
        BattleScreenFixture::TearDown();
    }

    // The matrix is indexed row first, so gem(4, 1) reads m_mxBejeweled[1][4].
    CBejeweledC* gem(int x, int y) const { return layer->m_pBoard->m_mxBejeweled[y][x]; }
    void tapCell(int x, int y) { driver.tap(cellAt(x, y)); }
    void changeTurnTo(const RolePtr& role)
    {
        NTF_ChangeTurn turn;
        turn.roleOid = role->m_oid;
        deliver(turn);
    }

    UnclaimedTouches unclaimed;
};

// It is the hero's turn, when the same tap would select a stone, so the empty selection comes from
// m_bBattleEnd alone. The zero count shows the layer still claims the touch instead of letting it
// through.
TEST_F(BattleInputTest, AfterTheEndATouchIsClaimedAndStartsNoSwap)
{
    changeTurnTo(hero);
    layer->m_bBattleEnd = true;
    tapCell(2, 3);
    EXPECT_EQ(0, unclaimed.count);
    EXPECT_EQ(nullptr, layer->m_pBoard->m_pSelected);
}

// The same cell is tapped in both turns, so the turn is the one difference. During the enemy's
// turn the touch is swallowed without effect: the counter stays at 0 and no stone is selected.
TEST_F(BattleInputTest, TheBoardTakesTouchesOnlyWhileThePlayersMoveIsShown)
{
    changeTurnTo(enemy);
    ASSERT_EQ(enemy->m_oid, layer->m_nTurnRoleId);
    tapCell(2, 3);
    EXPECT_EQ(0, unclaimed.count);
    EXPECT_EQ(nullptr, layer->m_pBoard->m_pSelected);

    changeTurnTo(hero);
    ASSERT_EQ(hero->m_oid, layer->m_nTurnRoleId);
    tapCell(2, 3);
    EXPECT_EQ(0, unclaimed.count);
    EXPECT_EQ(gem(2, 3), layer->m_pBoard->m_pSelected);
}

TEST_F(BattleInputTest, WhileAStoneIsAwaitedTheBoardGetsAStonePick)
{
    changeTurnTo(hero);
    layer->m_selectControl.setSelectControl(SELECTION_STONE, 1, 1);
    // Read before the tap, so the expected id does not depend on what the board does with the
    // stone afterwards.
    const int picked = gem(4, 1)->m_nOID;
    tapCell(4, 1);
    driver.frame();
    ASSERT_EQ(1u, picks.seen.size());
    EXPECT_EQ(SELECTION_STONE, picks.seen[0].kind);
    EXPECT_EQ(picked, picks.seen[0].targetId);
    EXPECT_EQ(hero->m_oid, picks.seen[0].roleOid);
    // A pick, not the start of a swap; the control waits no more.
    EXPECT_EQ(nullptr, layer->m_pBoard->m_pSelected);
    EXPECT_FALSE(layer->m_selectControl.isWaiting());
}

TEST_F(BattleInputTest, StealingOpensTheEnemysSkillForUse)
{
    // Without the property the enemy's button only shows its skill.
    const struct
    {
        int steal;
        SkillDescOp operation;
    } cases[] = {{0, SKILL_DESC_VIEW}, {1, SKILL_DESC_USE}};
    for (const auto& c : cases)
    {
        // The flag is read when the button is pressed, so changing it on the shown battle is
        // enough. Button 0 on the right holds the enemy's slot 1, hence skill 101 in both cases.
        hero->m_skillSteal = c.steal;
        driver.tapNode(layer->m_rSkill[0]);
        ASSERT_NE(nullptr, layer->m_pSkillDesc) << c.steal;
        EXPECT_EQ(101, layer->m_pSkillDesc->getSkillId()) << c.steal;
        EXPECT_EQ(c.operation, layer->m_pSkillDesc->getOperation()) << c.steal;
        // Clears m_pSkillDesc, so the second round proves that the tap opened a popup and does not
        // find the first one.
        layer->onDescClosed();
        EXPECT_EQ(nullptr, layer->m_pSkillDesc);
    }
}

TEST_F(BattleInputTest, ThePopupsOkFollowsWhetherTheSkillCanBeCastNow)
{
    SkillPtr skill = hero->m_skills[1];
    layer->preUseSkill(skill);
    SkillDesc* popup = layer->m_pSkillDesc;
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(layer, popup->getParent());
    EXPECT_EQ(SKILL_DESC_USE, popup->getOperation());
    // The hero has too little mana for skill 201 here. View mode below enables OK all the same,
    // since there it merely closes the popup.
    EXPECT_FALSE(popup->getBtnOk()->isEnabled());

    // One popup, refilled.
    layer->viewSkill(skill);
    EXPECT_EQ(popup, layer->m_pSkillDesc);
    EXPECT_EQ(SKILL_DESC_VIEW, popup->getOperation());
    EXPECT_TRUE(popup->getBtnOk()->isEnabled());

    // Writing m_mana directly raises no event, so preUseSkill() runs again to refill the popup.
    // Four red is enough for skill 201.
    hero->m_mana[Role::MANA_RED] = 4;
    layer->preUseSkill(skill);
    EXPECT_TRUE(popup->getBtnOk()->isEnabled());
}

TEST_F(BattleInputTest, OkInUseModeSendsOneUseOfThePopupsSkillAndCloses)
{
    hero->m_mana[Role::MANA_RED] = 4;
    SkillPtr skill = hero->m_skills[1];
    layer->preUseSkill(skill);
    ASSERT_NE(nullptr, layer->m_pSkillDesc);
    driver.tapNode(layer->m_pSkillDesc->getBtnOk());
    driver.frame();
    ASSERT_EQ(1u, useSkills.seen.size());
    EXPECT_EQ(201, useSkills.seen[0].skillId);
    EXPECT_EQ(hero->m_oid, useSkills.seen[0].roleOid);
    EXPECT_EQ(nullptr, layer->m_pSkillDesc);

    // Without a popup nothing more is sent.
    layer->onDescOk(201, SKILL_DESC_USE);
    driver.frame();
    EXPECT_EQ(1u, useSkills.seen.size());
}

TEST_F(BattleInputTest, ClosingThePopupResetsAPendingTarget)
{
    SkillPtr skill = hero->m_skills[1];
    layer->preUseSkill(skill);
    // Set after the popup opened, so that closing it is what clears the waiting target.
    layer->m_selectControl.setSelectControl(SELECTION_CREATURE, 2, 1);
    ASSERT_TRUE(layer->m_selectControl.isWaiting());
    driver.tapNode(layer->m_pSkillDesc->getBtnClose());
    EXPECT_FALSE(layer->m_selectControl.isWaiting());
    EXPECT_EQ(nullptr, layer->m_pSkillDesc);
    EXPECT_TRUE(useSkills.seen.empty());

    // OK in view mode closes as well.
    layer->viewSkill(skill);
    layer->m_selectControl.setSelectControl(SELECTION_CREATURE, 2, 1);
    driver.tapNode(layer->m_pSkillDesc->getBtnOk());
    EXPECT_FALSE(layer->m_selectControl.isWaiting());
    EXPECT_EQ(nullptr, layer->m_pSkillDesc);
    driver.frame();
    EXPECT_TRUE(useSkills.seen.empty());
}

TEST_F(BattleInputTest, EachHostingPressSendsAndFlipsTheFlag)
{
    driver.tapNode(layer->m_btnHosting);
    // The flag is checked before any frame runs: the client flips it on the press itself, without
    // waiting for an answer. Both requests are read together afterwards.
    EXPECT_TRUE(hero->m_hosting);
    driver.tapNode(layer->m_btnHosting);
    EXPECT_FALSE(hero->m_hosting);
    driver.frame();
    ASSERT_EQ(2u, hostings.seen.size());
    EXPECT_EQ(hero->m_oid, hostings.seen[0].roleOid);
    EXPECT_EQ(hero->m_oid, hostings.seen[1].roleOid);
}

TEST_F(BattleInputTest, TheCountdownEndsOnlyThePlayersOwnMoveOnce)
{
    const struct
    {
        RolePtr turn;
        size_t requests;
    } cases[] = {{enemy, 0}, {hero, 1}};
    for (const auto& c : cases)
    {
        // Drops requests of the previous case, so the counts below belong to this turn alone.
        turnEnds.seen.clear();
        layer->runChangeTurn(c.turn->m_oid);
        EXPECT_FLOAT_EQ(30.0f, layer->m_fCountdown);
        layer->TimeUpdate(0.2f);
        EXPECT_EQ("29", layer->m_roundTimeLB->getString());
        // Steps of 0.2 from 30 pass 0.4 and reach about 0.2. The limit of 0.3 lies midway between
        // them, so accumulated float error cannot end the loop a step early or late.
        while (layer->m_fCountdown > 0.3f)
        {
            layer->TimeUpdate(0.2f);
        }
        // The last second shows 0; the update that crosses zero sends.
        EXPECT_EQ("0", layer->m_roundTimeLB->getString());
        driver.frame();
        EXPECT_TRUE(turnEnds.seen.empty());
        layer->TimeUpdate(0.2f);
        // The first of these two updates lands at about 0, possibly a hair above it through
        // rounding; the second surely goes below. The third, after the check, shows that a
        // countdown already past zero does not send again.
        layer->TimeUpdate(0.2f);
        EXPECT_LE(layer->m_fCountdown, 0.0f);
        layer->TimeUpdate(0.2f);
        driver.frame();
        EXPECT_EQ("0", layer->m_roundTimeLB->getString());
        ASSERT_EQ(c.requests, turnEnds.seen.size());
        if (c.requests > 0)
        {
            EXPECT_EQ(1, turnEnds.seen[0].side);
        }
    }
}

TEST_F(BattleInputTest, TheBackKeyAsksToLeave)
{
    // The current box is static state, so a box left open earlier would make the last check pass
    // without the key doing anything.
    ASSERT_EQ(nullptr, ExitBox::current());
    driver.backKey();
    EXPECT_NE(nullptr, ExitBox::current());
}

} // namespace
