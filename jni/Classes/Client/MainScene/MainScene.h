#ifndef GAME_CLIENT_MAINSCENE_MAINSCENE_H
#define GAME_CLIENT_MAINSCENE_MAINSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>
#include <vector>

namespace engine
{
class ControlButton;
class HttpResponse;
class Scene;
class Sprite;
} // namespace engine

class DiffcultyChose;
class OperationNotice;
class RoleInfoView;

// The hub ("ccb/main.ccbi"): the eight scene buttons of the current
// difficulty, open up to the furthest finished scene, the buttons of the
// other menu screens, the difficulty button, the player header, the row of
// daily-activity icons and the operator notice. What runs once when the
// layout has loaded (difficulty back to normal, the notice request, the
// daily icons) is kept apart from what runs on every entry to the stage
// (touches, open scenes, music, glows, tutorial, cache release).
class MainScene : public engine::Layer,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const int SCENES = 8;
    // The glow behind a button or icon that has something to do.
    static const int GLOW_ANIMATION = 12001;
    // Daily icon i stands at (DAYLY_ICON_X - DAYLY_ICON_STEP * i, DAYLY_ICON_Y).
    static const int DAYLY_ICON_X = 830;
    static const int DAYLY_ICON_STEP = 70;
    static const int DAYLY_ICON_Y = 600;
    static const char* const DAYLY_ICON_FOLDER;
    // The buttons of the other screens and popups, by member name.
    static const int MENU_BUTTONS = 6;
    static const char* const MENU_BUTTON_NAMES[MENU_BUTTONS];

    static MainScene* create();
    // Registers the loaders the hub's layout names, then reads it.
    static MainScene* Load();
    // A new scene holding the hub; null when the layout gives none.
    static engine::Scene* scene();

    ~MainScene() override;

    void onEnter() override;
    void onExit() override;
    void onBackKey() override;
    // Hands a touch on a daily icon to DaylyIconTouched; never claims it.
    // Its buttons, ahead of it, claim the touches on them first.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // Redraws the difficulty icon and the open scene buttons for the
    // session's difficulty, then runs the tutorial checks of the map.
    void updateSceneInfo();
    // The icon of a difficulty, "" for none.
    static const char* difficultyIcon(int difficulty);
    // Scenes cleared at a progress of scene * 100 + level.
    static int clearedScenes(int progress);

    // The operator notice: asked once a session, until one has been shown.
    void GetOperationNotice();
    void onGetOperationNoticeRecord(engine::Node* node, engine::HttpResponse* response);

    // Rebuilds the daily icons from the session's activities.
    void GetDaylyData();
    void ClearDaylyIcon();
    // Shows the activity of that icon; an index without an icon does nothing.
    void DaylyIconTouched(int index);
    // The open daily page, added to the hub at its centre; null does nothing.
    void ShowDaylyPage(engine::Sprite* page);
    void ReleaseDaylyPage();
    // The OK of a daily activity's confirmation.
    void onDaylyPost();
    // The answer of a daily post: the header and the icons follow it.
    void onDaylyPostRequest(engine::Node* node, engine::HttpResponse* response);
    // Action call-back: removes the node given as data from the hub.
    void removeChildCallBack(engine::Node* node, void* data);

    // Control selectors.
    void onSkillView(engine::Object* sender, unsigned int event);
    void onEquipmentView(engine::Object* sender, unsigned int event);
    void onShopView(engine::Object* sender, unsigned int event);
    void onTaskView(engine::Object* sender, unsigned int event);
    void onBattleView(engine::Object* sender, unsigned int event);
    void onCardMenuView(engine::Object* sender, unsigned int event);
    void onItemView(engine::Object* sender, unsigned int event);
    void onGemView(engine::Object* sender, unsigned int event);
    // Closes the open picker, or opens one in the middle of the hub.
    void onDiffView(engine::Object* sender, unsigned int event);
    // Opens one more first top-up popup at the hub's centre, without a sound.
    void onFirstRechargeView(engine::Object* sender, unsigned int event);
    void onEnterScene(engine::Object* sender, unsigned int event);

    engine::ControlButton* getSceneButton(int scene) const;
    engine::Sprite* getScenePath(int scene) const;
    engine::Sprite* getSceneIcon(int scene) const;
    engine::ControlButton* getDiffButton() const { return m_btnDiffView; }
    engine::ControlButton* getSkillButton() const { return m_btnSkillView; }
    engine::ControlButton* getTaskButton() const { return m_btnTaskView; }
    RoleInfoView* getHead() const { return m_head; }
    OperationNotice* getNotice() const { return m_sprNotice; }
    engine::ControlButton* getFirstRechargeButton() const { return m_btnFirstRecharge; }
    // One of MENU_BUTTON_NAMES; null for another name.
    engine::ControlButton* getMenuButton(const char* memberName) const;
    // The icon updateSceneInfo showed last.
    const std::string& getDifficultyIconShown() const { return m_iconShown; }
    const std::vector<engine::Sprite*>& getDaylyIcons() const { return m_daylyIcons; }
    engine::Sprite* getDaylyPage() const { return m_daylyPage; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // The open difficulty picker, no reference; it clears this on closing.
    DiffcultyChose* m_diffcultyChose;

private:
    friend MainScene* layoutbound::create<MainScene>();
    MainScene();

    void showGlows();
    void startTutorialOnEntry();
    void runMapTutorial(int cleared);
    // Pushes a screen over the hub at once; nothing for none.
    static void pushScreen(engine::Scene* screen);
    engine::Point centre() const;

    engine::ControlButton* m_scene[SCENES];
    engine::Sprite* m_lujing[SCENES];
    engine::Sprite* m_sprScene[SCENES];
    engine::ControlButton* m_btnDiffView;
    engine::ControlButton* m_btnSkillView;
    engine::ControlButton* m_btnTaskView;
    RoleInfoView* m_head;
    OperationNotice* m_sprNotice;
    engine::ControlButton* m_btnFirstRecharge;
    engine::ControlButton* m_menuButtons[MENU_BUTTONS];
    std::string m_iconShown;
    // The daily icons are children of the hub; the list holds no reference.
    std::vector<engine::Sprite*> m_daylyIcons;
    // The open daily page, a child of the hub; one reference while open.
    engine::Sprite* m_daylyPage;
};

typedef layoutbound::Loader<MainScene, engine::LayerLoader> MainSceneLoader;

#endif
