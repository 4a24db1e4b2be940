#ifndef GAME_CLIENT_COMMONUI_HPBAR_H
#define GAME_CLIENT_COMMONUI_HPBAR_H

#include "LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class ProgressTimer;
}

// The vertical hit-point bar inside a creature card: a bar over "xuedi.png"
// that grows from the bottom. Placed by the card's layout under the class
// name "Bar"; it binds nothing.
class HpBar : public engine::Sprite,
              public engine::SelectorResolver,
              public engine::MemberVariableAssigner,
              public engine::NodeLoaderListener
{
public:
    static HpBar* create();

    ~HpBar() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Makes the bar.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // 0 to 100; the bar keeps it in that range, and a value that is not a
    // number is an empty bar.
    void setPercent(float percent);

    engine::ProgressTimer* getProgress() const { return m_progress; }

private:
    friend HpBar* layoutbound::create<HpBar>();
    HpBar();

    engine::ProgressTimer* m_progress;
};

typedef layoutbound::Loader<HpBar, engine::SpriteLoader> HpBarLoader;

#endif
