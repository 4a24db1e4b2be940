/*
 * Checks a store of string pairs that lives in memory and reaches its file only through a flush.
 * Opening a second store on the same path stands in for a restart of the program. Each test has a
 * temporary folder to itself, and some of them write or cut the file by hand to see what loading
 * makes of it. The parser is also called directly, where its return value says whether the data
 * was whole and its map receives the entries it could read.
 */
#include "engine/files/UserDefault.h"

#include "support/ScopedTempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

using engine::UserDefault;

namespace
{

// Reads in binary mode so that bytes compare unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream closes on return, so the data is on disk before a store
// opens the file.
void writeAll(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

class UserDefaultTest : public ::testing::Test
{
protected:
    // The name is appended as it is, so the folder's path has to end with a separator.
    std::string path() const { return m_dir.path() + "UserDefault.dat"; }

    ScopedTempDir m_dir;
};

// Values that a line- or separator-based format would get wrong.
const std::map<std::string, std::string>& awkwardEntries()
{
    // One shared map, returned by reference, which lets an iterator from one call be compared with
    // end() from another. The entry with a nul byte passes its length, as a plain literal would
    // stop at the nul.
    static const std::map<std::string, std::string> entries = {
        {"lastAccount", "player one"},
        {"svrLastUpdateTime", "2013-06-01 08:00:00"},
        {"cliLastUpdateTime", ""},
        {"multi\nline key", "value\nwith\n\nnewlines\n"},
        {"7 3\n", "looks like a length line"},
        {"nul", std::string("a\0b", 3)},
        {"utf8", "\xe6\xb1\x89\xe5\xad\x97"},
        {"long", std::string(10000, 'x')},
    };
    return entries;
}

TEST_F(UserDefaultTest, MissingKeyGivesTheDefaultAndSetValuesAreRead)
{
    UserDefault store(path());
    EXPECT_EQ("", store.getStringForKey("lastAccount"));
    EXPECT_EQ("fallback", store.getStringForKey("lastAccount", "fallback"));
    store.setStringForKey("lastAccount", "alice");
    store.setStringForKey("lastAccount", "bob");
    EXPECT_EQ("bob", store.getStringForKey("lastAccount", "fallback"));
    store.setStringForKey("empty", "");
    EXPECT_EQ("", store.getStringForKey("empty", "fallback"));
}

TEST_F(UserDefaultTest, FlushedValuesSurviveARestart)
{
    {
        // The inner scope destroys this store before the next one opens, so what is read back can
        // only come from the file.
        UserDefault store(path());
        for (const auto& e : awkwardEntries())
        {
            store.setStringForKey(e.first, e.second);
        }
        ASSERT_TRUE(store.flush());
    }
    UserDefault again(path());
    for (const auto& e : awkwardEntries())
    {
        EXPECT_EQ(e.second, again.getStringForKey(e.first, "missing")) << e.first;
    }
    EXPECT_EQ("missing", again.getStringForKey("never set", "missing"));
}

TEST_F(UserDefaultTest, UnflushedChangesAreNotOnDisk)
{
    {
        UserDefault store(path());
        store.setStringForKey("lastAccount", "alice");
        ASSERT_TRUE(store.flush());
        // Changed after the flush and never flushed again: destroying the store must not write it.
        store.setStringForKey("lastAccount", "bob");
    }
    EXPECT_EQ("alice", UserDefault(path()).getStringForKey("lastAccount"));
}

TEST_F(UserDefaultTest, FlushWritesNoTemporaryFileBeside)
{
    UserDefault store(path());
    store.setStringForKey("k", "v");
    ASSERT_TRUE(store.flush());
    // The second flush meets an existing file and has to replace it, again leaving nothing extra
    // in the folder.
    ASSERT_TRUE(store.flush());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1, files);
}

TEST_F(UserDefaultTest, ATornWriteLeavesTheLastFlushedStore)
{
    {
        UserDefault store(path());
        store.setStringForKey("lastAccount", "alice");
        ASSERT_TRUE(store.flush());
    }
    // A write that died before its rename: the half-written temporary file
    // stays beside the store.
    writeAll(path() + ".tmp.AbC123", "KV1 1\n11 3\nlastAccountbo");
    // The leftover announces an 11-byte key and a 3-byte value but breaks off after two bytes of
    // the value. Loading must not take it up.
    UserDefault again(path());
    EXPECT_EQ("alice", again.getStringForKey("lastAccount"));
    again.setStringForKey("lastAccount", "bob");
    ASSERT_TRUE(again.flush());
    EXPECT_EQ("bob", UserDefault(path()).getStringForKey("lastAccount"));
}

TEST_F(UserDefaultTest, AFailedFlushKeepsTheOldFileAndTheValues)
{
    // The store's folder is a plain file, so nothing can be written there.
    writeAll(m_dir.path() + "blocked", "not a folder");
    UserDefault store(m_dir.path() + "blocked/UserDefault.dat");
    store.setStringForKey("lastAccount", "alice");
    EXPECT_FALSE(store.flush());
    // A failed flush leaves the value in memory.
    EXPECT_EQ("alice", store.getStringForKey("lastAccount"));
    EXPECT_EQ("not a folder", readAll(m_dir.path() + "blocked"));
}

TEST_F(UserDefaultTest, FlushCreatesTheMissingWritableFolder)
{
    // None of the three nested folders exists yet, so the flush has to create them all.
    const std::string file = m_dir.path() + "fresh/share/game/UserDefault.dat";
    UserDefault store(file);
    store.setStringForKey("k", "v");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ("v", UserDefault(file).getStringForKey("k"));
}

TEST_F(UserDefaultTest, ADamagedFileKeepsEveryWholeEntryBeforeTheDamage)
{
    {
        UserDefault store(path());
        for (const auto& e : awkwardEntries())
        {
            store.setStringForKey(e.first, e.second);
        }
        ASSERT_TRUE(store.flush());
    }
    // The cuts go byte by byte up to 200 and then in steps of 997, since one value alone is 10000
    // bytes long.
    const std::string whole = readAll(path());
    // Cut the file at every length: what loads is always a set of exact
    // entries, and the whole file loads everything.
    for (size_t cut = 0; cut <= whole.size(); cut += (cut < 200 ? 1 : 997))
    {
        std::map<std::string, std::string> loaded;
        const bool sound = UserDefault::parse(whole.substr(0, cut), loaded);
        for (const auto& e : loaded)
        {
            // An entry that was cut short must be left out entirely: whatever was loaded has to
            // match a known key and its exact value.
            auto it = awkwardEntries().find(e.first);
            ASSERT_NE(awkwardEntries().end(), it) << "cut " << cut;
            EXPECT_EQ(it->second, e.second) << "cut " << cut;
        }
        // Every shorter length has to be reported as damaged, even though the entries before the
        // cut are still delivered.
        EXPECT_EQ(cut == whole.size(), sound) << "cut " << cut;
    }
    // Steps of 997 can jump over the full length, so the complete data is parsed once more here.
    std::map<std::string, std::string> all;
    EXPECT_TRUE(UserDefault::parse(whole, all));
    EXPECT_EQ(awkwardEntries(), all);
}

TEST_F(UserDefaultTest, AFileThatIsNoStoreIsReplacedOnFlush)
{
    writeAll(path(), "<?xml version=\"1.0\"?><userDefaultRoot/>");
    UserDefault store(path());
    // Foreign content loads as no entries, and the default is returned.
    EXPECT_EQ("d", store.getStringForKey("lastAccount", "d"));
    store.setStringForKey("lastAccount", "alice");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ("alice", UserDefault(path()).getStringForKey("lastAccount"));
}

TEST(UserDefaultParse, RejectsImpossibleLengths)
{
    // Each case is a broken variant of "KV1 1\n1 1\nab\n", which is a count, the two lengths, then
    // key and value. The first length is above the largest 64-bit number, 18446744073709551615.
    // The others lack the closing newline, have another byte in its place, add a space or a sign,
    // or stop early.
    const char* cases[] = {
        "KV1 1\n99999999999999999999 1\nab\n",
        "KV1 1\n1 1\nab",
        "KV1 1\n1 1\nabX",
        "KV1 1\n 1 1\nab\n",
        "KV1 1\n1  1\nab\n",
        "KV1 1\n-1 1\nab\n",
        "KV1 1\n1 1",
        "KV1 1\n",
        "KV1\n",
        "KV",
    };
    for (const char* c : cases)
    {
        std::map<std::string, std::string> out;
        EXPECT_FALSE(UserDefault::parse(c, out)) << c;
        EXPECT_TRUE(out.empty()) << c;
    }
    std::map<std::string, std::string> empty;
    // A count of 0 with nothing after it is a whole store, unlike a count of 1 with nothing after
    // it.
    EXPECT_TRUE(UserDefault::parse("KV1 0\n", empty));
    EXPECT_TRUE(empty.empty());
}

} // namespace
