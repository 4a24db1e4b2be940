/*
 * Formats printf-style messages and keeps them in a bounded list, copying some to standard error.
 * The four log functions differ only in their level; they pass their arguments to
 * writeFormatted(), which builds the text and hands it to Logger::write(). Echoing is decided
 * there for each line from m_echo and m_echoLevel, which the environment variable or the setters
 * change.
 */
#include "engine/base/Logger.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine
{

namespace
{

const char* const ECHO_VARIABLE = "ENGINE_LOG_ECHO";

void writeFormatted(LogLevel level, const char* format, va_list args)
{
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // real pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0)
    {
        // One extra byte for the terminator that vsnprintf writes: "hp %d" with 42 gives n = 5, a
        // buffer of 6, then a cut back to 5.
        line.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(static_cast<std::size_t>(n));
    }
    // An empty or failed format still records a line, with empty text.
    Logger::getInstance().write(level, line);
}

} // namespace

Logger& Logger::getInstance()
{
    static Logger logger;
    return logger;
}

Logger::Logger()
{
    echoFromEnvironment();
}

// Returns whether the variable is set at all, even when its value turns echoing off, so that
// echoByDefault() knows to keep its hands off.
bool Logger::echoFromEnvironment()
{
    const char* value = std::getenv(ECHO_VARIABLE);
    if (!value)
    {
        return false;
    }
    // Starts from echoing everything; the checks below then switch it off or narrow the level.
    m_echo = true;
    m_echoLevel = LogLevel::Debug;
    if (std::strcmp(value, "off") == 0 || std::strcmp(value, "0") == 0)
    {
        m_echo = false;
    }
    for (LogLevel level : {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug})
    {
        if (std::strcmp(value, levelName(level)) == 0)
        {
            m_echoLevel = level;
        }
    }
    return true;
}

void Logger::echoByDefault()
{
    if (!echoFromEnvironment())
    {
        m_echo = true;
        m_echoLevel = LogLevel::Info;
    }
}

bool Logger::isEchoing(LogLevel level) const
{
    // Relies on LogLevel running from most to least severe: with Info (2) as the limit, Warning
    // (1) passes and Debug (3) does not.
    return m_echo && static_cast<int>(level) <= static_cast<int>(m_echoLevel);
}

void Logger::write(LogLevel level, const std::string& text)
{
    // Making room before adding keeps the record from exceeding RECORD_LIMIT.
    if (m_lines.size() >= RECORD_LIMIT)
    {
        m_lines.pop_front();
        ++m_dropped;
    }
    m_lines.push_back(Line{level, text});
    if (isEchoing(level))
    {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
    }
}

bool Logger::hasLine(const std::string& text) const
{
    for (const Line& line : m_lines)
    {
        if (line.text == text)
        {
            return true;
        }
    }
    return false;
}

bool Logger::hasLineContaining(const std::string& part) const
{
    for (const Line& line : m_lines)
    {
        if (line.text.find(part) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// Echo settings survive a clear.
void Logger::clear()
{
    m_lines.clear();
    m_dropped = 0;
}

// These names are also the values echoFromEnvironment() accepts, so renaming one changes what the
// variable understands.
const char* Logger::levelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Error:
        return "error";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Info:
        return "info";
    case LogLevel::Debug:
        return "debug";
    }
    return "info";
}

void logError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(LogLevel::Error, format, args);
    va_end(args);
}

void logWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(LogLevel::Warning, format, args);
    va_end(args);
}

void logInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(LogLevel::Info, format, args);
    va_end(args);
}

void logDebug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(LogLevel::Debug, format, args);
    va_end(args);
}

} // namespace engine
