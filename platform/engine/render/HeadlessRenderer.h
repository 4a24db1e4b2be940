#pragma once

#include "engine/render/Renderer.h"

namespace engine
{

// The renderer of the unit tests and the tools without a screen: the walk
// runs, nothing is drawn.
class HeadlessRenderer : public Renderer
{
public:
    static HeadlessRenderer& getInstance();

    void beginFrame() override {}
    void endFrame() override {}
    void fillRect(const DrawState&, const Rect&) override {}
    void drawPicture(const DrawState&, const PictureQuad&) override {}
    bool hasPicture(const Texture2D*) override { return false; }
    void drawText(const DrawState&, const TextBlock&) override {}
    void drawPoints(const DrawState&, const Texture2D*, const std::vector<PointSprite>&) override {}
    void pushClip(const DrawState&, const Rect&) override {}
    void popClip() override {}
    void beginGroup() override {}
    void endGroup(uint8_t) override {}
    void beginTarget(const Texture2D*) override {}
    void endTarget() override {}
    void forgetTexture(const Texture2D*) override {}

private:
    HeadlessRenderer() = default;
};

} // namespace engine
