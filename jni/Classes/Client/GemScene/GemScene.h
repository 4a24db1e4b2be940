#ifndef GAME_CLIENT_GEMSCENE_GEMSCENE_H
#define GAME_CLIENT_GEMSCENE_GEMSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/nodes/Layer.h"

class ItemTips;

// The gem composition screen. So far the item tooltip it keeps open over
// itself, held with a reference until the screen closes it.
class GemScene : public engine::Layer
{
public:
    static GemScene* create();

    ~GemScene() override;

    // Records the open tooltip (shown on this screen); one recorded before
    // is let go of, not removed.
    void setItemTips(ItemTips* tips);
    ItemTips* getItemTips() const { return m_itemTips; }

    // Removes the open tooltip from its parent and forgets it; nothing when
    // none is open.
    void setItemTipsClosed();

private:
    friend GemScene* layoutbound::create<GemScene>();
    GemScene();

    ItemTips* m_itemTips;
};

#endif
