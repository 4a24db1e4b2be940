/*
 * Checks a byte pipe that stores its contents in blocks of 4096 bytes, adding blocks as data is
 * written and dropping them as it is read. Tests write a known pattern, read it back and compare
 * both the bytes and the block counts; one runs random traffic against a deque. Others look at the
 * list of middle blocks, the serialised form of one block and the free list. That free list is
 * static and shared by the pipes of the whole process, so a test must not assume that it starts
 * empty.
 */
#include "MyMemory.h"
#include "MyMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <vector>

namespace
{

// Byte i is i * 7 + 1 cut to a char: 1, 8, 15 and so on. As 7 is odd, the values repeat only after
// 256 bytes, so a lost or doubled byte shifts what follows and shows in a comparison. n must not
// be negative.
std::vector<char> pattern(int n)
{
    std::vector<char> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        bytes[static_cast<size_t>(i)] = static_cast<char>(i * 7 + 1);
    }
    return bytes;
}

TEST(MemoryStream, BlocksGrowAtTheBlockSize)
{
    MyMemoryStreamPtr pipe = MyMemoryStream::createInstance();
    std::vector<char> bytes = pattern(4097);
    EXPECT_EQ(pipe->write(bytes.data(), 4096), 4096);
    EXPECT_EQ(pipe->blockCount(), 1u);
    // The first block is exactly full here, and only byte 4097 makes a second one.
    EXPECT_EQ(pipe->write(bytes.data() + 4096, 1), 1);
    EXPECT_EQ(pipe->blockCount(), 2u);
}

TEST(MemoryStream, ReadsBackInSmallPiecesAndReleasesBlocks)
{
    MyMemoryStreamPtr pipe = MyMemoryStream::createInstance();
    std::vector<char> bytes = pattern(10000);
    ASSERT_EQ(pipe->write(bytes.data(), 10000), 10000);
    EXPECT_EQ(pipe->available(), 10000);
    std::vector<char> back;
    char piece[3];
    int n;
    // Neither 4096 nor 10000 divides by three, so some reads straddle two blocks and the last
    // returns one byte. The read after that gives -1, which ends the loop.
    while ((n = pipe->read(piece, 3)) > 0)
    {
        back.insert(back.end(), piece, piece + n);
        EXPECT_EQ(pipe->available(), 10000 - static_cast<int>(back.size()));
    }
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(pipe->available(), 0);
    EXPECT_EQ(pipe->blockCount(), 0u);
}

TEST(MemoryStream, ShortAndEmptyReads)
{
    MyMemoryStreamPtr pipe = MyMemoryStream::createInstance();
    char buffer[10];
    EXPECT_EQ(pipe->read(buffer, 0), 0);
    // An empty pipe answers -1 to a request for bytes, but 0 to a request for none.
    EXPECT_EQ(pipe->read(buffer, 1), -1);
    EXPECT_EQ(pipe->write(buffer, 0), 0);
    EXPECT_EQ(pipe->blockCount(), 0u);
    pipe->write("abcdef", 6);
    EXPECT_EQ(pipe->read(buffer, 10), 6);
    EXPECT_EQ(pipe->read(buffer, 10), -1);
}

TEST(MemoryStream, MiddleBlocksAreTracked)
{
    MyMemoryStreamPtr pipe = MyMemoryStream::createInstance();
    std::vector<char> bytes = pattern(5 * 4096);
    pipe->write(bytes.data(), static_cast<int>(bytes.size()));
    std::vector<MyMemoryStream::CachePtr> blocks(pipe->cacheList().begin(),
                                                 pipe->cacheList().end());
    ASSERT_EQ(blocks.size(), 5u);
    std::vector<MyMemoryStream::CachePtr> middle(pipe->memoryCacheList().begin(),
                                                 pipe->memoryCacheList().end());
    // The middle list leaves out the first and last block, so five blocks give numbers 1, 2 and 3.
    EXPECT_EQ(middle, (std::vector<MyMemoryStream::CachePtr>{blocks[1], blocks[2], blocks[3]}));

    std::vector<char> sink(4096);
    // Consuming block 0 makes block 1 the first, so it must leave the middle list.
    pipe->read(sink.data(), 4096);
    middle.assign(pipe->memoryCacheList().begin(), pipe->memoryCacheList().end());
    EXPECT_EQ(middle, (std::vector<MyMemoryStream::CachePtr>{blocks[2], blocks[3]}));
}

// Random writes and reads of random sizes behave like a deque of bytes.
TEST(MemoryStream, MatchesADequeModel)
{
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        std::srand(seed);
        MyMemory memory;
        std::deque<char> model;
        char next = 0;
        for (int step = 0; step < 400; ++step)
        {
            int size = std::rand() % (std::rand() % 3 == 0 ? 9000 : 70);
            // The extra byte keeps the buffer non-empty when size is 0.
            std::vector<char> buffer(static_cast<size_t>(size) + 1);
            if (std::rand() % 2)
            {
                for (int i = 0; i < size; ++i)
                {
                    buffer[static_cast<size_t>(i)] = next++;
                }
                ASSERT_EQ(memory.write(buffer.data(), size), size);
                model.insert(model.end(), buffer.begin(), buffer.begin() + size);
            }
            else
            {
                int got = memory.read(buffer.data(), size);
                int expected = std::min<int>(size, static_cast<int>(model.size()));
                // Size 0 on an empty pipe is not this case: it falls through and expects 0.
                if (size > 0 && model.empty())
                {
                    ASSERT_EQ(got, -1);
                    continue;
                }
                ASSERT_EQ(got, expected);
                for (int i = 0; i < got; ++i)
                {
                    ASSERT_EQ(buffer[static_cast<size_t>(i)], model.front());
                    model.pop_front();
                }
            }
            ASSERT_EQ(memory.available(), static_cast<int>(model.size()));
            // Full blocks only, but for the first (partly read) and last.
            ASSERT_LE(memory.stream()->blockCount(), model.size() / 4096 + 2);
        }
    }
}

TEST(MemoryStream, BlockSerialisedFormCarriesTypeAndUnreadBytes)
{
    MyMemoryStream::MemoryCache block;
    block.write("xyz", 3);
    char skip;
    block.read(&skip, 1);
    MyMemory sink;
    IOPtr io(new MyMemory);
    OutputStream os(io);
    static_cast<MyMemoryStream::Cache&>(block).writeTo(os);
    std::vector<unsigned char> bytes(static_cast<size_t>(io->available()));
    io->read(bytes.data(), static_cast<int>(bytes.size()));
    // One type byte 0, the unread length 2 as a little-endian int, then the two bytes left after x
    // was read.
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 2, 0, 0, 0, 'y', 'z'}));

    io->write(bytes.data(), static_cast<int>(bytes.size()));
    InputStream is(io);
    MyMemoryStream::MemoryCache copy;
    static_cast<MyMemoryStream::Cache&>(copy).readFrom(is);
    EXPECT_EQ(copy.available(), 2);
    EXPECT_EQ(std::string(copy.getReadBuffer(), 2), "yz");
}

// Drained blocks are kept for the next pipes, up to a bound, and come back
// empty.
TEST(MemoryStream, DrainedBlocksAreReusedEmpty)
{
    std::vector<char> bytes = pattern(3 * 4096);
    {
        MyMemoryStreamPtr pipe = MyMemoryStream::createInstance();
        pipe->write(bytes.data(), static_cast<int>(bytes.size()));
        std::vector<char> sink(bytes.size());
        pipe->read(sink.data(), static_cast<int>(sink.size()));
    }
    // At least three, not exactly three: earlier tests in the same process may have left blocks in
    // the list.
    const size_t kept = MyMemoryStream::freeBlockCount();
    EXPECT_GE(kept, 3u);
    MyMemoryStreamPtr pipe = MyMemoryStream::createInstance();
    pipe->write("ab", 2);
    EXPECT_EQ(MyMemoryStream::freeBlockCount(), kept - 1);
    EXPECT_EQ(pipe->available(), 2);
    char back[3] = {};
    EXPECT_EQ(pipe->read(back, 3), 2);
    EXPECT_EQ(std::string(back), "ab");

    // Many pipes alive at once: the list stays bounded.
    {
        // The pipes still hold ten unread bytes each when the scope destroys them together; a
        // hundred blocks must not push the list past 16.
        std::vector<MyMemoryStreamPtr> pipes;
        for (int i = 0; i < 100; ++i)
        {
            pipes.push_back(MyMemoryStream::createInstance());
            pipes.back()->write(bytes.data(), 10);
        }
    }
    EXPECT_LE(MyMemoryStream::freeBlockCount(), 16u);
}

} // namespace
