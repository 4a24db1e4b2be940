/*
 * Declares a turn request with a single int of its own, the side, and the operators that stream
 * it.
 */
#ifndef GAME_EVENT_REQ_CHANGETURN_H
#define GAME_EVENT_REQ_CHANGETURN_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// The sender's turn countdown ran out.
class REQ_ChangeTurn : public GameEvent
{
public:
    enum
    {
        ID = 151
    };

    REQ_ChangeTurn();

    GameEventPtr create() const override;
    // A change here needs the matching change in readFrom, as the two share one byte layout.
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int side; // the sender's side
};

typedef boost::shared_ptr<REQ_ChangeTurn> REQ_ChangeTurnPtr;

OutputStream& operator<<(OutputStream& os, const REQ_ChangeTurn& e);
InputStream& operator>>(InputStream& is, REQ_ChangeTurn& e);

#endif
