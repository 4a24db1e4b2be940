#pragma once

#include "engine/nodes/Node.h"

#include <string>

namespace engine
{

class SpriteFrame;

// A nine-slice picture: stretched to its preferred size with its corners
// kept. The cap insets are the middle part, in the frame's pixels from its
// top-left corner; with none the middle third is stretched. Anchor point
// (0.5, 0.5).
class Scale9Sprite : public Node
{
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    ~Scale9Sprite() override;

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const DrawState& state) override;

    // Draws a frame in nine slices over (0, 0, size); a missing picture as
    // one placeholder.
    static void drawSlices(Renderer& renderer, const DrawState& state, const SpriteFrame* frame,
                           const Rect& insets, const Size& size);

private:
    SpriteFrame* m_frame = nullptr;
    Size m_preferredSize;
    Rect m_capInsets;
};

} // namespace engine
