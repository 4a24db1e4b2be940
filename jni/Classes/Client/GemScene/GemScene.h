#ifndef GAME_CLIENT_GEMSCENE_GEMSCENE_H
#define GAME_CLIENT_GEMSCENE_GEMSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/http/HttpRequest.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

namespace engine
{
class HttpResponse;
class Label;
class Scene;
class ScrollView;
class Sprite;
} // namespace engine

class GemMaterials;
class GemView;
class ItemTips;
class TiXmlElement;

// The gem composition screen ("ccb/Gem.ccbi"): the list of the items made
// from materials, and a panel with the chosen item, its cost and its
// materials against the bag, from which the item service composes it. The
// item tooltip it keeps open over itself is held with a reference until the
// screen closes it.
class GemScene : public engine::Layer,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int MATERIAL_SLOTS = 6;

    static GemScene* create();
    // Registers the loaders the screen's layout names, then reads it.
    static GemScene* Load();
    // A new scene holding the screen; null when the layout gives none.
    static engine::Scene* scene();

    ~GemScene() override;

    void onBackKey() override;

    // Records the open tooltip (shown on this screen); one recorded before
    // is let go of, not removed.
    void setItemTips(ItemTips* tips);
    ItemTips* getItemTips() const { return m_itemTips; }

    // Removes the open tooltip, and any earlier one still on the screen,
    // and forgets it; nothing when none is open.
    void setItemTipsClosed();

    // Makes the item the chosen one and fills the panel for it.
    void selectGemSingle(int itemId);
    // Shows or hides the panel; hiding it also forgets the chosen item.
    void setSelectGemSingleVisible(bool shown);
    int getSelectItem() const { return m_selectItem; }

    // Control selectors.
    void onClose(engine::Object* sender, unsigned int event);
    void onMix(engine::Object* sender, unsigned int event);
    // The item service's answer to a composition.
    void onMixResult(engine::Node* node, engine::HttpResponse* response);
    // Action call-back: removes the node given as data from the screen.
    void removeChildCallBack(engine::Node* node, void* data);

    engine::ScrollView* getScrollView() const { return m_scrollView; }
    // The scroll view's container; null without one.
    GemView* getGemView() const;
    engine::Label* getGold() const { return m_gold; }
    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getIconFrame() const { return m_iconFrame; }
    engine::Label* getName() const { return m_name; }
    engine::Label* getIntro() const { return m_intro; }
    engine::Label* getCost() const { return m_cost; }
    // Slot n (1 to MATERIAL_SLOTS); null outside the range or unbound.
    GemMaterials* getMaterials(int n) const;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend GemScene* layoutbound::create<GemScene>();
    GemScene();

    void showGold();
    void fillMaterials(const TiXmlElement* row);
    void showSuccess();

    ItemTips* m_itemTips;
    engine::ScrollView* m_scrollView;
    engine::Label* m_gold;
    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_name;
    engine::Label* m_intro;
    engine::Label* m_cost;
    GemMaterials* m_materials[MATERIAL_SLOTS];
    int m_selectItem;
};

typedef layoutbound::Loader<GemScene, engine::LayerLoader> GemSceneLoader;

#endif
