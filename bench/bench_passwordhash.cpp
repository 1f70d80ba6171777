// How long a login waits for its password check: one hash at the default
// work factor (a login checks at most two, a save in Users makes two).
#include "core/shell/passwordhash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString stored = PasswordHash::make(QStringLiteral("Secret"));
    constexpr int Rounds = 5;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Rounds; ++i)
        if (!PasswordHash::verify(QStringLiteral("Secret"), stored))
            return 1;
    const double perCheck = double(timer.elapsed()) / Rounds;
    out << "iterations " << PasswordHash::iterations() << ": " << perCheck << " ms a check, "
        << 2 * perCheck << " ms for the slowest login\n";
    return perCheck < 500 ? 0 : 1;
}
