// Checking a 3-D file in a child process (see SG_SceneFileCheck.h).
#include "graphics/SG_SceneFileCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "core/Log.h"
#include "graphics/OSG_Utils.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"

// Decides whether a 3-D file can be loaded by reading it in a child process and turning the
// child's exit code into a verdict and a message. In the parent, Start works out limits from the
// file size and launches the program with the check switch; Poll or Wait then collects the code
// and passes it to Decide. In the child, SceneFileCheckMain limits the process before it reads the
// file and walks its geometry. The limits travel as text arguments, so the order built in Start
// must match the one SceneFileCheckMain parses.
const char* const kSceneFileCheckSwitch = "-check3d";

namespace
{
// The child's exit codes besides 0 (fine) and a signal's 128 + n.
enum
{
    // Decide turns these codes into messages, so a new one needs a case there; CHECK_USAGE has
    // none and is reported by its number. Values must stay below 128 to be told from signals.
    CHECK_UNREADABLE = 2,
    CHECK_BAD_GEOMETRY = 3,
    CHECK_NO_MEMORY = 4,
    CHECK_READER_FAILED = 5,
    CHECK_USAGE = 6,
};

constexpr uint64_t kMiB = uint64_t(1) << 20;

// Every primitive of every geometry uses only the points its geometry has, and each per-point
// array has a value for each point: the drawing and the collision code index them unchecked.
class CGeometryCheck : public osg::NodeVisitor
{
public:
    // Visiting all children also reaches those a switch or a level of detail is not showing at the
    // moment.
    CGeometryCheck() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN) {}
    bool m_bBad = false;

    void apply(osg::Drawable& drawable) override
    {
        osg::Geometry* g = drawable.asGeometry();
        if (!g || m_bBad)
            return;
        const osg::Array* vertices = g->getVertexArray();
        const unsigned n = vertices ? vertices->getNumElements() : 0;
        // An array may be longer than the vertex array but not shorter: with 100 points, 99
        // normals are refused and 120 pass. Arrays with another binding hold fewer values by
        // design and are not measured.
        for (const osg::Array* a : {g->getNormalArray(), g->getColorArray(), g->getSecondaryColorArray(),
                                    g->getFogCoordArray()})
            if (a && a->getBinding() == osg::Array::BIND_PER_VERTEX && a->getNumElements() < n)
                m_bBad = true;
        for (unsigned i = 0; i < g->getNumTexCoordArrays(); i++)
            if (const osg::Array* a = g->getTexCoordArray(i))
                if (a->getNumElements() < n)
                    m_bBad = true;
        for (unsigned i = 0; i < g->getNumPrimitiveSets() && !m_bBad; i++)
            m_bBad = !PrimitiveFits(*g->getPrimitiveSet(i), n);
    }

private:
    static bool PrimitiveFits(osg::PrimitiveSet& p, unsigned n)
    {
        if (osg::DrawElements* e = p.getDrawElements())
        {
            // Indices count from 0, so with 4 points the highest valid one is 3.
            for (unsigned i = 0; i < e->getNumIndices(); i++)
                if (e->getElement(i) >= n)
                    return false;
            return true;
        }
        if (const osg::DrawArrayLengths* l = dynamic_cast<const osg::DrawArrayLengths*>(&p))
        {
            // The sum is kept in 64 bits because many int lengths from a damaged file could
            // overflow 32. Starting at 10 with lengths 4 and 3, the primitive needs 17 points.
            uint64_t total = 0;
            for (int length : *l)
            {
                if (length < 0)
                    return false;
                total += (uint64_t)length;
            }
            return l->getFirst() >= 0 && (uint64_t)l->getFirst() + total <= n;
        }
        // Both values are tested for sign before the casts, as a negative one would turn into a
        // huge unsigned number. First 8 and count 4 use points 8 to 11 and so fit 12 points.
        if (const osg::DrawArrays* a = dynamic_cast<const osg::DrawArrays*>(&p))
            return a->getFirst() >= 0 && a->getCount() >= 0 && (uint64_t)a->getFirst() + (uint64_t)a->getCount() <= n;
        // Other kinds (multi-draw arrays) are not written by the program's tools: refuse them
        // rather than trust them.
        return false;
    }
};

int CheckInThisProcess(const char* path)
{
    // The two memory cases must stand before std::exception, their base class, or they would be
    // reported as reader failures. An abort or a crash is not caught here; it ends the child, and
    // the parent sees that in the exit code.
    try
    {
        osg::ref_ptr<osg::Node> node = SG_ReadSceneFile(path);
        if (!node)
            return CHECK_UNREADABLE;
        CGeometryCheck check;
        node->accept(check);
        return check.m_bBad ? CHECK_BAD_GEOMETRY : 0;
    }
    catch (const std::bad_alloc&)
    {
        return CHECK_NO_MEMORY;
    }
    catch (const std::length_error&)
    {
        // A size read from the file beyond what a container may hold.
        return CHECK_NO_MEMORY;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "Korvane-RC: the scene reader failed on <%s>: %s\n", path, e.what());
        return CHECK_READER_FAILED;
    }
}
}  // namespace

// The node is returned without a reference held on it, so the caller should put it into a ref_ptr
// at once.
osg::Node* SG_ReadSceneFile(const char* path)
{
    osg::ref_ptr<osg::Node> node =
        path && *path ? osgDB::readNodeFile(path, osgDB::Registry::instance()->getOptions()) : nullptr;
    AddSceneTextureMipmaps(node.get());
    MarkOpaqueDrawables(node.get());
    return node.release();
}

// A file of 100 MiB gets 1024 + 1600 = 2624 MiB of memory, 10 + 50 = 60 s of processor time and
// 130 s of real time. The caps take hold at 960 MiB for memory and 580 MiB for time. A size of
// zero or less gives the minimum of 1024 MiB, 10 s and 30 s.
TSceneFileCheckLimits SceneFileCheckLimits(int64_t fileBytes)
{
    const uint64_t bytes = fileBytes > 0 ? (uint64_t)fileBytes : 0;
    TSceneFileCheckLimits limits;
    // A scene takes a few times its file in memory (arrays unpacked, mipmaps added).
    limits.memoryBytes = std::min<uint64_t>(1024 * kMiB + 16 * bytes, 16384 * kMiB);
    limits.cpuSeconds = (unsigned)std::min<uint64_t>(10 + bytes / (2 * kMiB), 300);
    // The child's start (the program's libraries) and a busy machine's waits come on top.
    limits.wallSeconds = 2.0 * limits.cpuSeconds + 10.0;
    return limits;
}

int SceneFileCheckMain(int argc, const char* const* argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s %s <memory MB> <processor seconds> <3-D file>\n", argv[0],
                     kSceneFileCheckSwitch);
        return CHECK_USAGE;
    }
    const uint64_t memoryMiB = std::strtoull(argv[2], nullptr, 10);
    const unsigned seconds = (unsigned)std::strtoul(argv[3], nullptr, 10);
    // Text that is not a number parses as 0 and is refused like a real 0. If the limits cannot be
    // set, the file is not read at all.
    if (memoryMiB == 0 || seconds == 0 || !PLAT_LimitOwnResources(memoryMiB * kMiB, seconds))
    {
        std::fprintf(stderr, "Korvane-RC: the 3-D file check cannot limit itself\n");
        return CHECK_USAGE;
    }
    return CheckInThisProcess(argv[4]);
}

// ---------------------------------------------------------------- the parent's side

bool CSceneFileCheck::Start(const std::string& path)
{
    Stop();
    m_bPassed = false;
    m_Problem.clear();
    m_Limits = SceneFileCheckLimits(PLAT_FileSize(path.c_str()));
    const std::string program = PLAT_ExeDir() + "/Korvane-RC";
    const std::vector<std::string> argv = {program, kSceneFileCheckSwitch,
                                           std::to_string(m_Limits.memoryBytes / kMiB),
                                           std::to_string(m_Limits.cpuSeconds), path};
    if (!m_Child.Start(argv, false, false))
    {
        m_Problem = "the checking program <" + program + "> could not be started (" +
                    PLAT_ErrorName(PLAT_GetLastError()) + ")";
        return false;
    }
    return true;
}

void CSceneFileCheck::Decide(int exitCode)
{
    m_bPassed = exitCode == 0;
    char text[160];
    switch (exitCode)
    {
    case 0: m_Problem.clear(); return;
    case CHECK_UNREADABLE: m_Problem = "no reader could make a scene of it"; return;
    case CHECK_BAD_GEOMETRY: m_Problem = "its shapes use points it does not have"; return;
    case CHECK_NO_MEMORY:
        std::snprintf(text, sizeof text, "reading it needs more than %llu MB of memory",
                      (unsigned long long)(m_Limits.memoryBytes / kMiB));
        m_Problem = text;
        return;
    case CHECK_READER_FAILED: m_Problem = "the reader failed on it"; return;
    default: break;
    }
    // The processor limit is asked about first, so that a child ended by it gets this message and
    // not the general one for signals.
    if (PLAT_EndedByCpuLimit(exitCode))
        std::snprintf(text, sizeof text, "reading it took more than %u s of processor time", m_Limits.cpuSeconds);
    else if (!PLAT_SignalText(exitCode).empty())
        std::snprintf(text, sizeof text, "the reader broke down on it (%s)", PLAT_SignalText(exitCode).c_str());
    else
        std::snprintf(text, sizeof text, "the check ended with code %d", exitCode);
    m_Problem = text;
}

// An exit code is looked for before the deadline, so a child that finished late but in time for
// this call still gets its real verdict. With no child running the answer is true at once, also
// after a failed Start.
bool CSceneFileCheck::Poll()
{
    if (!m_Child.Running())
        return true;
    int code = -1;
    if (m_Child.Poll(&code))
    {
        Decide(code);
        return true;
    }
    if (m_Child.RunningSeconds() < m_Limits.wallSeconds)
        return false;
    m_Child.Stop();
    m_bPassed = false;
    char text[120];
    std::snprintf(text, sizeof text, "reading it took longer than %.0f s", m_Limits.wallSeconds);
    m_Problem = text;
    return true;
}

// When the wait brings no exit code, Poll settles it: it collects a child that has ended meanwhile
// or kills one past its deadline.
bool CSceneFileCheck::Wait()
{
    int code = -1;
    if (!m_Child.Running())
        return m_bPassed;
    if (m_Child.WaitFor(m_Limits.wallSeconds, &code))
        Decide(code);
    else
        Poll();
    return m_bPassed;
}

// Verdict and problem text are left alone, so a check stopped midway reads as not passed, with no
// reason given.
void CSceneFileCheck::Stop()
{
    if (m_Child.Running())
        m_Child.Stop();
}

// Blocks the caller until the verdict. A failed Start skips the wait, and its own reason is what
// gets reported. pWhy may be null; on a pass it receives the cleared text.
bool CheckSceneFile(const std::string& path, std::string* pWhy)
{
    CSceneFileCheck check;
    const bool passed = check.Start(path) && check.Wait();
    if (pWhy)
        *pWhy = check.Problem();
    if (!passed)
        LOGMSG(LOGF_ERROR, "3D", "The 3-D file <%s> is not loaded: %s", path.c_str(), check.Problem().c_str());
    return passed;
}
