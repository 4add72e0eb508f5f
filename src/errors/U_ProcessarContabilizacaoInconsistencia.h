#pragma once

#include "forms/C_Form5.h"
#include "report/QueryDataSource.h"
#include "report/Report.h"
#include "session/db/Query.h"

#include <QStandardItemModel>
#include <functional>
#include <memory>

class QLabel;
class QTableView;
class QToolButton;

namespace report {
class Document;
class Label;
} // namespace report

// "Inconsistências Contábeis": the accounting inconsistencies the server recorded for a failed
// online accounting, in a grid with a row count, and printable as a list (Relatorio). The error
// window creates it, reopens its list query, shows it only when the list is not empty, and frees
// it afterwards.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Closes and reopens the list query and refills the grid.
    void reabreInconsistencias();
    bool semInconsistencias() const { return DS_Inconsistencia.rowCount() == 0; }

    // How the printed list reaches the printer: Qt's print dialog by default; tests capture the
    // generated pages instead.
    using Impressao = std::function<void(const report::Document&, QWidget*)>;
    void setImpressao(Impressao print) { impressao_ = std::move(print); }

    QToolButton* B_Imprime = nullptr;
    QTableView* cxGrid1 = nullptr;
    QLabel* rodapeTotal = nullptr;

    db::Query Q_Inconsistencia;
    QStandardItemModel DS_Inconsistencia;
    report::Report Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void B_ImprimeClick();
    void RelatorioBeforePrint();

private:
    void FormCreate();
    void montaRelatorio();

    db::Query consultaRelatorio_;
    std::unique_ptr<report::QueryDataSource> Q_Relatorio;
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;
    Impressao impressao_;
};
