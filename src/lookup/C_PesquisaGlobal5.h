#pragma once

#include "session/db/Query.h"

#include <QDialog>
#include <QString>
#include <QVariant>

class QAbstractTableModel;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

// The lookup dialog's modes: a plain pick list, or a pick list with the search panel.
enum pgStyle { pgSingle, pgWordSearch };

// TF_PesquisaGlobal5: the shared lookup dialog. The caller hands it a SELECT; the dialog lists the
// rows, lets the user narrow them with a word typed for one column and sort them by a column
// title, and returns one column of the row the user accepts.
//
// The query text is always laid out as
//     SELECT * FROM (
//     <the caller's SQL, one line entry>
//     )
//     /* Clausula WHERE */
//     [WHERE <search column expression> <Predicado>]   -- only after a search
//     /* Clausula ORDER BY */
//     [ORDER BY "<column>"]                            -- OrderField or the last title clicked
// so that the word condition and the sort apply to the caller's column names and captions, which
// are also the grid's titles and the entries of the column list. A search replaces the lines
// between the two markers, a title click the lines after the ORDER BY marker.
//
// One instance serves every caller: between uses it keeps the search word, the case option and
// whether the search button is enabled; each Open sets the query text and the mode and, in
// word-search mode, the search column and the operator, and nothing else.
//
// Every handler runs through guarded(): database failures of a search or a sort go to the
// application's failure handler, and the silent stop after a search with several rows ends only
// the action that ran the search.
class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows the dialog modally over the rows of SQL and returns the value of column ResultField
    // (1-based over the caller's columns, a ROWID column included) of the row the user accepted,
    // or a null QVariant when the user cancels or closes the window. In word-search mode
    // DefaultField (1-based over the caller's columns, a ROWID column included) preselects the
    // search column and DefaultOperator (1-based, see ComboBox2) the operator. OrderField, when
    // not blank, names a column of the caller's SELECT to sort by at first.
    //
    // A database failure while opening propagates as db::DatabaseError; the dialog then stays
    // hidden. Columns named ROWID are never shown nor offered as search columns.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField);

    // The comparison for an operator of ComboBox2 and a word: the word trimmed and written as a
    // string literal (single quotes doubled, so no word can leave the literal); "Iniciado",
    // "Finalizado" and "Contendo" become LIKE with a percent sign after, before, or on both sides
    // of the word, any other operator stands before the literal. Percent and underscore in the
    // word keep their LIKE meaning. The text ends with one blank.
    static QString Predicado(const QString& operador, const QString& valor);

    // 1 while open in word-search mode, else 0.
    int tag() const { return Tag; }

    // The markers of the query text layout.
    static const QString WhereMarker;
    static const QString OrderByMarker;

    QFrame* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QFrame* Divisor1 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QAbstractTableModel* DataSource1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Localizar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar1 = nullptr;

    // The dialog's query on "Data_Base"; open only while the dialog is shown.
    db::Query Query{QStringLiteral("Data_Base")};

    // Handlers. Called directly they may throw (B_LocalizaClick throws Abort after a search with
    // several rows); connected to widgets they run guarded.
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void B_LocalizaClick();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();
    void Word_SearchChange();
    void Word_SearchKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormShow();
    void QueryAfterOpen();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Replaces the query text and opens it; QueryAfterOpen loads the grid.
    void reopen(const QStringList& lines);
    // The value of a column of the grid's current row; null when there is no row.
    QVariant currentValue(int column) const;

    int Tag = 0;
};
