// Dialogs without a person: the non-blocking back end; child processes and libraries.
#include "../common/Missing.h"
#include "PlatTestUtil.h"

#include "platform/Plat_Dialogs.h"
#include "platform/Plat_Process.h"

TEST(PlatDialogs, BoxesAnswerTheirDefaultAtOnceWhenSwitchedOff)
{
    CEnvGuard env;
    env.Set("KORVANE_DIALOGS", "none");
    ASSERT_FALSE(PLAT_DialogsInteractive());
    struct
    {
        EPlatMsgButtons buttons;
        EPlatMsgAnswer given;
        EPlatMsgAnswer expected;
    } cases[] = {
        {PLAT_MB_OK, PLAT_ANSWER_OK, PLAT_ANSWER_OK},
        {PLAT_MB_YESNO, PLAT_ANSWER_NO, PLAT_ANSWER_NO},
        {PLAT_MB_YESNO, PLAT_ANSWER_OK, PLAT_ANSWER_YES},   // not a button of the box: the first one
        {PLAT_MB_OKCANCEL, PLAT_ANSWER_CANCEL, PLAT_ANSWER_CANCEL},
    };
    for (const auto& c : cases)
    {
        testing::internal::CaptureStderr();
        EPlatMsgAnswer a = PLAT_MessageBox("Korvane RC", "Overwrite\nthe file?", c.buttons, PLAT_ICON_WARNING, c.given);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(a, c.expected);
        EXPECT_NE(err.find("Overwrite\nthe file?"), std::string::npos) << err;
    }
}

TEST(PlatDialogs, FileAndFolderDialogsReportNotAvailableWhenSwitchedOff)
{
    CEnvGuard env;
    env.Set("KORVANE_DIALOGS", "none");
    std::string path = "stale", note;
    EXPECT_EQ(PLAT_OpenFileDialog("Open model", "Models\0*.mdl;*.MDL\0\0", path, &note), PLAT_DIALOG_UNAVAILABLE);
    EXPECT_EQ(path, "");
    EXPECT_NE(note.find("not available"), std::string::npos);
    note.clear();
    EXPECT_EQ(PLAT_BrowseFolderDialog("Output folder", path, &note), PLAT_DIALOG_UNAVAILABLE);
    EXPECT_NE(note.find("not available"), std::string::npos);
}

TEST(PlatDialogs, ClipboardRoundTripsUtf8WhereADisplayExists)
{
    if (!PLAT_SetClipboardText("Gr\xC3\xB6\xC3\x9F" "e 42"))
        KORVANE_MISSING() << "no display";
    std::string text;
    ASSERT_TRUE(PLAT_GetClipboardText(text));
    EXPECT_EQ(text, "Gr\xC3\xB6\xC3\x9F" "e 42");
}

TEST(PlatProcess, ArgumentsReachTheChildUntouchedByAnyShell)
{
    std::string out;
    int code = -1;
    ASSERT_TRUE(PLAT_SpawnCapture({"echo", "a  b;$(rm -rf x)", "*"}, out, &code));
    EXPECT_EQ(out, "a  b;$(rm -rf x) *\n");
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(PLAT_Spawn({"false"}, true, &code));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(PLAT_Spawn({"korvane-no-such-program"}, true, &code));
    EXPECT_FALSE(PLAT_OpenURL("--help"));   // would be an option to xdg-open
}

TEST(PlatProcess, LoadsLibrariesAndReportsFailures)
{
    void* lib = PLAT_LibOpen("libm.so.6");
    ASSERT_NE(lib, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(PLAT_LibSymbol(lib, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(PLAT_LibSymbol(lib, "korvane_no_such_symbol"), nullptr);
    PLAT_LibClose(lib);
    EXPECT_EQ(PLAT_LibOpen("libkorvane_missing.so"), nullptr);
    EXPECT_NE(PLAT_LibError().find("libkorvane_missing"), std::string::npos);
}

// The box grows with its longest line: the read-only output folder's message with a long folder
// was wider than a 1280-pixel screen, its end cut. Wrapped, no line is longer than asked, the
// text reads the same, and the user's own line breaks stay.
TEST(PlatDialogs, MessageTextIsWrappedToTheBoxesWidth)
{
    const std::string folder = "/home/pilot/.local/share/Korvane_RC/a-folder-with-a-rather-long-name/"
                               "and-another-one-below-it-that-goes-on-and-on-and-on-and-on";
    const std::string text = "The output folder " + folder +
                             " cannot be written to. Your settings and flights cannot be saved.\nSecond paragraph.";
    const std::string wrapped = PLAT_WrapMessageText(text.c_str(), 60);
    std::string joined;
    size_t start = 0, lines = 0;
    while (start <= wrapped.size())
    {
        size_t end = wrapped.find('\n', start);
        if (end == std::string::npos)
            end = wrapped.size();
        const std::string line = wrapped.substr(start, end - start);
        EXPECT_LE(line.size(), 60u) << line;
        lines++;
        // A break at a blank took the blank; a break inside a word took nothing.
        const bool keptBlank = !joined.empty() && joined.back() != '/' && text.compare(joined.size(), 1, " ") == 0;
        if (keptBlank)
            joined += ' ';
        else if (!joined.empty() && text.compare(joined.size(), 1, "\n") == 0)
            joined += '\n';
        joined += line;
        start = end + 1;
    }
    EXPECT_EQ(joined, text) << wrapped;
    EXPECT_GE(lines, 5u) << wrapped;
    EXPECT_NE(wrapped.find("\nSecond paragraph."), std::string::npos) << wrapped;
    EXPECT_EQ(PLAT_WrapMessageText("short", 60), "short");
}

// Started by a person (boxes on) with DISPLAY naming no server and no window yet: the box cannot be
// shown, and SDL would hand the text to a dialog tool that fails without a word, so the text goes
// to standard error. Run in a fresh process: no display may have been opened before.
TEST(PlatDialogsDeathTest, ABoxWithNoDisplayToShowItOnGoesToStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CEnvGuard env;
            env.Set("KORVANE_DIALOGS", nullptr);
            env.Set("WAYLAND_DISPLAY", nullptr);
            env.Set("SDL_VIDEODRIVER", nullptr);
            env.Set("DISPLAY", ":987");
            PLAT_MessageBox("Korvane RC", "The program window could not be created: no display", PLAT_MB_OK,
                            PLAT_ICON_WARNING);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[Korvane RC\\] The program window could not be created: no display");
}
