// taskserver: the local stand-in for the task server and the cloud storage.
//   taskserver [--port N] [--storage-port N] [--db FILE]

#include "TestServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

// Parses the API port, the storage port and an optional SQLite file, builds the TestServer from
// that file path, starts it on both ports and then runs the Qt event loop. The startup lines print
// the API base URL, the storage host, the bucket and the demo member's login, and they are flushed
// so a script reading the pipe sees them at once. Exit code 2 means a bad port argument and 1
// means the server failed to start.
int main(int argc, char *argv[])
{
    // The captcha is drawn with fonts, which need a GUI application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("taskserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local task server and storage for the client"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("API port (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption storageOption(QStringLiteral("storage-port"),
                                           QStringLiteral("Storage port (0: any free port)."),
                                           QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("SQLite database file (default: in memory)."),
                                      QStringLiteral("FILE"));
    parser.addOption(portOption);
    parser.addOption(storageOption);
    parser.addOption(dbOption);
    parser.process(app);

    bool portOk = false;
    bool storageOk = false;
    // toUInt turns negative or non-numeric text into a false ok flag. The upper bound is checked
    // separately because the quint16 cast would wrap: 70000 would become 4464.
    const uint port = parser.value(portOption).toUInt(&portOk);
    const uint storagePort = parser.value(storageOption).toUInt(&storageOk);
    if (!portOk || !storageOk || port > 65535 || storagePort > 65535) {
        std::fprintf(stderr, "taskserver: ports must be numbers from 0 to 65535\n");
        return 2;
    }

    // Without --db an empty path is passed on, which the option's help text gives as an in-memory
    // database.
    testserver::TestServer server(parser.value(dbOption));
    if (!server.start(quint16(port), quint16(storagePort))) {
        std::fprintf(stderr, "taskserver: cannot start: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("taskserver: api %s storage %s bucket %s\n", qPrintable(server.baseUrl()),
                qPrintable(server.storageHost()), qPrintable(server.bucket()));
    std::printf("taskserver: demo member %s / %s\n", testserver::TestServer::kDemoMobile,
                testserver::TestServer::kDemoPassword);
    std::fflush(stdout);
    return app.exec();
}
