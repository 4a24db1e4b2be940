#ifndef GAME_CLIENT_COMMONUI_FIRSTRECHARGE_H
#define GAME_CLIENT_COMMONUI_FIRSTRECHARGE_H

#include "LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class ControlButton;
class HttpResponse;
} // namespace engine

class ItemSingle;
class ItemTips;

// The first top-up reward popup over the hub ("ccb/FirstRecharge.ccbi"):
// up to five cells with the rewards listed under item 9 of the item data,
// whose tooltip a touch shows; the claim button, enabled while the reward
// can be claimed; the way to the shop; and close. It takes every touch.
class FirstRecharge : public engine::Layer,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int CELLS = 5;
    // The item whose rewards the popup lists.
    static constexpr int REWARD_ITEM = 9;

    static FirstRecharge* create();
    // Registers the item cell's loader and reads the layout.
    static FirstRecharge* Load();

    ~FirstRecharge() override;

    void onEnter() override;
    void onExit() override;
    // A visible tooltip is hidden; else a touch on a cell with an item
    // shows its tooltip. Always claimed.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // Enables the claim for a session that may claim, and fills the cells.
    void RefreshItem();

    void onClose(engine::Object* sender, unsigned int event);
    // Closes the popup and pushes the shop over the hub.
    void onToShop(engine::Object* sender, unsigned int event);
    // Asks the web service for the reward, behind the wait overlay.
    void onGet(engine::Object* sender, unsigned int event);
    // A reward in the answer is applied, an item shown in the reward popup;
    // then the reward counts as claimed.
    void onGetFstRechageRewardResult(engine::Node* node, engine::HttpResponse* response);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    ItemSingle* getCell(int i) const { return i >= 0 && i < CELLS ? m_items[i] : nullptr; }
    int getCellsInUse() const { return m_cellsInUse; }
    engine::ControlButton* getGetButton() const { return m_btnGet; }
    ItemTips* getTips() const { return m_itmTips; }

private:
    friend FirstRecharge* layoutbound::create<FirstRecharge>();
    FirstRecharge();

    void _onClose();

    ItemSingle* m_items[CELLS];
    engine::ControlButton* m_btnClose;
    engine::ControlButton* m_btnGet;
    engine::ControlButton* m_btnToShop;
    ItemTips* m_itmTips;
    int m_cellsInUse;
};

typedef layoutbound::Loader<FirstRecharge, engine::LayerLoader> FirstRechargeLoader;

#endif
