#ifndef GAME_CLIENT_SKILLBUTTON_H
#define GAME_CLIENT_SKILLBUTTON_H

#include "ActiveSelection.h"
#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"

#include <string>

class BattleScene;

namespace engine
{
class Label;
class Sprite;
} // namespace engine

// One skill of a hero on the battle screen: its icon and up to three mana
// stones with the amounts the skill costs, lit while the hero can pay that
// colour; the button glows while every cost is met. Touching an own button
// in the own turn opens the skill for use and locks the button; touching
// the locked one again while its target is awaited cancels the skill.
// Placed by the battle layout under the class name "BattleSkill".
class SkillButton : public ActiveSelection,
                    public engine::SelectorResolver,
                    public engine::MemberVariableAssigner,
                    public engine::NodeLoaderListener
{
public:
    static const int MANA_STONES = 3;
    // The looping glow of a stone or a button that can be paid.
    static const int LIGHT_EFFECT = 12001;

    static SkillButton* create();

    ~SkillButton() override;

    void activeLock() override;
    // Sends REQ_CancleSkill for the player's hero; nothing without one.
    void cancleLock() override;
    void disactiveLock() override;
    void onView() override;
    // Opens the skill for use; true, so the button locks.
    bool onToucheBegin() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // The skill must be given.
    void initSkill(const SkillPtr& skill, int team, int index, BattleScene* scene);
    // Lights the costs the hero can pay; skill and hero must be present.
    void updateMana(const RolePtr& hero);
    // Empty for a key that is no mana colour.
    static std::string getStonePic(int colour, bool lit);

    const SkillPtr& getSkill() const { return m_skill; }
    BattleScene* getBattleScene() const { return m_battleScene; }
    engine::Sprite* getSkillIcon() const { return m_skillIcon; }
    engine::Sprite* getManaIcon(int index) const;
    engine::Label* getManaLabel(int index) const;

private:
    friend SkillButton* layoutbound::create<SkillButton>();
    SkillButton();
    SkillButton(const SkillButton&) = delete;
    SkillButton& operator=(const SkillButton&) = delete;

    SkillPtr m_skill;
    BattleScene* m_battleScene;
    engine::Sprite* m_skillIcon;
    engine::Sprite* m_manaIcons[MANA_STONES];
    engine::Label* m_manaLabels[MANA_STONES];
};

typedef layoutbound::Loader<SkillButton, engine::SpriteLoader> SkillButtonLoader;

#endif
