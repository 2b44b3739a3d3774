// An HTTPS server on 127.0.0.1 for the transfer tests (tests/data/net/loopback_https.py), with
// a CA of the test's own: the server's certificate is signed by it for 127.0.0.1, and a second,
// self-signed certificate stands for a server nobody vouches for. The server picks a free port;
// Start waits for it by polling the port file it writes.
#pragma once
#include "TestSupport.h"
#include "platform/Plat_Child.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <string>

class CLoopbackHttps
{
public:
    explicit CLoopbackHttps(bool trustedCertificate = true) : m_trusted(trustedCertificate)
    {
        MakeCertificates();
    }
    ~CLoopbackHttps() { Stop(); }

    // The CA file the clients are given (SSL_CERT_FILE).
    std::string CaFile() const { return m_dir / "ca.pem"; }
    // The folder the server serves from and stores uploads in.
    std::string Root() const { return m_dir / "www"; }
    std::string Url(const std::string& path = "") const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }
    int Port() const { return m_port; }

    // Starts the server and waits (polling, up to 20 s) until it listens.
    bool Start()
    {
        PLAT_MakeDirs((Root() + "/downloads").c_str());
        PLAT_DeleteFile((Root() + "/port").c_str());
        const std::string cert = m_dir / (m_trusted ? "server.pem" : "rogue.pem");
        const std::string key = m_dir / (m_trusted ? "server.key" : "rogue.key");
        if (!m_server.Start({"python3", KORVANE_TEST_DATA "net/loopback_https.py", Root(), cert, key}, false, false))
            return false;
        for (int i = 0; i < 2000; ++i)
        {
            std::string text;
            if (PLAT_ReadWholeFile((Root() + "/port").c_str(), text) && !text.empty())
            {
                m_port = std::stoi(text);
                return true;
            }
            int code;
            if (m_server.Poll(&code))
                return false;   // it ended before it listened
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Stop() { m_server.Stop(); }

    void Put(const std::string& relative, const std::string& bytes) const
    {
        ASSERT_TRUE(PLAT_SaveFileSafely((Root() + "/" + relative).c_str(), bytes.data(), bytes.size()));
    }
    std::string Get(const std::string& relative) const { return testsupport::CTempDir::ReadFile(Root() + "/" + relative); }
    bool Has(const std::string& relative) const { return PLAT_Exists((Root() + "/" + relative).c_str()); }
    void Remove(const std::string& relative) const { PLAT_DeleteFile((Root() + "/" + relative).c_str()); }

private:
    void Openssl(std::vector<std::string> args)
    {
        args.insert(args.begin(), "openssl");
        std::string out;
        int code = -1;
        ASSERT_TRUE(PLAT_SpawnCapture(args, out, &code));
        ASSERT_EQ(code, 0) << args[1] << " " << args[2];
    }
    void MakeCertificates()
    {
        const std::string d = m_dir.Path();
        const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        auto with = [&ec](std::vector<std::string> a) {
            a.insert(a.begin() + 2, ec.begin(), ec.end());
            return a;
        };
        Openssl(with({"req", "-x509", "-keyout", d + "/ca.key", "-out", d + "/ca.pem", "-days", "2", "-subj",
                      "/CN=Korvane test CA"}));
        Openssl(with({"req", "-x509", "-keyout", d + "/server.key", "-out", d + "/server.pem", "-days", "2", "-subj",
                      "/CN=127.0.0.1", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key", "-addext",
                      "subjectAltName=IP:127.0.0.1"}));
        Openssl(with({"req", "-x509", "-keyout", d + "/rogue.key", "-out", d + "/rogue.pem", "-days", "2", "-subj",
                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}));
    }

    testsupport::CTempDir m_dir{"korvane_https_"};
    bool m_trusted;
    CPlatChild m_server;
    int m_port = 0;
};
