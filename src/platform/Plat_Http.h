// One HTTPS exchange in place of WinINet's: a GET or a POST through libcurl, with the peer's
// certificate and host name always verified. The CA bundle is the system's; SSL_CERT_FILE and
// SSL_CERT_DIR, when set, are handed to libcurl here (Debian's libcurl does not read them).
// Only https:// addresses are taken. Redirects are not followed. The caller chooses the proxy:
// an empty one means a direct connection whatever the environment says.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct TPlatHttpRequest
{
    std::string url;                    // https://host[:port]/path
    std::string proxy;                  // empty: direct
    bool post = false;
    std::vector<std::string> headers;   // "Name: value"
    std::string body;                   // the POST body
    long long maxBytes = 0;             // the most reply body taken; 0: no cap
    long maxSeconds = 0;                // the whole exchange's time limit; 0: none (stalls still end it)
};

struct TPlatHttpResult
{
    bool answered = false;              // a whole reply with a status line came back
    bool sinkFailed = false;            // the sink refused a block (the exchange was cut)
    bool tooLarge = false;              // the reply passed maxBytes (cut there)
    bool tooSlow = false;               // the exchange passed maxSeconds (cut there)
    long status = 0;                    // HTTP status of the reply
    long long bytes = 0;                // bytes of reply body handed to the sink
    std::string error;                  // why the exchange failed, for the log
};

// Takes each block of the reply body as it arrives; false stops the exchange.
typedef std::function<bool(const char* data, size_t size)> TPlatHttpSink;

// Performs the exchange. True when a reply came back whole (any status); the status is then in
// `result`. False on a refused address, a connection, TLS or transfer failure, a sink that
// refused a block, a reply larger than the request's cap or an exchange longer than its time
// limit; `result.error` says which.
bool PLAT_HttpPerform(const TPlatHttpRequest& request, const TPlatHttpSink& sink, TPlatHttpResult& result);

// The address begins with https:// and names a host; no blanks or control characters.
bool PLAT_IsHttpsUrl(const char* url);
