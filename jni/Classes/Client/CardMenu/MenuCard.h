#ifndef GAME_CLIENT_CARDMENU_MENUCARD_H
#define GAME_CLIENT_CARDMENU_MENUCARD_H

class CreatureCard;

namespace engine
{
class Sprite;
}

// One entry of the card menu's strip: the widget, which holds the one
// reference the menu keeps, and its two marks, children of the widget.
struct MenuCard
{
    CreatureCard* card = nullptr;
    engine::Sprite* equipMark = nullptr;
    engine::Sprite* selectEffect = nullptr;
};

#endif
