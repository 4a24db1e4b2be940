/*
 * Stores a target and a handler without retaining the target, and calls the handler with the item
 * when activated.
 */
#include "engine/widgets/MenuItem.h"

namespace engine
{

MenuItem* MenuItem::create(Object* target, SEL_MenuHandler selector)
{
    MenuItem* item = new MenuItem;
    item->initWithTarget(target, selector);
    item->autorelease();
    return item;
}

bool MenuItem::initWithTarget(Object* target, SEL_MenuHandler selector)
{
    setAnchorPoint(Point(0.5f, 0.5f));
    setTarget(target, selector);
    return true;
}

void MenuItem::setTarget(Object* target, SEL_MenuHandler selector)
{
    m_target = target;
    m_selector = selector;
}

void MenuItem::activate()
{
    if (!m_enabled || !m_target || !m_selector)
        return;
    // Copied and retained, as the handler may call setTarget or drop the last reference to the
    // target or to this item.
    Object* target = m_target;
    target->retain();
    retain();
    (target->*m_selector)(this);
    release();
    target->release();
}

} // namespace engine
