#pragma once

#include "engine/nodes/Layer.h"

#include <vector>

namespace engine
{

class MenuItem;

// A layer of menu items. It takes touches at priority -128, swallowing,
// and gives way to a covering popup shown after it (TouchCover::YIELDS):
// a touch that begins on a visible, enabled item selects it; moving
// selects the item under the touch; ending on the item activates it.
class Menu : public Layer
{
public:
    static constexpr int HANDLER_PRIORITY = -128;

    static Menu* create();
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init() override;

    void alignItemsVertically(float padding = 5);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch, TouchEvent* event) override;
    void onTouchMoved(Touch* touch, TouchEvent* event) override;
    void onTouchEnded(Touch* touch, TouchEvent* event) override;
    void onTouchCancelled(Touch* touch, TouchEvent* event) override;
    void onExit() override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    MenuItem* getSelectedItem() const { return m_selectedItem; }

private:
    MenuItem* itemForTouch(Touch* touch) const;

    bool m_enabled = true;
    MenuItem* m_selectedItem = nullptr;
};

} // namespace engine
