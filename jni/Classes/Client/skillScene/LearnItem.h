#ifndef GAME_CLIENT_SKILLSCENE_LEARNITEM_H
#define GAME_CLIENT_SKILLSCENE_LEARNITEM_H

#include "CommonUI/LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

class SkillScene;

namespace engine
{
class ControlButton;
class Label;
} // namespace engine

// One school row of the skill screen: the school's level with the levels
// added but not yet learned, the price of the next level, plus and minus.
// The points the additions take are kept on the screen.
class LearnItem : public engine::Sprite,
                  public engine::TouchDelegate,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const int MAX_LEVEL = 50;
    // Every LEVELS_PER_PRICE levels a level costs one point more.
    static const int LEVELS_PER_PRICE = 10;
    // Tutorial: the class's school reaches these levels.
    static const int FIRST_LESSON_LEVEL = 4;
    static const int SECOND_LESSON_LEVEL = 9;

    static LearnItem* create();
    ~LearnItem() override;

    // Reads the school's learned level of the player's role and drops the
    // pending additions.
    void initLearnItem(int school, SkillScene* screen);
    int getmagicLv() const { return m_level + m_add; }
    int getmagicAdd() const { return m_add; }
    int getSchool() const { return m_school; }
    // The points the next level costs.
    int getCost() const;
    // The labels, and the screen's pending flag from this row.
    void resetLableText();
    void SetTypeSelected(bool selected);
    void setBtnAddAndSubEnabled(bool enabled);

    // Control selectors "addClick" and "subClick".
    void onAddClicked(engine::Object* sender, unsigned int event);
    void onSubClicked(engine::Object* sender, unsigned int event);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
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

    engine::Label* getLevelLabel() const { return m_magicLv; }
    engine::Label* getCostLabel() const { return m_labCost; }
    engine::Sprite* getLongBack() const { return m_longBK; }
    engine::Sprite* getLevelBack() const { return m_lvBK; }
    engine::Sprite* getNameSprite() const { return m_sprMagicName; }
    engine::Sprite* getIconSprite() const { return m_sprMagicTu; }
    engine::ControlButton* getAddButton() const { return m_btnAdd; }
    engine::ControlButton* getSubButton() const { return m_btnSub; }

private:
    friend LearnItem* layoutbound::create<LearnItem>();
    LearnItem();

    int m_level;
    int m_add;
    int m_school;
    // Not owned.
    SkillScene* m_screen;

    engine::Sprite* m_magicicon;
    engine::Label* m_magicLv;
    engine::Sprite* m_longBK;
    engine::Sprite* m_lvBK;
    engine::Sprite* m_sprMagicName;
    engine::Sprite* m_sprMagicTu;
    engine::Label* m_labCost;
    engine::ControlButton* m_btnAdd;
    engine::ControlButton* m_btnSub;
};

typedef layoutbound::Loader<LearnItem, engine::SpriteLoader> LearnItemLoader;

#endif
