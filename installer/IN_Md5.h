// MD5 message digest (RFC 1321), for the checksums of version description files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CMd5
{
public:
    CMd5();
    void Update(const void* data, size_t n);
    // The 16 digest bytes; the object is spent afterwards.
    void Final(uint8_t digest[16]);
    // 32 upper-case hexadecimal digits, high digit of each byte first.
    std::string FinalHex();

private:
    void Block(const uint8_t block[64]);
    uint32_t m_state[4];
    uint64_t m_bytes = 0;
    uint8_t m_buffer[64];
};

std::string Md5Hex(const void* data, size_t n);
// The digest of a file's whole content; empty when it cannot be read.
std::string Md5File(const std::string& path);
