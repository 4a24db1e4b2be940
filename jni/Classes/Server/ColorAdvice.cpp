/*
 * Sums colour priorities in long long, so int addition cannot overflow before saturate.
 */
#include "ColorAdvice.h"

#include "CombatMath.h"

void ColorAdvice::addPriority(emBejeweledColour colour, int priority)
{
    int& total = m_colourPriority[colour];
    total = CombatMath::saturate(static_cast<long long>(total) + priority);
}
