/*
 * Fills the scrolling list of items that can be made from materials. setGemView drops the old
 * rows, walks the loaded item table, builds a GemSingle for each row with at least one material,
 * and places them afterwards, because the positions and the height depend on how many were built.
 * The vector holds its own reference to each row beside the row's place in the node tree, and
 * clearRows and the destructor give it back.
 */
#include "GemScene/GemView.h"

#include "EquipmentScene/EquipmentLook.h"
#include "GameRes.h"
#include "GemScene/GemSingle.h"

#include <tinyxml.h>

namespace
{
// Past SHORT_ROWS the last row stands at 50 and the list reaches 80 above
// the first row.
const int kTopBelowSteps = 35;
const int kHeightAboveSteps = 45;

bool composable(const TiXmlElement* row)
{
    const TiXmlElement* materials = row->FirstChildElement("materials");
    return materials != nullptr && materials->FirstChildElement("material") != nullptr;
}
} // namespace

GemView::GemView()
{
}

GemView::~GemView()
{
    for (GemSingle* row : m_rows)
    {
        row->release();
    }
}

GemView* GemView::create()
{
    return layoutbound::create<GemView>();
}

void GemView::clearRows()
{
    for (GemSingle* row : m_rows)
    {
        // The row leaves the tree while the vector's reference still holds it, so it cannot be
        // gone before the release that follows.
        row->removeFromParentAndCleanup(true);
        row->release();
    }
    m_rows.clear();
}

int GemView::setGemView()
{
    clearRows();
    // The loaded table, the one the panel looks its rows up in: a downloaded
    // copy replaces the shipped file.
    const TiXmlElement* table = GameRes::doc_item.RootElement();
    for (const TiXmlElement* row = table != nullptr ? table->FirstChildElement() : nullptr;
         row != nullptr; row = row->NextSiblingElement())
    {
        if (!composable(row))
        {
            continue;
        }
        GemSingle* single = GemSingle::Load();
        if (single == nullptr)
        {
            continue;
        }
        single->setGemSingle(equipmentlook::intAttribute(row, "id"),
                             equipmentlook::attribute(row, "icon"),
                             equipmentlook::intAttribute(row, "star"),
                             equipmentlook::attribute(row, "name"));
        addChild(single);
        single->retain();
        m_rows.push_back(single);
    }
    const int n = static_cast<int>(m_rows.size());
    // Six rows start at 85 * 6 - 35 = 475 and end at 50, in a list 555 high. At five rows both
    // formulas give the short values, 390 and 470, so nothing jumps between the two cases.
    const int top = n <= SHORT_ROWS ? SHORT_TOP : ROW_STEP * n - kTopBelowSteps;
    for (int k = 0; k < n; ++k)
    {
        m_rows[k]->setPosition(static_cast<float>(ROW_X), static_cast<float>(top - ROW_STEP * k));
    }
    const int height = n <= SHORT_ROWS ? SHORT_HEIGHT : ROW_STEP * n + kHeightAboveSteps;
    setContentSize(engine::Size(getContentSize().width, static_cast<float>(height)));
    return height;
}

engine::SEL_MenuHandler GemView::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler GemView::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool GemView::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void GemView::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
