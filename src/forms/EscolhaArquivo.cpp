#include "forms/EscolhaArquivo.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const TipoArquivo* tipoDoSufixo(const QList<TipoArquivo>& tipos, const QString& sufixo) {
    for (const TipoArquivo& tipo : tipos) {
        if (tipo.sufixo.compare(sufixo, Qt::CaseInsensitive) == 0)
            return &tipo;
    }
    return nullptr;
}

const TipoArquivo* tipoDoFiltro(const QList<TipoArquivo>& tipos, const QString& filtro) {
    for (const TipoArquivo& tipo : tipos) {
        if (tipo.filtro == filtro)
            return &tipo;
    }
    return tipos.isEmpty() ? nullptr : &tipos.first();
}

} // namespace

QString EscolheArquivoGravar(QWidget* dono, const QString& titulo, const QString& proposto,
                             const QList<TipoArquivo>& tipos) {
    QFileDialog dialogo(dono, titulo);
    dialogo.setObjectName(QStringLiteral("EscolhaArquivo"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    QStringList filtros;
    for (const TipoArquivo& tipo : tipos)
        filtros << tipo.filtro;
    dialogo.setNameFilters(filtros);
    const QFileInfo inicial(proposto);
    dialogo.setDirectory(inicial.absolutePath());
    dialogo.selectFile(inicial.fileName());
    if (!tipos.isEmpty()) {
        dialogo.selectNameFilter(tipos.first().filtro);
        dialogo.setDefaultSuffix(tipos.first().sufixo);
    }
    // The suffix added to a name typed without one follows the type the user picks, so that the
    // dialog asks before replacing the file that will really be written.
    QObject::connect(&dialogo, &QFileDialog::filterSelected, &dialogo,
                     [&dialogo, &tipos](const QString& filtro) {
                         if (const TipoArquivo* tipo = tipoDoFiltro(tipos, filtro))
                             dialogo.setDefaultSuffix(tipo->sufixo);
                     });
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    QString arquivo = dialogo.selectedFiles().first();
    if (tipoDoSufixo(tipos, QFileInfo(arquivo).suffix()) == nullptr) {
        if (const TipoArquivo* tipo = tipoDoFiltro(tipos, dialogo.selectedNameFilter()))
            arquivo += u'.' + tipo->sufixo;
    }
    return arquivo;
}
