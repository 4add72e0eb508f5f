#pragma once

#include <QList>
#include <QString>

// The files of one run (--pdf, --xlsx, --csv), "-" naming standard output. They are checked
// before the run starts; each is written to a temporary file beside its target (standard
// output's in the temporary folder) and they are put in place together once every one is
// complete, so that a run leaves all of them or none. A signal that ends the run removes the
// temporaries (LimpezaSinais).
class SaidasLote {
public:
    struct Saida {
        QString opcao; // "pdf", "xlsx", "csv"
        QString caminho;
    };

    // Refuses with OpcaoInvalida an empty name, more than one "-", two outputs that name one file
    // and an output that is the database file `banco` (empty for a database on a server);
    // with tableexport::ExportError a target that may not be replaced (a link, a device or FIFO,
    // a read-only file) or a folder where no temporary can be made. Makes the temporaries.
    SaidasLote(const QList<Saida>& saidas, const QString& banco);
    ~SaidasLote();
    SaidasLote(const SaidasLote&) = delete;
    SaidasLote& operator=(const SaidasLote&) = delete;

    bool pede(const QString& opcao) const;
    // The temporary to fill for that output, and the name its messages give.
    QString temporario(const QString& opcao) const;
    QString nome(const QString& opcao) const;

    // Copies standard output's file there first, then renames the others over their targets,
    // with the signals held off meanwhile. Throws tableexport::ExportError; when standard output
    // fails no file is put in place.
    void Conclui();

private:
    struct Arquivo {
        Saida saida;
        QString temporario;
        bool padrao; // standard output
    };
    const Arquivo* procura(const QString& opcao) const;
    void removeTemporarios();

    QList<Arquivo> arquivos_;
};
