/*
 * Percent-encodes names and values and appends them to one growing form body.
 */
#include "engine/http/HttpForm.h"

namespace engine
{

std::string HttpForm::encode(const std::string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Unsigned, so that bytes from 128 up give a valid index into kHex: 0xC3 splits into 12 and 3
    // and becomes "%C3".
    for (unsigned char c : value)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain)
        {
            out += static_cast<char>(c);
        }
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

HttpForm& HttpForm::add(const std::string& name, const std::string& value)
{
    // The first field leaves at least "=" in the body, so each later one gets a separator.
    if (!m_body.empty())
    {
        m_body += '&';
    }
    m_body += encode(name);
    m_body += '=';
    m_body += encode(value);
    return *this;
}

HttpForm& HttpForm::add(const std::string& name, int value)
{
    return add(name, std::to_string(value));
}

} // namespace engine
