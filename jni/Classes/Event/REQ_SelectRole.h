/*
 * Declares the request that hands over the sender's role as an object, with the operators that
 * stream it.
 */
#ifndef GAME_EVENT_REQ_SELECTROLE_H
#define GAME_EVENT_REQ_SELECTROLE_H

#include "GameEvent.h"
#include "SerializableObj.h"

class InputStream;
class OutputStream;

// Selects the sender's role.
class REQ_SelectRole : public GameEvent
{
public:
    enum
    {
        ID = 145
    };

    REQ_SelectRole();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    // Held through the SerializableObj type, so code that needs Role members has to downcast
    // first.
    SerializableObjPtr role; // the Role the sender fights with
};

typedef boost::shared_ptr<REQ_SelectRole> REQ_SelectRolePtr;

OutputStream& operator<<(OutputStream& os, const REQ_SelectRole& e);
InputStream& operator>>(InputStream& is, REQ_SelectRole& e);

#endif
