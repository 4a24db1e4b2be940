/*
 * Declares an event that reports mana as resulting totals per colour, so a receiver needs no
 * earlier state to apply an entry.
 */
#ifndef GAME_EVENT_EV_MANACHANGE_H
#define GAME_EVENT_EV_MANACHANGE_H

#include "GameEvent.h"
#include <map>

class InputStream;
class OutputStream;

// A role's mana changed.
class EV_ManaChange : public GameEvent
{
public:
    enum
    {
        ID = 157
    };

    EV_ManaChange();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int roleOid;
    std::map<int, int> mana; // colour to mana afterwards
};

typedef boost::shared_ptr<EV_ManaChange> EV_ManaChangePtr;

// These handle roleOid and mana only; the base body is added by writeTo and readFrom.
OutputStream& operator<<(OutputStream& os, const EV_ManaChange& e);
InputStream& operator>>(InputStream& is, EV_ManaChange& e);

#endif
