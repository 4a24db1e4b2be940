/*
 * Streams a request that holds one role id: the GameEvent part, then roleOid as four bytes.
 */
#include "REQ_BackControl.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_BackControl::REQ_BackControl()
    : GameEvent(ID)
    , roleOid(0)
{
}

GameEventPtr REQ_BackControl::create() const
{
    return boost::make_shared<REQ_BackControl>();
}

// The static_cast is what selects the GameEvent operator; without it roleOid would be written
// twice and the base part not at all.
void REQ_BackControl::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_BackControl::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_BackControl::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_BackControl);
}

bool REQ_BackControl::m_initCreator_ = REQ_BackControl::registerCreator();

OutputStream& operator<<(OutputStream& os, const REQ_BackControl& e)
{
    os << e.roleOid;
    return os;
}

InputStream& operator>>(InputStream& is, REQ_BackControl& e)
{
    is >> e.roleOid;
    return is;
}
