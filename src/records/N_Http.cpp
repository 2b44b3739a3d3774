// N_Http.cpp - downloads and uploads over HTTPS, tried directly and through the proxies.
#include "records/N_Http.h"

#include <cstring>
#include <functional>

#include "core/DirTable.h"
#include "core/Log.h"
#include "core/Str.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Registry.h"

namespace
{
// Moves files over HTTPS: downloads go to disk, uploads go out as a multipart form from memory or
// from a file. Both directions run through HTTP_PerformMultiTry, which repeats one request
// directly and then through the proxies it finds until the transport reports success. Reply bytes
// arrive through the caller's sink, and the caller's restart callback discards what a failed try
// delivered. A finished transfer is not yet a success: the callers judge the HTTP status
// themselves, and an upload also needs the server's confirming text.
THttpTransport s_Transport = nullptr;

const char kInternetSettingsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

bool Transport(const TPlatHttpRequest& request, const TPlatHttpSink& sink, TPlatHttpResult& result)
{
    // A transport set with HTTP_SetTransport replaces the platform call for every request; null
    // restores the platform call.
    return s_Transport ? s_Transport(request, sink, result) : PLAT_HttpPerform(request, sink, result);
}

std::string EnvironmentProxy()
{
    // The first non-empty value wins, HTTPS-specific names before the general ones. A variable
    // that is set but empty is passed over: with https_proxy empty and ALL_PROXY filled, ALL_PROXY
    // is used.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    {
        std::string value;
        if (PLAT_GetEnv(name, value) && !value.empty())
            return value;
    }
    return std::string();
}

// 200 and 204 pass; 304 and 404 do not.
bool IsSuccessStatus(long status) { return status >= 200 && status <= 299; }
}  // namespace

void HTTP_SetTransport(THttpTransport transport) { s_Transport = transport; }

// Returns true at the first way whose transfer completes, without looking at the HTTP status. The
// sink must be ready before the call, because restart runs only ahead of the second and later
// tries. The same result object goes to each try, so after a failure the caller sees what the last
// one left.
bool HTTP_PerformMultiTry(const TPlatHttpRequest& request, const TPlatHttpSink& sink, TPlatHttpResult& result,
                          const std::function<void()>& restart)
{
    // One route to the server: its two log texts, the proxy to use (empty for direct) and whether
    // this machine has that route configured.
    struct TWay
    {
        const char* trying;
        const char* failed;
        std::string proxy;
        bool present;
    };
    std::string registryProxy;
    const bool hasRegistryProxy =
        PLAT_RegRead(PLAT_REG_HKCU, kInternetSettingsKey, "ProxyServer", registryProxy) && !registryProxy.empty();
    const std::string envProxy = EnvironmentProxy();
    const TWay ways[] = {
        {"Trying: InternetOpen(INTERNET_OPEN_TYPE_DIRECT)", "Failed: InternetOpen(INTERNET_OPEN_TYPE_DIRECT)",
         std::string(), true},
        {"Trying: InternetOpen(INTERNET_OPEN_TYPE_PRECONFIG)", "Failed: InternetOpen(INTERNET_OPEN_TYPE_PRECONFIG)",
         envProxy, !envProxy.empty()},
        {"Trying: InternetOpen(INTERNET_OPEN_TYPE_PROXY)", "Failed: InternetOpen(INTERNET_OPEN_TYPE_PRECONFIG, %s)",
         registryProxy, hasRegistryProxy},
    };
    bool first = true;
    for (const TWay& way : ways)
    {
        if (!way.present)
            continue;
        if (!first && restart)
            restart();
        first = false;
        LOGMSG(LOGF_INFO, "INET", "%s", way.trying);
        // A fresh copy for each try, since only the proxy differs. It includes the body, so a
        // large upload is copied again for each way.
        TPlatHttpRequest tried = request;
        tried.proxy = way.proxy;
        if (Transport(tried, sink, result))
            return true;
        LOGMSG(LOGF_INFO, "INET", "InternetOpenUrl failed: %s", result.error.c_str());
        // The proxy is passed for all ways, but only the last format has a %s for it; printf-style
        // formatting ignores a surplus argument.
        LOGMSG(LOGF_INFO, "INET", way.failed, way.proxy.c_str());
        if (result.sinkFailed)
            return false;   // our own side failed: another way would not help
        if (result.tooLarge || result.tooSlow)
            return false;   // cut at a limit: another way brings the same reply
    }
    return false;
}

bool HTTP_DownloadFile(const char* url, const char* destination, long long maxBytes, long maxSeconds)
{
    // Checked before the writer opens, so a refused address leaves the disk untouched.
    if (!PLAT_IsHttpsUrl(url))
    {
        LOGMSG(LOGF_ERROR, "INET", "Refused <%s>: only https:// addresses are downloaded", url ? url : "");
        return false;
    }
    const std::string path = PLAT_NativePath(destination);
    CPlatSafeWriter writer;
    if (!writer.Open(path.c_str()))
    {
        LOGMSG(LOGF_ERROR, "INET", "Failed to open file <%s> for write", destination);
        return false;
    }
    TPlatHttpRequest request;
    request.url = url;
    request.maxBytes = maxBytes;
    request.maxSeconds = maxSeconds;
    TPlatHttpResult result;
    bool reopened = true;
    const TPlatHttpSink sink = [&writer](const char* data, size_t n) { return writer.Write(data, n); };
    // Starts the file over, so that bytes from a broken try do not end up in front of the next
    // one's. The outcome of the reopening is kept to choose the right log text below.
    const auto restart = [&]() {
        writer.Abandon();
        reopened = writer.Open(path.c_str());
    };
    if (!HTTP_PerformMultiTry(request, sink, result, restart))
    {
        LOGMSG(LOGF_ERROR, "INET", reopened ? "InternetOpen_OpenUrl_MultiTry failed: %s"
                                            : "Failed to open file for write: %s",
               result.error.c_str());
        return false;
    }
    // An error page is a complete transfer too and is already in the writer by now; returning
    // before Commit keeps it from becoming the destination file.
    if (!IsSuccessStatus(result.status))
    {
        LOGMSG(LOGF_ERROR, "INET", "Download of <%s> refused by the server: HTTP status %ld", url, result.status);
        return false;   // the writer drops its temporary file
    }
    if (!writer.Commit())
    {
        LOGMSG(LOGF_ERROR, "INET", "Failed to write file <%s>", destination);
        return false;
    }
    LOGMSG(LOGF_INFO, "INET", "Downloaded %lld bytes from <%s> into <%s> (HTTP %ld)", result.bytes, url, destination,
           result.status);
    return true;
}

std::string HTTP_JoinAddress(const char* base, const char* path)
{
    std::string out = base ? base : "";
    // Strips all trailing slashes and inserts none, so the path has to bring its own: "host//" and
    // "/in" give "host/in", but "host/" and "in" give "hostin". Null counts as empty.
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out + (path ? path : "");
}

bool HTTP_IsRemoteNameAllowed(const char* remoteName)
{
    if (!remoteName || !*remoteName)
        return false;
    // The name goes unescaped into a quoted header value, where a quote would end it early and a
    // line break would end the header line. Reading unsigned bytes lets UTF-8 through, as its
    // bytes from 0x80 up would otherwise compare as negative where char is signed. A '/' is
    // accepted.
    for (const unsigned char* p = (const unsigned char*)remoteName; *p; ++p)
        if (*p < ' ' || *p == 0x7F || *p == '"' || *p == '\\')
            return false;
    return true;
}

void HTTP_BuildUploadBody(const char* remoteName, const uint8_t* bytes, size_t count, std::string& out)
{
    static const char kHead[] = "--" HTTP_UPLOAD_BOUNDARY "\r\n";
    // The leading line break belongs to the boundary by the multipart rules, not to the file's
    // content.
    static const char kTail[] = "\r\n--" HTTP_UPLOAD_BOUNDARY "--\r\n";
    out.clear();
    // The two header texts below take 59 + 45 = 104 characters, which the 128 covers, so the
    // appends need no reallocation. remoteName must not be null here.
    out.reserve(sizeof kHead + strlen(remoteName) + count + sizeof kTail + 128);
    out += kHead;
    out += "Content-Disposition: form-data; name=\"userfile\"; filename=\"";
    out += remoteName;
    out += "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    // With no bytes the pointer may be null; the form then carries an empty file.
    if (count)
        out.append((const char*)bytes, count);
    out += kTail;
}

bool HTTP_UploadFile(const char* serverAddress, const char* serverPath, const char* remoteName, const uint8_t* bytes,
                     size_t count)
{
    const std::string url = HTTP_JoinAddress(serverAddress, serverPath);
    if (!PLAT_IsHttpsUrl(url.c_str()))
    {
        LOGMSG(LOGF_ERROR, "INET", "Refused <%s>: only https:// addresses take uploads", url.c_str());
        return false;
    }
    if (!HTTP_IsRemoteNameAllowed(remoteName))
    {
        LOGMSG(LOGF_ERROR, "INET", "Refused remote name <%s>", remoteName ? remoteName : "");
        return false;
    }
    TPlatHttpRequest request;
    request.url = url;
    request.post = true;
    // The body is built with the same boundary macro; the server cannot split the form if the two
    // differ.
    request.headers.push_back("Content-Type: multipart/form-data; boundary=" HTTP_UPLOAD_BOUNDARY);
    request.headers.push_back("Expect:");   // send the body at once, as the form does
    request.maxBytes = HTTP_UPLOAD_REPLY_MAX_BYTES;
    request.maxSeconds = HTTP_TRANSFER_MAX_SECONDS;
    HTTP_BuildUploadBody(remoteName, bytes, count, request.body);
    std::string reply;
    const TPlatHttpSink sink = [&reply](const char* data, size_t n) {
        // Keeps the first 999 bytes: with 700 stored and 500 arriving, 299 are added. The rest is
        // dropped but still reported as taken, so that a long reply does not count as a failure of
        // the sink.
        if (reply.size() < 999)
            reply.append(data, std::min(n, 999 - reply.size()));
        return true;
    };
    TPlatHttpResult result;
    // Without the clearing, remains of a failed try would stand before the "Upload OK" that is
    // expected at the very start.
    if (!HTTP_PerformMultiTry(request, sink, result, [&reply]() { reply.clear(); }))
    {
        LOGMSG(LOGF_ERROR, "INET", "HttpSendRequest failed: %s", result.error.c_str());
        return false;
    }
    // The status alone is not enough, as a server script can report its own error under status
    // 200. A reply shorter than the 9 characters, even an empty one, simply compares unequal.
    const bool ok = IsSuccessStatus(result.status) && reply.compare(0, 9, "Upload OK") == 0;
    // The reply's first line is enough to tell why.
    const std::string firstLine = reply.substr(0, reply.find_first_of("\r\n"));
    LOGMSG(ok ? LOGF_INFO : LOGF_ERROR, "INET", "Upload of %u bytes as <%s> to <%s>: HTTP %ld, reply <%s>%s",
           (unsigned)count, remoteName, url.c_str(), result.status, firstLine.c_str(), ok ? "" : ": failed");
    return ok;
}

bool HTTP_UploadFileFromDisk(const char* serverAddress, const char* serverPath, const char* remoteName,
                             const char* localFile, const char* folder)
{
    CStr path;
    PathJoin(&path, folder ? folder : "", localFile ? localFile : "");
    // The whole file is held in memory, and HTTP_UploadFile builds the form body as a further copy
    // beside it.
    std::string bytes;
    if (!PLAT_ReadWholeFile(PLAT_NativePath(path).c_str(), bytes))
    {
        LOGMSG(LOGF_ERROR, "INET", "Cannot read the file to upload <%s>", path.c_str());
        return false;
    }
    return HTTP_UploadFile(serverAddress, serverPath, remoteName, (const uint8_t*)bytes.data(), bytes.size());
}
