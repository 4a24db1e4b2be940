#ifndef GAME_EVENT_STREAMOPERATORS_H
#define GAME_EVENT_STREAMOPERATORS_H

// Stream forms of strings, containers and shared records.
//
// string:        int length n, then n bytes, no terminator
// vector / list: int count, then the elements in order
// map:           int count, then key and value pairs in ascending key order
// shared record: bool present; when 1, the class name, then the record's body

#include "IOException.h"
#include "InputStream.h"
#include "OutputStream.h"

#include <boost/shared_ptr.hpp>
#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class SerializableObj;
typedef boost::shared_ptr<SerializableObj> SerializableObjPtr;

OutputStream& operator<<(OutputStream& os, const std::string& value);
InputStream& operator>>(InputStream& is, std::string& value);

// Whether a fresh record is of the class its field holds.
typedef bool (*RecordFits)(const SerializableObj& record);

// The untyped shared-record forms; the templates below pass typed pointers on.
void writeSharedRecord(OutputStream& os, const SerializableObj* record);
// Returns false when the presence byte was 0 (the target keeps its value);
// otherwise sets record to a new record of the class read, or to empty for
// an unknown class. Before the body is read, a record that does not fit, or
// one that would lie deeper than kMaxRecordDepth inside the records being
// read, throws IOException: a record read by its own name could otherwise
// hold itself without end.
bool readSharedRecord(InputStream& is, SerializableObjPtr& record, RecordFits fits = nullptr);

namespace stream_detail
{
// The GBK texts of the container failures ("reading ... from the InputStream failed").
extern const char* const kVectorReadError;
extern const char* const kListReadError;
extern const char* const kMapReadError;

// Reads a container count and checks it against the bytes left.
int readCount(InputStream& is, const char* message);

// The deepest real nesting is five: a battle's team's hero's equipment's gem.
const int kMaxRecordDepth = 8;

template <class T> bool fitsRecord(const SerializableObj& record)
{
    const SerializableObj* read = &record;
    return dynamic_cast<const T*>(read) != nullptr;
}

template <class T>
using IsRecord = typename std::enable_if<std::is_base_of<SerializableObj, T>::value>::type;
} // namespace stream_detail

template <class T, class = stream_detail::IsRecord<T>>
OutputStream& operator<<(OutputStream& os, const boost::shared_ptr<T>& record)
{
    writeSharedRecord(os, record.get());
    return os;
}

template <class T, class = stream_detail::IsRecord<T>>
InputStream& operator>>(InputStream& is, boost::shared_ptr<T>& record)
{
    SerializableObjPtr read;
    if (readSharedRecord(is, read, &stream_detail::fitsRecord<T>))
    {
        record = boost::dynamic_pointer_cast<T>(read);
    }
    return is;
}

template <class T, class A>
OutputStream& operator<<(OutputStream& os, const std::vector<T, A>& values)
{
    os << static_cast<int>(values.size());
    for (typename std::vector<T, A>::const_iterator it = values.begin(); it != values.end(); ++it)
    {
        os << *it;
    }
    return os;
}

template <class T, class A> InputStream& operator>>(InputStream& is, std::vector<T, A>& values)
{
    int count = stream_detail::readCount(is, stream_detail::kVectorReadError);
    values.clear();
    values.resize(count);
    for (typename std::vector<T, A>::iterator it = values.begin(); it != values.end(); ++it)
    {
        is >> *it;
    }
    return is;
}

template <class T, class A>
OutputStream& operator<<(OutputStream& os, const std::list<T, A>& values)
{
    os << static_cast<int>(values.size());
    for (typename std::list<T, A>::const_iterator it = values.begin(); it != values.end(); ++it)
    {
        os << *it;
    }
    return os;
}

template <class T, class A> InputStream& operator>>(InputStream& is, std::list<T, A>& values)
{
    values.clear();
    int count = stream_detail::readCount(is, stream_detail::kListReadError);
    for (int i = 0; i < count; ++i)
    {
        T value = T();
        is >> value;
        values.push_back(value);
    }
    return is;
}

template <class K, class V, class C, class A>
OutputStream& operator<<(OutputStream& os, const std::map<K, V, C, A>& values)
{
    os << static_cast<int>(values.size());
    for (typename std::map<K, V, C, A>::const_iterator it = values.begin(); it != values.end();
         ++it)
    {
        os << it->first;
        os << it->second;
    }
    return os;
}

template <class K, class V, class C, class A>
InputStream& operator>>(InputStream& is, std::map<K, V, C, A>& values)
{
    values.clear();
    int count = stream_detail::readCount(is, stream_detail::kMapReadError);
    for (int i = 0; i < count; ++i)
    {
        K key = K();
        is >> key;
        is >> values[key];
    }
    return is;
}

#endif
