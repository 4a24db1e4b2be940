#ifndef GAME_CLIENT_SKILLSCENE_SKILLSCENE_H
#define GAME_CLIENT_SKILLSCENE_SKILLSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"
#include "skillScene/DescNotify.h"

namespace engine
{
class ControlButton;
class Scene;
} // namespace engine

// The skill screen ("ccb/skill.ccbi"), pushed over the screen that opens
// it; its back button returns there.
class SkillScene : public engine::Layer,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener,
                   public DescNotify
{
public:
    static const char* const LAYOUT;

    // A new scene holding the screen, autoreleased.
    static engine::Scene* scene();
    static SkillScene* create();
    // Registers the screen's loader and reads its layout.
    static SkillScene* Load();

    ~SkillScene() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onDescClosed() override;
    void onDescOk(int skillId, int operation) override;

    // Selector "onBack": back to the screen below.
    void onBack(engine::Object* sender, unsigned int event);

    engine::ControlButton* getBtnBack() const { return m_btnBack; }

private:
    friend SkillScene* layoutbound::create<SkillScene>();
    SkillScene();

    engine::ControlButton* m_btnBack;
};

typedef layoutbound::Loader<SkillScene, engine::LayerLoader> SkillSceneLoader;

#endif
