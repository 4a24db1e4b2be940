#pragma once

#include "engine/widgets/MenuItem.h"

namespace engine
{

// A menu item showing a label; the item is the label's size.
class MenuItemLabel : public MenuItem
{
public:
    static MenuItemLabel* create(Node* label, Object* target, SEL_MenuHandler selector);

    Node* getLabel() const { return m_label; }
    void setLabel(Node* label);

private:
    Node* m_label = nullptr;
};

} // namespace engine
