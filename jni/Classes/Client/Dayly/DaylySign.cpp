#include "Dayly/DaylySign.h"

DaylySign* DaylySign::create()
{
    return layoutbound::create<DaylySign>();
}
