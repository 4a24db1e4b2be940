/*
 * Declares event 160, which carries its new value as text, so one class serves properties of
 * different names.
 */
#ifndef GAME_EVENT_EV_PROPERTYCHANGE_H
#define GAME_EVENT_EV_PROPERTYCHANGE_H

#include "GameEvent.h"
#include <string>

class InputStream;
class OutputStream;

// A named property changed.
class EV_PropertyChange : public GameEvent
{
public:
    enum
    {
        ID = 160
    };

    EV_PropertyChange();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int oid;
    std::string name;  // such as "m_hp"
    std::string value; // decimal text
};

typedef boost::shared_ptr<EV_PropertyChange> EV_PropertyChangePtr;

// These cover only the three fields above; the base body goes through GameEvent's own operators.
OutputStream& operator<<(OutputStream& os, const EV_PropertyChange& e);
InputStream& operator>>(InputStream& is, EV_PropertyChange& e);

#endif
