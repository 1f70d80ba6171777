// How long a login waits for its password check: one hash at the default
// work factor (a login checks at most two, a save in Users makes two).
// Run from the build folder:
//   bench/bench_passwordhash            5 checks; exits 1 when a check takes 500 ms or more
//   bench/bench_passwordhash --small    1 check; no goal
// Either way the right password must pass and a wrong one fail.
#include "core/shell/passwordhash.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    const Bench::RuntimeFolder runtime;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool small = Bench::takeSmallFlag(&args);
    QTextStream out(stdout);
    const QString stored = PasswordHash::make(QStringLiteral("Secret"));
    const int rounds = small ? 1 : 5;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        if (!Bench::expect(PasswordHash::verify(QStringLiteral("Secret"), stored), QStringLiteral("the right password fails")))
            return 1;
    const double perCheck = double(timer.elapsed()) / rounds;
    if (!Bench::expect(!PasswordHash::verify(QStringLiteral("Secret1"), stored), QStringLiteral("a wrong password passes")))
        return 1;
    out << "iterations " << PasswordHash::iterations() << ": " << perCheck << " ms a check, "
        << 2 * perCheck << " ms for the slowest login\n";
    return small || perCheck < 500 ? 0 : 1;
}
