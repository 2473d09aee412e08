#pragma once

#include <QString>
#include <QStringList>

// Starts a verified installer and closes the program. Tests replace it with
// one that records what would have been started.
class UpdateInstaller
{
public:
    virtual ~UpdateInstaller();
    // Starts the program detached (an argument list, never a shell line).
    virtual bool startDetached(const QString &program, const QStringList &arguments);
    // Asks the frame to close every window and the program.
    virtual void closeProgram();
    // The running program file (its folder is where the installer installs).
    virtual QString programFile() const;

    // The installer in force (the real one unless a test set another).
    static UpdateInstaller &current();
    // Not owned; nullptr puts the real one back.
    static void setCurrent(UpdateInstaller *installer);
};

// The installer's switches: silent, into the program's folder ending in "/".
QStringList installerArguments(const QString &programFolder);
