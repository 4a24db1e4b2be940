#include "engine/widgets/MenuItemLabel.h"

#include <cassert>

namespace engine
{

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
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    setContentSize(label->getContentSize());
}

} // namespace engine
