#ifndef GAME_SHARED_SCENEDATA_H
#define GAME_SHARED_SCENEDATA_H

#include "CombatTypes.h"
#include "SceneBlock.h"
#include "SerializableObj.h"

#include <map>
#include <string>

class EventOperator;

// A walk along a line of blocks: a start block and ten monster blocks.
// Only m_sceneId travels; a received walk has no blocks.
class SceneData : public SerializableObj
{
public:
    typedef std::map<int, SceneBlockPtr> BlockMap;

    // The line 0 - 1 - ... - 10 and the monster every block of it guards.
    enum
    {
        MONSTER_BLOCKS = 10,
        MONSTER_ID = 101
    };

    SceneData();
    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;

    std::string getName() const override { return "SceneData"; }
    SerializableObjPtr create() const override { return boost::make_shared<SceneData>(); }
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;
    // Hands the event to the dispatcher, when there is one.
    virtual void postEvent(const GameEventPtr& event);

    // Builds the line, stands on block 0 and keeps the dispatcher (not
    // owned) that block activations notify.
    void init(EventOperator* op);
    // Follows one link from the current block and activates the block
    // reached; false, with nothing changed, without such a link or block.
    bool move(Role* role, LinkDir dir);

    static bool registerCreator();
    static bool m_initCreator_;

    int m_sceneId;
    std::string m_name;
    int m_curBlock;
    EventOperator* m_operator; // not owned
    BlockMap m_blocks;
};

#endif
