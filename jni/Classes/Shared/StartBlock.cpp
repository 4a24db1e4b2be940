/*
 * Passes the block id to SceneBlock and leaves active empty.
 */
#include "StartBlock.h"

StartBlock::StartBlock(int id)
    : SceneBlock(id)
{
}

void StartBlock::active(Role*, EventOperator*)
{
}
