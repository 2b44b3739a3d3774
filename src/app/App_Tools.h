// The one-shot tools a start-up switch selects (-download, -upload and the -PO translation
// tools), and the translated-text helper of the start-up messages. Each tool returns the
// program's exit code: 0 when it did its work, non-zero otherwise.
#pragma once

class CStr;

// A web address for a transfer: https:// with a host, no blanks or control characters.
bool IsTransferUrlAllowed(const char* url);
// A local file for a transfer must lie inside the output folder: a relative name (taken inside
// it) or an absolute path below it, never with a ".." part. False with the reason in `why`.
bool IsTransferFileAllowed(const char* file, const char* outputFolder, CStr* why);

// -download <address> <file> / -upload <remote name> <file>: checks the arguments, performs
// the one transfer (an upload goes to the statistics server of the output folder's settings)
// and logs the outcome: 0 when it succeeded, non-zero on every failure.
int RunTransferSwitch(int argc, const char* const* argv);

// -POcreate, -POconvert_to_txt, -POconvert_to_po, -POmerge: the argument counts, then the
// tool. The one dispatch place of the translation tools.
int RunTranslationSwitch(int argc, const char* const* argv);

// The key's text in the current language, or `fallback` (English) when the language files do
// not have it. Texts are in the font character set.
const char* AppText(const char* key, const char* fallback);
