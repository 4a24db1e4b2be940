/*
 * Shows a label node as a menu item and swaps its colour when the item is enabled or disabled. The
 * colour to go back to is read from the label when it is set and again at each disable, so a
 * colour given to the label while enabled is restored later.
 */
#include "engine/widgets/MenuItemLabel.h"

#include <cassert>

namespace engine
{

const Color3B MenuItemLabel::DISABLED_COLOR(126, 126, 126);

MenuItemLabel* MenuItemLabel::create(Node* label, Object* target, SEL_MenuHandler selector)
{
    MenuItemLabel* item = new MenuItemLabel;
    item->initWithTarget(target, selector);
    item->setLabel(label);
    item->autorelease();
    return item;
}

void MenuItemLabel::setLabel(Node* label)
{
    assert(label != nullptr);
    if (m_label)
        removeChild(m_label, true);
    m_label = label;
    m_enabledColor = label->getColor();
    if (!isEnabled())
    {
        label->setColor(DISABLED_COLOR);
    }
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // isEnabled() still holds the old state here, because the base is told last. A repeated
    // disable must not save the grey as the enabled colour.
    if (m_label && enabled != isEnabled())
    {
        if (enabled)
        {
            m_label->setColor(m_enabledColor);
        }
        else
        {
            m_enabledColor = m_label->getColor();
            m_label->setColor(DISABLED_COLOR);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace engine
