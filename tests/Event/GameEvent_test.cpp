/*
 * Pins down the bytes of each event frame and what the reader does with damaged ones. A frame is
 * the event id, then a body that starts with the id and player id again and goes on with the
 * event's own fields, low byte first. Tests compare hand-built bytes with frameBytes() or feed
 * them to readFrame(), which gives a null event on failure. The factory and catalogue tests walk
 * the table from sampleEvents(), so a newly registered event also needs an entry there, or the
 * count and the id scan fail.
 */
#include "CBBInit.h"
#include "EventFactory.h"
#include "GameEvent.h"
#include "InputStream.h"
#include "MemoryFactory.h"
#include "NTF_BattleBegin.h"
#include "NTF_SelectTarget.h"
#include "OutputStream.h"
#include "REQ_BBAnalysis.h"
#include "REQ_CreateBattle.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SceneMove.h"
#include "REQ_SelectTargetOk.h"
#include "RSP_JoinBattle.h"
#include "RSP_RoleList.h"
#include "SEV_PvPRoleJoin.h"
#include "support/FrameBytes.h"
#include "support/SampleEvents.h"
#include "testGameEvent.h"

#include <gtest/gtest.h>
#include <set>
#include <typeinfo>

using namespace testsupport;

namespace
{

const std::type_info& classOf(const GameEventPtr& e)
{
    const GameEvent& ref = *e;
    // Applied to a reference to a polymorphic object, typeid gives the class of the actual event;
    // on the pointer itself it would give the pointer type.
    return typeid(ref);
}

Bytes header(unsigned short id, int playerId)
{
    Bytes b;
    putShort(b, id);
    putShort(b, id);
    putInt(b, playerId);
    return b;
}

} // namespace

TEST(GameEventFrame, RandomJoinBattleIsTheBaseBodyTwice)
{
    boost::shared_ptr<REQ_RandomJoinBattle> e(new REQ_RandomJoinBattle);
    e->m_playerId = 7;
    // The leading id 136, then 136 and player 7 twice: 2 + 6 + 6 = 14 bytes.
    const unsigned char golden[] = {136, 0, 136, 0, 7, 0, 0, 0, 136, 0, 7, 0, 0, 0};
    EXPECT_EQ(Bytes(golden, golden + sizeof golden), frameBytes(e));
}

TEST(GameEventFrame, EmptyOwnBodiesAreEightBytes)
{
    boost::shared_ptr<REQ_SceneMove> move(new REQ_SceneMove);
    // The player id defaults to -1, which is four 0xff bytes on the wire.
    const unsigned char golden[] = {175, 0, 175, 0, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(Bytes(golden, golden + sizeof golden), frameBytes(move));
    EXPECT_EQ(-1, move->m_playerId);

    boost::shared_ptr<SEV_PvPRoleJoin> join(new SEV_PvPRoleJoin);
    join->m_playerId = 3;
    EXPECT_EQ(header(146, 3), frameBytes(join));
}

TEST(GameEventFrame, CreateBattleWritesWireOrderNotMemberOrder)
{
    boost::shared_ptr<REQ_CreateBattle> e(new REQ_CreateBattle);
    e->m_playerId = 1;
    e->roleDataId = 101;
    e->mode = BattleMode_Monster;
    e->level = 7;
    e->power = 900;
    Bytes expected = header(135, 1);
    // The order on the wire is roleDataId, mode, level, power, then the role's presence byte.
    // BattleMode_Monster is written as 0.
    putInt(expected, 101);
    putInt(expected, 0);
    putInt(expected, 7);
    putInt(expected, 900);
    expected.push_back(0); // no role
    EXPECT_EQ(expected, frameBytes(e));

    boost::shared_ptr<REQ_CreateBattle> back =
        boost::dynamic_pointer_cast<REQ_CreateBattle>(readFrame(expected));
    ASSERT_TRUE(back);
    EXPECT_EQ(101, back->roleDataId);
    EXPECT_EQ(0, back->mode);
    EXPECT_EQ(7, back->level);
    EXPECT_EQ(900, back->power);
    EXPECT_FALSE(back->role);
}

TEST(GameEventFrame, TargetEventsWriteWireOrder)
{
    boost::shared_ptr<NTF_SelectTarget> ntf(new NTF_SelectTarget);
    ntf->m_playerId = 2;
    ntf->kind = 10;
    ntf->actionType = 1;
    ntf->side = 3;
    ntf->roleOid = 4;
    ntf->skillId = 5;
    Bytes expected = header(161, 2);
    // In wire order: kind, side, actionType, roleOid, skillId. The values all differ, so two
    // swapped fields would show.
    for (int v : {10, 3, 1, 4, 5})
    {
        putInt(expected, v);
    }
    EXPECT_EQ(expected, frameBytes(ntf));

    boost::shared_ptr<REQ_SelectTargetOk> ok(new REQ_SelectTargetOk);
    ok->m_playerId = 2;
    ok->roleOid = 4;
    ok->kind = 32;
    ok->actionType = 1;
    ok->targetId = 99;
    ok->side = 1;
    expected = header(162, 2);
    // In wire order: roleOid 4, kind 32, targetId 99, then a 1 for each of actionType and side.
    for (int v : {4, 32, 99, 1, 1})
    {
        putInt(expected, v);
    }
    EXPECT_EQ(expected, frameBytes(ok));
}

TEST(GameEventFrame, UnknownIdGivesNoEventAndReadsOnlyTheId)
{
    // Takes ids on both sides of the registered range, 132 and 183, and the gaps inside it: 134,
    // 147, 158 and 159.
    for (unsigned short id : {0, 1, 2, 132, 134, 147, 158, 159, 183, 65535})
    {
        Bytes b = header(id, 5);
        int left = -1;
        GameEventPtr e = readFrame(b, &left);
        // Of the 8 bytes only the 2 of the leading id are consumed, since without a class nothing
        // can read the body.
        EXPECT_FALSE(e) << id;
        EXPECT_EQ(6, left) << id;
    }
}

TEST(GameEventFrame, ReaderKeepsTheClassIdAndTakesThePlayerId)
{
    Bytes b;
    putShort(b, 137);
    putShort(b, 999); // the id inside the body is read and dropped
    putInt(b, 23);
    putInt(b, 8);
    GameEventPtr e = readFrame(b);
    ASSERT_TRUE(e);
    EXPECT_EQ(137, e->getId());
    EXPECT_EQ(23, e->m_playerId);
    EXPECT_EQ(8, boost::dynamic_pointer_cast<RSP_JoinBattle>(e)->battleId);
}

TEST(GameEventFrame, EmptyStreamGivesNoEvent)
{
    EXPECT_FALSE(readFrame(Bytes()));
    // A single byte is too short even for the two-byte id.
    EXPECT_FALSE(readFrame(Bytes(1, 137)));
}

TEST(GameEventFrame, CountBeyondTheBytesLeftGivesNoEvent)
{
    Bytes b = header(144, 1);
    // One byte cannot hold 1000 elements, as each takes at least its presence byte.
    putInt(b, 1000);
    b.push_back(0);
    EXPECT_FALSE(readFrame(b));

    b = header(144, 1);
    putInt(b, -1);
    EXPECT_FALSE(readFrame(b));

    // A count the bytes left can hold, but whose elements run short.
    b = header(144, 1);
    putInt(b, 2);
    b.push_back(0);
    // The first element is absent and complete in one byte. The second announces a record, but its
    // class name is missing.
    b.push_back(1);
    EXPECT_FALSE(readFrame(b));
}

TEST(GameEventFrame, BadStringGivesNoEvent)
{
    Bytes b = header(160, 1);
    putInt(b, 3);
    putInt(b, 50); // longer than what follows
    b.push_back('m');
    EXPECT_FALSE(readFrame(b));
}

TEST(GameEventFrame, FrameReaderKeepsAnEarlierFailure)
{
    IOPtr io = MemoryFactory::createMemory();
    InputStream is(io);
    int v = 0;
    is >> v; // runs short
    // The stream was empty, so reading an int has set the failure flag before any frame is read.
    ASSERT_TRUE(is.failed());
    OutputStream os(io);
    os << GameEventPtr(new RSP_JoinBattle);
    GameEventPtr e;
    is >> e;
    // The frame is judged by its own reads, so the earlier failure must not cost the event. The
    // flag must still be set afterwards, or the caller would lose the first error.
    EXPECT_TRUE(e);
    EXPECT_TRUE(is.failed());
}

TEST(GameEventFrame, ConsecutiveFramesReadOneAfterAnother)
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    boost::shared_ptr<RSP_JoinBattle> a(new RSP_JoinBattle);
    a->battleId = 1;
    boost::shared_ptr<RSP_JoinBattle> b(new RSP_JoinBattle);
    b->battleId = 2;
    os << GameEventPtr(a) << GameEventPtr(b);
    InputStream is(io);
    GameEventPtr ra, rb;
    is >> ra >> rb;
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(1, boost::dynamic_pointer_cast<RSP_JoinBattle>(ra)->battleId);
    EXPECT_EQ(2, boost::dynamic_pointer_cast<RSP_JoinBattle>(rb)->battleId);
    // Each read takes exactly one frame; a byte too many or too few would shift the second event.
    EXPECT_EQ(0, io->available());
}

TEST(EventFactory, EveryRegisteredIdMakesAFreshEventOfItsClass)
{
    std::vector<SampleEvent> samples = sampleEvents();
    std::set<unsigned short> ids;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const SampleEvent& s = samples[i];
        ids.insert(s.event->getId());
        GameEventPtr made = EventFactory::getInstance().createEvent(s.event->getId());
        ASSERT_TRUE(made) << s.name;
        EXPECT_EQ(classOf(s.event), classOf(made)) << s.name;
        EXPECT_EQ(-1, made->m_playerId) << s.name;
        // Two calls for the same id must give two objects, or events would share their fields.
        EXPECT_NE(made, EventFactory::getInstance().createEvent(s.event->getId()));
    }
    // The set drops repeated ids, so this counts distinct ones: 50 numbers from 133 to 182, less
    // the four gaps 134, 147, 158 and 159, make 46.
    EXPECT_EQ(46u, ids.size());
    // Every id with a class, from 133 to 182, and nothing else.
    for (unsigned id = 0; id < 65536; ++id)
    {
        bool known = ids.count(static_cast<unsigned short>(id)) != 0;
        EXPECT_EQ(known, bool(EventFactory::getInstance().createEvent(id))) << id;
    }
}

TEST(EventFactory, TestEventIsNotRegisteredAndCreatesAPlainEvent)
{
    EXPECT_FALSE(EventFactory::getInstance().createEvent(1));
    testGameEvent t;
    EXPECT_EQ(1, t.getId());
    GameEventPtr made = t.create();
    // create() gives the base class here, not testGameEvent, so the new event has id 0 instead of
    // 1.
    EXPECT_EQ(typeid(GameEvent), classOf(made));
    EXPECT_EQ(0, made->getId());

    // Its body is the base body once.
    t.m_playerId = 4;
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    t.writeTo(os);
    // writeTo() writes the body without the leading id of a frame: 2 bytes of id and 4 of player
    // id.
    EXPECT_EQ(6, io->available());
}

TEST(EventFactory, NullRegistrationIsRefused)
{
    EXPECT_FALSE(EventFactory::getInstance().registerEvent(NULL));
}

TEST(GameEventCatalogue, EveryEventRoundTripsWithAllItsFields)
{
    std::vector<SampleEvent> samples = sampleEvents();
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const SampleEvent& s = samples[i];
        Bytes first = frameBytes(s.event);
        // The expected size comes from the table, so a field dropped by both writer and reader
        // still shows, though the round trip itself would agree.
        EXPECT_EQ(s.frameSize, static_cast<int>(first.size())) << s.name;
        int left = -1;
        GameEventPtr back = readFrame(first, &left);
        ASSERT_TRUE(back) << s.name;
        EXPECT_EQ(0, left) << s.name;
        EXPECT_EQ(classOf(s.event), classOf(back)) << s.name;
        EXPECT_EQ(s.event->m_playerId, back->m_playerId) << s.name;
        // Equal bytes cover every written field without naming it; hex text makes a difference
        // readable.
        EXPECT_EQ(hex(first), hex(frameBytes(back))) << s.name;
    }
}

TEST(GameEventCatalogue, EveryCutFrameGivesNoEvent)
{
    std::vector<SampleEvent> samples = sampleEvents();
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const SampleEvent& s = samples[i];
        Bytes whole = frameBytes(s.event);
        // Tries each shorter length, from the empty frame to one byte missing; the whole frame is
        // left out because it must read.
        for (size_t n = 0; n < whole.size(); ++n)
        {
            Bytes cut(whole.begin(), whole.begin() + n);
            EXPECT_FALSE(readFrame(cut)) << s.name << " cut to " << n;
        }
    }
}

TEST(GameEventCatalogue, NewEventsPutNoUnsetBytesOnTheWire)
{
    // Every field without a default of its own starts at 0 or empty, so a
    // fresh event's body is all zero bytes (under the sanitizers the heap is
    // filled with non-zero bytes, so an unset field shows).
    std::vector<SampleEvent> samples = sampleEvents();
    for (size_t i = 0; i < samples.size(); ++i)
    {
        GameEventPtr fresh = EventFactory::getInstance().createEvent(samples[i].event->getId());
        if (fresh->getId() == REQ_BBAnalysis::ID)
        {
            continue; // a request of type 0 cannot be written
        }
        Bytes b = frameBytes(fresh);
        // The first 8 bytes are skipped because the id and the default player id of -1 are not
        // zero.
        Bytes body(b.begin() + 8, b.end());
        if (b.size() == 14) // the base body twice
        {
            // The size alone selects this case: 8 bytes and a second base body of 6. That repeat
            // holds the id and -1, so it is compared with the first one and not with zeros.
            EXPECT_EQ(Bytes(b.begin() + 2, b.begin() + 8), body) << samples[i].name;
            continue;
        }
        if (fresh->getId() == NTF_BattleBegin::ID)
        {
            // No battle, then an empty board record.
            Bytes board(1, 0);
            board.push_back(1);
            putString(board, "BBInit");
            // The presence byte and the class name are followed by 392 bytes of board data, all
            // zero in a fresh event.
            board.resize(board.size() + 392, 0);
            EXPECT_EQ(board, body);
            continue;
        }
        EXPECT_EQ(Bytes(body.size(), 0), body) << samples[i].name;
    }
}

TEST(GameEventCatalogue, BattleBeginWithoutBoardOnTheWireKeepsItsOwn)
{
    boost::shared_ptr<NTF_BattleBegin> fresh(new NTF_BattleBegin);
    CBBInitPtr own = fresh->board;
    ASSERT_TRUE(own);
    Bytes b = header(139, 1);
    b.push_back(0);
    b.push_back(0);
    IOPtr io = MemoryFactory::createMemory();
    // readFrom() expects the body only, so the two bytes of the leading id are left out.
    io->write(&b[2], static_cast<int>(b.size() - 2));
    InputStream is(io);
    fresh->readFrom(is);
    // The pointer itself must be unchanged: an absent record leaves the event's board in place and
    // does not reset or replace it.
    EXPECT_EQ(own, fresh->board);
    EXPECT_FALSE(fresh->battle);
}

TEST(GameEventFrame, RecordOfUnknownClassGivesNoEvent)
{
    // The record's body would be left unread and the rest of the frame
    // taken from it.
    Bytes b = header(145, 1);
    // A presence byte of 1 promises a record, so a name that cannot be resolved must fail the
    // whole event, not pass as an absent record.
    b.push_back(1);
    putString(b, "NoSuchRecord");
    EXPECT_FALSE(readFrame(b));

    b = header(139, 1);
    b.push_back(0);
    b.push_back(1);
    // An empty class name is refused too, here in the board's place after an absent battle.
    putString(b, "");
    EXPECT_FALSE(readFrame(b));

    b = header(144, 1);
    putInt(b, 2);
    b.push_back(0);
    // The first element is absent and valid; one bad element is enough to refuse the whole list.
    b.push_back(1);
    putString(b, "RandomCardData");
    EXPECT_FALSE(readFrame(b));

    b = header(152, 1);
    putInt(b, 1);
    putInt(b, 1);
    putInt(b, 11);
    b.push_back(1);
    putString(b, "Board");
    EXPECT_FALSE(readFrame(b));
}

TEST(GameEventFrame, AbsentRecordsKeepWhatTheEventHolds)
{
    Bytes b = header(145, 1);
    b.push_back(0);
    GameEventPtr e = readFrame(b);
    ASSERT_TRUE(e);
    // The role stays as a new event has it, so writing the event again gives the same single zero
    // byte after the header.
    EXPECT_EQ(b, frameBytes(e));
}
