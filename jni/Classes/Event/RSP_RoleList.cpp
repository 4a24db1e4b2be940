/*
 * Streams a list of role records after the GameEvent part. Writing uses the general list operator,
 * while reading goes through a helper for event records.
 */
#include "RSP_RoleList.h"

#include "EventFactory.h"
#include "EventRecords.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "Role.h"
#include "StreamOperators.h"

RSP_RoleList::RSP_RoleList()
    : GameEvent(ID)
{
}

GameEventPtr RSP_RoleList::create() const
{
    return boost::make_shared<RSP_RoleList>();
}

void RSP_RoleList::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void RSP_RoleList::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool RSP_RoleList::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new RSP_RoleList);
}

bool RSP_RoleList::m_initCreator_ = RSP_RoleList::registerCreator();

OutputStream& operator<<(OutputStream& os, const RSP_RoleList& e)
{
    // The list form is an int count and then each role in order, so an empty list sends just the
    // count 0.
    os << e.roles;
    return os;
}

InputStream& operator>>(InputStream& is, RSP_RoleList& e)
{
    readEventRecords(is, e.roles);
    return is;
}
