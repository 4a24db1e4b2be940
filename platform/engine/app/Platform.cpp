/*
 * Keeps the message boxes in the order shown, in one list for the whole process, until clear().
 */
#include "engine/app/Platform.h"

namespace engine
{

Platform& Platform::getInstance()
{
    static Platform platform;
    return platform;
}

void Platform::showMessageBox(const std::string& title, const std::string& text)
{
    m_boxes.push_back(MessageBoxRecord{title, text});
    logInfo("message box %s: %s", title.c_str(), text.c_str());
}

void Platform::clear()
{
    m_boxes.clear();
}

void messageBox(const std::string& text, const std::string& title)
{
    // The two functions take title and text in opposite order.
    Platform::getInstance().showMessageBox(title, text);
}

} // namespace engine
