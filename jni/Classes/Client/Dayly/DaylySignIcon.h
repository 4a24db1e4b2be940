#ifndef GAME_CLIENT_DAYLY_DAYLYSIGNICON_H
#define GAME_CLIENT_DAYLY_DAYLYSIGNICON_H

#include "CommonUI/LayoutBound.h"
#include "CommonUI/Reward.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
class LayerColor;
} // namespace engine

// One day of the sign-in calendar ("ccb/DaylySignIcon.ccbi"): the reward's
// picture and amount, the day caption, the cover of a day not signed and
// the stamp of a signed one.
class DaylySignIcon : public engine::Sprite,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener,
                      public engine::TouchDelegate
{
public:
    static const char* const LAYOUT;

    static DaylySignIcon* create();
    static DaylySignIcon* Load();

    ~DaylySignIcon() override;

    // Day day (from 1) with its reward: caption, amount and picture.
    void setDay(int day, const Reward& reward);
    // Stamped when signed, else covered.
    void setSigned(bool done);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Sprite* getIconSpr() const { return m_iconSpr; }
    engine::Label* getDayLB() const { return m_dayLB; }
    engine::Label* getNumberLB() const { return m_numberLB; }
    engine::LayerColor* getIsEnabledSpr() const { return m_isEnabledSpr; }
    engine::Sprite* getIsFinishSpr() const { return m_isFinishSpr; }

private:
    friend DaylySignIcon* layoutbound::create<DaylySignIcon>();
    DaylySignIcon();

    engine::Sprite* m_iconSpr;
    engine::Label* m_dayLB;
    engine::Label* m_numberLB;
    engine::LayerColor* m_isEnabledSpr;
    engine::Sprite* m_isFinishSpr;
};

typedef layoutbound::Loader<DaylySignIcon, engine::SpriteLoader> DaylySignIconLoader;

#endif
