/*
 * Serialises event 165 as the base body plus oid and registers its prototype at start-up.
 */
#include "EV_RoleDie.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_RoleDie::EV_RoleDie()
    : GameEvent(ID)
    , oid(0)
{
}

GameEventPtr EV_RoleDie::create() const
{
    return boost::make_shared<EV_RoleDie>();
}

void EV_RoleDie::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

// Takes 10 bytes: 2 for the repeated id, 4 for m_playerId, 4 for oid. The frame reader has already
// taken another 2-byte id.
void EV_RoleDie::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool EV_RoleDie::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_RoleDie);
}

bool EV_RoleDie::m_initCreator_ = EV_RoleDie::registerCreator();

OutputStream& operator<<(OutputStream& os, const EV_RoleDie& e)
{
    os << e.oid;
    return os;
}

InputStream& operator>>(InputStream& is, EV_RoleDie& e)
{
    is >> e.oid;
    return is;
}
