/*
 * Streams a scene step whose sole content is the GameEvent part.
 */
#include "REQ_SceneMove.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_SceneMove::REQ_SceneMove()
    : GameEvent(ID)
{
}

GameEventPtr REQ_SceneMove::create() const
{
    return boost::make_shared<REQ_SceneMove>();
}

// The second operand picks the empty operator declared for this class. Without that overload *this
// would convert to GameEvent and the base part would go out twice.
void REQ_SceneMove::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_SceneMove::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_SceneMove::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_SceneMove);
}

bool REQ_SceneMove::m_initCreator_ = REQ_SceneMove::registerCreator();

// Nothing of its own travels.
OutputStream& operator<<(OutputStream& os, const REQ_SceneMove&)
{
    return os;
}

InputStream& operator>>(InputStream& is, REQ_SceneMove&)
{
    return is;
}
