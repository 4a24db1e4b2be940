/*
 * Wraps a std::string so that C text and byte strings share one type. Null pointers become the
 * empty string, and lengths count bytes.
 */
#pragma once

#include <string>

namespace RakNet
{

// A byte string (may hold any bytes, including zeros).
class RakString
{
public:
    RakString() {}
    RakString(const char* text)
        : m_text(text ? text : "")
    {
    }
    explicit RakString(const std::string& text)
        : m_text(text)
    {
    }

    // A reader that stops at the first zero byte may see less than GetLength reports. The pointer
    // holds until the text next changes.
    const char* C_String() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    size_t GetLength() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    void Clear() { m_text.clear(); }

    RakString& operator=(const char* text);
    RakString& operator=(const std::string& text);
    bool operator==(const RakString& o) const { return m_text == o.m_text; }
    bool operator==(const char* text) const;
    bool operator!=(const RakString& o) const { return !(*this == o); }

private:
    std::string m_text;
};

} // namespace RakNet
