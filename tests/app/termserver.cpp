// One terminal process with two windows, as some terminal servers are: windows titled after the
// tmux sessions they show, and a tmux client of the second session running under this process.
// Arguments: the tmux socket, then the session shown by the tmux client.
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QRasterWindow>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString socket = QString::fromLocal8Bit(argv[1]);
    const QString session = QString::fromLocal8Bit(argv[2]);
    QRasterWindow shown, other;
    shown.setTitle(session + QStringLiteral(" — tmux"));
    other.setTitle(QStringLiteral("another session — tmux"));
    shown.resize(300, 200);
    other.resize(300, 200);
    shown.show();
    other.show(); // on top, and active
    // A tmux client needs a terminal: `script` gives it one, under this process.
    QProcess client;
    client.start(QStringLiteral("script"),
                 {QStringLiteral("-qfc"), QStringLiteral("tmux -S '%1' attach -t '%2'").arg(socket, session),
                  QStringLiteral("/dev/null")});
    const int rc = app.exec();
    client.kill();
    client.waitForFinished();
    return rc;
}
