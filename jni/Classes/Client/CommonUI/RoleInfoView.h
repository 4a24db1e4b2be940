#ifndef GAME_CLIENT_COMMONUI_ROLEINFOVIEW_H
#define GAME_CLIENT_COMMONUI_ROLEINFOVIEW_H

#include "CombatTypes.h"
#include "LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

class EV_ReceiveRoleData;

namespace engine
{
class Label;
class ProgressTimer;
} // namespace engine

// The player header that menu screens embed: level, name, hit points,
// experience and energy with their bars, gold, diamonds and the hero's head.
// While on stage it shows the session's own hero at every role-data notice.
// It has no layout file of its own; its members bind through the screen's
// layout (memberTarget "widget").
class RoleInfoView : public engine::Sprite,
                     public engine::SelectorResolver,
                     public engine::MemberVariableAssigner,
                     public engine::NodeLoaderListener
{
public:
    // The header's fixed energy maximum.
    static const int MAX_ENERGY = 200;

    static RoleInfoView* create();

    ~RoleInfoView() override;

    // Shows the session's hero, then follows its role-data notices.
    void onEnter() override;
    void onExit() override;

    // Shows one hero; false, and nothing changes, without one.
    virtual bool updateRoleInfo(const RolePtr& role);
    void onGetUserData(EV_ReceiveRoleData* e);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Makes the three bars over their placeholders.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Label* getLv() const { return m_lv; }
    engine::Label* getLvQuan() const { return m_lvQuan; }
    engine::Label* getNameLabel() const { return m_name; }
    engine::Label* getLabHp() const { return m_labHp; }
    engine::Label* getLabXp() const { return m_labXp; }
    engine::Label* getLabEng() const { return m_labEng; }
    engine::Label* getDiamend() const { return m_diamend; }
    engine::Label* getGold() const { return m_gold; }
    engine::Sprite* getHead() const { return m_head; }
    engine::ProgressTimer* getHpProgress() const { return m_hpProgress; }
    engine::ProgressTimer* getEngProgress() const { return m_engProgress; }
    engine::ProgressTimer* getExpProgress() const { return m_expProgress; }

protected:
    friend RoleInfoView* layoutbound::create<RoleInfoView>();
    RoleInfoView();

private:
    void showExperience(const Role& role);

    engine::Label* m_lv;
    engine::Label* m_lvQuan;
    engine::Label* m_name;
    engine::Label* m_labHp;
    engine::Label* m_labXp;
    engine::Label* m_labEng;
    engine::Label* m_diamend;
    engine::Label* m_gold;
    engine::Sprite* m_hpBar;
    engine::Sprite* m_expBar;
    engine::Sprite* m_engBar;
    engine::Sprite* m_head;
    // Children of their placeholders, which hold them.
    engine::ProgressTimer* m_hpProgress;
    engine::ProgressTimer* m_engProgress;
    engine::ProgressTimer* m_expProgress;
};

typedef layoutbound::Loader<RoleInfoView, engine::SpriteLoader> RoleInfoViewLoader;

#endif
