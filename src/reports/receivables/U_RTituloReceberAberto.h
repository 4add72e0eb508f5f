#pragma once

#include "forms/C_Print_Form5.h"

// The general receivables report window, "Relatório Títulos Receber Geral". The host opens it
// through Ex_F_RTituloReceberAberto; a modal window is freed when it closes, a non-modal one only
// hides and goes with the library's application object.
class TF_RTituloReceberAberto : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RTituloReceberAberto(QWidget* parent = nullptr);
};
