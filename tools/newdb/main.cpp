// pennadex-newdb FOLDER [--demo]: makes FOLDER/ZQ.db with the five tables, the engine's database user
// and the operator account amdin, whose password is asked for (twice) on the terminal or read from
// the first line of standard input. It never replaces an existing file.

#include "newdb.h"

#include "platform/passwordhash.h"
#include "platform/transaction.h"
#include "startup/schema.h"
#include "startup/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Returns the status it was given, so that main can report and leave in one statement; 2 marks
// wrong usage, 1 everything else.
int fail(const QString &text, int status = 1)
{
    std::cerr << "pennadex-newdb: " << text.toStdString() << '\n';
    return status;
}

// Echo is switched off only if `hidden` is set and standard input has terminal settings to change.
// At the end of the input the result is empty, which readPassword refuses.
std::string readLine(bool hidden)
{
    termios saved{};
    const bool tty = hidden && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops input typed before the prompt, so stray keys do not become part of
        // the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter key was not echoed either, so the cursor is moved to the next line here.
        std::cerr << '\n';
    }
    // Input with CRLF line ends would otherwise leave the CR at the end of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The password of amdin: asked twice without echo on a terminal, else the first line of the input.
bool readPassword(QString &password)
{
    if (isatty(STDIN_FILENO)) {
        std::cerr << "Password for the operator account amdin: " << std::flush;
        const std::string first = readLine(true);
        std::cerr << "Repeat it: " << std::flush;
        const std::string second = readLine(true);
        if (first != second) {
            fail(QStringLiteral("the two passwords differ"));
            return false;
        }
        password = QString::fromStdString(first);
    } else {
        password = QString::fromStdString(readLine(false));
    }
    if (password.trimmed().isEmpty()) {
        fail(QStringLiteral("the password must not be empty"));
        return false;
    }
    // The login compares the entry without its leading and trailing blanks.
    if (password != password.trimmed()) {
        fail(QStringLiteral("the password must not begin or end with a blank"));
        return false;
    }
    return true;
}

// `error` must not be null here, unlike in fillDemo. SQLite allocates the message, so it is copied
// before sqlite3_free releases it.
bool exec(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : "unknown error");
    sqlite3_free(message);
    return false;
}

// Does all its work in one transaction, with `ok` carrying the first failure past the remaining
// steps to the close. Without the COMMIT, closing the connection rolls everything back.
bool build(const QString &path, const QString &password, bool demo, QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        // SQLite usually hands out a handle even when opening fails; it holds the message and
        // still has to be closed.
        sqlite3_close_v2(db);
        return false;
    }
    bool ok = exec(db, "PRAGMA synchronous=FULL", error) && exec(db, "BEGIN", error)
              && startup::createSchema(db, error);
    if (ok && !rt::Transaction::InstallUser(db, startup::DatabaseUser, startup::dataSourcePassword())) {
        *error = QStringLiteral("the database user could not be written");
        ok = false;
    }
    // The block ends the life of `stmt` before the close below, since sqlite3_close refuses with
    // SQLITE_BUSY while a statement is still unfinalized.
    if (ok) {
        rt::Statement stmt(db, u"INSERT INTO 管理员 (账号, 密码) VALUES (?, ?)");
        const QString hashed = rt::PasswordHash::make(password);
        ok = stmt.isValid() && !hashed.isEmpty() && stmt.bind(1, rt::Value(QStringLiteral("amdin")))
             && stmt.bind(2, rt::Value(hashed)) && sqlite3_step(stmt.get()) == SQLITE_DONE;
        if (!ok)
            *error = QStringLiteral("the account amdin could not be written");
    }
    if (ok && demo)
        ok = newdb::fillDemo(db, error);
    ok = ok && exec(db, "COMMIT", error);
    // A failed close is reported only if nothing failed earlier, so the first error message is
    // kept.
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        *error = QStringLiteral("the database could not be closed");
        ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // The option is taken out wherever it stands; exactly one argument must then remain, and one
    // starting with a dash counts as wrong usage.
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.size() != 1 || args.first().startsWith(u'-'))
        return fail(QStringLiteral("usage: pennadex-newdb FOLDER [--demo]"), 2);

    const QDir folder(args.first());
    if (!folder.exists())
        return fail(QStringLiteral("no folder %1").arg(folder.path()));
    const QString target = folder.absoluteFilePath(QStringLiteral("ZQ.db"));
    // Checked before the password is asked for, to spare the user the typing; the link call below
    // still decides if the file appears in the meantime.
    if (QFileInfo::exists(target))
        return fail(QStringLiteral("%1 exists already; it is left as it is").arg(target));

    QString password;
    if (!readPassword(password))
        return 1;

    // Built under a name of its own and put in place only when complete, never over another file.
    QTemporaryFile temp(folder.absoluteFilePath(QStringLiteral("ZQ.db.new-XXXXXX")));
    // The temporary file lies in the target folder because a hard link cannot cross file systems.
    // Its object removes it on each return from here on, so a failed build leaves no partial
    // database.
    if (!temp.open())
        return fail(QStringLiteral("cannot write in %1").arg(folder.path()));
    temp.close();
    QString error;
    if (!build(temp.fileName(), password, demo, &error))
        return fail(QStringLiteral("the database could not be made: %1").arg(error));
    // link fails if the target exists, where rename would replace it. Afterwards both names refer
    // to the same file, so removing the temporary name leaves ZQ.db in place.
    if (::link(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QStringLiteral("%1 could not be made (it may exist already)").arg(target));
    std::cerr << "Made " << target.toStdString() << (demo ? " with demo data" : "") << ".\n";
    return 0;
}
