#ifndef GAME_EVENT_IO_H
#define GAME_EVENT_IO_H

#include <boost/shared_ptr.hpp>

// A byte source.
class Input
{
public:
    virtual ~Input() {}
    virtual bool isInvalid() const = 0;
    // Bytes that can be read now.
    virtual int available() const = 0;
    // Copies at most size bytes; returns the count, or -1 when nothing could be read.
    virtual int read(void* buffer, int size) = 0;
};

// A byte sink.
class Output
{
public:
    virtual ~Output() {}
    virtual bool isInvalid() const = 0;
    // Takes at most size bytes; returns the count, or -1 when nothing could be taken.
    virtual int write(void const* buffer, int size) = 0;
};

// Both ends of one endpoint; every concrete endpoint derives from it.
class IO : public Input, public Output
{
public:
    bool isInvalid() const override = 0;
};

typedef boost::shared_ptr<Input> InputPtr;
typedef boost::shared_ptr<Output> OutputPtr;
typedef boost::shared_ptr<IO> IOPtr;

#endif
