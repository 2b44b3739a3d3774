// HTTPS exchanges over libcurl (see Plat_Http.h).
//
// libcurl is opened by the first exchange, not linked: only the program's transfer children
// (-download, -upload) make exchanges, so the simulator itself never maps libcurl and the TLS,
// Kerberos and LDAP libraries below it, nor pays for their relocations at start.
#include "platform/Plat_Http.h"

#include "platform/Plat_Process.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <string>

namespace
{
// The functions used, as (member, libcurl's name). The members have names of their own: the
// library's header makes some of its names macros.
#define KORVANE_CURL_FUNCTIONS(X)            \
    X(globalInit, curl_global_init)          \
    X(easyInit, curl_easy_init)              \
    X(setopt, curl_easy_setopt)              \
    X(perform, curl_easy_perform)            \
    X(getinfo, curl_easy_getinfo)            \
    X(strerror, curl_easy_strerror)          \
    X(cleanup, curl_easy_cleanup)            \
    X(slistAppend, curl_slist_append)        \
    X(slistFreeAll, curl_slist_free_all)

struct TCurlLibrary
{
#define KORVANE_CURL_POINTER(member, name) decltype(&::name) member = nullptr;
    KORVANE_CURL_FUNCTIONS(KORVANE_CURL_POINTER)
#undef KORVANE_CURL_POINTER
    bool loaded = false;
    std::string error;
};

// Opens libcurl (the major version this program was built against) and initialises it, once;
// not loaded, with the reason in its error, when it or one of its functions is missing.
const TCurlLibrary& Curl()
{
    static TCurlLibrary s_Curl;
    static std::once_flag s_Once;
    std::call_once(s_Once, [] {
        const char* const file = "libcurl.so.4";
        void* lib = PLAT_LibOpen(file);
        if (!lib)
        {
            s_Curl.error = std::string("cannot load ") + file + ": " + PLAT_LibError();
            return;
        }
#define KORVANE_CURL_LOAD(member, name)                                                     \
    s_Curl.member = reinterpret_cast<decltype(&::name)>(PLAT_LibSymbol(lib, #name));       \
    if (!s_Curl.member)                                                                     \
    {                                                                                       \
        s_Curl.error = std::string("no function ") + #name + " in " + file;                 \
        return;                                                                             \
    }
        KORVANE_CURL_FUNCTIONS(KORVANE_CURL_LOAD)
#undef KORVANE_CURL_LOAD
        s_Curl.loaded = s_Curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!s_Curl.loaded)
            s_Curl.error = "the transfer library could not start";
    });
    return s_Curl;
}

struct TSinkState
{
    const TPlatHttpSink* sink;
    TPlatHttpResult* result;
    long long maxBytes;
};

size_t WriteBlock(char* data, size_t size, size_t count, void* user)
{
    TSinkState* state = static_cast<TSinkState*>(user);
    const size_t n = size * count;
    if (n == 0)
        return 0;
    if (state->maxBytes > 0 && state->result->bytes + (long long)n > state->maxBytes)
    {
        state->result->tooLarge = true;
        return 0;   // cut at the cap: nothing past it reaches the sink
    }
    if (*state->sink && !(*state->sink)(data, n))
    {
        state->result->sinkFailed = true;
        return 0;   // libcurl ends the exchange with a write error
    }
    state->result->bytes += (long long)n;
    return n;
}

const char* EnvValue(const char* name)
{
    const char* v = getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

bool PLAT_IsHttpsUrl(const char* url)
{
    if (!url || strncasecmp(url, "https://", 8) != 0)
        return false;
    const char* host = url + 8;
    if (!*host || *host == '/' || *host == ':')
        return false;
    for (const unsigned char* p = (const unsigned char*)url; *p; ++p)
        if (*p <= ' ' || *p == 0x7F)
            return false;
    return true;
}

bool PLAT_HttpPerform(const TPlatHttpRequest& request, const TPlatHttpSink& sink, TPlatHttpResult& result)
{
    result = TPlatHttpResult();
    if (!PLAT_IsHttpsUrl(request.url.c_str()))
    {
        result.error = "not an https:// address";
        return false;
    }
    const TCurlLibrary* lib = &Curl();
    if (!lib->loaded)
    {
        result.error = lib->error;
        return false;
    }
    CURL* curl = lib->easyInit();
    if (!curl)
    {
        result.error = "the transfer library could not start";
        return false;
    }
    char errorText[CURL_ERROR_SIZE] = "";
    TSinkState state{&sink, &result, request.maxBytes};
    curl_slist* headers = nullptr;
    for (const std::string& h : request.headers)
        headers = lib->slistAppend(headers, h.c_str());

    lib->setopt(curl, CURLOPT_URL, request.url.c_str());
    lib->setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    lib->setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    lib->setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    lib->setopt(curl, CURLOPT_USERAGENT, "Korvane RC");
    lib->setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* file = EnvValue("SSL_CERT_FILE"))
        lib->setopt(curl, CURLOPT_CAINFO, file);
    if (const char* dir = EnvValue("SSL_CERT_DIR"))
        lib->setopt(curl, CURLOPT_CAPATH, dir);
    // An empty proxy switches off every proxy, the environment's included.
    lib->setopt(curl, CURLOPT_PROXY, request.proxy.c_str());
    // A server that stops answering ends the exchange instead of holding the child for ever.
    lib->setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    lib->setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // A server that trickles keeps the exchange alive past any stall limit: the whole exchange
    // has a limit of its own. A reply announced larger than the cap is refused before its body.
    if (request.maxSeconds > 0)
        lib->setopt(curl, CURLOPT_TIMEOUT, request.maxSeconds);
    if (request.maxBytes > 0)
        lib->setopt(curl, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)request.maxBytes);
    lib->setopt(curl, CURLOPT_WRITEFUNCTION, WriteBlock);
    lib->setopt(curl, CURLOPT_WRITEDATA, &state);
    if (headers)
        lib->setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.post)
    {
        lib->setopt(curl, CURLOPT_POST, 1L);
        lib->setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib->setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)request.body.size());
    }
    else
        lib->setopt(curl, CURLOPT_HTTPGET, 1L);

    const CURLcode code = lib->perform(curl);
    long status = 0;
    lib->getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    double seconds = 0;
    lib->getinfo(curl, CURLINFO_TOTAL_TIME, &seconds);
    if (code == CURLE_FILESIZE_EXCEEDED)
        result.tooLarge = true;
    if (code == CURLE_OPERATION_TIMEDOUT && request.maxSeconds > 0 && seconds >= (double)request.maxSeconds - 0.5)
        result.tooSlow = true;
    if (code == CURLE_OK)
        result.answered = true;
    else if (result.tooLarge)
        result.error = "the reply is larger than the " + std::to_string(request.maxBytes) + " bytes allowed: cut there";
    else if (result.tooSlow)
        result.error = "the transfer took longer than the " + std::to_string(request.maxSeconds) +
                       " s allowed: cut there";
    else if (result.sinkFailed)
        result.error = "the received data could not be stored";
    else
        result.error = errorText[0] ? errorText : lib->strerror(code);
    lib->slistFreeAll(headers);
    lib->cleanup(curl);
    return result.answered;
}
