#ifndef GAME_CLIENT_COMMONUI_WHOLEPICTURE_H
#define GAME_CLIENT_COMMONUI_WHOLEPICTURE_H

#include "engine/nodes/Sprite.h"
#include "engine/textures/Texture2D.h"

// Shows the whole of a picture on a sprite (a sprite's own setTexture keeps
// the part it showed before); no picture changes nothing.
inline void showWholePicture(engine::Sprite* sprite, engine::Texture2D* texture)
{
    if (sprite == nullptr || texture == nullptr)
    {
        return;
    }
    sprite->setTexture(texture);
    const engine::Size& size = texture->getContentSize();
    sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
}

#endif
