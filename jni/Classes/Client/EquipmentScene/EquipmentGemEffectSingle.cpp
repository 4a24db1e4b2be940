/*
 * Writes one gem effect into the four labels of a list row. Load reads the layout, which binds the
 * labels, and setEquipmentGemEffectSingle then fills them; the caller passes finished texts and
 * numbers, so the row looks nothing up itself.
 */
#include "EquipmentScene/EquipmentGemEffectSingle.h"

#include "EquipmentScene/EquipmentLook.h"
#include "engine/nodes/Label.h"

const char* const EquipmentGemEffectSingle::LAYOUT = "ccb/EquipmentGemEffectSingle.ccbi";

EquipmentGemEffectSingle::EquipmentGemEffectSingle()
    : m_name(nullptr)
    , m_description(nullptr)
    , m_value(nullptr)
    , m_next(nullptr)
{
}

EquipmentGemEffectSingle::~EquipmentGemEffectSingle()
{
    layoutbound::unbind(m_name);
    layoutbound::unbind(m_description);
    layoutbound::unbind(m_value);
    layoutbound::unbind(m_next);
}

EquipmentGemEffectSingle* EquipmentGemEffectSingle::create()
{
    return layoutbound::create<EquipmentGemEffectSingle>();
}

EquipmentGemEffectSingle* EquipmentGemEffectSingle::Load()
{
    return layoutbound::load<EquipmentGemEffectSingle>(LAYOUT);
}

void EquipmentGemEffectSingle::setEquipmentGemEffectSingle(const std::string& name,
                                                           const std::string& description,
                                                           int value, int next)
{
    setVisible(true);
    // An empty text is skipped instead of written, so on a row filled before, the earlier text
    // would stay as well.
    if (!name.empty())
    {
        equipmentlook::setText(m_name, name);
    }
    if (!description.empty())
    {
        equipmentlook::setText(m_description, description);
    }
    equipmentlook::setText(m_value, std::to_string(value));
    // 0 means that no higher level is left. A value of 35 with next 60 shows 35 and 60; a value of
    // 60 with next 0 shows 60 and MAX.
    equipmentlook::setText(m_next, next == 0 ? std::string("MAX") : std::to_string(next));
}

engine::SEL_MenuHandler EquipmentGemEffectSingle::onResolveMenuItemSelector(engine::Object*,
                                                                            const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler EquipmentGemEffectSingle::onResolveControlSelector(engine::Object*,
                                                                              const char*)
{
    return nullptr;
}

bool EquipmentGemEffectSingle::onAssignMember(engine::Object* target, const char* memberName,
                                              engine::Node* node)
{
    // The layout names differ from the fields: the ones ending in 1 and 2 are the texts, the
    // unnumbered one is the current value and the one ending in To is the next threshold.
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemEffect1", engine::Label, m_name);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemEffect2", engine::Label,
                       m_description);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemEffect", engine::Label, m_value);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemEffectTo", engine::Label, m_next);
    return false;
}

void EquipmentGemEffectSingle::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
