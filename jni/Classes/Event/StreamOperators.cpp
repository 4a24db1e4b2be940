/*
 * Turns strings and shared records into bytes and back, and supplies the count check and messages
 * for the container templates. Records travel by class name: the reader asks
 * SerializableObjFactory for an object of that class and lets it read its own body, which may hold
 * further records. Read errors detected here mark the stream as failed before they throw.
 */
#include "StreamOperators.h"

#include "SerializableObj.h"
#include "SerializableObjFactory.h"

#include <cstring>
#include <vector>

namespace stream_detail
{
// GBK bytes of the original texts.
const char* const kVectorReadError =
    "std::vector\xb4\xd3InputStream\xd6\xd0\xb6\xc1\xb3\xf6\xb4\xed\xce\xf3";
const char* const kListReadError =
    "\xb4\xd3InputStream\xd6\xd0\xb6\xc1\xc8\xa1std::list\xb4\xed\xce\xf3";
const char* const kMapReadError =
    "\xb4\xd3InputStream\xd6\xd0\xb6\xc1\xc8\xa1std::map\xb4\xed\xce\xf3";

int readCount(InputStream& is, const char* message)
{
    int count = 0;
    is >> count;
    // Checked before an element is read or a vector is sized: a count of 5 with 3 bytes left is
    // refused, while 0 is valid.
    if (count < 0 || count > is.available())
    {
        is.setFailed();
        throw IOException(message, "IOException", "operator>>", __FILE__, __LINE__);
    }
    return count;
}
} // namespace stream_detail

namespace
{
// The string failures throw an empty C string.
[[noreturn]] void throwStringError(InputStream* is)
{
    if (is)
    {
        is->setFailed();
    }
    throw "";
}

[[noreturn]] void throwRecordError(InputStream& is, const char* message)
{
    is.setFailed();
    throw IOException(message, "IOException", "operator>>", __FILE__, __LINE__);
}

// One more record being read while it lives.
class RecordDepthScope
{
public:
    explicit RecordDepthScope(InputStream& is)
        : m_is(is)
    {
        m_is.setRecordDepth(m_is.recordDepth() + 1);
    }
    // Runs also when readFrom throws, so the stream's depth falls back to what it was.
    ~RecordDepthScope() { m_is.setRecordDepth(m_is.recordDepth() - 1); }

private:
    InputStream& m_is;
};
} // namespace

OutputStream& operator<<(OutputStream& os, const std::string& value)
{
    int n = static_cast<int>(value.size());
    os << n;
    if (os.write(value.data(), n) != n)
    {
        throwStringError(nullptr);
    }
    return os;
}

InputStream& operator>>(InputStream& is, std::string& value)
{
    int n = 0;
    is >> n;
    if (n < 0 || n > is.available())
    {
        throwStringError(&is);
    }
    // Names and texts are short: those are read on the stack.
    const int kOnStack = 256;
    // Holds up to 256 bytes; a length of 257 moves to the heap.
    char onStack[kOnStack];
    std::vector<char> onHeap;
    char* buffer = onStack;
    if (n > kOnStack)
    {
        onHeap.resize(static_cast<size_t>(n));
        buffer = onHeap.data();
    }
    if (n > 0 && is.read(buffer, n) < n)
    {
        throwStringError(&is);
    }
    // The value ends at the first zero byte, though all n bytes are consumed.
    const void* zero = std::memchr(buffer, 0, static_cast<size_t>(n));
    // For the five bytes "ab", zero, "cd" the value is "ab", and the next read starts after "cd".
    value.assign(buffer, zero ? static_cast<const char*>(zero) - buffer : n);
    return is;
}

void writeSharedRecord(OutputStream& os, const SerializableObj* record)
{
    if (record == nullptr)
    {
        os << false;
        return;
    }
    os << true;
    os << record->getName();
    record->writeTo(os);
}

bool readSharedRecord(InputStream& is, SerializableObjPtr& record, RecordFits fits)
{
    bool present = false;
    is >> present;
    if (!present)
    {
        return false;
    }
    std::string name;
    is >> name;
    record = SerializableObjFactory::getInstance().createObj(name);
    if (!record)
    {
        return true;
    }
    if (fits && !fits(*record))
    {
        record.reset();
        throwRecordError(is, "record of another class than its field");
    }
    // Starting from depth 0, eight records can be open at once and the ninth is refused.
    if (is.recordDepth() >= stream_detail::kMaxRecordDepth)
    {
        record.reset();
        throwRecordError(is, "records nested too deep");
    }
    // Lives until the body is read, so just the enclosing records count; neighbours in a list do
    // not add up.
    RecordDepthScope depth(is);
    record->readFrom(is);
    return true;
}
