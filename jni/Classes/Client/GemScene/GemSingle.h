#ifndef GAME_CLIENT_GEMSCENE_GEMSINGLE_H
#define GAME_CLIENT_GEMSCENE_GEMSINGLE_H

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

// One row of the gem composition screen's list: a composable item's
// picture in its star frame and its name in the star's colour. A tap on the
// row chooses its item on the screen.
class GemSingle : public engine::Sprite,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener,
                  public engine::TouchDelegate
{
public:
    static const char* const LAYOUT;

    static GemSingle* create();
    // One row read from its layout; null when the layout gives none.
    static GemSingle* Load();

    ~GemSingle() override;

    void onEnter() override;
    void onExit() override;

    // Shows the row for the item; an empty picture or name keeps the one
    // shown, a star outside 1 to 5 keeps colour and frame.
    void setGemSingle(int itemId, const std::string& picture, int star,
                      const std::string& name);
    int getItemId() const { return m_itemId; }
    // Chooses the row's item when it has one and the gem screen is the
    // running scene's first child.
    void onGemSingleSelected();

    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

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

private:
    friend GemSingle* layoutbound::create<GemSingle>();
    GemSingle();

    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_name;
    int m_itemId;
};

typedef layoutbound::Loader<GemSingle, engine::SpriteLoader> GemSingleLoader;

#endif
