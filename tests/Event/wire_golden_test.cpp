// Event frames byte for byte: every expected frame below is spelled out value
// by value, never produced by the writers under test. Each is also read back
// and written again, so the reader's field order is pinned too.

#include "Battle.h"
#include "CBBInit.h"
#include "Creature.h"
#include "EVF_BattleEvent.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_Eliminate.h"
#include "EV_ManaChange.h"
#include "EV_PlayerEnter.h"
#include "EV_PlayerLeave.h"
#include "EV_PropertyChange.h"
#include "EV_ReceiveDaylyData.h"
#include "EV_ReceiveRoleData.h"
#include "EV_ReceiveSceneData.h"
#include "EV_ResetSelectControl.h"
#include "EV_RoleDie.h"
#include "EV_UpdateDiamend.h"
#include "EV_UserLevelUp.h"
#include "NTF_AddEffect.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_RemoveEffect.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "REQ_BackControl.h"
#include "REQ_CancleSkill.h"
#include "REQ_ChangeTurn.h"
#include "REQ_CreateBattle.h"
#include "REQ_EnterScene.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "REQ_UseSkill.h"
#include "RSP_EnterScene.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "RSP_RoleList.h"
#include "RSP_RoleReady.h"
#include "RelayPacket.h"
#include "Role.h"
#include "SEV_StartPveBattle.h"
#include "SceneData.h"
#include "Skill.h"
#include "Team.h"
#include "commonP2PFrameWork.h"
#include "support/FrameBytes.h"
#include "support/ScopedGameData.h"
#include "support/WireBytes.h"

#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// Only m_playerId is set; the other fields keep the values E's constructor gives them, and the
// tests assign what they need.
template <typename E> boost::shared_ptr<E> make(int playerId)
{
    boost::shared_ptr<E> e(new E);
    e->m_playerId = playerId;
    return e;
}

// The expected frame is what the writer gives, and reading it and writing
// the result again gives it back unchanged.
void expectFrame(const Bytes& expected, const GameEventPtr& e, const std::string& what)
{
    EXPECT_EQ(hex(expected), hex(frameBytes(e))) << what;
    // Starts at -1 so that the check for 0 below passes only if readFrame has set it, that is, if
    // the reader used up the whole frame.
    int left = -1;
    GameEventPtr back = readFrame(expected, &left);
    ASSERT_TRUE(back) << what;
    EXPECT_EQ(0, left) << what;
    EXPECT_EQ(e->getId(), back->getId()) << what;
    EXPECT_EQ(hex(expected), hex(frameBytes(back))) << what;
}

// A new hero named "Hero" as the battle gives it object id and side: the
// fighter's values, the hero's values, its two mana maps, no equipment and no
// cards.
WireBytes& newHeroBody(WireBytes& w, int oid, int side, int playerId)
{
    // Appends only the body, so the caller writes the Role header first. The order is that of a
    // creature in the summon test below: object id, side, level 1, power 0, name, type, rank,
    // star, health 300 with its additions, attack values, damage rate 100 and the empty picture
    // name.
    w.i({oid, side, 1, 0}).s("Hero").i({1, 0, 1, 300, 0, 300, 0, 0, 0, 0, 0, 100}).s("");
    w.i(0); // skills
    w.i({playerId, 0, 0, 0, 0, 0, 0, 0, 0});
    // A map goes out as its count and then key and value pairs in ascending key order: here six
    // colours, key 0 with 100 and the others with 6.
    w.i(6).i({0, 100, 0x1, 6, 0x100, 6, 0x1000, 6, 0x1000000, 6, 0x10000000, 6}); // maximum
    w.i(6).i({0, 0, 0x1, 0, 0x100, 0, 0x1000, 0, 0x1000000, 0, 0x10000000, 0});   // current
    w.i(0);                                                                       // equipment
    w.i(0);                                                                       // cards
    return w;
}

// Leaves object id and side alone. They are 0 in the expected frames until Battle::addRole or the
// test sets them.
RolePtr newHero(int playerId)
{
    RolePtr hero(new Role);
    hero->m_name = "Hero";
    hero->m_playerId = playerId;
    return hero;
}

} // namespace

TEST(WireGolden, FixedIntBodiesInWireOrder)
{
    struct Case
    {
        std::string name;
        unsigned short id;
        GameEventPtr event;
        std::vector<int> ints;
    };
    std::vector<Case> cases;
    {
        boost::shared_ptr<RSP_JoinBattle> e = make<RSP_JoinBattle>(3);
        // Four different bytes, so that a wrong byte order cannot go unseen in the literal frame
        // at the end.
        e->battleId = 0x0a0b0c0d;
        cases.push_back({"RSP_JoinBattle", 137, e, {0x0a0b0c0d}});
    }
    {
        boost::shared_ptr<REQ_StartBattle> e = make<REQ_StartBattle>(4);
        e->reserved = 77;
        e->stageCode = 10103;
        cases.push_back({"REQ_StartBattle", 138, e, {77, 10103}});
    }
    {
        boost::shared_ptr<RSP_RoleReady> e = make<RSP_RoleReady>(4);
        e->roleOid = 2;
        e->side = 1;
        cases.push_back({"RSP_RoleReady", 182, e, {2, 1}});
    }
    {
        boost::shared_ptr<NTF_BattleEnd> e = make<NTF_BattleEnd>(-1);
        e->winnerOid = 5;
        cases.push_back({"NTF_BattleEnd", 140, e, {5}});
    }
    {
        boost::shared_ptr<RSP_PlayerEnter> e = make<RSP_PlayerEnter>(6);
        e->playerId = 6;
        cases.push_back({"RSP_PlayerEnter", 141, e, {6}});
    }
    {
        boost::shared_ptr<EV_PlayerEnter> e = make<EV_PlayerEnter>(-1);
        e->playerId = 7;
        cases.push_back({"EV_PlayerEnter", 142, e, {7}});
    }
    {
        boost::shared_ptr<EV_PlayerLeave> e = make<EV_PlayerLeave>(-1);
        e->playerId = 8;
        cases.push_back({"EV_PlayerLeave", 143, e, {8}});
    }
    {
        boost::shared_ptr<SEV_StartPveBattle> e = make<SEV_StartPveBattle>(2);
        e->monsterId = 101;
        cases.push_back({"SEV_StartPveBattle", 176, e, {101}});
    }
    {
        boost::shared_ptr<REQ_EnterScene> e = make<REQ_EnterScene>(2);
        e->param1 = 1;
        e->param2 = -2;
        cases.push_back({"REQ_EnterScene", 173, e, {1, -2}});
    }
    {
        boost::shared_ptr<NTF_ChangeTurn> e = make<NTF_ChangeTurn>(1);
        e->roleOid = 2;
        e->controllerPid = 9;
        cases.push_back({"NTF_ChangeTurn", 148, e, {2, 9}});
    }
    {
        boost::shared_ptr<REQ_ChangeTurn> e = make<REQ_ChangeTurn>(1);
        e->side = 2;
        cases.push_back({"REQ_ChangeTurn", 151, e, {2}});
    }
    {
        boost::shared_ptr<REQ_BackControl> e = make<REQ_BackControl>(1);
        e->roleOid = 3;
        cases.push_back({"REQ_BackControl", 150, e, {3}});
    }
    {
        boost::shared_ptr<EV_Eliminate> e = make<EV_Eliminate>(1);
        e->roleOid = 1;
        e->colour = 0x100;
        e->mana = 3;
        e->count = 5;
        cases.push_back({"EV_Eliminate", 153, e, {1, 0x100, 3, 5}});
    }
    {
        boost::shared_ptr<EV_Attack> e = make<EV_Attack>(1);
        e->attackerOid = 2;
        e->kind = 1;
        e->sourceId = 2001;
        // The amount is signed on the wire: -30 is e2 ff ff ff.
        e->amount = -30;
        e->targetOid = 3;
        e->targetHp = 130;
        e->targetShield = 5;
        cases.push_back({"EV_Attack", 163, e, {2, 1, 2001, -30, 3, 130, 5}});
    }
    {
        boost::shared_ptr<EV_CreatureDie> e = make<EV_CreatureDie>(1);
        e->oid = 4;
        cases.push_back({"EV_CreatureDie", 164, e, {4}});
    }
    {
        boost::shared_ptr<EV_RoleDie> e = make<EV_RoleDie>(1);
        e->oid = 2;
        cases.push_back({"EV_RoleDie", 165, e, {2}});
    }
    {
        boost::shared_ptr<REQ_UseSkill> e = make<REQ_UseSkill>(1);
        e->roleOid = 1;
        e->skillId = 2002;
        cases.push_back({"REQ_UseSkill", 166, e, {1, 2002}});
    }
    {
        boost::shared_ptr<REQ_CancleSkill> e = make<REQ_CancleSkill>(1);
        e->roleOid = 1;
        e->skillId = 2003;
        cases.push_back({"REQ_CancleSkill", 167, e, {1, 2003}});
    }
    {
        boost::shared_ptr<NTF_UseSkill> e = make<NTF_UseSkill>(1);
        e->casterOid = 2;
        e->skillId = 2004;
        cases.push_back({"NTF_UseSkill", 168, e, {2, 2004}});
    }
    {
        boost::shared_ptr<NTF_AddEffect> e = make<NTF_AddEffect>(1);
        e->sourceOid = 1;
        e->targetOid = 5;
        e->effectId = 301;
        cases.push_back({"NTF_AddEffect", 170, e, {1, 5, 301}});
    }
    {
        boost::shared_ptr<NTF_TrigerEffect> e = make<NTF_TrigerEffect>(1);
        e->oid = 5;
        e->effectId = 302;
        cases.push_back({"NTF_TrigerEffect", 171, e, {5, 302}});
    }
    {
        boost::shared_ptr<NTF_RemoveEffect> e = make<NTF_RemoveEffect>(1);
        e->oid = 5;
        e->effectId = 303;
        e->count = -1;
        cases.push_back({"NTF_RemoveEffect", 172, e, {5, 303, -1}});
    }
    for (const Case& c : cases)
    {
        WireBytes w;
        // The table's id, not the event's, goes into the expected header, so a changed getId shows
        // in both checks.
        EXPECT_EQ(c.id, c.event->getId()) << c.name;
        w.frame(c.id, c.event->m_playerId);
        for (int v : c.ints)
        {
            w.i(v);
        }
        expectFrame(w, c.event, c.name);
    }
    // Byte order of the first case, literally.
    const unsigned char join[] = {137, 0, 137, 0, 3, 0, 0, 0, 0x0d, 0x0c, 0x0b, 0x0a};
    // Needs RSP_JoinBattle to stay first in the table. The 12 bytes are the frame id, then the
    // event's own id and player id 3, then the body 0x0a0b0c0d with its low byte first.
    EXPECT_EQ(Bytes(join, join + sizeof join), frameBytes(cases[0].event));
}

TEST(WireGolden, BaseTwiceEventsLeaveTheirFieldsBehind)
{
    // The frame of these events ends with the id and player id a second time, where the fields
    // would be expected. The values set here, such as levels = 3, must not appear in it.
    boost::shared_ptr<EV_UserLevelUp> levels = make<EV_UserLevelUp>(0x0102);
    levels->levels = 3;
    boost::shared_ptr<EV_UpdateDiamend> diamonds = make<EV_UpdateDiamend>(0x0102);
    diamonds->diamonds = 350;
    boost::shared_ptr<EVF_BattleEvent> wrapped = make<EVF_BattleEvent>(0x0102);
    wrapped->battleId = 5;
    wrapped->event = make<EV_RoleDie>(9);
    const std::pair<unsigned char, GameEventPtr> events[] = {
        {180, levels},
        {181, diamonds},
        {133, wrapped},
        {177, make<EV_ReceiveRoleData>(0x0102)},
        {178, make<EV_ReceiveSceneData>(0x0102)},
        {179, make<EV_ReceiveDaylyData>(0x0102)},
        {156, make<EV_ResetSelectControl>(0x0102)}};
    for (const auto& e : events)
    {
        const unsigned char id = e.first;
        // Two bytes of frame id, six of id and player id, and the same six again: 14 bytes. Player
        // id 0x0102 shows as 2, 1, 0, 0.
        const unsigned char golden[] = {id, 0, id, 0, 2, 1, 0, 0, id, 0, 2, 1, 0, 0};
        expectFrame(Bytes(golden, golden + sizeof golden), e.second, std::to_string(id));
    }
    const unsigned char golden[] = {180, 0, 180, 0, 2, 1, 0, 0, 180, 0, 2, 1, 0, 0};
    boost::shared_ptr<EV_UserLevelUp> back =
        boost::dynamic_pointer_cast<EV_UserLevelUp>(readFrame(Bytes(golden, golden + 14)));
    ASSERT_TRUE(back);
    // Read from the same 14 bytes, levels keeps its default 0: a receiver cannot learn the 3 that
    // the sender set.
    EXPECT_EQ(0, back->levels);
    EXPECT_EQ(0x0102, back->m_playerId);
}

TEST(WireGolden, ManaChangeSendsColoursInAscendingOrder)
{
    boost::shared_ptr<EV_ManaChange> e = make<EV_ManaChange>(2);
    e->roleOid = 3;
    e->mana[0x10000000] = 2;
    e->mana[0x1] = 5;
    e->mana[0x1000000] = 1;
    WireBytes w;
    w.frame(157, 2).i(3).i(3).i({0x1, 5, 0x1000000, 1, 0x10000000, 2});
    expectFrame(w, e, "EV_ManaChange");

    boost::shared_ptr<EV_ManaChange> none = make<EV_ManaChange>(2);
    none->roleOid = 4;
    expectFrame(WireBytes().frame(157, 2).i({4, 0}), none, "no colours");
}

TEST(WireGolden, PropertyChangeCarriesTwoStrings)
{
    boost::shared_ptr<EV_PropertyChange> e = make<EV_PropertyChange>(-1);
    e->oid = 9;
    e->name = "m_addHp";
    e->value = "-15";
    // Eight header bytes, the object id 9, then each text as an int length and its characters
    // without a closing zero: 7 for m_addHp and 3 for -15, which travels as text and not as a
    // number. That makes 30 bytes.
    const unsigned char golden[] = {160, 0,   160, 0, 0xff, 0xff, 0xff, 0xff, 9,   0,
                                    0,   0,   7,   0, 0,    0,    'm',  '_',  'a', 'd',
                                    'd', 'H', 'p', 3, 0,    0,    0,    '-',  '1', '5'};
    expectFrame(Bytes(golden, golden + sizeof golden), e, "EV_PropertyChange");

    boost::shared_ptr<EV_PropertyChange> empty = make<EV_PropertyChange>(1);
    empty->oid = 2;
    expectFrame(WireBytes().frame(160, 1).i({2, 0, 0}), empty, "empty texts");
}

TEST(WireGolden, CreateBattleCarriesTheStoredRoleAfterFourInts)
{
    boost::shared_ptr<REQ_CreateBattle> e = make<REQ_CreateBattle>(5);
    e->roleDataId = 1;
    e->power = 40;
    e->level = 30;
    e->mode = BattleMode_StoredRole;
    // The stored role belongs to player 12 while the request comes from player 5, so a mix-up of
    // the two ids would show.
    e->role = newHero(12);
    e->role->m_oid = 0;
    WireBytes w;
    // The wire order is role data id, mode, level, power, which differs from the order of the
    // assignments above. BattleMode_StoredRole is the 2.
    w.frame(135, 5).i({1, 2, 30, 40}).rec("Role");
    newHeroBody(w, 0, 0, 12);
    expectFrame(w, e, "REQ_CreateBattle");
}

TEST(WireGolden, SelectRoleAndRoleListCarryRoleRecords)
{
    boost::shared_ptr<REQ_SelectRole> select = make<REQ_SelectRole>(3);
    select->role = newHero(3);
    WireBytes w;
    w.frame(145, 3).rec("Role");
    newHeroBody(w, 0, 0, 3);
    expectFrame(w, select, "REQ_SelectRole");

    boost::shared_ptr<RSP_RoleList> list = make<RSP_RoleList>(3);
    // A null role keeps its place in the list: it counts towards the 2 and is sent as an absent
    // record, a single zero byte.
    list->roles.push_back(RolePtr());
    list->roles.push_back(newHero(7));
    list->roles.back()->m_oid = 4;
    WireBytes l;
    l.frame(144, 3).i(2).none().rec("Role");
    newHeroBody(l, 4, 0, 7);
    expectFrame(l, list, "RSP_RoleList");
}

TEST(WireGolden, EnterSceneCarriesAFourByteSceneRecord)
{
    boost::shared_ptr<RSP_EnterScene> e = make<RSP_EnterScene>(2);
    e->scene.reset(new SceneData);
    e->scene->m_sceneId = 7;
    // After the eight header bytes come the presence flag 1, the name length 9, the nine letters
    // of the class name and the scene id as the whole body.
    const unsigned char golden[] = {174, 0,   174, 0,   2,   0,   0,   0,   1,   9, 0, 0, 0,
                                    'S', 'c', 'e', 'n', 'e', 'D', 'a', 't', 'a', 7, 0, 0, 0};
    expectFrame(Bytes(golden, golden + sizeof golden), e, "RSP_EnterScene");
}

TEST(WireGolden, SummonCarriesTheCreatureBodyWithItsSkills)
{
    // A skill is sent as its id alone, so the name Bite checked at the end is not in the frame.
    // The reader has to find it by id 901, which needs this game data to be in place while the
    // frame is read.
    ScopedGameData data;
    boost::shared_ptr<NTF_Sommon> e = make<NTF_Sommon>(-1);
    e->ownerOid = 1;
    e->slot = 2;
    CreaturePtr wolf(new Creature);
    // The creature's numbers, from here to the damage rate, all differ, so two swapped fields
    // change the frame.
    wolf->m_oid = 5;
    wolf->m_side = 2;
    wolf->m_level = 3;
    wolf->m_power = 4;
    wolf->m_name = "Wolf";
    wolf->m_type = 6;
    wolf->m_rank = 7;
    wolf->m_star = 8;
    wolf->m_hp = 9;
    wolf->m_addHp = 10;
    wolf->m_maxHp = 11;
    wolf->m_maxHpAdd = 12;
    wolf->m_ad = 13;
    wolf->m_attackAdd = 14;
    wolf->m_ap = 15;
    wolf->m_apAdd = 16;
    wolf->m_damage_rate = 17;
    wolf->m_pic = "w.png";
    wolf->m_skills[1].reset(new Skill);
    wolf->m_skills[1]->id = 901;
    // A skill key with a null skill is still written, as the key and an absent record, and it
    // comes back as a null entry.
    wolf->m_skills[3] = SkillPtr();
    e->creature = wolf;

    WireBytes w;
    w.frame(169, -1).i({1, 2}).rec("Creature");
    w.i({5, 2, 3, 4}).s("Wolf").i({6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}).s("w.png");
    w.i(2).i(1).rec("Skill").i(901).i(3).none();
    expectFrame(w, e, "NTF_Sommon");

    boost::shared_ptr<NTF_Sommon> back = boost::dynamic_pointer_cast<NTF_Sommon>(readFrame(w));
    ASSERT_TRUE(back && back->creature);
    EXPECT_EQ(7, back->creature->m_rank);
    EXPECT_EQ(8, back->creature->m_star);
    ASSERT_TRUE(back->creature->m_skills[1]);
    EXPECT_EQ("Bite", back->creature->m_skills[1]->m_name);
    EXPECT_FALSE(back->creature->m_skills[3]);
}

TEST(WireGolden, BattleBeginCarriesTheWholeBattleAndTheBoard)
{
    BattlePtr battle(new Battle(4, 2));
    battle->m_team1.reset(new Team(1));
    battle->m_team2.reset(new Team(2));
    battle->m_mode = 1;
    // addRole hands out the object ids and sides seen in the frame, 1 and 1 for the first hero, 2
    // and 2 for the second.
    battle->addRole(1, newHero(2));
    battle->addRole(2, newHero(3));
    CreaturePtr wolf(new Creature);
    wolf->m_oid = 3;
    wolf->m_name = "Wolf";
    // The wolf's side is not set here, yet the frame has it as 2, the side of the team that
    // summons it. The last argument is the slot, which becomes the key in the team's creature map.
    ASSERT_TRUE(battle->m_team2->sommon(wolf, NULL, 2));

    boost::shared_ptr<NTF_BattleBegin> e = make<NTF_BattleBegin>(2);
    e->battle = battle;
    for (int y = 0; y < 7; ++y)
    {
        for (int x = 0; x < 7; ++x)
        {
            // Types run from 1 to 5 and ids from 10 to 58, each id once, so cells read in the
            // wrong order or with x and y exchanged change the frame.
            e->board->m_mxTID[y][x] = 1 + (3 * x + y) % 5;
            e->board->m_mxOID[y][x] = 10 + 7 * y + x;
        }
    }

    WireBytes w;
    // The battle is sent as id, creator, both teams and then the mode. A team is its number, its
    // counted roles and its counted creatures, each creature after its slot.
    w.frame(139, 2).rec("Battle").i({4, 2});
    w.rec("Team").i(1).i(1).rec("Role");
    newHeroBody(w, 1, 1, 2);
    w.i(0); // no creatures
    w.rec("Team").i(2).i(1).rec("Role");
    newHeroBody(w, 2, 2, 3);
    w.i(1).i(2).rec("Creature");
    // Apart from id, side and name, the test assigned nothing to the wolf, so these are starting
    // values such as level 1, health 100 and damage rate 100. The last 0 is the empty skill map.
    w.i({3, 2, 1, 0}).s("Wolf").i({1, 0, 1, 100, 0, 100, 0, 0, 0, 0, 0, 100}).s("").i(0);
    w.i(1); // mode
    w.rec("BBInit");
    for (int y = 0; y < 7; ++y)
    {
        for (int x = 0; x < 7; ++x)
        {
            // Type and id alternate cell by cell, row after row, rather than following each other
            // as two grids.
            w.i(1 + (3 * x + y) % 5).i(10 + 7 * y + x);
        }
    }
    expectFrame(w, e, "NTF_BattleBegin");

    boost::shared_ptr<NTF_BattleBegin> back =
        boost::dynamic_pointer_cast<NTF_BattleBegin>(readFrame(w));
    ASSERT_TRUE(back && back->battle && back->board);
    EXPECT_EQ(4, back->battle->m_id);
    EXPECT_EQ(2, back->battle->m_creatorPid);
    EXPECT_EQ(1, back->battle->m_mode);
    ASSERT_TRUE(back->battle->m_team2);
    ASSERT_TRUE(back->battle->m_team2->m_creatures[2]);
    EXPECT_EQ(3, back->battle->m_team2->m_creatures[2]->m_oid);
    EXPECT_EQ(3, back->battle->m_team2->getRoleByIndex(0)->m_playerId);
    // The cell at row 6, column 5 must hold the id 10 + 42 + 5 = 57 and the type 1 + 21 % 5 = 2.
    EXPECT_EQ(10 + 7 * 6 + 5, back->board->m_mxOID[6][5]);
    EXPECT_EQ(1 + (3 * 5 + 6) % 5, back->board->m_mxTID[6][5]);
}

TEST(WireGolden, AnalysisOfEveryTravellingKind)
{
    boost::shared_ptr<NTF_BBAnalysis> e = make<NTF_BBAnalysis>(-1);

    CCAnalysisPtr swap(new CCAnalysis(AT_SWAP));
    swap->m_CXY1 = CCXY(2, 3);
    swap->m_CXY2 = CCXY(2, 4);
    // analysis is a list of groups, and a group is a list of steps; the swap is a group of one.
    e->analysis.push_back(CCAnalysisPtrVr(1, swap));

    CCAnalysisPtr eliminate(new CCAnalysis(AT_ELIMINATE));
    CCXYZTOPtrVr run;
    // The arguments of a cell are x, y, z, t and o. A run sends only x, y and z, so the 2 given as
    // t is lost and reads back as 0.
    run.push_back(CCXYZTOPtr(new CCXYZTO(1, 3, 1, 2)));
    run.push_back(CCXYZTOPtr(new CCXYZTO(2, 3, 1, 2)));
    run.push_back(CCXYZTOPtr(new CCXYZTO(3, 3, 0, 2)));
    eliminate->m_Eliminate.push_back(run);
    CCXYZTOPtrVr run2;
    run2.push_back(CCXYZTOPtr(new CCXYZTO(5, 0, 1, 4)));
    run2.push_back(CCXYZTOPtr(new CCXYZTO(5, 1, 1, 4)));
    eliminate->m_Eliminate.push_back(run2);
    CCAnalysisPtr combin(new CCAnalysis(AT_COMBIN));
    CCXYZTOPtrVr special;
    // A combination sends x, y, t and o instead, leaving out z: cell (2, 3, 3, 7, 55) goes out as
    // 2, 3, 7, 55.
    special.push_back(CCXYZTOPtr(new CCXYZTO(2, 3, 3, 7, 55)));
    special.push_back(CCXYZTOPtr(new CCXYZTO(3, 3, 0, 0, 0)));
    combin->m_Combin.push_back(special);
    CCAnalysisPtr explode(new CCAnalysis(AT_EXPLODE));
    // An explosion sends x, y and z like a run, so t = 9 and o = 20 stay behind.
    CCXYZTOPtrVr blast;
    blast.push_back(CCXYZTOPtr(new CCXYZTO(4, 4, 2, 9, 20)));
    blast.push_back(CCXYZTOPtr(new CCXYZTO(4, 5, 0, 3, 0)));
    explode->m_Explode.push_back(blast);
    CCAnalysisPtrVr pass;
    pass.push_back(eliminate);
    pass.push_back(combin);
    pass.push_back(explode);
    e->analysis.push_back(pass);

    CCAnalysisPtr down(new CCAnalysis(AT_DOWN));
    CCXYTOMoveOrPtr fall(new CCXYTOMoveOr);
    fall->from = CCXY(1, 2);
    fall->to = CCXY(1, 3);
    fall->t = 5; // not sent for a stone already on the board
    fall->o = 6;
    CCXYTOMoveOrPtr fresh(new CCXYTOMoveOr);
    fresh->isNew = true;
    // A new stone starts at y = -1, outside the board, and its t and o are sent after the two
    // positions.
    fresh->from = CCXY(1, -1);
    fresh->to = CCXY(1, 2);
    fresh->t = 3;
    fresh->o = 60;
    CCXYTOMoveOrPtrVr column;
    column.push_back(fall);
    column.push_back(fresh);
    down->m_Down.push_back(column);
    CCXYTOMoveOrPtr fresh2(new CCXYTOMoveOr);
    fresh2->isNew = true;
    fresh2->from = CCXY(2, -1);
    fresh2->to = CCXY(2, 0);
    fresh2->t = 4;
    fresh2->o = 61;
    down->m_Down.push_back(CCXYTOMoveOrPtrVr(1, fresh2));
    e->analysis.push_back(CCAnalysisPtrVr(1, down));

    CCAnalysisPtr change(new CCAnalysis(AT_CHANGE));
    // A change sends the five values of its cell, x, y, z, t and o.
    change->m_Change.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(6, 6, 1, 14, 62))));
    e->analysis.push_back(CCAnalysisPtrVr(1, change));

    CCAnalysisPtr redeal(new CCAnalysis(AT_REDEAL));
    redeal->m_BBInit.reset(new CBBInit);
    redeal->m_BBInit->m_mxTID[3][4] = 5;
    redeal->m_BBInit->m_mxOID[3][4] = 70;
    CCAnalysisPtrVr redeals;
    redeals.push_back(redeal);
    redeals.push_back(CCAnalysisPtr(new CCAnalysis(AT_REDEAL)));
    e->analysis.push_back(redeals);

    WireBytes w;
    w.frame(152, -1).i(5); // five groups
    w.i(1).i({1, 2, 3, 2, 4});
    w.i(3);
    w.i(4).i(2).i(3).i({1, 3, 1, 2, 3, 1, 3, 3, 0}).i(2).i({5, 0, 1, 5, 1, 1});
    w.i(5).i(1).i(2).i({2, 3, 7, 55, 3, 3, 0, 0});
    w.i(6).i(1).i(2).i({4, 4, 2, 4, 5, 0});
    w.i(1).i(8).i(2);
    // Each move begins with the new-stone flag, one byte. False is followed by four ints, true by
    // six.
    w.i(2).b(false).i({1, 2, 1, 3}).b(true).i({1, -1, 1, 2, 3, 60});
    w.i(1).b(true).i({2, -1, 2, 0, 4, 61});
    w.i(1).i(10).i(1).i(1).i({6, 6, 1, 14, 62});
    // Cell [3][4] has 3 * 7 + 4 = 25 cells before it and 48 - 25 = 23 after it, each taking 8
    // bytes for type and id.
    w.i(2).i(11).rec("BBInit").zeros((3 * 7 + 4) * 8).i({5, 70}).zeros((48 - 25) * 8);
    w.i(11).none();
    expectFrame(w, e, "NTF_BBAnalysis");

    NTF_BBAnalysisPtr back = boost::dynamic_pointer_cast<NTF_BBAnalysis>(readFrame(w));
    ASSERT_TRUE(back);
    ASSERT_EQ(5u, back->analysis.size());
    const CCXYZTO& cell = *back->analysis[1].at(0)->m_Eliminate.at(0).at(2);
    EXPECT_EQ(3, cell.x);
    EXPECT_EQ(0, cell.z);
    EXPECT_EQ(0, cell.t) << "not sent for a run";
    const CCXYZTO& head = *back->analysis[1].at(1)->m_Combin.at(0).at(0);
    EXPECT_EQ(0, head.z) << "not sent for a combination";
    EXPECT_EQ(55, head.o);
    EXPECT_EQ(0, back->analysis[2].at(0)->m_Down.at(0).at(0)->t);
    EXPECT_EQ(61, back->analysis[2].at(0)->m_Down.at(1).at(0)->o);
    ASSERT_TRUE(back->analysis[4].at(0)->m_BBInit);
    EXPECT_EQ(70, back->analysis[4][0]->m_BBInit->m_mxOID[3][4]);
    EXPECT_FALSE(back->analysis[4].at(1)->m_BBInit);
}

TEST(WireGolden, RelayEventMessageAndNotices)
{
    boost::shared_ptr<NTF_ChangeTurn> turn = make<NTF_ChangeTurn>(2);
    turn->roleOid = 1;
    turn->controllerPid = 2;
    // The envelope is three ints, the last being the length of the room name, and its two letters:
    // 4 + 4 + 4 + 2 = 14 bytes. The 16-byte event frame follows it unchanged.
    const unsigned char golden[] = {0x83, 0, 0,   0, 2,   0,   0, 0,
                                    2,    0, 0,   0, 'a', 'b',        // tag, event message, room
                                    148,  0, 148, 0, 2,   0,   0, 0,  // id, id, player id
                                    1,    0, 0,   0, 2,   0,   0, 0}; // role, controller
    std::vector<char> built =
        commonP2PFrameWork::buildRelayMessage(commonP2PFrameWork::RELAY_EVENT, "ab", turn);
    Bytes expected(golden, golden + sizeof golden);
    EXPECT_EQ(hex(expected), hex(Bytes(built.begin(), built.end())));

    // What the relay hands on: a notice (tag, kind, anything after ignored)
    // or a frame alone.
    unsigned char notice[] = {0x83, 0, 0, 0, 2, 0, 0, 0, 0xee, 0xee};
    // The packet only points at local arrays, so they must outlive the calls that read it.
    RakNet::Packet packet = RakNet::Packet();
    packet.data = notice;
    packet.length = sizeof notice;
    EXPECT_EQ(2, RelayPacket::noticeKind(&packet));
    // The kind takes bytes 4 to 7, so a length of 7 cuts it short. The reader goes by length,
    // although the array behind it is unchanged, and gives 0.
    packet.length = 7;
    EXPECT_EQ(0, RelayPacket::noticeKind(&packet)) << "too short for a kind";

    // Drops the 14-byte envelope, as readEvent is given a frame that starts with its id.
    Bytes frame(expected.begin() + 14, expected.end());
    packet.data = frame.data();
    packet.length = static_cast<unsigned>(frame.size());
    GameEventPtr forwarded = RelayPacket::readEvent(&packet);
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(hex(frame), hex(frameBytes(forwarded)));
}
