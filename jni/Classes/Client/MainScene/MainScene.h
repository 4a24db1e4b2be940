#ifndef GAME_CLIENT_MAINSCENE_MAINSCENE_H
#define GAME_CLIENT_MAINSCENE_MAINSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

namespace engine
{
class ControlButton;
class Scene;
class Sprite;
} // namespace engine

class DiffcultyChose;
class OperationNotice;

// The hub ("ccb/main.ccbi"): the eight scene buttons of the current
// difficulty, open up to the furthest finished scene, the difficulty button
// that opens and closes the difficulty picker, and the notice board, hidden
// until a notice arrives. A new player is greeted on the first hub loaded.
class MainScene : public engine::Layer,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const int SCENES = 8;

    static MainScene* create();
    static MainScene* Load();
    // A new scene holding the hub; null when the layout gives none.
    static engine::Scene* scene();

    ~MainScene() override;

    // Redraws the difficulty icon and the open scene buttons for the
    // session's difficulty.
    void updateSceneInfo();
    // The icon of a difficulty, "" for none.
    static const char* difficultyIcon(int difficulty);
    // Scenes cleared at a progress of scene * 100 + level.
    static int clearedScenes(int progress);

    engine::ControlButton* getSceneButton(int scene) const;
    engine::Sprite* getScenePath(int scene) const;
    engine::Sprite* getSceneIcon(int scene) const;
    engine::ControlButton* getDiffButton() const { return m_btnDiffView; }
    OperationNotice* getNotice() const { return m_sprNotice; }
    engine::ControlButton* getFirstRechargeButton() const { return m_btnFirstRecharge; }
    // The icon updateSceneInfo showed last.
    const std::string& getDifficultyIconShown() const { return m_iconShown; }

    // Opens the first top-up popup at the hub's centre.
    void onFirstRechargeView(engine::Object* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Selector "onDiffView": closes the open picker, or opens one in the
    // middle of the hub.
    void onDiffView(engine::Object* sender, unsigned int event);

    // The open difficulty picker, no reference; it clears this on closing.
    DiffcultyChose* m_diffcultyChose;

private:
    friend MainScene* layoutbound::create<MainScene>();
    MainScene();

    engine::ControlButton* m_scene[SCENES];
    engine::Sprite* m_lujing[SCENES];
    engine::Sprite* m_sprScene[SCENES];
    engine::ControlButton* m_btnDiffView;
    OperationNotice* m_sprNotice;
    engine::ControlButton* m_btnFirstRecharge;
    std::string m_iconShown;
};

typedef layoutbound::Loader<MainScene, engine::LayerLoader> MainSceneLoader;

#endif
