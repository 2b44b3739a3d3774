// HTTPS exchanges over libcurl (see Plat_Http.h).
#include "platform/Plat_Http.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <mutex>

namespace
{
std::once_flag s_CurlInit;

struct TSinkState
{
    const TPlatHttpSink* sink;
    TPlatHttpResult* result;
};

size_t WriteBlock(char* data, size_t size, size_t count, void* user)
{
    TSinkState* state = static_cast<TSinkState*>(user);
    const size_t n = size * count;
    if (n == 0)
        return 0;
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
    std::call_once(s_CurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl)
    {
        result.error = "the transfer library could not start";
        return false;
    }
    char errorText[CURL_ERROR_SIZE] = "";
    TSinkState state{&sink, &result};
    curl_slist* headers = nullptr;
    for (const std::string& h : request.headers)
        headers = curl_slist_append(headers, h.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Korvane RC");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* file = EnvValue("SSL_CERT_FILE"))
        curl_easy_setopt(curl, CURLOPT_CAINFO, file);
    if (const char* dir = EnvValue("SSL_CERT_DIR"))
        curl_easy_setopt(curl, CURLOPT_CAPATH, dir);
    // An empty proxy switches off every proxy, the environment's included.
    curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy.c_str());
    // A server that stops answering ends the exchange instead of holding the child for ever.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBlock);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.post)
    {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)request.body.size());
    }
    else
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    if (code == CURLE_OK)
        result.answered = true;
    else if (result.sinkFailed)
        result.error = "the received data could not be stored";
    else
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result.answered;
}
