#include "QtPrinters.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "session/db/Connection.h"

#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The dialog over a demo database of a few thousand titles, as a host session would see it.
TEST(LookupOnTheDemoDatabase, ListsEveryTitleAndNarrowsThemByAWord) {
    QTemporaryDir dir;
    const QString path = dir.filePath("demo.db");
    hostdb::DemoOptions options;
    options.titles = 3000;
    options.password = QStringLiteral("senha-de-teste");
    hostdb::createDemoDatabase(path, options);
    sqlite3* handle = hostdb::openSession(path, "GERENTE", options.password, 1);
    {
        db::Connection connection("Data_Base");
        connection.adoptHandle(handle);
        TF_PesquisaGlobal5 dialog;

        int listed = 0;
        int narrowed = 0;
        QTimer::singleShot(0, &dialog, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            listed = dialog.DBGrid1->model()->rowCount();
            dialog.Word_Search->setText(QStringLiteral("12"));
            QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
            narrowed = dialog.DBGrid1->model()->rowCount();
            dialog.reject();
        });
        dialog.Open(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", "
                                   "T.NUMERO_TITULO \"Título\", T.VALOR \"Valor\" "
                                   "FROM ZENTA_FIN.TITULO_RECEBER T"),
                    1, 1, 1, pgWordSearch, QString());
        EXPECT_EQ(listed, 3000);
        // Keys starting with 12: 12, 120-129 and 1200-1299.
        EXPECT_EQ(narrowed, 111);
    }
    hostdb::closeConnection(handle);
}

} // namespace
