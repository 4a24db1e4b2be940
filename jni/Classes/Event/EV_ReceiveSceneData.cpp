/*
 * Writes, reads and registers event 178, a notice with only the base body as content.
 */
#include "EV_ReceiveSceneData.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_ReceiveSceneData::EV_ReceiveSceneData()
    : GameEvent(ID)
{
}

GameEventPtr EV_ReceiveSceneData::create() const
{
    return boost::make_shared<EV_ReceiveSceneData>();
}

void EV_ReceiveSceneData::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

void EV_ReceiveSceneData::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EV_ReceiveSceneData::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_ReceiveSceneData);
}

// Runs during static initialisation; the factory is built on first use, so the order in which
// source files are initialised does not matter.
bool EV_ReceiveSceneData::m_initCreator_ = EV_ReceiveSceneData::registerCreator();
