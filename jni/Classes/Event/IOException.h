#ifndef GAME_EVENT_IOEXCEPTION_H
#define GAME_EVENT_IOEXCEPTION_H

#include <exception>
#include <string>

// Thrown when a container count read from a stream is negative or larger than
// the bytes left. It keeps none of its arguments: what() is the standard one.
class IOException : public std::exception
{
public:
    IOException(const std::string& message, const std::string& className,
                const std::string& function, const std::string& file, int line);
};

#endif
