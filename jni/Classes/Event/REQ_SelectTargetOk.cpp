/*
 * Streams the answer to NTF_SelectTarget, naming the caster, the chosen target and the target's
 * side after the GameEvent part.
 */
#include "REQ_SelectTargetOk.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_SelectTargetOk::REQ_SelectTargetOk()
    : GameEvent(ID)
    , roleOid(0)
    , kind(0)
    , actionType(0)
    , targetId(0)
    , side(0)
{
}

// Returns a fresh event with zeroed fields, independent of the instance it is called on.
GameEventPtr REQ_SelectTargetOk::create() const
{
    return boost::make_shared<REQ_SelectTargetOk>();
}

void REQ_SelectTargetOk::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_SelectTargetOk::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_SelectTargetOk::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_SelectTargetOk);
}

bool REQ_SelectTargetOk::m_initCreator_ = REQ_SelectTargetOk::registerCreator();

// targetId goes before actionType although it is declared after it, so operator>> follows this
// order and not the header's.
OutputStream& operator<<(OutputStream& os, const REQ_SelectTargetOk& e)
{
    os << e.roleOid << e.kind << e.targetId << e.actionType << e.side;
    return os;
}

InputStream& operator>>(InputStream& is, REQ_SelectTargetOk& e)
{
    is >> e.roleOid >> e.kind >> e.targetId >> e.actionType >> e.side;
    return is;
}
