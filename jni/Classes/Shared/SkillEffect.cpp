/*
 * Keeps a lasting effect as a list of stacks, each holding its remaining rounds, and runs action
 * lists on activation, per round and at a death. Ageing and removal are separate: timePass only
 * lowers the numbers, and spent stacks stay listed until onRemove or removePassMutiple erases
 * them. Only onRemove also undoes the activation actions.
 */
#include "SkillEffect.h"

#include "ActionFactory.h"
#include "SkillAction.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

SkillEffect::SkillEffect()
    : id(0)
    , m_name("testEffect")
    , m_duration(0)
    , m_count(0)
    , max_count(1)
    , removeWhenAttack(false)
    , m_casterId(0)
    , m_casterAp(0)
    , m_casterAd(0)
    , isBuff(0)
    , m_isAura(0)
    , m_addAnimation(0)
    , m_triggerAnimation(0)
    , m_owner(0)
{
}

namespace
{

std::string textOf(TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text ? std::string(text) : std::string();
}

} // namespace

bool SkillEffect::import(TiXmlElement* row)
{
    if (!row)
    {
        assert(false);
        return false;
    }
    row->QueryIntAttribute("id", &id);
    m_name = textOf(row, "m_name");
    if (const char* text = row->Attribute("desc"))
        desc = text;
    row->QueryIntAttribute("m_duration", &m_duration);
    row->QueryIntAttribute("max_count", &max_count);
    row->QueryIntAttribute("m_addAnimation", &m_addAnimation);
    row->QueryIntAttribute("m_triggerAnimation", &m_triggerAnimation);
    pic = textOf(row, "pic");

    int removeFlag = 0;
    // An absent or non-numeric attribute gives false, as does any number below 1.
    removeWhenAttack =
        row->QueryIntAttribute("removeWhenAttack", &removeFlag) == TIXML_SUCCESS && removeFlag > 0;
    isBuff = 0;
    m_isAura = 0;
    row->QueryIntAttribute("isBuff", &isBuff);
    row->QueryIntAttribute("isAura", &m_isAura);
    if (const char* text = row->Attribute("addsoundeff"))
        addsoundeff = text;
    if (const char* text = row->Attribute("triggersoundeff"))
        triggersoundeff = text;

    if (!ActionFactory::importList(row->FirstChildElement("Active"), m_activeActions))
        return false;
    if (!ActionFactory::importList(row->FirstChildElement("ActivePerRound"), m_roundActions))
        return false;
    if (!ActionFactory::importList(row->FirstChildElement("DeathActive"), m_deathActions))
        return false;
    return true;
}

void SkillEffect::onActive(Creature* carrier, const SkillEffectPtr& source)
{
    // With max_count 2, m_duration 3 and stacks 1, 3, the result is 3, 3. The count stays 2 and
    // the activation actions do not run again.
    if (m_count >= max_count)
    {
        // Full: the oldest stack gives way to a fresh one.
        if (!m_stacks.empty())
            m_stacks.pop_front();
        m_stacks.push_back(m_duration);
        return;
    }
    ++m_count;
    if (source)
    {
        // Copied first because a list cannot insert a range of its own elements, which would
        // happen if source were this same effect.
        std::list<int> copied = source->m_stacks;
        m_stacks.insert(m_stacks.end(), copied.begin(), copied.end());
    }
    else
    {
        m_stacks.push_back(m_duration);
    }
    // Without a carrier the stack still counts, but no action runs and m_owner keeps its earlier
    // value.
    if (!carrier)
        return;
    m_owner = carrier;
    runActions(m_activeActions, carrier, false);
}

void SkillEffect::onRemove(Creature* carrier)
{
    // The drop in m_count tells how many activations to undo: with stacks 0, 0, 2 and a count of
    // 3, it falls to 1 and the undo runs twice.
    int before = m_count;
    removePassMutiple();
    for (int removed = before - m_count; removed > 0; --removed)
        runActions(m_activeActions, carrier, true);
}

void SkillEffect::timePass(int)
{
    // Runs before the ageing, so a stack's last round still counts: a duration of 2 gives two runs
    // before it reaches 0. The list runs once per call, however many stacks there are.
    if (m_owner)
        runActions(m_roundActions, m_owner, false);
    for (std::list<int>::iterator it = m_stacks.begin(); it != m_stacks.end(); ++it)
        --*it;
}

bool SkillEffect::isEnd() const
{
    // A duration of -1 is never reported as ended. Otherwise one stack above 0 keeps the effect
    // going, and an empty list counts as ended.
    if (m_duration == -1)
        return false;
    for (std::list<int>::const_iterator it = m_stacks.begin(); it != m_stacks.end(); ++it)
    {
        if (*it > 0)
            return false;
    }
    return true;
}

bool SkillEffect::removePassMutiple()
{
    for (std::list<int>::iterator it = m_stacks.begin(); it != m_stacks.end();)
    {
        if (*it <= 0)
        {
            // erase returns the next position, so the loop advances by itself only when it keeps a
            // stack.
            it = m_stacks.erase(it);
            if (m_count > 0)
                --m_count;
        }
        else
        {
            ++it;
        }
    }
    return m_count > 0;
}

// Removes the oldest stack whatever rounds it has left, without running any undo.
bool SkillEffect::removeFirstMutiple()
{
    if (!m_stacks.empty())
        m_stacks.pop_front();
    if (m_count > 0)
        --m_count;
    return m_count > 0;
}

void SkillEffect::setEnd()
{
    // Only marks the stacks as spent; a following onRemove erases them and undoes their
    // activation.
    for (std::list<int>::iterator it = m_stacks.begin(); it != m_stacks.end(); ++it)
        *it = 0;
}

void SkillEffect::onCreatureDie(Creature* dying)
{
    // The actions run on the creature passed in, which need not be m_owner.
    runActions(m_deathActions, dying, false);
}

void SkillEffect::runActions(SkillActionPtrVr& actions, Creature* carrier, bool undo)
{
    // A copy, so that an action that changes the list cannot break the walk.
    SkillActionPtrVr running = actions;
    for (SkillActionPtrVr::iterator it = running.begin(); it != running.end(); ++it)
    {
        if (!*it)
            continue;
        SkillActionContex ctx(this);
        (*it)->exec(carrier, ctx, 0, 0, undo);
    }
}
