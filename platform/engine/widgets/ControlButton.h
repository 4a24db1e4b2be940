#pragma once

#include "engine/input/TouchDelegate.h"
#include "engine/nodes/Node.h"

#include <map>
#include <string>
#include <vector>

namespace engine
{

class Scale9Sprite;
class SpriteFrame;

// A push button with a title and a background per state. While on stage it
// is a targeted touch delegate at its default touch priority, swallowing;
// it claims a touch only when it and its ancestors are visible, it is
// enabled and the touch is inside it. Anchor point (0.5, 0.5).
class ControlButton : public Node, public TouchDelegate
{
public:
    enum State : unsigned int
    {
        STATE_NORMAL = 1,
        STATE_HIGHLIGHTED = 2,
        STATE_DISABLED = 4,
        STATE_SELECTED = 8
    };
    enum Event : unsigned int
    {
        EVENT_TOUCH_DOWN = 1,
        EVENT_DRAG_INSIDE = 2,
        EVENT_DRAG_OUTSIDE = 4,
        EVENT_DRAG_ENTER = 8,
        EVENT_DRAG_EXIT = 16,
        EVENT_TOUCH_UP_INSIDE = 32,
        EVENT_TOUCH_UP_OUTSIDE = 64,
        EVENT_TOUCH_CANCEL = 128
    };
    static constexpr int DEFAULT_TOUCH_PRIORITY = 1;
    static constexpr float DEFAULT_TITLE_FONT_SIZE = 12;

    static ControlButton* create();
    static ControlButton* create(const std::string& title, const std::string& fontName,
                                 float fontSize);
    static ControlButton* create(Scale9Sprite* background);
    ~ControlButton() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void setTitleForState(const std::string& title, State state);
    // The title of a state, falling back to the normal one.
    std::string getTitleForState(State state) const;
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, State state);
    SpriteFrame* getBackgroundSpriteFrameForState(State state) const;
    void setTitleColorForState(const Color3B& color, State state);
    Color3B getTitleColorForState(State state) const;
    State getState() const;
    // What is shown now: title and background of the current state.
    std::string getCurrentTitle() const { return getTitleForState(getState()); }
    SpriteFrame* getCurrentBackground() const
    {
        return getBackgroundSpriteFrameForState(getState());
    }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isHighlighted() const { return m_highlighted; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    void setTitleFontSize(float size) { m_titleFontSize = size; }
    float getTitleFontSize() const { return m_titleFontSize; }

    // The current state's background in nine slices over the button, and
    // its title in the middle.
    void draw(Renderer& renderer, const DrawState& state) override;

    void setDefaultTouchPriority(int priority);
    int getDefaultTouchPriority() const { return m_touchPriority; }

    void addTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action,
                                             unsigned int events);
    void removeTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action,
                                                unsigned int events);
    void sendActionsForControlEvents(unsigned int events);
    bool hasActionForControlEvent(unsigned int event) const;

    bool isTouchInside(Touch* touch) const;
    bool onTouchBegan(Touch* touch, TouchEvent* event) override;
    void onTouchMoved(Touch* touch, TouchEvent* event) override;
    void onTouchEnded(Touch* touch, TouchEvent* event) override;
    void onTouchCancelled(Touch* touch, TouchEvent* event) override;

private:
    struct Handler
    {
        Object* target;
        SEL_ControlHandler action;
        unsigned int events;
    };

    bool isRegistered(const Handler& handler, unsigned int event) const;

    std::map<unsigned int, std::string> m_titles;
    std::map<unsigned int, SpriteFrame*> m_backgrounds;
    std::map<unsigned int, Color3B> m_titleColors;
    std::vector<Handler> m_handlers;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_pushed = false;
    int m_touchPriority = DEFAULT_TOUCH_PRIORITY;
    float m_titleFontSize = DEFAULT_TITLE_FONT_SIZE;
};

} // namespace engine
