#ifndef GAME_CLIENT_BATTLESCENE_MPBAR_H
#define GAME_CLIENT_BATTLESCENE_MPBAR_H

#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
}

// The row of a hero's five mana counters, one per colour, on the battle
// screen; it tells where a colour's counter is so that mana can fly there.
// Placed by layouts under the class name "MpBar"; its labels bind through
// memberTarget "widget".
class MpBar : public engine::Sprite,
              public engine::SelectorResolver,
              public engine::MemberVariableAssigner,
              public engine::NodeLoaderListener
{
public:
    static const int COLOURS = 5;

    static MpBar* create();

    ~MpBar() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Every counter shows the hero's mana of its colour.
    void updateMana(const RolePtr& hero);
    // The world position of a colour's counter; (-10000, -10000) for a key
    // that is none of the five colours.
    engine::Point getManaIconPosition(int colour) const;

    // The counter of a colour key, or null.
    engine::Label* getManaLabel(int colour) const;

private:
    friend MpBar* layoutbound::create<MpBar>();
    MpBar();

    engine::Label* m_mana[COLOURS];
};

typedef layoutbound::Loader<MpBar, engine::SpriteLoader> MpBarLoader;

#endif
