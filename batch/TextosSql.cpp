#include "TextosSql.h"

#include <QDateTime>

namespace {

QString literal(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) {
        return QStringLiteral("NULL");
    }
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        return QStringLiteral("TO_DATE('%1','DD/MM/YYYY HH24:MI:SS')")
            .arg(valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    case QMetaType::QString:
        return u'\'' + valor.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    default:
        return valor.toString();
    }
}

} // namespace

void ImprimeTextosSql(std::FILE* saida, const QList<TConsultasRelatorio::TextoEnviado>& textos) {
    for (const TConsultasRelatorio::TextoEnviado& texto : textos) {
        QString bloco = QStringLiteral("-- %1\n").arg(texto.consulta);
        for (const auto& [nome, valor] : texto.parametros) {
            bloco += QStringLiteral("-- :%1 = %2\n").arg(nome, literal(valor));
        }
        bloco += texto.texto.trimmed() + QStringLiteral("\n/\n\n");
        std::fputs(bloco.toUtf8().constData(), saida);
    }
    std::fflush(saida);
}
