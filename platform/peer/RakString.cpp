/*
 * Assigns and compares C text and std::string values; a null pointer counts as empty text
 * throughout.
 */
#include "peer/RakString.h"

namespace RakNet
{

RakString& RakString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

RakString& RakString::operator=(const std::string& text)
{
    m_text = text;
    return *this;
}

bool RakString::operator==(const char* text) const
{
    return m_text == (text ? text : "");
}

} // namespace RakNet
