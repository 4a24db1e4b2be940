/*
 * Declares an event that carries one oid and can be rebuilt from a stream through create and
 * readFrom.
 */
#ifndef GAME_EVENT_EV_CREATUREDIE_H
#define GAME_EVENT_EV_CREATUREDIE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// A creature died or changed sides.
class EV_CreatureDie : public GameEvent
{
public:
    enum
    {
        ID = 164
    };

    EV_CreatureDie();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    // Defined in the source file with registerCreator() as its initialiser, which is what triggers
    // the registration.
    static bool m_initCreator_;

    int oid;
};

typedef boost::shared_ptr<EV_CreatureDie> EV_CreatureDiePtr;

OutputStream& operator<<(OutputStream& os, const EV_CreatureDie& e);
InputStream& operator>>(InputStream& is, EV_CreatureDie& e);

#endif
