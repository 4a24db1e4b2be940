/*
 * Tracks one touch over a list of items and activates the item it ends on. m_selectedItem carries
 * the state from began through moved to ended or cancelled, and is null while the touch is over no
 * item. Items are laid out around the menu's position, which init puts at the centre of the
 * window.
 */
#include "engine/widgets/Menu.h"

#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/widgets/MenuItem.h"

namespace engine
{

Menu* Menu::create()
{
    return create({});
}

Menu* Menu::create(const std::vector<MenuItem*>& items)
{
    Menu* menu = new Menu;
    if (!menu->init())
    {
        delete menu;
        return nullptr;
    }
    int z = 0;
    // Null entries are skipped and use up no z value.
    for (MenuItem* item : items)
        if (item)
            menu->addChild(item, z++);
    menu->autorelease();
    return menu;
}

bool Menu::init()
{
    if (!Layer::init())
        return false;
    // Centred on the window; items are placed around the menu's position.
    ignoreAnchorPointForPosition(true);
    Size win = Director::getInstance().getWinSize();
    setPosition(win.width / 2, win.height / 2);
    setContentSize(win);
    setAnchorPoint(Point(0.5f, 0.5f));
    setTouchPriority(HANDLER_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Menu::alignItemsVertically(float padding)
{
    // Starts at minus one padding because n items have n - 1 gaps. Two items 40 high with padding
    // 5 give 85, so they are placed at 22.5 and -22.5.
    float height = -padding;
    for (Node* child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren())
    {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::registerWithTouchDispatcher()
{
    TouchDispatcher::getInstance().addTargetedDelegate(this, getTouchPriority(), true,
                                                       TouchCover::YIELDS);
}

MenuItem* Menu::itemForTouch(Touch* touch) const
{
    for (Node* child : getChildren())
    {
        MenuItem* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        Point local = item->convertTouchToNodeSpace(touch);
        const Size& s = item->getContentSize();
        // Where items overlap, the first hit in child order wins.
        if (Rect(0, 0, s.width, s.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, TouchEvent*)
{
    // An item still selected means another touch is being tracked, so this one is refused.
    if (!m_enabled || m_selectedItem || !isVisibleWithParents())
        return false;
    m_selectedItem = itemForTouch(touch);
    if (!m_selectedItem)
        return false;
    m_selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, TouchEvent*)
{
    MenuItem* item = itemForTouch(touch);
    if (item == m_selectedItem)
        return;
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = item;
    if (m_selectedItem)
        m_selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, TouchEvent*)
{
    // The selection is cleared before the handler runs and no member is used after it, since the
    // handler may take the menu off stage or free it.
    MenuItem* item = m_selectedItem;
    m_selectedItem = nullptr;
    if (!item)
        return;
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch*, TouchEvent*)
{
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

void Menu::onExit()
{
    // Leaving the stage in mid-touch must not leave an item marked as selected.
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = nullptr;
    Layer::onExit();
}

} // namespace engine
