/*
 * Exercises the shared FileUtils object against real files: how names resolve against its two
 * roots, whole-file reads, atomic writes and folder creation. The fixture saves both roots before
 * a test and puts them back afterwards, because the object outlives each test. File contents go
 * into a temporary folder by plain streams, so reads are checked without relying on the writer
 * under test.
 */
#include "engine/files/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/ScopedTempDir.h"

namespace
{
void writeRaw(const std::string& path, const std::string& data)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller reads it.
    std::ofstream(path, std::ios::binary) << data;
}

// Counts the direct entries of dir, subfolders included, so a leftover temporary file under
// whatever name raises the result.
size_t filesIn(const std::string& dir)
{
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(dir);
         it != std::filesystem::directory_iterator(); ++it)
    {
        ++n;
    }
    return n;
}

class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldRes = fu().getResourceRoot();
        m_oldWritable = fu().getWritablePath();
    }
    void TearDown() override
    {
        fu().setResourceRoot(m_oldRes);
        fu().setWritablePath(m_oldWritable);
        fu().setResourceDirectory("");
    }
    static FileUtils& fu() { return FileUtils::getInstance(); }

    ScopedTempDir m_dir;
    std::string m_oldRes;
    std::string m_oldWritable;
};
} // namespace

TEST_F(FileUtilsTest, RootsEndWithSlashAndResolveRelativeNames)
{
    fu().setResourceRoot("/opt/res");
    fu().setWritablePath("/var/w/");
    EXPECT_EQ("/opt/res/", fu().getResourceRoot());
    EXPECT_EQ("/var/w/", fu().getWritablePath());
    EXPECT_EQ("/opt/res/data/a.xml", fu().fullPathForFilename("data/a.xml"));
    // An absolute name bypasses the resource root.
    EXPECT_EQ("/abs/b.xml", fu().fullPathForFilename("/abs/b.xml"));
    // The launch's resource folder is kept, not applied.
    fu().setResourceDirectory("..\\Resources\\iphonehd");
    EXPECT_EQ("/opt/res/data/a.xml", fu().fullPathForFilename("data/a.xml"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesWithNulBytes)
{
    // The explicit length keeps the NUL; built from the bare literal, the string would end after
    // "a".
    const std::string bytes("a\0b\nc", 5);
    writeRaw(m_dir.path() + "f.bin", bytes);
    std::string out = "stale";
    ASSERT_TRUE(fu().getFileData(m_dir.path() + "f.bin", out));
    EXPECT_EQ(bytes, out);

    writeRaw(m_dir.path() + "empty", "");
    // An empty file is a successful read that replaces the five bytes still in out; only the
    // return value tells it from a missing file.
    EXPECT_TRUE(fu().getFileData(m_dir.path() + "empty", out));
    EXPECT_EQ("", out);
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersAreNotFiles)
{
    std::string out = "stale";
    EXPECT_FALSE(fu().getFileData(m_dir.path() + "nope", out));
    // A failed read also empties the output, so callers cannot mistake old contents for new.
    EXPECT_EQ("", out);
    EXPECT_FALSE(fu().isFileExist(m_dir.path() + "nope"));
    EXPECT_FALSE(fu().isFileExist(m_dir.path()));
    EXPECT_FALSE(fu().getFileData(m_dir.path(), out));
    EXPECT_FALSE(fu().isFileExist(""));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesAndLeavesNoTemporaryFile)
{
    const std::string path = m_dir.path() + "x.xml";
    // The old text is longer than the new one, so an overwrite in place without truncation would
    // leave a visible tail.
    writeRaw(path, "old contents that are longer");
    ASSERT_TRUE(fu().writeFileAtomically(path, std::string("new")));
    std::string out;
    ASSERT_TRUE(fu().getFileData(path, out));
    EXPECT_EQ("new", out);
    EXPECT_EQ(1u, filesIn(m_dir.path()));
}

TEST_F(FileUtilsTest, AbandonedOrImpossibleWriteKeepsTheOldFile)
{
    const std::string path = m_dir.path() + "x.xml";
    writeRaw(path, "old");
    EXPECT_FALSE(fu().writeFileAtomically(path,
                                          [](FILE* fp)
                                          {
                                              // The writer has already put out bytes when it
                                              // returns false, which abandons the write.
                                              std::fputs("half", fp);
                                              return false;
                                          }));
    std::string out;
    ASSERT_TRUE(fu().getFileData(path, out));
    EXPECT_EQ("old", out);
    EXPECT_EQ(1u, filesIn(m_dir.path()));

    // Missing parent folders make the write fail; they are not created on the way.
    EXPECT_FALSE(fu().writeFileAtomically(m_dir.path() + "no/such/dir/f", std::string("x")));
    EXPECT_FALSE(fu().writeFileAtomically("", std::string("x")));
}

TEST_F(FileUtilsTest, CreateDirectoryAcceptsExistingOnes)
{
    const std::string d = m_dir.path() + "data";
    EXPECT_TRUE(fu().createDirectory(d));
    EXPECT_TRUE(fu().createDirectory(d));
    struct stat st;
    ASSERT_EQ(0, ::stat(d.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the last path component is created: "a" does not exist, so "a/b" fails.
    EXPECT_FALSE(fu().createDirectory(m_dir.path() + "a/b"));
}
