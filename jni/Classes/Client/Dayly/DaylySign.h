#ifndef GAME_CLIENT_DAYLY_DAYLYSIGN_H
#define GAME_CLIENT_DAYLY_DAYLYSIGN_H

#include "CommonUI/LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace engine
{
class ControlButton;
}

class DaylyData_Sign;
class DaylySignIcon;
class MainScene;

// The daily sign-in page ("ccb/DaylySign.ccbi"), which the hub shows as its
// open daily page: one icon per calendar day with its reward, the signed
// days stamped, and the sign button. It takes every touch but its buttons'.
class DaylySign : public engine::Sprite,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener,
                  public engine::TouchDelegate
{
public:
    static const char* const LAYOUT;
    static constexpr int DAYS_PER_ROW = 6;
    static constexpr int ICON_STEP = 60;
    static constexpr int FIRST_X = -13;
    static constexpr int FIRST_Y = 175;
    static const float ICON_SCALE;
    // The stamp of a day just signed shrinks from STAMP_FROM to STAMP_TO.
    static const float STAMP_FROM;
    static const float STAMP_TO;
    static const float STAMP_SECONDS;

    static DaylySign* create();
    // Registers the day icon's loader and reads the layout.
    static DaylySign* Load();

    ~DaylySign() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // One icon per sign-in reward.
    void LoadReward();
    // Stamps the signed days and disables signing at the day's limit.
    void Refresh();
    // Below the day's limit, asks the manager to sign on the hub.
    void onSign(engine::Object* sender, unsigned int event);
    // Asks the owner to close the page.
    void onBack(engine::Object* sender, unsigned int event);
    // The sign-in went through: the next day is stamped.
    void onSignRecord();

    // The hub that shows the page; not retained.
    void setOwner(MainScene* owner) { m_owner = owner; }
    MainScene* getOwner() const { return m_owner; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    const std::vector<DaylySignIcon*>& getIcons() const { return m_icons; }
    engine::ControlButton* getSignButton() const { return m_btnSign; }
    engine::ControlButton* getBackButton() const { return m_btnBack; }

private:
    friend DaylySign* layoutbound::create<DaylySign>();
    DaylySign();

    // The sign-in record, or empty when the list has none.
    static boost::shared_ptr<DaylyData_Sign> signRecord();
    // Whether the day's sign-ins are used up; true without a record.
    static bool usedUp();

    MainScene* m_owner;
    std::vector<DaylySignIcon*> m_icons;
    engine::ControlButton* m_btnSign;
    engine::ControlButton* m_btnBack;
};

typedef layoutbound::Loader<DaylySign, engine::SpriteLoader> DaylySignLoader;

#endif
