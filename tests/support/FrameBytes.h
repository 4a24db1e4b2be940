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

} // namespace testsupport

#endif
