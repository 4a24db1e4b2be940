#ifndef GAME_EVENT_INPUTSTREAM_H
#define GAME_EVENT_INPUTSTREAM_H

#include "IO.h"

// Typed reads over an Input: little-endian integers, no padding.
//
// A fixed-width read that gets fewer bytes than it asked for leaves the
// missing bytes of its target unchanged and does not throw. It does mark the
// stream as failed, so that a reader of outside input can tell a whole frame
// from a short one.
class InputStream
{
public:
    explicit InputStream(InputPtr in);

    int available() const;
    int read(void* buffer, int size);

    bool read(bool& value);
    bool read(char& value);
    bool read(unsigned short& value);
    bool read(int& value);

    InputStream& operator>>(bool& value);
    InputStream& operator>>(char& value);
    InputStream& operator>>(unsigned short& value);
    InputStream& operator>>(int& value);
    // Reads count ints in one go, exactly as count reads of one int would.
    bool readInts(int* values, int count);

    // True once any read of this stream ran short.
    bool failed() const { return m_failed; }
    void setFailed() { m_failed = true; }
    void clearFailed() { m_failed = false; }

    // How many shared records are being read one inside another.
    int recordDepth() const { return m_recordDepth; }
    void setRecordDepth(int depth) { m_recordDepth = depth; }

private:
    bool readLittleEndian(unsigned char* bytes, int size);

    InputPtr m_in;
    bool m_failed;
    int m_recordDepth;
};

#endif
