/*
 * Builds control buttons for a layout and maps attributes onto them. Names made of a base and a
 * state suffix set the title, background or title colour of that state; plain names set the button
 * as a whole. What it cannot use goes on to NodeLoader, except a background whose frame is
 * missing, which is refused.
 */
#include "engine/layout/ControlButtonLoader.h"

#include "engine/textures/SpriteFrame.h"
#include "engine/widgets/ControlButton.h"

namespace engine
{

ControlButtonLoader* ControlButtonLoader::loader()
{
    // Autoreleased, so a caller that keeps the loader must retain it.
    ControlButtonLoader* l = new ControlButtonLoader;
    l->autorelease();
    return l;
}

Node* ControlButtonLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    return ControlButton::create();
}

bool ControlButtonLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                           const std::string& value, LayoutReader* reader)
{
    ControlButton* button = static_cast<ControlButton*>(node);
    static const struct
    {
        const char* suffix;
        ControlButton::State state;
    } states[] = {{"", ControlButton::STATE_NORMAL},
                  {"Highlighted", ControlButton::STATE_HIGHLIGHTED},
                  {"Disabled", ControlButton::STATE_DISABLED},
                  {"Selected", ControlButton::STATE_SELECTED}};
    for (const auto& s : states)
    {
        // "titleDisabled" fails for the first two suffixes and matches the third, while a bare
        // "title" is the normal state.
        if (name == std::string("title") + s.suffix)
        {
            button->setTitleForState(value, s.state);
            return true;
        }
        if (name == std::string("background") + s.suffix)
        {
            SpriteFrame* frame = frameNamed(value);
            if (!frame)
                return false;
            button->setBackgroundSpriteFrameForState(frame, s.state);
            return true;
        }
        Color3B c;
        // A colour that does not parse is no match, so the name falls through to the base loader.
        if (name == std::string("titleColor") + s.suffix && parseColor(value, c))
        {
            button->setTitleColorForState(c, s.state);
            return true;
        }
    }
    float f;
    if (name == "enabled")
        button->setEnabled(parseBool(value));
    else if (name == "selected")
        button->setSelected(parseBool(value));
    else if (name == "touchPriority" && parseFloat(value, f))
        button->setDefaultTouchPriority(static_cast<int>(f));
    else
        return NodeLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
