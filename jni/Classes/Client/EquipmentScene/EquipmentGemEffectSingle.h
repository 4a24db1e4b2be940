/*
 * Declares a row that is built from a layout and filled with one call. Load gives a row with its
 * layout, while create alone gives a bare one whose label pointers are still null, so
 * setEquipmentGemEffectSingle belongs after Load. EquipmentGemEffectView makes one for each effect
 * total it can show and stacks them as its children.
 */
#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMEFFECTSINGLE_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMEFFECTSINGLE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

#include <string>

namespace engine
{
class Label;
}

// One row of the gem effects list ("ccb/EquipmentGemEffectSingle.ccbi"):
// the level reached, its description, the summed value and the value at
// which the next level begins.
class EquipmentGemEffectSingle : public engine::Sprite,
                                 public engine::SelectorResolver,
                                 public engine::MemberVariableAssigner,
                                 public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static EquipmentGemEffectSingle* create();
    static EquipmentGemEffectSingle* Load();

    ~EquipmentGemEffectSingle() override;

    // Empty texts keep the layout's; a next of 0 shows "MAX".
    void setEquipmentGemEffectSingle(const std::string& name, const std::string& description,
                                     int value, int next);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    // Called while the layout is read; a false answer means that the name is none of the row's
    // labels.
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // These getters return null as long as the layout has not bound the label.
    engine::Label* getName() const { return m_name; }
    engine::Label* getDescription() const { return m_description; }
    engine::Label* getValue() const { return m_value; }
    engine::Label* getNext() const { return m_next; }

private:
    // The constructor is private, so this lets the shared factory build a row and keeps other code
    // from constructing one directly.
    friend EquipmentGemEffectSingle* layoutbound::create<EquipmentGemEffectSingle>();
    EquipmentGemEffectSingle();

    // Null until onAssignMember binds them, and given up through layoutbound::unbind in the
    // destructor.
    engine::Label* m_name;
    engine::Label* m_description;
    engine::Label* m_value;
    engine::Label* m_next;
};

typedef layoutbound::Loader<EquipmentGemEffectSingle, engine::SpriteLoader>
    EquipmentGemEffectSingleLoader;

#endif
