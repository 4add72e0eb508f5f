#pragma once

#include "db/Query.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

// Small routines that every window uses to talk to the database the same way. Each creates its
// own query on the shared connection "Data_Base", runs it and frees it, also when the database
// fails; none keeps a cursor or a cache between calls and none starts or ends a transaction.
// Database failures reach the caller unchanged (db::DatabaseError).

// The connection every query of the library is addressed to.
inline const QString kConexaoBanco = QStringLiteral("Data_Base");

// The company's name with the letters a-z in upper case; "<Todas>" for a code of 0 or less,
// without touching the database; empty when the company does not exist.
QString NomeEmpresa(double codigoEmpresa);

// The current company's logo, or a null image when there is none or anything fails.
QImage LogotipoEmpresa();

// The database user of the session.
QString UsuarioBanco();

// The session's current company (an integer; 0 when the server has none).
QVariant EmpresaAtual();

// The server's date and time, to the second.
QDateTime DataServidor();

// The value of `coluna` in the first row of `tabela` whose `colunaChave` equals the key, or a
// null variant. The key travels as text in the library's format; the server converts it. The
// names are fixed names from the calling code, never user input.
QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QString& condicaoExtra, const QVariant& valorChave);

// Deletes the list under a key of the key-list table ZENTA.CLAUSULA_IN.
void LimpaClausulaIn(int chave);

// Inserts one element under a key of the key-list table, in the column that fits its type:
//   NUMERO   short, int, float, double, unsigned char (QMetaType Short, Int, Float, Double,
//            UChar); Qt has no currency type, so money travels as double;
//   DATA     QDate, QDateTime;
//   CARACTER QString (two-byte text) and QByteArray (one-byte text).
// Anything else -- null, bool, 64-bit integers, signed char, unsigned 16/32/64-bit integers,
// lists and other types -- fails with "Tipo de dado inválido!" before anything is sent.
// The element travels as text in the library's format (dates as dd/mm/yyyy); the server's NLS
// conversion reads it back into the column's type.
void InsereClausulaIn(int chave, const QVariant& elemento);

// Replaces the list under a key with the codes of a list control: every non-blank line, trimmed,
// as an integer (a line that is not one gives 0).
void PreencheClausulaIn(int chave, const QStringList& linhas);

// Replaces every occurrence of `procurado` (case-sensitive, left to right, not overlapping, the
// replacements not rescanned). An empty `procurado` changes nothing.
QString SubstituiTodos(const QString& texto, const QString& procurado, const QString& novo);

// Switches the named optional sections of the query's text on or off. Active form:
// "/*NAME(I)*/ ... /*NAME(F)*/"; inactive form: "/*NAME(R) ... NAME(R)*/", one comment in which
// every colon is doubled so that no parameter is seen inside it. Every section of each name is
// switched; a name that does not occur, or only half, leaves the text as it is; switching a
// section to the state it is in changes nothing. Setting the text closes the query and rebuilds
// its parameters.
void AlternaTrechosSQL(db::Query& query, const QStringList& nomes, bool ligar);

// The same switch on a text.
QString AlternaTrechosTexto(QString texto, const QStringList& nomes, bool ligar);
