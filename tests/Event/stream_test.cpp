/*
 * Pins the byte format that OutputStream writes and InputStream reads, and how the reader behaves
 * on malformed input. Two small record classes register themselves with the record factory during
 * static initialisation, so the reader can create them from the class name in the stream. Each
 * stream test builds a Pipe, writes through its output stream or puts raw bytes into the shared
 * memory, then reads back or drains the bytes. Failures take several forms, a thrown IOException,
 * a thrown C string or only the failed mark, and the tests fix which one applies and what becomes
 * of the target variable.
 */
#include "IOException.h"
#include "MemoryFactory.h"
#include "SerializableObjFactory.h"
#include "StreamOperators.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace
{

// A record known only to this test.
class TestPoint : public SerializableObj
{
public:
    int m_x = 0;
    int m_y = 0;
    std::string getName() const override { return "TestPoint"; }
    SerializableObjPtr create() const override { return SerializableObjPtr(new TestPoint); }
    void writeTo(OutputStream& os) const override { os << m_x << m_y; }
    // Must take the fields in the order writeTo sends them, since the body has no names or
    // lengths.
    void readFrom(InputStream& is) override { is >> m_x >> m_y; }
    static bool registerCreator()
    {
        return SerializableObjFactory::getInstance().registerObj(new TestPoint);
    }
    static bool m_initCreator_;
};
// Without this registration TestPoint would be an unknown class to the reader, which then empties
// the target pointer instead of filling it.
bool TestPoint::m_initCreator_ = TestPoint::registerCreator();
typedef boost::shared_ptr<TestPoint> TestPointPtr;

// A record that may hold one of its own class.
class TestNest : public SerializableObj
{
public:
    boost::shared_ptr<TestNest> m_inner;
    std::string getName() const override { return "TestNest"; }
    SerializableObjPtr create() const override { return SerializableObjPtr(new TestNest); }
    void writeTo(OutputStream& os) const override { os << m_inner; }
    void readFrom(InputStream& is) override { is >> m_inner; }
    static bool registerCreator()
    {
        return SerializableObjFactory::getInstance().registerObj(new TestNest);
    }
    static bool m_initCreator_;
};
bool TestNest::m_initCreator_ = TestNest::registerCreator();
typedef boost::shared_ptr<TestNest> TestNestPtr;

// Builds from the innermost record outwards, so the result is the outermost of depth records.
// Depth 0 gives null, and depth 2 gives a record whose m_inner is a record with a null m_inner.
TestNestPtr nest(int depth)
{
    TestNestPtr outer;
    for (int i = 0; i < depth; ++i)
    {
        TestNestPtr next(new TestNest);
        next->m_inner = outer;
        outer = next;
    }
    return outer;
}

int depthOf(TestNestPtr record)
{
    int depth = 0;
    for (; record; record = record->m_inner)
    {
        ++depth;
    }
    return depth;
}

// Both streams work on the same memory, so what out writes is what in reads next. io must stay
// declared first: members are initialised in declaration order and the two streams are built from
// it.
struct Pipe
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream out{io};
    InputStream in{io};

    std::vector<unsigned char> drain()
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(io->available()));
        if (!bytes.empty())
        {
            io->read(bytes.data(), static_cast<int>(bytes.size()));
        }
        return bytes;
    }
    void put(const std::vector<unsigned char>& bytes)
    {
        io->write(bytes.data(), static_cast<int>(bytes.size()));
    }
};

typedef std::vector<unsigned char> Bytes;

TEST(StreamEncoding, ValuesAreLittleEndianWithoutPadding)
{
    Pipe p;
    // Sizes are 1, 1, 1, 2, 4 and 4 bytes, 13 in all; -2 becomes fe ff ff ff in two's complement.
    p.out << true << false << 'A' << static_cast<unsigned short>(0x1234) << 0x01020304 << -2;
    EXPECT_EQ(p.drain(), (Bytes{1, 0, 'A', 0x34, 0x12, 4, 3, 2, 1, 0xfe, 0xff, 0xff, 0xff}));
}

TEST(StreamEncoding, ValuesRoundTrip)
{
    Pipe p;
    p.out << true << static_cast<char>(-5) << static_cast<unsigned short>(65535) << -123456789;
    bool b = false;
    char c = 0;
    unsigned short s = 0;
    int i = 0;
    p.in >> b >> c >> s >> i;
    EXPECT_TRUE(b);
    EXPECT_EQ(c, -5);
    EXPECT_EQ(s, 65535);
    EXPECT_EQ(i, -123456789);
    EXPECT_FALSE(p.in.failed());
}

TEST(StreamEncoding, StringsAndContainers)
{
    struct Case
    {
        const char* name;
        std::function<void(OutputStream&)> write;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"empty string", [](OutputStream& os) { os << std::string(); }, {0, 0, 0, 0}},
        {"string", [](OutputStream& os) { os << std::string("ab"); }, {2, 0, 0, 0, 'a', 'b'}},
        {"vector",
         [](OutputStream& os) {
             os << std::vector<int>{7, 8};
         },
         {2, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}},
        {"list", [](OutputStream& os) { os << std::list<int>{9}; }, {1, 0, 0, 0, 9, 0, 0, 0}},
        {"map in key order",
         [](OutputStream& os) {
             os << std::map<int, int>{{5, 50}, {1, 10}, {3, 30}};
         },
         {3, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 3, 0, 0, 0, 30, 0, 0, 0, 5, 0, 0, 0, 50, 0, 0, 0}},
        {"empty record", [](OutputStream& os) { os << TestPointPtr(); }, {0}},
    };
    for (const Case& c : cases)
    {
        Pipe p;
        c.write(p.out);
        EXPECT_EQ(p.drain(), c.bytes) << c.name;
    }
}

TEST(StreamString, ZeroByteCutsTheValueButNotTheStream)
{
    Pipe p;
    // The length 4 covers a, 0, b and c. All four are consumed, so the next int is 9, but the
    // string ends at the zero.
    p.put({4, 0, 0, 0, 'a', 0, 'b', 'c', 9, 0, 0, 0});
    std::string s;
    int next = 0;
    p.in >> s >> next;
    EXPECT_EQ(s, "a");
    EXPECT_EQ(next, 9);
}

TEST(StreamString, BadLengthsThrowAnEmptyText)
{
    // The first length is -1 as a signed int; the second promises five bytes where two follow.
    // What is thrown is a const char*, so a handler for IOException alone would not catch it.
    for (Bytes bytes : {Bytes{0xff, 0xff, 0xff, 0xff}, Bytes{5, 0, 0, 0, 'a', 'b'}})
    {
        Pipe p;
        p.put(bytes);
        std::string s = "kept";
        try
        {
            p.in >> s;
            FAIL() << "no exception";
        }
        catch (const char* text)
        {
            EXPECT_STREQ(text, "");
        }
        EXPECT_EQ(s, "kept");
        EXPECT_TRUE(p.in.failed());
    }
}

TEST(StreamContainers, CountBeyondTheBytesLeftThrows)
{
    // count 3 with only 4 bytes behind it passes the check; 100 does not.
    Pipe p;
    p.put({100, 0, 0, 0, 1, 0, 0, 0});
    std::vector<int> v = {1, 2};
    EXPECT_THROW(p.in >> v, IOException);
    // A refused count leaves the vector as it was, whereas the list and the map below are already
    // empty when the exception arrives.
    EXPECT_EQ(v, (std::vector<int>{1, 2}));

    Pipe q;
    q.put({100, 0, 0, 0});
    std::list<int> l = {1};
    EXPECT_THROW(q.in >> l, IOException);
    EXPECT_TRUE(l.empty());

    Pipe r;
    r.put({0xfe, 0xff, 0xff, 0xff, 1, 0, 0, 0});
    std::map<int, int> m = {{1, 1}};
    EXPECT_THROW(r.in >> m, IOException);
    EXPECT_TRUE(m.empty());
    EXPECT_TRUE(r.in.failed());
}

TEST(StreamContainers, HugeCountAllocatesNothing)
{
    // A hostile count on a vector of vectors must fail before any resize.
    Pipe p;
    p.put({0xff, 0xff, 0xff, 0x7f});
    std::vector<std::vector<int>> v;
    EXPECT_THROW(p.in >> v, IOException);
    EXPECT_TRUE(v.empty());
}

TEST(StreamContainers, RepeatedMapKeyKeepsTheLastValue)
{
    Pipe p;
    p.put({2, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 20, 0, 0, 0});
    std::map<int, int> m;
    p.in >> m;
    EXPECT_EQ(m, (std::map<int, int>{{1, 20}}));
}

TEST(StreamShortRead, KeepsMissingBytesAndMarksTheStream)
{
    Pipe p;
    p.put({0xaa, 0xbb});
    int value = 0x11223344;
    EXPECT_FALSE(p.in.read(value));
    // The bytes that did arrive replace the low end of the int: counted from the low byte, 44 33
    // 22 11 becomes aa bb 22 11. The short read returns false and throws nothing.
    EXPECT_EQ(value, 0x1122bbaa);
    EXPECT_TRUE(p.in.failed());

    int untouched = 42;
    p.in >> untouched;
    EXPECT_EQ(untouched, 42);
}

// Ints read or written many at once are the bytes of one at a time, short
// reads included, across the runs they are cut into.
TEST(StreamManyInts, SameAsOneAtATime)
{
    const int count = 150;
    std::vector<int> values(count);
    for (int i = 0; i < count; ++i)
    {
        // Unsigned arithmetic wraps where int would overflow: 0 gives -7, 1 gives 0x010100fa.
        values[i] = static_cast<int>(static_cast<unsigned>(i) * 0x01010101u - 7u);
    }
    Pipe one;
    for (int v : values)
    {
        one.out << v;
    }
    Pipe many;
    EXPECT_TRUE(many.out.writeInts(values.data(), count));
    const Bytes bytes = one.drain();
    EXPECT_EQ(bytes, many.drain());

    // Cuts at no data, inside the first int, after it, one and two bytes past the 64th int (64 * 4
    // = 256), and at the full 600 bytes.
    for (size_t have : {size_t(0), size_t(3), size_t(4), size_t(257), size_t(258), bytes.size()})
    {
        Pipe a;
        Pipe b;
        a.put(Bytes(bytes.begin(), bytes.begin() + have));
        b.put(Bytes(bytes.begin(), bytes.begin() + have));
        std::vector<int> singly(count, 0x55667788);
        std::vector<int> together(count, 0x55667788);
        bool allSingly = true;
        for (int& v : singly)
        {
            // The read stands left of && so that it still runs after an earlier one has failed.
            allSingly = a.in.read(v) && allSingly;
        }
        EXPECT_EQ(allSingly, b.in.readInts(together.data(), count)) << have;
        EXPECT_EQ(singly, together) << have;
        EXPECT_EQ(a.in.failed(), b.in.failed()) << have;
    }
}

TEST(StreamString, LongTextsAndTextsWithoutZeroRoundTrip)
{
    for (size_t length : {size_t(0), size_t(255), size_t(256), size_t(257), size_t(5000)})
    {
        Pipe p;
        const std::string text(length, 'x');
        p.out << text;
        std::string back = "old";
        p.in >> back;
        EXPECT_EQ(text, back);
        EXPECT_EQ(0, p.io->available());
    }
}

TEST(StreamRecord, RoundTripsByClassName)
{
    Pipe p;
    TestPointPtr point(new TestPoint);
    point->m_x = 3;
    point->m_y = -4;
    p.out << point;
    TestPointPtr back;
    p.in >> back;
    ASSERT_TRUE(back);
    EXPECT_NE(back, point);
    EXPECT_EQ(back->m_x, 3);
    EXPECT_EQ(back->m_y, -4);
    EXPECT_EQ(p.io->available(), 0);
}

TEST(StreamRecord, AbsentRecordKeepsTheTarget)
{
    Pipe p;
    p.out << TestPointPtr();
    TestPointPtr target(new TestPoint);
    TestPointPtr before = target;
    p.in >> target;
    EXPECT_EQ(target, before);
}

TEST(StreamRecord, UnknownClassEmptiesTheTargetAndLeavesTheBody)
{
    Pipe p;
    // A record is a presence flag, the class name and the body, with no body length. The reader
    // therefore cannot skip the body of a class it does not know, and the caller finds 77 still in
    // the stream.
    p.out << true << std::string("RandomCardData") << 77;
    TestPointPtr target(new TestPoint);
    p.in >> target;
    EXPECT_FALSE(target);
    int body = 0;
    p.in >> body;
    EXPECT_EQ(body, 77);
}

TEST(StreamRecord, RecordOfAnotherClassThrowsBeforeItsBody)
{
    Pipe p;
    p.out << true << std::string("TestPoint") << 1 << 2;
    TestNestPtr target(new TestNest);
    const TestNestPtr before = target;
    // Unlike an unknown class, a known class of the wrong type throws and keeps the target. The
    // two body ints, 8 bytes, stay unread.
    EXPECT_THROW(p.in >> target, IOException);
    EXPECT_TRUE(p.in.failed());
    EXPECT_EQ(target, before);
    EXPECT_EQ(8, p.io->available());
}

TEST(StreamRecord, NestingIsBoundedAndTheDepthComesBack)
{
    for (int depth : {1, stream_detail::kMaxRecordDepth, stream_detail::kMaxRecordDepth + 1})
    {
        Pipe p;
        p.out << nest(depth) << 5;
        TestNestPtr back;
        if (depth <= stream_detail::kMaxRecordDepth)
        {
            p.in >> back;
            EXPECT_EQ(depth, depthOf(back));
            EXPECT_FALSE(p.in.failed()) << depth;
        }
        else
        {
            EXPECT_THROW(p.in >> back, IOException);
            EXPECT_TRUE(p.in.failed());
            EXPECT_FALSE(back);
        }
        // The depth count returns to 0 even when the exception cuts the nesting short.
        EXPECT_EQ(0, p.in.recordDepth()) << depth;
    }
}

TEST(RecordFactory, CreatesFreshDefaultsAndRefusesNull)
{
    SerializableObjFactory& factory = SerializableObjFactory::getInstance();
    EXPECT_FALSE(factory.registerObj(nullptr));
    SerializableObjPtr a = factory.createObj("TestPoint");
    ASSERT_TRUE(boost::dynamic_pointer_cast<TestPoint>(a));
    // Changing one created record must not show in the next, which proves that createObj does not
    // hand out a shared object.
    boost::dynamic_pointer_cast<TestPoint>(a)->m_x = 9;
    SerializableObjPtr b = factory.createObj("TestPoint");
    EXPECT_EQ(boost::dynamic_pointer_cast<TestPoint>(b)->m_x, 0);
    EXPECT_FALSE(factory.createObj("NoSuchRecord"));
}

} // namespace
