/*
 * Fills one ladder title from its layout: Load reads it, onAssignMember binds the two labels, and
 * the setters write to whatever was bound. SetTitle and SetGlory keep no copy, so a value given
 * before binding is lost.
 */
#include "PvPScene/PvPGlory.h"

#include "engine/nodes/Label.h"

namespace
{
// 100 of 255 in each channel, about 39% brightness; full white leaves the picture's colours
// unchanged.
const engine::Color3B kLocked(100, 100, 100);
const engine::Color3B kReached(255, 255, 255);
} // namespace

const char* const PvPGlory::LAYOUT = "ccb/PvPGlory.ccbi";

PvPGlory::PvPGlory()
    : m_title(nullptr)
    , m_points(nullptr)
    , m_locked(false)
{
}

PvPGlory::~PvPGlory()
{
    // Pairs with the bindings made in onAssignMember.
    layoutbound::unbind(m_title);
    layoutbound::unbind(m_points);
}

PvPGlory* PvPGlory::create()
{
    return layoutbound::create<PvPGlory>();
}

PvPGlory* PvPGlory::Load()
{
    return layoutbound::load<PvPGlory>(LAYOUT);
}

void PvPGlory::SetTitle(const std::string& text)
{
    if (m_title != nullptr)
    {
        m_title->setString(text);
    }
}

void PvPGlory::SetGlory(int points)
{
    if (m_points != nullptr)
    {
        m_points->setString(std::to_string(points));
    }
}

void PvPGlory::SetLock(bool locked)
{
    // Stored separately, so isLocked does not depend on the colour.
    m_locked = locked;
    setColor(locked ? kLocked : kReached);
}

engine::SEL_MenuHandler PvPGlory::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler PvPGlory::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool PvPGlory::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "gloryTitle_LB", engine::Label, m_title);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gloryPoint_LB", engine::Label, m_points);
    // Reports a name that is neither label as not handled.
    return false;
}

void PvPGlory::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
