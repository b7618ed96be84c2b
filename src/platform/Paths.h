#pragma once
// Where the client keeps its files: a data root (TASKAPP_HOME, --home, or the
// platform's app-data folder) holding Documents/ and Library/. Everything
// there is private to the user.
#include <QString>

class Paths
{
public:
    static QString dataRoot();
    static void setDataRoot(const QString &dir); // tests and --home
    static QString documents();                  // created 0700 on first use
    static QString documentFile(const QString &name);
    static QString library();                    // Library/ (defaults, cookies)
};
