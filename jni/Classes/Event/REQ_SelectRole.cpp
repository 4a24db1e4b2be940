/*
 * Streams the choice of a role: the GameEvent part, then the role as a record rather than an id.
 */
#include "REQ_SelectRole.h"

#include "EventFactory.h"
#include "EventRecords.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "StreamOperators.h"

REQ_SelectRole::REQ_SelectRole()
    : GameEvent(ID)
{
}

GameEventPtr REQ_SelectRole::create() const
{
    return boost::make_shared<REQ_SelectRole>();
}

void REQ_SelectRole::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_SelectRole::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_SelectRole::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_SelectRole);
}

bool REQ_SelectRole::m_initCreator_ = REQ_SelectRole::registerCreator();

OutputStream& operator<<(OutputStream& os, const REQ_SelectRole& e)
{
    os << e.role;
    return os;
}

// e.role is a pointer, so readEventRecord is used to restore the object behind it from the stream.
InputStream& operator>>(InputStream& is, REQ_SelectRole& e)
{
    readEventRecord(is, e.role);
    return is;
}
