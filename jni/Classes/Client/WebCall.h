#ifndef GAME_CLIENT_WEBCALL_H
#define GAME_CLIENT_WEBCALL_H

#include "engine/base/Object.h"
#include "engine/http/HttpRequest.h"

#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace engine
{
class HttpForm;
class HttpResponse;
class Node;
} // namespace engine

// The one convention of every web call of the client. A request goes
// through the engine's HTTP client to "http://<host>/<service>/<method>"
// (GET without a body, POST with a form in the caller's field order), and
// carries no tag unless it is a data download. Its answer callback starts
// with answerArrived() and reads the body in one of three shapes: a single
// value (the root's text), named elements of the root, or a document
// embedded in an element's text.
class WebCall
{
public:
    static const char* const ENTRANCE_SERVICE; // "magic_entrance.asmx"
    static const char* const GAME_SERVICE;     // "magic.asmx"

    // "http://<host>/<service>/<method>".
    static std::string serviceUrl(const std::string& host, const char* service, const char* method);
    // A method of the game service, on the host the entrance named.
    static std::string gameUrl(const char* method);
    // "http://<game service host>/data/<name>".
    static std::string dataUrl(const std::string& name);

    // Sends the request; the HTTP client keeps the target until its answer
    // has been delivered.
    static void get(const std::string& url, engine::Object* target,
                    engine::SEL_HttpResponse selector, const std::string& tag = std::string());
    static void post(const std::string& url, const engine::HttpForm& form, engine::Object* target,
                     engine::SEL_HttpResponse selector);

    // The start of every answer: nothing for no answer; logs "%s completed"
    // (tagged requests only) and "response code: %d"; a failed transfer logs
    // "response failed" and "error buffer: %s". True when there is a body
    // to read.
    static bool answerArrived(engine::HttpResponse* response);
    // The body, exactly as many bytes as were received.
    static std::string bodyText(engine::HttpResponse* response);
    // The body as an XML document, bytes as they are; false unless it is a
    // whole document with a root element.
    static bool parseAnswer(engine::HttpResponse* response, TiXmlDocument& doc);
    static bool parseText(const std::string& text, TiXmlDocument& doc);
    // The text of the root element (its first child node); false when the
    // root holds no text.
    static bool singleValue(const TiXmlDocument& doc, std::string& text);
    // The text of the first child element of that name; empty when missing.
    static std::string elementText(const TiXmlElement* parent, const char* name);
    // The first element of that name in document order, from root (itself
    // included); null when there is none or no root.
    static TiXmlElement* findElement(TiXmlElement* root, const char* name);

    // A result code: the whole text is one decimal integer (optional sign,
    // white space around it). Anything else is no code. Out-of-range values
    // saturate.
    static bool readCode(const std::string& text, int& code);
    // The code of the first child element of that name into value; false,
    // and value as it was, when the element is missing or holds no code.
    static bool readField(const TiXmlElement* parent, const char* name, int& value);
    // Any other number: the leading decimal integer, 0 when there is none;
    // out-of-range values saturate.
    static int readNumber(const std::string& text);

    // The node is on the running stage. An answer that comes after its
    // screen has left still updates the session's records but no node, and
    // opens nothing over whatever screen is up now.
    static bool onStage(const engine::Node* node);
    // The interface text of key in a one-button message box over node;
    // nothing when node is not on stage.
    static void showResult(const std::string& key, engine::Node* node);

    // A host of the game service as the entrance names it: a host name or
    // an IPv4 address, an optional port and an optional path prefix of
    // plain path characters, and nothing else.
    static bool isServiceHost(const std::string& text);
    // An http or https URL with a host and no white space or control
    // characters.
    static bool isWebLink(const std::string& text);

private:
    WebCall() = delete;
};

#endif
