#ifndef GAME_CLIENT_CARDMENU_CARDINFO_H
#define GAME_CLIENT_CARDMENU_CARDINFO_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

class CreatureCard;

namespace engine
{
class CallFunc;
class ControlButton;
class Label;
} // namespace engine

// The card detail popup ("ccb/CardInfo.ccbi"): the creature of a card
// widget, with an OK button that runs the opener's action. Its owner loads
// it once, keeps it hidden and shows it with _onShow.
class CardInfo : public engine::Layer,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static CardInfo* create();
    static CardInfo* Load();

    // Fills the popup from the card and shows it. OK takes the caption's
    // interface text and the action only when the text is not empty and an
    // action is given; otherwise the popup has no OK. No card: nothing.
    static void _onShow(engine::Node* parent, CardInfo* popup, CreatureCard* card,
                        engine::CallFunc* action, const std::string& captionKey);

    ~CardInfo() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Selector "onOK": runs the action on the parent, then hides.
    void onOK(engine::Object* sender, unsigned int event);

    void SetShowType(int type) { m_showType = type; }
    int getShowType() const { return m_showType; }
    CreatureCard* getCard() const { return m_card; }
    engine::CallFunc* getAction() const { return m_action; }
    engine::ControlButton* getBtnOk() const { return m_btnOk; }
    engine::Label* getTopNameLB() const { return m_topNameLB; }

private:
    friend CardInfo* layoutbound::create<CardInfo>();
    CardInfo();
    void setAction(engine::CallFunc* action);

    engine::ControlButton* m_btnOk;
    engine::Label* m_topNameLB;
    int m_showType;
    // The card shown; the owner keeps it alive while the popup shows it.
    CreatureCard* m_card;
    // One reference held.
    engine::CallFunc* m_action;
};

typedef layoutbound::Loader<CardInfo, engine::LayerLoader> CardInfoLoader;

#endif
