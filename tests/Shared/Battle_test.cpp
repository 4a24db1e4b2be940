/*
 * Checks how a battle is set up, passes turns and rounds between its two sides, and takes back its
 * changes when it ends. The fixture tests add roles to the two teams, call initBattle to settle
 * the first side and make a role current, then drive moves by hand, through board analysis or by
 * ticking the move timer. The notices collected by the recording controllers, mostly read as role
 * ids through turns(), show who was given the turn. Role ids start at 1 and follow the order of
 * adding, which is also the turn order inside a side. The gem tests put their own row into the
 * shared resource table for the length of a test.
 */
#include "Battle.h"
#include "BattleEventListener.h"
#include "CBejeweledBoardS.h"
#include "Creature.h"
#include "EVF_BattleEvent.h"
#include "EV_RoleDie.h"
#include "Equipment.h"
#include "GameRes.h"
#include "Item.h"
#include "NTF_ChangeTurn.h"
#include "NTF_Sommon.h"
#include "Role.h"
#include "SkillAction.h"
#include "SkillEffect.h"
#include "Team.h"
#include "UseSkillCmd.h"
#include "support/BattleTestKit.h"
#include "support/RecordingAction.h"
#include "support/ScopedGameData.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{

TEST_F(BattleFixture, NewBattleStartsFromAResetState)
{
    EXPECT_EQ(5, battle->m_id);
    EXPECT_EQ(1, battle->m_creatorPid);
    EXPECT_EQ(1, battle->m_round);
    EXPECT_EQ(1, battle->m_curSide);
    EXPECT_EQ(0, battle->m_curRoleIndex);
    EXPECT_FALSE(battle->m_running);
    EXPECT_FALSE(battle->m_ended);
    // 0 stands for "not decided yet"; checkFirstTeam later fills in 1 or 2 and keeps that answer.
    EXPECT_EQ(0, battle->m_firstSide);
    EXPECT_FLOAT_EQ(35.0f, battle->m_timer);
    EXPECT_EQ(nullptr, battle->m_listener);
    EXPECT_FALSE(battle->m_pendingCmd);
    EXPECT_TRUE(battle->m_gemActions.empty());
    int tid[BB_SIZE_Y][BB_SIZE_X];
    battle->getBoard().getTIDMatrix(tid);
    EXPECT_EQ(0, tid[0][0]);
}

TEST_F(BattleFixture, AddRoleNumbersRolesAndLinksThemToTheBattle)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    RolePtr stray(new Role);
    // Side 3 has no team, yet the role still gets an id and the battle pointer; it just joins
    // neither side. The null role after it is ignored and takes no id, so the generator's next
    // value is 4.
    battle->addRole(3, stray);
    battle->addRole(1, RolePtr());

    EXPECT_EQ(1, a->m_oid);
    EXPECT_EQ(2, b->m_oid);
    EXPECT_EQ(3, stray->m_oid);
    EXPECT_EQ(1, a->m_side);
    EXPECT_EQ(2, b->m_side);
    EXPECT_EQ(battle.get(), stray->m_battle);
    EXPECT_EQ(1, battle->m_team1->getRoleCount());
    EXPECT_EQ(1, battle->m_team2->getRoleCount());
    EXPECT_EQ(4, battle->m_idge.nextInt());
}

TEST_F(BattleFixture, LookupsSearchSideOneFirstAndGiveNothingForStrangers)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    CreaturePtr wolf(new Creature);
    wolf->m_oid = 9;
    // Joining through the team bypasses Battle::sommon. Id 9 now belongs to side 2 as a creature,
    // not as a role, so findRole(9) finds nothing while getEnemyTeam(9) gives side 1.
    battle->m_team2->sommon(wolf, b.get(), 0);

    EXPECT_EQ(a, battle->findRole(1));
    EXPECT_EQ(b, battle->findRole(2));
    EXPECT_FALSE(battle->findRole(9));
    EXPECT_EQ(b, battle->findPlayerRole(2));
    EXPECT_FALSE(battle->findPlayerRole(3));
    EXPECT_EQ(wolf, battle->findCreature(9, false));

    EXPECT_EQ(battle->m_team1, battle->getEnemyTeam(9));
    EXPECT_EQ(battle->m_team2, battle->getEnemyTeam(1));
    EXPECT_EQ(a, battle->getEnemyRole(9, 0));
    EXPECT_EQ(b, battle->getEnemyRole(1, 0));
    EXPECT_FALSE(battle->getEnemyRole(1, 1));
    EXPECT_FALSE(battle->getEnemyTeam(42));
    EXPECT_FALSE(battle->getEnemyRole(42, 0));

    // Death hides the wolf from findCreature when the flag is false, but its id still resolves to
    // its side, so getEnemyTeam keeps working for a dead creature.
    wolf->m_hp = 0;
    EXPECT_FALSE(battle->findCreature(9, false));
    EXPECT_EQ(battle->m_team1, battle->getEnemyTeam(9));

    EXPECT_FALSE(battle->getTeam(0));
    EXPECT_FALSE(battle->getTeam(3));
    // A side other than 1 or 2, or an index past the last role, gives a null pointer rather than a
    // failure, so callers have to test what they get.
    battle->m_curSide = 3;
    EXPECT_FALSE(battle->getCurrentTeam());
    EXPECT_FALSE(battle->getCurrentRole());
    battle->m_curSide = 1;
    battle->m_curRoleIndex = 1;
    EXPECT_FALSE(battle->getCurrentRole());
}

TEST_F(BattleFixture, FirstSideIsTheHigherBattlePoint)
{
    // Levels stand in for battle points here, as the roles are otherwise alike. The last row shows
    // that one level of difference, 2 against 3, is enough.
    const struct
    {
        int level1;
        int level2;
        int first;
    } cases[] = {{5, 1, 1}, {1, 5, 2}, {2, 3, 2}};
    for (const auto& c : cases)
    {
        Battle b(1, 1);
        b.m_team1.reset(new Team(1));
        b.m_team2.reset(new Team(2));
        RolePtr r1(new Role);
        RolePtr r2(new Role);
        r1->m_level = c.level1;
        r2->m_level = c.level2;
        b.addRole(1, r1);
        b.addRole(2, r2);
        EXPECT_EQ(c.first, b.checkFirstTeam()) << c.level1 << " " << c.level2;
        // Swapping the levels would reverse the outcome if it were worked out again. The same
        // answer shows that the choice made by the first call is kept in m_firstSide.
        r1->m_level = c.level2;
        r2->m_level = c.level1;
        EXPECT_EQ(c.first, b.checkFirstTeam()) << "decided once";
        EXPECT_EQ(c.first, b.m_firstSide);
    }
}

TEST_F(BattleFixture, EqualBattlePointsDrawTheFirstSideOnce)
{
    for (long draw : {0L, 1L, 6L, 7L})
    {
        random->m_draws = 0;
        Battle b(1, 1);
        b.m_team1.reset(new Team(1));
        b.m_team2.reset(new Team(2));
        b.addRole(1, RolePtr(new Role));
        b.addRole(2, RolePtr(new Role));
        // The second scripted value has the other parity, so a second draw would flip the side.
        // With 7 the first call gives 7 % 2 + 1 = 2, while another draw would read 0 and give side
        // 1. The draw count of 1 confirms that the tie is broken once.
        random->m_script = {draw, 1 - draw % 2};
        int first = b.checkFirstTeam();
        EXPECT_EQ(static_cast<int>(draw % 2) + 1, first) << draw;
        EXPECT_EQ(first, b.checkFirstTeam());
        EXPECT_EQ(1, random->m_draws);
    }
}

TEST_F(BattleFixture, InitBattleMakesTheFirstSideCurrentAndRuns)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    // The higher level gives side 2 the start, although side 1 was filled first, so the result
    // can't come from the order of adding.
    b->m_level = 10;
    battle->initBattle();
    EXPECT_EQ(2, battle->m_firstSide);
    EXPECT_EQ(2, battle->m_curSide);
    EXPECT_EQ(0, battle->m_curRoleIndex);
    EXPECT_TRUE(battle->m_running);
    EXPECT_EQ(b, battle->getCurrentRole());
    EXPECT_TRUE(battle->m_gemActions.empty());
}

TEST_F(BattleFixture, TurnPassesToTheNextRoleOfTheSameSide)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(1);
    b->m_playerId = 7;
    addRole(2);
    battle->initBattle();
    ASSERT_EQ(a, battle->getCurrentRole());

    // A nearly spent timer makes the reset visible: without it the next role would inherit the 3
    // seconds that are left.
    battle->m_timer = 3.0f;
    move();
    EXPECT_TRUE(a->m_moved);
    EXPECT_EQ(b, battle->getCurrentRole());
    EXPECT_FLOAT_EQ(35.0f, battle->m_timer);
    std::vector<NTF_ChangeTurnPtr> seen = controllers.back().eventsOf<NTF_ChangeTurn>();
    ASSERT_EQ(1u, seen.size());
    // The notice carries both the id of the role whose turn it is and the id of the player who
    // controls it, here 2 and 7.
    EXPECT_EQ(2, seen[0]->roleOid);
    EXPECT_EQ(7, seen[0]->controllerPid);
}

TEST_F(BattleFixture, ARoleWithAnExtraMoveKeepsTheTurn)
{
    RolePtr a = addRole(1);
    addRole(1);
    addRole(2);
    battle->initBattle();
    battle->moveBegin();
    // moveEnd looks at m_moved to decide whether the turn passes. With the flag cleared between
    // moveBegin and moveEnd the same role goes on with a full timer, and no change of turn is
    // announced, since the role did not change.
    a->m_moved = false; // the board results granted another move
    battle->m_timer = 3.0f;
    battle->moveEnd();
    EXPECT_EQ(a, battle->getCurrentRole());
    EXPECT_FLOAT_EQ(35.0f, battle->m_timer);
    EXPECT_TRUE(turns().empty());
}

TEST_F(BattleFixture, ADeadRoleKeepsTheTurn)
{
    RolePtr a = addRole(1);
    addRole(1);
    addRole(2);
    battle->initBattle();
    battle->moveBegin();
    // The role dies during its own move. moveEnd then leaves the turn where it is instead of
    // looking for the next role on the side.
    a->m_hp = 0;
    battle->moveEnd();
    EXPECT_EQ(a, battle->getCurrentRole());
    EXPECT_TRUE(turns().empty());
}

TEST_F(BattleFixture, ARoleThatCannotActLosesItsMoveWithoutANotice)
{
    RolePtr a = addRole(1);
    RolePtr stunned = addRole(1);
    RolePtr disabled = addRole(1);
    RolePtr c = addRole(1);
    addRole(2);
    stunned->m_isStun = 1;
    // A nonzero m_attackable keeps a role from acting, just as a stun does, so the name reads the
    // opposite way round.
    disabled->m_attackable = 1;
    battle->initBattle();
    move();
    // Passed-over roles are marked as moved, so the search does not come back to them in this
    // round. The controllers hear just about role 4, the one that can act, and not about 2 and 3.
    EXPECT_TRUE(stunned->m_moved);
    EXPECT_TRUE(disabled->m_moved);
    EXPECT_EQ(c, battle->getCurrentRole());
    EXPECT_EQ(std::vector<int>({c->m_oid}), turns());
}

TEST_F(BattleFixture, AnEmptyAnalysisKeepsTheTurnWithAFreshTimer)
{
    RolePtr a = addRole(1);
    addRole(1);
    addRole(2);
    battle->initBattle();
    CCAnalysisRequest request;
    battle->runAnalysis(1, request);
    battle->m_timer = 2.0f;
    // An analysis without a single step means that the board did not change. The move then does
    // not count: the role stays unmoved and current, and its timer starts afresh.
    CCAnalysisPtrVrVr steps;
    battle->endAnalysisS(1, steps);
    EXPECT_FALSE(a->m_moved);
    EXPECT_EQ(a, battle->getCurrentRole());
    EXPECT_FLOAT_EQ(35.0f, battle->m_timer);
    EXPECT_TRUE(turns().empty());
}

// Builds the result of one board move as a single step: a swap, the removal of three gems side by
// side at x 0 to 2, the fall of the gems above and the refill. The tests that use it expect 3 red
// mana from it, one for each gem removed.
CCAnalysisPtrVrVr redRunOfThree()
{
    CCAnalysisPtr eliminate(new CCAnalysis(AT_ELIMINATE));
    CCXYZTOPtrVr run;
    for (int x = 0; x < 3; ++x)
        run.push_back(CCXYZTOPtr(new CCXYZTO(x, 0, 0, 8, 100 + x)));
    eliminate->m_Eliminate.push_back(run);
    CCAnalysisPtrVrVr steps(1);
    steps[0].push_back(CCAnalysisPtr(new CCAnalysis(AT_SWAP)));
    steps[0].push_back(eliminate);
    steps[0].push_back(CCAnalysisPtr(new CCAnalysis(AT_DOWN)));
    steps[0].push_back(CCAnalysisPtr(new CCAnalysis(AT_REDEAL)));
    return steps;
}

TEST_F(BattleFixture, AnAnalysedMoveGivesTheCurrentRoleItsManaAndEndsTheMove)
{
    random->m_script = {99, 99, 99, 99};
    RolePtr a = addRole(1);
    RolePtr b = addRole(1);
    addRole(2);
    battle->initBattle();
    CCAnalysisRequest request;
    battle->runAnalysis(1, request);
    CCAnalysisPtrVrVr steps = redRunOfThree();
    battle->endAnalysisS(1, steps);
    // The mana goes to the role that was current during the analysis. It has to be credited before
    // the move ends, because ending the move makes b current.
    EXPECT_EQ(3, a->getCurrentMana(Role::MANA_RED));
    EXPECT_EQ(0, b->getCurrentMana(Role::MANA_RED));
    EXPECT_EQ(b, battle->getCurrentRole());
}

TEST_F(BattleFixture, WhileACommandWaitsForItsTargetTheMoveDoesNotEnd)
{
    random->m_script = {99, 99, 99, 99};
    RolePtr a = addRole(1);
    addRole(1);
    addRole(2);
    battle->initBattle();
    // A pending command stands for a skill that still needs a target. endAnalysisS hands out the
    // mana as usual but then leaves the move open.
    battle->m_pendingCmd.reset(new IdleCmd);
    CCAnalysisRequest request;
    battle->runAnalysis(1, request);
    battle->m_timer = 2.0f;
    CCAnalysisPtrVrVr steps = redRunOfThree();
    battle->endAnalysisS(1, steps);
    EXPECT_EQ(3, a->getCurrentMana(Role::MANA_RED));
    EXPECT_EQ(a, battle->getCurrentRole());
    // The timer is not refreshed either, so choosing a target uses up the same 35 seconds as the
    // rest of the move.
    EXPECT_FLOAT_EQ(2.0f, battle->m_timer);

    // Once the target is chosen (or the cast cancelled) the move ends.
    battle->m_pendingCmd.reset();
    battle->moveEnd();
    EXPECT_EQ(2, battle->getCurrentRole()->m_oid);
}

TEST_F(BattleFixture, TheTimerForcesTheMoveAfterThirtyFiveSecondsOfFrames)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(1);
    addRole(2);
    battle->initBattle();
    // 2187 frames of 16 ms are 34.992 seconds, which leaves 8 ms on the timer. One more frame
    // brings the total to 35.008 seconds and forces the move. The 8 ms of overshoot are not taken
    // from the next role, whose timer starts at exactly 35.
    for (int frame = 0; frame < 2187; ++frame)
        battle->tick(16);
    EXPECT_EQ(a, battle->getCurrentRole());
    EXPECT_FALSE(a->m_moved);
    EXPECT_GT(battle->m_timer, 0.0f);

    battle->tick(16);
    EXPECT_TRUE(a->m_moved);
    EXPECT_EQ(b, battle->getCurrentRole());
    EXPECT_FLOAT_EQ(35.0f, battle->m_timer);
    EXPECT_EQ(std::vector<int>({b->m_oid}), turns());
}

TEST_F(BattleFixture, TheTimerRunsOnlyInARunningBattle)
{
    RolePtr a = addRole(1);
    addRole(1);
    addRole(2);
    // 40 seconds in one tick would force a move in a running battle. Before initBattle the timer
    // does not count down at all.
    battle->tick(40000);
    EXPECT_FLOAT_EQ(35.0f, battle->m_timer);
    EXPECT_FALSE(a->m_moved);

    // Without a current role the move cannot be forced; the timer then rests.
    battle->initBattle();
    // Index 5 is past the three roles, so there is no current role. The timer runs out once and
    // stays at or below zero, and further ticks neither restart it nor announce a turn.
    battle->m_curRoleIndex = 5;
    battle->tick(40000);
    EXPECT_LE(battle->m_timer, 0.0f);
    battle->tick(16);
    EXPECT_LE(battle->m_timer, 0.0f);
    EXPECT_TRUE(turns().empty());
}

TEST_F(BattleFixture, AForcedMoveDropsTheCommandWaitingForItsTarget)
{
    addRole(1);
    RolePtr b = addRole(1);
    RolePtr c = addRole(1);
    addRole(2);
    battle->initBattle();
    // The waiting command belongs to the role whose time runs out. If it outlived the forced move,
    // the next role's endAnalysisS would find it and leave that role's move open.
    battle->m_pendingCmd.reset(new IdleCmd);
    battle->tick(35000);
    EXPECT_FALSE(battle->m_pendingCmd);
    EXPECT_EQ(b, battle->getCurrentRole());

    // The next hero's analysed moves end as usual.
    CCAnalysisRequest request;
    battle->runAnalysis(1, request);
    CCAnalysisPtrVrVr steps(1);
    steps[0].push_back(CCAnalysisPtr(new CCAnalysis(AT_SWAP)));
    battle->endAnalysisS(1, steps);
    EXPECT_TRUE(b->m_moved);
    EXPECT_EQ(c, battle->getCurrentRole());
}

TEST_F(BattleFixture, PostEventGoesToTheListenerWrappedWithTheBattleId)
{
    addRole(1);
    GameEventPtr died(new EV_RoleDie);
    // Posting without a listener must do nothing and must not store the event for later: the
    // listener registered next receives one event, not two.
    battle->postEvent(died);
    RecordingListener listener;
    battle->registEventHandle(&listener);
    battle->postEvent(died);
    ASSERT_EQ(1u, listener.events.size());
    EXPECT_EQ(died, listener.events[0]);
    EXPECT_EQ(5, listener.battleIds[0]);
    // Posted events go to the listener alone; the players' controllers are not told directly.
    EXPECT_TRUE(controllers.front().m_events.empty());
}

TEST_F(BattleFixture, SummonPreparesTheCreatureAndAnnouncesIt)
{
    RolePtr hero = addRole(2);
    addRole(1);
    // The creature takes its owner's action points, so the value 12 is set to be recognised on the
    // wolf below.
    hero->m_ap = 12;
    CreaturePtr wolf(new Creature);
    wolf->m_oid = battle->m_idge.nextInt();
    // Power, rank and star are raw values that sommon turns into fighting values: power 3 becomes
    // level 3, and star 1 is raised to rank 2. Hit points are then filled to the computed maximum,
    // which is above the base of 50, whatever m_hp held before.
    wolf->m_power = 3;
    wolf->m_rank = 2;
    wolf->m_star = 1;
    wolf->m_maxHp = 50;
    wolf->m_hp = 1;

    EXPECT_TRUE(battle->sommon(wolf, hero.get(), 2));
    EXPECT_EQ(battle.get(), wolf->m_battle);
    EXPECT_EQ(3, wolf->m_level);
    EXPECT_EQ(2, wolf->m_star);
    EXPECT_EQ(wolf->getMaxHp(), wolf->m_hp);
    EXPECT_GT(wolf->m_hp, 50);
    EXPECT_EQ(12, wolf->m_ap);
    EXPECT_EQ(2, wolf->m_side);
    EXPECT_EQ(wolf, battle->m_team2->getCreatureByIndex(2));
    // Both sides have to learn about the new creature, so each controller gets exactly one notice
    // with owner, slot and creature.
    for (const RecordingController& player : controllers)
    {
        std::vector<NTF_SommonPtr> seen = player.eventsOf<NTF_Sommon>();
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(hero->m_oid, seen[0]->ownerOid);
        EXPECT_EQ(2, seen[0]->slot);
        EXPECT_EQ(wolf, seen[0]->creature);
    }

    // A higher star stays.
    CreaturePtr bear(new Creature);
    bear->m_star = 4;
    bear->m_rank = 2;
    EXPECT_TRUE(battle->sommon(bear, hero.get(), 3));
    EXPECT_EQ(4, bear->m_star);
}

TEST_F(BattleFixture, RefusedSummonsAnnounceNothing)
{
    RolePtr hero = addRole(1);
    CreaturePtr wolf(new Creature);
    EXPECT_TRUE(battle->sommon(wolf, hero.get(), 0));
    // Drops the notice of the accepted summon, so that whatever is found at the end would come
    // from the refused ones.
    controllers.front().m_events.clear();

    // The refusals in order: slot 0 is taken, slots 4 and -1 are out of range, the creature is
    // null, the owner is null, and the owner stands on no side. The final count of 1 shows that
    // the first wolf was neither replaced nor joined by another.
    EXPECT_FALSE(battle->sommon(CreaturePtr(new Creature), hero.get(), 0));
    EXPECT_FALSE(battle->sommon(CreaturePtr(new Creature), hero.get(), 4));
    EXPECT_FALSE(battle->sommon(CreaturePtr(new Creature), hero.get(), -1));
    EXPECT_FALSE(battle->sommon(CreaturePtr(), hero.get(), 1));
    EXPECT_FALSE(battle->sommon(CreaturePtr(new Creature), 0, 1));
    Role sideless;
    EXPECT_FALSE(battle->sommon(CreaturePtr(new Creature), &sideless, 1));
    EXPECT_TRUE(controllers.front().m_events.empty());
    EXPECT_EQ(1, battle->m_team1->getCreatureCount());
}

TEST_F(BattleFixture, EndBattleEmptiesTheSidesAndStopsTheRounds)
{
    addRole(1);
    addRole(2);
    battle->initBattle();
    battle->endBattle();
    EXPECT_TRUE(battle->m_ended);
    EXPECT_EQ(0, battle->m_team1->getRoleCount());
    EXPECT_EQ(0, battle->m_team2->getRoleCount());
    // Late calls are harmless once m_ended is set: the round stays at 1, and moveEnd announces no
    // turn although both teams are empty.
    battle->nextRound();
    EXPECT_EQ(1, battle->m_round);
    battle->moveEnd();
    EXPECT_TRUE(turns().empty());
}

TEST_F(BattleFixture, RebindPointsEveryFighterAtThisBattle)
{
    Battle copy;
    copy.m_team1.reset(new Team(1));
    RolePtr hero(new Role);
    // The hero and the creature are put straight into the team, not through Battle::addRole or
    // sommon, which would set m_battle themselves. That leaves it to rebindBattle to set both
    // pointers.
    copy.m_team1->addRole(hero);
    CreaturePtr wolf(new Creature);
    copy.m_team1->m_creatures[0] = wolf;
    copy.rebindBattle();
    EXPECT_EQ(&copy, hero->m_battle);
    EXPECT_EQ(&copy, wolf->m_battle);
}

TEST_F(BattleFixture, ClientSideAnalysisAcceptsOrdinarySteps)
{
    for (emAnalysisType kind : {AT_SWAP, AT_ELIMINATE, AT_EXPLODE, AT_DOWN, AT_CHANGE})
    {
        CCAnalysisPtr step(new CCAnalysis(kind));
        battle->endAnalysisC(1, step);
    }
    EXPECT_TRUE(turns().empty());
}

TEST_F(BattleFixture, InvariantFailures)
{
    // No role has been added, so there is no current role to begin a move for. EXPECT_DEATH runs
    // its statement in a child process, so the battle here is still usable for the checks that
    // follow.
    EXPECT_DEATH(battle->moveBegin(), "false");
    addRole(1);
    CCAnalysisPtrVrVr steps(1);
    // The two ends of an analysis refuse different step kinds here: endAnalysisS stops on
    // AT_ELIMINATE_EXPLODE and endAnalysisC on AT_REMOVE.
    steps[0].push_back(CCAnalysisPtr(new CCAnalysis(AT_ELIMINATE_EXPLODE)));
    EXPECT_DEATH(battle->endAnalysisS(1, steps), "false");
    CCAnalysisPtr removal(new CCAnalysis(AT_REMOVE));
    EXPECT_DEATH(battle->endAnalysisC(1, removal), "false");
}

TEST_F(BattleFixture, SkillCommandWhoseHeroIsGoneCastsNothing)
{
    addRole(1);
    UseSkillCmd cmd(0);
    EXPECT_EQ("skill", cmd.getType());
    // No role has id 42. The command looks its hero up when it is executed, so a hero that left in
    // the meantime makes it return false, as does a null battle.
    cmd.m_roleId = 42;
    cmd.m_skillId = 1;
    EXPECT_FALSE(cmd.excute(battle.get(), 0, 0));
    EXPECT_FALSE(cmd.excute(0, 0, 0));
    EXPECT_TRUE(controllers.front().m_events.empty());
}

// Gem effects, with a gem-effect row of recording actions.
struct GemEffects : BattleFixture
{
    // The list of recorded runs is shared by the tests, so it is emptied first. The row has two
    // levels, reached at totals of 10 and 30; the upper one holds two actions, so that order and
    // count can be checked.
    GemEffects()
    {
        RecordingAction::runs().clear();
        TiXmlElement* row = parseElement(doc, "<gemEffect id='9001'><levels>"
                                              "<level attr='10'><Active><TestRecord tag='low'/>"
                                              "</Active></level>"
                                              "<level attr='30'><Active><TestRecord tag='high1'/>"
                                              "<TestRecord tag='high2'/></Active></level>"
                                              "</levels></gemEffect>");
        GameRes::s_gemEffectRes[9001] = row;
    }
    // The table is global and holds a plain pointer into doc. This body runs before the members
    // are destroyed, so the entry is gone before its XML is.
    ~GemEffects() { GameRes::s_gemEffectRes.erase(9001); }

    // Sets a gem worth value of effect 9001 into a slot of a part of the hero.
    void wear(const RolePtr& hero, int part, int slot, int value)
    {
        // Taken by reference, so a new piece is stored on the hero itself. A second call for the
        // same part reuses the piece and fills another slot.
        EquipmentPtr& piece = hero->m_equipments[part];
        if (!piece)
        {
            piece.reset(new Equipment);
            piece->part = part;
        }
        ItemPtr gem(new Item);
        gem->m_gemEffects[9001] = value;
        piece->m_gems[slot] = gem;
    }

    // Gives the tags of the applied or of the undone runs, in the order in which they ran.
    std::vector<std::string> tags(bool undo) const
    {
        std::vector<std::string> found;
        for (const ActionRun& run : RecordingAction::runs())
        {
            if (run.undo == undo)
                found.push_back(run.tag);
        }
        return found;
    }

    TiXmlDocument doc;
};

TEST_F(GemEffects, TheHighestLevelThatTheTotalReachesApplies)
{
    // Gem values of one effect are added up over the pieces, and just the highest level reached
    // applies. 20 + 9 = 29 stays on the lower level, while 10 + 10 + 10 = 30 reaches the upper
    // one, which replaces the lower instead of adding to it. Two times INT_MAX does not fit into
    // an int, yet it must still count as a high total.
    const struct
    {
        std::vector<int> gems;
        std::vector<std::string> applied;
    } cases[] = {
        {{9}, {}},
        {{10}, {"low"}},
        {{20, 9}, {"low"}},
        {{10, 10, 10}, {"high1", "high2"}},
        {{100}, {"high1", "high2"}},
        {{INT_MAX, INT_MAX}, {"high1", "high2"}},
    };
    for (const auto& c : cases)
    {
        RecordingAction::runs().clear();
        Battle b(1, 1);
        b.m_team1.reset(new Team(1));
        b.m_team2.reset(new Team(2));
        RolePtr hero(new Role);
        b.addRole(1, hero);
        b.addRole(2, RolePtr(new Role));
        for (size_t i = 0; i < c.gems.size(); ++i)
            wear(hero, static_cast<int>(i), static_cast<int>(i), c.gems[i]);
        b.initBattle();
        EXPECT_EQ(c.applied, tags(false)) << c.gems.size();
        // One entry is kept per applied action, as the end of the battle needs them for the undo.
        EXPECT_EQ(c.applied.size(), b.m_gemActions.size());
    }
}

TEST_F(GemEffects, ActionsRunOnTheHeroAndAreUndoneOnceAtTheEnd)
{
    RolePtr hero = addRole(1);
    RolePtr other = addRole(2);
    // The hero's two pieces give 15 + 15 = 30 and reach the upper level. The other role has 12
    // from a part that counts; with the 50 in part 3 it would have 62 and get the upper level as
    // well.
    wear(hero, Equipment::PART_ATTACK, 0, 15);
    wear(hero, Equipment::PART_LIFE, 5, 15);
    wear(other, Equipment::PART_ABILITY, 2, 12);
    wear(other, 3, 0, 50); // not one of the three parts that count
    battle->initBattle();
    ASSERT_EQ(std::vector<std::string>({"high1", "high2", "low"}), tags(false));
    for (const ActionRun& run : RecordingAction::runs())
    {
        EXPECT_EQ(0, run.kind);
        EXPECT_EQ(0, run.targetKind);
        // A gem action has its wearer as both caster and target.
        EXPECT_EQ(run.caster->m_oid, run.targetId);
    }
    EXPECT_EQ(hero.get(), RecordingAction::runs()[0].caster);
    EXPECT_EQ(other.get(), RecordingAction::runs()[2].caster);

    RecordingAction::runs().clear();
    battle->endBattle();
    // The undo runs in the order of applying, not in reverse, and with the same caster and target.
    ASSERT_EQ(std::vector<std::string>({"high1", "high2", "low"}), tags(true));
    EXPECT_EQ(hero.get(), RecordingAction::runs()[0].caster);
    EXPECT_EQ(other.get(), RecordingAction::runs()[2].caster);
    EXPECT_EQ(other->m_oid, RecordingAction::runs()[2].targetId);
    EXPECT_TRUE(battle->m_gemActions.empty());

    RecordingAction::runs().clear();
    // endBattle has already emptied the list, so a second removal finds nothing. Without that, the
    // bonuses would be taken off twice.
    battle->onRemoveGemEffect();
    EXPECT_TRUE(RecordingAction::runs().empty());
}

TEST_F(GemEffects, AMonsterHeroGetsNoGemEffects)
{
    RolePtr monster = addRole(1);
    addRole(2);
    // A nonzero power marks the hero as a monster here. The gem's 40 would otherwise reach the
    // upper level.
    monster->m_power = 1;
    wear(monster, 0, 0, 40);
    battle->initBattle();
    EXPECT_TRUE(RecordingAction::runs().empty());
}

TEST_F(GemEffects, AGemEffectWithoutARowIsAnInvariantFailure)
{
    RolePtr hero = addRole(1);
    addRole(2);
    hero->m_equipments[0].reset(new Equipment);
    ItemPtr gem(new Item);
    gem->m_gemEffects[9999] = 5;
    hero->m_equipments[0]->m_gems[0] = gem;
    EXPECT_DEATH(battle->initBattle(), "_gemEffectNode");
}

// The shipped gem effects change the hero's properties for the battle only.
TEST_F(BattleFixture, ShippedGemEffectsAreAppliedAtTheStartAndUndoneExactlyAtTheEnd)
{
    ScopedGameData data;
    RolePtr hero = addRole(1);
    addRole(2);
    // The fields start at uneven values so that the end can be compared with the start: the undo
    // must take off the bonus, not set the field to zero.
    hero->m_attackAdd = 2;
    hero->m_maxHpAdd = 1;
    hero->m_hpReg = 0;
    hero->m_apAdd = 0;
    const struct
    {
        // Totals per effect: effect 1 gets 20 + 10 = 30 from two pieces, effect 2 gets 12, and
        // effect 3 gets 19, one short of its first level.
        int part, slot, effect, value;
    } gems[] = {{0, 0, 1, 20}, {1, 3, 1, 10}, {2, 5, 2, 12}, {2, 0, 3, 19}};
    for (const auto& g : gems)
    {
        EquipmentPtr& piece = hero->m_equipments[g.part];
        if (!piece)
        {
            piece.reset(new Equipment);
            piece->part = g.part;
        }
        ItemPtr gem(new Item);
        gem->m_gemEffects[g.effect] = g.value;
        piece->m_gems[g.slot] = gem;
    }

    battle->initBattle();
    EXPECT_EQ(2 + 15, hero->m_attackAdd); // might at 30
    EXPECT_EQ(1 + 30, hero->m_maxHpAdd);  // vigour at 12
    EXPECT_EQ(0, hero->m_hpReg);
    EXPECT_EQ(0, hero->m_apAdd); // insight needs 20
    EXPECT_EQ(2u, battle->m_gemActions.size());

    battle->endBattle();
    EXPECT_EQ(2, hero->m_attackAdd);
    EXPECT_EQ(1, hero->m_maxHpAdd);
    EXPECT_EQ(0, hero->m_hpReg);
}

// Turns across the sides and rounds. These pass the turn to the other side,
// which runs the roles' round upkeep.

TEST_F(BattleFixture, RoundIsTheFirstSideThenTheOtherThenANewRound)
{
    RolePtr a1 = addRole(1);
    RolePtr a2 = addRole(1);
    RolePtr b1 = addRole(2);
    battle->initBattle();
    move();
    move();
    EXPECT_EQ(b1, battle->getCurrentRole());
    EXPECT_EQ(2, battle->m_curSide);
    EXPECT_TRUE(a1->m_moved);
    move();
    // The third move leaves nobody unmoved on either side, so round 2 starts with side 1 and
    // clears the moved flags of both sides.
    EXPECT_EQ(2, battle->m_round);
    EXPECT_EQ(1, battle->m_curSide);
    EXPECT_EQ(a1, battle->getCurrentRole());
    EXPECT_FALSE(a1->m_moved);
    EXPECT_FALSE(a2->m_moved);
    EXPECT_FALSE(b1->m_moved);
    move();
    move();
    move();
    EXPECT_EQ(3, battle->m_round);
    // Six moves give six notices. The very first turn of a1 is missing because initBattle
    // announces none.
    std::vector<int> expected = {a2->m_oid, b1->m_oid, a1->m_oid, a2->m_oid, b1->m_oid, a1->m_oid};
    EXPECT_EQ(expected, turns());
}

TEST_F(BattleFixture, EveryRoundStartsWithTheSideThatStartedTheFirst)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    b->m_level = 9;
    battle->initBattle();
    ASSERT_EQ(b, battle->getCurrentRole());
    // b opens round 1, so the moves lead to a, to b in round 2, to a, and to b in round 3. If the
    // sides simply opened in alternation, a would get two turns in a row.
    for (int n = 0; n < 4; ++n)
        move();
    EXPECT_EQ(3, battle->m_round);
    EXPECT_EQ(std::vector<int>({a->m_oid, b->m_oid, a->m_oid, b->m_oid}), turns());
}

TEST_F(BattleFixture, AHeroThatCannotActIsSkippedAcrossTheSides)
{
    RolePtr a = addRole(1);
    RolePtr stunned = addRole(2);
    RolePtr c = addRole(2);
    stunned->m_isStun = 1;
    battle->initBattle();
    move();
    EXPECT_EQ(c, battle->getCurrentRole());
    EXPECT_TRUE(stunned->m_moved);
    move();
    EXPECT_EQ(2, battle->m_round);
    EXPECT_EQ(std::vector<int>({c->m_oid, a->m_oid}), turns());
}

TEST_F(BattleFixture, WhenNoRoleOfTheOtherSideCanActTheRoundEndsAtOnce)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    b->m_attackable = 1;
    battle->initBattle();
    move();
    EXPECT_EQ(2, battle->m_round);
    EXPECT_EQ(a, battle->getCurrentRole());
    // The turn comes back to the same role, but a new round has begun, so it is announced again.
    EXPECT_EQ(std::vector<int>({a->m_oid}), turns());
}

TEST_F(BattleFixture, TheForcedMovePassesTheTurnToTheOtherSide)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    battle->initBattle();
    for (int frame = 0; frame < 2188; ++frame)
        battle->tick(16);
    EXPECT_TRUE(a->m_moved);
    EXPECT_EQ(b, battle->getCurrentRole());
    EXPECT_EQ(std::vector<int>({b->m_oid}), turns());
}

// Nobody able to act: one whole round passes, then the chain rests until the
// move timer ends the waiting move; each forced move plays one more round.
TEST_F(BattleFixture, ABattleInWhichNobodyCanActPlaysOneRoundPerForcedMove)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    battle->initBattle();
    // Stunned after initBattle, so a is still the current role and its timer has to run out. That
    // ends round 1, round 2 passes idle, and the chain rests in round 3.
    a->m_isStun = 1;
    b->m_isStun = 1;
    battle->tick(35000);
    EXPECT_EQ(3, battle->m_round);
    EXPECT_EQ(a, battle->getCurrentRole());
    EXPECT_TRUE(battle->isResting());
    EXPECT_TRUE(a->m_moved);
    EXPECT_FALSE(b->m_moved);
    EXPECT_FLOAT_EQ(35.0f, battle->m_timer);
    EXPECT_TRUE(turns().empty());

    battle->tick(35000);
    EXPECT_EQ(4, battle->m_round);
    EXPECT_TRUE(battle->isResting());
    EXPECT_TRUE(turns().empty());

    b->m_isStun = 0;
    battle->tick(35000);
    // The forced move of a now finds b able to act in the same round, so the round number stays at
    // 4 and b's turn is announced.
    EXPECT_EQ(4, battle->m_round);
    EXPECT_EQ(b, battle->getCurrentRole());
    EXPECT_FALSE(battle->isResting());
    EXPECT_EQ(std::vector<int>({b->m_oid}), turns());
    move();
    EXPECT_EQ(5, battle->m_round);
}

// After a round in which nobody could act, a role that can act when the next
// round begins gets its turn at once, not after the first role's timer.
TEST_F(BattleFixture, AfterAnIdleRoundTheTurnGoesAtOnceToTheFirstRoleThatCanAct)
{
    ScopedGameData data;
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    battle->initBattle();
    a->m_isStun = 1;
    b->addEffect(1002, a.get(), SkillEffectPtr()); // stunned
    ASSERT_EQ(1, b->m_isStun);
    // The front entry counts the rounds left. 2 covers rounds 1 and 2, so b is free again when
    // round 3 begins.
    b->findEffect(1002)->m_stacks.front() = 2; // through the next round too
    battle->tick(35000);
    // Round 2 passed with nobody able to act; b's stun ran out at its end.
    EXPECT_EQ(3, battle->m_round);
    EXPECT_EQ(0, b->m_isStun);
    EXPECT_EQ(b, battle->getCurrentRole());
    EXPECT_FALSE(battle->isResting());
    // a's stun was set directly and not through an effect, so it does not run out; a is passed
    // over in round 3 before b gets the turn.
    EXPECT_TRUE(a->m_moved);
    EXPECT_EQ(std::vector<int>({b->m_oid}), turns());
}

// Sets the fighter's stun when run.
struct StunAction : SkillAction
{
    StunAction(Creature* fighter, int stun)
        : m_fighter(fighter)
        , m_stun(stun)
    {
    }
    void exec(Creature*, SkillActionContex&, int, int, bool) override
    {
        m_fighter->m_isStun = m_stun;
    }
    bool import(TiXmlElement*) override { return true; }
    std::string getName() const override { return "TestStun"; }
    SkillActionPtr create() const override { return SkillActionPtr(new StunAction(0, 0)); }
    // Borrowed, not owned: the fighter has to outlive the action. A shared pointer would let a
    // role own itself through its own effect.
    Creature* m_fighter;
    int m_stun;
};

// A lasting effect on the carrier that sets the fighter's stun every round.
void stunEveryRound(const RolePtr& carrier, int effectId, const RolePtr& fighter, int stun)
{
    // Put together by hand and placed straight into m_effects, so no game data is needed. The -1
    // for duration and stack means that the effect does not run out.
    SkillEffectPtr effect(new SkillEffect);
    effect->id = effectId;
    effect->m_duration = -1;
    effect->m_count = 1;
    effect->m_stacks.push_back(-1);
    effect->m_owner = carrier.get();
    effect->m_roundActions.push_back(SkillActionPtr(new StunAction(fighter.get(), stun)));
    carrier->m_effects[effectId] = effect;
}

// A role that can act whenever a round begins but never when its turn comes:
// the idle rounds run at once up to the bound, then the chain rests.
TEST_F(BattleFixture, IdleRoundsThatNeverReachTheRoleThatCouldActRestAfterTheBound)
{
    RolePtr a = addRole(1);
    RolePtr b = addRole(2);
    battle->initBattle();
    a->m_isStun = 1;
    // b is freed at the end of side 2's turn and stunned at the end of side 1's. When a round
    // begins b looks able to act, but it is stunned again by the time its turn comes.
    stunEveryRound(a, 9001, b, 1); // at the end of side 1's turn
    stunEveryRound(b, 9002, b, 0); // at the end of side 2's turn
    battle->tick(35000);
    // The forced move ends round 1, then MAX_IDLE_ROUNDS rounds pass idle, and the chain rests in
    // the round after them. With a bound of 10 that would be rounds 2 to 11 and a rest in round
    // 12.
    EXPECT_EQ(Battle::MAX_IDLE_ROUNDS + 2, battle->m_round);
    EXPECT_EQ(a, battle->getCurrentRole());
    EXPECT_TRUE(battle->isResting());
    EXPECT_TRUE(turns().empty());
    battle->tick(35000);
    EXPECT_EQ(Battle::MAX_IDLE_ROUNDS + 3, battle->m_round) << "one round per forced move";
    EXPECT_TRUE(battle->isResting());
}

} // namespace
