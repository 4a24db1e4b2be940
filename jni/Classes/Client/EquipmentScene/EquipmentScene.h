#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTSCENE_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/nodes/Layer.h"

class ItemTips;

// The equipment screen. So far the popups it keeps open over itself (the
// item tooltip, the gem tooltip and the gem-replace box), each held with a
// reference until the screen closes them.
class EquipmentScene : public engine::Layer
{
public:
    static EquipmentScene* create();

    ~EquipmentScene() override;

    // Records an open popup (shown on this screen); a popup recorded before
    // in that field is let go of, not removed.
    void setItemTips(ItemTips* tips);
    void setGemTips(engine::Node* tips);
    void setGemReplace(engine::Node* box);
    ItemTips* getItemTips() const { return m_itemTips; }
    engine::Node* getGemTips() const { return m_gemTips; }
    engine::Node* getGemReplace() const { return m_gemReplace; }

    // Removes every open popup from its parent and forgets it, then
    // unselects the chosen bag gem.
    void setAllTipsClosed();

private:
    friend EquipmentScene* layoutbound::create<EquipmentScene>();
    EquipmentScene();

    ItemTips* m_itemTips;
    engine::Node* m_gemTips;
    engine::Node* m_gemReplace;
};

#endif
