#ifndef GAME_CLIENT_DAYLY_DAYLYSIGN_H
#define GAME_CLIENT_DAYLY_DAYLYSIGN_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

// The daily sign-in page, a sprite that the hub shows as its open daily
// page. Bare so far: the hub registers its loader.
class DaylySign : public engine::Sprite
{
public:
    static DaylySign* create();

private:
    friend DaylySign* layoutbound::create<DaylySign>();
    DaylySign() {}
};

typedef layoutbound::Loader<DaylySign, engine::SpriteLoader> DaylySignLoader;

#endif
