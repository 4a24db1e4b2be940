#ifndef GAME_EVENT_SERIALIZABLEOBJ_H
#define GAME_EVENT_SERIALIZABLEOBJ_H

#include "InputStream.h"
#include "OutputStream.h"
#include "StreamOperators.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

// A record that crosses a stream as a shared record and is created again by
// class name on the other side. Each record class registers one prototype
// with SerializableObjFactory from a static initialiser.
class SerializableObj
{
public:
    virtual ~SerializableObj() {}
    // The class name: the registration key and the name on the wire.
    virtual std::string getName() const = 0;
    // A new default object of the same class; copies nothing.
    virtual SerializableObjPtr create() const = 0;
    virtual void writeTo(OutputStream& os) const = 0;
    virtual void readFrom(InputStream& is) = 0;
};

#endif
