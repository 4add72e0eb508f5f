#pragma once

#include "Driver.h"
#include "Field.h"
#include "Param.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class Connection;

// A SQL statement addressed to a connection by name. Its text is a list of lines; its parameters
// are found in the text (see parameterNames) and rebuilt whenever the text changes, keeping the
// values of the names that remain. Changing the text closes the query. The statement is adapted
// to the engine once per text, however often it is executed or opened.
//
// Rows are read forward only: open() positions on the first row, next() moves on, eof() is true
// past the last row. first() runs the statement again. Failures throw DatabaseError.
class Query {
public:
    Query() = default;
    explicit Query(QString connectionName);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& connectionName() const { return connectionName_; }
    void setConnectionName(const QString& name);

    // The SQL text.
    const QStringList& sql() const { return lines_; }
    QString sqlText() const { return lines_.join(u'\n'); }
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);
    void addSql(const QString& line);
    void deleteSqlLine(int index);
    void clearSql();

    // Parameters. param() throws when the text has no parameter of that name.
    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Param& param(const QString& name);
    Param* findParam(const QString& name) { return params_.find(name); }

    // Hooks around open(). beforeOpen may change the text (it runs before the statement is
    // prepared); afterOpen sees the first row.
    std::function<void(Query&)> beforeOpen;
    std::function<void(Query&)> afterOpen;

    // Runs a statement that returns no rows (anonymous blocks included).
    void exec();
    // Opens a statement that returns rows. Opening an open query does nothing.
    void open();
    void close();
    bool isOpen() const { return open_; }

    bool eof() const;
    void next();
    void first();
    // True when the open result has no row at all.
    bool isEmpty() const { return open_ && rowsFetched_ == 0 && eof(); }
    // The number of rows of the result; counts them with a second run of the statement.
    int recordCount();

    int fieldCount() const { return static_cast<int>(fieldNames_.size()); }
    QString fieldName(int index) const { return fieldNames_.at(index); }
    int fieldIndex(const QString& name) const;
    Field field(const QString& name) const;
    Field field(int index) const;

private:
    friend class Connection;
    void textChanged();
    Connection& connection();
    DriverStatement& statement();
    void dropStatement();
    void connectionGone();

    QString connectionName_;
    QStringList lines_;
    Params params_;
    Connection* connection_ = nullptr;
    quint64 connectionGeneration_ = 0;
    std::unique_ptr<DriverStatement> statement_;
    QStringList fieldNames_;
    bool open_ = false;
    qint64 rowsFetched_ = 0;
};

} // namespace db
