#pragma once

#include "engine/nodes/Node.h"

namespace engine
{

// An entry of a menu: calls its handler with itself when activated.
// Anchor point (0.5, 0.5).
class MenuItem : public Node
{
public:
    static MenuItem* create(Object* target, SEL_MenuHandler selector);
    bool initWithTarget(Object* target, SEL_MenuHandler selector);

    void setTarget(Object* target, SEL_MenuHandler selector);
    Object* getTarget() const { return m_target; }
    SEL_MenuHandler getSelector() const { return m_selector; }

    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // The item's area in its parent's space.
    Rect rect() const { return boundingBox(); }

private:
    Object* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    bool m_selected = false;
    bool m_enabled = true;
};

} // namespace engine
