#ifndef GAME_EVENT_EVENTRECORDS_H
#define GAME_EVENT_EVENTRECORDS_H

#include "IOException.h"
#include "InputStream.h"
#include "SerializableObj.h"
#include "StreamOperators.h"

#include <boost/shared_ptr.hpp>
#include <list>

// Records inside an event body. A record whose class name is unknown leaves
// its body unread, so whatever follows it in the frame would be made up: the
// frame is refused instead, as it is for a record of another class than the
// field holds (refused before its body is read).

template <class T> void readEventRecord(InputStream& is, boost::shared_ptr<T>& target)
{
    SerializableObjPtr read;
    if (!readSharedRecord(is, read, &stream_detail::fitsRecord<T>))
    {
        return; // absent: the field keeps its value
    }
    boost::shared_ptr<T> typed = boost::dynamic_pointer_cast<T>(read);
    if (!typed)
    {
        throw IOException("unknown record in an event", "IOException", "operator>>", __FILE__,
                          __LINE__);
    }
    target = typed;
}

template <class T> void readEventRecords(InputStream& is, std::list<boost::shared_ptr<T>>& target)
{
    target.clear();
    const int count = stream_detail::readCount(is, stream_detail::kListReadError);
    for (int i = 0; i < count; ++i)
    {
        boost::shared_ptr<T> value;
        readEventRecord(is, value);
        target.push_back(value);
    }
}

#endif
