#pragma once

#include "engine/nodes/Node.h"

namespace engine
{

class Sprite;

// An off-screen picture that nodes are drawn into between begin and end:
// every node visited then (drawNode, or a node's own visit) counts as one
// drawing, drawn with its own transform into the picture's pixels (y
// upwards from the bottom-left corner). Its sprite shows the picture; the
// render texture draws that sprite, centred on its position.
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
    void drawNode(Node* node);
    unsigned int getDrawCount() const { return m_drawCount; }
    // The render texture between its begin and end, or null.
    static RenderTexture* getActive();
    // Called by a top-level visit while one is active.
    void countDrawing() { ++m_drawCount; }
    Sprite* getSprite() const { return m_sprite; }
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    RenderTexture() = default;

    Sprite* m_sprite = nullptr;
    bool m_drawing = false;
    unsigned int m_drawCount = 0;
};

} // namespace engine
