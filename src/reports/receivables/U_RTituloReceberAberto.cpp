#include "U_RTituloReceberAberto.h"

TF_RTituloReceberAberto::TF_RTituloReceberAberto(QWidget* parent)
    : TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_RTituloReceberAberto"));
    setWindowTitle(QStringLiteral("Relatório Títulos Receber Geral"));
    setFixedSize(676, 665);
}
