// No text prints over another: the eight layouts run through the window on a demo database with
// its longest local company, and the printed accounting inconsistency list with the longest
// species, write-off types and title numbers of the demo data. Two texts overlap when their
// printed boxes (the part of each text kept inside its component's box, one line high) share more
// than a hair of the page; texts left empty or hidden print nothing and so never count.

#include "JanelaRelatorioFixture.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "hostdb/DemoData.h"

#include <QComboBox>
#include <QLineEdit>

namespace textos_sobrepostos {

constexpr int kTitulos = 1000;
constexpr quint64 kSemente = 9;
const QDate kAncora(2024, 6, 28);

// Every pair of texts of one page whose boxes overlap, as readable lines.
QStringList sobreposicoes(const report::Document& documento) {
    constexpr double kFolga = 0.02; // mm: touching boxes and rounding do not count
    QStringList achadas;
    for (int p = 0; p < documento.pageCount(); ++p) {
        const report::Page& pagina = documento.page(p);
        std::vector<const report::Primitive*> textos;
        for (const report::Primitive& primitiva : pagina.primitives()) {
            if (primitiva.kind == report::PrimitiveKind::Text && primitiva.length > 0)
                textos.push_back(&primitiva);
        }
        for (size_t i = 0; i < textos.size(); ++i) {
            for (size_t k = i + 1; k < textos.size(); ++k) {
                const report::Primitive& a = *textos[i];
                const report::Primitive& b = *textos[k];
                const double largura = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
                const double altura = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                if (largura > kFolga && altura > kFolga) {
                    achadas << QStringLiteral("page %1: \"%2\" (%3..%4) over \"%5\" (%6..%7)")
                                   .arg(p + 1)
                                   .arg(pagina.text(a).toString())
                                   .arg(a.x, 0, 'f', 2)
                                   .arg(a.x + a.w, 0, 'f', 2)
                                   .arg(pagina.text(b).toString())
                                   .arg(b.x, 0, 'f', 2)
                                   .arg(b.x + b.w, 0, 'f', 2);
                }
            }
        }
    }
    return achadas;
}

class TextosSobrepostos : public RelatorioFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("demo.db"));
        hostdb::DemoOptions opcoes;
        opcoes.titles = kTitulos;
        opcoes.seed = kSemente;
        opcoes.anchor = kAncora;
        opcoes.password = senha();
        hostdb::createDemoDatabase(path_, opcoes);
        admin_ = hostdb::openConnection(path_);
        hostdb::setServerClockFixed(admin_, QDateTime(kAncora, QTime(9, 30)));
        consultas("GERENTE");
    }

    void TearDown() override {
        execucao.fecha();
        RelatorioFixture::TearDown();
    }

    JanelaRelatorio execucao;
};

struct CasoSobreposicao {
    const char* layout;
    int quebra;         // rgQuebra
    const char* indice; // edIndice: "1" keeps the result in one index (simple layouts)
};

void PrintTo(const CasoSobreposicao& caso, std::ostream* os) {
    *os << caso.layout;
}

const CasoSobreposicao kLayouts[] = {
    {"ppRelatorioCliente", 0, "0"},        {"ppRelatorioVencimento", 1, "0"},
    {"ppRelatorioAgente", 2, "0"},         {"ppRelatorioEspCobranca", 3, "0"},
    {"ppRelatorioClienteSimples", 0, "1"}, {"ppRelatorioVencimentoSimples", 1, "1"},
    {"ppRelatorioAgenteSimples", 2, "1"},  {"ppRelatorioEspCobrancaSimples", 3, "1"},
};

class LayoutSemSobreposicao : public TextosSobrepostos,
                              public testing::WithParamInterface<CasoSobreposicao> {};

// The local company with the longest name heads every page with its period and base date, the
// longest header value there is; the rows bring the demo's customers, agents and amounts.
TEST_P(LayoutSemSobreposicao, NoTextPrintsOverAnother) {
    const CasoSobreposicao& caso = GetParam();
    execucao.abre(QDate(2023, 1, 1), QDate(2025, 12, 31), kAncora);
    TF_RTituloReceberAberto& j = *execucao.janela;
    int maisLonga = -1;
    for (int i = 0; i < j.DBLookupComboBox2->count(); ++i) {
        if (j.DBLookupComboBox2->itemData(i).toDouble() != 0 &&
            (maisLonga < 0 || j.DBLookupComboBox2->itemText(i).size() >
                                  j.DBLookupComboBox2->itemText(maisLonga).size()))
            maisLonga = i;
    }
    ASSERT_GE(maisLonga, 0);
    j.DBLookupComboBox2->setCurrentIndex(maisLonga);
    j.rgSituacao->item(2)->click();
    j.chkOrigemContrato->setChecked(true);
    j.chkOrigemPrevisoes->setChecked(true);
    j.rgQuebra->setItemIndex(caso.quebra);
    j.edIndice->setText(QString::fromLatin1(caso.indice));
    j.edIndiceExit();
    execucao.visualiza();
    const JanelaRelatorio::Saida* saida = execucao.unica();
    ASSERT_NE(saida, nullptr);
    ASSERT_EQ(saida->layout, QString::fromLatin1(caso.layout));
    const report::Document& doc = *saida->documento;
    ASSERT_GE(doc.pageCount(), 1);

    // The header carries the long value whole, down to the base date, set smaller to fit its box.
    const QString empresaLocal = j.DBLookupComboBox2->itemText(maisLonga);
    const auto textos = textosDe(doc);
    EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [&](const TextoPagina& t) {
        return t.pagina == 1 && t.texto.startsWith(empresaLocal) &&
               t.texto.contains(QStringLiteral("- Data Base: ")) && t.direita() <= 3.81 + 124.01;
    })) << empresaLocal;

    const QStringList achadas = sobreposicoes(doc);
    EXPECT_TRUE(achadas.isEmpty()) << achadas.size() << " overlaps, the first:\n"
                                   << achadas.mid(0, 10).join(u'\n');
}

INSTANTIATE_TEST_SUITE_P(Receivables, LayoutSemSobreposicao, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<CasoSobreposicao>& info) {
                             return std::string(info.param.layout);
                         });

// One inconsistency per species and per write-off type of the demo data, each with the longest
// title number and key, as the online accounting words them.
TEST_F(TextosSobrepostos, TheInconsistencyListPrintsNoTextOverAnother) {
    hostdb::exec(sessao_, QStringLiteral(R"sql(
INSERT INTO ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO
    (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
SELECT (SELECT MAX(CODIGO_EMPRESA) FROM ZENTA_FIS__EMPRESA), 45000,
       (SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM ZENTA_FIN__TITULO_RECEBER), ESPECIE,
       (SELECT NUMERO_TITULO FROM ZENTA_FIN__TITULO_RECEBER
         ORDER BY LENGTH(NUMERO_TITULO) DESC LIMIT 1),
       'Sem conta contábil: o lançamento não pode ser contabilizado.'
  FROM (SELECT CODIGO_ESPECIE || ' - ' || DESCRICAO ESPECIE FROM ZENTA_FIN__ESPECIE_TITULO
        UNION ALL
        SELECT 'RECEBIMENTO - ' || DESCRICAO FROM ZENTA_FIN__TIPO_BAIXA)
)sql"));
    TF_ProcessarContabilizacaoInconsistencia janela;
    ASSERT_GE(janela.DS_Inconsistencia.rowCount(), 14);
    // The printed document lives only while it is printed: what it holds is read meanwhile.
    bool impresso = false;
    std::vector<TextoPagina> textos;
    QStringList achadas;
    janela.setImpressao([&](const report::Document& documento, QWidget*) {
        impresso = true;
        textos = textosDe(documento);
        achadas = sobreposicoes(documento);
    });
    janela.B_ImprimeClick();
    ASSERT_TRUE(impresso);
    EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [](const TextoPagina& t) {
        return QStringLiteral("PV - PREVISÃO DE RECEBIMENTO").startsWith(t.texto) &&
               t.texto.startsWith(QStringLiteral("PV - PREVIS"));
    }));
    EXPECT_TRUE(achadas.isEmpty()) << achadas.size() << " overlaps, the first:\n"
                                   << achadas.mid(0, 10).join(u'\n');
}

} // namespace textos_sobrepostos
