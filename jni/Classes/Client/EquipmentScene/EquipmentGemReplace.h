/*
 * Declares a sprite that is at once its own layout target, touch delegate and receiver of the web
 * answer. Load builds it from the layout, and onAssignMember binds the node pointers. The caller
 * then adds it to the EquipmentScene and fills it with setEquipmentGemReplace, which stores the
 * ids that onReplace posts later.
 */
#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMREPLACE_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMREPLACE_H

#include "CommonUI/LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class HttpResponse;
class Label;
} // namespace engine

// The gem-replace box ("ccb/EquipmentGemReplace.ccbi"): a bag gem against
// the gem worn in the slot it fits, each with its effects, and the button
// that sets the bag gem into that slot through the equipment service. Any
// touch that begins outside its buttons closes it.
class EquipmentGemReplace : public engine::Sprite,
                            public engine::SelectorResolver,
                            public engine::MemberVariableAssigner,
                            public engine::NodeLoaderListener,
                            public engine::TouchDelegate
{
public:
    static const char* const LAYOUT;
    static const char* const DONE_SOUND;

    static EquipmentGemReplace* create();
    // Registers its loader, then reads its layout.
    static EquipmentGemReplace* Load();

    ~EquipmentGemReplace() override;

    void onEnter() override;
    void onExit() override;

    // Call it after addChild, since the worn gem is found through getParent(). The slot follows
    // from the gem's rank; the part is only stored, to be sent with the swap.
    void setEquipmentGemReplace(int gemId, int part);
    // Switches the worn gem's side; the bag gem's side is not affected.
    void setEquipmentGemReplaceVisible(bool shown);
    void onEquipmentGemReplaceClosed();
    int getGemId() const { return m_gemId; }
    int getPart() const { return m_part; }
    int getSlot() const { return m_slot; }

    // Control selectors.
    void onReplace(engine::Object* sender, unsigned int event);
    void onResetGem(engine::Object* sender, unsigned int event);
    // Changes the hero by the part, slot and gem in the answer, not by the stored members.
    void onReplaceResult(engine::Node* node, engine::HttpResponse* response);

    // Closes the box and returns false, so the touch is not claimed.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getIconFrame() const { return m_iconFrame; }
    engine::Label* getIntro() const { return m_intro; }
    engine::Sprite* getIconTo() const { return m_iconTo; }
    engine::Sprite* getIconFrameTo() const { return m_iconFrameTo; }
    engine::Label* getIntroTo() const { return m_introTo; }

private:
    // The constructor is private, so create() goes through this factory.
    friend EquipmentGemReplace* layoutbound::create<EquipmentGemReplace>();
    EquipmentGemReplace();

    // The gem now in the slot; null until the layout is bound.
    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_intro;
    // The bag gem to put in; null until the layout is bound.
    engine::Sprite* m_iconTo;
    engine::Sprite* m_iconFrameTo;
    engine::Label* m_introTo;
    int m_gemId;
    // -1 until the box is filled.
    int m_part;
    // Counted from 1, taken from the gem's rank; 0 means no slot.
    int m_slot;
};

typedef layoutbound::Loader<EquipmentGemReplace, engine::SpriteLoader> EquipmentGemReplaceLoader;

#endif
