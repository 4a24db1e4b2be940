/*
 * Builds a line of linked blocks and moves a role along it, one link per call. A new or received
 * walk has an empty block map, so move fails until init has run. The dispatcher stored by init
 * receives posted events and is handed to each block on activation.
 */
#include "SceneData.h"

#include "EventOperator.h"
#include "InputStream.h"
#include "MonsterBlock.h"
#include "OutputStream.h"
#include "SerializableObjFactory.h"
#include "StartBlock.h"

SceneData::SceneData()
    : m_sceneId(0)
    , m_curBlock(0)
    , m_operator(NULL)
{
}

void SceneData::writeTo(OutputStream& os) const
{
    os << m_sceneId;
}

void SceneData::readFrom(InputStream& is)
{
    is >> m_sceneId;
}

void SceneData::postEvent(const GameEventPtr& event)
{
    if (m_operator && event)
    {
        m_operator->notify(event.get());
    }
}

void SceneData::init(EventOperator* op)
{
    m_operator = op;
    m_blocks.clear();
    SceneBlockPtr start(new StartBlock(0));
    start->m_links[LinkDir_Forward] = 1;
    m_blocks[0] = start;
    m_curBlock = 0;
    for (int id = 1; id <= MONSTER_BLOCKS; ++id)
    {
        SceneBlockPtr block(new MonsterBlock(id, MONSTER_ID));
        // Links both neighbours to each other. For id 1 this sets block 0's forward link to 1
        // again; block 10 gets no forward link, so a forward move from it fails.
        m_blocks[id - 1]->m_links[LinkDir_Forward] = id;
        block->m_links[LinkDir_Back] = id - 1;
        m_blocks[id] = block;
    }
}

bool SceneData::move(Role* role, LinkDir dir)
{
    BlockMap::const_iterator here = m_blocks.find(m_curBlock);
    if (here == m_blocks.end() || !here->second)
    {
        return false;
    }
    int to = 0;
    if (!here->second->findLink(dir, to))
    {
        return false;
    }
    BlockMap::const_iterator there = m_blocks.find(to);
    if (there == m_blocks.end() || !there->second)
    {
        return false;
    }
    // The block stays alive through its activation whatever it sets off.
    SceneBlockPtr block = there->second;
    // The position changes first, so code reached from active already sees the new block as
    // current.
    m_curBlock = to;
    block->active(role, m_operator);
    return true;
}

bool SceneData::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new SceneData);
}

bool SceneData::m_initCreator_ = SceneData::registerCreator();
