/*
 * Declares a sprite that is built from a layout and filled later with a product. The loader
 * creates it, onAssignMember hands it its child nodes and onNodeLoaded hides it until setShopItem
 * is called. Between onEnter and onExit it is registered for touches, and a completed tap reads
 * the product fields stored here.
 */
#ifndef GAME_CLIENT_SHOPSCENE_SHOPITEM_H
#define GAME_CLIENT_SHOPSCENE_SHOPITEM_H

#include "CommonUI/LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

#include <string>

namespace engine
{
class Label;
}

// One product tile of the shop: picture, name, price and currency icon. A
// tap on a tile holding a product opens the shop's buy dialog with it.
class ShopItem : public engine::Sprite,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener,
                 public engine::TouchDelegate
{
public:
    static ShopItem* create();

    ~ShopItem() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    // Shows the tile with that product; cash is in hundredths.
    void setShopItem(int productId, const std::string& name, int gold, int diamond, int cash);

    // The tile has no buttons of its own: both resolvers answer null, and taps come through the
    // touch methods.
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    int getProductId() const { return m_productId; }
    const std::string& getProductName() const { return m_name; }
    int getGold() const { return m_gold; }
    int getDiamond() const { return m_diamond; }
    int getCash() const { return m_cash; }
    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getPriceIcon() const { return m_priceIcon; }
    engine::Label* getPrice() const { return m_price; }
    engine::Label* getName() const { return m_nameLabel; }

private:
    // The constructor is private, so tiles are made through create(), which needs this friendship.
    friend ShopItem* layoutbound::create<ShopItem>();
    ShopItem();

    bool contains(engine::Touch* touch) const;

    // The four nodes are null until the layout binds them, and stay null if it lacks the name.
    engine::Sprite* m_icon;
    engine::Sprite* m_priceIcon;
    engine::Label* m_price;
    engine::Label* m_nameLabel;
    // 0 means that the tile holds no product, and taps are then ignored.
    int m_productId;
    std::string m_name;
    int m_gold;
    int m_diamond;
    // In hundredths: 600 is shown as "6.00", and only when gold and diamonds are both 0.
    int m_cash;
};

typedef layoutbound::Loader<ShopItem, engine::SpriteLoader> ShopItemLoader;

#endif
