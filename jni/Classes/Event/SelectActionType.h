#ifndef GAME_EVENT_SELECTACTIONTYPE_H
#define GAME_EVENT_SELECTACTIONTYPE_H

// Action of a target selection; travels as an int. The server always sends 1.
typedef int SelectActionType;

#endif
