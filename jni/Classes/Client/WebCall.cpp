/*
 * Builds service addresses, sends HTTP requests and turns the answers into values the game can
 * use. A request goes out through get or post, and its answer comes back to the target's selector.
 * There answerArrived has to come first, since the body readers do not check for a null response;
 * parsing and the field readers follow. The number and address checks work on plain text and
 * report bad input through their return value instead of throwing.
 */
#include "WebCall.h"

#include "ClientLogic.h"
#include "CommonUI/MessageBox2.h"
#include "GameRes.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpForm.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/nodes/Node.h"

#include <cctype>
#include <climits>
#include <tinyxml.h>

namespace
{
const char* const kHttp = "http://";
const char* const kHttps = "https://";
const int kDecimal = 10;
const long kMaxPort = 65535;
const int kIpv4Parts = 4;
const int kMaxIpv4Part = 255;

void send(const std::string& url, engine::HttpRequest::Type type, const std::string& body,
          const std::string& tag, engine::Object* target, engine::SEL_HttpResponse selector)
{
    engine::HttpRequest* request = new engine::HttpRequest;
    request->setUrl(url);
    request->setRequestType(type);
    // A body is set for POST alone; get passes an empty one that goes unused.
    if (type == engine::HttpRequest::kHttpPost)
    {
        request->setRequestData(body);
    }
    request->setTag(tag);
    request->setResponseCallback(target, selector);
    engine::HttpClient::getInstance().send(request);
    // Gives up the reference that came with new, so the request must not be touched here
    // afterwards.
    request->release();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    // The cast matters: isspace is undefined for negative values, which a plain char above 0x7f
    // can have.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Decimal digits from text[at] on, saturating at the int range; at is left
// after the last digit. False when there is no digit.
bool readDigits(const std::string& text, std::size_t& at, bool negative, int& value)
{
    const std::size_t start = at;
    long long v = 0;
    // The negative range reaches one further, to 2147483648. Widening before the negation avoids
    // overflowing int.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    while (at < text.size() && isDigit(text[at]))
    {
        // Once v has reached the limit, further digits are skipped but still consumed, so the
        // caller finds at behind the whole number. Below the limit, v * 10 + 9 fits easily in a
        // long long.
        if (v < limit)
        {
            v = v * kDecimal + (text[at] - '0');
            if (v > limit)
            {
                v = limit;
            }
        }
        ++at;
    }
    if (at == start)
    {
        return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

// An optional sign and digits from text[at] on.
bool readSigned(const std::string& text, std::size_t& at, int& value)
{
    // One sign at most is taken, so "+-5" fails in readDigits. After a failure at may already
    // stand behind the sign.
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    return readDigits(text, at, negative, value);
}

bool isLabelChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

bool isIpv4(const std::string& host)
{
    int parts = 0;
    std::size_t at = 0;
    // The <= lets a trailing dot produce one more, empty part, which is then refused; an empty
    // host fails the same way.
    while (at <= host.size())
    {
        std::size_t dot = host.find('.', at);
        std::string part = host.substr(at, dot == std::string::npos ? dot : dot - at);
        // The limit of three characters also keeps the number small enough for stoi, which would
        // throw on an overflow.
        if (part.empty() || part.size() > 3)
        {
            return false;
        }
        for (char c : part)
        {
            if (!isDigit(c))
            {
                return false;
            }
        }
        if (std::stoi(part) > kMaxIpv4Part)
        {
            return false;
        }
        ++parts;
        if (dot == std::string::npos)
        {
            break;
        }
        at = dot + 1;
    }
    return parts == kIpv4Parts;
}

bool isHostName(const std::string& host)
{
    std::size_t at = 0;
    // Walks the labels between dots as isIpv4 does, so empty labels, as in "a..b" or "a.", are
    // refused. A single label without a dot passes.
    while (at <= host.size())
    {
        std::size_t dot = host.find('.', at);
        std::string label = host.substr(at, dot == std::string::npos ? dot : dot - at);
        if (label.empty() || label.front() == '-' || label.back() == '-')
        {
            return false;
        }
        for (char c : label)
        {
            if (!isLabelChar(c))
            {
                return false;
            }
        }
        if (dot == std::string::npos)
        {
            break;
        }
        at = dot + 1;
    }
    return true;
}

bool isPort(const std::string& port)
{
    // Five digits at most keep stol from overflowing. The range test then refuses 0 and values
    // such as 70000.
    if (port.empty() || port.size() > 5)
    {
        return false;
    }
    for (char c : port)
    {
        if (!isDigit(c))
        {
            return false;
        }
    }
    const long value = std::stol(port);
    return value > 0 && value <= kMaxPort;
}

bool isPathChar(char c)
{
    // Characters such as '?', '#', '%' and ':' are missing, so a path with a query, a fragment or
    // escapes is refused.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' ||
           c == '~' || c == '/';
}

// Only text is lowered, so prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    static_cast<unsigned char>(prefix[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

const char* const WebCall::ENTRANCE_SERVICE = "magic_entrance.asmx";
const char* const WebCall::GAME_SERVICE = "magic.asmx";

std::string WebCall::serviceUrl(const std::string& host, const char* service, const char* method)
{
    // The host goes in without a scheme and without a closing slash, as both are added here.
    return std::string(kHttp) + host + "/" + service + "/" + method;
}

std::string WebCall::gameUrl(const char* method)
{
    return serviceUrl(ClientLogic::s_myDomain, GAME_SERVICE, method);
}

std::string WebCall::dataUrl(const std::string& name)
{
    return std::string(kHttp) + ClientLogic::s_myDomain + "/data/" + name;
}

void WebCall::get(const std::string& url, engine::Object* target, engine::SEL_HttpResponse selector,
                  const std::string& tag)
{
    send(url, engine::HttpRequest::kHttpGet, std::string(), tag, target, selector);
}

void WebCall::post(const std::string& url, const engine::HttpForm& form, engine::Object* target,
                   engine::SEL_HttpResponse selector)
{
    send(url, engine::HttpRequest::kHttpPost, form.str(), std::string(), target, selector);
}

// True means a response exists and succeeded, so its body may be read. The response is not
// changed, only logged.
bool WebCall::answerArrived(engine::HttpResponse* response)
{
    if (response == nullptr)
    {
        return false;
    }
    const std::string& tag = response->getHttpRequest()->getTag();
    if (!tag.empty())
    {
        engine::logInfo("%s completed", tag.c_str());
    }
    engine::logInfo("response code: %ld", response->getResponseCode());
    if (!response->isSucceed())
    {
        engine::logWarning("response failed");
        engine::logWarning("error buffer: %s", response->getErrorBuffer().c_str());
        return false;
    }
    return true;
}

std::string WebCall::bodyText(engine::HttpResponse* response)
{
    const std::vector<char>& data = response->getResponseData();
    // Built from the byte range because the data carries no promise of a closing zero.
    return std::string(data.begin(), data.end());
}

bool WebCall::parseAnswer(engine::HttpResponse* response, TiXmlDocument& doc)
{
    return parseText(bodyText(response), doc);
}

bool WebCall::parseText(const std::string& text, TiXmlDocument& doc)
{
    // Bytes as they are: TinyXML's UTF-8 mode reads past the end of a text
    // that ends inside a multi-byte character.
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    // Text can parse without an error and still hold no element, so the root is checked too;
    // callers may then use it without a null test.
    return !doc.Error() && doc.RootElement() != nullptr;
}

bool WebCall::singleValue(const TiXmlDocument& doc, std::string& text)
{
    const TiXmlElement* root = doc.RootElement();
    if (root == nullptr)
    {
        return false;
    }
    const TiXmlNode* first = root->FirstChild();
    // The root's first child must itself be text: a root holding "5" gives "5", while an empty
    // root or one starting with an element fails and leaves text as it was.
    if (first == nullptr || first->ToText() == nullptr)
    {
        return false;
    }
    text = first->ValueStr();
    return true;
}

// A missing parent, a missing element and an element without leading text all give an empty
// string, so callers cannot tell them apart.
std::string WebCall::elementText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* e = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = e ? e->GetText() : nullptr;
    return text ? text : "";
}

TiXmlElement* WebCall::findElement(TiXmlElement* root, const char* name)
{
    // Tests the root itself before its children, so the search runs depth first in document order
    // and the first match wins. A null root comes back as null. The result still belongs to its
    // document.
    if (root == nullptr || root->ValueStr() == name)
    {
        return root;
    }
    for (TiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (TiXmlElement* found = findElement(child, name))
        {
            return found;
        }
    }
    return nullptr;
}

// The whole text must be one number, with spaces allowed around it: " 12 " gives 12, while "12a"
// and "" fail. On failure code keeps its old value, so a caller's default survives.
bool WebCall::readCode(const std::string& text, int& code)
{
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
    {
        ++at;
    }
    int value = 0;
    if (!readSigned(text, at, value))
    {
        return false;
    }
    while (at < text.size() && isSpace(text[at]))
    {
        ++at;
    }
    if (at != text.size())
    {
        return false;
    }
    code = value;
    return true;
}

bool WebCall::readField(const TiXmlElement* parent, const char* name, int& value)
{
    // An absent field reads as empty text, so it fails just like a malformed one and value stays
    // unchanged.
    return readCode(elementText(parent, name), value);
}

// The lenient counterpart of readCode: what follows the digits is ignored, so "12a" gives 12. Text
// without a leading number gives 0, which looks the same as a real 0.
int WebCall::readNumber(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
    {
        ++at;
    }
    int value = 0;
    return readSigned(text, at, value) ? value : 0;
}

bool WebCall::onStage(const engine::Node* node)
{
    return node != nullptr && node->isRunning();
}

void WebCall::showResult(const std::string& key, engine::Node* node)
{
    // An answer can arrive after its node has left the stage; the message is then dropped.
    if (!onStage(node))
    {
        return;
    }
    MessageBox2::onSetMessage(GameRes::resGetUIMessage(key).c_str(), node, true, std::string());
}

// Accepts a host with an optional port and path but no scheme, such as "name:8080/dir".
bool WebCall::isServiceHost(const std::string& text)
{
    const std::size_t slash = text.find('/');
    // Without a slash the position is npos, and substr then takes the whole text; the colon below
    // works the same way.
    const std::string authority = text.substr(0, slash);
    if (slash != std::string::npos)
    {
        for (std::size_t i = slash; i < text.size(); ++i)
        {
            if (!isPathChar(text[i]))
            {
                return false;
            }
        }
    }
    const std::size_t colon = authority.find(':');
    const std::string host = authority.substr(0, colon);
    // Everything behind the first colon must be the port, so a second colon fails the digit test.
    if (colon != std::string::npos && !isPort(authority.substr(colon + 1)))
    {
        return false;
    }
    if (host.empty())
    {
        return false;
    }
    bool numeric = true;
    for (char c : host)
    {
        if (!isDigit(c) && c != '.')
        {
            numeric = false;
        }
    }
    // A host of digits and dots alone must be a full IPv4 address. Otherwise "1.2.3" would pass as
    // a host name, since its labels are well formed.
    return numeric ? isIpv4(host) : isHostName(host);
}

bool WebCall::isWebLink(const std::string& text)
{
    std::size_t start = 0;
    if (startsWithNoCase(text, kHttps))
    {
        start = std::string(kHttps).size();
    }
    else if (startsWithNoCase(text, kHttp))
    {
        start = std::string(kHttp).size();
    }
    else
    {
        return false;
    }
    // Something must follow the scheme, and a slash there would mean an empty host.
    if (start >= text.size() || text[start] == '/')
    {
        return false;
    }
    for (char c : text)
    {
        // Unsigned, so bytes above 0x7f, as in UTF-8 text, do not turn negative and count as
        // control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f || c == '\\')
        {
            return false;
        }
    }
    return true;
}
