#ifndef GAME_CLIENT_BATTLESCENE_CARDBODYUI_H
#define GAME_CLIENT_BATTLESCENE_CARDBODYUI_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

#include <string>

namespace engine
{
class TimelineManager;
}

// The body picture inside a creature card, with the card layout's
// "attack" and "beAttack" timelines. Placed by layouts under the class name
// "Body"; its member "role" binds through memberTarget "widget".
class CardBodyUI : public engine::Sprite,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener
{
public:
    static CardBodyUI* create();

    ~CardBodyUI() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // The timelines it plays; holds one reference.
    void setAnimationManager(engine::TimelineManager* manager);
    engine::TimelineManager* getAnimationManager() const { return m_animationManager; }

    // Shows the body picture (picture name + ".png"). Flip mirrors the whole
    // node once; a later call without flip does not mirror it back.
    void updatyBody(const std::string& pictureName, bool flip);
    void attackCallBack();
    void beAttackCallBack();

    engine::Sprite* GetBody() const { return m_body; }
    bool isFlip() const { return m_flip; }

private:
    friend CardBodyUI* layoutbound::create<CardBodyUI>();
    CardBodyUI();

    engine::Sprite* m_body;
    bool m_flip;
    engine::TimelineManager* m_animationManager;
};

// Hands each body the timelines of the layout it is read from.
class CardBodyUILoader : public engine::SpriteLoader
{
public:
    // A new loader with its one reference, for the library to own.
    static CardBodyUILoader* loader();

protected:
    engine::Node* createNode(engine::Node* parent, engine::LayoutReader* reader,
                             const Properties& properties) override;
};

#endif
