#ifndef GAME_CLIENT_REWARDVIEWNOTIFY_H
#define GAME_CLIENT_REWARDVIEWNOTIFY_H

class RewardView;

// The opener of the battle-result popup: told when the popup closes.
class RewardViewNotify
{
public:
    virtual void onRewardViewClosed(RewardView* view) = 0;

protected:
    ~RewardViewNotify() = default;
};

#endif
