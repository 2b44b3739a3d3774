// N_Http.h - the transfers a child run of the program performs (-download, -upload): one HTTPS
// download to a file, one multipart upload of a file to the statistics server.
//
// Every request is tried in three ways in turn, each logged (category INET): directly without
// a proxy; through the environment's proxy (https_proxy, else all_proxy); through the value
// ProxyServer under the Internet Settings key of the registry file. A try that gets a reply
// ends the search whatever its status; a connection or TLS failure goes on to the next way.
// The exchange itself is the platform's (PLAT_HttpPerform); tests put their own in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Plat_Http.h"

class CStr;

// The statistics server's page that takes uploads.
#define HTTP_UPLOAD_PAGE "/stats/poststats.php"
// The multipart boundary (the body's boundary lines carry two dashes more).
#define HTTP_UPLOAD_BOUNDARY "---------------------------autoupdater"

// Limits of one transfer. The update description is a few short blocks; a reply larger than
// this is no description. Upload replies are one line. Every transfer ends after the time limit,
// however steadily a server trickles; a stalled one ends earlier, after a minute without data.
const long long HTTP_DESCRIPTION_MAX_BYTES = 256 * 1024;
const long long HTTP_UPLOAD_REPLY_MAX_BYTES = 64 * 1024;
const long HTTP_TRANSFER_MAX_SECONDS = 180;

typedef bool (*THttpTransport)(const TPlatHttpRequest& request, const TPlatHttpSink& sink, TPlatHttpResult& result);
// Replaces the exchange (null: the platform's again).
void HTTP_SetTransport(THttpTransport transport);

// Runs the request through the three ways. `restart` is called before every try after the
// first, so the caller can drop what an earlier try delivered. True when a try got a reply. A
// reply cut at the request's size or time limit ends the search: another way would bring the
// same reply, and the time limit holds for the whole transfer.
bool HTTP_PerformMultiTry(const TPlatHttpRequest& request, const TPlatHttpSink& sink, TPlatHttpResult& result,
                          const std::function<void()>& restart = nullptr);

// Downloads the address into the file (a path as the program builds it). The data go to a
// temporary name beside it, renamed when the whole reply is in: the file appears complete or
// not at all. False on a refused address, a failed transfer, an HTTP status outside 2xx, or a
// file that cannot be written, a reply larger than maxBytes or a transfer longer than
// maxSeconds (both cut there); an older file of that name is then left as it was.
bool HTTP_DownloadFile(const char* url, const char* destination, long long maxBytes = HTTP_DESCRIPTION_MAX_BYTES,
                       long maxSeconds = HTTP_TRANSFER_MAX_SECONDS);

// base + path, the base's trailing slashes dropped (the servers are settings given with or
// without one).
std::string HTTP_JoinAddress(const char* base, const char* path);

// A remote name fit for the form's filename parameter: not empty, printable, no '"' or '\'.
bool HTTP_IsRemoteNameAllowed(const char* remoteName);
// The multipart form body that carries the bytes as the field "userfile" under the remote name.
void HTTP_BuildUploadBody(const char* remoteName, const uint8_t* bytes, size_t count, std::string& out);
// Posts the bytes to serverAddress + serverPath; true only when the reply's status is 2xx and
// the reply begins with "Upload OK".
bool HTTP_UploadFile(const char* serverAddress, const char* serverPath, const char* remoteName, const uint8_t* bytes,
                     size_t count);
// Reads the whole local file (folder + name; folder may be empty) and uploads it.
bool HTTP_UploadFileFromDisk(const char* serverAddress, const char* serverPath, const char* remoteName,
                             const char* localFile, const char* folder);
