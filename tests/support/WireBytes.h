#ifndef GAME_TESTS_SUPPORT_WIREBYTES_H
#define GAME_TESTS_SUPPORT_WIREBYTES_H

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport
{

// Expected wire bytes, spelled out value by value without any of the game's
// writers: little-endian ints and shorts, one-byte bools, length-prefixed
// strings, and shared records as a presence byte and a class name.
class WireBytes
{
public:
    typedef std::vector<unsigned char> Bytes;

    WireBytes& u16(unsigned short v)
    {
        m_bytes.push_back(static_cast<unsigned char>(v & 0xff));
        m_bytes.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    WireBytes& i(int v)
    {
        const unsigned u = static_cast<unsigned>(v);
        for (int k = 0; k < 4; ++k)
        {
            m_bytes.push_back(static_cast<unsigned char>((u >> (8 * k)) & 0xff));
        }
        return *this;
    }
    WireBytes& i(std::initializer_list<int> values)
    {
        for (int v : values)
        {
            i(v);
        }
        return *this;
    }
    WireBytes& b(bool v)
    {
        m_bytes.push_back(v ? 1 : 0);
        return *this;
    }
    WireBytes& s(const std::string& text)
    {
        i(static_cast<int>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A present shared record of that class; its body follows.
    WireBytes& rec(const std::string& className)
    {
        b(true);
        return s(className);
    }
    // An empty shared pointer.
    WireBytes& none() { return b(false); }
    WireBytes& zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    WireBytes& raw(const Bytes& more)
    {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Frame start of an event with its own body: id, then the base body.
    WireBytes& frame(unsigned short id, int playerId) { return u16(id).u16(id).i(playerId); }

    const Bytes& bytes() const { return m_bytes; }
    operator const Bytes&() const { return m_bytes; }

private:
    Bytes m_bytes;
};

} // namespace testsupport

#endif
