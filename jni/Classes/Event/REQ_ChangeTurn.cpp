/*
 * Streams the request that reports an expired turn, with the sender's side as its one field after
 * the GameEvent part.
 */
#include "REQ_ChangeTurn.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_ChangeTurn::REQ_ChangeTurn()
    : GameEvent(ID)
    , side(0)
{
}

GameEventPtr REQ_ChangeTurn::create() const
{
    return boost::make_shared<REQ_ChangeTurn>();
}

void REQ_ChangeTurn::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_ChangeTurn::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_ChangeTurn::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_ChangeTurn);
}

// Initialising this static runs registerCreator, so EventFactory gets its prototype without an
// explicit call elsewhere.
bool REQ_ChangeTurn::m_initCreator_ = REQ_ChangeTurn::registerCreator();

OutputStream& operator<<(OutputStream& os, const REQ_ChangeTurn& e)
{
    os << e.side;
    return os;
}

InputStream& operator>>(InputStream& is, REQ_ChangeTurn& e)
{
    is >> e.side;
    return is;
}
