/*
 * Stores what HttpClient::send() later copies out of a request.
 */
#include "engine/http/HttpRequest.h"

namespace engine
{

HttpRequest::HttpRequest()
    : m_type(kHttpGet)
    , m_target(nullptr)
    , m_selector(nullptr)
{
}

void HttpRequest::setRequestData(const char* data, std::size_t length)
{
    m_data.assign(data, length);
}

// The target is not retained here, so it must stay alive until send() retains it.
void HttpRequest::setResponseCallback(Object* target, SEL_HttpResponse selector)
{
    m_target = target;
    m_selector = selector;
}

} // namespace engine
