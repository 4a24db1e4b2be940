/*
 * Sends and restores an event whose whole payload is one scene record. writeTo and readFrom handle
 * the GameEvent part first, then leave the scene to the free operators.
 */
#include "RSP_EnterScene.h"

#include "EventFactory.h"
#include "EventRecords.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "SceneData.h"
#include "StreamOperators.h"

RSP_EnterScene::RSP_EnterScene()
    : GameEvent(ID)
{
}

GameEventPtr RSP_EnterScene::create() const
{
    return boost::make_shared<RSP_EnterScene>();
}

void RSP_EnterScene::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void RSP_EnterScene::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool RSP_EnterScene::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new RSP_EnterScene);
}

bool RSP_EnterScene::m_initCreator_ = RSP_EnterScene::registerCreator();

OutputStream& operator<<(OutputStream& os, const RSP_EnterScene& e)
{
    os << e.scene;
    return os;
}

InputStream& operator>>(InputStream& is, RSP_EnterScene& e)
{
    // Writing uses a plain <<, but reading goes through this helper, so a change to the record's
    // form has to suit both.
    readEventRecord(is, e.scene);
    return is;
}
