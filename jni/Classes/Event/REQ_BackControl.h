/*
 * Declares a request whose whole body is one role id, along with its shared pointer type and
 * stream operators.
 */
#ifndef GAME_EVENT_REQ_BACKCONTROL_H
#define GAME_EVENT_REQ_BACKCONTROL_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// Switches computer play of the role on or off.
class REQ_BackControl : public GameEvent
{
public:
    enum
    {
        ID = 150
    };

    REQ_BackControl();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    // This class adds no on or off flag; the id is all it sends after the base part.
    int roleOid; // the sender's role
};

typedef boost::shared_ptr<REQ_BackControl> REQ_BackControlPtr;

OutputStream& operator<<(OutputStream& os, const REQ_BackControl& e);
InputStream& operator>>(InputStream& is, REQ_BackControl& e);

#endif
