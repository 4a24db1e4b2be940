/*
 * Implements an event whose arrival is the whole message: just the GameEvent part crosses the
 * stream.
 */
#include "SEV_PvPRoleJoin.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

SEV_PvPRoleJoin::SEV_PvPRoleJoin()
    : GameEvent(ID)
{
}

GameEventPtr SEV_PvPRoleJoin::create() const
{
    return boost::make_shared<SEV_PvPRoleJoin>();
}

void SEV_PvPRoleJoin::writeTo(OutputStream& os) const
{
    // The empty operator is still needed for *this. Without it the call would fall back to the
    // GameEvent form and write the base part twice.
    os << static_cast<const GameEvent&>(*this) << *this;
}

void SEV_PvPRoleJoin::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool SEV_PvPRoleJoin::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new SEV_PvPRoleJoin);
}

bool SEV_PvPRoleJoin::m_initCreator_ = SEV_PvPRoleJoin::registerCreator();

// Nothing of its own travels.
OutputStream& operator<<(OutputStream& os, const SEV_PvPRoleJoin&)
{
    return os;
}

InputStream& operator>>(InputStream& is, SEV_PvPRoleJoin&)
{
    return is;
}
