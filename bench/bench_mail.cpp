// One poll of the mail centre over two accounts of 10,000 letters each: the work its worker does
// (finding the accounts, counting the unread, listing the unread among each INBOX's newest with
// their headers) against a bare listing of the same four folders.
#include "bench.h"
#include "organiser/Mail/maildir.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdlib>
#include <dirent.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(u"/tmp/vx.XXXXXX"_s);
    const QString root = dir.path() + u"/Mail"_s;
    QStringList folders;
    for (const QString &account : {u"work"_s, u"home"_s}) {
        const QString inbox = root + u'/' + account + u"/INBOX"_s;
        for (const char *sub : {"/cur", "/new", "/tmp"})
            QDir().mkpath(inbox + QLatin1String(sub));
        folders << inbox + u"/cur"_s << inbox + u"/new"_s;
        for (int i = 0; i < 10000; ++i) {
            // One in fifty unread, the rest read; every file a real message's headers and a body.
            const bool unread = i % 50 == 0;
            const QString name = QString::number(1700000000 + i * 37) + u".M"_s + QString::number(i) + u".host"_s;
            QFile f(inbox + (unread && i % 100 == 0 ? u"/new/"_s + name : u"/cur/"_s + name + (unread ? u":2,"_s : u":2,S"_s)));
            if (!f.open(QIODevice::WriteOnly))
                std::abort();
            f.write("From: =?UTF-8?B?QXnFn2UgWcSxbG1heg==?= <ayse@example.com.tr>\r\nTo: Mary Smith <mary@example.net>\r\n"
                    "Subject: =?ISO-8859-9?Q?G=FCnayd=FDn?= " + QByteArray::number(i) +
                    "\r\nMessage-ID: <" + QByteArray::number(i) + "@example>\r\n\r\n" + QByteArray(2000, 'x'));
        }
    }
    const QStringList roots{root};
    int unread = 0;
    qsizetype listed = 0;
    const auto [ours, base] = bench::bestOfEach(
        15,
        [&] {
            const maildir::Scan scan = maildir::scan(roots);
            unread = maildir::unreadCount(scan.accounts);
            listed = maildir::listUnread(scan.accounts).size();
        },
        [&] {
            qsizetype n = 0;
            for (const QString &folder : folders) {
                DIR *d = ::opendir(QFile::encodeName(folder).constData());
                while (d && ::readdir(d))
                    ++n;
                if (d)
                    ::closedir(d);
            }
            if (n < 20000)
                std::abort();
        });
    if (unread != 400 || listed != 0)
        std::printf("unexpected: %d unread, %lld listed\n", unread, qlonglong(listed));
    std::printf("one poll of two accounts of 10,000 letters: %.3f ms on the worker, bare listing %.3f ms\n", ours / 1000,
                base / 1000);
    return bench::report("mail poll, 2 x 10,000 letters (worker)", ours, base, 4.0) && ours < 20000 ? 0 : 1;
}
