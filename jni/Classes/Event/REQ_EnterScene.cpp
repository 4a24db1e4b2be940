/*
 * Streams a request to move to another scene map, made of the GameEvent part and two int
 * parameters.
 */
#include "REQ_EnterScene.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_EnterScene::REQ_EnterScene()
    : GameEvent(ID)
    , param1(0)
    , param2(0)
{
}

GameEventPtr REQ_EnterScene::create() const
{
    return boost::make_shared<REQ_EnterScene>();
}

void REQ_EnterScene::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_EnterScene::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_EnterScene::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_EnterScene);
}

bool REQ_EnterScene::m_initCreator_ = REQ_EnterScene::registerCreator();

OutputStream& operator<<(OutputStream& os, const REQ_EnterScene& e)
{
    os << e.param1 << e.param2;
    return os;
}

// Reads param1 before param2, as the writer sent them; both are plain ints, so a swapped order
// would go unnoticed.
InputStream& operator>>(InputStream& is, REQ_EnterScene& e)
{
    is >> e.param1 >> e.param2;
    return is;
}
