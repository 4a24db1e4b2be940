#ifndef GAME_CLIENT_COMMONUI_ITEMTIPS_H
#define GAME_CLIENT_COMMONUI_ITEMTIPS_H

#include "LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
}

// The tooltip of one item ("ccb/ItemTips.ccbi"): its icon in a frame of the
// star grade, the name in the grade's colour, introduction, usage, how to
// get it and the price. It never closes itself: every touch that begins
// while it is on stage asks the screen that holds it to close it, and goes
// on to the delegates behind.
class ItemTips : public engine::Sprite,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener,
                 public engine::TouchDelegate
{
public:
    static const char* const LAYOUT;
    static const char* const SHOW_SOUND;

    static ItemTips* create();
    static ItemTips* Load();

    ~ItemTips() override;

    void onEnter() override;
    void onExit() override;

    // Fills the tooltip from the item's row; empty texts, a price of 0 and
    // grades outside 1 to 5 keep what the layout shows. An id without a
    // row changes nothing (logged). Sounds on every call.
    void setItemTips(int itemId);
    // The equipment or gem screen holding the tooltip closes it; any other
    // holder hides it itself.
    void onItemTipsClosed();

    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getIconFrame() const { return m_iconFrame; }
    engine::Label* getName() const { return m_name; }
    engine::Label* getIntro() const { return m_intro; }
    engine::Label* getUsage() const { return m_usage; }
    engine::Label* getHowToGet() const { return m_howToGet; }
    engine::Label* getPrice() const { return m_price; }

private:
    friend ItemTips* layoutbound::create<ItemTips>();
    ItemTips();

    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_name;
    engine::Label* m_intro;
    engine::Label* m_usage;
    engine::Label* m_howToGet;
    engine::Label* m_price;
};

typedef layoutbound::Loader<ItemTips, engine::SpriteLoader> ItemTipsLoader;

#endif
