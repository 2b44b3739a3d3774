// A file-size limit for the current process, as a full disk would be: writes past `bytes` fail
// with EFBIG instead of raising SIGXFSZ. The old limit and signal handler come back when it ends.
#pragma once

#include <csignal>
#include <sys/resource.h>

class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        m_Set = getrlimit(RLIMIT_FSIZE, &m_Old) == 0;
        m_OldHandler = signal(SIGXFSZ, SIG_IGN);
        if (m_Set)
        {
            rlimit small = m_Old;
            small.rlim_cur = bytes;
            m_Set = setrlimit(RLIMIT_FSIZE, &small) == 0;
        }
    }
    ~CFileSizeLimit()
    {
        if (m_Set)
            setrlimit(RLIMIT_FSIZE, &m_Old);
        signal(SIGXFSZ, m_OldHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

    bool IsSet() const { return m_Set; }

private:
    rlimit m_Old{};
    bool m_Set = false;
    void (*m_OldHandler)(int) = SIG_DFL;
};
