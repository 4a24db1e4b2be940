#ifndef GAME_EVENT_BATTLEMODE_H
#define GAME_EVENT_BATTLEMODE_H

// How a battle is set up; travels as an int in REQ_CreateBattle.
enum BattleMode
{
    BattleMode_Monster = 0,    // against a monster built from role data, played by the computer
    BattleMode_Player = 1,     // between two players; the second joins at random
    BattleMode_StoredRole = 2, // against a stored role carried in the request
};

#endif
