#include "GameEvent.h"

#include "EventFactory.h"
#include "IOException.h"
#include "InputStream.h"
#include "OutputStream.h"

GameEvent::GameEvent(unsigned short eventId)
    : m_playerId(-1)
    , m_eventId(eventId)
{
}

GameEvent::~GameEvent()
{
}

GameEventPtr GameEvent::create() const
{
    return boost::make_shared<GameEvent>();
}

void GameEvent::writeTo(OutputStream& os) const
{
    os << *this;
}

void GameEvent::readFrom(InputStream& is)
{
    is >> *this;
}

OutputStream& operator<<(OutputStream& os, const GameEvent& e)
{
    os << e.getId() << e.m_playerId;
    return os;
}

InputStream& operator>>(InputStream& is, GameEvent& e)
{
    unsigned short id = 0;
    is >> id >> e.m_playerId;
    return is;
}

OutputStream& operator<<(OutputStream& os, const GameEventPtr& e)
{
    os << e->getId();
    e->writeTo(os);
    return os;
}

InputStream& operator>>(InputStream& is, GameEventPtr& e)
{
    // A frame may come from another phone: anything that does not read whole
    // gives no event rather than one with made-up fields.
    const bool failedBefore = is.failed();
    is.clearFailed();
    GameEventPtr result;
    unsigned short id = 0;
    // A frame claiming millions of entries must not get to allocate them.
    if (is.available() <= GameEvent::kMaxFrameBytes && is.read(id))
    {
        result = EventFactory::getInstance().createEvent(id);
        if (result)
        {
            try
            {
                result->readFrom(is);
            }
            catch (const IOException&)
            {
                result.reset();
            }
            catch (const char*)
            {
                result.reset();
            }
            if (is.failed())
            {
                result.reset();
            }
        }
    }
    if (failedBefore)
    {
        is.setFailed();
    }
    e = result;
    return is;
}
