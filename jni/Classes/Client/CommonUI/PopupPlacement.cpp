/*
 * Places, attaches and removes popups for callers that hold only a node pointer.
 */
#include "PopupPlacement.h"

#include "engine/app/Director.h"
#include "engine/nodes/Node.h"

namespace popupplacement
{

void centre(engine::Node* popup)
{
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Size& own = popup->getContentSize();
    // An 800 x 600 window and a 300 x 200 popup give (250, 200), the popup's lower left corner.
    popup->setPosition(win.width / 2 - own.width / 2, win.height / 2 - own.height / 2);
}

bool attach(engine::Node* popup, engine::Node* node, bool onNode)
{
    engine::Node* parent = node;
    if (parent != nullptr && !onNode)
    {
        parent = parent->getParent();
    }
    // Covers both a null node and a node that has no parent itself.
    if (parent == nullptr)
    {
        return false;
    }
    parent->addChild(popup);
    return true;
}

void close(engine::Node* popup)
{
    if (popup->getParent() != nullptr)
    {
        popup->removeFromParentAndCleanup(true);
    }
}

} // namespace popupplacement
