#ifndef GAME_TESTS_SUPPORT_FRAMEBYTES_H
#define GAME_TESTS_SUPPORT_FRAMEBYTES_H

#include "GameEvent.h"

#include <string>
#include <vector>

namespace testsupport
{

typedef std::vector<unsigned char> Bytes;

// The frame of an event, as the frame writer puts it on a stream.
Bytes frameBytes(const GameEventPtr& e);

// Reads one frame from the given bytes; *left gets what the reader left unread.
GameEventPtr readFrame(const Bytes& bytes, int* left = NULL);

// Little-endian builders for hand-made frames.
void putShort(Bytes& b, unsigned short v);
void putInt(Bytes& b, int v);
void putString(Bytes& b, const std::string& s);

std::string hex(const Bytes& b);

// A frame's header by hand: the id twice, then the player id.
Bytes frameHeader(unsigned short id, int playerId);

// A Battle record whose first team is a Battle, and so on, depth times
// (about 24 bytes a level): each battle's id, creator and first team, then,
// from the innermost out, its second team (absent) and mode.
Bytes nestedBattles(int depth);

} // namespace testsupport

#endif
