/*
 * Streams a role id and a side number as two ints after the GameEvent part, and registers the
 * event's prototype.
 */
#include "RSP_RoleReady.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

// Side 0 is neither of the two sides, so a sender has to set it.
RSP_RoleReady::RSP_RoleReady()
    : GameEvent(ID)
    , roleOid(0)
    , side(0)
{
}

GameEventPtr RSP_RoleReady::create() const
{
    return boost::make_shared<RSP_RoleReady>();
}

void RSP_RoleReady::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void RSP_RoleReady::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool RSP_RoleReady::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new RSP_RoleReady);
}

bool RSP_RoleReady::m_initCreator_ = RSP_RoleReady::registerCreator();

OutputStream& operator<<(OutputStream& os, const RSP_RoleReady& e)
{
    // Both are plain ints: changing the order in one operator alone would exchange them without an
    // error.
    os << e.roleOid << e.side;
    return os;
}

InputStream& operator>>(InputStream& is, RSP_RoleReady& e)
{
    is >> e.roleOid >> e.side;
    return is;
}
