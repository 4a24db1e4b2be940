#ifndef GAME_CLIENT_SHOPSCENE_SHOPITEMCHECK_H
#define GAME_CLIENT_SHOPSCENE_SHOPITEMCHECK_H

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
class HttpResponse;
class Label;
} // namespace engine

class TiXmlElement;

// The shop's buy dialog: a product, the count to buy (0 to 99) and the
// total, and the purchase request. Hidden off screen at (999, 999), open
// at the screen's centre.
class ShopItemCheck : public engine::Sprite,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener,
                      public engine::TouchDelegate
{
public:
    static constexpr int MAX_COUNT = 99;
    // Answer results of a purchase.
    static constexpr int RESULT_BOUGHT = 0;
    static constexpr int RESULT_ERROR1 = 1;
    static constexpr int RESULT_ERROR2 = 2;
    static constexpr int RESULT_ORDER = 99;

    static ShopItemCheck* create();

    ~ShopItemCheck() override;

    void onEnter() override;
    void onExit() override;
    // Claims the touches that begin inside the dialog's fixed box.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // Opens the dialog (if hidden) with that product and a count of 1.
    void setShopItemCheck(int productId, const std::string& name, int gold, int diamond, int cash);
    bool isOpen() const;

    void addClick(engine::Object* sender, unsigned int event);
    void subClick(engine::Object* sender, unsigned int event);
    void onCheck(engine::Object* sender, unsigned int event);
    void onCancel(engine::Object* sender, unsigned int event);
    void onCheckResult(engine::Node* node, engine::HttpResponse* response);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    int getProductId() const { return m_productId; }
    int getCount() const { return m_count; }
    engine::Label* getName() const { return m_nameLabel; }
    engine::Label* getCountLabel() const { return m_countLabel; }
    engine::Label* getPrice() const { return m_price; }
    engine::Sprite* getPriceIcon() const { return m_priceIcon; }

private:
    friend ShopItemCheck* layoutbound::create<ShopItemCheck>();
    ShopItemCheck();

    void close();
    void showTotal();
    // A real-money order: false when the host's payment cannot start.
    bool startPayment(const TiXmlElement* answer);

    engine::Label* m_nameLabel;
    engine::Label* m_countLabel;
    engine::Label* m_price;
    engine::Sprite* m_priceIcon;
    int m_productId;
    std::string m_name;
    int m_gold;
    int m_diamond;
    int m_cash;
    int m_count;
};

typedef layoutbound::Loader<ShopItemCheck, engine::SpriteLoader> ShopItemCheckLoader;

#endif
