#pragma once

#include "engine/widgets/MenuItem.h"

namespace engine
{

// A menu item showing a label; the item is the label's size. While
// disabled the label is shown in grey.
class MenuItemLabel : public MenuItem
{
public:
    static MenuItemLabel* create(Node* label, Object* target, SEL_MenuHandler selector);

    Node* getLabel() const { return m_label; }
    void setLabel(Node* label);
    void setEnabled(bool enabled) override;

    static const Color3B DISABLED_COLOR;

private:
    Node* m_label = nullptr;
    Color3B m_enabledColor;
};

} // namespace engine
