#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTSCENE_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/http/HttpRequest.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <map>
#include <string>

namespace engine
{
class ControlButton;
class HttpResponse;
class Label;
class MenuItemImage;
class Scene;
class ScrollView;
class Sprite;
} // namespace engine

class EquipmentGemEffectView;
class EquipmentGemSingle;
class EquipmentGems;
class EquipmentMaterials;
class ItemTips;

// The equipment screen ("ccb/Equipment.ccbi"): the hero's three pieces, one
// shown at a time. Its equipment page levels the piece up for gold and
// smiths it to the next power with materials of the bag; its gem page lists
// the summed effects of the worn gems and the bag's gems, eight a page. The
// six gem slots of the piece show on both pages. The popups it keeps open
// over itself (the item tooltip, the gem tooltip and the gem-replace box)
// are each held with a reference until the screen closes them.
class EquipmentScene : public engine::Layer,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner,
                       public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int EQUIPMENT_PAGE = 3;
    static constexpr int GEM_PAGE = 4;
    static constexpr int GEM_PAGES = 13;
    static constexpr int GEM_CELLS = 8;
    static constexpr int MATERIAL_CELLS = 4;
    static constexpr int GEM_SLOTS = 6;

    static EquipmentScene* create();
    // Registers the loaders the screen's layout names, then reads it.
    static EquipmentScene* Load();
    // A new scene holding the screen; null when the layout gives none.
    static engine::Scene* scene();
    // The bag gem page shown last in this run (1 to GEM_PAGES).
    static int getGemPage();
    static void setGemPage(int page);

    ~EquipmentScene() override;

    void onBackKey() override;

    // Records an open popup (shown on this screen); a popup recorded before
    // in that field is let go of, not removed.
    void setItemTips(ItemTips* tips);
    void setGemTips(engine::Node* tips);
    void setGemReplace(engine::Node* box);
    ItemTips* getItemTips() const { return m_itemTips; }
    engine::Node* getGemTips() const { return m_gemTips; }
    engine::Node* getGemReplace() const { return m_gemReplace; }

    // Removes every open popup from its parent and forgets it, then
    // unselects the bag gem cells.
    void setAllTipsClosed();

    int getSelectItem() const { return m_selectItem; }
    int getShownPage() const { return m_page; }
    // Slot 1 to 6 of the piece shown; false and 0 for another slot.
    bool isSlotGemLock(int slot) const;
    int getSlotGem(int slot) const;
    void setEquipmentGemSingleUnselected(int unused);

    // Labels, previews, the piece, its next power and its gem slots.
    void updateItemInfo();
    // Page 3 (equipment) or 4 (gems); any other page changes nothing.
    void switchEquipmentOrGem(int page);
    // The gem effects list and the bag gem cells.
    void setEquipmentGemEffectViewAndSingle(int page);

    // Menu selectors.
    void onSelectEquipment(engine::Object* sender);
    void onSelectEffect(engine::Object* sender);
    // Control selectors.
    void onClose(engine::Object* sender, unsigned int event);
    void onUpgrade(engine::Object* sender, unsigned int event);
    void onSmithing(engine::Object* sender, unsigned int event);
    void onEquipmentGemPageLeft(engine::Object* sender, unsigned int event);
    void onEquipmentGemPageRight(engine::Object* sender, unsigned int event);

    // The two answers of the equipment service.
    void onUpgradeResult(engine::Node* node, engine::HttpResponse* response);
    void onSmithingResult(engine::Node* node, engine::HttpResponse* response);
    // Action call-back: removes the node given as data from the screen.
    void removeChildCallBack(engine::Node* node, void* data);

    // A bound node by its layout name; null when the layout gave none.
    engine::Node* getBound(const std::string& name) const;
    engine::Label* getLabel(const std::string& name) const;
    engine::Sprite* getSprite(const std::string& name) const;
    engine::ControlButton* getButton(const std::string& name) const;
    engine::MenuItemImage* getMenuItem(const std::string& name) const;
    // Cell n (1-based) of its kind; null outside the range.
    EquipmentMaterials* getMaterials(int n) const;
    EquipmentGemSingle* getGemSingle(int n) const;
    EquipmentGems* getGems(int n) const;
    EquipmentGemEffectView* getGemEffectView() const;
    // Whether the piece shown has a next power.
    bool hasNextPower() const { return m_hasNextPower; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend EquipmentScene* layoutbound::create<EquipmentScene>();
    EquipmentScene();

    void findAndShowEquipment(int part, int power);
    void findAndShowNextLevelEquipment(int part, int power);
    void findAndShowGems();
    void setNextLevelEquipmenVisible(bool shown);
    void setGemSingleDisplay();
    void showVisible(const char* const* names, bool shown);
    void showGemPageCount();
    void showSuccess(const std::string& key);
    void send(const char* method, engine::SEL_HttpResponse selector);

    ItemTips* m_itemTips;
    engine::Node* m_gemTips;
    engine::Node* m_gemReplace;
    // The bound nodes by layout name, one reference each.
    std::map<std::string, engine::Node*> m_bound;
    int m_selectItem;
    int m_page;
    bool m_hasNextPower;
};

typedef layoutbound::Loader<EquipmentScene, engine::LayerLoader> EquipmentSceneLoader;

#endif
