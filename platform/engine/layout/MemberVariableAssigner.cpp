/*
 * Turns the source position passed on by LAYOUT_BIND_MEMBER into one line of text, cut at 1023
 * characters, for a message box.
 */
#include "engine/layout/MemberVariableAssigner.h"

#include "engine/app/Platform.h"

#include <cstdio>
#include <string>

namespace engine
{

void reportBindingFailure(const char* file, const char* function, int line)
{
    char text[1024];
    std::snprintf(text, sizeof text, "%s function:%s line:%d", file, function, line);
    messageBox(text, "Assert error");
}

} // namespace engine
