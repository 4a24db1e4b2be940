/*
 * Walks a hero along a line of linked blocks and checks where the walk stands, which battle
 * requests it raises and what is left of it after serialization. A move looks up the current
 * block's link, steps onto the target and lets that block react; a monster block posts an event
 * through the walk's dispatcher, where a recorder keeps it. The walk has to be given its
 * dispatcher by init before a posted event can be heard, so the tests cover it both with and
 * without one. The later tests send walks through memory streams and read them back, alone and
 * inside the answer that carries them.
 */
#include "EventOperator.h"
#include "MemoryFactory.h"
#include "MonsterBlock.h"
#include "RSP_EnterScene.h"
#include "Role.h"
#include "SEV_StartPveBattle.h"
#include "SceneData.h"
#include "SerializableObjFactory.h"
#include "Skill.h"
#include "StartBlock.h"
#include "StreamOperators.h"
#include "support/EventRecorder.h"
#include "support/RecordingController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::EventRecorder;

namespace
{

// A walk whose block activations a recorder hears.
struct RecordedWalk
{
    // The recorder is installed before the walk gets the dispatcher, so no event of the walk can
    // go unheard.
    RecordedWalk()
    {
        op.install(starts.callback());
        walk.init(&op);
    }

    // Declaration order matters: members are destroyed in reverse, so the walk, which holds a
    // plain pointer to the dispatcher, goes before it, and the dispatcher goes before the recorder
    // it calls.
    EventRecorder<SEV_StartPveBattle> starts;
    EventOperator op;
    SceneData walk;
};

TEST(SceneData, InitBuildsALineOfAStartAndTenMonsterBlocks)
{
    SceneData walk;
    // A stale position, so that the 0 expected below must come from init and not from the
    // constructor.
    walk.m_curBlock = 7;
    walk.init(nullptr);
    EXPECT_EQ(0, walk.m_curBlock);
    ASSERT_EQ(11u, walk.m_blocks.size());
    for (int id = 0; id <= 10; ++id)
    {
        SCOPED_TRACE(id);
        // Indexing the map would insert an empty pointer for an absent id, which is why the size
        // is asserted first and the pointer right after.
        const SceneBlockPtr& block = walk.m_blocks[id];
        ASSERT_TRUE(block);
        EXPECT_EQ(id, block->m_id);
        EXPECT_EQ(id == 0 ? 0 : 1, block->getType());
        // Builds the exact links expected: block 0 has just forward to 1, block 4 has forward to 5
        // and back to 3, block 10 has just back to 9. Comparing whole maps also catches a surplus
        // link.
        SceneBlock::LinkMap links;
        if (id < 10)
            links[LinkDir_Forward] = id + 1;
        if (id > 0)
            links[LinkDir_Back] = id - 1;
        EXPECT_EQ(links, block->m_links);
        if (id > 0)
        {
            MonsterBlock* monster = dynamic_cast<MonsterBlock*>(block.get());
            ASSERT_TRUE(monster);
            EXPECT_EQ(101, monster->m_monsterId);
        }
    }
}

TEST(SceneData, MovesFollowOneLinkAndAMonsterBlockAsksForABattle)
{
    RecordedWalk w;
    RecordingController player(42);
    Role role;
    role.m_controller = &player;

    struct Step
    {
        LinkDir dir;
        bool moves;
        int block;
    };
    // Back from the start and forward from the end are refused; a move back
    // onto the start block asks for nothing, onto a monster block it does.
    const Step steps[] = {{LinkDir_Back, false, 0},   {LinkDir_Forward, true, 1},
                          {LinkDir_Back, true, 0},    {LinkDir_Forward, true, 1},
                          {LinkDir_Forward, true, 2}, {LinkDir_Back, true, 1}};
    // Running total of expected battle requests. Over the six steps it reads 0, 1, 1, 2, 3, 4, so
    // walking onto a block visited before asks again.
    size_t asked = 0;
    for (const Step& s : steps)
    {
        EXPECT_EQ(s.moves, w.walk.move(&role, s.dir));
        EXPECT_EQ(s.block, w.walk.m_curBlock);
        if (s.moves && s.block > 0)
            ++asked;
        EXPECT_EQ(asked, w.starts.seen.size());
    }
    // The player id in the request comes from the role's controller, which was built with 42.
    for (const SEV_StartPveBattle& e : w.starts.seen)
    {
        EXPECT_EQ(101, e.monsterId);
        EXPECT_EQ(42, e.m_playerId);
    }

    // The table leaves the walk on block 1, so nine more moves reach the end.
    while (w.walk.m_curBlock < 10)
        ASSERT_TRUE(w.walk.move(&role, LinkDir_Forward));
    const size_t atEnd = w.starts.seen.size();
    EXPECT_FALSE(w.walk.move(&role, LinkDir_Forward));
    // A direction that no block has a link for is refused like a missing link, without moving the
    // walk or posting an event.
    EXPECT_FALSE(w.walk.move(&role, static_cast<LinkDir>(2)));
    EXPECT_EQ(10, w.walk.m_curBlock);
    EXPECT_EQ(atEnd, w.starts.seen.size());
}

TEST(SceneData, MovesFromOrTowardsAMissingBlockAreRefused)
{
    RecordedWalk w;
    RecordingController player(1);
    Role role;
    role.m_controller = &player;

    // Block 0 keeps its forward link to id 1, which now leads nowhere. The move must find the
    // target before it changes m_curBlock, or the walk would stand on a block that does not exist.
    w.walk.m_blocks.erase(1);
    EXPECT_FALSE(w.walk.move(&role, LinkDir_Forward));
    EXPECT_EQ(0, w.walk.m_curBlock);

    w.walk.m_curBlock = 1; // not a block any more
    EXPECT_FALSE(w.walk.move(&role, LinkDir_Forward));
    EXPECT_FALSE(w.walk.move(&role, LinkDir_Back));
    EXPECT_EQ(1, w.walk.m_curBlock);

    // Never initialised, so it has no blocks and not even the current block 0 can be found.
    SceneData empty; // as a client holds it
    EXPECT_FALSE(empty.move(&role, LinkDir_Forward));
    EXPECT_TRUE(w.starts.seen.empty());
}

// A battle request needs a player to address. Without one the move itself still succeeds, both for
// a role lacking a controller and for no role at all, and just the request is dropped.
TEST(SceneData, AMonsterMetWithoutAPlayerStartsNothing)
{
    RecordedWalk w;
    Role role; // no controller
    EXPECT_TRUE(w.walk.move(&role, LinkDir_Forward));
    EXPECT_TRUE(w.walk.move(nullptr, LinkDir_Forward));
    EXPECT_EQ(2, w.walk.m_curBlock);
    EXPECT_TRUE(w.starts.seen.empty());
}

TEST(SceneData, OnlyTheSceneIdTravels)
{
    SceneDataPtr sent(new SceneData);
    // Gives the sender blocks, so that the empty map on the receiving side proves they were left
    // out.
    sent->init(nullptr);
    // Four different bytes, so a lost or swapped byte would change the value read back.
    sent->m_sceneId = 0x01020304;
    sent->m_curBlock = 5;

    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    os << sent;
    // A present flag, the class name, then the one int.
    const int header = 1 + 4 + static_cast<int>(std::string("SceneData").size());
    // The name has 9 characters, so the header is 1 + 4 + 9 = 14 bytes and the whole record 18. A
    // further field written by the walk would break this count.
    ASSERT_EQ(header + 4, io->available());

    InputStream is(io);
    SerializableObjPtr read;
    ASSERT_TRUE(readSharedRecord(is, read));
    SceneDataPtr got = boost::dynamic_pointer_cast<SceneData>(read);
    ASSERT_TRUE(got);
    EXPECT_EQ(0x01020304, got->m_sceneId);
    // The sender stood on block 5; the receiver shows the default because the position is not
    // sent.
    EXPECT_EQ(0, got->m_curBlock);
    EXPECT_TRUE(got->m_blocks.empty());
    EXPECT_EQ(nullptr, got->m_operator);
}

TEST(SceneData, TheEnteredWalkTravelsInItsAnswerAndNoOtherRecordDoes)
{
    boost::shared_ptr<RSP_EnterScene> sent(new RSP_EnterScene);
    sent->scene = SceneDataPtr(new SceneData);
    sent->scene->m_sceneId = 3;
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    // Written through the base pointer, so the stream puts the event id in front and the reader
    // can create the right class from it.
    os << GameEventPtr(sent);
    InputStream is(io);
    GameEventPtr read;
    is >> read;
    boost::shared_ptr<RSP_EnterScene> got = boost::dynamic_pointer_cast<RSP_EnterScene>(read);
    ASSERT_TRUE(got && got->scene);
    EXPECT_EQ(3, got->scene->m_sceneId);

    // The same answer carrying a skill in the walk's place.
    IOPtr other = MemoryFactory::createMemory();
    OutputStream otherOut(other);
    // Writes by hand what the event stream operator would: the id, the base event fields, then the
    // record. This is the way to put a record of another class where the walk belongs.
    otherOut << static_cast<unsigned short>(RSP_EnterScene::ID);
    otherOut << static_cast<const GameEvent&>(RSP_EnterScene());
    otherOut << SerializableObjPtr(new Skill);
    InputStream otherIn(other);
    GameEventPtr refused;
    otherIn >> refused;
    // A record of the wrong class makes the whole answer unreadable, so the caller gets an empty
    // pointer and not an answer with an empty scene.
    EXPECT_FALSE(refused);
}

TEST(SceneData, PostedEventsReachTheDispatcherWhenThereIsOne)
{
    SceneData walk;
    walk.postEvent(GameEventPtr(new SEV_StartPveBattle)); // no dispatcher yet

    RecordedWalk w;
    boost::shared_ptr<SEV_StartPveBattle> e(new SEV_StartPveBattle);
    e->monsterId = 7;
    w.walk.postEvent(e);
    // An empty event is ignored, so the count below stays at the one real event.
    w.walk.postEvent(GameEventPtr());
    ASSERT_EQ(1u, w.starts.seen.size());
    EXPECT_EQ(7, w.starts.seen[0].monsterId);
}

TEST(SceneData, AHeroPassesWhatItPostsToItsWalk)
{
    RecordedWalk w;
    SceneDataPtr walk(new SceneData);
    // A second walk on the same dispatcher, held by a shared pointer because the hero's m_scene
    // takes one. The recorder hears either walk.
    walk->init(&w.op);
    RolePtr hero(new Role);
    hero->postEvent(GameEventPtr(new SEV_StartPveBattle)); // no walk yet
    hero->m_scene = walk;
    hero->postEvent(GameEventPtr(new SEV_StartPveBattle));
    // Of the two posts just the second counts: the first had no walk to go through and was dropped
    // without failing.
    EXPECT_EQ(1u, w.starts.seen.size());
}

} // namespace
