#pragma once

#include "engine/base/Object.h"

#include <string>
#include <vector>

namespace engine
{

class HttpRequest;

// The answer to one HttpRequest, made on the game thread when it is
// delivered. It holds a reference to its request.
class HttpResponse : public Object
{
public:
    HttpResponse(HttpRequest* request, bool succeed, long responseCode,
                 const std::string& errorBuffer, std::vector<char> data);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return m_request; }

    // True when the transfer completed and the status is 2xx.
    bool isSucceed() const { return m_succeed; }

    // The HTTP status, 0 when no answer came.
    long getResponseCode() const { return m_responseCode; }

    // What went wrong, empty on success.
    const std::string& getErrorBuffer() const { return m_errorBuffer; }

    // The body bytes as received (also for a failed status).
    const std::vector<char>& getResponseData() const { return m_data; }

private:
    HttpRequest* m_request;
    bool m_succeed;
    long m_responseCode;
    std::string m_errorBuffer;
    std::vector<char> m_data;
};

} // namespace engine
