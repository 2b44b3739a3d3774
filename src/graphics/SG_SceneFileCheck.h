// SG_SceneFileCheck.h - a 3-D file the program did not ship (a user's site, an imported one, a
// user's model) is read first by a child process.
//
// The scene reader trusts its input: a few changed bytes in a scene file can make it abort, spin
// for ever or ask for gigabytes. The child (the program itself, started with
// kSceneFileCheckSwitch) reads the file as the program would, under a memory and processor-time
// limit, and checks that its geometry uses only points it has; the caller waits for it up to a
// deadline of real time and kills it past that. A damaged file then costs a message naming it.
// The shipped files are read directly, as fast as ever.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Plat_Child.h"

namespace osg
{
class Node;
}

// The program's first argument that makes it a checking child:
// "<program> -check3d <memory MB> <processor seconds> <file>".
extern const char* const kSceneFileCheckSwitch;

struct TSceneFileCheckLimits
{
    uint64_t memoryBytes = 0;   // address space the read may add to the child
    unsigned cpuSeconds = 0;    // processor time of the child
    double wallSeconds = 0;     // real time the caller waits before it kills the child
};
// Generous for a good file of that size: a site's scene of tens of MB reads in seconds and
// takes a few hundred MB; a damaged one that goes past them is not worth waiting for.
TSceneFileCheckLimits SceneFileCheckLimits(int64_t fileBytes);

// The checking child's whole work, called by main: limits itself, reads the file, checks it.
// Exit code 0 when the file can be loaded.
int SceneFileCheckMain(int argc, const char* const* argv);

// One check running in its child; the frame loop can poll it.
class CSceneFileCheck
{
public:
    // Starts the child on `path`; false (with Problem() set) when it could not be started.
    bool Start(const std::string& path);
    // Without waiting: true once decided (Passed, Problem); kills a child past its deadline.
    bool Poll();
    // Waits until decided; true when the file passed.
    bool Wait();
    void Stop();
    bool Running() const { return m_Child.Running(); }
    bool Passed() const { return m_bPassed; }
    // Why the file was refused, as the end of a sentence ("the reader ran out of time").
    const std::string& Problem() const { return m_Problem; }

private:
    void Decide(int exitCode);

    CPlatChild m_Child;
    TSceneFileCheckLimits m_Limits;
    bool m_bPassed = false;
    std::string m_Problem;
};

// A check from start to end: true when the file can be read; otherwise *pWhy says why.
bool CheckSceneFile(const std::string& path, std::string* pWhy);

// Reads a 3-D file as the program uses it (mipmaps added, opaque drawables marked); null when
// it cannot be read. The checking child and the load read through this one function.
osg::Node* SG_ReadSceneFile(const char* path);
