#ifndef GAME_CLIENT_COMMONUI_TUTORIAL_H
#define GAME_CLIENT_COMMONUI_TUTORIAL_H

#include "LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

class TiXmlElement;

namespace engine
{
class HttpResponse;
class Label;
class Sprite;
} // namespace engine

// The tutorial overlay ("ccb/Tutorial.ccbi"): the pages of one tutorial
// step, each with a portrait, an illustration, a dialog and perhaps a
// bobbing arrow at the control to press. A touch in the page's hit area
// turns the page; the touch is taken only while no arrow shows, so an arrow
// lets it through to the control under it. The step, the page and the
// overlay on screen are process-wide; the overlay is remembered without a
// reference. Every step begun is saved on the web service; the end of step
// 8 walks the player to level 2 of the first map and starts its battle.
class Tutorial : public engine::Layer,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int Z_ORDER = 2;
    // The step whose end walks to level 2.
    static constexpr int LEVEL2_STEP = 8;

    static Tutorial* create();
    static Tutorial* Load();

    static int getTutorialStep();
    // Raises the step to step; never lowers it. Returns the step now.
    static int setTutorialStep(int step);
    // Back to 0 (log-out).
    static void retTutorialStep();
    // Local mode only: ends the open overlay as after its last page, then
    // begins step on a new overlay centred on the window under node.
    static void onSetTutorial(engine::Node* node, int step);
    // Begins step to as above when the tutorial stands at from and there is
    // a node to show it under.
    static void advance(engine::Node* node, int from, int to);
    // The overlay on screen, or null; the page shown.
    static Tutorial* current();
    static int getPage();

    ~Tutorial() override;

    // Sets the step (also lower) and saves it.
    void setTutorial(int step);
    // Reads one page row; a null row changes nothing.
    virtual void import(TiXmlElement* row);
    void setTutorialStepNextPage();
    void setTutorialStepPageEnd();
    void onTutorialClosed();
    void onTutorialSaveStep();
    void onTutorialSaveStepResult(engine::Node* node, engine::HttpResponse* response);
    void onTutorialToLevel2();
    void onTutorialToLevel2Result(engine::Node* node, engine::HttpResponse* response);
    void onTutorialLevel2ToGo();
    void onTutorialLevel2ToGoResult(engine::Node* node, engine::HttpResponse* response);
    void onBattleBegin();

    // Where a touch turns the page, relative to the anchor point; empty
    // (zero size) when none does.
    engine::Rect hitArea() const;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Sprite* getArrow() const { return m_tutorialArrow; }
    engine::Sprite* getPortrait() const { return m_tutorialPortrait; }
    engine::Sprite* getIllustration() const { return m_tutorialIllustration; }
    engine::Label* getDialogMessage() const { return m_tutorialDialogMessage; }
    const std::string& getDialog() const { return m_dialog; }

private:
    friend Tutorial* layoutbound::create<Tutorial>();
    Tutorial();
    void forget();
    void placeArrow();
    void showWait();

    std::string m_portrait;
    std::string m_illustration;
    std::string m_dialog;
    int m_arrowx;
    int m_arrowy;
    int m_upsidedown;
    bool m_turned;
    // The arrow's place before it bobs.
    engine::Point m_arrowAt;

    engine::Sprite* m_tutorialPortrait;
    engine::Sprite* m_tutorialIllustration;
    engine::Sprite* m_tutorialIllustrationBack;
    engine::Sprite* m_tutorialDialog;
    engine::Label* m_tutorialDialogMessage;
    engine::Sprite* m_tutorialArrow;

    static int s_step;
    static int s_page;
    static Tutorial* s_current;
};

typedef layoutbound::Loader<Tutorial, engine::LayerLoader> TutorialLoader;

#endif
