#ifndef GAME_CLIENT_ITEMSCENE_ITEMSCENE_H
#define GAME_CLIENT_ITEMSCENE_ITEMSCENE_H

#include "CommonUI/LayoutBound.h"
#include "ItemManager.h"
#include "engine/base/Geometry.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

class ItemBuySlotCheck;
class ItemSellCheck;
class ItemSingle;
class TiXmlElement;

namespace engine
{
class ControlButton;
class HttpResponse;
class Label;
class Scene;
class Sprite;
} // namespace engine

// The bag ("ccb/Item.ccbi"), pushed over the hub: the hero's item stacks in
// five pages of 20 cells, the details of the selected stack, and selling a
// stack, opening a box and buying more unlocked slots. Also keeps the
// process-wide count of unlocked bag slots, which every screen that grants
// items reads and the user-data answer raises.
class ItemScene : public engine::Layer,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // Unlocked slots when the program starts.
    static constexpr int START_SLOTS = 20;
    static constexpr int CELLS = 20;
    static constexpr int PAGES = 5;
    // The most cards a hero can hold.
    static constexpr int CARD_ROOM = 50;

    static ItemScene* create();
    // Registers the loaders the bag's layout names, then reads it.
    static ItemScene* Load();
    // A new scene holding the bag; null when the layout gives none.
    static engine::Scene* scene();

    ~ItemScene() override;

    static int getItemAvailableSlot() { return s_itemAvailableSlot; }
    // Raises the count to count when that is larger; never lowers it.
    static void setItemAvailableSlot(int count);
    // Sets the count as it is, also lower: the server's word after a
    // purchase.
    static void assignItemAvailableSlot(int count);
    // The unlocked slots that the bag's stacks leave free; negative when the
    // bag holds more stacks than are unlocked, which means no room. An empty
    // bag pointer holds nothing.
    static int getFreeSlots(const ItemManagerPtr& bag);
    // Whether a grant of granted items (or cards) fits in room free places:
    // a grant of none always fits, whatever the room.
    static bool hasRoomFor(int room, int granted);
    // The page shown, 1 to PAGES; back to 1 each time a bag loads.
    static int getPage() { return s_page; }
    // Where the two confirmations stand shown and hidden.
    static engine::Point popupShownAt();
    static engine::Point popupHiddenAt();

    void onBackKey() override;

    // A cell holding a stack was tapped: the stack becomes the selection
    // and its details show. reward is the first reward of a box, else null.
    void selectItemSingle(int itemId, int count, int price, int forSale, int star,
                          const std::string& icon, const std::string& name,
                          const std::string& intro, const std::string& howToGet,
                          TiXmlElement* reward);
    // A locked empty cell was tapped: marks the cells of this page up to
    // it and asks to buy the slots up to slot number slot.
    void onItemSlotBuy(int slot);
    // Sends the sale of the whole selected stack.
    void sellItem();
    // Sends the purchase of the slots up to newCount.
    void buySlot(int newCount);
    void setItemSingleLockDisplay(bool shown);
    // False hides the details and clears the selection; true shows them.
    void setSelectItemSingleVisible(bool visible);
    // Refills the cells of the page from the hero's bag.
    void setItemDisplay();
    // Numbers and locks the cells for the bag indices first to end - 1 and
    // shows the stacks at those indices.
    void setPageDisplay(int first, int end);
    void setMoney(int gold, int diamond);

    void sellItemResult(engine::Node* node, engine::HttpResponse* response);
    void onItemOpenResult(engine::Node* node, engine::HttpResponse* response);
    void buySlotResult(engine::Node* node, engine::HttpResponse* response);

    // Control selectors.
    void onClose(engine::Object* sender, unsigned int event);
    void onItemPageLeft(engine::Object* sender, unsigned int event);
    void onItemPageRight(engine::Object* sender, unsigned int event);
    void onItemSell(engine::Object* sender, unsigned int event);
    void onItemOpen(engine::Object* sender, unsigned int event);

    // The selection; all 0 when nothing is selected.
    int getSelectedId() const { return m_selectedId; }
    int getSelectedCount() const { return m_selectedCount; }
    int getSelectedPrice() const { return m_selectedPrice; }
    int getSelectedForSale() const { return m_selectedForSale; }
    int getSelectedStar() const { return m_selectedStar; }

    // Cell i (0 to CELLS - 1) of the grid; null outside.
    ItemSingle* getCell(int i) const;
    ItemSellCheck* getSellCheck() const { return m_sellCheck; }
    ItemBuySlotCheck* getBuySlotCheck() const { return m_buySlotCheck; }
    engine::Label* getGold() const { return m_gold; }
    engine::Label* getDiamond() const { return m_diamond; }
    engine::Label* getPageCount() const { return m_pageCount; }
    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getIconFrame() const { return m_iconFrame; }
    engine::Label* getName() const { return m_name; }
    engine::Label* getSumLab() const { return m_sumLab; }
    engine::Label* getSum() const { return m_sum; }
    engine::Sprite* getSumIcon() const { return m_sumIcon; }
    engine::Label* getIntro() const { return m_intro; }
    engine::Label* getHowToGet() const { return m_howToGet; }
    engine::ControlButton* getOpen() const { return m_open; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend ItemScene* layoutbound::create<ItemScene>();
    ItemScene();

    // The bag index of the page's first cell; 0 for a page out of range.
    static int pageFirst(int page);
    bool bindCell(engine::Object* target, const char* memberName, engine::Node* node);
    void turnPage(int step);
    // Gold, diamonds and the bag of a success answer; what it lacks stays.
    void applyAnswer(TiXmlElement* answer);
    void refresh();
    void showGemEffects(int itemId);

    static int s_itemAvailableSlot;
    static int s_page;

    engine::Label* m_gold;
    engine::Label* m_diamond;
    engine::Label* m_pageCount;
    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_name;
    engine::Label* m_sumLab;
    engine::Label* m_sum;
    engine::Sprite* m_sumIcon;
    engine::Label* m_intro;
    engine::Label* m_howToGet;
    engine::ControlButton* m_open;
    ItemSellCheck* m_sellCheck;
    ItemBuySlotCheck* m_buySlotCheck;
    ItemSingle* m_cells[CELLS];
    int m_selectedId;
    int m_selectedCount;
    int m_selectedPrice;
    int m_selectedForSale;
    int m_selectedStar;
};

typedef layoutbound::Loader<ItemScene, engine::LayerLoader> ItemSceneLoader;

#endif
