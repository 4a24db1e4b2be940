/*
 * Carries one skill request as two ints after the GameEvent part. A prototype is registered during
 * static initialisation, and create() makes the blank events that readFrom can fill.
 */
#include "REQ_UseSkill.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_UseSkill::REQ_UseSkill()
    : GameEvent(ID)
    , roleOid(0)
    , skillId(0)
{
}

GameEventPtr REQ_UseSkill::create() const
{
    return boost::make_shared<REQ_UseSkill>();
}

void REQ_UseSkill::writeTo(OutputStream& os) const
{
    // The cast selects the base operator; without it the two skill fields would go out twice and
    // the base part not at all.
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_UseSkill::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_UseSkill::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_UseSkill);
}

bool REQ_UseSkill::m_initCreator_ = REQ_UseSkill::registerCreator();

OutputStream& operator<<(OutputStream& os, const REQ_UseSkill& e)
{
    os << e.roleOid << e.skillId;
    return os;
}

InputStream& operator>>(InputStream& is, REQ_UseSkill& e)
{
    is >> e.roleOid >> e.skillId;
    return is;
}
