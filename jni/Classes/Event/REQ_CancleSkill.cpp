/*
 * Streams the withdrawal of a pending skill as the GameEvent part, then the role id and the skill
 * id.
 */
#include "REQ_CancleSkill.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_CancleSkill::REQ_CancleSkill()
    : GameEvent(ID)
    , roleOid(0)
    , skillId(0)
{
}

// Builds a blank event of this class through the base interface, ready for readFrom to fill.
GameEventPtr REQ_CancleSkill::create() const
{
    return boost::make_shared<REQ_CancleSkill>();
}

void REQ_CancleSkill::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_CancleSkill::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_CancleSkill::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_CancleSkill);
}

bool REQ_CancleSkill::m_initCreator_ = REQ_CancleSkill::registerCreator();

OutputStream& operator<<(OutputStream& os, const REQ_CancleSkill& e)
{
    os << e.roleOid << e.skillId;
    return os;
}

// Must mirror the writer: swapping the two ints would still read without error.
InputStream& operator>>(InputStream& is, REQ_CancleSkill& e)
{
    is >> e.roleOid >> e.skillId;
    return is;
}
