#pragma once
// The shell's open command and the case file type, registered for the user at every start:
// a desktop entry that opens a case with this very program, and a shared-MIME package for
// ".qel". Files already as they should be are left alone, so a start writes nothing twice.
#include <QString>

// The application's id: the name of its desktop entry, by which the desktop groups its
// windows and finds its icon and file types.
inline constexpr const char* kAppUserModelId = "QEL.AppID.NoVersion";

struct ShellRegistrationResult {
    bool bDesktopEntryWritten = false;
    bool bMimePackageWritten = false;
    QString sError; // empty when both files are in place
};

// The desktop entry's text for a program at sExecutable: the installed entry (compiled in
// from res/) with that program in place of "qel".
QString MakeDesktopEntry(const QString& sExecutable);
// The shared-MIME package's text, as installed.
QString MakeMimePackage();
// Writes what is missing or out of date under sDataHome (the user's data folder: its
// "applications" and "mime/packages"), then asks the desktop's tools, when installed, to
// refresh their caches. Nothing is thrown.
ShellRegistrationResult RegisterShellFileTypes(const QString& sDataHome, const QString& sExecutable);
