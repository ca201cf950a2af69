// A print system of the test's own: a CUPS scheduler (cupsd) with its own
// configuration in a temporary folder, reached through a domain socket
// there (CUPS_SERVER), with queues whose jobs stay in its spool folder for
// the test to read: each job's name and queue from the scheduler's record
// of it, its pages through pdfinfo. The program's Qt print support talks to it as to the
// clerk's own print system. Made before the program, so that the client
// library reads CUPS_SERVER first.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tovu::test {

class PrintSystem {
public:
    struct Job {
        int id = 0;
        std::string queue, title;
        int pages = 0;
    };

    PrintSystem()
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/bin"});
        lpadmin_ = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {"/usr/sbin", "/usr/bin"});
        if (cupsd.isEmpty() || lpadmin_.isEmpty()) {
            missing_ = "no CUPS scheduler here (Debian: cups-daemon cups-client)";
            return;
        }
        for (const char* d : {"etc", "client", "spool", "tmp", "cache", "state", "log"}) QDir(dir_.path()).mkpath(d);
        // The scheduler runs its jobs as another user, who writes in tmp.
        QFile::setPermissions(path("tmp"), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755));
        write("etc/cupsd.conf", "Listen " + path("cups.sock") +
                                    "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                    "PreserveJobHistory Yes\nPreserveJobFiles Yes\nMaxJobs 0\n"
                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                    "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                                    "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                                    "  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
        write("etc/cups-files.conf", "FileDevice Yes\nServerRoot " + path("etc") + "\nRequestRoot " + path("spool") +
                                         "\nTempDir " + path("tmp") + "\nCacheDir " + path("cache") + "\nStateDir " +
                                         path("state") + "\nErrorLog " + path("log/error_log") + "\nAccessLog " +
                                         path("log/access_log") + "\nPageLog " + path("log/page_log") + "\n");
        // The client: this scheduler, no settings of the machine's own.
        qputenv("CUPS_SERVER", path("cups.sock").toUtf8());
        qputenv("CUPS_SERVERROOT", path("client").toUtf8());
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(cupsd, {"-f", "-c", path("etc/cupsd.conf"), "-s", path("etc/cups-files.conf")});
        cupsd_.waitForStarted(5000);
        for (int i = 0; i < 200 && !running(); ++i) QThread::msleep(50);
        if (!running()) {
            QFile log(path("log/error_log"));
            missing_ = "cupsd did not start: " + cupsd_.errorString().toStdString() + " " + cupsd_.readAll().toStdString() +
                       (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "");
        }
    }
    ~PrintSystem()
    {
        if (cupsd_.state() == QProcess::NotRunning) return;
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) cupsd_.kill();
        cupsd_.waitForFinished(2000);
    }
    PrintSystem(const PrintSystem&) = delete;
    PrintSystem& operator=(const PrintSystem&) = delete;

    // Empty when the system runs; else why not, for the test to skip.
    const std::string& missing() const { return missing_; }

    // A queue that takes every job as it comes (no driver, no filter).
    bool addQueue(const std::string& name)
    {
        return run(lpadmin_, {"-p", name.c_str(), "-E", "-v", "file:///dev/null"});
    }
    bool removeQueue(const std::string& name) { return run(lpadmin_, {"-x", name.c_str()}); }
    bool setDefault(const std::string& name) { return run(lpadmin_, {"-d", name.c_str()}); }
    // What the last lpadmin that failed said.
    const std::string& lastError() const { return last_; }

    // Every job the system has taken, in order: the scheduler's record of
    // it in its spool folder (its name and queue), and the pages of its
    // document there. The scheduler writes its records a moment after it
    // takes the jobs: waits up to `waitMs` for `atLeast` of them.
    std::vector<Job> jobs(std::size_t atLeast = 0, int waitMs = 15000)
    {
        QElapsedTimer t;
        t.start();
        std::vector<Job> out = records();
        while (out.size() < atLeast && t.elapsed() < waitMs) {
            QTest::qWait(100);
            out = records();
        }
        return out;
    }

private:
    std::vector<Job> records()
    {
        std::vector<Job> out;
        const QDir spool(path("spool"));
        for (const QString& control : spool.entryList({"c?????"}, QDir::Files, QDir::Name)) {
            QFile f(spool.filePath(control));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray ipp = f.readAll();
            Job j;
            j.id = control.mid(1).toInt();
            j.title = attribute(ipp, "job-name").toStdString();
            j.queue = QString::fromUtf8(attribute(ipp, "printer-uri")).section(QChar('/'), -1).toStdString();
            j.pages = pagesOf(spool.filePath("d" + control.mid(1) + "-001"));
            out.push_back(j);
        }
        return out;
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QString& text)
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }
    bool run(const QString& program, const std::vector<const char*>& args)
    {
        QStringList a;
        for (const char* s : args) a << QString::fromUtf8(s);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, a);
        const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok) last_ = p.readAll().toStdString();
        return ok;
    }
    bool running()
    {
        if (!QFileInfo::exists(path("cups.sock")) || cupsd_.state() != QProcess::Running) return false;
        QProcess p;
        p.start(QStringLiteral("lpstat"), {"-r"});
        return p.waitForFinished(5000) && p.readAllStandardOutput().contains("scheduler is running");
    }
    // The first value of an attribute in an IPP message: its name's length
    // and name, then its value's length and value.
    static QByteArray attribute(const QByteArray& ipp, const QByteArray& name)
    {
        const QByteArray key = QByteArray(1, char(0)) + char(name.size()) + name;
        const qsizetype at = ipp.indexOf(key);
        if (at < 0 || at + key.size() + 2 > ipp.size()) return {};
        const qsizetype v = at + key.size();
        const int length = (uchar(ipp[v]) << 8) | uchar(ipp[v + 1]);
        return ipp.mid(v + 2, length);
    }
    static int pagesOf(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {file});
        if (!p.waitForFinished(20000)) return -1;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\n')))
            if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
        return -1;
    }

    QTemporaryDir dir_;
    QProcess cupsd_;
    QString lpadmin_;
    std::string missing_, last_;
};

} // namespace tovu::test
