/*
 * Shows a hero's mana as five numbers and tells where on the screen each colour's number stands.
 * The table kCounters ties this together: entry i gives the layout name that binds label i and the
 * colour key that updateMana and getManaLabel use for it. Labels are filled in while the layout
 * loads, and one that is not bound is skipped or given back as null.
 */
#include "BattleScene/MpBar.h"

#include "Role.h"
#include "engine/nodes/Label.h"

#include <cstdio>

namespace
{
// The counters in binding order, with their mana colour keys.
struct Counter
{
    const char* member;
    int colour;
};
// Binding and lookup both go by index, so rows can change places, but a sixth would need COLOURS
// and a bind line in onAssignMember too.
const Counter kCounters[MpBar::COLOURS] = {
    {"mana_w", Role::MANA_WHITE}, {"mana_r", Role::MANA_RED},    {"mana_b", Role::MANA_BLUE},
    {"mana_g", Role::MANA_GREEN}, {"mana_bk", Role::MANA_BLACK},
};
const engine::Point kNowhere(-10000, -10000);
} // namespace

MpBar::MpBar()
    : m_mana()
{
}

MpBar::~MpBar()
{
    for (engine::Label*& label : m_mana)
    {
        layoutbound::unbind(label);
    }
}

MpBar* MpBar::create()
{
    return layoutbound::create<MpBar>();
}

engine::SEL_MenuHandler MpBar::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler MpBar::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool MpBar::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, kCounters[0].member, engine::Label, m_mana[0]);
    LAYOUT_BIND_MEMBER(target, memberName, node, kCounters[1].member, engine::Label, m_mana[1]);
    LAYOUT_BIND_MEMBER(target, memberName, node, kCounters[2].member, engine::Label, m_mana[2]);
    LAYOUT_BIND_MEMBER(target, memberName, node, kCounters[3].member, engine::Label, m_mana[3]);
    LAYOUT_BIND_MEMBER(target, memberName, node, kCounters[4].member, engine::Label, m_mana[4]);
    return false;
}

void MpBar::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

void MpBar::updateMana(const RolePtr& hero)
{
    if (!hero)
    {
        return;
    }
    for (int i = 0; i < COLOURS; ++i)
    {
        if (m_mana[i] == nullptr)
        {
            continue;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%d", hero->getCurrentMana(kCounters[i].colour));
        m_mana[i]->setString(text);
    }
}

engine::Label* MpBar::getManaLabel(int colour) const
{
    for (int i = 0; i < COLOURS; ++i)
    {
        if (kCounters[i].colour == colour)
        {
            return m_mana[i];
        }
    }
    return nullptr;
}

engine::Point MpBar::getManaIconPosition(int colour) const
{
    const engine::Label* label = getManaLabel(colour);
    // Null here also means a known colour whose label is not bound, so that case gives the same
    // far-off point.
    if (label == nullptr)
    {
        return kNowhere;
    }
    return convertToWorldSpace(label->getPosition());
}
