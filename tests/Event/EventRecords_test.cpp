// Events that carry game records: the records travel as shared records and
// come back as their own class.

#include "Battle.h"
#include "CBBInit.h"
#include "Creature.h"
#include "NTF_BattleBegin.h"
#include "NTF_Sommon.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "RSP_RoleList.h"
#include "Role.h"
#include "support/FrameBytes.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// Builds the 8 bytes that start a frame: the id that selects the class (2), then the base body
// with the id again (2) and the player id (4). The offsets of 8 below skip exactly this part.
Bytes header(unsigned short id, int playerId)
{
    Bytes b;
    putShort(b, id);
    putShort(b, id);
    putInt(b, playerId);
    return b;
}

} // namespace

TEST(EventRecords, StoredOpponentTravelsAsARoleRecord)
{
    boost::shared_ptr<REQ_CreateBattle> e(new REQ_CreateBattle);
    e->mode = BattleMode_StoredRole;
    e->role.reset(new Role);
    e->role->m_hp = 321;
    Bytes b = frameBytes(e);
    // Before the record come 8 header bytes and four ints (16). The record opens with a presence
    // byte (1), a name length (4) and the name Role (4). The check keeps the iterators below
    // within the frame.
    ASSERT_GT(b.size(), 8u + 16 + 1 + 8);
    Bytes name(b.begin() + 8 + 16, b.begin() + 8 + 16 + 1 + 4 + 4);
    Bytes expected(1, 1);
    putString(expected, "Role");
    EXPECT_EQ(expected, name);

    boost::shared_ptr<REQ_CreateBattle> back =
        boost::dynamic_pointer_cast<REQ_CreateBattle>(readFrame(b));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->role);
    // The record is rebuilt from bytes, so the copy must be another object.
    EXPECT_NE(e->role, back->role);
    EXPECT_EQ(321, back->role->m_hp);
    // Writing the copy again and comparing bytes also covers the written fields that are not
    // checked by name.
    EXPECT_EQ(b, frameBytes(back));
}

TEST(EventRecords, SummonedRoleComesBackAsARole)
{
    boost::shared_ptr<NTF_Sommon> e(new NTF_Sommon);
    e->ownerOid = 1;
    e->slot = 2;
    e->creature.reset(new Role);
    boost::shared_ptr<NTF_Sommon> back =
        boost::dynamic_pointer_cast<NTF_Sommon>(readFrame(frameBytes(e)));
    ASSERT_TRUE(back);
    // The same field takes a Role or a plain Creature; the class name on the wire decides which
    // one is built.
    EXPECT_TRUE(boost::dynamic_pointer_cast<Role>(back->creature));

    e->creature.reset(new Creature);
    back = boost::dynamic_pointer_cast<NTF_Sommon>(readFrame(frameBytes(e)));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->creature);
    EXPECT_FALSE(boost::dynamic_pointer_cast<Role>(back->creature));
}

TEST(EventRecords, BattleBeginCarriesBattleAndBoard)
{
    boost::shared_ptr<NTF_BattleBegin> e(new NTF_BattleBegin);
    e->battle.reset(new Battle);
    // A new event already owns a board, while its battle has to be set first.
    e->board->m_mxTID[0][0] = 3;
    Bytes b = frameBytes(e);
    boost::shared_ptr<NTF_BattleBegin> back =
        boost::dynamic_pointer_cast<NTF_BattleBegin>(readFrame(b));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->battle);
    EXPECT_EQ(3, back->board->m_mxTID[0][0]);
    EXPECT_EQ(b, frameBytes(back));
}

TEST(EventRecords, RoleListKeepsItsOrder)
{
    boost::shared_ptr<RSP_RoleList> e(new RSP_RoleList);
    for (int hp : {10, 20, 30})
    {
        RolePtr r(new Role);
        r->m_hp = hp;
        e->roles.push_back(r);
    }
    boost::shared_ptr<RSP_RoleList> back =
        boost::dynamic_pointer_cast<RSP_RoleList>(readFrame(frameBytes(e)));
    ASSERT_TRUE(back);
    std::vector<int> hps;
    for (const RolePtr& r : back->roles)
    {
        hps.push_back(r->m_hp);
    }
    EXPECT_EQ(std::vector<int>({10, 20, 30}), hps);
}

TEST(EventRecords, RecordOfTheWrongClassGivesNoEvent)
{
    // A Creature where a Role must be, a Role where the board must be.
    boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
    select->role.reset(new Creature);
    Bytes creature = frameBytes(select);
    // Everything after the header: presence byte, class name and the Creature's own data, ready to
    // be placed in another frame.
    Bytes body(creature.begin() + 8, creature.end());

    Bytes b = header(135, 1);
    // Four ints precede the role in this event, so the Creature record lands exactly where the
    // role is read.
    putInt(b, 0);
    putInt(b, 2);
    putInt(b, 0);
    putInt(b, 0);
    b.insert(b.end(), body.begin(), body.end());
    EXPECT_FALSE(readFrame(b));

    boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
    create->role.reset(new Role);
    Bytes role = frameBytes(create);
    b = header(139, 1);
    // A zero byte says there is no battle, so the Role record that follows is read as the board.
    // It starts at offset 24, after the header and four ints.
    b.push_back(0);
    b.insert(b.end(), role.begin() + 8 + 16, role.end());
    EXPECT_FALSE(readFrame(b));

    // The role field of REQ_SelectRole takes any record; the server checks it.
    EXPECT_TRUE(readFrame(creature));
}
