#pragma once

#include "report/Generator.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>

namespace db {
class Connection;
}
namespace report {
class Report;
}

// The progress of a run without windows on a terminal: one line, rewritten in place, with the
// phase ("Consultando títulos…", "Gerando páginas… 12", "Gravando PDF… página 3 de 12") in the
// run's language and a bar that
// moves while the database or the engine works. Fed by the connection's progress hook (while the
// object lives) and by the engine's progress callback during Gera(), as the window's progress
// dialog is.
//
// Draws only when `saida` is a terminal; otherwise it writes nothing at all, so that a log or a
// pipe receives only the messages. The line is cleared when the run ends.
//
// `continua` (may be empty) is asked from the same two hooks, terminal or not: when it returns
// false the running statement is cancelled (QueryCancelled) or the pages stop (a cancelled
// GenerationResult). The run's time limit goes through it.
class BarraProgresso {
public:
    BarraProgresso(std::FILE* saida, int lingua, db::Connection* conexao,
                   std::function<bool()> continua = {});
    ~BarraProgresso();
    BarraProgresso(const BarraProgresso&) = delete;
    BarraProgresso& operator=(const BarraProgresso&) = delete;

    bool ativa() const { return ativa_; }
    int lingua() const { return lingua_; }

    void Fase(const QString& texto);
    // Generates the report's pages in the phase "Gerando páginas…" with the count so far.
    report::GenerationResult Gera(report::Report& report, report::GenerateOptions options = {});
    // A step of a phase that counts (the outputs being written): shows `texto` when the line is
    // due to be drawn and answers whether the run goes on (`continua`).
    bool Avanca(const QString& texto);
    // Clears the line (before a message, or at the end).
    void Termina();

private:
    bool usaGancho() const;
    void desenha(bool agora);

    std::FILE* saida_;
    int lingua_;
    db::Connection* conexao_;
    std::function<bool()> continua_;
    bool ativa_;
    QString fase_;
    int passo_ = 0;
    bool desenhada_ = false;
    QElapsedTimer ultimoDesenho_;
};
