#pragma once
// Handing a new program version over to "update.sh": the script waits for the
// running program to end, puts the new program file in place and starts the
// program again with "-updated" and the installed version. The program, when
// started that way, completes the update (or reports that it failed).

#include <QString>
#include <QStringList>

namespace HandOver {

// Where the server keeps the program file, below "/update/vellumtrove/".
inline const QString ServerPath = QStringLiteral("program/vellumtrove");
inline const QString ScriptName = QStringLiteral("update.sh");

// The script's text. It takes its values as arguments, never as text pasted
// into it: PID PROGRAM_FILE NEW_FILE VERSION.
QString scriptText();

// Why `programFile` cannot be replaced by the current user (its folder or the
// file itself not writable), or an empty text when it can.
QString whyNotReplaceable(const QString &programFile);

// Whether `path` holds something that can run as a program (an ELF file or a
// script), so that an error page is never put in the program's place.
bool looksLikeProgram(const QString &path);

// Asks the program file for its version ("PROGRAM -version" prints it and
// exits). Empty when it does not answer so: then it is no Vellum Trove
// program.
QString askVersion(const QString &programFile);

// A new folder for one hand-over below `tempRoot`, entered only by this user
// (mode 0700) and kept after the program ends: the script and the new program
// file wait there, and the script removes them and the folder when done.
QString makeFolder(const QString &tempRoot);

// Writes `tempDir`/update.sh and starts it, detached, to replace
// `programFile` by `newFile` once process `pid` has ended and start it with
// "-updated" `version`. Returns an empty text on success, else why not.
QString start(const QString &tempDir, qint64 pid, const QString &programFile, const QString &newFile,
              const QString &version);

// The start of a program after a hand-over (arguments "-updated" VERSION):
// when VERSION equals `ownVersion` the update is complete, the two leftovers
// in `tempDir` (the program file's copy and update.sh) are removed and the
// text is "NEW VERSION INSTALLED"; otherwise it is "UPDATE FAILED" and
// nothing is removed. Without "-updated" as argument 1 the text is empty.
// With an empty `tempDir` nothing is removed (the script cleans up after
// itself).
QString completeAtStart(const QStringList &arguments, const QString &ownVersion, const QString &tempDir);

// Test seams: the process whose end the script waits for, and the program
// file to replace (by default this process and its own file).
void setPidOverride(qint64 pid);
void setProgramFileOverride(const QString &path);
qint64 pidToWaitFor();
QString programFile();

} // namespace HandOver
