#pragma once

#include <QStringList>

class QCommandLineParser;

// Mistakes on the command line that the parser itself lets through, each refused with
// OpcaoInvalida naming the option: a word that belongs to no option ("--empresas 1, 2" leaves
// "2" alone), and an option's name taken as the previous option's value ("--pdf --csv o.csv"
// would write a PDF named "--csv"). A value that starts with "--" is always taken for an
// option's name; a file with such a name is written as "./--nome". `argumentos` are the
// program's arguments, its name first.
void ConfereLinha(const QCommandLineParser& parser, const QStringList& argumentos);
