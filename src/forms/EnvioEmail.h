#pragma once

#include <QString>

// Handing a file to the user's own mail program, which opens a new message with the file attached;
// the user sends it from there. Nothing is sent by the library.
//
// The program is the one named by the environment variable CORVANTA_MAIL_PROGRAM, else
// "xdg-email" (Debian's xdg-utils), which finds the desktop's mail program. It is run without a
// shell, as: PROGRAM --utf8 --subject ASSUNTO --attach ARQUIVO.
QString ProgramaEmail();

// Runs the program for `arquivo` and waits a few seconds for its answer. True when it took the
// file: it ended with status 0, or it still runs (a mail program started by it may stay in the
// foreground until the user closes it; it is left running). False when it could not be started or
// ended with another status; `falha` then says why, in `lingua`, with the last line the program
// wrote on its error output. The file must stay in place: the mail program reads it when the user
// sends the message.
bool EntregaAoEmail(const QString& arquivo, const QString& assunto, int lingua, QString* falha);
