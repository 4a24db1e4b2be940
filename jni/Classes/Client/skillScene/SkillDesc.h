#ifndef GAME_CLIENT_SKILLSCENE_SKILLDESC_H
#define GAME_CLIENT_SKILLSCENE_SKILLDESC_H

#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

class DescNotify;

namespace engine
{
class ControlButton;
class Label;
class Sprite;
} // namespace engine

// What OK of the skill popup means.
enum SkillDescOp
{
    SKILL_DESC_VIEW = 0,
    SKILL_DESC_EQUIP = 1,
    SKILL_DESC_UNEQUIP = 2,
    SKILL_DESC_USE = 3
};

// The skill description popup ("ccb/DescLayer.ccbi"). Both buttons report
// to its listener, which removes the popup; it never removes itself.
class SkillDesc : public engine::Layer,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static SkillDesc* create();
    // Registers the popup's loader and reads its layout.
    static SkillDesc* Load();

    ~SkillDesc() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Shows the skill of that id and keeps the listener, the id and the
    // operation; the caller enables or disables OK afterwards.
    void setSkill(int skillId, const RolePtr& role, DescNotify* notify, SkillDescOp operation);

    // Selector "descOK".
    void onDescOK(engine::Object* sender, unsigned int event);
    // Selector "closeDesc".
    void onDescClose(engine::Object* sender, unsigned int event);

    int getSkillId() const { return m_skillId; }
    SkillDescOp getOperation() const { return m_operation; }
    DescNotify* getNotify() const { return m_notify; }
    engine::ControlButton* getBtnOk() const { return m_btnOk; }
    engine::ControlButton* getBtnClose() const { return m_btnClose; }
    engine::Label* getNameLabel() const { return m_name; }

private:
    friend SkillDesc* layoutbound::create<SkillDesc>();
    SkillDesc();

    engine::Sprite* m_icon;
    engine::Label* m_name;
    engine::Label* m_desc;
    engine::ControlButton* m_btnOk;
    engine::ControlButton* m_btnClose;
    int m_skillId;
    // Not owned.
    DescNotify* m_notify;
    SkillDescOp m_operation;
};

typedef layoutbound::Loader<SkillDesc, engine::LayerLoader> SkillDescLoader;

#endif
