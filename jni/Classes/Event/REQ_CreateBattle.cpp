/*
 * Streams a request to open a battle, with one layout for the different modes: the four ints
 * always travel, and the role follows them whatever the mode is.
 */
#include "REQ_CreateBattle.h"

#include "EventFactory.h"
#include "EventRecords.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "Role.h"
#include "StreamOperators.h"

REQ_CreateBattle::REQ_CreateBattle()
    : GameEvent(ID)
    , roleDataId(0)
    , power(0)
    , level(0)
    , mode(0)
{
}

GameEventPtr REQ_CreateBattle::create() const
{
    return boost::make_shared<REQ_CreateBattle>();
}

void REQ_CreateBattle::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_CreateBattle::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_CreateBattle::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_CreateBattle);
}

bool REQ_CreateBattle::m_initCreator_ = REQ_CreateBattle::registerCreator();

// The order is roleDataId, mode, level, power, not that of the declaration; the reader has to
// match it.
OutputStream& operator<<(OutputStream& os, const REQ_CreateBattle& e)
{
    os << e.roleDataId << e.mode << e.level << e.power << e.role;
    return os;
}

InputStream& operator>>(InputStream& is, REQ_CreateBattle& e)
{
    is >> e.roleDataId >> e.mode >> e.level >> e.power;
    // The role goes last and is restored by readEventRecord, not by operator>>.
    readEventRecord(is, e.role);
    return is;
}
