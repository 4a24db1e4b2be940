#include "ColorAdvice.h"

void ColorAdvice::addPriority(emBejeweledColour colour, int priority)
{
    m_colourPriority[colour] += priority;
}
