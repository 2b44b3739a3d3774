// TaggedTextWriter.cpp - builds tagged text in memory and saves it only when the
// file's content changes. Saving goes through FileSystem's write mode, which
// writes a temporary file beside the target and renames it over the old file
// only after a complete write, so a failed save never leaves a half file.
#include "core/TaggedTextWriter.h"

#include <charconv>
#include <cstring>

#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "platform/Plat_FS.h"

const char* TaggedFloatText(float value, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return "";
    // A negative zero (a part snapped or dragged back onto an axis) is written "0", not "-0".
    if (value == 0.0f)
        value = 0.0f;
    // "%g" of the value as printf would give it in the C locale (float promoted to double).
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + size - 1, static_cast<double>(value), std::chars_format::general, 6);
    if (r.ec != std::errc())
    {
        buffer[0] = 0;
        return buffer;
    }
    *r.ptr = 0;
    return buffer;
}

CTaggedTextWriter::CTaggedTextWriter() : m_Text(4000, 4000), m_Indent(), m_Mode(MODE_LINES)
{
}

void CTaggedTextWriter::Clear()
{
    m_Text.Empty();
    m_Indent.Empty();
}

void CTaggedTextWriter::BeginEntry()
{
    if (m_Mode == MODE_LINES)
        m_Text.AppendStr(m_Indent);
}

void CTaggedTextWriter::EndEntry()
{
    if (m_Mode == MODE_LINES)
        m_Text.Append("\r\n");
    else if (m_Mode == MODE_TABS)
        m_Text.AppendChar('\t');
    else
        m_Text.AppendChar('!');
}

void CTaggedTextWriter::WriteFloat(const char* name, float value)
{
    char number[40];
    BeginEntry();
    m_Text.AppendChar('.');
    m_Text.Append(name);
    m_Text.AppendChar(' ');
    m_Text.Append(TaggedFloatText(value, number, sizeof(number)));
    EndEntry();
}

void CTaggedTextWriter::WriteInt(const char* name, int value)
{
    BeginEntry();
    m_Text.AppendFormat(".%s %d", name, value);
    EndEntry();
}

void CTaggedTextWriter::WriteBool(const char* name, bool value)
{
    BeginEntry();
    m_Text.AppendChar('.');
    m_Text.Append(name);
    m_Text.Append(value ? " 1" : " 0");
    EndEntry();
}

void CTaggedTextWriter::WriteQuoted(const char* name, const char* text)
{
    BeginEntry();
    m_Text.AppendChar('.');
    m_Text.Append(name);
    m_Text.Append(" \"");
    m_Text.Append(text);
    m_Text.AppendChar('"');
    EndEntry();
}

void CTaggedTextWriter::WriteToken(const char* name, const char* token)
{
    BeginEntry();
    m_Text.AppendChar('.');
    m_Text.Append(name);
    m_Text.Append("  ");
    m_Text.Append(token);
    EndEntry();
}

void CTaggedTextWriter::BeginBlock(const char* name, const char* token)
{
    BeginEntry();
    m_Text.AppendChar('.');
    m_Text.Append(name);
    m_Text.AppendChar(' ');
    if (token)
    {
        m_Text.AppendChar(' ');
        m_Text.Append(token);
        EndEntry();
    }
    m_Text.AppendChar('{');
    EndEntry();
    m_Indent.AppendChar('\t');
}

void CTaggedTextWriter::EndBlock()
{
    m_Indent.CutRight(1);
    BeginEntry();
    m_Text.AppendChar('}');
    EndEntry();
}

bool CTaggedTextWriter::SaveIfChanged(const char* folder, const char* fileName, bool* pUnchanged)
{
    return WriteFileIfChanged(fileName, folder, m_Text.c_str(), pUnchanged);
}

bool WriteFileIfChanged(const char* fileName, const char* folder, const char* text, bool* pUnchanged)
{
    if (pUnchanged)
        *pUnchanged = false;
    if (!text)
        text = "";
    const int length = static_cast<int>(strlen(text));

    if (FileSystem::Exists(fileName, folder))
    {
        int size = 0;
        char* pOld = ReadBinaryFile(fileName, folder, &size);
        const bool same = pOld && size == length && memcmp(pOld, text, static_cast<size_t>(length)) == 0;
        delete[] pOld;
        if (same)
        {
            if (pUnchanged)
                *pUnchanged = true;
            return true;
        }
    }

    PLAT_SetLastError(0);
    CFile* pFile = FileSystem::Open(fileName, folder, FILE_MODE_WRITE);
    if (!pFile)
        return false;
    const int written = length > 0 ? pFile->Write(text, length) : 0;
    CFileDisk* pDisk = dynamic_cast<CFileDisk*>(pFile);
    // A short write marks the stream failed, so CloseChecked drops the temporary
    // file and keeps the old one.
    const bool closed = pDisk ? pDisk->CloseChecked() : (pFile->Close(), true);
    FileSystem::Close(&pFile);
    if (written != length || !closed)
    {
        const int error = PLAT_GetLastError();
        PLAT_SetLastError(0);
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "FILE", "Cannot write file <%s> (%d of %d bytes)%s%s; the old file is kept",
               fileName, written, length, error ? ": " : "", PLAT_ErrorText(error).c_str());
        return false;
    }
    return true;
}
