#ifndef GAME_CLIENT_PVPSCENE_PVPRANKINGITEM_H
#define GAME_CLIENT_PVPSCENE_PVPRANKINGITEM_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

#include <string>

class PvPScene;

namespace engine
{
class ControlButton;
class HttpResponse;
class Label;
} // namespace engine

// One ranked player on the rankings screen: rank, name, points and level,
// and the button that challenges the player's stored data offline. The row
// stands on the rankings layer.
class PvPRankingItem : public engine::Sprite,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner,
                       public engine::NodeLoaderListener
{
public:
    static const char* const TOP_FRAME; // "n_mingci_%d.png", ranks 1 to 3
    static const char* const OWN_BACK;  // the player's own row
    static const char* const OTHER_BACK;
    static constexpr int TOP_RANKS = 3;

    static PvPRankingItem* create();

    ~PvPRankingItem() override;

    // The rank's number, with the picture of the first three.
    void SetRanking(int rank);
    // The player's own row cannot be challenged.
    void ResetType();
    // Name, points and level as the answer wrote them.
    void setPlayer(const std::string& uid, const std::string& name, const std::string& points,
                   const std::string& level);

    // Selector "onChallenge": asks for the ranked player's stored data, or
    // says that no challenge is left.
    void onChallenge(engine::Object* sender, unsigned int event);
    // The stored player's data start a battle against it on the in-process
    // server, played by the computer.
    void onChallengeResult(engine::Node* node, engine::HttpResponse* response);

    const std::string& getUid() const { return m_uid; }
    int getRank() const { return m_rank; }
    engine::Label* getRankNum() const { return m_rankNum; }
    engine::Label* getUserName() const { return m_userName; }
    engine::Label* getPoint() const { return m_point; }
    engine::Label* getUserLv() const { return m_userLv; }
    engine::ControlButton* getChallengeButton() const { return m_btnChallenge; }
    engine::Sprite* getBack() const { return m_back; }
    engine::Sprite* getNormal() const { return m_normal; }
    engine::Sprite* getTop() const { return m_top; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend PvPRankingItem* layoutbound::create<PvPRankingItem>();
    PvPRankingItem();

    PvPScene* rankings() const;
    void showNoChallengeLeft(PvPScene* layer) const;

    std::string m_uid;
    int m_rank;
    engine::Label* m_rankNum;
    engine::Label* m_userName;
    engine::Label* m_point;
    engine::Label* m_userLv;
    engine::ControlButton* m_btnChallenge;
    engine::Sprite* m_back;
    engine::Sprite* m_normal;
    engine::Sprite* m_top;
};

typedef layoutbound::Loader<PvPRankingItem, engine::SpriteLoader> PvPRankingItemLoader;

#endif
