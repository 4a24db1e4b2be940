#pragma once

#include <string>

namespace engine
{

// Builds an application/x-www-form-urlencoded body: fields "name=value"
// joined by "&". Names and values are percent-encoded, so no value can add a
// field or change another one.
class HttpForm
{
public:
    // Every byte except letters, digits and "-._~" becomes "%XX" (upper-case
    // hex); a space becomes "%20".
    static std::string encode(const std::string& value);

    HttpForm& add(const std::string& name, const std::string& value);
    HttpForm& add(const std::string& name, int value);

    const std::string& str() const { return m_body; }

private:
    std::string m_body;
};

} // namespace engine
