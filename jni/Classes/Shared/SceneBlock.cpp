/*
 * Looks up where a block's link in one direction leads, leaving the output untouched without one.
 */
#include "SceneBlock.h"

SceneBlock::SceneBlock(int id)
    : m_id(id)
{
}

SceneBlock::~SceneBlock()
{
}

bool SceneBlock::findLink(LinkDir dir, int& to) const
{
    LinkMap::const_iterator it = m_links.find(dir);
    if (it == m_links.end())
    {
        return false;
    }
    to = it->second;
    return true;
}
