#pragma once

// A small host database per test for the receivables report's queries: reference rows that every
// test shares (below), no titles; each test adds the few titles, receipts, instructions and
// cheques its case needs with plain INSERTs, so that the expected rows can be worked out by hand
// from the report's rules and from the host database's finance rules (hostdb/README.md).
//
// Reference rows:
//   companies 1 "Empresa Um" and 2 "Empresa Dois"; their PARAMETROS name the instruction codes
//     10 full abatement, 11 full deposit, 12 partial, 13 partial deposit, 14 bonus, 15/16
//     classification; no default fine or interest (titles set their own when a case needs them);
//   users ANA (employee, sees every region: VISUALIZAR_REGIOES 1) and BIA (VISUALIZAR_REGIOES 0,
//     region 1 only), both see companies 1 and 2;
//   regions 1 SUL and 2 NORTE; client type key 7 with code 70;
//   clients 100 "Alfa" (CGC 111, head office 111, region 1, type 7, agent 1, credit 5000, entity
//     1 contact "Carla") and 200 "Beta" (CGC 222, head office 111, region 2, agent 2, entity 2);
//   agents 1 "Rui" (grouping 0 Atacado) and 2 "Eva" (grouping 1 Varejo);
//   species 1 DP and 2 NP; collection types 1 CARTEIRA and 2 SIMPLES; banks 341 and 237;
//   write-off types 1 'R', 2 'N' (cancellation), 3 'F' (invoice), 4 'I' (instruction);
//   cost object 5 "Projeto X"; indexes 1 REAL, 2 DOLAR, 3 EURO; bordereau 1 of company 1;
//   instruction types 10 (abates, 'A'), 11 (full deposit, changes nothing), 12 (abates, 'A'),
//     20 (abatement withdrawn, 'S'), 30 (protest, changes nothing).
//
// Dates: the base date of the cases is 28/06/2024 and the period 01/06/2024 to 30/06/2024.

#include "QtPrinters.h"
#include "hostdb/HostDb.h"
#include "reports/receivables/ConsultasRelatorio.h"
#include "session/db/Connection.h"
#include "session/db/Field.h"
#include "session/db/Query.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Lets assertion messages carry texts.
inline std::ostream& operator<<(std::ostream& os, const QString& text) {
    return os << text.toStdString();
}

// Rows as one text, a row per line: GoogleTest shows a line diff when two differ.
inline std::string emLinhas(const QStringList& linhas) {
    return linhas.join(u'\n').toStdString();
}

// The day number of a "dd/MM/yyyy" date, as the host database stores it.
inline QString dia(const char* data) {
    const QDate d = QDate::fromString(QString::fromLatin1(data), QStringLiteral("dd/MM/yyyy"));
    return QString::number(QDate(1899, 12, 30).daysTo(d));
}

inline QDate data(const char* texto) {
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy"));
}

class RelatorioFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("host.db"));
        hostdb::createDatabase(path_);
        admin_ = hostdb::openConnection(path_);
        sql(kReferencia);
        for (const char* usuario : {"ANA", "BIA"}) {
            hostdb::setUserPassword(admin_, QString::fromLatin1(usuario), senha());
            hostdb::grantCompany(admin_, QString::fromLatin1(usuario), 1);
            hostdb::grantCompany(admin_, QString::fromLatin1(usuario), 2);
        }
    }

    void TearDown() override {
        consultas_.reset();
        conexao_.reset();
        hostdb::closeConnection(sessao_);
        hostdb::closeConnection(admin_);
    }

    static QString senha() { return QStringLiteral("senha-dos-testes"); }

    // Runs statements on the administrative connection (fixture rows).
    void sql(const QString& texto) { hostdb::exec(admin_, texto); }

    // A title with the defaults below; `ajustes` is the SET list of an UPDATE applied after the
    // insert ("CODIGO_CLIENTE = 200, ORIGEM = 'T'"). Defaults: company 1, client 100, agent 1,
    // collection type 1, species 1, bank 341, index 1, origin 'F', issued 01/06/2024.
    void titulo(int chave, const char* numero, const char* vencimento, double valor,
                const QString& ajustes = {}) {
        sql(QStringLiteral(
                "INSERT INTO ZENTA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                "CODIGO_EMPRESA, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, "
                "CODIGO_BANCO, VALOR, CODIGO_INDICE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
                "ID_ESPECIE_COBRANCA, SEQUENCIAL_ESPECIE_TITULO, ORIGEM) VALUES (%1, '%2', 1, %3, "
                "%4, %4, 341, %5, 1, 100, 1, 1, 1, 'F')")
                .arg(chave)
                .arg(QString::fromLatin1(numero), dia("01/06/2024"), dia(vencimento))
                .arg(valor));
        if (!ajustes.isEmpty()) {
            sql(QStringLiteral("UPDATE ZENTA_FIN__TITULO_RECEBER SET %1 WHERE "
                               "SEQUENCIAL_TITULO_RECEBER = %2")
                    .arg(ajustes)
                    .arg(chave));
        }
    }

    // A receipt in one of the three receipt tables (RECEBIMENTO_TITULO, ..._CHEQUE, ..._FATURA).
    void recebimento(const char* tabela, int chave, int titulo, const char* data, int tipoBaixa,
                     double bruto, double acrescimo, double desconto, double liquido) {
        sql(QStringLiteral("INSERT INTO ZENTA_FIN__%1 (SEQUENCIAL_RECEBIMENTO, "
                           "SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, "
                           "ACRESCIMO1, DESCONTO1, VALOR_LIQUIDO) VALUES (%2, %3, %4, %5, %6, %7, "
                           "%8, %9)")
                .arg(QString::fromLatin1(tabela))
                .arg(chave)
                .arg(titulo)
                .arg(dia(data))
                .arg(tipoBaixa)
                .arg(bruto)
                .arg(acrescimo)
                .arg(desconto)
                .arg(liquido));
    }

    void instrucao(int chave, int titulo, int codigo, const char* data, const char* complemento,
                   const char* observacao = "") {
        sql(QStringLiteral("INSERT INTO ZENTA_FIN__INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_TITULO, "
                           "SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO, DATA, COMPLEMENTO, "
                           "OBSERVACAO) VALUES (%1, %2, %3, %4, '%5', '%6')")
                .arg(chave)
                .arg(titulo)
                .arg(codigo)
                .arg(dia(data), QString::fromLatin1(complemento), QString::fromLatin1(observacao)));
    }

    // A pre-dated cheque of client 100, agent 1, company 1, species 1, bank 341, index 1,
    // received 01/06/2024; `ajustes` as for titulo().
    void cheque(int chave, int numero, const char* vencimento, double valor,
                const QString& ajustes = {}) {
        sql(QStringLiteral("INSERT INTO ZENTA_FIN__CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, "
                           "NUMERO_CHEQUE, CODIGO_EMPRESA, DATA, VENCIMENTO, VENCIMENTO_ORIGINAL, "
                           "CODIGO_BANCO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, VALOR, "
                           "CODIGO_INDICE, SEQUENCIAL_ESPECIE_TITULO) VALUES (%1, %2, 1, %3, %4, "
                           "%4, 341, 100, 1, %5, 1, 1)")
                .arg(chave)
                .arg(numero)
                .arg(dia("01/06/2024"), dia(vencimento))
                .arg(valor));
        if (!ajustes.isEmpty()) {
            sql(QStringLiteral(
                    "UPDATE ZENTA_FIN__CHEQUE_PRE SET %1 WHERE SEQUENCIAL_CHEQUE_PRE = %2")
                    .arg(ajustes)
                    .arg(chave));
        }
    }

    // Logs the user in (company 1) and hands the session to the library's connection.
    TConsultasRelatorio& consultas(const char* usuario = "ANA") {
        if (!consultas_) {
            sessao_ = hostdb::openSession(path_, QString::fromLatin1(usuario), senha(), 1);
            conexao_ = std::make_unique<db::Connection>(QStringLiteral("Data_Base"));
            conexao_->adoptHandle(sessao_);
            consultas_ = std::make_unique<TConsultasRelatorio>();
        }
        return *consultas_;
    }

    // The filters of the cases: period 01/06/2024 to 30/06/2024, base date 28/06/2024, "Todos",
    // cheques off; everything else as the window's defaults.
    static FiltrosRelatorio filtros() {
        FiltrosRelatorio f;
        f.dataInicial = data("01/06/2024");
        f.dataFinal = data("30/06/2024");
        f.dataBase = data("28/06/2024");
        f.situacao = 2;
        f.chequesPreDatados = false;
        return f;
    }

    // The rows of an open query from its current row on, each as "COL=value ..." over the given
    // columns: null as "-", dates (columns named DATA... or P_DATA...) as dd/MM/yyyy, numbers
    // whole or with two decimals.
    static QStringList linhas(db::Query& query, const QStringList& colunas) {
        QStringList resultado;
        for (; !query.eof(); query.next()) {
            QStringList celulas;
            for (const QString& coluna : colunas) {
                celulas << coluna + u'=' + texto(query.field(coluna));
            }
            resultado << celulas.join(u' ');
        }
        return resultado;
    }

    static QString texto(const db::Field& campo) {
        if (campo.isNull()) {
            return QStringLiteral("-");
        }
        const QString nome = campo.name().toUpper();
        if (nome.startsWith(QLatin1String("DATA")) || nome.startsWith(QLatin1String("P_DATA"))) {
            return campo.asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        }
        const QVariant& v = campo.value();
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
            v.typeId() == QMetaType::Int) {
            const double x = v.toDouble();
            const double redondo = std::round(x * 100) / 100;
            return redondo == std::trunc(redondo) ? QString::number(static_cast<qint64>(redondo))
                                                  : QString::number(redondo, 'f', 2);
        }
        return campo.asString();
    }

    QTemporaryDir dir_;
    QString path_;
    sqlite3* admin_ = nullptr;
    sqlite3* sessao_ = nullptr;
    std::unique_ptr<db::Connection> conexao_;
    std::unique_ptr<TConsultasRelatorio> consultas_;

    static constexpr const char* kReferencia = R"sql(
INSERT INTO ZENTA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Empresa Um'), (2, 'Empresa Dois');
INSERT INTO ZENTA_FIN__PARAMETROS (CODIGO_EMPRESA, CODIGO_INSTRUCAO_INTEGRAL, INSTRUCAO_INTEGRAL_DEPOSITO,
    CODIGO_INSTRUCAO_PARCIAL, INSTRUCAO_PARCIAL_DEPOSITO, CODIGO_BONIFICACAO, CLASSIFICACAO_COM_ENVIO,
    CLASSIFICACAO_SEM_ENVIO) VALUES (1, 10, 11, 12, 13, 14, 15, 16), (2, 10, 11, 12, 13, 14, 15, 16);
INSERT INTO ZENTA_RH__FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_REGIOES)
    VALUES (1, 'Ana', 'ANA', 1), (2, 'Bia', 'BIA', 0);
INSERT INTO ZENTA_FIN__REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'SUL'), (2, 'NORTE');
INSERT INTO ZENTA_FIN__REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('BIA', 1);
INSERT INTO ZENTA_FIN__TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO) VALUES (7, 70, 'Varejista');
INSERT INTO ZENTA_VEN__ENTIDADE (ID_ENTIDADE, NOME, CONTATO) VALUES (1, 'Alfa', 'Carla'), (2, 'Beta', NULL);
INSERT INTO ZENTA_FIN__REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (1, 'Rui'), (2, 'Eva');
INSERT INTO ZENTA_VEN__AGRUPAMENTO_AGENTE (CODIGO_REPRESENTANTE, TIPO_AGRUPAMENTO) VALUES (1, 0), (2, 1);
INSERT INTO ZENTA_FIN__CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, CGC_MATRIZ, FONE,
    SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_TIPO_CLIENTE, CODIGO_REPRESENTANTE, LIMITE_CREDITO)
    VALUES (100, 1, 'Alfa', '111', '111', '5551', 1, 7, 1, 5000),
           (200, 2, 'Beta', '222', '111', NULL, 2, NULL, 2, NULL);
INSERT INTO ZENTA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)
    VALUES (1, 'DP', 'Duplicata'), (2, 'NP', 'Nota promissória');
INSERT INTO ZENTA_FIN__ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (1, 'CARTEIRA'), (2, 'SIMPLES');
INSERT INTO ZENTA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco A'), (237, 'Banco B');
INSERT INTO ZENTA_FIN__TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES
    (1, 'RECEBIMENTO', 'R'), (2, 'CANCELAMENTO', 'N'), (3, 'FATURA', 'F'), (4, 'INSTRUCAO', 'I');
INSERT INTO ZENTA_GER__OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (5, 'Projeto X');
INSERT INTO ZENTA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, SIGLA) VALUES (1, 'REAL', 'R$'), (2, 'DOLAR', 'US$'), (3, 'EURO', 'EUR');
INSERT INTO ZENTA_FIN__BORDERO (SEQUENCIAL_BORDERO, CODIGO_EMPRESA, DATA, CODIGO_BANCO) VALUES (1, 1, 45444, 341);
INSERT INTO ZENTA_FIN__INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO, DESCRICAO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES
    (10, 'ABATIMENTO INTEGRAL', 'A', 'A', 1), (11, 'DEPOSITO INTEGRAL', NULL, NULL, 0),
    (12, 'ABATIMENTO PARCIAL', 'A', 'A', 1), (20, 'CANCELA ABATIMENTO', 'A', 'S', 1),
    (30, 'PROTESTO', NULL, NULL, 0);
)sql";
};
