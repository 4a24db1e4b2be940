#ifndef GAME_SHARED_STARTBLOCK_H
#define GAME_SHARED_STARTBLOCK_H

#include "SceneBlock.h"

// Where a walk begins; arriving on it does nothing.
class StartBlock : public SceneBlock
{
public:
    explicit StartBlock(int id);

    int getType() const override { return 0; }
    void active(Role* role, EventOperator* op) override;
};

#endif
