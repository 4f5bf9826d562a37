// Start-up figures.
//  - StartToLogin: a whole new process (the program's own start-up: translation, registry, connect
//    with the engine's password check, login window) until the login window is shown, offscreen;
//    beside it, in the same iteration, a bare Qt process that shows one empty window (the floor).
//  - VerifyPassword: checking one stored password form; beside it libsodium's Argon2id at its
//    interactive limits, the least the stored form may cost.
// The benchmark starts copies of itself for the processes ("--child-start", "--child-bare").

#include "platform/messagebox.h"
#include "platform/passwordhash.h"
#include "platform/transaction.h"
#include "startup/app.h"
#include "startup/schema.h"
#include "startup/w_login.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <sodium.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {

QString selfPath;   // absolute: the children start in a folder of their own

// Tells the parent once `w` is on screen, then ends the run.
void reportWhenShown(QWidget *w)
{
    struct Watch : QObject
    {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Expose) {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
            return false;
        }
    };
    if (w->windowHandle() && w->windowHandle()->isExposed()) {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return;
    }
    w->winId();
    w->windowHandle()->installEventFilter(new Watch);
}

int childStart(int argc, char **argv)
{
    QApplication app(argc, argv);
    rt::LoadQtTranslation();
    startup::app application;
    if (!application.open())
        return 1;
    reportWhenShown(win::w_login.get());
    return QApplication::exec();
}

int childBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(431, 292);
    w.show();
    reportWhenShown(&w);
    return QApplication::exec();
}

// A folder with a database and a registry store of its own, as a first start finds them.
struct StartFolder
{
    StartFolder()
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QDir(dir.path()).filePath(QStringLiteral("ZQ.db")).toUtf8().constData(), &db);
        startup::createSchema(db);
        rt::Transaction::InstallUser(db, startup::DatabaseUser, QStringLiteral("wmz"));
        sqlite3_close(db);
        QDir(dir.path()).mkpath(QStringLiteral("config"));
    }
    QTemporaryDir dir;
};

// Milliseconds from starting the process until it says its window is shown; negative on failure.
double timeToShown(const StartFolder &folder, const char *mode)
{
    QProcess p;
    p.setWorkingDirectory(folder.dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder.dir.path()).filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(selfPath, {QString::fromLatin1(mode)});
    while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
        if (p.canReadLine() && p.readLine().startsWith("shown")) {
            const double ms = double(t.nsecsElapsed()) / 1e6;
            p.waitForFinished(10000);
            return ms;
        }
        p.waitForReadyRead(10000);
        if (t.elapsed() > 20000)
            break;
    }
    p.kill();
    p.waitForFinished();
    return -1;
}

void StartToLogin(benchmark::State &state)
{
    StartFolder folder;
    double bare = 0, ours = 0;
    for (auto _ : state) {
        const double ms = timeToShown(folder, "--child-start");
        const double floor = timeToShown(folder, "--child-bare");
        if (ms < 0 || floor < 0) {
            state.SkipWithError("a start did not show its window");
            return;
        }
        state.SetIterationTime(ms / 1000);
        ours += ms;
        bare += floor;
    }
    state.counters["bare_qt_ms"] = benchmark::Counter(bare / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(ours / bare);
}
BENCHMARK(StartToLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void VerifyPassword(benchmark::State &state)
{
    const QString stored = rt::PasswordHash::make(QStringLiteral("pass 1"));
    double reference = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rt::PasswordHash::verify(stored, QStringLiteral("pass 1")));
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        unsigned char out[16];
        unsigned char salt[crypto_pwhash_SALTBYTES] = {};
        benchmark::DoNotOptimize(crypto_pwhash(out, sizeof out, "pass 1", 6, salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                               crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13));
        reference += double(t.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["interactive_ms"] = benchmark::Counter(reference / double(state.iterations()));
}
BENCHMARK(VerifyPassword)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child-start") == 0)
        return childStart(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv);
    QCoreApplication app(argc, argv);   // for QProcess
    selfPath = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
