#ifndef GAME_CLIENT_LOGINSCENE_CREATEROLESCENE_H
#define GAME_CLIENT_LOGINSCENE_CREATEROLESCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class ControlButton;
class EditBox;
class HttpResponse;
class Label;
class MenuItemImage;
class Scene;
class Sprite;
} // namespace engine

class EV_ReceiveRoleData;
class EV_ReceiveSceneData;

// Role creation ("ccb/CreateRole.ccbi"), for an account without a hero:
// the player picks one of five classes and a name; once the service has
// made the hero and its data and scene record are in, the screen leaves for
// the saved map position or the hub, or walks the tutorial's first step
// into its first battle.
class CreateRoleScene : public engine::Layer,
                        public engine::SelectorResolver,
                        public engine::MemberVariableAssigner,
                        public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const int CLASS_COUNT = 5;
    // The cross-fade to the next screen, in seconds.
    static const float LEAVE_SECONDS;
    // The tutorial's first map and its difficulty.
    static const int TUTORIAL_DIFFICULTY = 1;
    static const int TUTORIAL_MAP = 10101;

    static CreateRoleScene* create();
    static CreateRoleScene* Load();
    // A new scene holding a fresh screen; null when the layout gives none.
    static engine::Scene* scene();

    ~CreateRoleScene() override;

    // The two data handlers go on when the screen enters the stage and off
    // when it leaves.
    void onEnter() override;
    void onExit() override;
    void onBackKey() override;

    // Shows the selected class and plays its voice, every time.
    void updateClassInfo();
    // Menu selector "onSelectClass": the pressed item's tag is its class.
    void onSelectClass(engine::Object* sender);
    // Control selector "onCreate": the name as typed, and the class.
    void onCreate(engine::Object* sender, unsigned int event);

    void onGetUserData(EV_ReceiveRoleData* e);
    void onGetSceneData(EV_ReceiveSceneData* e);
    // Acts once both the hero and the scene record are in.
    void checkDataDone();

    // The tutorial's walk: enter its first map, take one step, and start
    // the battle that step meets.
    void onTutorialCreateRoleToLevel();
    void onTutorialCreateRoleToLevelResult(engine::Node* node, engine::HttpResponse* response);
    void onTutorialLevelToGo();
    void onTutorialLevelToGoResult(engine::Node* node, engine::HttpResponse* response);
    void onBattleBegin();

    int getSelectedClass() const { return m_selectedClass; }
    engine::EditBox* getNameBox() const { return m_pNameBox; }
    engine::Sprite* getRole() const { return m_role; }
    engine::Sprite* getPartName() const { return m_sprPartName; }
    engine::Sprite* getSelector() const { return m_selector; }
    engine::Label* getClassDesc(int i) const;
    engine::Label* getClassSkillName() const { return m_classSkillName; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend CreateRoleScene* layoutbound::create<CreateRoleScene>();
    CreateRoleScene();

    void removeHandlers();

    static const int DESCRIPTIONS = 3;

    int m_selectedClass;
    bool m_bRoleData;
    bool m_bSceneData;
    // A child of the layer; no reference of its own.
    engine::EditBox* m_pNameBox;

    engine::Sprite* m_role;
    engine::Sprite* m_name;
    engine::Sprite* m_sprPartName;
    engine::Sprite* m_classSkillIco;
    engine::Label* m_classSkillName;
    engine::Label* m_classDesc[DESCRIPTIONS];
    engine::Sprite* m_selector;
    engine::ControlButton* m_btnCreateRole;
    engine::MenuItemImage* m_classButtons[CLASS_COUNT];
};

typedef layoutbound::Loader<CreateRoleScene, engine::LayerLoader> CreateRoleSceneLoader;

#endif
