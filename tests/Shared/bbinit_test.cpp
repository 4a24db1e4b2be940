/*
 * Pins the byte layout of a board record and its trip through a stream. A body is 7 by 7 cells
 * with two ints each, 98 ints or 392 bytes, so the tests drain the buffer and look at fixed
 * offsets.
 */
#include "CBBInit.h"
#include "MemoryFactory.h"
#include "SerializableObjFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

typedef std::vector<unsigned char> Bytes;

// Empties the buffer. With nothing available it skips the read and returns an empty vector.
Bytes drain(const IOPtr& io)
{
    Bytes bytes(static_cast<size_t>(io->available()));
    if (!bytes.empty())
    {
        io->read(bytes.data(), static_cast<int>(bytes.size()));
    }
    return bytes;
}

// Lowest byte first. Bytes are widened to unsigned before the shift, since 0xFF << 24 does not fit
// in a signed int; FF FF FF FF gives -1. The caller keeps at + 3 inside the vector.
int intAt(const Bytes& b, size_t at)
{
    return static_cast<int>(static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8 |
                            static_cast<unsigned>(b[at + 2]) << 16 |
                            static_cast<unsigned>(b[at + 3]) << 24);
}

} // namespace

TEST(BBInit, EmptyBoardIs98ZeroInts)
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream out(io);
    CBBInit empty;
    empty.writeTo(out);
    EXPECT_EQ(Bytes(392, 0), drain(io));
}

TEST(BBInit, BodyIsTypeThenObjectIdRowByRow)
{
    CBBInit board;
    board.m_mxTID[0][1] = 9;
    board.m_mxOID[0][1] = 0x01020304;
    board.m_mxTID[6][6] = 13;
    board.m_mxOID[6][6] = -1;
    IOPtr io = MemoryFactory::createMemory();
    OutputStream out(io);
    board.writeTo(out);
    const Bytes bytes = drain(io);
    ASSERT_EQ(392u, bytes.size());
    // Cell (x 1, y 0) is the second pair.
    EXPECT_EQ(9, intAt(bytes, 8));
    // A cell starts at (y * 7 + x) * 8, here 8, and its object id follows at 12.
    EXPECT_EQ(0x04, bytes[12]);
    EXPECT_EQ(0x01, bytes[15]);
    EXPECT_EQ(13, intAt(bytes, 384));
    EXPECT_EQ(-1, intAt(bytes, 388));
}

TEST(BBInit, TravelsAsSharedRecordByName)
{
    CBBInitPtr board(new CBBInit);
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            board->m_mxTID[y][x] = 8 + (x + y) % 6;
            // Ids run from 100 to 148 without repeats, so swapped rows and columns would show.
            board->m_mxOID[y][x] = 100 + y * 7 + x;
        }
    }
    IOPtr io = MemoryFactory::createMemory();
    OutputStream out(io);
    InputStream in(io);
    out << board;
    // The 6 is the length of "BBInit"; 11 bytes precede the body.
    EXPECT_EQ(1 + 4 + 6 + 392, io->available());

    CBBInitPtr back;
    in >> back;
    ASSERT_TRUE(back);
    EXPECT_EQ(0, io->available());
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            EXPECT_EQ(board->m_mxTID[y][x], back->m_mxTID[y][x]);
            EXPECT_EQ(board->m_mxOID[y][x], back->m_mxOID[y][x]);
        }
    }
    SerializableObjPtr fresh = SerializableObjFactory::getInstance().createObj("BBInit");
    ASSERT_TRUE(boost::dynamic_pointer_cast<CBBInit>(fresh));
    // The sent board holds 8 in this cell, so 0 shows that the factory gives a blank object.
    EXPECT_EQ(0, boost::dynamic_pointer_cast<CBBInit>(fresh)->m_mxTID[3][3]);
}
