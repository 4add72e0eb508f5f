#pragma once

#include <QElapsedTimer>
#include <QString>

class QCommandLineParser;

// The time limit of a run (--tempo-limite SEGUNDOS; none by default). The run asks esgotado()
// from the database's progress hook and the page generation's progress, which stop the statement
// or the pages; a database on a server also gets it as its statement timeout (see main). Should
// the run not come back by itself (a server that no longer answers), a watchdog ends the process
// a few seconds after the limit with the same message, removing the temporaries first.
class PrazoLote {
public:
    // Throws OpcaoInvalida for a value that is not a whole number of seconds from 1 on.
    static int LeSegundos(const QCommandLineParser& parser);

    explicit PrazoLote(int segundos);
    ~PrazoLote();
    PrazoLote(const PrazoLote&) = delete;
    PrazoLote& operator=(const PrazoLote&) = delete;

    int segundos() const { return segundos_; }
    bool esgotado() const;
    // "o tempo limite de N s (--tempo-limite) se esgotou; nenhum arquivo foi gravado."
    QString mensagem() const;

private:
    int segundos_;
    QElapsedTimer relogio_;
};
