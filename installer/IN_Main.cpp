// InstallerKOVA's entry: the mode from the first argument ('c' create mode with five more
// arguments, 'u' uninstall, anything else install or update), then the dialog chains.
//
// Exit codes: 0 when the work was done or the user declined an uninstall; non-zero for every
// failure and for every installation run that installed nothing (also when the user declined),
// so that a script feeding the answers learns that nothing was installed.
#include "IN_Dialogs.h"
#include "IN_Installer.h"

#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Returned by the failing paths of both chains and by create mode when the argument count is
// wrong. Otherwise create mode ends with whatever code CreateVdf gives.
const int EXIT_FAILED = 1;

// Every text shown at run time, English then Spanish.
struct TText
{
    // Index 0 is English and index 1 Spanish, as T expects. Both texts of a pair are filled with
    // the same arguments, so their conversions must agree in number, kind and order.
    const char* text[2];
};
const TText TITLE_FULL = {{"Korvane RC v%1.2f Installer", "Instalación de Korvane RC v%1.2f"}};
const TText TITLE_UPDATE = {{"Korvane RC Update from v%1.2f to v%1.2f", "Actualización de Korvane RC de v%1.2f a v%1.2f"}};
const TText TITLE_UPDATE_SHORT = {{"Korvane RC Update v%1.2f", "Actualización de Korvane RC v%1.2f"}};
// Filled by FormatText and not by printf, because the inserted name comes from the description
// file.
const TText ASK_INSTALL = {{"Would you like to install Korvane RC?\n%s", "¿Desea instalar Korvane RC?\n%s"}};
const TText TITLE_INSTALLING = {{"Installing Korvane RC", "Instalando Korvane RC"}};
const TText YES = {{"YES", "SÍ"}};
const TText NO = {{"NO", "NO"}};
const TText FOLDER_FULL = {{"Select folder where to install Korvane RC", "Seleccione carpeta donde instalar Korvane RC"}};
const TText FOLDER_UPDATE = {{"Select folder where Korvane RC is installed",
                              "Seleccione carpeta donde se encuentra instalado Korvane RC"}};
const TText INSTALL = {{"Install", "Instalar"}};
const TText CANCEL = {{"Cancel", "Cancelar"}};
const TText CHANGE = {{"Change", "Cambiar"}};
const TText BROWSE_TITLE = {{"Select installation folder", "Selecciona carpeta de instalación"}};
const TText TOO_OLD = {{"It is not possible to install this Update.\nVersion %1.2f or higher is required.",
                        "No es posible instalar esta actualización.\nSe requiere que se encuentre instalada la versión "
                        "%1.2f o superior."}};
const TText DOWNGRADE = {{"Version %1.2f is already installed.\nCannot downgrade to %1.2f.",
                          "La versión %1.2f ya está instalada.\nNo se puede volver a %1.2f."}};
const TText FINISHED = {{"Installation Finished", "Instalación Completada"}};
const TText END = {{"End", "Finalizar"}};
const TText ERRORS = {{"Error during installation", "Han ocurrido errores durante la instalación"}};
const TText CONTINUE = {{"Continue", "Continuar"}};
const TText ASK_UNINSTALL = {{"Korvane RC will be completely removed!\n\nDo you really want to uninstall Korvane RC ?",
                              "¡Se ELIMINARÁ el programa Korvane RC!\n\n¿ Realmente quiere desinstalar Korvane RC ?"}};
const TText TITLE_UNINSTALL = {{"Korvane RC Uninstall", "Desinstalación de Korvane RC"}};
const TText TITLE_UNINSTALLING = {{"Uninstalling Korvane RC", "Desinstalando Korvane RC"}};
const TText UNINSTALLED = {{"Korvane RC has been uninstalled", "Desinstalación de Korvane RC completada"}};
// Why a folder cannot be taken, and the end of a run that installed nothing.
const TText NOT_ABSOLUTE = {{"Korvane RC cannot be installed into <%s>: give the folder's full path, beginning with /.",
                             "Korvane RC no se puede instalar en <%s>: indique la ruta completa de la carpeta, empezando "
                             "por /."}};
// Takes two strings, the folder first and then its parent; FolderRefusalText passes them in that
// order.
const TText NO_PARENT = {{"Korvane RC cannot be installed into <%s>: its parent folder <%s> does not exist.",
                          "Korvane RC no se puede instalar en <%s>: su carpeta superior <%s> no existe."}};
const TText NO_PROGRAM = {{"Korvane RC cannot be installed into <%s>: an update needs the folder that holds the "
                           "installed program.",
                           "Korvane RC no se puede instalar en <%s>: una actualización necesita la carpeta donde se "
                           "encuentra instalado el programa."}};
// Takes a string and then a number, so neither Format nor FormatText can fill it.
const TText NEEDS_VERSION = {{"Korvane RC cannot be installed into <%s>: version %1.2f or higher must be installed "
                              "first.",
                              "Korvane RC no se puede instalar en <%s>: antes debe estar instalada la versión %1.2f o "
                              "superior."}};
const TText NOTHING_INSTALLED = {{"Nothing was installed.", "No se ha instalado nada."}};
const TText KEPT = {{"Korvane RC has been uninstalled. These files were kept, as they are not as it installed them:",
                     "Desinstalación de Korvane RC completada. Estos ficheros se han conservado, pues no son como los instaló:"}};

// Set in main from the language dialog before either chain starts. Until then T yields Spanish,
// which is what a user who leaves that dialog during an installation gets on stderr.
int g_language = LANG_ES;

// Every value other than LANG_EN selects Spanish, so the index stays within the pair. The pointer
// refers to a literal and may be kept.
const char* T(const TText& t) { return t.text[g_language == LANG_EN ? 0 : 1]; }

// Patterns with a single number ignore b, since printf evaluates surplus arguments and drops them.
// Two decimals are shown, so 1.5 appears as 1.50, and a result longer than 511 bytes is cut.
std::string Format(const char* pattern, double a, double b = 0.0)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Replaces only the first %s and copies the value as it is, whatever its length. A percent sign in
// the value is therefore plain text, which it would not be if the value became part of a printf
// pattern. A pattern without %s comes back unchanged.
std::string FormatText(const char* pattern, const std::string& value)
{
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

// The reason shown for a folder that cannot be taken; empty when it can.
std::string FolderRefusalText(const std::string& folder, float required, float installed)
{
    // Starts empty, and an empty result means that the folder is accepted. Each new refusal value
    // therefore needs its own case below, or it would read as acceptance.
    char text[8192] = "";
    const char* path = folder.c_str();
    switch (InstallerFolderRefusal(folder, required, installed))
    {
    case FOLDER_ACCEPTED:
        return "";
    case FOLDER_NOT_ABSOLUTE:
        std::snprintf(text, sizeof text, T(NOT_ABSOLUTE), path);
        break;
    case FOLDER_NO_PARENT:
        // The parent's string is a temporary that lives until the end of this statement, long
        // enough for snprintf to read it.
        std::snprintf(text, sizeof text, T(NO_PARENT), path, InstallerFolderParent(folder).c_str());
        break;
    case FOLDER_NO_PROGRAM:
        std::snprintf(text, sizeof text, T(NO_PROGRAM), path);
        break;
    case FOLDER_VERSION_TOO_OLD:
        std::snprintf(text, sizeof text, T(NEEDS_VERSION), path, static_cast<double>(required));
        break;
    }
    return text;
}

// The end of an installation run that changed nothing: a failure for whoever started it.
int NothingInstalled()
{
    std::fprintf(stderr, "%s\n", T(NOTHING_INSTALLED));
    return EXIT_FAILED;
}

// The description files of the working folder ("*.VDF" in any case), in name order.
std::vector<std::string> FindVdfFiles()
{
    std::vector<std::string> found;
    std::error_code ec;
    // The error_code overloads report instead of throwing. A folder that cannot be listed simply
    // ends the loop, and the caller then sees the same empty list as when there is no description
    // file.
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        // A name needs more than four characters, so a bare ".vdf" is skipped while "a.vdf" is
        // taken.
        if (name.size() > 4 && InstallerUpper(name.substr(name.size() - 4)) == ".VDF" && it->is_regular_file(ec))
            found.push_back(name);
    }
    // Directory order is unspecified, and RunInstallChain takes the first entry, so sorting makes
    // the choice repeatable. The comparison is by bytes: "Z.VDF" comes before "a.VDF".
    std::sort(found.begin(), found.end());
    return found;
}

// Keeps a fixed order: read the description, compare versions, ask for consent and folder, check
// the destinations, and only then create folders and install items. The record is saved next and
// the registry last, so each early return happens before the installation steps begin.
int RunInstallChain(CInstaller& inst, CDialogs& dialogs, float installedVersion)
{
    const std::vector<std::string> files = FindVdfFiles();
    if (files.empty())
    {
        dialogs.Message("", "VDF file not found", true);
        return EXIT_FAILED;
    }
    // Only the first file in name order is used. The language notices collected while parsing are
    // shown before the result is examined, so they also appear when the file is then refused, and
    // they do not stop the run.
    const EVdfParse parsed = inst.ParseVdf(files[0]);
    for (const std::string& word : inst.notices)
        dialogs.Message("Language not valid", word, true);
    if (parsed == VDF_UNREADABLE)
    {
        dialogs.Message("", "Error loading VDF", true);
        return EXIT_FAILED;
    }
    if (parsed == VDF_REFUSED)
    {
        dialogs.Message("Installer Korvane RC", inst.refusal, true);
        return EXIT_FAILED;
    }

    // A required version above zero marks an update; otherwise this is a full installation. With
    // required 1.20 and a new version of 1.50 the title names both, while with 1.50 and 1.50 the
    // short form names one.
    const float required = inst.requiredVersion, vdf = inst.vdfVersion;
    std::string title;
    if (required > 0.0f)
        title = vdf > required ? Format(T(TITLE_UPDATE), required, vdf) : Format(T(TITLE_UPDATE_SHORT), required);
    else
        title = Format(T(TITLE_FULL), vdf);
    // Equal versions pass, so the same version can be installed again. With 1.50 installed, a
    // description for 1.40 stops here.
    if (vdf < installedVersion)
    {
        dialogs.Message(title, Format(T(DOWNGRADE), installedVersion, vdf), true);
        return EXIT_FAILED;
    }
    // An update needing exactly 1.0 is let through when no version is registered (0.0). Otherwise
    // the installed version must reach the required one: 1.10 fails against 1.20, and 0.50 fails
    // against 1.0.
    if (installedVersion < required && !(required == 1.0f && installedVersion == 0.0f))
    {
        dialogs.Message(title, Format(T(TOO_OLD), required), true);
        return EXIT_FAILED;
    }
    if (!dialogs.AskYesNo(title, FormatText(T(ASK_INSTALL), inst.displayName), T(YES), T(NO), true))
        return NothingInstalled();

    // ---- The folder
    std::string folder;
    // An earlier installation's registered folder is proposed first. Without one, or with an empty
    // value, the proposal is the product's folder under the one TagFolder gives for PROGRAM_FILES.
    if (!PLAT_RegRead(PLAT_REG_HKCU, INSTALLER_REG_KEY, "path", folder) || folder.empty())
    {
        inst.TagFolder("PROGRAM_FILES", folder);
        folder += "/" INSTALLER_PRODUCT;
    }
    // Binds the two versions so that the dialog can judge a candidate from its text alone. It
    // holds references to this function's locals and must not be kept after the function returns.
    auto refusal = [&](const std::string& candidate) {
        return FolderRefusalText(candidate, required, installedVersion);
    };
    if (!dialogs.AskFolder(title, T(required > 0.0f ? FOLDER_UPDATE : FOLDER_FULL), T(INSTALL), T(CANCEL), T(CHANGE),
                           T(BROWSE_TITLE), folder, refusal, InstallerFolderFromPick))
        return NothingInstalled();
    // Later code appends "/" and a name, and the folder is also stored in the registry, so
    // "/opt/korvane//" becomes "/opt/korvane". The size test leaves a lone "/" intact instead of
    // emptying it.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    // ---- The installation
    inst.installFolder = folder;
    // The working folder is also where FindVdfFiles looked, so the items are taken from beside
    // their description file.
    inst.sourceFolder = PLAT_GetCwd();
    inst.chosenLanguage = g_language;
    // Runs once the folders and the language are set and before the first folder is created, so a
    // refusal ends the run ahead of every step below.
    if (!inst.CheckDestinations())
    {
        dialogs.Message(title, inst.refusal, true);
        return EXIT_FAILED;
    }
    std::error_code ec;
    // The result is ignored on purpose: a first installation has no record yet, and that is no
    // error.
    inst.LoadRecord();
    // Returns true only when this call made the folder. One that existed before is therefore not
    // recorded as the installation's own. Just the last level is created, which is why a missing
    // parent is refused earlier.
    if (fs::create_directory(inst.installFolder, ec))
        inst.RecordFolder(inst.installFolder);
    inst.RemoveLeftovers();
    dialogs.ProgressStart(T(TITLE_INSTALLING), static_cast<int>(inst.items.size()));
    bool allDone = true;
    for (int i = 0; i < static_cast<int>(inst.items.size()); ++i)
    {
        dialogs.ProgressItem(i, inst.GetItemPath(i));
        // InstallItem stands to the left of && so that it runs for each item even after a failure.
        // With the operands swapped, the first failure would skip all the remaining items.
        allDone = inst.InstallItem(i) && allDone;
    }
    dialogs.ProgressEnd();
    // Also after a failed item: what was written is known to the uninstall.
    if (!inst.SaveRecord())
    {
        inst.AddError("ERROR: the installation's record <" + inst.installFolder + "/" INSTALLER_RECORD +
                      "> cannot be written");
        allDone = false;
    }

    if (allDone)
    {
        // Written only now that every item succeeded.
        TPlatRegValue values[2] = {
            {PLAT_REG_HKCU, INSTALLER_REG_KEY, "path", inst.installFolder.c_str(), PLAT_REG_SZ, false},
            {PLAT_REG_HKCU, INSTALLER_REG_KEY, "version", inst.versionText.c_str(), PLAT_REG_SZ, false},
        };
        // The count leaves out the last element when the description gave no version text, so
        // "version" must stay behind "path" in the array.
        if (!PLAT_RegWriteMany(values, inst.versionText.empty() ? 1 : 2))
        {
            inst.AddError("ERROR: the registry file <" + PLAT_RegFilePath() + "> cannot be written");
            allDone = false;
        }
    }
    // Tested again because a failed registry write clears the flag. Warnings alone do not make the
    // run fail; they are listed and the exit code is 0.
    if (allDone)
    {
        dialogs.ShowList(title, T(FINISHED), inst.warnings, T(END), false);
        return 0;
    }
    // Errors are listed ahead of warnings, so that the cause of the failure is read first.
    std::vector<std::string> lines = inst.errors;
    lines.insert(lines.end(), inst.warnings.begin(), inst.warnings.end());
    dialogs.ShowList(T(TITLE_INSTALLING), T(ERRORS), lines, T(CONTINUE), true);
    return EXIT_FAILED;
}

int RunUninstallChain(CInstaller& inst, CDialogs& dialogs)
{
    if (!dialogs.AskYesNo(T(TITLE_UNINSTALL), T(ASK_UNINSTALL), T(YES), T(NO), false))
        return 0;
    // The installation folder the registry names, else this folder, where the files lie.
    if (!PLAT_RegRead(PLAT_REG_HKCU, INSTALLER_REG_KEY, "path", inst.installFolder) || inst.installFolder.empty())
        inst.installFolder = PLAT_GetCwd();
    dialogs.ProgressStart(T(TITLE_UNINSTALLING), 1);
    // Only what the installation wrote goes, and only while it is as written: the description
    // files name items that were merely checked, or of another language, or the user's.
    std::vector<std::string> kept;
    // The record lies in the installation folder, so installFolder has to be settled before this
    // call.
    const bool recorded = inst.LoadRecord();
    if (recorded)
    {
        dialogs.ProgressItem(0, inst.installFolder);
        inst.UninstallRecorded(kept);
    }
    dialogs.ProgressEnd();
    // Must follow the reading of "path" above, which comes from this key. It is done even when no
    // record was found, so the failing exit below also leaves the program unregistered.
    PLAT_RegDeleteKey(PLAT_REG_HKCU, INSTALLER_REG_KEY);
    if (!recorded)
    {
        dialogs.ShowList(T(TITLE_UNINSTALL), "No record of the installation found in <" + inst.installFolder + ">", {},
                         T(END), true);
        return EXIT_FAILED;
    }
    // Files that were kept change the heading and fill the list, but the uninstall still counts as
    // done and returns 0.
    dialogs.ShowList(T(TITLE_UNINSTALL), T(kept.empty() ? UNINSTALLED : KEPT), kept, T(END), false);
    return 0;
}
}   // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Only the first letter counts and case matters: "u" and "uninstall" are the same, while "U"
    // leads to an installation. No argument or an empty one gives a null character, which also
    // means install.
    const char mode = words.empty() || words[0].empty() ? '\0' : words[0][0];
    CDialogs dialogs;
    // Handled before the registry and the language are consulted, so create mode asks no question
    // and its messages do not go through T.
    if (mode == 'c')
    {
        // Six words are the mode itself and the five arguments of CreateVdf.
        if (words.size() != 6)
        {
            dialogs.Message("", std::to_string(words.size()) + " Wrong number of parameters", true);
            return EXIT_FAILED;
        }
        // Shown whenever CreateVdf fills it, whatever the code; the code alone tells success from
        // failure.
        std::string message;
        const int code = CreateVdf(words[1], words[2], words[3], words[4], words[5], message);
        if (!message.empty())
            dialogs.Message("", message, true);
        return code;
    }

    // Zero stands for no installed version. It also results when the registered text does not
    // begin with a number, because strtof then returns 0.
    float installedVersion = 0.0f;
    std::string version;
    if (PLAT_RegRead(PLAT_REG_HKCU, INSTALLER_REG_KEY, "version", version))
        installedVersion = std::strtof(version.c_str(), nullptr);

    // The answer goes straight into g_language, so it has to be one of the LANG_ values; a
    // negative one means that no language was chosen.
    const int language = dialogs.AskLanguage("Korvane RC", "ENGLISH", "ESPAÑOL");
    if (language < 0)
        return mode == 'u' ? 0 : NothingInstalled();
    // Must come before the chains: T reads it for every text they show, and the install chain
    // copies it into chosenLanguage.
    g_language = language;
    CInstaller inst;
    return mode == 'u' ? RunUninstallChain(inst, dialogs) : RunInstallChain(inst, dialogs, installedVersion);
}
