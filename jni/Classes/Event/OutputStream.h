#ifndef GAME_EVENT_OUTPUTSTREAM_H
#define GAME_EVENT_OUTPUTSTREAM_H

#include "IO.h"

// Typed writes over an Output, in the byte format InputStream reads.
class OutputStream
{
public:
    explicit OutputStream(OutputPtr out);

    int write(void const* buffer, int size);

    bool write(bool value);
    bool write(char value);
    bool write(unsigned short value);
    bool write(int value);

    OutputStream& operator<<(bool value);
    OutputStream& operator<<(char value);
    OutputStream& operator<<(unsigned short value);
    OutputStream& operator<<(int value);
    // Writes count ints in one go, as count writes of one int would.
    bool writeInts(const int* values, int count);
    // A text goes through the std::string operator; a bare pointer would
    // otherwise be written as a bool.
    OutputStream& operator<<(const char* text) = delete;

private:
    bool writeBytes(const unsigned char* bytes, int size);

    OutputPtr m_out;
};

#endif
