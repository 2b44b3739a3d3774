// Key definitions and keyboard axes as the configuration file holds them.
#include "LogTestUtil.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyboardAxes.h"
#include "input/J2_UserCommands.h"

namespace
{
// A CFile that collects what is written.
class CStringFile : public CFile
{
public:
    CStringFile() { m_bOpen = true; }
    int Read(void*, int) override { return 0; }
    int Write(const void* buffer, int n) override
    {
        text.append(static_cast<const char*>(buffer), size_t(n));
        return n;
    }
    void WriteLine(const char* line) override
    {
        text += line;
        text += "\r\n";
    }
    int Seek(int64_t, int) override { return 0; }
    int64_t Tell() override { return int64_t(text.size()); }
    int64_t GetSize() override { return int64_t(text.size()); }
    void Truncate(int64_t) override {}
    std::string text;
};

class KeyDefTest : public logtest::CLogFixture
{
protected:
    void SetUp() override
    {
        CLogFixture::SetUp();
        Open();
    }
    void Load(CKeyDefList& list, const char* text)
    {
        CLoader loader;
        ASSERT_TRUE(loader.InitFromText(text, "Config_v0600.txt"));
        EXPECT_TRUE(list.Load(&loader));
    }
};
}  // namespace

TEST(KeyText, ParseAndFormat)
{
    const struct
    {
        const char* text;
        bool ok;
        int key;
        uint32_t flags;
        const char* written;
    } cases[] = {
        {"CTRL+O", true, 24, KEYDEF_CTRL, "CTRL+O"},
        {"CTRL+SHIFT+W", true, 17, KEYDEF_CTRL | KEYDEF_SHIFT, "SHIFT+CTRL+W"},
        {"space", true, 57, 0, "Space"},
        {"ALT+Return", true, 28, KEYDEF_ALT, "ALT+Return"},
        {"ctrl+O", false, KEY_NONE, 0, ""},  // prefixes are case-sensitive
        {"CTRL+", false, KEY_NONE, KEYDEF_CTRL, ""},
        {"", true, KEY_NONE, 0, ""},
        {"0x54", true, 84, 0, "0x54"},
        {"Right Contol", true, 157, 0, "Right Contol"},
    };
    for (const auto& c : cases)
    {
        int key = -1;
        uint32_t flags = 99;
        EXPECT_EQ(ParseKeyText(c.text, &key, &flags), c.ok) << c.text;
        EXPECT_EQ(key, c.key) << c.text;
        EXPECT_EQ(flags, c.flags) << c.text;
        if (c.ok && key != KEY_NONE)
        {
            CStr written;
            FormatKeyText(&written, key, flags);
            EXPECT_STREQ(written, c.written);
        }
    }
}

TEST_F(KeyDefTest, WithoutBlocksEveryCommandGetsItsDefaultKey)
{
    CKeyDefList list;
    Load(list, "// nothing\r\n");
    EXPECT_STREQ(list.GetKeyText(UC_APP_LOAD_MODEL), "CTRL+O");
    EXPECT_STREQ(list.GetKeyText(UC_MODEL_RESET_POSITION), "Space");
    EXPECT_STREQ(list.GetKeyText(UC_CAMERA_MODE_FREE), "F4");
    EXPECT_EQ(list.Get(UC_KEYAXIS_1_INC).flags, 0x18000u);
}

TEST_F(KeyDefTest, ABlockTakingAnotherCommandsDefaultLeavesThatCommandUnbound)
{
    CKeyDefList list;
    Load(list, ".KEY_DEF { .KEY \"CTRL+O\"   .FUNCTION UC_APP_SAVE_MODEL }\r\n"
               ".KEY_DEF { .KEY \"F2\"   .FUNCTION UC_NO_SUCH_COMMAND }\r\n"
               ".KEY_DEF { .KEY \"Nokey\"   .FUNCTION UC_APP_PAUSE }\r\n");
    EXPECT_STREQ(list.GetKeyText(UC_APP_SAVE_MODEL), "CTRL+O");
    EXPECT_STREQ(list.GetKeyText(UC_APP_LOAD_MODEL), "");
    EXPECT_STREQ(list.GetKeyText(UC_APP_PAUSE), "Pause");  // the bad block changed nothing
    const std::string log = NewText();
    EXPECT_NE(log.find(".FUNCTION UC_NO_SUCH_COMMAND not valid in KEY_DEF"), std::string::npos);
    EXPECT_NE(log.find(".KEY \"Nokey\" unknown in .KEY_DEF in .FUNCTION UC_APP_PAUSE"), std::string::npos);
}

TEST_F(KeyDefTest, SavedDefinitionsReadBackAndAreGroupedWithHeaders)
{
    CKeyDefList list;
    list.ResetToDefaults();
    list.FindByCommand(UC_APP_PAUSE)->SetKeyText("CTRL+SHIFT+P");
    list.FindByCommand(UC_APP_LOAD_MODEL)->SetKeyText("");
    CStringFile file;
    list.Save(&file);
    EXPECT_NE(file.text.find("//--------------------------------------\r\n// IDS_UCG_APP_S\r\n"
                             "//--------------------------------------\r\n"
                             ".KEY_DEF { .KEY \"\"                       .FUNCTION UC_APP_LOAD_MODEL }\r\n"),
              std::string::npos);
    CKeyDefList back;
    Load(back, file.text.c_str());
    EXPECT_STREQ(back.GetKeyText(UC_APP_PAUSE), "SHIFT+CTRL+P");
    // An explicitly cleared key stays cleared only while its default is taken elsewhere.
    for (int i = 0; i < CKeyDefList::COUNT; ++i)
    {
        if (i == UC_APP_LOAD_MODEL)
            continue;
        EXPECT_STREQ(back.GetKeyText(i), list.GetKeyText(i)) << i;
    }
}

TEST_F(KeyDefTest, KeyboardAxesRoundTripAndStopAtABadBlock)
{
    CKeyboardAxes axes;
    axes.SetDefaults();
    CStringFile file;
    axes.Save(&file);
    EXPECT_NE(file.text.find(".AXIS_KEYBOARD AXIS_KEYBOARD_3\r\n{\r\n  .AUTO_CENTRE 0\r\n"
                             "  .TIME_FULL_RANGE 2.000000\r\n}\r\n\r\n"),
              std::string::npos);
    CKeyboardAxes back;
    {
        CLoader loader;
        ASSERT_TRUE(loader.InitFromText(file.text.c_str(), "Config_v0600.txt"));
        EXPECT_TRUE(back.Load(&loader));
    }
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; ++i)
    {
        EXPECT_EQ(back.GetAxis(i).axisId, AXIS_KEYBOARD_1 + i);
        EXPECT_FLOAT_EQ(back.GetAxis(i).timeFullRange, axes.GetAxis(i).timeFullRange);
        EXPECT_EQ(back.GetAxis(i).autoCentre, axes.GetAxis(i).autoCentre);
    }
    CLoader loader;
    ASSERT_TRUE(loader.InitFromText(".AXIS_KEYBOARD AXIS_KEYBOARD_2\r\n{\r\n  .TIME_FULL_RANGE 0\r\n}\r\n"
                                    ".AXIS_KEYBOARD AXIS_KEYBOARD_2\r\n{\r\n}\r\n"
                                    ".AXIS_KEYBOARD AXIS_KEYBOARD_1\r\n{\r\n}\r\n",
                                    "Config_v0600.txt"));
    EXPECT_FALSE(back.Load(&loader));
    EXPECT_EQ(back.GetAxis(1).axisId, AXIS_KEYBOARD_1 + 1);
    EXPECT_FLOAT_EQ(back.GetAxis(1).speed, 2000.0f);
    EXPECT_EQ(back.GetAxis(0).axisId, AXIS_UNKNOWN);  // after the duplicate: ignored
    EXPECT_NE(NewText().find("ERR: Keyboard Axis AXIS_KEYBOARD_2 duplicated"), std::string::npos);
}
