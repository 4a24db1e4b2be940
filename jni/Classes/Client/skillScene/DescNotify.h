#ifndef GAME_CLIENT_SKILLSCENE_DESCNOTIFY_H
#define GAME_CLIENT_SKILLSCENE_DESCNOTIFY_H

// The owner of a skill popup: told of its two buttons; it removes the popup.
class DescNotify
{
public:
    virtual void onDescClosed() = 0;
    // The skill id and the operation the popup was opened with.
    virtual void onDescOk(int skillId, int operation) = 0;

protected:
    ~DescNotify() = default;
};

#endif
