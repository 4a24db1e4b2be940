#ifndef GAME_SHARED_SCENEBLOCK_H
#define GAME_SHARED_SCENEBLOCK_H

#include <boost/shared_ptr.hpp>
#include <map>

class EventOperator;
class Role;

// Directions of the links between the blocks of a walk.
enum LinkDir
{
    LinkDir_Forward = 1,
    LinkDir_Back = 3,
};

// One block of a walk: its id and, per direction, the id it leads to.
class SceneBlock
{
public:
    typedef std::map<LinkDir, int> LinkMap;

    explicit SceneBlock(int id);
    virtual ~SceneBlock();

    // 0 for a start block, 1 for a monster block.
    virtual int getType() const = 0;
    // A walker arrives on the block; the dispatcher hears what follows.
    virtual void active(Role* role, EventOperator* op) = 0;

    // The id the link in that direction leads to; false without one.
    bool findLink(LinkDir dir, int& to) const;

    int m_id;
    LinkMap m_links;
};

typedef boost::shared_ptr<SceneBlock> SceneBlockPtr;

#endif
