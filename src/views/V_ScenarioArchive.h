// V_ScenarioArchive.h - the files of a user scenario and the .scn archives that carry them.
//
// A scenario N in the output folder is a fixed set of files named after it (the 3-D file, the
// optional elevation map, the thumbnail, the scenario and feature-class texts and the
// navigation waypoints). An export packs them into one 7z archive "<N>.scn" (a site saved from
// the scenario editor has the missing ones made from what it uses); an import unpacks such an
// archive into the output folder, under the archive's name even when it was made under
// another. The archiver is `7z` from PATH, run as a child process that the frame loop polls
// each frame: nothing here ever waits for it.
//
// An archive comes from another pilot, so its member names are outside input: an import lists
// the archive first and refuses it, having written nothing, unless every member is a plain
// file under one scenario's own names (the archive's, or the one its scenario file names) and
// within the size limits; it then extracts into a fresh folder under temp, checks each file
// again and moves them in by rename.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/SG_SceneFileCheck.h"
#include "platform/Plat_Child.h"

// The scenario's display name of a scenario file name: "SCN_Pond.txt" and "Pond_SCN.txt" give
// "Pond", "SCN_a.b.txt" gives "a.b"; "" for a name that is neither (or names nothing).
std::string ScenarioDisplayName(const char* fileName);
// Whether scenario `n` has its scenario file in the program's data folder (a shipped one) or
// in the output folder (the user's; a user scenario is one that is not shipped as well).
bool IsShippedScenario(const std::string& n);
bool IsUserScenario(const std::string& n);
// IsUserScenario for a caller that asks on every frame (the menu bar's export and delete
// entries): the disk is asked again when the name changes or a second after the last look, so
// a file that appears or goes away shows within that second.
class CUserScenarioCheck
{
public:
    bool IsUser(const std::string& n);

private:
    std::string m_Name;
    double m_fCheckedAt = 0.0;   // s, the platform clock at the last look
    bool m_bChecked = false;
    bool m_bUser = false;
};
// The files of scenario `n` in the order a delete removes them; `always` marks the two a
// scenario must have (the 3-D file and the thumbnail), the others go when they exist.
struct TScenarioFile
{
    std::string name;
    bool always;
};
std::vector<TScenarioFile> ScenarioFileTable(const std::string& n);
// A site saved from the scenario editor: a scenario file in the output folder with neither a
// 3-D file nor feature classes of its own.
bool IsEditorSavedScenario(const std::string& n);
// What an export of scenario `n` of the output folder packs. A site saved from the scenario
// editor has only its scenario and navigation files of its own: it places the feature classes
// of the site it was made from. Its export makes the rest under its own names from what it
// uses (it is "gathered"): the ground's 3-D file becomes "<n>.ive" with a feature-class file
// "<n>_FCL.txt" naming it, the thumbnail becomes "<n>_SCN.tga", and the scenario file packed
// points at both. A site with files of its own is packed as it stands.
struct TScenarioExport
{
    std::vector<std::string> members;   // archive names, in archive order
    // Needed and found nowhere, in the order 3-D file, image, scenario, feature classes.
    std::vector<std::string> missing;
    bool gathered = false;
    std::string scenarioFile;   // the scenario file's name in the output folder
    std::string groundClass;    // gathered: the class whose 3-D file becomes "<n>.ive"
    std::string groundFile;     // gathered: native path of that 3-D file
    float groundScale = 1.0f;   // gathered: that class's scale and collision option
    bool groundNoCollision = false;
    std::string thumbnailFile;  // gathered: native path of the picture that becomes "<n>_SCN.tga"
};
void PlanScenarioExport(const std::string& n, TScenarioExport& plan);
// Writes the members of a gathered export into the (empty) folder; false with the reason.
bool StageScenarioExport(const std::string& n, const TScenarioExport& plan, const std::string& folder,
                         std::string* pWhy);

// A tagged text (".TAG value" lines) with values changed: `change` gets each line's tag and
// value (without quotes) and returns true when it changed the value. Quotes, indentation and
// line ends stay as they were.
std::string RewriteTaggedValues(const std::string& text,
                                const std::function<bool(const std::string& tag, std::string& value)>& change);

// One entry of the archiver's technical listing ("7z l -slt").
struct TArchiveMember
{
    std::string path;
    int64_t size = -1;
    std::string attributes;
    bool folder = false;
    bool encrypted = false;
};
// The entries after the listing's "----------" line; false when there is no such line.
bool ParseArchiveListing(const std::string& text, std::vector<TArchiveMember>& out);

struct TArchiveLimits
{
    int64_t perMember = int64_t(1) << 30;   // 1 GiB
    int64_t total = int64_t(2) << 30;       // 2 GiB
    int64_t freeSpace = -1;                 // bytes free in the output folder, -1 unknown
};
// Why an archive of scenario `n` with these members must not be unpacked; "" when it may.
std::string CheckArchiveMembers(const std::vector<TArchiveMember>& members, const std::string& n,
                                const TArchiveLimits& limits);

// The scenario whose scenario file an archive holds ("" for none or two): the name an archive
// was made under, whatever its file is called now.
std::string ArchiveScenarioName(const std::vector<TArchiveMember>& members);

// One export or import at a time, driven by Poll each frame.
class CScenarioArchiveJob
{
public:
    enum EState { IDLE, PACKING, LISTING, EXTRACTING, CHECKING, DONE, FAILED };

    CScenarioArchiveJob() = default;
    ~CScenarioArchiveJob() { Stop(); }

    // True when `7z` is on PATH.
    static bool ArchiverAvailable();
    // Packs scenario `n` of the output folder into `archivePath`: written under a temporary
    // name beside it and renamed over any old archive only once the archiver succeeded.
    bool StartExport(const std::string& n, const std::string& archivePath);
    // Lists `archivePath`, checks it, extracts and moves the scenario into the output folder.
    // With `replace` the user scenario of the same name is removed just before the move.
    bool StartImport(const std::string& archivePath, bool replace);
    // Advances without waiting; the state afterwards.
    EState Poll();
    // Ends a running archiver and removes what it wrote so far; the state becomes IDLE.
    void Stop();
    void Reset() { Stop(); }

    EState GetState() const { return m_State; }
    bool IsBusy() const
    {
        return m_State == PACKING || m_State == LISTING || m_State == EXTRACTING || m_State == CHECKING;
    }
    // The scenario's name and, after a failure, why (one line).
    const std::string& GetName() const { return m_Name; }
    const std::string& GetError() const { return m_Error; }
    // The bytes written so far: the archive's, or the extracted 3-D file's (-1 unknown).
    int64_t GetProgressBytes() const;

    // Limits of an import (tests lower them).
    TArchiveLimits m_Limits;

private:
    bool Fail(const std::string& why);
    bool Spawn(const std::vector<std::string>& argv, const std::string& workDir, const char* logName);
    void AfterListing();
    void AfterExtraction();
    void AfterCheck();
    void MoveIntoPlace();
    void RemoveTempDir();
    // An import under another name: the names inside the extracted texts follow the files.
    bool RenameInside(const std::vector<std::pair<std::string, std::string>>& moves);

    CPlatChild m_Child;
    CSceneFileCheck m_Check;     // import: the extracted 3-D file read in a child first
    EState m_State = IDLE;
    bool m_bReplace = false;
    std::string m_Name;
    std::string m_Inner;         // import: the name the archive's files carry (m_Name unless renamed)
    std::string m_Archive;       // the archive read or the final archive written
    std::string m_TempArchive;   // export: the temporary name written
    std::string m_TempDir;       // the fresh folder extracted into, or a gathered export's members
    std::string m_LogPath;       // the running archiver's log
    std::vector<TArchiveMember> m_Members;
    std::string m_Error;
};
