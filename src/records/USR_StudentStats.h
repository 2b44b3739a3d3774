// USR_StudentStats.h - the pilot's records for the online training service: the statistics
// text "stats.txt" (UTF-8, CR LF, sections of key="value" lines), its upload with the profile
// by the network object's children, and the pilot's training page in the browser.
//
// The student identifier is the setting INTERNET_STUDENT_ID; it goes into the remote names and
// the page's address, so only letters, digits, '-' and '_' are taken, at most 32 of them.
#pragma once

class CStr;

// The lesson texts of a lesson record: its id text and its sub-lesson's name. False when the
// slot yields no lesson (its record is then left out). Installed by the lessons; without one
// no lesson record is written.
typedef bool (*TLessonTextsReader)(int lessonSlot, int subLesson, CStr* pIdText, CStr* pSubLessonName);
void SetStudentStatsLessonReader(TLessonTextsReader reader);

bool IsStudentIdAllowed(const char* id);
// "DIR_PRIV_PILOTARIUM_SN_<id>_stats.txt" and "DIR_PRIV_PILOTARIUM_SN_<id>_<file name>.lss".
void StudentStatsRemoteName(const char* id, CStr* pOut);
void StudentProfileRemoteName(const char* id, const char* profileFileName, CStr* pOut);
// The training page: INTERNET_WEB_SITE + "/rt/pilotarium_online.php?l=e&sn=<id>&forcerefresh=<now>".
void TrainingPageAddress(const char* id, CStr* pOut);

// Writes "stats.txt" anew in the temporary folder and queues its upload; true when the upload
// was asked for (not whether it succeeds).
bool UploadStudentStats(const char* id);
// Queues the upload of the profile file as last saved.
bool UploadUserProfile(const char* id);
void OpenOnlineTrainingPage(const char* id);
// The training-upload command: the identifier checked (a message says why nothing is sent),
// the profile saved, both files uploaded, the training page opened.
void StartPilotariumOnline(const char* id);
