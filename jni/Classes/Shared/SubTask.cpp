/*
 * Holds a done flag that fillData sets from XML and isDone returns; dosomething and getOutString
 * are empty defaults for subclasses to override.
 */
#include "SubTask.h"

#include <cassert>
#include <cstring>

SubTask::SubTask()
    : m_isDone(false)
    , m_nType(TYPE_PLAIN)
{
}

SubTask::~SubTask()
{
}

void SubTask::dosomething()
{
}

bool SubTask::isDone()
{
    return m_isDone;
}

bool SubTask::fillData(TiXmlElement* element)
{
    if (element == nullptr)
    {
        assert(false);
        return false;
    }
    const char* done = element->Attribute("m_isDone");
    // A missing attribute, or "true" in lower case, counts as not done.
    m_isDone = done != nullptr && std::strcmp(done, "True") == 0;
    return true;
}

std::string SubTask::getOutString()
{
    return std::string();
}
