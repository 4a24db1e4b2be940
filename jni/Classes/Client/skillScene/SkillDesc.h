#ifndef GAME_CLIENT_SKILLSCENE_SKILLDESC_H
#define GAME_CLIENT_SKILLSCENE_SKILLDESC_H

#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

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

    static const int MANA_SLOTS = 3;
    static const int DESC_WIDTH = 240;
    static const int DESC_HEIGHT = 150;
    // A skill at position n of its school needs n * REQ_LEVEL_STEP levels.
    static const int REQ_LEVEL_STEP = 5;

    // Keeps the listener and the id; for a skill with data it shows the
    // skill, keeps the operation and sets OK's caption. The caller enables
    // or disables OK afterwards.
    void setSkill(int skillId, const RolePtr& role, DescNotify* notify, SkillDescOp operation);
    // What OK offers the player's role on the skill screen: view, equip or
    // unequip. Learned levels only.
    static int getEquipOpState(int skillId, const RolePtr& role);
    // The school of the skill's learning row and the level it needs; school
    // 0 and the last row's cost when no row names the skill.
    static void findSkillLearnInfo(int skillId, int& school, int& level);
    // One mana cost: the large stone of the colour and the amount.
    static void setUpMana(engine::Sprite* stone, engine::Label* amount, int colour, int value);
    // The full path of a colour's stone picture; "" for an unknown colour.
    static std::string getStonePic(int colour, bool large);
    void resetOKLabel();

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
    engine::Label* getReqLabel() const { return m_req; }
    engine::Label* getCdLabel() const { return m_cd; }
    engine::Label* getDescLabel() const { return m_desc; }
    engine::Sprite* getManaStone(int index) const { return m_mana[index]; }
    engine::Label* getManaLabel(int index) const { return m_labMana[index]; }
    engine::Label* getEffLabel(int index) const { return m_eff[index]; }

    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    // The content box in the popup's anchor-relative space.
    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;

private:
    friend SkillDesc* layoutbound::create<SkillDesc>();
    SkillDesc();

    engine::Sprite* m_icon;
    engine::Label* m_name;
    engine::Label* m_desc;
    engine::Label* m_req;
    engine::Label* m_cd;
    engine::Sprite* m_mana[MANA_SLOTS];
    engine::Label* m_labMana[MANA_SLOTS];
    engine::Label* m_eff[MANA_SLOTS];
    engine::ControlButton* m_btnOk;
    engine::ControlButton* m_btnClose;
    int m_skillId;
    // Not owned.
    DescNotify* m_notify;
    SkillDescOp m_operation;
};

typedef layoutbound::Loader<SkillDesc, engine::LayerLoader> SkillDescLoader;

#endif
