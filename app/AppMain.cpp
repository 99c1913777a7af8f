#include "app/AppMain.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include "app/QELApp.h"
#include "app/SingleInstance.h"
#include "app/WatchedRun.h"
#include "app/Watcher.h"
#include "platform/win/MessageBox.h"

int RunQELApplication(int argc, char** argv, const std::function<void(CQELApp&)>& onStarted)
{
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orrinvale"));
    QApplication::setApplicationName(QStringLiteral("QEL"));
    QStringList args = QApplication::arguments();
    args.removeFirst();

    // A case opened from the desktop goes to the QEL that runs on this display, if any:
    // two programs would each write the settings and the profile at exit.
    CInstanceServer instance;
    QString sInstanceError;
    CInstanceServer::Claim claim = CInstanceServer::Claim::Failed;
    CallHandlerGuarded([&] {
        const QString socket = InstanceSocketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                                                  InstanceDisplayKey(), sInstanceError);
        if (!socket.isEmpty())
            claim = instance.ClaimOrHandOver(socket, args.mid(0, 1), CInstanceServer::kAnswerMs, sInstanceError);
    });
    if (claim == CInstanceServer::Claim::HandedOver)
        return 0;
    if (claim == CInstanceServer::Claim::NoAnswer && !args.isEmpty()) {
        AfxMessageBox(L"QEL is running on this display but did not answer, so it did not open " +
                          args.front().toStdWString() + L". Open the case there once QEL answers again.",
                      MB_OK | MB_ICONERROR);
        return 1;
    }
    if (claim == CInstanceServer::Claim::Refused && !args.isEmpty()) {
        AfxMessageBox(L"QEL is running on this display with as many cases waiting to open as it takes, so it did "
                      L"not open " +
                          args.front().toStdWString() + L". Open the case there once those have opened.",
                      MB_OK | MB_ICONERROR);
        return 1;
    }

    CQELApp app;
    int code = 1;
    QStringList pending; // cases handed over that this QEL, closing, will not open
    // Start-up and shut-down run outside the event loop's guards: a failure there is shown,
    // never a crash.
    CallHandlerGuarded([&] {
        if (!app.InitInstance(args)) {
            pending = instance.Close();
            app.ExitInstance();
            return;
        }
        if (!sInstanceError.isEmpty())
            AddStatusMessage(sInstanceError.toStdWString());
        instance.Serve(MakeInstanceHost(app));
        CWatchedRun watched(app, GetWatcherLink());
        if (onStarted)
            onStarted(app);
        code = QApplication::exec();
        watched.Leave();
        pending = instance.Close();
        const int exitCode = app.ExitInstance();
        if (code == 0)
            code = exitCode;
    });
    // A new start opens them, once this one has written its settings.
    for (const QString& file : pending)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {file});
    return code;
}
