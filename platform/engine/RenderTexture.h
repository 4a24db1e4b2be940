#pragma once

#include "engine/Node.h"

namespace engine
{

class Sprite;

// An off-screen picture that nodes are drawn into between begin and end.
// Headless, it counts the drawings; its sprite shows a texture of its size.
// Creation may fail; tests can force that.
class RenderTexture : public Node
{
public:
    // Null when the size is not positive or failures are forced.
    static RenderTexture* create(int width, int height);
    static void setForceFailure(bool fail);
    ~RenderTexture() override;

    void begin();
    void end();
    bool isDrawing() const { return m_drawing; }
    // Draws a node (with its subtree) into the picture; only between begin
    // and end.
    void draw(Node* node);
    using Node::draw;
    unsigned int getDrawCount() const { return m_drawCount; }
    Sprite* getSprite() const { return m_sprite; }

private:
    RenderTexture() = default;

    Sprite* m_sprite = nullptr;
    bool m_drawing = false;
    unsigned int m_drawCount = 0;
};

} // namespace engine
