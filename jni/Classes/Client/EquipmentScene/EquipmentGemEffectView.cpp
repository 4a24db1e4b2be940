/*
 * Adds up the gem effects of the role's equipment and shows them as rows with the level reached.
 * gemEffectTotals walks the local role's pieces and looks each gem up in the item manager;
 * effectLines sets a single gem's effects against such totals as text, and
 * setEquipmentGemEffectView turns the totals into positioned rows. The view keeps its own
 * reference to each row and drops it in clearRows or the destructor.
 */
#include "EquipmentScene/EquipmentGemEffectView.h"

#include "ClientLogic.h"
#include "CombatMath.h"
#include "Equipment.h"
#include "EquipmentScene/EquipmentGemEffectSingle.h"
#include "EquipmentScene/EquipmentLook.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Item.h"
#include "ItemManager.h"
#include "Role.h"

#include <tinyxml.h>

namespace
{
// Only these parts are searched for gems; a piece under another key does not count.
const int kParts[] = {Equipment::PART_ATTACK, Equipment::PART_LIFE, Equipment::PART_ABILITY};
const char* const kGap = "    ";
const char* const kWideGap = "     ";
const int kShortTop = 100;
const int kListMargin = 10;
} // namespace

EquipmentGemEffectView::Totals EquipmentGemEffectView::gemEffectTotals()
{
    Totals totals;
    ClientLogicPtr session = DC();
    RolePtr role = session != nullptr ? session->getLocalRole() : RolePtr();
    if (!role || !role->m_itemManager)
    {
        return totals;
    }
    for (int part : kParts)
    {
        auto piece = role->m_equipments.find(part);
        if (piece == role->m_equipments.end() || !piece->second)
        {
            continue;
        }
        for (const ItemPtr& gem : piece->second->m_gems)
        {
            if (!gem)
            {
                continue;
            }
            // The effects are read from the manager's item, not from the gem in the piece, so a
            // gem the manager cannot find adds nothing.
            ItemPtr stack = role->m_itemManager->findItem(gem->itemIndex);
            if (!stack)
            {
                continue;
            }
            for (const auto& effect : stack->m_gemEffects)
            {
                // A new effect starts at 0. The sum is made in long long and then saturated, so
                // large values cannot wrap; two gems giving 5 and 7 make 12.
                int& total = totals[effect.first];
                total = CombatMath::saturate(static_cast<long long>(total) + effect.second);
            }
        }
    }
    return totals;
}

bool EquipmentGemEffectView::effectLines(int gemId, const Totals& totals, LineStyle style,
                                         std::string& out)
{
    ClientLogicPtr session = DC();
    RolePtr role = session != nullptr ? session->getLocalRole() : RolePtr();
    ItemPtr stack =
        role && role->m_itemManager ? role->m_itemManager->findItem(gemId) : ItemPtr();
    // out is left untouched on this path. Once the gem is found it is cleared, and it may stay
    // empty although the result is true.
    if (!stack)
    {
        return false;
    }
    out.clear();
    for (const auto& effect : stack->m_gemEffects)
    {
        // Effect ids come from web answers.
        const TiXmlElement* row = GameRes::resFindGemEffectData(effect.first);
        if (row == nullptr)
        {
            engine::logWarning("gem %d: no gem effect %d", gemId, effect.first);
            continue;
        }
        auto total = totals.find(effect.first);
        // An effect missing from the totals counts as 0. With a total of 20 and a gem giving 5 the
        // line ends in 20(+5): the total is shown without the gem's 5 added.
        const bool worn = total != totals.end();
        const std::string name = equipmentlook::attribute(row, "name");
        std::string line;
        if (style != TIPS)
        {
            line = " " + name + (style == TO_PUT_IN && worn ? kWideGap : kGap);
        }
        else
        {
            line = name;
        }
        line += std::to_string(worn ? total->second : 0) + "(+" + std::to_string(effect.second) +
                ")\r\n";
        out += line;
    }
    return true;
}

EquipmentGemEffectView::EquipmentGemEffectView()
{
}

EquipmentGemEffectView::~EquipmentGemEffectView()
{
    for (EquipmentGemEffectSingle* row : m_rows)
    {
        row->release();
    }
}

EquipmentGemEffectView* EquipmentGemEffectView::create()
{
    return layoutbound::create<EquipmentGemEffectView>();
}

void EquipmentGemEffectView::clearRows()
{
    for (EquipmentGemEffectSingle* row : m_rows)
    {
        // The view's own reference keeps the row alive through the removal, so the release comes
        // last.
        row->removeFromParentAndCleanup(true);
        row->release();
    }
    m_rows.clear();
}

void EquipmentGemEffectView::setEquipmentGemEffectView(int& height)
{
    // The old rows go first, so the method can be called again to rebuild the list.
    clearRows();
    const Totals totals = gemEffectTotals();
    for (const auto& total : totals)
    {
        const TiXmlElement* effect = GameRes::resFindGemEffectData(total.first);
        if (effect == nullptr)
        {
            engine::logWarning("gem effects: no gem effect %d", total.first);
            continue;
        }
        const TiXmlElement* levels = effect->FirstChildElement("levels");
        if (levels == nullptr)
        {
            continue;
        }
        std::string name;
        std::string description;
        int next = 0;
        for (const TiXmlElement* level = levels->FirstChildElement("level"); level != nullptr;
             level = level->NextSiblingElement("level"))
        {
            const int attr = equipmentlook::intAttribute(level, "attr");
            // Levels must be listed by rising attr, as the loop stops at the first one above the
            // total. With attrs 10, 30 and 60, a total of 35 takes the texts of 30 and next 60; a
            // total of 60 reaches the last level and leaves next at 0, shown as MAX.
            if (attr > total.second)
            {
                next = attr;
                // No level is reached yet: with the same attrs, a total of 5 borrows the first
                // level's name, takes a fixed message as description and gets next 10.
                if (name.empty() && description.empty())
                {
                    name = equipmentlook::attribute(level, "name2");
                    description = GameRes::resGetUIMessage("EquipmentGemEffect1");
                }
                break;
            }
            name = equipmentlook::attribute(level, "name2");
            description = equipmentlook::attribute(level, "intro");
        }
        EquipmentGemEffectSingle* row = EquipmentGemEffectSingle::Load();
        if (row == nullptr)
        {
            continue;
        }
        row->setEquipmentGemEffectSingle(name, description, total.second, next);
        addChild(row);
        row->retain();
        m_rows.push_back(row);
    }
    // Counted after the loop, because effects without data, levels or a loaded row are left out.
    const int n = static_cast<int>(m_rows.size());
    // Up to two rows the first stands at 100; the last always at 15.
    const int top = n <= SHORT_ROWS ? kShortTop : ROW_STEP * (n - 1) + LAST_ROW_Y;
    for (int k = 0; k < n; ++k)
    {
        m_rows[k]->setPosition(static_cast<float>(ROW_X), static_cast<float>(top - ROW_STEP * k));
    }
    // Set even when no row was made, so the caller gets a height in each case; three rows take 3 *
    // ROW_STEP + 10.
    height = n <= SHORT_ROWS ? SHORT_HEIGHT : ROW_STEP * n + kListMargin;
    setContentSize(engine::Size(getContentSize().width, static_cast<float>(height)));
}

engine::SEL_MenuHandler EquipmentGemEffectView::onResolveMenuItemSelector(engine::Object*,
                                                                          const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler EquipmentGemEffectView::onResolveControlSelector(engine::Object*,
                                                                            const char*)
{
    return nullptr;
}

bool EquipmentGemEffectView::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void EquipmentGemEffectView::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
