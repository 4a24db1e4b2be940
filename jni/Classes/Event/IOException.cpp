/*
 * Discards all arguments; catch sites can rely only on the type.
 */
#include "IOException.h"

IOException::IOException(const std::string&, const std::string&, const std::string&,
                         const std::string&, int)
{
}
