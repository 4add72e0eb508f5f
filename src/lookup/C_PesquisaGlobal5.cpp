/*
 * Runs a modal search window over any SELECT and returns one field of the row the user accepts.
 * Open wraps the caller's SQL as a subquery followed by two marker lines, and searching or sorting
 * rewrites only the lines at those markers and runs the query again. Each run ends in
 * QueryAfterOpen, which copies the rows into a model that the grid shows and the result is read
 * from. Tag holds the mode, 1 with the word search and 0 without, and must be set before the
 * window is shown. Buttons, menu items, keys and double clicks all end in the same few click
 * methods.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include "errors/ExceptionHandling.h"
#include "session/LibraryError.h"
#include "session/db/DatabaseError.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

// Both markers are SQL comments, so the database ignores them while the code can find its own
// places in the statement. Each must stay alone on its line, because lastLine compares whole
// lines.
const QString TF_PesquisaGlobal5::WhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString TF_PesquisaGlobal5::OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

namespace {

// The rows of the open query, read in one pass so that the forward-only query can be shown and
// scrolled by the grid, and the accepted row read back, without going back to the database.
class RowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Leaves the query at its end, so afterwards the values can be had only from this model. The
    // names are read first because their number sets the width of each row. The reset calls make
    // the grid drop its old columns, selection and current cell.
    void load(db::Query& query) {
        beginResetModel();
        names_.clear();
        rows_.clear();
        for (int i = 0; i < query.fieldCount(); ++i)
            names_ << query.fieldName(i);
        const int columns = static_cast<int>(names_.size());
        for (; !query.eof(); query.next()) {
            std::vector<QVariant> row;
            row.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i)
                row.push_back(query.field(i).value());
            rows_.push_back(std::move(row));
        }
        endResetModel();
    }

    void clear() {
        beginResetModel();
        names_.clear();
        rows_.clear();
        endResetModel();
    }

    // Neither accessor takes an index outside the loaded data; callers check the range first.
    const QString& fieldName(int column) const { return names_.at(column); }
    const QVariant& value(int row, int column) const {
        return rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
    }

    // A table has no child rows, so a valid parent yields 0, as Qt expects of a flat model.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const QVariant& v = value(index.row(), index.column());
        // A database null shows as an empty cell.
        if (v.isNull())
            return {};
        // A time of exactly midnight is taken as a plain date and shown without the time: 00:00:00
        // gives "dd/MM/yyyy" alone, 14:30:00 adds " 14:30:00".
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime at = v.toDateTime();
            return at.time() == QTime(0, 0) ? at.toString(QStringLiteral("dd/MM/yyyy"))
                                            : at.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        return v.toString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < names_.size())
            return names_.at(section);
        // The vertical header comes from the base class, which numbers the rows from 1.
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList names_;
    std::vector<std::vector<QVariant>> rows_;
};

// The cast is unchecked and holds because the constructor makes DataSource1 a RowsModel and
// nothing here replaces it.
RowsModel& rowsOf(QAbstractTableModel* model) {
    return *static_cast<RowsModel*>(model);
}

// Ignores case but needs the whole name: "rowid" matches, "ROWID_2" does not.
bool isRowId(const QString& name) {
    return name.toUpper() == QLatin1String("ROWID");
}

// A name as a double-quoted identifier; a double quote inside it is doubled.
QString quotedName(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// Searches from the end because the window's own markers follow the caller's SQL, so an identical
// line inside that SQL is not taken by mistake. Returns -1 when there is no such line.
int lastLine(const QStringList& lines, const QString& marker) {
    // Exact lines only: the caller's SQL and a searched word may contain the marker's text.
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
        if (lines.at(i) == marker)
            return i;
    }
    return -1;
}

// The hourglass for as long as the object lives, whatever ends the action.
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack. A copy would restore twice and take away a cursor that
    // somebody else had set.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text,
                        const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(60, 44);
    // Like speed buttons: clicking one leaves the focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(540, 438);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAutoFillBackground(true);
    QPalette white = ToolBar1->palette();
    white.setColor(QPalette::Window, Qt::white);
    ToolBar1->setPalette(white);
    B_OK = toolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"),
                      style()->standardIcon(QStyle::SP_DialogOkButton));
    B_Cancela = toolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                           style()->standardIcon(QStyle::SP_DialogCancelButton));
    Divisor1 = new QFrame(ToolBar1);
    Divisor1->setObjectName(QStringLiteral("Divisor1"));
    Divisor1->setFrameShape(QFrame::VLine);
    Divisor1->setFrameShadow(QFrame::Sunken);
    B_Localiza = toolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                            style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Word_SearchChange enables it once the word box holds text.
    B_Localiza->setEnabled(false);
    B_Tabela = toolButton(ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"),
                          style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    B_Tabela->setVisible(false);
    auto* tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(1);
    tools->addWidget(B_OK);
    tools->addWidget(B_Cancela);
    tools->addWidget(Divisor1);
    tools->addWidget(B_Localiza);
    tools->addWidget(B_Tabela);
    tools->addStretch();
    layout->addWidget(ToolBar1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The texts are also the values that Predicado compares and writes into the SQL, so changing
    // or translating one changes the query. Their order is what Open's DefaultOperator counts,
    // from 1: 3 is "Contendo", 4 is "=".
    ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                         QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                         QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                         QStringLiteral("<>")});
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // The three radio buttons exclude one another because they share Panel1 as parent. One is
    // checked from the start, so B_LocalizaClick can treat "neither of the first two" as Idêntico.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    auto* search = new QVBoxLayout(Panel1);
    search->setContentsMargins(4, 4, 4, 4);
    auto* fields = new QHBoxLayout;
    fields->addWidget(ComboBox1);
    fields->addWidget(ComboBox2);
    fields->addWidget(Word_Search, 1);
    search->addLayout(fields);
    auto* cases = new QHBoxLayout;
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch();
    search->addLayout(cases);
    layout->addWidget(Panel1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The window owns the model as its parent; setModel does not take ownership.
    DataSource1 = new RowsModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    // Tab leaves the grid for the next control instead of walking through the cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->setVisible(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* titles = DBGrid1->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultSectionSize(150);
    titles->setStretchLastSection(true);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    layout->addWidget(DBGrid1, 1);

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, DBGrid1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Creates a menu item and connects its handler. The handler runs through guardedSlot because
    // exceptions must not travel through Qt's signal delivery, and B_LocalizaClick throws Abort as
    // part of its normal work.
    auto addItem = [this](QMenu* menu, const QString& name, const QString& text,
                          QList<QKeySequence> keys, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, guardedSlot([this, handler] { handler(); }));
        return action;
    };
    // Qt reports the main Enter key and the one on the number pad as different keys, so both are
    // listed.
    const QList<QKeySequence> enter{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    Localizar1 = addItem(PopupMenu1, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                         {QKeySequence(Qt::Key_F3)}, [this] { Localizar1Click(); });
    PopupMenu1->addSeparator();
    OK1 = addItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), enter,
                  [this] { OK1Click(); });
    Cancela1 = addItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                       {QKeySequence(Qt::Key_Escape)}, [this] { Cancela1Click(); });
    // Added to the window as well, so that the shortcuts work anywhere in it while the menu is
    // closed.
    for (QAction* action : {Localizar1, OK1, Cancela1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    // The grid reports the position in its viewport's coordinates, which leave out the headers, so
    // it is mapped from the viewport and not from the grid itself.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    // Enter in the word box is taken by Word_SearchKeyDown (see eventFilter); the item's shortcut
    // only labels the key in the menu, which is why it is not added to any widget.
    PopupMenu2 = new QMenu(Word_Search);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar1 = addItem(PopupMenu2, QStringLiteral("Pesquisar1"), QStringLiteral("Localizar"),
                         enter, [this] { Pesquisar1Click(); });
    Pesquisar1->setShortcutContext(Qt::WidgetShortcut);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });

    connect(B_OK, &QToolButton::clicked, this, guardedSlot([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guardedSlot([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, guardedSlot([this] { B_LocalizaClick(); }));
    connect(DBGrid1, &QTableView::doubleClicked, this,
            guardedSlot([this](const QModelIndex&) { DBGrid1DblClick(); }));
    connect(titles, &QHeaderView::sectionClicked, this,
            guardedSlot([this](int column) { DBGrid1TitleClick(column); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            guardedSlot([this](const QString&) { Word_SearchChange(); }));
    // The filter sees the word box's keys before the box does, which eventFilter needs to claim
    // Enter.
    Word_Search->installEventFilter(this);

    // Set once, the hook serves the first query as well as each later search and sort, so none of
    // them has to fill the grid itself.
    Query.afterOpen = [this](db::Query&) { QueryAfterOpen(); };
    Word_Search->setFocus();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
    // The query's hook points at this window.
    Query.afterOpen = nullptr;
}

// ResultField, DefaultField and DefaultOperator count from 1. As a subquery, the caller's SQL can
// be filtered and sorted by its result columns whatever clauses it has of its own. The result is
// an invalid QVariant after Cancel, and also after OK on an empty grid.
QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), WhereMarker,
                      OrderByMarker};
    // With OrderField NOME the last line becomes ORDER BY "NOME". Standard SQL compares quoted
    // names with their case, so the field must be spelled as the query returns it.
    if (!OrderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedName(OrderField.trimmed());
    Query.close();
    // From here on the fields are known and the rows loaded, which the column widths and the field
    // list below depend on.
    reopen(lines);
    // Each caller's columns are as wide as what they show, the last one taking the rest of the
    // grid; the user may still drag them, and a search or a sort keeps what the user chose.
    DBGrid1->resizeColumnsToContents();

    if (Style == pgWordSearch) {
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Localizar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(Query.fieldName(i));
        // DefaultField counts all the query's fields, so it is applied before the ROWID entries
        // go. With ROWID, CODIGO, NOME and DefaultField 3, index 2 selects NOME, which stays
        // selected when the removal moves it to index 1.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // Going backwards keeps the indexes still to be visited unchanged when an item is removed.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (isRowId(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // Needed before exec(), because FormShow chooses the focus by it while the window is being
        // shown.
        Tag = 1;
    } else {
        B_Localiza->setVisible(false);
        Panel1->setVisible(false);
        Localizar1->setEnabled(false);
        Tag = 0;
    }

    QVariant result;
    // The value is taken before the model is cleared below, as it is read from there and not from
    // the query.
    if (exec() == QDialog::Accepted)
        result = currentValue(ResultField - 1);
    Query.close();
    rowsOf(DataSource1).clear();
    return result;
}

// Builds the part of the condition after the column. The word is trimmed and its single quotes
// doubled to keep it one SQL literal: "Contendo" with " D'AVILA " gives LIKE '%D''AVILA%'. An
// operator that is none of the three words is written as it stands, with the value in quotes even
// for a number: = '10'.
QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) {
    QString word = valor.trimmed();
    word.replace(u'\'', QLatin1String("''"));
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE '%") + word + QStringLiteral("%' ");
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE '") + word + QStringLiteral("%' ");
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE '%") + word + QStringLiteral("' ");
    return operador + QStringLiteral(" '") + word + QStringLiteral("' ");
}

// Runs the statement and, through the afterOpen hook, refills the grid, so callers can count the
// rows right afterwards. The hourglass also goes when open() throws.
void TF_PesquisaGlobal5::reopen(const QStringList& lines) {
    const Hourglass hourglass;
    Query.setSql(lines);
    Query.open();
}

// Takes a column counted from 0. The column is checked before the rows, so a wrong ResultField is
// reported even when the grid is empty.
QVariant TF_PesquisaGlobal5::currentValue(int column) const {
    const RowsModel& rows = rowsOf(DataSource1);
    if (column < 0 || column >= rows.columnCount())
        throw db::DatabaseError(QStringLiteral("Field index out of range: %1").arg(column));
    const QModelIndex current = DBGrid1->currentIndex();
    if (rows.rowCount() == 0)
        return {};
    // Without a current cell the first row counts as chosen.
    return rows.value(current.isValid() ? current.row() : 0, column);
}

// Ends exec() in Open, which then reads the current row. A double click, the menu's OK and a
// search with a single hit also finish here.
void TF_PesquisaGlobal5::B_OKClick() {
    accept();
}

void TF_PesquisaGlobal5::B_CancelaClick() {
    reject();
}

void TF_PesquisaGlobal5::DBGrid1DblClick() {
    B_OKClick();
}

void TF_PesquisaGlobal5::OK1Click() {
    B_OKClick();
}

void TF_PesquisaGlobal5::Cancela1Click() {
    B_CancelaClick();
}

void TF_PesquisaGlobal5::Localizar1Click() {
    // The item is disabled in single mode, which already keeps F3 from firing; this also covers a
    // direct call.
    if (Tag == 1)
        B_LocalizaClick();
}

// Needs no check of Tag, as the word box that owns this menu is hidden in the mode without a
// search.
void TF_PesquisaGlobal5::Pesquisar1Click() {
    B_LocalizaClick();
}

// Puts a new condition between the two markers and runs the query again, keeping the sort. A first
// search finds the markers at, say, 3 and 4, a second one at 3 and 5 with the old WHERE line
// between them, so a search replaces the previous one instead of narrowing it.
void TF_PesquisaGlobal5::B_LocalizaClick() {
    QStringList lines = Query.sql();
    const int where = lastLine(lines, WhereMarker);
    const int order = lastLine(lines, OrderByMarker);
    if (where < 0 || order < where)
        return; // not opened
    // The range includes the WHERE marker itself but not the ORDER BY marker, which is why the
    // first is inserted again below.
    lines.erase(lines.begin() + where, lines.begin() + order);

    const QString column = quotedName(ComboBox1->currentText());
    QString expression;
    QString word = Word_Search->text();
    // Changing both the column and the word to one case makes the search ignore case: "ana" with
    // Maiúsculas gives UPPER("NOME") LIKE 'ANA%', which finds Ana and ANA. Idêntico compares the
    // word as typed.
    if (RadioMaiuscula->isChecked()) {
        expression = QStringLiteral("UPPER(%1)").arg(column);
        word = word.toUpper();
    } else if (RadioMinuscula->isChecked()) {
        expression = QStringLiteral("LOWER(%1)").arg(column);
        word = word.toLower();
    } else {
        expression = column;
    }
    lines.insert(where, WhereMarker);
    // F3 and Enter get here even with an empty word, while the button is disabled. "Iniciado" then
    // gives LIKE '%', which brings back the rows whose column is not null.
    lines.insert(where + 1, QStringLiteral("WHERE ") + expression + u' ' +
                                Predicado(ComboBox2->currentText(), word));
    reopen(lines);

    // One hit is accepted at once without asking. No hit leaves the window open with an empty
    // grid.
    const int found = DataSource1->rowCount();
    if (found == 1) {
        B_OKClick();
    } else if (found > 1) {
        // Already on the first row (QueryAfterOpen); stop whatever action ran the search.
        throw Abort();
    }
}

// Sorts ascending by the clicked column. The column is the model's own number, so hidden ROWID
// columns do not shift it.
void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    const RowsModel& rows = rowsOf(DataSource1);
    if (column < 0 || column >= rows.columnCount())
        return;
    QStringList lines = Query.sql();
    const int order = lastLine(lines, OrderByMarker);
    if (order < 0)
        return; // not opened
    // The sort is the last part of the statement, so everything from its marker on can go. A WHERE
    // from an earlier search stands above it and stays in force.
    lines.erase(lines.begin() + order, lines.end());
    lines << OrderByMarker << QStringLiteral("ORDER BY ") + quotedName(rows.fieldName(column));
    reopen(lines);
}

// Loads the rows, hides the ROWID columns and moves to the first row. A hidden ROWID stays in the
// model, so Open can still return it as the result field.
void TF_PesquisaGlobal5::QueryAfterOpen() {
    RowsModel& rows = rowsOf(DataSource1);
    rows.load(Query);
    int firstShown = -1;
    for (int i = 0; i < rows.columnCount(); ++i) {
        const bool hidden = isRowId(rows.fieldName(i));
        // Written for shown columns too, because the grid is reused and the same column number may
        // have been a ROWID in the previous query.
        DBGrid1->setColumnHidden(i, hidden);
        if (!hidden && firstShown < 0)
            firstShown = i;
    }
    // The current cell must be in a visible column. With no rows, or with nothing but hidden
    // columns, there is no cell to go to.
    if (rows.rowCount() > 0 && firstShown >= 0)
        DBGrid1->setCurrentIndex(rows.index(0, firstShown));
}

void TF_PesquisaGlobal5::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Several rows end here with Abort, which leaves the focus in the word box.
    B_LocalizaClick();
    // Reached when the search found one row or none.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// The word box keeps its text from an earlier Open, so it is selected whole and the first key
// typed replaces it. In the other mode the box is hidden and the grid takes the focus.
void TF_PesquisaGlobal5::FormShow() {
    if (Tag == 1) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the focus where the user left it.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

// Qt offers a key first as a ShortcutOverride and, if that is accepted, delivers it as an ordinary
// KeyPress instead of firing a shortcut. Enter in the word box therefore passes here twice: first
// it is claimed, then it starts the search.
bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search) {
        const bool isEnter = [event] {
            // The type is tested before the cast, since only key events may be read as QKeyEvent;
            // both of these types are.
            if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }();
        if (isEnter && event->type() == QEvent::ShortcutOverride) {
            // Enter in the word box searches; it must not reach the window's Enter (OK).
            event->accept();
            return true;
        }
        if (isEnter) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A search with several hits leaves Word_SearchKeyDown by throwing Abort, which must
            // not pass into Qt's event delivery.
            guarded([this, key] { Word_SearchKeyDown(key->key(), key->modifiers()); });
            // The key is used up here, so neither the line edit nor the dialog's own handling of
            // Enter acts on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
