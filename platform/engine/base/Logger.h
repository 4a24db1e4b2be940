#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace engine
{

enum class LogLevel
{
    Error,
    Warning,
    Info,
    Debug
};

// The one log of the process. Every line is kept in a bounded record that
// tests read and clear; the oldest lines give way first. Lines up to the
// echo level also go to standard error: off by default in the library, on
// (up to info) in the tools. ENGINE_LOG_ECHO overrides both: "off", a level
// name, or any other value for every level.
class Logger
{
public:
    struct Line
    {
        LogLevel level;
        std::string text;
    };

    // Lines the record keeps.
    static constexpr std::size_t RECORD_LIMIT = 1000;

    static Logger& getInstance();

    void write(LogLevel level, const std::string& text);

    // A tool's default: echo up to info, unless ENGINE_LOG_ECHO says otherwise.
    void echoByDefault();
    void setEcho(bool echo) { m_echo = echo; }
    void setEchoLevel(LogLevel level) { m_echoLevel = level; }
    bool isEchoing(LogLevel level) const;

    const std::deque<Line>& getLines() const { return m_lines; }
    bool hasLine(const std::string& text) const;
    bool hasLineContaining(const std::string& part) const;
    // Lines that gave way to newer ones since the last clear.
    std::size_t getDropped() const { return m_dropped; }
    void clear();

    static const char* levelName(LogLevel level);

private:
    Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    bool echoFromEnvironment();

    std::deque<Line> m_lines;
    std::size_t m_dropped = 0;
    bool m_echo = false;
    LogLevel m_echoLevel = LogLevel::Info;
};

// printf-style lines to the log, one per level.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
