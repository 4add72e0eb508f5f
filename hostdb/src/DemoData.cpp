// The demo-data generator. Every random choice comes from one seeded generator, in a fixed order,
// so that a seed and an anchor date always give the same data. The first titles and cheques take
// each case in turn, so that even a small database holds every case the report distinguishes;
// the rest draw their case by weight. hostdb/README.md lists the cases and what each is for.
#include <hostdb/DemoData.h>
#include <hostdb/HostDb.h>

#include "SqliteRowSink.h"
#include "session/db/DayNumber.h"
#include "session/db/sqlite/LockWait.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace hostdb {

namespace {

// splitmix64: small, fast and the same on every platform (the standard distributions are not).
class Random {
public:
    explicit Random(quint64 seed)
        : state_(seed) {}
    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<quint64>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    bool chance(double p) { return unit() < p; }
    template <typename T, size_t N> const T& pick(const std::array<T, N>& items) {
        return items[static_cast<size_t>(below(static_cast<int>(N)))];
    }

private:
    quint64 state_;
};

double round2(double value) {
    return std::round(value * 100.0) / 100.0;
}

// One INSERT of the sink, run once per row.
class Insert {
public:
    Insert(RowSink& sink, const char* sql)
        : insert_(sink.prepare(sql)) {}

    void row(std::initializer_list<QVariant> values) { insert_->row(QVariantList(values)); }
    void row(const QVariantList& values) { insert_->row(values); }

private:
    std::unique_ptr<RowSink::Insert> insert_;
};

const QVariant kNull;

QVariant orNull(bool present, const QVariant& value) {
    return present ? value : kNull;
}

// A CNPJ with valid check digits: root (8 digits), establishment number (4 digits).
QString cnpj(int root, int establishment) {
    QString digits =
        QStringLiteral("%1%2").arg(root, 8, 10, QChar(u'0')).arg(establishment, 4, 10, QChar(u'0'));
    const auto checkDigit = [&](const std::vector<int>& weights) {
        int sum = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            sum += digits.at(static_cast<qsizetype>(i)).digitValue() * weights[i];
        }
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    digits += QString::number(checkDigit({5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    digits += QString::number(checkDigit({6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return digits;
}

// A company logo: a real PNG, drawn with shapes only (no fonts needed).
QByteArray logo(QColor primary, QColor secondary) {
    QImage image(240, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 240, 80);
    gradient.setColorAt(0, primary);
    gradient.setColorAt(1, secondary);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(4, 4, 232, 72, 12, 12);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(40, 40), 24, 24);
    painter.setBrush(primary);
    painter.drawEllipse(QPointF(40, 40), 14, 14);
    painter.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 4; ++i) {
        painter.drawRect(80 + i * 38, 22 + (i % 2) * 8, 28, 36 - (i % 2) * 16);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What happens to a title. Coverage order: the first titles take these in turn.
enum class TitleCase {
    Pending,
    PartlyReceived,
    ReceivedByTitleReceipt,
    ReceivedByCheque,
    ReceivedByInvoice,
    WrittenOffByInstruction,
    WrittenOffAsLoss,
    SettledByCancellation,
    PartialAbatement,
    FullAbatement,
    AbatementWithdrawn,
    PartlyWrittenOffByInstruction,
    Count
};

constexpr std::array<int, static_cast<int>(TitleCase::Count)> kCaseWeights = {38, 9, 20, 6, 6, 3,
                                                                              3,  3, 4,  2, 1, 2};

TitleCase drawCase(Random& random) {
    int total = 0;
    for (int w : kCaseWeights) {
        total += w;
    }
    int r = random.below(total);
    for (size_t i = 0; i < kCaseWeights.size(); ++i) {
        if (r < kCaseWeights[i]) {
            return static_cast<TitleCase>(i);
        }
        r -= kCaseWeights[i];
    }
    return TitleCase::Pending;
}

// Write-off types.
constexpr int kTipoRecebimento = 1, kTipoDeposito = 2, kTipoFatura = 3, kTipoCancelamento = 4,
              kTipoPerda = 5, kTipoInstrucao = 6;
// Instruction codes.
constexpr int kInstAbatimento = 1, kInstCancelaAbatimento = 2, kInstIntegral = 3,
              kInstIntegralDeposito = 4, kInstParcialDeposito = 6, kInstBonificacao = 7,
              kInstClassificacaoComEnvio = 8, kInstProtesto = 10, kInstProrrogacao = 11;
// Title species, by origin.
constexpr int kEspDuplicata = 1, kEspPromissoria = 2, kEspBoleto = 3, kEspContrato = 4,
              kEspAdiantamento = 5, kEspCheque = 6, kEspPrevisao = 7;

// How far past the anchor the data reach: the due date of a third instalment (3 × 30 days and up
// to 10 more), extended by up to 30 days.
constexpr int kDaysPastAnchor = 130;

struct Customer {
    int code;
    int agent; // 0: none
};

class Generator {
public:
    Generator(RowSink& sink, const DemoOptions& options)
        : db_(sink)
        , options_(options)
        , random_(options.seed)
        , anchor_(
              db::toDayNumber(options.anchor.isValid() ? options.anchor : QDate::currentDate())) {}

    void run() {
        companies();
        reference();
        people();
        customers();
        titles();
        cheques();
        quotations();
    }

private:
    void companies() {
        Insert company(db_, "INSERT INTO ZENTA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, "
                            "NOME_FANTASIA, CNPJ, CODIGO_EMPRESA_MATRIZ, LOGOTIPO) "
                            "VALUES (?, ?, ?, ?, ?, ?)");
        company.row({1, "AURORA ALIMENTOS LTDA", "AURORA", cnpj(11222333, 1), kNull,
                     logo(QColor(0x1f, 0x4e, 0x8c), QColor(0x4f, 0x9d, 0xd9))});
        company.row({2, "BOREAL DISTRIBUIDORA S.A.", "BOREAL", cnpj(22333444, 1), kNull,
                     logo(QColor(0x1b, 0x7a, 0x3e), QColor(0x9c, 0xd0, 0x6a))});
        company.row({3, "CERRADO SERVIÇOS LTDA", "CERRADO", cnpj(33444555, 1), kNull, kNull});
        company.row({4, "AURORA ALIMENTOS LTDA - FILIAL CAMPINAS", "AURORA CAMPINAS",
                     cnpj(11222333, 2), 1, kNull});
        company.row({5, "BOREAL DISTRIBUIDORA S.A. - FILIAL CURITIBA", "BOREAL CURITIBA",
                     cnpj(22333444, 2), 2, kNull});

        Insert parameters(db_, "INSERT INTO ZENTA_FIN__PARAMETROS (CODIGO_EMPRESA, "
                               "CODIGO_INSTRUCAO_INTEGRAL, INSTRUCAO_INTEGRAL_DEPOSITO, "
                               "CODIGO_INSTRUCAO_PARCIAL, INSTRUCAO_PARCIAL_DEPOSITO, "
                               "CODIGO_BONIFICACAO, CLASSIFICACAO_COM_ENVIO, "
                               "CLASSIFICACAO_SEM_ENVIO, PERCENTUAL_MULTA, PERCENTUAL_MORA_DIA) "
                               "VALUES (?, 3, 4, 5, 6, 7, 8, 9, ?, ?)");
        for (int c = 1; c <= 5; ++c) {
            parameters.row({c, c == 3 ? 1.0 : 2.0, c == 3 ? 0.05 : 0.033});
        }
    }

    void reference() {
        Insert index(db_, "INSERT INTO ZENTA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, SIGLA) "
                          "VALUES (?, ?, ?)");
        index.row({1, "REAL", "R$"});
        index.row({2, "DÓLAR COMERCIAL", "US$"});
        index.row({3, "EURO", "EUR"});

        Insert bank(db_, "INSERT INTO ZENTA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (?, ?)");
        for (const auto& [code, name] :
             std::array<std::pair<int, const char*>, 5>{{{1, "BANCO DO BRASIL S.A."},
                                                         {33, "BANCO SANTANDER S.A."},
                                                         {104, "CAIXA ECONÔMICA FEDERAL"},
                                                         {237, "BANCO BRADESCO S.A."},
                                                         {341, "ITAÚ UNIBANCO S.A."}}}) {
            bank.row({code, name});
        }

        Insert factoring(db_, "INSERT INTO ZENTA_FIN__FACTORING (CODIGO_FACTORING, NOME, CNPJ) "
                              "VALUES (?, ?, ?)");
        factoring.row({1, "ALFA FOMENTO MERCANTIL LTDA", cnpj(44555666, 1)});
        factoring.row({2, "BETA FACTORING S.A.", cnpj(55666777, 1)});

        Insert bordero(db_, "INSERT INTO ZENTA_FIN__BORDERO (SEQUENCIAL_BORDERO, CODIGO_EMPRESA, "
                            "DATA, CODIGO_BANCO, CODIGO_FACTORING, CODIGO_CARTEIRA, TAXA) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        bordero.row({1, 1, anchor_ - 60, 341, kNull, "109", 1.85});
        bordero.row({2, 1, anchor_ - 45, kNull, 1, kNull, 3.2});
        bordero.row({3, 2, anchor_ - 30, 237, kNull, "09", 1.6});
        bordero.row({4, 2, anchor_ - 20, kNull, 2, kNull, 2.9});
        bordero.row({5, 3, anchor_ - 15, 1, kNull, "17", 1.7});

        Insert species(db_, "INSERT INTO ZENTA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, "
                            "CODIGO_ESPECIE, DESCRICAO, CONTA_CONTABIL) VALUES (?, ?, ?, ?)");
        species.row({kEspDuplicata, "DP", "DUPLICATA MERCANTIL", "1.1.2.01"});
        species.row({kEspPromissoria, "NP", "NOTA PROMISSÓRIA", "1.1.2.02"});
        species.row({kEspBoleto, "BL", "BOLETO BANCÁRIO", "1.1.2.03"});
        species.row({kEspContrato, "CT", "CONTRATO", "1.1.2.04"});
        species.row({kEspAdiantamento, "AD", "ADIANTAMENTO", "1.1.2.05"});
        species.row({kEspCheque, "CH", "CHEQUE PRÉ-DATADO", "1.1.2.06"});
        // No ledger account: the online accounting rejects titles of this species.
        species.row({kEspPrevisao, "PV", "PREVISÃO DE RECEBIMENTO", kNull});

        Insert collection(db_, "INSERT INTO ZENTA_FIN__ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, "
                               "DESCRICAO) VALUES (?, ?)");
        collection.row({1, "CARTEIRA"});
        collection.row({2, "COBRANÇA SIMPLES"});
        collection.row({3, "COBRANÇA DESCONTADA"});
        collection.row({4, "DEPÓSITO EM CONTA"});

        Insert writeOff(db_, "INSERT INTO ZENTA_FIN__TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, "
                             "TIPO, CONTA_CONTABIL) VALUES (?, ?, ?, ?)");
        writeOff.row({kTipoRecebimento, "RECEBIMENTO", "R", "1.1.1.01"});
        writeOff.row({kTipoDeposito, "DEPÓSITO BANCÁRIO", "D", "1.1.1.02"});
        writeOff.row({kTipoFatura, "LIQUIDAÇÃO DE FATURA", "F", "1.1.1.03"});
        writeOff.row({kTipoCancelamento, "CANCELAMENTO", "N", "3.1.9.01"});
        writeOff.row({kTipoPerda, "PERDA", "P", "3.1.9.02"});
        writeOff.row({kTipoInstrucao, "INSTRUÇÃO BANCÁRIA", "I", "1.1.1.02"});
        writeOff.row({7, "ACERTO MANUAL", "R", kNull});

        Insert customerType(db_, "INSERT INTO ZENTA_FIN__TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, "
                                 "CODIGO_TIPO_CLIENTE, DESCRICAO) VALUES (?, ?, ?)");
        customerType.row({1, 10, "ATACADISTA"});
        customerType.row({2, 20, "VAREJISTA"});
        customerType.row({3, 30, "CONSUMIDOR FINAL"});
        customerType.row({4, 40, "ÓRGÃO PÚBLICO"});

        Insert region(db_, "INSERT INTO ZENTA_FIN__REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) "
                           "VALUES (?, ?)");
        region.row({1, "SUL"});
        region.row({2, "SUDESTE"});
        region.row({3, "NORDESTE"});
        region.row({4, "CENTRO-OESTE"});
        region.row({5, "NORTE"});

        Insert agent(db_, "INSERT INTO ZENTA_FIN__REPRESENTANTE (CODIGO_REPRESENTANTE, "
                          "RAZAO_SOCIAL, CGC_CPF) VALUES (?, ?, ?)");
        const std::array<const char*, 8> agents = {
            "SUL REPRESENTAÇÕES LTDA",        "GAÚCHA VENDAS E REPRESENTAÇÕES",
            "PAULISTA AGENTES LTDA",          "NORDESTE COMERCIAL LTDA",
            "PLANALTO REPRESENTAÇÕES",        "AMAZÔNIA NEGÓCIOS LTDA",
            "JOÃO CARLOS PEREIRA (AUTÔNOMO)", "VENDAS DIRETAS DA CASA"};
        for (int i = 0; i < 8; ++i) {
            agent.row({i + 1, agents[static_cast<size_t>(i)], cnpj(60000000 + i * 7919, 1)});
        }
        // Agents 7 and 8 have no region link: the agent search never offers them.
        Insert agentRegion(db_, "INSERT INTO ZENTA_FIN__REGIAO_REPRESENTANTE "
                                "(CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (?, ?)");
        for (const auto& [a, r] : std::array<std::pair<int, int>, 8>{
                 {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {6, 3}}}) {
            agentRegion.row({a, r});
        }
        // 0 wholesale, 1 retail, 2 a grouping the report names with an empty text; 8 has none.
        Insert grouping(db_, "INSERT INTO ZENTA_VEN__AGRUPAMENTO_AGENTE (CODIGO_REPRESENTANTE, "
                             "TIPO_AGRUPAMENTO) VALUES (?, ?)");
        for (int a = 1; a <= 7; ++a) {
            grouping.row({a, a <= 3 ? 0 : (a <= 6 ? 1 : 2)});
        }

        Insert costObject(db_, "INSERT INTO ZENTA_GER__OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, "
                               "DESCRICAO) VALUES (?, ?)");
        costObject.row({1, "OBRA SEDE NOVA"});
        costObject.row({2, "PROJETO EXPORTAÇÃO"});
        costObject.row({3, "CONTRATO DE MANUTENÇÃO"});

        Insert instruction(db_, "INSERT INTO ZENTA_FIN__INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO, "
                                "DESCRICAO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) "
                                "VALUES (?, ?, ?, ?, ?)");
        instruction.row({kInstAbatimento, "CONCESSÃO DE ABATIMENTO", "A", "A", 1});
        instruction.row({kInstCancelaAbatimento, "CANCELAMENTO DE ABATIMENTO", "A", "S", 1});
        instruction.row({kInstIntegral, "ABATIMENTO INTEGRAL", "A", "A", 1});
        instruction.row({kInstIntegralDeposito, "BAIXA INTEGRAL POR DEPÓSITO", "A", "A", 1});
        instruction.row({5, "BAIXA PARCIAL", "A", "A", 1});
        instruction.row({kInstParcialDeposito, "BAIXA PARCIAL POR DEPÓSITO", "A", "A", 1});
        instruction.row({kInstBonificacao, "BONIFICAÇÃO", "A", "A", 1});
        instruction.row({kInstClassificacaoComEnvio, "CLASSIFICAÇÃO COM ENVIO", kNull, kNull, 0});
        instruction.row({9, "CLASSIFICAÇÃO SEM ENVIO", kNull, kNull, 0});
        instruction.row({kInstProtesto, "PROTESTAR", kNull, kNull, 0});
        instruction.row({kInstProrrogacao, "PRORROGAÇÃO DE VENCIMENTO", "V", kNull, 1});
    }

    void people() {
        if (options_.password.isEmpty()) {
            throw HostDbError(QStringLiteral("the demo users need a password"));
        }
        struct User {
            const char* user;
            const char* name;
            int employee; // 0: no employee row
            int seesRegions;
            std::vector<int> regions;
            std::vector<int> companies;
        };
        const std::array<User, 4> users = {{
            {"GERENTE", "MARIA APARECIDA GERENTE", 1, 1, {}, {1, 2, 3, 4, 5}},
            {"VENDEDOR", "PAULO ROBERTO VENDEDOR", 2, 0, {1, 2}, {1, 2, 4, 5}},
            {"SUPERVISOR", "ANA LÚCIA SUPERVISORA", 3, 2, {2, 3}, {1, 2, 3}},
            {"AUDITOR", "AUDITORIA EXTERNA", 0, 0, {3}, {1, 3}},
        }};
        Insert employee(db_, "INSERT INTO ZENTA_RH__FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, "
                             "USERNAME, VISUALIZAR_REGIOES) VALUES (?, ?, ?, ?)");
        Insert region(db_, "INSERT INTO ZENTA_FIN__REGIAO_USUARIO (USUARIO, "
                           "SEQUENCIAL_REGIAO_VENDA) VALUES (?, ?)");
        for (const User& u : users) {
            db_.addUser(QString::fromUtf8(u.user), QString::fromUtf8(u.name), options_.password);
            if (u.employee != 0) {
                employee.row({u.employee, u.name, u.user, u.seesRegions});
            }
            for (int r : u.regions) {
                region.row({u.user, r});
            }
            for (int c : u.companies) {
                db_.grantCompany(QString::fromUtf8(u.user), c);
            }
        }
        // Employees without a database user.
        employee.row({4, "CARLOS ALBERTO MOTORISTA", kNull, 0});
        employee.row({5, "FERNANDA SOUZA RECEPÇÃO", kNull, 0});
    }

    void customers() {
        static const std::array<const char*, 16> first = {
            "MERCADO",     "SUPERMERCADO", "PADARIA",    "DISTRIBUIDORA", "ARMAZÉM", "CONFEITARIA",
            "RESTAURANTE", "EMPÓRIO",      "ATACADÃO",   "MERCEARIA",     "CANTINA", "HOTEL",
            "LANCHONETE",  "FARMÁCIA",     "PREFEITURA", "HOSPITAL"};
        static const std::array<const char*, 16> second = {
            "SÃO JOÃO",   "BOA VISTA", "DO VALE",   "CENTRAL", "ESPERANÇA", "PRIMAVERA",
            "IPÊ",        "AVENIDA",   "DA PRAÇA",  "ESTRELA", "NOVA ERA",  "JARDIM",
            "DAS FLORES", "SERRANA",   "LITORÂNEA", "PIONEIRA"};
        static const std::array<const char*, 10> contacts = {
            "JOSÉ",     "MARIA",  "ANTÔNIO", "FRANCISCA", "CARLOS",
            "PATRÍCIA", "MARCOS", "LUCIANA", "RAFAEL",    "JULIANA"};
        static const std::array<std::vector<int>, 6> agentsOfRegion = {
            {{}, {1, 2}, {2, 3}, {4, 6}, {5}, {6}}};

        const int wanted = std::clamp(options_.titles / 20, 24, 5000);
        Insert entity(db_, "INSERT INTO ZENTA_VEN__ENTIDADE (ID_ENTIDADE, NOME, CONTATO, EMAIL) "
                           "VALUES (?, ?, ?, ?)");
        Insert customer(db_, "INSERT INTO ZENTA_FIN__CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, "
                             "RAZAO_SOCIAL, NOME_FANTAZIA, CGC, CGC_MATRIZ, FONE, "
                             "SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_TIPO_CLIENTE, "
                             "CODIGO_REPRESENTANTE, LIMITE_CREDITO) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert customerAgent(db_, "INSERT INTO ZENTA_FIN__CLIENTE_REPRESENTANTE "
                                  "(CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (?, ?)");
        int code = 0;
        int group = 0;
        while (code < wanted) {
            ++group;
            const int root = 10000000 + group * 104729 % 89999999;
            const QString baseName = QStringLiteral("%1 %2").arg(
                QString::fromUtf8(random_.pick(first)), QString::fromUtf8(random_.pick(second)));
            // Every fourth group is a head office with branches; the first group always is.
            const int branches = (group % 4 == 1) ? random_.between(1, 3) : 0;
            const QString headOffice = cnpj(root, 1);
            for (int b = 0; b <= branches && code < wanted; ++b) {
                ++code;
                const int entityId = 1000 + code;
                const QString name =
                    b == 0 ? QStringLiteral("%1 LTDA").arg(baseName)
                           : QStringLiteral("%1 LTDA - FILIAL %2").arg(baseName).arg(b);
                entity.row({entityId, name, QString::fromUtf8(random_.pick(contacts)),
                            QStringLiteral("financeiro%1@cliente.com.br").arg(code)});
                // One customer in ten has no sales region; the first has region 1.
                const int region =
                    code == 1 ? 1 : (random_.chance(0.1) ? 0 : random_.between(1, 5));
                int agent = 0;
                const double r = random_.unit();
                if (region != 0 && r < 0.85) {
                    const auto& candidates = agentsOfRegion[static_cast<size_t>(region)];
                    agent = candidates[static_cast<size_t>(
                        random_.below(static_cast<int>(candidates.size())))];
                } else if (r < 0.95) {
                    agent = random_.chance(0.5) ? 7 : 8;
                }
                const int type = random_.chance(0.05) ? 0 : random_.between(1, 4);
                const bool hasLimit = !random_.chance(0.1);
                const double limit = random_.between(1, 50) * 1000.0;
                customer.row(
                    {code, entityId, name,
                     QStringLiteral("%1%2").arg(baseName.section(u' ', 1),
                                                b == 0 ? QString() : QStringLiteral(" F%1").arg(b)),
                     cnpj(root, b + 1), headOffice,
                     QStringLiteral("(%1) 3%2-%3")
                         .arg(random_.between(11, 99))
                         .arg(random_.between(100, 999))
                         .arg(random_.between(1000, 9999)),
                     orNull(region != 0, region), orNull(type != 0, type),
                     orNull(agent != 0, agent), orNull(hasLimit, limit)});
                if (agent != 0) {
                    customerAgent.row({code, agent});
                }
                customers_.push_back({code, agent});
            }
        }
    }

    // The receipt of principal at day, with the surcharges and discount our rules give.
    struct Receipt {
        double day;
        double principal;
        double interest = 0;
        double fine = 0;
        double discount = 0;
        double net() const { return round2(principal + interest + fine - discount); }
    };

    Receipt receiptAt(double day, double principal, double due, double finePercent,
                      double interestPercent, bool discountable) {
        Receipt r{day, round2(principal)};
        if (day > due) {
            r.fine = round2(r.principal * finePercent / 100.0);
            r.interest = round2(r.principal * interestPercent / 100.0 * (day - due));
        } else if (discountable) {
            r.discount = round2(r.principal * 0.02);
        }
        return r;
    }

    void titles() {
        Insert title(db_,
                     "INSERT INTO ZENTA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                     "NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, DATA_EMISSAO, "
                     "DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, CODIGO_BANCO, VALOR, "
                     "CODIGO_INDICE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, "
                     "SEQUENCIAL_ESPECIE_TITULO, CODIGO_OBJETO_CUSTO, SEQUENCIAL_BORDERO, ORIGEM, "
                     "DATA_BAIXA, DATA_BAIXA_PERDA, CODIGO_TIPO_BAIXA, PERCENTUAL_MULTA, "
                     "PERCENTUAL_MORA_DIA, PERCENTUAL_DESCONTO, DATA_LIMITE_DESCONTO, OBSERVACAO) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?)");
        const char* receiptColumns = " (SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA, "
                                     "VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, "
                                     "VALOR_LIQUIDO";
        Insert titleReceipt(db_, (QByteArray("INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO") +
                                  receiptColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                     .constData());
        Insert chequeReceipt(db_, (QByteArray("INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO_CHEQUE") +
                                   receiptColumns +
                                   ", CODIGO_BANCO_CHEQUE, NUMERO_CHEQUE) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                      .constData());
        Insert invoiceReceipt(db_, (QByteArray("INSERT INTO ZENTA_FIN__RECEBIMENTO_FATURA") +
                                    receiptColumns +
                                    ", NUMERO_FATURA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                       .constData());
        Insert instruction(db_, "INSERT INTO ZENTA_FIN__INSTRUCAO_TITULO "
                                "(SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO, DATA, COMPLEMENTO, "
                                "OBSERVACAO) VALUES (?, ?, ?, ?, ?)");
        Insert invoice(db_, "INSERT INTO ZENTA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, "
                            "CODIGO_EMPRESA, NUMERO_NOTA, SERIE, DATA_EMISSAO, CODIGO_CLIENTE, "
                            "VALOR_TOTAL, SITUACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        Insert invoiceLink(db_, "INSERT INTO ZENTA_FIN__RELACIONAMENTO_TITULO_RECEBER "
                                "(SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (?, ?)");

        const auto addReceipt = [&](Insert& table, int key, const Receipt& r, int type,
                                    std::initializer_list<QVariant> extra) {
            QVariantList values = {key,    r.day,      type, r.principal, r.interest,
                                   r.fine, r.discount, 0.0,  r.net()};
            for (const QVariant& v : extra) {
                values.append(v);
            }
            table.row(values);
        };
        const auto amountText = [](double value) { return QString::number(std::llround(value)); };

        static constexpr std::array<char, 6> origins = {'A', 'T', 'O', 'D', 'F', 'P'};
        const int caseCount = static_cast<int>(TitleCase::Count);
        int key = 0;
        int document = 100000;
        int invoiceKey = 0;
        int invoiceNumber = 5000;
        int faturaNumber = 700;
        int chequeNumber = 300000;
        while (key < options_.titles) {
            ++document;
            const int forced = key; // the first titles cover every case and feature in turn
            const bool covering = forced < caseCount * 2;
            const Customer& customer =
                customers_[static_cast<size_t>(random_.below(static_cast<int>(customers_.size())))];
            // Title 6 (origin P, a species without ledger account) is issued on the anchor day in
            // company 1: the online accounting of that day fails.
            const int company = forced < 3    ? forced + 1
                                : forced == 5 ? 1
                                              : random_.pick(std::array{1, 1, 1, 2, 2, 3});
            const int localCompany = company == 1   ? (random_.chance(0.3) ? 4 : 1)
                                     : company == 2 ? (random_.chance(0.3) ? 5 : 2)
                                                    : 3;
            const char origin =
                forced < 6
                    ? origins[static_cast<size_t>(forced)]
                    : random_.pick(std::array{'F', 'F', 'F', 'F', 'O', 'D', 'D', 'A', 'T', 'P'});
            int species = kEspDuplicata;
            switch (origin) {
            case 'A':
                species = kEspAdiantamento;
                break;
            case 'T':
                species = kEspContrato;
                break;
            case 'O':
                species = random_.chance(0.5) ? kEspDuplicata : kEspPromissoria;
                break;
            case 'D':
                species = random_.chance(0.5) ? kEspPromissoria : kEspBoleto;
                break;
            case 'P':
                species = kEspPrevisao;
                break;
            default:
                species = random_.chance(0.7) ? kEspDuplicata : kEspBoleto;
                break;
            }
            const int indexCode = forced == 6   ? 2
                                  : forced == 7 ? 3
                                                : (random_.chance(0.07)   ? 2
                                                   : random_.chance(0.05) ? 3
                                                                          : 1);
            const int collection = random_.chance(0.03) ? 0 : random_.between(1, 4);
            const int bank = (collection == 1 || random_.chance(0.2))
                                 ? 0
                                 : random_.pick(std::array{1, 33, 104, 237, 341});
            const int costObject =
                forced == 8 ? 1 : (random_.chance(0.3) ? random_.between(1, 3) : 0);
            const int agent = random_.chance(0.1) ? random_.between(0, 8) : customer.agent;
            int bordero = 0;
            if (forced == 9 || forced == 10 || random_.chance(0.05)) {
                const int choice = forced == 9 ? 0 : forced == 10 ? 1 : random_.below(2);
                bordero = company == 1 ? 1 + choice : company == 2 ? 3 + choice : 5;
            }
            const double issue = forced == 5 ? anchor_ : anchor_ - random_.between(0, 420);
            const int installments = origin == 'F' && !covering ? random_.between(1, 3) : 1;
            const double total = round2(indexCode == 1 ? 100 + std::pow(random_.unit(), 2) * 19900
                                                       : 50 + random_.unit() * 4950);
            // The invoice of an invoicing document: the first one cancelled, the second returned.
            int invoiceOfDocument = 0;
            if (origin == 'F') {
                const char* situation = "N";
                if (invoiceKey == 0 || random_.chance(0.02)) {
                    situation = "C";
                } else if (invoiceKey == 1 || random_.chance(0.02)) {
                    situation = "R";
                }
                invoiceOfDocument = ++invoiceKey;
                invoice.row({invoiceOfDocument, company, ++invoiceNumber, "1", issue, customer.code,
                             total, situation});
            }
            const bool finesOverridden = random_.chance(0.1);
            const bool discountable = random_.chance(0.2);
            for (int p = 1; p <= installments && key < options_.titles; ++p) {
                ++key;
                const TitleCase titleCase =
                    covering ? static_cast<TitleCase>((key - 1) % caseCount) : drawCase(random_);
                double value = round2(total / installments);
                // Instruction amounts travel as whole numbers in COMPLEMENTO.
                const bool instructed = titleCase == TitleCase::WrittenOffByInstruction ||
                                        titleCase == TitleCase::FullAbatement;
                if (instructed) {
                    value = std::max(1.0, std::round(value));
                }
                const double originalDue = issue + 30.0 * p + random_.between(0, 10);
                const bool extended = key == 13 || random_.chance(0.08);
                const double due = extended ? originalDue + random_.between(15, 30) : originalDue;
                const double finePercent = finesOverridden ? 5.0 : (company == 3 ? 1.0 : 2.0);
                const double interestPercent =
                    finesOverridden ? 0.1 : (company == 3 ? 0.05 : 0.033);
                const double discountLimit = due - 5;
                // A settlement day between issue and the anchor, around the due date.
                const auto settlementDay = [&](int spreadAfterDue) {
                    const double latest = std::min(anchor_, due + spreadAfterDue);
                    const double earliest = std::min(issue + 1, latest);
                    return earliest + random_.between(0, static_cast<int>(latest - earliest));
                };

                QVariant writeOffDay, lossDay, writeOffType;
                switch (titleCase) {
                case TitleCase::Pending:
                    if (random_.chance(0.1)) {
                        instruction.row(
                            {key, random_.chance(0.5) ? kInstProtesto : kInstClassificacaoComEnvio,
                             std::min(anchor_, due + 5), kNull, "INSTRUÇÃO SEM EFEITO NO VALOR"});
                    }
                    break;
                case TitleCase::PartlyReceived: {
                    const Receipt r =
                        receiptAt(settlementDay(40), value * random_.between(30, 70) / 100.0, due,
                                  finePercent, interestPercent, false);
                    addReceipt(titleReceipt, key, r, kTipoRecebimento, {});
                    break;
                }
                case TitleCase::ReceivedByTitleReceipt: {
                    const double last = settlementDay(60);
                    if (random_.chance(0.3) && last - issue > 2) {
                        // Paid in two parts.
                        const double half = round2(value / 2);
                        const double firstDay =
                            issue + 1 + random_.below(static_cast<int>(last - issue - 1));
                        addReceipt(
                            titleReceipt, key,
                            receiptAt(firstDay, half, due, finePercent, interestPercent, false),
                            kTipoRecebimento, {});
                        addReceipt(
                            titleReceipt, key,
                            receiptAt(last, value - half, due, finePercent, interestPercent, false),
                            kTipoRecebimento, {});
                    } else {
                        addReceipt(titleReceipt, key,
                                   receiptAt(last, value, due, finePercent, interestPercent,
                                             discountable && last <= discountLimit),
                                   random_.chance(0.8) ? kTipoRecebimento : kTipoDeposito, {});
                    }
                    writeOffDay = last;
                    writeOffType = kTipoRecebimento;
                    break;
                }
                case TitleCase::ReceivedByCheque: {
                    const double day = settlementDay(30);
                    addReceipt(chequeReceipt, key,
                               receiptAt(day, value, due, finePercent, interestPercent, false),
                               kTipoRecebimento,
                               {random_.pick(std::array{1, 33, 104, 237, 341}), ++chequeNumber});
                    writeOffDay = day;
                    writeOffType = kTipoRecebimento;
                    break;
                }
                case TitleCase::ReceivedByInvoice: {
                    const double day = settlementDay(30);
                    const int type = random_.chance(0.7) ? kTipoFatura : kTipoDeposito;
                    addReceipt(invoiceReceipt, key,
                               receiptAt(day, value, due, finePercent, interestPercent, false),
                               type, {++faturaNumber});
                    writeOffDay = day;
                    writeOffType = type;
                    break;
                }
                case TitleCase::WrittenOffByInstruction: {
                    const double day = settlementDay(20);
                    instruction.row({key, kInstIntegralDeposito, day, amountText(value),
                                     "BAIXA POR DEPÓSITO IDENTIFICADO EM CONTA"});
                    writeOffDay = day;
                    writeOffType = kTipoInstrucao;
                    break;
                }
                case TitleCase::WrittenOffAsLoss:
                    // The loss is recorded half a year after the due date, or on the anchor.
                    lossDay = std::min(anchor_, std::max(issue + 1, due + 180));
                    writeOffType = kTipoPerda;
                    break;
                case TitleCase::SettledByCancellation: {
                    const double day = settlementDay(10);
                    const Receipt r{day, value};
                    if (random_.chance(0.5)) {
                        addReceipt(titleReceipt, key, r, kTipoCancelamento, {});
                    } else {
                        addReceipt(invoiceReceipt, key, r, kTipoCancelamento, {++faturaNumber});
                    }
                    writeOffDay = day;
                    writeOffType = kTipoCancelamento;
                    break;
                }
                case TitleCase::PartialAbatement: {
                    const double amount =
                        std::max(1.0, std::round(value * random_.between(5, 20) / 100.0));
                    instruction.row({key, random_.chance(0.8) ? kInstAbatimento : kInstBonificacao,
                                     settlementDay(0), amountText(amount),
                                     "ABATIMENTO CONCEDIDO POR AVARIA NA ENTREGA"});
                    break;
                }
                case TitleCase::FullAbatement:
                    instruction.row({key, kInstIntegral, settlementDay(0), amountText(value),
                                     "ABATIMENTO INTEGRAL: MERCADORIA DEVOLVIDA"});
                    break;
                case TitleCase::AbatementWithdrawn: {
                    const double amount = std::max(1.0, std::round(value * 0.1));
                    const double day = settlementDay(0);
                    instruction.row(
                        {key, kInstAbatimento, day, amountText(amount), "ABATIMENTO CONCEDIDO"});
                    instruction.row({key, kInstCancelaAbatimento, std::min(anchor_, day + 3),
                                     amountText(amount),
                                     "ABATIMENTO CANCELADO A PEDIDO DO CLIENTE"});
                    break;
                }
                case TitleCase::PartlyWrittenOffByInstruction: {
                    const double amount = std::max(1.0, std::round(value * 0.4));
                    instruction.row({key, kInstParcialDeposito, settlementDay(20),
                                     amountText(amount), "DEPÓSITO PARCIAL IDENTIFICADO"});
                    break;
                }
                case TitleCase::Count:
                    break;
                }
                if (extended) {
                    instruction.row({key, kInstProrrogacao, std::min(anchor_, originalDue - 2),
                                     kNull, "VENCIMENTO PRORROGADO A PEDIDO DO CLIENTE"});
                }
                title.row({key,
                           QStringLiteral("%1/%2").arg(document).arg(p),
                           company,
                           localCompany,
                           issue,
                           due,
                           originalDue,
                           orNull(bank != 0, bank),
                           value,
                           indexCode,
                           customer.code,
                           orNull(agent != 0, agent),
                           orNull(collection != 0, collection),
                           species,
                           orNull(costObject != 0, costObject),
                           orNull(bordero != 0, bordero),
                           QString(QChar::fromLatin1(origin)),
                           writeOffDay,
                           lossDay,
                           writeOffType,
                           orNull(finesOverridden, finePercent),
                           orNull(finesOverridden, interestPercent),
                           orNull(discountable, 2.0),
                           orNull(discountable, discountLimit),
                           kNull});
                if (invoiceOfDocument != 0) {
                    invoiceLink.row({key, invoiceOfDocument});
                }
            }
        }
    }

    void cheques() {
        Insert cheque(db_, "INSERT INTO ZENTA_FIN__CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, "
                           "NUMERO_CHEQUE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, DATA, VENCIMENTO, "
                           "VENCIMENTO_ORIGINAL, CODIGO_BANCO, AGENCIA, CONTA, CODIGO_CLIENTE, "
                           "CODIGO_REPRESENTANTE, VALOR, CODIGO_INDICE, SEQUENCIAL_ESPECIE_TITULO, "
                           "SEQUENCIAL_BORDERO_CHEQUE, DATA_BAIXA, DATA_BAIXA_PERDA) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)");
        const int count = std::max(12, options_.titles / 20);
        for (int key = 1; key <= count; ++key) {
            const Customer& customer =
                customers_[static_cast<size_t>(random_.below(static_cast<int>(customers_.size())))];
            const int company = key <= 4 ? 1 : random_.pick(std::array{1, 1, 2, 2, 3});
            const double day = anchor_ - random_.between(0, 120);
            // The first cheques: pending not yet due, pending overdue, settled, written off as
            // loss, in a factoring bordereau.
            double due = day + random_.between(15, 120);
            if (key == 1) {
                due = anchor_ + 20;
            } else if (key == 2 || key == 3) {
                due = anchor_ - 10;
            }
            const double originalDue = random_.chance(0.1) ? due - 10 : due;
            const bool settled = key == 3 || (key > 5 && due <= anchor_ && random_.chance(0.7));
            const bool lost = key == 4 || (!settled && random_.chance(0.03));
            const bool inBordero = key == 5 || random_.chance(0.1);
            const double settledDay = std::min(anchor_, due + random_.between(0, 3));
            cheque.row(
                {key, 800000 + key * 37, company, company, day, due, originalDue,
                 random_.pick(std::array{1, 33, 104, 237, 341}),
                 QString::number(random_.between(1000, 9999)),
                 QStringLiteral("%1-%2").arg(random_.between(10000, 99999)).arg(random_.below(10)),
                 customer.code, orNull(customer.agent != 0, customer.agent),
                 round2(100 + random_.unit() * 4900), kEspCheque,
                 orNull(inBordero && company == 1, 2), orNull(settled, settledDay),
                 orNull(lost, std::min(anchor_, due + 30))});
        }
    }

    void quotations() {
        Insert quote(db_, "INSERT INTO ZENTA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) "
                          "VALUES (?, ?, ?)");
        // A year and a half of daily quotations up to two months past the anchor.
        const int first = static_cast<int>(anchor_) - 480;
        const int last = static_cast<int>(anchor_) + 60;
        double dollar = 4.9;
        double euro = 5.4;
        for (int day = first; day <= last; ++day) {
            dollar = std::max(3.0, dollar * (1 + (random_.unit() - 0.5) * 0.01));
            euro = std::max(3.5, euro * (1 + (random_.unit() - 0.5) * 0.01));
            quote.row({2, static_cast<double>(day), std::round(dollar * 10000) / 10000});
            quote.row({3, static_cast<double>(day), std::round(euro * 10000) / 10000});
        }
    }

    RowSink& db_;
    DemoOptions options_;
    Random random_;
    double anchor_;
    std::vector<Customer> customers_;
};

} // namespace

QStringList demoUsers() {
    return {QStringLiteral("GERENTE"), QStringLiteral("VENDEDOR"), QStringLiteral("SUPERVISOR"),
            QStringLiteral("AUDITOR")};
}

void checkDemoOptions(const DemoOptions& options) {
    if (options.titles < 0) {
        throw HostDbError(QStringLiteral("the number of titles cannot be negative"));
    }
    // Dates end with the year 9999, as on the suite's server.
    const QDate anchor = options.anchor.isValid() ? options.anchor : QDate::currentDate();
    const QDate latestAnchor = QDate(9999, 12, 31).addDays(-kDaysPastAnchor);
    if (anchor > latestAnchor) {
        throw HostDbError(QStringLiteral("the anchor date %1 puts due dates past the year 9999; "
                                         "the latest anchor is %2")
                              .arg(anchor.toString(QStringLiteral("dd/MM/yyyy")),
                                   latestAnchor.toString(QStringLiteral("dd/MM/yyyy"))));
    }
}

void generateDemoData(RowSink& sink, const DemoOptions& options) {
    checkDemoOptions(options);
    Generator(sink, options).run();
}

void generateDemoData(sqlite3* db, const DemoOptions& options) {
    checkDemoOptions(options);
    exec(db, QStringLiteral("BEGIN"));
    try {
        SqliteRowSink sink(db);
        Generator(sink, options).run();
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void createDemoDatabase(const QString& path, const DemoOptions& options) {
    createDatabase(path);
    sqlite3* db = nullptr;
    try {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            throw HostDbError(QString::fromUtf8(sqlite3_errmsg(db)));
        }
        sqlite3_busy_timeout(db, db::sqlite::busyTimeoutMs());
        exec(db, QStringLiteral("PRAGMA journal_mode = MEMORY"));
        generateDemoData(db, options);
        exec(db, QStringLiteral("PRAGMA journal_mode = DELETE; ANALYZE"));
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

} // namespace hostdb
