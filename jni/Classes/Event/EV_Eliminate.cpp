/*
 * Makes, registers and streams the elimination event, keeping the base body ahead of the four
 * fields.
 */
#include "EV_Eliminate.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_Eliminate::EV_Eliminate()
    : GameEvent(ID)
    , roleOid(0)
    , colour(0)
    , mana(0)
    , count(0)
{
}

GameEventPtr EV_Eliminate::create() const
{
    return boost::make_shared<EV_Eliminate>();
}

void EV_Eliminate::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void EV_Eliminate::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool EV_Eliminate::registerCreator()
{
    // The factory gets a heap instance of its own, and no pointer to it is kept here.
    return EventFactory::getInstance().registerEvent(new EV_Eliminate);
}

bool EV_Eliminate::m_initCreator_ = EV_Eliminate::registerCreator();

OutputStream& operator<<(OutputStream& os, const EV_Eliminate& e)
{
    // Role 7 gaining 3 mana from 4 stones of colour 1 goes out as 7, 1, 3, 4, and is read back in
    // that order.
    os << e.roleOid << e.colour << e.mana << e.count;
    return os;
}

InputStream& operator>>(InputStream& is, EV_Eliminate& e)
{
    is >> e.roleOid >> e.colour >> e.mana >> e.count;
    return is;
}
