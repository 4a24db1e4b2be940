#ifndef GAME_EVENT_MYMEMORY_H
#define GAME_EVENT_MYMEMORY_H

#include "MyMemoryStream.h"

// The IO handle over one memory pipe, made with its own pipe.
class MyMemory : public IO
{
public:
    MyMemory();

    bool isInvalid() const override { return !m_stream; }
    int available() const override;
    int read(void* buffer, int size) override;
    int write(void const* buffer, int size) override;

    const MyMemoryStreamPtr& stream() const { return m_stream; }

private:
    MyMemoryStreamPtr m_stream;
};

typedef boost::shared_ptr<MyMemory> MyMemoryPtr;

#endif
