/*
 * Makes, registers and streams the creature event, whose own body after the base part is a single
 * oid.
 */
#include "EV_CreatureDie.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_CreatureDie::EV_CreatureDie()
    : GameEvent(ID)
    , oid(0)
{
}

GameEventPtr EV_CreatureDie::create() const
{
    // A blank event with oid 0, whatever this object holds; readFrom fills it afterwards.
    return boost::make_shared<EV_CreatureDie>();
}

void EV_CreatureDie::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void EV_CreatureDie::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool EV_CreatureDie::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_CreatureDie);
}

// The initialiser is there for its side effect: it registers the event without any explicit call.
bool EV_CreatureDie::m_initCreator_ = EV_CreatureDie::registerCreator();

OutputStream& operator<<(OutputStream& os, const EV_CreatureDie& e)
{
    os << e.oid;
    return os;
}

InputStream& operator>>(InputStream& is, EV_CreatureDie& e)
{
    is >> e.oid;
    return is;
}
