#ifndef GAME_CLIENT_SKILLSCENE_SKILLSCENE_H
#define GAME_CLIENT_SKILLSCENE_SKILLSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"
#include "skillScene/DescNotify.h"

namespace engine
{
class ControlButton;
class HttpResponse;
class Label;
class Scene;
class Sprite;
} // namespace engine

class LearnItem;
class SkillDesc;

// The skill screen ("ccb/skill.ccbi"): five school rows whose additions are
// learned together, the selected school's skills, and the five slots of
// equipped skills. A skill is equipped by dragging it from the list onto a
// slot or through its details popup; dragging it out of a slot unequips it.
// Pushed over the screen that opens it; its close button returns there.
class SkillScene : public engine::Layer,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener,
                   public DescNotify
{
public:
    static const char* const LAYOUT;
    static const int SCHOOLS = 5;
    static const int LIST_ENTRIES = 10;
    static const int SLOTS = 5;
    // A touch dragged further than this becomes a drag.
    static const int DRAG_SLOP = 15;
    static const int LEARN_GLOW = 12001;
    static const int SCHOOL_DESC_WIDTH = 198;
    static const int SCHOOL_DESC_HEIGHT = 115;

    // A new scene holding the screen, autoreleased.
    static engine::Scene* scene();
    static SkillScene* create();
    // Registers the loaders of the screen, its rows, its cells and the
    // details popup, and reads its layout.
    static SkillScene* Load();

    ~SkillScene() override;

    void onEnter() override;
    void onExit() override;
    void onBackKey() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onDescClosed() override;
    void onDescOk(int skillId, int operation) override;

    // The free points minus the pending ones.
    void resetSp();
    void selectMagic(int school);
    // Opens the details of the skill, unless a popup is open.
    void selectSkill(int skillId);
    // A school's level with its pending additions; 0 outside 1..5.
    int getMagicValue(int school) const;
    int getMagicTempAddValue(int school) const;
    LearnItem* GetLearnItem(int school) const;

    // Rows from the role, the class's school selected, pending points 0.
    void resetRole();
    void ResetSkillView();
    void resetEquipedSkill();

    // Control selectors "learnSkill", "resetSkill" and "onClose".
    void onAddAttribute(engine::Object* sender, unsigned int event);
    void onResetSkill(engine::Object* sender, unsigned int event);
    void onClose(engine::Object* sender, unsigned int event);
    // Menu selector "equipSkillSelected": the sender's tag is the slot.
    void equipSkillSelected(engine::Object* sender);

    void onAddAttributeResult(engine::Node* node, engine::HttpResponse* response);
    void onResetSkillResult(engine::Node* node, engine::HttpResponse* response);

    // The tutorial battle after the second lesson.
    void onTutorialSkillSceneToLevel3();
    void onTutorialSkillSceneToLevel3Result(engine::Node* node, engine::HttpResponse* response);
    void onLevel3ToGo();
    void onLevel3ToGoResult(engine::Node* node, engine::HttpResponse* response);
    void onBattleBegin();

    int getCurrentSchool() const { return m_currentSchool; }
    SkillDesc* getDesc() const { return m_desc; }
    int getDragIndex() const { return m_dragIndex; }
    engine::Sprite* getDragImage() const { return m_dragImage; }
    engine::Label* getSkillPointLabel() const { return m_labSkillPoint; }
    engine::Label* getSchoolDescLabel() const { return m_labSkillDesc; }
    engine::ControlButton* getLearnButton() const { return m_btnLearn; }
    engine::ControlButton* getCloseButton() const { return m_btnClose; }
    engine::Sprite* getSlotFrame(int slot) const { return m_slotFrame[slot - 1]; }
    engine::Sprite* getSlotPicture(int slot) const { return m_slotPicture[slot - 1]; }
    engine::Sprite* getEntryFrame(int entry) const { return m_entryFrame[entry - 1]; }
    engine::Sprite* getEntryPicture(int entry) const { return m_entryPicture[entry - 1]; }
    engine::Label* getEntryTitle(int entry) const { return m_entryTitle[entry - 1]; }
    engine::Sprite* getListBack() const { return m_magicTypeBk; }
    engine::Sprite* getTitleSprite() const { return m_magicNameSpr; }

    // Points committed to pending additions in all rows.
    int m_pendingPoints;
    // Whether the row refreshed last has pending additions.
    bool m_pendingFlag;

private:
    friend SkillScene* layoutbound::create<SkillScene>();
    SkillScene();

    void removeDragImage();
    // The slot the role holds a skill in, or null.
    int skillInSlot(int slot) const;

    int m_currentSchool;
    // Not owned beyond being a child.
    SkillDesc* m_desc;
    int m_dragIndex;
    bool m_dragFromSlot;
    bool m_moved;
    engine::Point m_touchStart;
    engine::Sprite* m_dragImage;

    engine::Sprite* m_magicNameSpr;
    engine::Sprite* m_magicTypeBk;
    engine::Label* m_labSkillPoint;
    engine::Sprite* m_magicName;
    engine::Label* m_labSkillDesc;
    engine::Label* m_labMagicEff1;
    engine::Label* m_labMagicEff2;
    LearnItem* m_learn[SCHOOLS];
    engine::ControlButton* m_btnLearn;
    engine::ControlButton* m_btnClose;
    engine::Sprite* m_slotFrame[SLOTS];
    engine::Sprite* m_slotPicture[SLOTS];
    engine::Sprite* m_entryFrame[LIST_ENTRIES];
    engine::Sprite* m_entryPicture[LIST_ENTRIES];
    engine::Label* m_entryTitle[LIST_ENTRIES];
};

typedef layoutbound::Loader<SkillScene, engine::LayerLoader> SkillSceneLoader;

#endif
