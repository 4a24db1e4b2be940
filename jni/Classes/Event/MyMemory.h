#ifndef GAME_EVENT_MYMEMORY_H
#define GAME_EVENT_MYMEMORY_H

#include "MyMemoryStream.h"

// The IO handle over one memory pipe, made with its own pipe.
class MyMemory final : public IO
{
public:
    MyMemory();

    bool isInvalid() const override { return !m_stream; }
    // Direct calls: the stream's class is final.
    int available() const override { return m_stream->available(); }
    int read(void* buffer, int size) override { return m_stream->read(buffer, size); }
    int write(void const* buffer, int size) override { return m_stream->write(buffer, size); }

    const MyMemoryStreamPtr& stream() const { return m_stream; }

private:
    MyMemoryStreamPtr m_stream;
};

typedef boost::shared_ptr<MyMemory> MyMemoryPtr;

#endif
