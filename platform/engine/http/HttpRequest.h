#pragma once

#include "engine/base/Object.h"

#include <cstddef>
#include <string>

namespace engine
{

class HttpResponse;

// Member called with the answer of a request: (node, answer). The node is
// always null; the answer lives until the call returns unless retained.
typedef void (Object::*SEL_HttpResponse)(Node*, HttpResponse*);

// One asynchronous HTTP request. Fill it in, hand it to HttpClient::send()
// and drop your reference; the client keeps the request and its target
// alive until the answer has been delivered.
class HttpRequest : public Object
{
public:
    enum Type
    {
        kHttpGet,
        kHttpPost,
    };

    HttpRequest();

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }

    // The POST body, sent as application/x-www-form-urlencoded (build it with
    // HttpForm). A GET sends no body.
    void setRequestData(const char* data, std::size_t length);
    void setRequestData(const std::string& data) { m_data = data; }
    const std::string& getRequestData() const { return m_data; }

    // A label of the caller's (data downloads carry the file name).
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }

    // The member called with the answer, on the game thread. A null target
    // means nobody is called.
    void setResponseCallback(Object* target, SEL_HttpResponse selector);
    Object* getTarget() const { return m_target; }
    SEL_HttpResponse getSelector() const { return m_selector; }

private:
    std::string m_url;
    Type m_type;
    std::string m_data;
    std::string m_tag;
    Object* m_target;
    SEL_HttpResponse m_selector;
};

} // namespace engine

// Turns a member of a class derived from engine::Object into an answer callback.
#define HTTPRESPONSE_SEL(_f) static_cast<engine::SEL_HttpResponse>(&_f)
