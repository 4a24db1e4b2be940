/*
 * Declares event 144, whose payload is a list of role pointers of varying length.
 */
#ifndef GAME_EVENT_RSP_ROLELIST_H
#define GAME_EVENT_RSP_ROLELIST_H

#include "CombatTypes.h"
#include "GameEvent.h"
#include <list>

class InputStream;
class OutputStream;

// A list of roles.
class RSP_RoleList : public GameEvent
{
public:
    enum
    {
        ID = 144
    };

    RSP_RoleList();

    // The new event starts with an empty list; roles held by the object it is called on are not
    // carried over.
    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    std::list<RolePtr> roles;
};

typedef boost::shared_ptr<RSP_RoleList> RSP_RoleListPtr;

OutputStream& operator<<(OutputStream& os, const RSP_RoleList& e);
InputStream& operator>>(InputStream& is, RSP_RoleList& e);

#endif
