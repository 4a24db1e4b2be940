#pragma once

#include <string>
#include <vector>

namespace engine
{

// The platform's message box and log. Headless, both are recorded so that
// tests can read what was shown and written; the log can also be echoed to
// standard error.
class Platform
{
public:
    struct MessageBoxRecord
    {
        std::string title;
        std::string text;
    };

    static Platform& getInstance();

    void showMessageBox(const std::string& title, const std::string& text);
    const std::vector<MessageBoxRecord>& getMessageBoxes() const { return m_boxes; }

    void writeLog(const std::string& line);
    const std::vector<std::string>& getLogLines() const { return m_log; }
    bool hasLogLine(const std::string& line) const;

    void setEcho(bool echo) { m_echo = echo; }
    void clear();

private:
    Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    std::vector<MessageBoxRecord> m_boxes;
    std::vector<std::string> m_log;
    bool m_echo = false;
};

// printf-style line to the engine's log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The platform message box.
void messageBox(const std::string& text, const std::string& title);

} // namespace engine
