#pragma once

#include "engine/base/Logger.h"

#include <string>
#include <vector>

namespace engine
{

// The platform's message box. Headless, boxes are recorded so that tests can
// read what was shown, and each is written to the log.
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

    void clear();

private:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    std::vector<MessageBoxRecord> m_boxes;
};

// The platform message box.
void messageBox(const std::string& text, const std::string& title);

} // namespace engine
