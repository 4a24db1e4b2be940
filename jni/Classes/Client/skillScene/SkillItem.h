/*
 * Shows one skill as a tappable sprite built from a layout. The owner calls setSkill and then
 * resetMask with the school's level; the layout callbacks bind the widgets, and the touch
 * callbacks decide whether a touch was a tap. Id, required level and screen are the state these
 * steps share.
 */
#ifndef GAME_CLIENT_SKILLSCENE_SKILLITEM_H
#define GAME_CLIENT_SKILLSCENE_SKILLITEM_H

#include "CommonUI/LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

class Skill;
class SkillScene;

namespace engine
{
class ControlButton;
class Label;
class LayerColor;
} // namespace engine

// A skill cell: icon, name, the school level it needs and a mask while the
// school is below it. A tap asks the screen for the skill's details.
class SkillItem : public engine::Sprite,
                  public engine::TouchDelegate,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const int MASK_OPACITY = 150;
    // A vertical move beyond this makes the touch a scroll, not a tap.
    static const int TAP_SLOP = 50;

    static SkillItem* create();
    ~SkillItem() override;

    // Keeps the screen as a plain pointer, so the screen must outlive the cell's use of it.
    void setSkill(Skill& skill, int requiredLevel, SkillScene* screen);
    // Takes the current level of the skill's school and compares it with the level given to
    // setSkill.
    void resetMask(int level);
    // Resets id and level only; the texts, picture and mask stay until they are set again.
    void clearSkill();
    // 0 means that the cell holds no skill.
    int getSkillId() const { return m_skillId; }
    int getRequiredLevel() const { return m_requiredLevel; }

    // Control selector "skillSelected".
    void onSkillSelected(engine::Object* sender, unsigned int event);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Label* getReqLabel() const { return m_labSkillReq; }
    engine::Label* getNameLabel() const { return m_labSkillName; }
    engine::LayerColor* getMask() const { return m_labMask; }
    engine::ControlButton* getActiveButton() const { return m_btnActive; }

private:
    friend SkillItem* layoutbound::create<SkillItem>();
    // Private, so that cells are made through layoutbound::create.
    SkillItem();

    // Common end of the touch and button paths; does nothing until setSkill has given a screen.
    void select();

    int m_skillId;
    int m_requiredLevel;
    // Not owned.
    SkillScene* m_screen;
    // Set once a touch has passed TAP_SLOP and cleared when the next one begins.
    bool m_moved;
    engine::Point m_touchStart;

    // The widget pointers are null until the layout binds them by name.
    engine::Sprite* m_skillIcon;
    engine::Label* m_labSkillName;
    engine::Label* m_labSkillReq;
    engine::LayerColor* m_labMask;
    engine::ControlButton* m_btnActive;
};

typedef layoutbound::Loader<SkillItem, engine::SpriteLoader> SkillItemLoader;

#endif
