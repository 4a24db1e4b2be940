/*
 * Writes through the engine's log functions and reads the lines back from the shared Logger, to
 * check how many it keeps, at which levels, and when it would echo them.
 */
#include "engine/base/Logger.h"

#include <gtest/gtest.h>

#include <string>

using engine::Logger;
using engine::LogLevel;

namespace
{

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override { Logger::getInstance().clear(); }
    // The logger is shared by the whole process, so an echo left on would carry over into later
    // tests.
    void TearDown() override
    {
        Logger::getInstance().setEcho(false);
        Logger::getInstance().clear();
    }
};

TEST_F(LoggerTest, TheRecordKeepsTheNewestLinesUpToItsLimit)
{
    Logger& logger = Logger::getInstance();
    const std::size_t written = Logger::RECORD_LIMIT * 3 + 7;
    for (std::size_t i = 0; i < written; ++i)
    {
        engine::logDebug("line %zu", i);
    }
    ASSERT_EQ(Logger::RECORD_LIMIT, logger.getLines().size());
    EXPECT_EQ(written - Logger::RECORD_LIMIT, logger.getDropped());
    EXPECT_EQ("line " + std::to_string(written - Logger::RECORD_LIMIT),
              logger.getLines().front().text);
    EXPECT_EQ("line " + std::to_string(written - 1), logger.getLines().back().text);
    EXPECT_FALSE(logger.hasLine("line 0"));

    logger.clear();
    EXPECT_TRUE(logger.getLines().empty());
    EXPECT_EQ(0u, logger.getDropped());
}

TEST_F(LoggerTest, EveryLevelIsRecordedAndEchoStopsAtItsLevel)
{
    Logger& logger = Logger::getInstance();
    engine::logError("e %d", 1);
    engine::logWarning("w %s", "2");
    engine::logInfo("i");
    // A long line, to show that formatting does not cut the text at some fixed buffer size.
    engine::logDebug("%s", std::string(5000, 'd').c_str());
    ASSERT_EQ(4u, logger.getLines().size());
    const LogLevel levels[] = {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(levels[i], logger.getLines()[i].level) << i;
    }
    EXPECT_TRUE(logger.hasLine("w 2"));
    EXPECT_TRUE(logger.hasLineContaining("dddd"));
    EXPECT_EQ(5000u, logger.getLines().back().text.size());

    logger.setEcho(true);
    logger.setEchoLevel(LogLevel::Warning);
    EXPECT_TRUE(logger.isEchoing(LogLevel::Error));
    EXPECT_TRUE(logger.isEchoing(LogLevel::Warning));
    EXPECT_FALSE(logger.isEchoing(LogLevel::Info));
    // The switch outranks the level: once it is off, even errors are not echoed.
    logger.setEcho(false);
    EXPECT_FALSE(logger.isEchoing(LogLevel::Error));
}

} // namespace
