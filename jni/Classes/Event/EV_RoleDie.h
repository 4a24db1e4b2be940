/*
 * Declares event 165, whose one field of its own follows the base body on the wire.
 */
#ifndef GAME_EVENT_EV_ROLEDIE_H
#define GAME_EVENT_EV_ROLEDIE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// A role died.
class EV_RoleDie : public GameEvent
{
public:
    enum
    {
        ID = 165
    };

    EV_RoleDie();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    // Stays 0 until the sender sets it or operator>> reads it from a frame.
    int oid;
};

typedef boost::shared_ptr<EV_RoleDie> EV_RoleDiePtr;

OutputStream& operator<<(OutputStream& os, const EV_RoleDie& e);
InputStream& operator>>(InputStream& is, EV_RoleDie& e);

#endif
