#include "engine/app/Platform.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace engine
{

Platform& Platform::getInstance()
{
    static Platform platform;
    return platform;
}

Platform::Platform()
    : m_echo(std::getenv("ENGINE_LOG_ECHO") != nullptr)
{
}

void Platform::showMessageBox(const std::string& title, const std::string& text)
{
    m_boxes.push_back(MessageBoxRecord{title, text});
    if (m_echo)
        std::fprintf(stderr, "[box] %s: %s\n", title.c_str(), text.c_str());
}

void Platform::writeLog(const std::string& line)
{
    m_log.push_back(line);
    if (m_echo)
        std::fprintf(stderr, "%s\n", line.c_str());
}

bool Platform::hasLogLine(const std::string& line) const
{
    return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
}

void Platform::clear()
{
    m_boxes.clear();
    m_log.clear();
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0)
    {
        line.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    Platform::getInstance().writeLog(line);
}

void messageBox(const std::string& text, const std::string& title)
{
    Platform::getInstance().showMessageBox(title, text);
}

} // namespace engine
