#ifndef SERVER_COLORADVICE_H
#define SERVER_COLORADVICE_H

#include "CBejeweledTable.h"

#include <boost/shared_ptr.hpp>
#include <map>

// How much the computer opponent wants each stone colour; read by the
// board's best-move search. A larger value means the colour is wanted more;
// an absent colour has no priority.
class ColorAdvice
{
public:
    // Adds to the colour's priority, creating it at 0 first.
    void addPriority(emBejeweledColour colour, int priority);

    std::map<emBejeweledColour, int> m_colourPriority;
};

typedef boost::shared_ptr<ColorAdvice> ColorAdvicePtr;

#endif // SERVER_COLORADVICE_H
