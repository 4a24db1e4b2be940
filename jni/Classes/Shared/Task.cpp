/*
 * Looks up a quest definition by id, drops the old conditions, lets import add the item
 * conditions, then appends the plain ones from the progress element. isDone later polls the
 * combined list.
 */
#include "Task.h"

#include "GameRes.h"
#include "SubTaskGetItem.h"
#include "engine/base/Logger.h"

#include <cassert>

Task::Task()
    : m_id(0)
    , showType(0)
    , difficulty(0)
    , openScnen(0)
{
}

bool Task::fillData(TiXmlElement* element)
{
    if (element == nullptr)
    {
        assert(false);
        return false;
    }
    // Starts from the current m_id, so an element without "m_id" refreshes the same quest.
    int id = m_id;
    element->QueryIntAttribute("m_id", &id);
    TiXmlElement* definition = GameRes::resFindQuest(id);
    if (definition == nullptr)
    {
        engine::logWarning("quest %d is not in the quest data, skipped", id);
        return false;
    }
    m_id = id;
    // import appends its conditions, so the old ones must go first or a second fill would double
    // them.
    m_subTasks.clear();
    import(definition);
    if (TiXmlElement* tasks = element->FirstChildElement("tasks"))
    {
        for (TiXmlElement* e = tasks->FirstChildElement(); e != nullptr;
             e = e->NextSiblingElement())
        {
            SubTaskPtr sub(new SubTask);
            sub->fillData(e);
            m_subTasks.push_back(sub);
        }
    }
    return true;
}

bool Task::import(TiXmlElement* definition)
{
    if (definition == nullptr)
    {
        assert(false);
        return false;
    }
    const char* text = definition->Attribute("name");
    name = text != nullptr ? text : "";
    int value = 0;
    // A missing "showType" becomes 0, unlike the two values below, which keep their old number.
    definition->QueryIntAttribute("showType", &value);
    showType = static_cast<short>(value);
    // value still holds the showType number here; without the success check a missing "difficulty"
    // would copy it.
    if (definition->QueryIntAttribute("difficulty", &value) == TIXML_SUCCESS)
    {
        difficulty = static_cast<short>(value);
    }
    if (definition->QueryIntAttribute("openScnen", &value) == TIXML_SUCCESS)
    {
        openScnen = static_cast<short>(value);
    }
    if (TiXmlElement* task = definition->FirstChildElement("task"))
    {
        // The first "getItem" and every element after it are item conditions.
        for (TiXmlElement* e = task->FirstChildElement("getItem"); e != nullptr;
             e = e->NextSiblingElement())
        {
            SubTaskGetItemPtr item(new SubTaskGetItem);
            item->import(e);
            m_subTasks.push_back(item);
        }
    }
    m_rewards.clear();
    if (TiXmlElement* rewards = definition->FirstChildElement("rewards"))
    {
        for (TiXmlElement* e = rewards->FirstChildElement(); e != nullptr;
             e = e->NextSiblingElement())
        {
            RewardPtr reward(new Reward);
            reward->fromLocalXml(e);
            m_rewards.push_back(reward);
        }
    }
    return true;
}

bool Task::isDone()
{
    bool done = true;
    for (SubTaskPtrVr::iterator it = m_subTasks.begin(); it != m_subTasks.end(); ++it)
    {
        // There is no early exit: isDone runs on each condition, so item conditions refresh their
        // m_isDone even after an unmet one.
        if (!(*it)->isDone())
        {
            done = false;
        }
    }
    return done;
}
