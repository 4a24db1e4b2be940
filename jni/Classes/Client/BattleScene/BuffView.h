#ifndef GAME_CLIENT_BATTLESCENE_BUFFVIEW_H
#define GAME_CLIENT_BATTLESCENE_BUFFVIEW_H

#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
}

// One effect icon of a creature card, with the number of its stacks when
// there are two or more. Placed by layouts under the class name "BuffView";
// its label binds through memberTarget "widget".
class BuffView : public engine::Sprite,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static BuffView* create();

    ~BuffView() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Shows the effect's icon and its stack count.
    void UpdateEffect(const SkillEffectPtr& effect);

    engine::Label* getTimeLeft() const { return m_timeLeft; }

private:
    friend BuffView* layoutbound::create<BuffView>();
    BuffView();

    engine::Label* m_timeLeft;
};

typedef layoutbound::Loader<BuffView, engine::SpriteLoader> BuffViewLoader;

#endif
