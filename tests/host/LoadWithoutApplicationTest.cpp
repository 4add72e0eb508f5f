#include "QtPrinters.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// What a host without its own QApplication gets: with no window system, a clear failure and no
// crash; with one, the library makes its own application object and works.
QString runProbe(bool withPlatform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    if (withPlatform) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(LOAD_PROBE), {QStringLiteral(TITULOSRECEBER_LIBRARY)});
    EXPECT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

TEST(LoadWithoutApplication, NoWindowSystemFailsClearly) {
    EXPECT_EQ(runProbe(false), "1 A biblioteca não foi inicializada: o processo não tem interface "
                               "gráfica (QApplication) nem tela disponível.");
}

TEST(LoadWithoutApplication, WithAWindowSystemTheLibraryMakesItsOwnApplication) {
    EXPECT_EQ(runProbe(true), "1 DBSync recebeu um handle de banco de dados nulo.");
}

} // namespace
