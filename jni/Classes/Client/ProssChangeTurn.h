#ifndef GAME_CLIENT_PROSSCHANGETURN_H
#define GAME_CLIENT_PROSSCHANGETURN_H

#include <boost/shared_ptr.hpp>

// A change of turn waiting in the battle event queue.
class ProssChangeTurn
{
public:
    explicit ProssChangeTurn(int roleId = 0)
        : m_nRoleId(roleId)
    {
    }

    // Object id of the hero that now has the move.
    int m_nRoleId;
};

typedef boost::shared_ptr<ProssChangeTurn> ProssChangeTurnPtr;

#endif
