#ifndef GAME_EVENT_GAMEEVENT_H
#define GAME_EVENT_GAMEEVENT_H

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <vector>

class InputStream;
class OutputStream;
class GameEvent;

typedef boost::shared_ptr<GameEvent> GameEventPtr;
typedef std::vector<GameEventPtr> GameEventPtrVr;

// Every message between client and server. The id is fixed by the class.
class GameEvent
{
public:
    explicit GameEvent(unsigned short eventId = 0);
    virtual ~GameEvent();

    virtual GameEventPtr create() const;
    virtual void writeTo(OutputStream& os) const;
    virtual void readFrom(InputStream& is);

    unsigned short getId() const { return m_eventId; }

    // The most bytes the frame reader takes. A frame has no length of its
    // own and comes alone in its pipe or packet: a source holding more is
    // refused unread. The largest real frame, a battle's start with full
    // teams (every skill, gem and card slot taken), is some 7.4 KB.
    static const int kMaxFrameBytes = 64 * 1024;

    int m_playerId;

protected:
    unsigned short m_eventId;
};

// Base body: the id, then the player id. Reading discards the id read.
OutputStream& operator<<(OutputStream& os, const GameEvent& e);
InputStream& operator>>(InputStream& is, GameEvent& e);

// Frame writer: the id, then the event's own writeTo.
OutputStream& operator<<(OutputStream& os, const GameEventPtr& e);
// Frame reader: the id, a fresh event from EventFactory, then its readFrom.
// Leaves the target empty for an unknown id, for a frame that cannot be read
// whole (short read, bad count, bad string, bad record) and for a source
// holding more than kMaxFrameBytes.
InputStream& operator>>(InputStream& is, GameEventPtr& e);

#endif
