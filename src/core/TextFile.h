// TextFile.h - the include preprocessor of the program's text files.
//
// PreprocessIncludes replaces every line "#include" plus a quoted file name by that file's
// text, again and again, so that included files may include others. Runaway recursion is
// stopped by a count (500 includes) and a size limit (1,000,000 characters). Comments are
// stripped as a side effect (StripComments). The tagged-text reader runs it on every file.
#pragma once

class CStr;

enum
{
    INCLUDE_MAX_COUNT = 500,
    INCLUDE_MAX_TEXT = 1000000,
};

// Expands the include lines of text, which came from the file at path. Included files are
// looked up in the folder of path (up to its last '\' or '/'); when path names no folder,
// in defaultFolder (null: the current folder). Returns false when a limit was hit; a
// missing include is logged and its line left in place.
bool PreprocessIncludes(CStr& text, const char* path, const char* defaultFolder = nullptr);
