/*
 * Carries the outcome of a transfer and keeps its request alive for as long as the answer exists.
 */
#include "engine/http/HttpResponse.h"

#include "engine/http/HttpRequest.h"

#include <utility>

namespace engine
{

HttpResponse::HttpResponse(HttpRequest* request, bool succeed, long responseCode,
                           const std::string& errorBuffer, std::vector<char> data)
    : m_request(request)
    , m_succeed(succeed)
    , m_responseCode(responseCode)
    , m_errorBuffer(errorBuffer)
    , m_data(std::move(data))
{
    // Balanced by the destructor; a callback that retains the answer can still read its request
    // later.
    if (m_request != nullptr)
    {
        m_request->retain();
    }
}

HttpResponse::~HttpResponse()
{
    if (m_request != nullptr)
    {
        m_request->release();
    }
}

} // namespace engine
