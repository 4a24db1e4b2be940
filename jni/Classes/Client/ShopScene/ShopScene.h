#ifndef GAME_CLIENT_SHOPSCENE_SHOPSCENE_H
#define GAME_CLIENT_SHOPSCENE_SHOPSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

class EV_UpdateDiamend;
class ShopItem;
class ShopItemCheck;
class TiXmlElement;

namespace engine
{
class HttpResponse;
class Label;
class Scene;
} // namespace engine

// The shop ("ccb/Shop.ccbi"), pushed over the screen that opens it: the
// role's money, six product tiles of the page shown (1 to 3, kept for the
// whole run) and the buy dialog. Swipes and the arrows turn the page by
// replacing the shop with a fresh one.
class ShopScene : public engine::Layer,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int TILES = 6;
    static constexpr int PAGES = 3;
    // Seconds of a page turn's slide.
    static const float TURN_SECONDS;
    // Whole points a move must exceed to turn the page.
    static constexpr int SWIPE_POINTS = 3;

    static ShopScene* create();
    // Registers the shop's loaders and reads the layout.
    static ShopScene* Load();
    // A new scene holding the shop; null when the layout gives none.
    static engine::Scene* scene();

    // The page shown, 1 to 3.
    static int getPage();
    static void setPage(int page);

    ~ShopScene() override;

    void onEnter() override;
    void onExit() override;
    void onBackKey() override;
    // Every touch, so that its moves can turn the page; never swallowed.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;

    // Opens the buy dialog with a tapped tile's product.
    void selectShopItem(int productId, const std::string& name, int gold, int diamond, int cash);
    void setMoney(int gold, int diamond);

    // Asks for the product list, behind the wait overlay.
    void setShopItemDisplay();
    void setShopItemDisplayResult(engine::Node* node, engine::HttpResponse* response);
    // Fills the tiles from the rows first..end-1 of the list; counts all rows.
    void setPageDisplay(TiXmlElement* firstRow, int first, int end);

    void turnLeft();
    void turnRight();
    void onUpdateDiamend(EV_UpdateDiamend* event);

    void onClose(engine::Object* sender, unsigned int event);
    void onLeft(engine::Object* sender, unsigned int event);
    void onRight(engine::Object* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    int getRowCount() const { return m_rowCount; }
    ShopItem* getTile(int i) const { return i >= 0 && i < TILES ? m_tiles[i] : nullptr; }
    ShopItemCheck* getCheck() const { return m_check; }
    engine::Label* getGold() const { return m_gold; }
    engine::Label* getDiamond() const { return m_diamond; }

private:
    friend ShopScene* layoutbound::create<ShopScene>();
    ShopScene();

    void turn(int step);

    engine::Label* m_gold;
    engine::Label* m_diamond;
    ShopItemCheck* m_check;
    ShopItem* m_tiles[TILES];
    int m_rowCount;
    bool m_listening;
};

typedef layoutbound::Loader<ShopScene, engine::LayerLoader> ShopSceneLoader;

#endif
