// What the frame reader takes from another phone: records only of the class
// their field holds and nested a few levels deep, and frames of a bounded
// size, well above the largest that a real battle sends.

#include "Battle.h"
#include "CBBInit.h"
#include "CBejeweledBoardS.h"
#include "CardData.h"
#include "Equipment.h"
#include "GameEvent.h"
#include "GameRes.h"
#include "Item.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "REQ_SelectRole.h"
#include "Role.h"
#include "Skill.h"
#include "Team.h"
#include "support/FrameBytes.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace testsupport;

namespace
{


SkillPtr skillOf(int id)
{
    SkillPtr skill(new Skill);
    skill->import(GameRes::resFindSkillData(id));
    return skill;
}

// A hero as rich as a player's can be: every skill, every equipment part
// with every gem slot set, every card slot filled, long names.
RolePtr fullHero(int roleDataId)
{
    RolePtr hero(new Role);
    hero->import(GameRes::resFindRoleData(roleDataId));
    hero->m_name = std::string(32, 'n');
    hero->m_pic = "role/" + std::string(40, 'p') + ".png";
    const int skills[] = {101, 102, 103, 201, 202, 301, 302, 401, 402,
                          501, 502, 503, 601, 602, 603, 604, 901, 902};
    for (int id : skills)
    {
        hero->m_skills[id] = skillOf(id);
    }
    for (int part = Equipment::PART_ATTACK; part <= Equipment::PART_ABILITY; ++part)
    {
        EquipmentPtr piece(new Equipment);
        piece->part = part;
        for (int slot = 0; slot < Equipment::GEM_SLOTS; ++slot)
        {
            ItemPtr gem(new Item);
            gem->itemIndex = 100 + slot;
            for (int effect = 1; effect <= 8; ++effect)
            {
                gem->m_gemEffects[effect] = effect * 10;
            }
            piece->m_gems[slot] = gem;
        }
        hero->m_equipments[part] = piece;
    }
    for (int slot = 0; slot < 5; ++slot)
    {
        CardDataPtr card(new CardData);
        card->cardIndex = 1001 + slot;
        hero->m_equipCards[slot] = card;
    }
    return hero;
}

// The start of a battle between two full heroes, each side also holding
// four creatures with skills (more than a start ever carries: the cards are
// summoned after it).
GameEventPtr fullBattleStart()
{
    BattlePtr battle(new Battle(1, 1));
    battle->m_team1.reset(new Team(1));
    battle->m_team2.reset(new Team(2));
    battle->addRole(1, fullHero(1));
    battle->addRole(2, fullHero(2));
    for (int side = 1; side <= 2; ++side)
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            CreaturePtr creature(new Creature);
            creature->import(GameRes::resFindCreatureData(1001 + slot));
            creature->m_name = std::string(32, 'c');
            for (int id : {101, 102, 103, 201, 202})
            {
                creature->m_skills[id] = skillOf(id);
            }
            battle->getTeam(side)->m_creatures[slot] = creature;
        }
    }
    boost::shared_ptr<NTF_BattleBegin> begin(new NTF_BattleBegin);
    begin->battle = battle;
    battle->getBoard().randInit();
    battle->getBoard().getTIDMatrix(begin->board->m_mxTID);
    battle->getBoard().getOIDMatrix(begin->board->m_mxOID);
    return begin;
}


// A role choice carrying the given record; its role field takes any record.
Bytes selectRoleWith(const Bytes& record)
{
    Bytes b = frameHeader(145, 1);
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

// A role choice of exactly that many bytes, its hero's name filling it out.
Bytes selectRoleOfSize(size_t size)
{
    boost::shared_ptr<REQ_SelectRole> e(new REQ_SelectRole);
    RolePtr hero(new Role);
    hero->m_name.clear();
    e->role = hero;
    const size_t bare = frameBytes(e).size();
    hero->m_name = std::string(size - bare, 'n');
    return frameBytes(e);
}

} // namespace

TEST(FrameLimits, RecordHoldingItsOwnClassIsRefusedBeforeItsBody)
{
    // A battle whose team is a battle, and so on: refused at the second
    // level, its inner levels never read. One battle alone reads.
    int left = 0;
    const Bytes deep = selectRoleWith(nestedBattles(2000));
    ASSERT_LT(deep.size(), static_cast<size_t>(GameEvent::kMaxFrameBytes));
    EXPECT_FALSE(readFrame(deep, &left));
    EXPECT_GT(left, static_cast<int>(deep.size()) - 100);

    GameEventPtr one = readFrame(selectRoleWith(nestedBattles(1)), &left);
    ASSERT_TRUE(one);
    EXPECT_EQ(0, left);
    EXPECT_TRUE(
        boost::dynamic_pointer_cast<Battle>(boost::static_pointer_cast<REQ_SelectRole>(one)->role));
}

TEST(FrameLimits, FramesBeyondTheBoundAreRefusedUnread)
{
    const Bytes largest = selectRoleOfSize(GameEvent::kMaxFrameBytes);
    ASSERT_EQ(static_cast<size_t>(GameEvent::kMaxFrameBytes), largest.size());
    EXPECT_TRUE(readFrame(largest));

    const Bytes over = selectRoleOfSize(GameEvent::kMaxFrameBytes + 1);
    int left = 0;
    EXPECT_FALSE(readFrame(over, &left));
    EXPECT_EQ(static_cast<int>(over.size()), left);
}

TEST(FrameLimits, LargestRealFramesAreWellUnderTheBound)
{
    ScopedGameData data;
    ScopedBoardRandom random;
    // About 7.4 KB.
    const Bytes start = frameBytes(fullBattleStart());
    EXPECT_TRUE(readFrame(start));
    EXPECT_LT(start.size() * 8, static_cast<size_t>(GameEvent::kMaxFrameBytes));

    // The longest cascades of a few thousand moves: some 2.6 KB.
    size_t largestMove = 0;
    for (int deal = 0; deal < 50; ++deal)
    {
        CBejeweledBoardS board;
        board.randInit();
        int tid[BB_SIZE_Y][BB_SIZE_X];
        board.getTIDMatrix(tid);
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x + 1 < BB_SIZE_X; ++x)
            {
                CBejeweledBoardS probe;
                probe.init(tid);
                boost::shared_ptr<NTF_BBAnalysis> e(new NTF_BBAnalysis);
                if (probe.replaceBejeweled(e->analysis, CCXY(x, y), CCXY(x + 1, y)))
                {
                    largestMove = std::max(largestMove, frameBytes(e).size());
                }
            }
        }
    }
    EXPECT_GT(largestMove, 0u);
    EXPECT_LT(largestMove * 8, static_cast<size_t>(GameEvent::kMaxFrameBytes));
}
